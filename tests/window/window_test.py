#!/usr/bin/env python3
"""End-to-end tests of the window front end under Xvfb.

    window_test.py OSSENDRA CASE

CASE is one of:
  vga, hercules   start the window on that adapter, type a short session
                  with xdotool (and xte for Right Shift), compare the window
                  (scaled back to the frame) pixel for pixel with the
                  headless front end's screenshots after the same keys, quit
                  with Alt-X and check the exit status, standard output and
                  the recorded tones and bells (Hercules with --speed=max
                  and --scale=fit); the title's UTF-8 bytes as the input
                  mode changes, F12's screenshot, the picture filling the
                  window after a resize, and the text screen with the
                  farewell that stays until a key is pressed
  volume          --volume and the volume keys change the level of what is
                  played (SDL's disk audio driver records it)
  decorated-small, decorated-large
                  under a window manager (openbox) the window, title bar
                  and frame included, fits the screen: on 1290 x 980 the
                  picture alone would fit at scale 2, decorated only at 1
                  (the screen size is that of this case's own Xvfb)
  signal          SIGINT, SIGTERM and SIGHUP end the run at once with status 1,
                  after writing the screenshot at its end
  end             the end of a run through the shared path: a screenshot
                  that cannot be written is one line and status 2, the
                  transcript and the WAV are still written whole
  record          Shift+F12 starts a recording (the title says so) and
                  stops it into ossendra-YYYYMMDD-HHMMSS.gif; --record
                  writes the whole run when the window closes, and one that
                  cannot be written makes the status 2
  record-video    --record=whole.mp4 writes the run as a video with its
                  sound and captions (whole.vtt), and Shift+F12 then records
                  an MP4 too, the format --record chose, which the settings
                  keep: the next run's Shift+F12 records an MP4 again
  record-sound    a recording Shift+F12 starts in the middle of a run (an
                  MKV) sounds the run's own samples: its FLAC is one span
                  of --audio-out's WAV, holding the two tones typed while
                  it ran and not the one before
  no-display      without a display (none set, or none answering): one
                  clear line and status 2, and no output file touched
  fill-1366, fill-1920, fill-3840
                  under openbox on a screen of that width (16:9), full
                  screen and in a resized window: the picture where the
                  filling rule puts it, every pixel as the window's scaler
                  makes it from the headless screenshot, black around;
                  Shift+F11 changes the rule
  settings        what the window was left as comes back at the next start
                  (full screen, scale rule, aspect, volume, size, phosphor
                  on Hercules); the command line
                  wins without being kept; a broken or unreadable file is
                  one line and the defaults; --reset-settings forgets
  korean          the 한/영 and 한자 keys switch the input mode and the
                  layout (the title says so); the window's class is the
                  desktop entry's StartupWMClass
  notices         the window's notices (volume, screenshot, recording, a
                  folder that cannot be made) show over the picture and
                  never in a screenshot or a recording
  cannot-start    no usable adapter: a message box says so when standard
                  error is no terminal, none when it is one

Every window runs with HOME and XDG_CONFIG_HOME in folders of the case's
own (HOME with a Pictures folder), so no run reads or writes a person's
settings or pictures.

Exits 77 (skipped) only when xvfb-run is not installed; every other missing
tool is a failure.
"""
import os
import random
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import wave

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from script_checks import Failure, check, run  # noqa: E402

SKIP = 77
# The panel colour of the window's notices: in no adapter's palette.
PANEL = b"\x20\x20\x30"
APP_ID = "org.ossendra.ossendra"
SOURCE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
# A screen as large as a common desktop, and no auto-repeat: a busy machine
# that delays xdotool between a key's press and release must not type the
# key twice.
XVFB_ARGS = "-screen 0 1600x1200x24 -r"
MARK = "OSSENDRA_WINDOW_TEST_UNDER_XVFB"

def K(xdotool, script):
    """One keystroke: its xdotool name and the same key in a key script."""
    return ("key", xdotool, script)


def typed(text):
    return [K(c, c) for c in text]


RSHIFT_SPACE = ("rshift-space", None, "<RShift-Space>")  # typed with xte: Right Shift alone
SHOT = ("shot", None, None)  # the window must now show what a headless <shot:> shows
F12 = ("f12", None, None)  # the window's screenshot key: a PNG of the screen just shown, not a key for the program
RESIZE = ("resize", (1500, 1100), None)  # the picture then fills the window as far as its shape allows


def TITLE(mode):
    """The window's title must now name this input mode."""
    return ("title", mode, None)


HANGUL2, HANGUL3, ENGLISH = "한글 두벌식", "한글 세벌식", "영문"

# A short session: the title, the details with both mode toggles of the
# editor (Left Shift+Space: Hangul/English, 400 Hz; Right Shift+Space: the
# keyboard layout, 600 Hz), the introduction, answers with a wrong key (the
# bell), the Alt-H overlay, and Alt-X.
SESSION = (
    [TITLE(ENGLISH), K("x", "x"), SHOT, TITLE(HANGUL2),
     K("shift+space", "<LShift-Space>"), TITLE(ENGLISH), K("shift+space", "<LShift-Space>"), TITLE(HANGUL2),
     RSHIFT_SPACE, TITLE(HANGUL3), RSHIFT_SPACE, TITLE(HANGUL2)]
    + typed("ghdrlfehd") + [K("Return", "<Enter>")]            # name: 홍길동 on the 2-set layout
    + typed("ska") + [K("Return", "<Enter>"), TITLE(ENGLISH)]  # sex: 남; the blood type is typed in English
    + [K("shift+a", "A"), K("shift+b", "B"), K("Return", "<Enter>"), SHOT, F12, RESIZE]
    + [K("space", "<Space>"), K("space", "<Space>")]          # details, introduction
    + [K("7", "7"), K("3", "3"), SHOT, K("space", "<Space>")]  # question 1: a wrong key, then 3
    + [K("9", "9"), K("1", "1"), K("alt+h", "<Alt-H>"), SHOT, K("space", "<Space>")]
)
FAREWELL_ALT_X = b"Thanks You....."


def stop(proc):
    """Kills the program if it still runs (a check or a wait gave up first)."""
    if proc.poll() is None:
        proc.kill()
        proc.wait()


def need(tool):
    path = shutil.which(tool)
    check(path is not None, f"{tool} is not installed (tools/install-deps.sh installs it)")
    return path


def bursts(path):
    """Stretches of sound in a mono 16-bit WAV: (start ms, length ms, Hz)."""
    with wave.open(path, "rb") as w:
        check(w.getnchannels() == 1 and w.getsampwidth() == 2, f"{path}: not mono 16-bit")
        rate = w.getframerate()
        data = w.readframes(w.getnframes())
    s = [int.from_bytes(data[k:k + 2], "little", signed=True) for k in range(0, len(data), 2)]
    # A tone never holds a zero sample (it fades to its first and last
    # sample), so any zero ends a stretch.
    out, k, gap = [], 0, 1
    while k < len(s):
        if s[k] == 0:
            k += 1
            continue
        begin = last = k
        zeros = 0
        crossings = []
        prev = s[k]
        while k < len(s) and zeros < gap:
            if s[k] == 0:
                zeros += 1
            else:
                zeros = 0
                last = k
                if (s[k] > 0) != (prev > 0):
                    crossings.append(k)
                prev = s[k]
            k += 1
        length = (last + 1 - begin) / rate
        # Half periods between the first and the last crossing.
        hz = (len(crossings) - 1) / 2 / ((crossings[-1] - crossings[0]) / rate) if len(crossings) > 1 else 0
        out.append((1000 * begin / rate, 1000 * length, hz))
    return out


def image_size(path):
    r = run(["identify", "-format", "%w %h", path])
    check(r.returncode == 0, f"identify {path}: {r.stderr.decode(errors='replace')}")
    w, h = r.stdout.split()
    return int(w), int(h)


