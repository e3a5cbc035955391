#!/usr/bin/env python3
"""The install tree: `cmake --install BUILD --prefix TMP` (a prefix other
than the configured one) and everything in it checked by its validator:

  check_install.py SOURCE_DIR BUILD_DIR [--docs]

- the program runs from there, and its manual page formats without warnings;
- the desktop entry passes desktop-file-validate, the AppStream metainfo
  appstreamcli validate (offline), naming the entry and a screenshot; the
  entry's id, its StartupWMClass and the metainfo's id agree;
- the hicolor icons: PNGs of 16 ... 256 pixels of their size, an SVG that
  parses;
- the library: the examples under examples/ built against the installed
  copy through its CMake package and through pkg-config, and run;
- with --docs, the library's reference installed with it;
- no empty folder anywhere in the tree;
- the program built with the distribution's hardening: bound at load
  (BIND_NOW), read-only relocations, fortified string functions.

Every missing tool is a failure (tools/install-deps.sh installs them).
"""
import os
import shlex
import shutil
import sys
import tempfile
import xml.etree.ElementTree as ET

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from script_checks import Failure, check, run  # noqa: E402


def ok(cmd, what, **kw):
    r = run(cmd, timeout=300, **kw)
    check(r.returncode == 0, f"{what}: status {r.returncode}\n{r.stdout.decode(errors='replace')}"
                             f"{r.stderr.decode(errors='replace')}")
    return r