def differing_pixels(a, b):
    r = run(["compare", "-metric", "AE", a, b, "null:"])
    text = r.stderr.decode(errors="replace").strip()
    try:
        return int(float(text.split()[0]))
    except (ValueError, IndexError):
        raise Failure(f"compare {a} {b}: {text}")


def find_window(proc, deadline, err_path=None):
    while time.time() < deadline:
        if proc.poll() is not None:
            # Say why: the front end's own message is on its standard error.
            if err_path:
                with open(err_path, "rb") as f:
                    err = f.read()
            else:
                err = proc.stderr.read() if proc.stderr else b""
            raise Failure(f"the window front end ended with status {proc.returncode} before its window appeared: "
                          f"{err.decode(errors='replace').strip()!r}")
        r = run(["xdotool", "search", "--onlyvisible", "--pid", str(proc.pid)])
        ids = r.stdout.split()
        if ids:
            return ids[0].decode()
        time.sleep(0.05)
    raise Failure("the window did not appear")


def window_env():
    env = dict(os.environ)
    env["SDL_AUDIODRIVER"] = "dummy"  # no sound card here; the same timing
    # X11, SDL and the GL drivers keep some allocations to the end of the
    # process; leak checking of our own code stays on.
    supp = os.path.join(os.path.dirname(os.path.abspath(__file__)), "lsan.supp")
    env["LSAN_OPTIONS"] = f"suppressions={supp}:print_suppressions=0:" + env.get("LSAN_OPTIONS", "")
    return env


def press(step):
    kind, name, _ = step
    if kind == "rshift-space":
        r = run(["xte", "keydown Shift_R", "key space", "keyup Shift_R"])
    else:
        r = run(["xdotool", "key", name])
    check(r.returncode == 0, f"typing {step}: {r.stderr!r}")


def title_for(mode):
    return f"ossendra — {mode} · 한/영 전환: 왼쪽 Shift+Space · 자판 전환: 오른쪽 Shift+Space"


def property_bytes(wid, prop):
    """The raw bytes of an 8-bit window property, and its type."""
    r = run(["xprop", "-id", wid, "-f", prop, "8x", " = $0+\n", prop])
    text = r.stdout.decode(errors="replace").strip()
    if " = " not in text:
        return None
    values = text.split(" = ", 1)[1]
    return bytes(int(v, 16) for v in values.split(", ") if v.startswith("0x"))


def check_title(wid, mode):
    """Both title properties hold the title for `mode` in UTF-8 (the
    program takes the keys first, so wait a little)."""
    want = title_for(mode).encode("utf-8")
    deadline, got = time.time() + 10, {}
    while time.time() < deadline:
        got = {p: property_bytes(wid, p) for p in ("_NET_WM_NAME", "WM_NAME")}
        if all(v == want for v in got.values()):
            break
        time.sleep(0.05)
    for prop, value in got.items():
        check(value == want, f"{prop} is {value!r}, not the UTF-8 of {title_for(mode)!r}")
    types = run(["xprop", "-id", wid, "_NET_WM_NAME", "WM_NAME"]).stdout.decode(errors="replace")
    check(types.count("(UTF8_STRING)") == 2, f"title property types: {types!r}")