def main():
    source, build = sys.argv[1], sys.argv[2]
    docs = sys.argv[3:] == ["--docs"]
    for tool in ("cmake", "desktop-file-validate", "appstreamcli", "man", "identify", "pkg-config", "c++", "readelf"):
        check(shutil.which(tool), f"{tool} is not installed")
    with tempfile.TemporaryDirectory() as tmp:
        prefix = os.path.join(tmp, "prefix with space")
        ok(["cmake", "--install", build, "--prefix", prefix], "cmake --install")

        r = ok([os.path.join(prefix, "bin", "ossendra"), "--version"], "the installed program")
        check(r.stdout.startswith(b"ossendra "), f"--version says {r.stdout!r}")
        empty = [os.path.relpath(d, prefix) for d, subdirs, files in os.walk(prefix) if not subdirs and not files]
        check(not empty, f"empty folders in the install tree: {empty}")
        program = os.path.join(prefix, "bin", "ossendra")
        dynamic = ok(["readelf", "--dynamic", "--wide", program], "readelf --dynamic").stdout.decode()
        check("BIND_NOW" in dynamic, "the program is not bound at load (no BIND_NOW)")
        headers = ok(["readelf", "--program-headers", "--wide", program], "readelf --program-headers").stdout.decode()
        check("GNU_RELRO" in headers, "the program has no read-only relocations (GNU_RELRO)")
        symbols = ok(["readelf", "--dyn-syms", "--wide", program], "readelf --dyn-syms").stdout.decode()
        check("_chk@" in symbols, "the program calls no fortified function (_FORTIFY_SOURCE)")

        man = os.path.join(prefix, "share", "man", "man1", "ossendra.1.gz")
        r = ok(["man", "--warnings", "-l", man], "man ossendra", env=dict(os.environ, MANWIDTH="80"))
        check(r.stderr == b"", f"man page warnings: {r.stderr!r}")
        text = r.stdout.decode(errors="replace")
        for section in ("NAME", "SYNOPSIS", "OPTIONS", "KEY SCRIPTS", "EXIT STATUS", "FILES", "EXAMPLES"):
            check(f"\n{section}\n" in text, f"the manual page has no {section} section")

        desktop = os.path.join(prefix, "share", "applications", "org.ossendra.ossendra.desktop")
        r = ok(["desktop-file-validate", desktop], "desktop-file-validate")
        check(r.stdout == b"", f"desktop-file-validate: {r.stdout!r}")
        metainfo = os.path.join(prefix, "share", "metainfo", "org.ossendra.ossendra.metainfo.xml")
        ok(["appstreamcli", "validate", "--no-net", "--pedantic", metainfo], "appstreamcli validate")
        root = ET.parse(metainfo).getroot()
        check(root.findtext("launchable") == os.path.basename(desktop), "the metainfo names another desktop entry")
        check(root.find("screenshots/screenshot/image") is not None, "the metainfo has no screenshot")
        entry = dict(l.split("=", 1) for l in open(desktop, encoding="utf-8").read().splitlines() if "=" in l)
        check(entry.get("Icon") == "ossendra", f"the desktop entry's icon is {entry.get('Icon')}")
        # One id for the entry, the metainfo and the window's class (which
        # the window tests read from a real window), so that docks group the
        # window with its launcher.
        app_id = os.path.basename(desktop)[:-len(".desktop")]
        check(root.findtext("id") == app_id, f"the metainfo's id {root.findtext('id')} is not {app_id}")
        check(entry.get("StartupWMClass") == app_id, f"StartupWMClass is {entry.get('StartupWMClass')}, not {app_id}")

        hicolor = os.path.join(prefix, "share", "icons", "hicolor")
        for size in (16, 22, 24, 32, 48, 64, 128, 256):
            png = os.path.join(hicolor, f"{size}x{size}", "apps", "ossendra.png")
            r = ok(["identify", "-format", "%m %w %h", png], f"icon {size}")
            check(r.stdout.decode() == f"PNG {size} {size}", f"icon {size}: {r.stdout!r}")
        svg = ET.parse(os.path.join(hicolor, "scalable", "apps", "ossendra.svg")).getroot()
        rects = svg.findall(".//{http://www.w3.org/2000/svg}rect")
        check(len(rects) > 10, f"the SVG icon has {len(rects)} rectangles")

        # The library, through its CMake package ...
        example = os.path.join(tmp, "greeting")
        ok(["cmake", "-S", os.path.join(source, "examples", "greeting"), "-B", example,
            f"-DCMAKE_PREFIX_PATH={prefix}"], "configuring the example")
        ok(["cmake", "--build", example], "building the example")
        r = ok([os.path.join(example, "greeting")], "running the example")
        lines = r.stdout.decode("utf-8").splitlines()
        check(lines[0] == "name: 홍길동", f"the example read {lines!r}")
        check(int(lines[1].split(": ")[1]) > 300, f"the example's greeting: {lines!r}")
        # ... and through pkg-config.
        env = dict(os.environ, PKG_CONFIG_PATH=os.path.join(prefix, "lib", "pkgconfig"))
        flags = shlex.split(ok(["pkg-config", "--cflags", "--libs", "ossendra-hgl"], "pkg-config", env=env).stdout.decode())
        binary = os.path.join(tmp, "greeting-pc")
        ok(["c++", os.path.join(source, "examples", "greeting", "greeting.cpp"), "-o", binary] + flags,
           "compiling the example with pkg-config's flags")
        r = ok([binary], "running the example built with pkg-config")
        check(r.stdout.decode("utf-8").splitlines()[0] == "name: 홍길동", f"the example read {r.stdout!r}")

        # The second example, a line of text into a PNG, both ways too.
        example = os.path.join(tmp, "text_png")
        ok(["cmake", "-S", os.path.join(source, "examples", "text_png"), "-B", example,
            f"-DCMAKE_PREFIX_PATH={prefix}"], "configuring the PNG example")
        ok(["cmake", "--build", example], "building the PNG example")
        png_flags = shlex.split(ok(["pkg-config", "--cflags", "--libs", "ossendra-hgl", "libpng"], "pkg-config",
                                   env=env).stdout.decode())
        binary = os.path.join(tmp, "text_png-pc")
        ok(["c++", os.path.join(source, "examples", "text_png", "text_png.cpp"), "-o", binary] + png_flags,
           "compiling the PNG example with pkg-config's flags")
        for program in (os.path.join(example, "text_png"), binary):
            png = os.path.join(tmp, "line.png")
            ok([program, png], "running the PNG example")
            r = ok(["identify", "-format", "%m %w %h %k", png], "the PNG example's picture")
            check(r.stdout.decode() == "PNG 640 32 2", f"the PNG example drew {r.stdout!r}")
            os.remove(png)

        # The reference, when the build made it.
        if docs:
            index = os.path.join(prefix, "share", "doc", "ossendra-hgl-dev", "html", "index.html")
            check(os.path.isfile(index), "the library's reference is not installed")
            pages = os.listdir(os.path.dirname(index))
            check(any(p.startswith("text_8h") for p in pages), "the reference has no page for text.h")
    print("passed")
    return 0


if __name__ == "__main__":
    try:
        sys.exit(main())
    except Failure as f:
        print(f"FAILED: {f}")
        sys.exit(1)