def picture_rect(fw, window_size, fit):
    """Where the window puts a 4:3 picture of a frame fw wide: the largest
    whole scale that fits, or (fit) the largest 4:3 size, centred."""
    ww, wh = window_size
    if fit:
        pw, ph = fw, (fw * 3 + 2) // 4
        if ww * ph <= wh * pw:
            w, h = ww, ph * ww // pw
        else:
            w, h = pw * wh // ph, wh
    else:
        s = 1
        while fw * (s + 1) <= ww and (fw * (s + 1) * 3 + 2) // 4 <= wh:
            s += 1
        w, h = fw * s, (fw * s * 3 + 2) // 4
    return ((ww - w) // 2, (wh - h) // 2, w, h)


def read_ppm(path_or_args):
    """(width, height, RGB bytes) of an image, through ImageMagick."""
    r = run(["convert"] + path_or_args + ["ppm:-"])
    check(r.returncode == 0, f"convert {path_or_args}: {r.stderr!r}")
    data = r.stdout
    fields, pos = [], 0
    while len(fields) < 4:
        while data[pos:pos + 1].isspace():
            pos += 1
        end = pos
        while not data[end:end + 1].isspace():
            end += 1
        fields.append(data[pos:end])
        pos = end
    w, h = int(fields[1]), int(fields[2])
    return w, h, data[pos + 1:pos + 1 + 3 * w * h]


def pictures():
    """Where F12 and Shift+F12 write: ossendra in the case's ~/Pictures."""
    return os.path.join(os.environ["HOME"], "Pictures", "ossendra")


def settings_file():
    return os.path.join(os.environ["XDG_CONFIG_HOME"], "ossendra", "settings")


def read_settings():
    with open(settings_file(), encoding="utf-8") as f:
        return dict(l.split("=", 1) for l in f.read().splitlines() if l and not l.startswith("#"))


def sampled(shot, picture, fw, fh):
    """The picture part of a window screenshot, point-sampled back to the
    frame: each frame pixel at the window pixel that holds its centre, which
    sharp scaling leaves unmixed at twice the frame's size or more."""
    x0, y0, w, h = picture
    sw, sh, rgb = read_ppm([shot])
    out = bytearray()
    for y in range(fh):
        r = y0 + (2 * y + 1) * h // (2 * fh)
        for x in range(fw):
            c = x0 + (2 * x + 1) * w // (2 * fw)
            k = 3 * (r * sw + c)
            out += rgb[k:k + 3]
    return bytes(out)


def compare_window(proc, wid, tmp, n, ref, fw, fh, window_size, picture):
    """Waits until the window's picture, point-sampled back to the frame,
    equals `ref` (the program takes the keys and waits again; a blinking
    cursor alternates, so try a while); the bars around it are black."""
    x, y, w, h = picture
    shot = os.path.join(tmp, f"window-{n}.png")
    _, _, want = read_ppm([ref])
    deadline, diff = time.time() + 30, None
    while time.time() < deadline:
        check(proc.poll() is None, f"the window front end ended early with status {proc.returncode}")
        if run(["import", "-window", wid, shot]).returncode == 0 and image_size(shot) == window_size:
            got = sampled(shot, picture, fw, fh)
            diff = sum(1 for k in range(0, len(want), 3) if got[k:k + 3] != want[k:k + 3])
            if diff == 0:
                break
        time.sleep(0.1)
    check(diff == 0, f"screen {n}: the window differs from the headless screenshot in {diff} pixels")
    if (x, y) != (0, 0) or (w, h) != window_size:
        masked, black = os.path.join(tmp, "masked.png"), os.path.join(tmp, "black.png")
        run(["convert", shot, "-fill", "black", "-draw", f"rectangle {x},{y} {x + w - 1},{y + h - 1}", masked])
        run(["convert", "-size", f"{window_size[0]}x{window_size[1]}", "xc:black", black])
        check(differing_pixels(masked, black) == 0, f"screen {n}: the bars around the picture are not black")


def check_farewell_screen(proc, wid, tmp, window_size, fit, colour):
    """After the program has ended, the window shows the 80 x 25 text
    screen (720 x 400) with the farewell on its first line, in `colour`,
    and nothing else down to its last rows, where the window's own line
    says how to close it; the process waits for a key."""
    tw, th = 720, 400
    picture = picture_rect(tw, window_size, fit)
    shot = os.path.join(tmp, "farewell.png")
    deadline, found = time.time() + 20, None
    while time.time() < deadline:
        check(proc.poll() is None, f"the window closed with status {proc.returncode} at the end of the run")
        if run(["import", "-window", wid, shot]).returncode == 0 and image_size(shot) == window_size:
            got = sampled(shot, picture, tw, th)[:3 * tw * 300]  # the closing line is below
            lit = [(k // 3 % tw, k // 3 // tw, got[k:k + 3]) for k in range(0, len(got), 3) if got[k:k + 3] != b"\0\0\0"]
            # Lit pixels only in the cells of "Thanks You....." (15 cells of
            # 9 x 16 in the first row), all in the text colour.
            found = (len(lit), max((x for x, _, _ in lit), default=-1), max((y for _, y, _ in lit), default=-1),
                     {c for _, _, c in lit})
            if lit and found[1] < 15 * 9 and found[2] < 16 and found[3] == {colour}:
                # Each of the 15 cells shows something but the space.
                cells = {x // 9 for x, _, _ in lit}
                check(cells == set(range(15)) - {6}, f"the farewell's cells {sorted(cells)}")
                check(count_colour(shot, PANEL) > 0, "no line drawn by the window under the farewell")
                return
        time.sleep(0.1)
    raise Failure(f"no text screen with the farewell alone: (lit pixels, last column, last row, colours) {found}")


def count_colour(image, rgb):
    """How many pixels of an image have the colour `rgb` (3 bytes)."""
    _, _, data = read_ppm([image])
    return sum(1 for k in range(0, len(data), 3) if data[k:k + 3] == rgb)


def new_files(folder, ext, deadline):
    """The ossendra-*.EXT files in `folder`, once there is one (or at the
    deadline), after they have had a moment to be written in full."""
    found = []
    while time.time() < deadline and not found:
        if os.path.isdir(folder):
            found = sorted(f for f in os.listdir(folder) if f.startswith("ossendra-") and f.endswith(ext))
        time.sleep(0.05)
    time.sleep(0.2)
    return found


def check_f12(tmp, ref, fw, fh):
    """F12 writes the screen at its own resolution into ossendra in the
    pictures folder."""
    run(["xdotool", "key", "F12"])
    found = new_files(pictures(), ".png", time.time() + 10)
    check(len(found) == 1, f"F12 wrote {found} into {pictures()}")
    path = os.path.join(pictures(), found[0])
    check(image_size(path) == (fw, fh), f"F12 screenshot is {image_size(path)}")
    check(differing_pixels(path, ref) == 0, "the F12 screenshot differs from the screen")


def screen_case(binary, adapter, tmp, extra):
    fit = "--scale=fit" in extra
    for tool in ("xdotool", "xte", "import", "convert", "compare", "identify", "xwininfo", "xprop"):
        need(tool)
    # The headless run of the same session writes a screenshot at each SHOT.
    refs, script = [], ""
    for kind, _, token in SESSION:
        if kind == "title":
            continue
        if kind == "shot":
            refs.append(os.path.join(tmp, f"headless-{len(refs)}.png"))
            script += f"<shot:{refs[-1]}>"
        elif token:
            script += token
    ref_wav = os.path.join(tmp, "headless.wav")
    r = run([binary, "--headless", f"--adapter={adapter}", f"--keys-text={script}<Alt-X>", f"--audio-out={ref_wav}"])
    check(r.returncode == 1, f"headless run: status {r.returncode}, {r.stderr!r}")
    check(r.stdout == b"\a\a" + FAREWELL_ALT_X, f"headless stdout {r.stdout!r}")
    fw, fh = image_size(refs[0])

    win_wav = os.path.join(tmp, "window.wav")
    out_path, err_path = os.path.join(tmp, "out"), os.path.join(tmp, "err")
    with open(out_path, "wb") as out, open(err_path, "wb") as err:
        proc = subprocess.Popen([binary, f"--adapter={adapter}", f"--audio-out={win_wav}"] + extra, stdout=out,
                                stderr=err, env=window_env(), cwd=tmp)
    started = time.time()
    try:
        wid = find_window(proc, time.time() + 20, err_path)
        # The default size: the largest whole scale whose window fits 1600 x
        # 1200 (2), 4:3 whatever the mode's line count; with fit the largest
        # 4:3 size that fits.
        info = run(["xwininfo", "-id", wid]).stdout.decode()
        geometry = {k.strip(): v.strip() for k, v in (l.split(":", 1) for l in info.splitlines() if ":" in l)}
        window_size = picture_rect(fw, (1600, 1200), True)[2:] if fit else (2 * fw, 2 * fw * 3 // 4)
        check((int(geometry["Width"]), int(geometry["Height"])) == window_size,
              f"window is {geometry['Width']} x {geometry['Height']} for a {fw} x {fh} frame")

        run(["xdotool", "windowfocus", "--sync", wid])
        shots = 0
        picture = (0, 0) + window_size
        for step in SESSION:
            if step[0] == "title":
                check_title(wid, step[1])
            elif step[0] == "f12":
                check_f12(tmp, refs[shots - 1], fw, fh)
            elif step[0] == "resize":
                window_size = step[1]
                # Moved to the corner first, so that the whole window stays on
                # the screen (a screenshot shows only what is on it).
                run(["xdotool", "windowmove", wid, "0", "0"])
                run(["xdotool", "windowsize", wid, str(window_size[0]), str(window_size[1])])
                picture = picture_rect(fw, window_size, fit)
            elif step[0] == "shot":
                compare_window(proc, wid, tmp, shots, refs[shots], fw, fh, window_size, picture)
                shots += 1
            else:
                press(step)

        press(K("alt+x", "<Alt-X>"))
        check_farewell_screen(proc, wid, tmp, window_size, fit,
                              b"\xff\xff\xff" if adapter == "hercules" else b"\xaa\xaa\xaa")
        elapsed = time.time() - started
        time.sleep(0.3)
        check(proc.poll() is None, "the window did not wait for a key after the farewell")
        press(K("space", "<Space>"))
        status = proc.wait(timeout=20)
    finally:
        stop(proc)
    err = open(err_path, "rb").read()
    check(status == 1, f"status {status} after Alt-X; stderr {err!r}")
    check(err.decode().startswith(f"ossendra: screenshot saved as {pictures()}/ossendra-"), f"stderr {err!r}")
    out = open(out_path, "rb").read()
    check(out == b"\a\a" + FAREWELL_ALT_X, f"stdout {out!r}")
    # The headless run's sounds: the four toggles' tones of 20 ms and one
    # bell of 150 ms per wrong key.
    hb = bursts(ref_wav)
    want = [(400, 20), (400, 20), (600, 20), (600, 20), (800, 150), (800, 150)]
    check(len(hb) == len(want), f"headless sounds {hb}")
    for (_, length, hz), (want_hz, want_ms) in zip(hb, want):
        check(abs(hz - want_hz) < 0.01 * want_hz and abs(length - want_ms) < 0.1, f"headless sounds {hb}")
    # Paced, the run takes at least the virtual time the headless run
    # spent (drawing at the speed of a PC of the time, and the same again
    # waiting for keys).
    if "--speed=max" not in extra:
        with wave.open(ref_wav, "rb") as w:
            virtual = w.getnframes() / w.getframerate()
        check(elapsed >= 0.9 * virtual, f"the paced run took {elapsed:.2f} s for {virtual:.2f} s of virtual time")
    # The window's are the same (their moments differ: a person's typing
    # takes real time).
    wb = bursts(win_wav)
    check(len(wb) == len(hb), f"window sounds {wb} against headless {hb}")
    for (_, wl, wf), (_, hl, hf) in zip(wb, hb):
        check(abs(wl - hl) < 0.1 and abs(wf - hf) < 0.01 * hf, f"window sound {wl} ms {wf} Hz against {hl} ms {hf} Hz")


def peaks(raw_path, rate=44100):
    """The peak level of each stretch of sound in raw mono S16LE samples;
    stretches less than 0.1 s apart are one (a device that ran dry for a
    moment on a busy machine splits a tone; the tones here are 0.3 s
    apart)."""
    with open(raw_path, "rb") as f:
        data = f.read()
    s = [int.from_bytes(data[k:k + 2], "little", signed=True) for k in range(0, len(data) - 1, 2)]
    out, k, last_end = [], 0, None
    while k < len(s):
        if s[k] == 0:
            k += 1
            continue
        start, peak = k, 0
        while k < len(s) and s[k] != 0:
            peak = max(peak, abs(s[k]))
            k += 1
        if last_end is not None and start - last_end < rate // 10:
            out[-1] = max(out[-1], peak)
        else:
            out.append(peak)
        last_end = k
    return out


def volume_case(binary, tmp):
    """Starts at --volume=20 and plays the editor's 20 ms mode tone at 20,
    50 (three steps up), 0 (five down: nothing is heard) and 10 percent:
    what SDL's disk audio driver received peaks at that share of the tone's
    own level (6000), and the WAV of --audio-out keeps the tone's own level
    throughout."""
    for tool in ("xdotool", "xprop"):
        need(tool)
    raw, wav = os.path.join(tmp, "played.raw"), os.path.join(tmp, "tones.wav")
    env = dict(window_env(), SDL_AUDIODRIVER="disk", SDL_DISKAUDIOFILE=raw)
    proc = subprocess.Popen([binary, "--volume=20", f"--audio-out={wav}"], stdout=subprocess.PIPE,
                            stderr=subprocess.PIPE, env=env, cwd=tmp)
    try:
        wid = find_window(proc, time.time() + 20)
        run(["xdotool", "windowfocus", "--sync", wid])
        press(K("x", "x"))  # the title screen gives way to the name field
        check_title(wid, HANGUL2)
        steps = [[], ["ctrl+F12"] * 3, ["ctrl+F11"] * 5, ["ctrl+F12"]]
        shown = [None, 50, 0, 10]
        for keys, volume in zip(steps, shown):
            for k in keys:
                press(K(k, None))
            if volume is not None:
                want = (title_for(HANGUL2) + f" · 음량 {volume}%").encode()
                deadline = time.time() + 10
                while time.time() < deadline and property_bytes(wid, "_NET_WM_NAME") != want:
                    time.sleep(0.05)
                check(property_bytes(wid, "_NET_WM_NAME") == want, f"the title does not show volume {volume}")
            # Two toggles: English and back, two tones.
            press(K("shift+space", "<LShift-Space>"))
            time.sleep(0.3)
            press(K("shift+space", "<LShift-Space>"))
            time.sleep(0.3)
        time.sleep(0.5)  # the last tone played out
        proc.send_signal(signal.SIGTERM)
        proc.communicate(timeout=10)
    finally:
        stop(proc)
    check(proc.returncode == 1, f"status {proc.returncode}")
    got = peaks(raw)
    want = [1200, 1200, 3000, 3000, 600, 600]
    check(got == want, f"peaks of what was played {got}, not {want}")
    own = [b for b in bursts(wav)]
    check(len(own) == 8, f"the WAV holds {len(own)} tones, not all eight: {own}")
    with wave.open(wav, "rb") as w:
        data = w.readframes(w.getnframes())
    level = max(abs(int.from_bytes(data[k:k + 2], "little", signed=True)) for k in range(0, len(data), 2))
    check(level == 6000, f"the WAV's level {level}")


def window_size_of(wid):
    info = run(["xwininfo", "-id", wid]).stdout.decode()
    g = {k.strip(): v.strip() for k, v in (l.split(":", 1) for l in info.splitlines() if ":" in l)}
    return int(g["Width"]), int(g["Height"])


def decorated_case(binary, tmp):
    need("openbox")
    sw, sh = (int(v) for v in os.environ["OSSENDRA_SCREEN"].split("x"))
    wm = subprocess.Popen(["openbox"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        time.sleep(1)
        proc = subprocess.Popen([binary, "--mute"], stdout=subprocess.PIPE, stderr=subprocess.PIPE, env=window_env())
        try:
            wid = find_window(proc, time.time() + 20)
            deadline, size, extents = time.time() + 10, None, None
            while time.time() < deadline:
                info = run(["xwininfo", "-id", wid]).stdout.decode()
                g = {k.strip(): v.strip() for k, v in (l.split(":", 1) for l in info.splitlines() if ":" in l)}
                size = (int(g["Width"]), int(g["Height"]))
                frame = run(["xprop", "-id", wid, "_NET_FRAME_EXTENTS"]).stdout.decode()
                if "=" in frame:
                    extents = [int(v) for v in frame.split("=")[1].split(",")]
                    if size in ((640, 480), (1280, 960)):
                        break
                time.sleep(0.1)
            check(extents is not None and sum(extents) > 0, f"no decorations from openbox: {extents}")
            l, r, t, b = extents
            scale = 2 if 1280 + l + r <= sw and 960 + t + b <= sh else 1
            check(size == (640 * scale, 480 * scale),
                  f"on {sw} x {sh} with decorations {extents} the window is {size}, not scale {scale}")
            check(size[0] + l + r <= sw and size[1] + t + b <= sh, "the decorated window is larger than the screen")
            # F11: full screen, the title screen at the largest whole scale
            # with even black borders; F11 again: the window as it was.
            ref = os.path.join(tmp, "title.png")
            r = run([binary, "--headless", f"--keys-text=<shot:{ref}>"])
            check(r.returncode == 3, f"headless title screen: status {r.returncode} {r.stderr!r}")
            run(["xdotool", "windowactivate", "--sync", wid])
            for want in ((sw, sh), size):
                press(K("F11", None))
                deadline = time.time() + 10
                while time.time() < deadline and window_size_of(wid) != want:
                    time.sleep(0.1)
                check(window_size_of(wid) == want, f"after F11 the window is {window_size_of(wid)}, not {want}")
                compare_window(proc, wid, tmp, f"f11-{want[0]}", ref, 640, 480, want, picture_rect(640, want, False))
        finally:
            proc.kill()
            proc.wait()
    finally:
        wm.terminate()
        wm.wait()


def no_sound_card():
    try:
        with open("/proc/asound/cards") as f:
            return "no soundcards" in f.read()
    except OSError:
        return True


def signal_case(binary, tmp):
    need("xdotool")
    for sig in (signal.SIGINT, signal.SIGTERM, signal.SIGHUP):
        env = window_env()
        if sig == signal.SIGINT:
            del env["SDL_AUDIODRIVER"]  # the machine's own sound, or none
        shot = os.path.join(tmp, f"{sig.name}.png")
        proc = subprocess.Popen([binary, f"--shot-at-end={shot}"], stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                env=env)
        try:
            find_window(proc, time.time() + 20)
            proc.send_signal(sig)
            out, err = proc.communicate(timeout=10)
        finally:
            stop(proc)
        check(proc.returncode == 1, f"{sig.name}: status {proc.returncode}, stderr {err!r}")
        check(out == b"", f"{sig.name}: stdout {out!r} (no farewell when interrupted)")
        check(os.path.exists(shot) and image_size(shot)[0] > 0, f"{sig.name}: no screenshot at the end")
        # Without a sound card: one line says so, and nothing else is said.
        lines = err.decode(errors="replace").splitlines()
        if sig == signal.SIGINT and no_sound_card():
            check(len(lines) == 1 and lines[0].startswith("ossendra: no sound device (") and
                  lines[0].endswith("); running silent"), f"stderr without a sound card: {err!r}")
        else:
            check(lines == [], f"{sig.name}: stderr {err!r}")


def end_case(binary, tmp):
    """Alt-X after the details, with a screenshot that cannot be written;
    SIGTERM while the last screen is shown."""
    need("xdotool")
    transcript, wav = os.path.join(tmp, "t.txt"), os.path.join(tmp, "a.wav")
    proc = subprocess.Popen([binary, "--speed=max", "--shot-at-end=/dev/full", f"--transcript={transcript}",
                             f"--audio-out={wav}"], stdout=subprocess.PIPE, stderr=subprocess.PIPE, env=window_env())
    try:
        wid = find_window(proc, time.time() + 20)
        run(["xdotool", "windowfocus", "--sync", wid])
        for key in ["x", "Return", "Return", "Return", "space", "space", "alt+x"]:
            run(["xdotool", "key", key])
            time.sleep(0.3)
        # The last screen stays until a key; a signal ends that wait too.
        time.sleep(1)
        proc.send_signal(signal.SIGTERM)
        try:
            out, err = proc.communicate(timeout=10)
        except subprocess.TimeoutExpired:
            raise Failure("SIGTERM did not end the wait on the last screen")
    finally:
        stop(proc)
    check(proc.returncode == 2, f"status {proc.returncode}, stderr {err!r}")
    check(err.decode(errors="replace").splitlines() ==
          ["ossendra: cannot write screenshot /dev/full: No space left on device"], f"stderr {err!r}")
    check(out == FAREWELL_ALT_X, f"stdout {out!r}")
    text = open(transcript, "rb").read()
    check(text.startswith(b"HE_OUTS_SIZE_XY") and text.endswith(b"\n"), f"transcript {text[:80]!r}...")
    with wave.open(wav, "rb") as w:
        check(w.getnframes() > 0, "empty WAV")
    check(sorted(os.listdir(tmp)) == ["a.wav", "t.txt"], f"left in the folder: {os.listdir(tmp)}")
def gif_frames(path):
    """(width, height) of the screen and the number of frames of a GIF."""
    r = run(["identify", "-format", "%W %H\n", path])
    check(r.returncode == 0, f"identify {path}: {r.stderr.decode(errors='replace')}")
    lines = r.stdout.decode().split()
    return int(lines[0]), int(lines[1]), len(lines) // 2


def wait_title(wid, recording, deadline):
    while time.time() < deadline:
        name = run(["xdotool", "getwindowname", wid]).stdout.decode()
        if ("녹화 중" in name) == recording:
            return name
        time.sleep(0.05)
    raise Failure(f"the title {name!r} does not {'' if recording else 'no longer '}say it is recording")


def shift_f12_twice(binary, args, tmp):
    """Runs the window with `args`, records the title and the details
    opening with Shift+F12, ends it with SIGTERM; its standard error's
    lines (the status must be 1, a stopped run's)."""
    err_path = os.path.join(tmp, "err")
    with open(err_path, "wb") as err:
        proc = subprocess.Popen([binary] + args, stdout=subprocess.DEVNULL, stderr=err, env=window_env(), cwd=tmp)
    try:
        wid = find_window(proc, time.time() + 20)
        run(["xdotool", "windowfocus", "--sync", wid])
        wait_title(wid, False, time.time() + 5)
        time.sleep(0.5)  # the title screen drawn
        run(["xdotool", "key", "shift+F12"])
        wait_title(wid, True, time.time() + 10)
        run(["xdotool", "key", "x"])  # the details screen opens
        time.sleep(1.5)
        run(["xdotool", "key", "shift+F12"])
        wait_title(wid, False, time.time() + 10)
        proc.send_signal(signal.SIGTERM)
        proc.wait(timeout=20)
    finally:
        stop(proc)
    lines = open(err_path, "rb").read().decode(errors="replace").splitlines()
    os.remove(err_path)
    check(proc.returncode == 1, f"status {proc.returncode}, stderr {lines}")
    return lines


def record_case(binary, tmp):
    for tool in ("xdotool", "identify"):
        need(tool)
    lines = shift_f12_twice(binary, ["--record=whole.gif"], tmp)
    made = new_files(pictures(), ".gif", time.time() + 1)
    check(len(made) == 1, f"Shift+F12 twice wrote {made} into {pictures()}")
    name = os.path.join(pictures(), made[0])
    check(lines == [f"ossendra: recording to {name} (Shift+F12 stops)", f"ossendra: recording saved as {name}"],
          f"stderr {lines}")
    # Shift+F12's: the title, the details opening and the cursor's blink.
    w, h, frames = gif_frames(name)
    check((w, h) == (640, 480) and frames >= 5, f"{name}: {w} x {h}, {frames} frames")
    # --record's: the whole run, written when the window closed.
    w, h, frames = gif_frames(os.path.join(tmp, "whole.gif"))
    check((w, h) == (640, 480) and frames >= 20, f"whole.gif: {w} x {h}, {frames} frames")
    # A recording that cannot be written: the run does not begin.
    r = run([binary, "--record=no-such-folder/x.gif"], env=window_env(), cwd=tmp)
    err = r.stderr.decode(errors="replace")
    check(r.returncode == 2 and err == "ossendra: cannot write recording no-such-folder/x.gif: No such file or directory\n",
          f"status {r.returncode}, stderr {err!r}")
    check(sorted(os.listdir(tmp)) == ["whole.gif"], f"left behind: {os.listdir(tmp)}")


def fill_rect(fw, fh, window_size, rule="auto"):
    """Where the filling rule puts a 4:3 picture of a fw x fh frame in a
    window: the largest whole scale ("integer"), the largest 4:3 size
    ("fit"), or ("auto") the whole scale when it is at least 80 % of the
    fitted size; centred."""
    ww, wh = window_size
    pw, ph = fw, (fw * 3 + 2) // 4
    if ww * ph <= wh * pw:
        fit = (ww, ph * ww // pw)
    else:
        fit = (pw * wh // ph, wh)
    whole = min(ww // pw, wh // ph)
    if whole >= 1 and (rule == "integer" or (rule == "auto" and 5 * whole * pw >= 4 * min(ww, wh * pw / ph))):
        w, h = pw * whole, ph * whole
    else:
        w, h = fit
    return ((ww - w) // 2, (wh - h) // 2, w, h)


def compare_scaled(proc, wid, tmp, n, ref, window_size, picture, reference_bin):
    """Waits until the window shows, in `picture`, exactly what the window's
    scaler makes of the headless screenshot `ref` at that size (a notice
    over it goes after a few seconds), with black around it."""
    x, y, w, h = picture
    want = os.path.join(tmp, f"want-{n}.ppm")
    with open(want, "wb") as f:
        r = subprocess.run([reference_bin, ref, str(w), str(h)], stdout=f, stderr=subprocess.PIPE)
    check(r.returncode == 0, f"{reference_bin}: {r.stderr!r}")
    shot, crop = os.path.join(tmp, f"window-{n}.png"), os.path.join(tmp, f"crop-{n}.ppm")
    masked, black = os.path.join(tmp, "masked.png"), os.path.join(tmp, "black.png")
    run(["convert", "-size", f"{window_size[0]}x{window_size[1]}", "xc:black", black])
    deadline, diff, bars = time.time() + 30, None, None
    while time.time() < deadline:
        check(proc.poll() is None, f"the window front end ended early with status {proc.returncode}")
        if run(["import", "-window", wid, shot]).returncode == 0 and image_size(shot) == window_size:
            run(["convert", shot, "-crop", f"{w}x{h}+{x}+{y}", "+repage", crop])
            diff = differing_pixels(crop, want)
            run(["convert", shot, "-fill", "black", "-draw", f"rectangle {x},{y} {x + w - 1},{y + h - 1}", masked])
            bars = differing_pixels(masked, black)
            if diff == 0 and bars == 0:
                break
        time.sleep(0.2)
    check(diff == 0, f"{n}: the picture at {picture} in {window_size} differs from the scaled screenshot in "
                     f"{diff} pixels")
    check(bars == 0, f"{n}: {bars} pixels of the bars around the picture are not black")


def wait_size(wid, want, what):
    deadline = time.time() + 10
    while time.time() < deadline and window_size_of(wid) != want:
        time.sleep(0.1)
    check(window_size_of(wid) == want, f"{what}: the window is {window_size_of(wid)}, not {want}")


def with_openbox(body):
    need("openbox")
    wm = subprocess.Popen(["openbox"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        time.sleep(1)
        return body()
    finally:
        wm.terminate()
        wm.wait()


def title_screen(binary, tmp):
    ref = os.path.join(tmp, "title.png")
    r = run([binary, "--headless", f"--keys-text=<shot:{ref}>"])
    check(r.returncode == 3, f"headless title screen: status {r.returncode} {r.stderr!r}")
    return ref


def fill_case(binary, tmp, reference_bin):
    """Full screen, then (on the smallest screen) the other rules and a
    window resized to 1200 x 700 and 400 x 300."""
    sw, sh = (int(v) for v in os.environ["OSSENDRA_SCREEN"].split("x"))
    ref = title_screen(binary, tmp)

    def body():
        proc = subprocess.Popen([binary, "--mute"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                env=window_env())
        try:
            wid = find_window(proc, time.time() + 20)
            run(["xdotool", "windowactivate", "--sync", wid])
            press(K("F11", None))
            wait_size(wid, (sw, sh), "full screen")
            compare_scaled(proc, wid, tmp, "full", ref, (sw, sh), fill_rect(640, 480, (sw, sh)), reference_bin)
            if sw != 1366:
                return
            for rule in ("integer", "fit"):
                press(K("shift+F11", None))
                compare_scaled(proc, wid, tmp, f"full-{rule}", ref, (sw, sh), fill_rect(640, 480, (sw, sh), rule),
                               reference_bin)
            press(K("shift+F11", None))  # back to auto
            press(K("F11", None))
            wait_size(wid, (640, 480), "out of full screen")
            for size in ((1200, 700), (400, 300)):
                run(["xdotool", "windowmove", wid, "0", "0"])
                run(["xdotool", "windowsize", wid, str(size[0]), str(size[1])])
                wait_size(wid, size, "resized")
                compare_scaled(proc, wid, tmp, f"window-{size[0]}", ref, size, fill_rect(640, 480, size),
                               reference_bin)
        finally:
            proc.kill()
            proc.wait()

    with_openbox(body)


def settings_case(binary, tmp):
    need("xdotool")

    def start(args=(), err_path=None):
        err = open(err_path or os.path.join(tmp, "err"), "wb")
        proc = subprocess.Popen([binary] + list(args), stdout=subprocess.DEVNULL, stderr=err, env=window_env())
        err.close()
        wid = find_window(proc, time.time() + 20, err_path or os.path.join(tmp, "err"))
        run(["xdotool", "windowactivate", "--sync", wid])
        return proc, wid

    def stop_run(proc):
        proc.send_signal(signal.SIGTERM)
        check(proc.wait(timeout=20) == 1, f"status {proc.returncode}")
        return open(os.path.join(tmp, "err"), "rb").read().decode(errors="replace").splitlines()

    def body():
        sw, sh = (int(v) for v in os.environ["OSSENDRA_SCREEN"].split("x"))
        # Left full screen, a whole-scale rule and a lower volume.
        proc, wid = start()
        try:
            first_size = window_size_of(wid)
            for k in ("ctrl+F11", "shift+F11", "alt+F11", "alt+F12", "F11"):
                press(K(k, None))
            wait_size(wid, (sw, sh), "full screen")
            lines = stop_run(proc)
        finally:
            stop(proc)
        check(lines == [], f"stderr {lines}")
        kept = read_settings()
        check(kept == dict(scale="integer", fullscreen="yes", width=str(first_size[0]), height=str(first_size[1]),
                           volume="40", muted="no", phosphor="white", aspect="square", record="gif"), f"kept {kept}")
        # It comes back full screen; out of it, at a size of its own.
        proc, wid = start()
        try:
            wait_size(wid, (sw, sh), "started as left")
            press(K("F11", None))
            wait_size(wid, first_size, "out of full screen")
            run(["xdotool", "windowsize", wid, "800", "600"])
            wait_size(wid, (800, 600), "resized")
            stop_run(proc)
        finally:
            stop(proc)
        kept = read_settings()
        check((kept["fullscreen"], kept["width"], kept["height"], kept["volume"]) == ("no", "800", "600", "40"),
              f"kept {kept}")
        proc, wid = start()
        try:
            wait_size(wid, (800, 600), "started at the kept size")
            stop_run(proc)
        finally:
            stop(proc)
        # The command line wins for its run and is not kept, even when the
        # keys change it.
        before = open(settings_file(), "rb").read()
        proc, wid = start(["--volume=70", "--scale=fit", "--aspect=square"])
        try:
            check(window_size_of(wid) != (800, 600), "--scale took the kept size")
            press(K("ctrl+F12", None))
            press(K("shift+F11", None))
            stop_run(proc)
        finally:
            stop(proc)
        check(open(settings_file(), "rb").read() == before, "the command line's choices were kept")
        # Broken and unreadable: one line, the defaults, and a start.
        default_size = first_size
        for content, want in (("volume=loud\n", f"ossendra: settings {settings_file()}, line 1 'volume=loud': "
                                                f"volume is 0..100; starting with the defaults"),
                              (None, f"ossendra: cannot read the settings {settings_file()}: Is a directory; "
                                     f"starting with the defaults")):
            os.remove(settings_file())
            if content is None:
                os.mkdir(settings_file())
            else:
                with open(settings_file(), "w") as f:
                    f.write(content)
            proc, wid = start()
            try:
                check(window_size_of(wid) == default_size, f"with a broken file the window is {window_size_of(wid)}")
                lines = stop_run(proc)
            finally:
                stop(proc)
            check(lines[:1] == [want], f"stderr {lines}")
            if content is None:
                check(lines[1:] == [f"ossendra: cannot write the settings {settings_file()}: Is a directory"],
                      f"stderr {lines}")
                os.rmdir(settings_file())
            else:
                check(lines[1:] == [] and read_settings()["volume"] == "50", f"stderr {lines}, {read_settings()}")
        # --reset-settings: gone at the start, the defaults kept at the end.
        with open(settings_file(), "w") as f:
            f.write("volume=10\nfullscreen=yes\n")
        proc, wid = start(["--reset-settings"])
        try:
            check(not os.path.exists(settings_file()), "--reset-settings left the file")
            check(window_size_of(wid) == default_size, f"after --reset-settings the window is {window_size_of(wid)}")
            stop_run(proc)
        finally:
            stop(proc)
        kept = read_settings()
        check((kept["volume"], kept["fullscreen"]) == ("50", "no"), f"kept {kept}")
        # The phosphor steps on Hercules, and is kept.
        proc, wid = start(["--adapter=hercules"])
        try:
            press(K("alt+F12", None))
            press(K("alt+F12", None))
            time.sleep(0.3)
            stop_run(proc)
        finally:
            stop(proc)
        check(read_settings()["phosphor"] == "amber", f"kept {read_settings()}")

    with_openbox(body)


def korean_case(binary, tmp):
    for tool in ("xdotool", "xprop"):
        need(tool)
    proc = subprocess.Popen([binary, "--mute"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                            env=window_env())
    try:
        wid = find_window(proc, time.time() + 20)
        run(["xdotool", "windowfocus", "--sync", wid])
        cls = run(["xprop", "-id", wid, "WM_CLASS"]).stdout.decode()
        check(cls.strip() == f'WM_CLASS(STRING) = "{APP_ID}", "{APP_ID}"', f"the window's class: {cls!r}")
        with open(os.path.join(SOURCE, "data", f"{APP_ID}.desktop"), encoding="utf-8") as f:
            check(f"StartupWMClass={APP_ID}\n" in f.read(), "the desktop entry's StartupWMClass")
        press(K("x", "x"))
        check_title(wid, HANGUL2)
        for key, mode in (("Hangul", ENGLISH), ("Hangul", HANGUL2), ("Hangul_Hanja", HANGUL3),
                          ("Hangul_Hanja", HANGUL2)):
            press(K(key, None))
            check_title(wid, mode)
    finally:
        stop(proc)


def notices_case(binary, tmp):
    for tool in ("xdotool", "import", "convert", "compare"):
        need(tool)
    ref = title_screen(binary, tmp)
    err_path = os.path.join(tmp, "err")
    with open(err_path, "wb") as err:
        proc = subprocess.Popen([binary, "--scale=2"], stdout=subprocess.DEVNULL, stderr=err, env=window_env())
    shot = os.path.join(tmp, "window.png")

    def panel_shown(what):
        deadline = time.time() + 5
        while time.time() < deadline:
            if run(["import", "-window", wid, shot]).returncode == 0 and count_colour(shot, PANEL) > 0:
                return
            time.sleep(0.1)
        raise Failure(f"no notice in the window after {what}")

    try:
        wid = find_window(proc, time.time() + 20, err_path)
        run(["xdotool", "windowfocus", "--sync", wid])
        compare_window(proc, wid, tmp, "title", ref, 640, 480, (1280, 960), (0, 0, 1280, 960))
        press(K("ctrl+F12", None))
        panel_shown("a volume key")
        # While the notice shows: a screenshot and a recording, both of the
        # program's screen alone.
        press(K("F12", None))
        pngs = new_files(pictures(), ".png", time.time() + 10)
        check(len(pngs) == 1, f"F12 wrote {pngs}")
        check(differing_pixels(os.path.join(pictures(), pngs[0]), ref) == 0, "the screenshot is not the screen")
        panel_shown("F12")
        press(K("shift+F12", None))
        panel_shown("Shift+F12")
        time.sleep(1)
        press(K("shift+F12", None))
        gifs = new_files(pictures(), ".gif", time.time() + 10)
        check(len(gifs) == 1, f"Shift+F12 twice wrote {gifs}")
        frames = os.path.join(tmp, "frames")
        os.mkdir(frames)
        r = run(["convert", os.path.join(pictures(), gifs[0]), "-coalesce", os.path.join(frames, "%04d.png")])
        check(r.returncode == 0, f"convert: {r.stderr!r}")
        last = os.path.join(frames, sorted(os.listdir(frames))[-1])
        check(differing_pixels(last, ref) == 0, "the recording's last frame is not the screen")
        check(count_colour(last, PANEL) == 0, "the notice is in the recording")
        proc.send_signal(signal.SIGTERM)
        proc.wait(timeout=20)
    finally:
        stop(proc)
    lines = open(err_path, "rb").read().decode(errors="replace").splitlines()
    png, gif = os.path.join(pictures(), pngs[0]), os.path.join(pictures(), gifs[0])
    check(lines == [f"ossendra: screenshot saved as {png}", f"ossendra: recording to {gif} (Shift+F12 stops)",
                    f"ossendra: recording saved as {gif}"], f"stderr {lines}")
    # A folder that cannot be made: said in the window and on standard error.
    blocker = os.path.join(tmp, "a-file")
    open(blocker, "w").close()
    with open(err_path, "wb") as err:
        proc = subprocess.Popen([binary, f"--shot-dir={blocker}/shots"], stdout=subprocess.DEVNULL, stderr=err,
                                env=window_env())
    try:
        wid = find_window(proc, time.time() + 20, err_path)
        run(["xdotool", "windowfocus", "--sync", wid])
        compare_window(proc, wid, tmp, "title-2", ref, 640, 480, (1280, 960), (0, 0, 1280, 960))
        press(K("F12", None))
        panel_shown("F12 into a folder that cannot be made")
        proc.send_signal(signal.SIGTERM)
        proc.wait(timeout=20)
    finally:
        stop(proc)
    lines = open(err_path, "rb").read().decode(errors="replace").splitlines()
    check(lines == [f"ossendra: cannot make the folder {blocker}/shots: Not a directory"], f"stderr {lines}")


def cannot_start_case(binary, tmp):
    """--adapter=vga-mono: the program says it has no adapter and ends; a
    message box says so too when standard error is no terminal."""
    import pty
    for tool in ("xdotool", "xwininfo"):
        need(tool)
    err_path = os.path.join(tmp, "err")
    with open(err_path, "wb") as err:
        proc = subprocess.Popen([binary, "--adapter=vga-mono"], stdout=subprocess.DEVNULL, stderr=err,
                                env=window_env())
    try:
        # The box: a window named ossendra without the program's class (the
        # program's own window, never shown, has it).
        deadline, boxes = time.time() + 20, []
        while time.time() < deadline and not boxes:
            tree = run(["xwininfo", "-root", "-tree"]).stdout.decode(errors="replace")
            boxes = [l.split()[0] for l in tree.splitlines() if '"ossendra": ()' in l]
            time.sleep(0.1)
        check(len(boxes) == 1, f"message boxes: {boxes}")
        check(proc.poll() is None, "the program did not wait for its message box")
        run(["xdotool", "windowfocus", "--sync", boxes[0]])
        run(["xdotool", "key", "Return"])
        status = proc.wait(timeout=20)
    finally:
        stop(proc)
    err = open(err_path, "rb").read()
    check(status == 2 and err == b"ossendra: no VGA, EGA or Hercules graphics adapter found\n",
          f"status {status}, stderr {err!r}")
    # From a terminal: the line alone.
    master, slave = pty.openpty()
    try:
        proc = subprocess.Popen([binary, "--adapter=vga-mono"], stdout=subprocess.DEVNULL, stderr=slave,
                                env=window_env())
        status = proc.wait(timeout=20)
        os.close(slave)
        slave = None
        said = b""
        while True:
            try:
                chunk = os.read(master, 4096)
            except OSError:
                break
            if not chunk:
                break
            said += chunk
    finally:
        if slave is not None:
            os.close(slave)
        os.close(master)
        stop(proc)
    check(status == 2 and said.strip() == b"ossendra: no VGA, EGA or Hercules graphics adapter found",
          f"from a terminal: status {status}, {said!r}")


def video_streams(path):
    """The codecs of a video's streams and its display aspect, from ffprobe."""
    r = run(["ffprobe", "-v", "error", "-show_entries", "stream=codec_name,display_aspect_ratio", "-of", "csv=p=0",
             path])
    check(r.returncode == 0, f"ffprobe {path}: {r.stderr.decode(errors='replace')}")
    return [line.split(",") for line in r.stdout.decode().split()]


def record_video_case(binary, tmp):
    for tool in ("xdotool", "ffprobe"):
        need(tool)

    def check_video(path):
        streams = video_streams(path)
        check([s[0] for s in streams] == ["h264", "aac", "mov_text"] and streams[0][1] == "4:3",
              f"{path}: streams {streams}")
        captions = open(path[:-4] + ".vtt", encoding="utf-8").read()
        check(captions.startswith("WEBVTT\n") and "OSSENDRA II" in captions, f"{path}'s captions: {captions[:200]!r}")

    # --record names a video: the whole run is one, and Shift+F12 records
    # one too; the format is kept for the next run.
    lines = shift_f12_twice(binary, ["--record=whole.mp4"], tmp)
    made = new_files(pictures(), ".mp4", time.time() + 1)
    check(len(made) == 1, f"Shift+F12 twice wrote {made} into {pictures()}")
    name = os.path.join(pictures(), made[0])
    check(lines == [f"ossendra: recording to {name} (Shift+F12 stops)", f"ossendra: recording saved as {name}"],
          f"stderr {lines}")
    for video in (name, os.path.join(tmp, "whole.mp4")):
        check_video(video)
    check(sorted(os.listdir(tmp)) == ["whole.mp4", "whole.vtt"], f"left behind: {os.listdir(tmp)}")
    check(read_settings()["record"] == "mp4", f"kept {read_settings()}")
    os.remove(name)
    os.remove(name[:-4] + ".vtt")
    # Without --record, Shift+F12 records in the format chosen last.
    shift_f12_twice(binary, [], tmp)
    made = new_files(pictures(), ".mp4", time.time() + 1)
    check(len(made) == 1, f"Shift+F12 twice wrote {made} into {pictures()}")
    check_video(os.path.join(pictures(), made[0]))
    check(read_settings()["record"] == "mp4", f"kept {read_settings()}")


def wav_data(path):
    with wave.open(path, "rb") as w:
        check(w.getnchannels() == 1 and w.getsampwidth() == 2 and w.getframerate() == 44100,
              f"{path}: not mono 16-bit at 44.1 kHz")
        return w.readframes(w.getnframes())


def record_sound_case(binary, tmp):
    for tool in ("xdotool", "ffmpeg"):
        need(tool)
    err_path = os.path.join(tmp, "err")
    with open(err_path, "wb") as err:
        proc = subprocess.Popen([binary, "--record=whole.mkv", "--audio-out=whole.wav"], stdout=subprocess.DEVNULL,
                                stderr=err, env=window_env(), cwd=tmp)
    try:
        wid = find_window(proc, time.time() + 20)
        run(["xdotool", "windowfocus", "--sync", wid])
        time.sleep(0.5)  # the title screen drawn
        run(["xdotool", "key", "x"])  # the details screen opens
        time.sleep(1.5)
        # A tone of the Hangul/English switch before the recording (not
        # its sound), two while it records, and one after it, so that the
        # run's sound goes on past the recording.
        run(["xdotool", "key", "shift+space"])
        time.sleep(0.4)
        run(["xdotool", "key", "shift+F12"])
        wait_title(wid, True, time.time() + 10)
        for step in ("shift+space", "shift+space", "shift+F12", "shift+space"):
            time.sleep(0.4)
            run(["xdotool", "key", step])
        wait_title(wid, False, time.time() + 10)
        time.sleep(0.4)
        proc.send_signal(signal.SIGTERM)
        proc.wait(timeout=20)
    finally:
        stop(proc)
    lines = open(err_path, "rb").read().decode(errors="replace").splitlines()
    check(proc.returncode == 1, f"status {proc.returncode}, stderr {lines}")
    made = new_files(pictures(), ".mkv", time.time() + 1)
    check(len(made) == 1, f"Shift+F12 twice wrote {made} into {pictures()}")
    sound = os.path.join(tmp, "by-key.wav")
    r = run(["ffmpeg", "-v", "error", "-i", os.path.join(pictures(), made[0]), "-map", "0:a", "-c:a", "pcm_s16le",
             sound])
    check(r.returncode == 0, f"ffmpeg: {r.stderr.decode(errors='replace')}")
    tones = bursts(sound)
    check(len(tones) == 2 and all(abs(hz - 400) < 4 for _, _, hz in tones), f"the recording's tones: {tones}")
    # The recording ends with the sound rendered to its last moment and a
    # little beyond (what the run did next is not yet known then): the
    # span compared stops 3 ms short of its end.
    recorded, whole = wav_data(sound)[:-2 * 133], wav_data(os.path.join(tmp, "whole.wav"))
    at = whole.find(recorded)
    check(at >= 0 and at % 2 == 0, "the recording's sound is no span of --audio-out's samples")
    check(whole.find(recorded, at + 1) < 0, "the recording's sound matches --audio-out's in two places")
    check(len(bursts(os.path.join(tmp, "whole.wav"))) == 4, "--audio-out does not hold the four tones")


def no_display_case(binary):
    base = {k: v for k, v in window_env().items() if k not in ("DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER")}
    # No DISPLAY at all, and a DISPLAY that no server answers; the
    # transcript's old contents stay as they were.
    tmp = tempfile.mkdtemp()
    transcript = os.path.join(tmp, "t.txt")
    with open(transcript, "wb") as f:
        f.write(b"old\n")
    for env in (base, dict(base, DISPLAY=":64999")):
        r = run([binary, f"--transcript={transcript}"], env=env)
        err = r.stderr.decode(errors="replace")
        what = f"DISPLAY={env.get('DISPLAY')}"
        check(r.returncode == 2, f"{what}: status {r.returncode}, stderr {err!r}")
        lines = err.splitlines()
        check(len(lines) == 1 and "cannot open a window: " in lines[0] and
              lines[0].endswith("; run with --headless to use scripted keys"), f"{what}: stderr {err!r}")
        check(r.stdout == b"", f"{what}: stdout {r.stdout!r}")
        check(open(transcript, "rb").read() == b"old\n" and os.listdir(tmp) == ["t.txt"],
              f"{what}: the transcript was touched")
    shutil.rmtree(tmp)


def main():
    binary, case = sys.argv[1], sys.argv[2]
    reference_bin = sys.argv[3] if len(sys.argv) > 3 else None
    # A person of the case's own: settings and pictures in temporary folders.
    person = tempfile.TemporaryDirectory()
    os.makedirs(os.path.join(person.name, "home", "Pictures"))
    os.environ["HOME"] = os.path.join(person.name, "home")
    os.environ["XDG_CONFIG_HOME"] = os.path.join(person.name, "config")
    try:
        if case == "no-display":
            no_display_case(binary)
        else:
            if os.environ.get(MARK) != "1":
                xvfb = shutil.which("xvfb-run")
                if xvfb is None:
                    print("xvfb-run is not installed: skipped")
                    return SKIP
                env = dict(os.environ, **{MARK: "1"})
                # xvfb-run -a looks for a free display from the number given;
                # starting at a random one keeps runs in other build trees from
                # racing for the same. Should Xvfb still fail to start, try again.
                screen = {"decorated-small": "1290x980", "decorated-large": "1300x1000", "fill-1366": "1366x768",
                          "fill-1920": "1920x1080", "fill-3840": "3840x2160"}.get(case, "1600x1200")
                env["OSSENDRA_SCREEN"] = screen
                for attempt in range(3):
                    r = subprocess.run([xvfb, "-a", "-n", str(random.randint(100, 30000)), "-s",
                                        XVFB_ARGS.replace("1600x1200", screen), sys.executable, __file__]
                                       + sys.argv[1:],
                                       env=env, capture_output=True)
                    sys.stdout.write(r.stdout.decode(errors="replace"))
                    if b"Xvfb failed to start" not in r.stderr:
                        sys.stderr.write(r.stderr.decode(errors="replace"))
                        return r.returncode
                sys.stderr.write(r.stderr.decode(errors="replace"))
                return r.returncode
            with tempfile.TemporaryDirectory() as tmp:
                if case == "signal":
                    signal_case(binary, tmp)
                elif case.startswith("decorated"):
                    decorated_case(binary, tmp)
                elif case == "volume":
                    volume_case(binary, tmp)
                elif case == "end":
                    end_case(binary, tmp)
                elif case == "record":
                    record_case(binary, tmp)
                elif case.startswith("fill-"):
                    fill_case(binary, tmp, reference_bin)
                elif case == "settings":
                    settings_case(binary, tmp)
                elif case == "korean":
                    korean_case(binary, tmp)
                elif case == "notices":
                    notices_case(binary, tmp)
                elif case == "cannot-start":
                    cannot_start_case(binary, tmp)
                elif case == "record-video":
                    record_video_case(binary, tmp)
                elif case == "record-sound":
                    record_sound_case(binary, tmp)
                elif case == "vga":
                    screen_case(binary, "vga", tmp, [])
                else:
                    # Hercules drawn unpaced: the same screens, sooner.
                    screen_case(binary, "hercules", tmp, ["--speed=max", "--scale=fit"])
    except Failure as f:
        print(f"FAILED ({case}): {f}")
        return 1
    finally:
        person.cleanup()
    print(f"passed ({case})")
    return 0


if __name__ == "__main__":
    sys.exit(main())
