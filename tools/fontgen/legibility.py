#!/usr/bin/env python3
"""How well the built-in Hangul reads, with Tesseract as an outside judge,
side by side with two 16-pixel fonts drawn by hand.

The text is real Korean prose that none of us wrote: the Korean translation
of the Debian FAQ (Debian package debian-faq-ko, its HTML pages in the
order of the table of contents; copyright Software in the Public Interest,
free to copy and translate under its permission notice).  Its paragraphs
(<p>, code left out) written at least 80 % in Hangul and whose syllables
are all in KS X 1001, which is what Gulim 16 has, are word-wrapped into
lines of at most 608 pixels and laid out on pages of 640 x 480: lines 24
pixels apart, 16 pixels of margin, 19 lines a page.  Characters other than
Hangul syllables and printable ASCII become spaces.

The same pages are drawn three times:
  ours     by the library's own text output on the modelled VGA card
           (ossendra-fontsheet --pages), Hangul and English alike;
  gulim    Baekmuk Gulim 16's syllables (xfonts-baekmuk, gulim16.pcf.gz);
  unifont  GNU Unifont's syllables (xfonts-unifont, unifont.pcf.gz);
the English characters of all three from the library's English font, so
that only the Hangul differs.  Every page is upscaled 2x (nearest
neighbour), black on white, and read by `tesseract -l kor --psm 4`.
Character accuracy counts Hangul syllables only: 1 - (edit distance
between the syllables read and the syllables written) / (syllables
written), summed over all pages.

  legibility.py [--lines N] [--keep DIR] [--fontsheet BINARY] [--jobs N]

N lines (default 400) from the start of the corpus; --keep writes the
pages to DIR.  Needs tesseract-ocr, tesseract-ocr-kor, xfonts-baekmuk,
xfonts-unifont and debian-faq-ko (tools/install-deps.sh installs them),
and a build of tools/ossendra-fontsheet.
"""
import argparse
import html.parser
import os
import re
import subprocess
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

from bitmapfonts import PcfFont, package_file  # noqa: E402
from gen_fonts import korean_glyph  # noqa: E402
from sheets import REPO, fontsheet_binary  # noqa: E402
import tables as tb  # noqa: E402

PAGE_W, PAGE_H, MARGIN, LINE, PAGE_LINES = 640, 480, 16, 24, 19
WIDTH = PAGE_W - 2 * MARGIN


def is_syllable(ch):
    return 0xAC00 <= ord(ch) <= 0xD7A3


def in_ks_x_1001(ch):
    try:
        return len(ch.encode("euc_kr")) == 2
    except UnicodeEncodeError:
        return False


class _Paragraphs(html.parser.HTMLParser):
    """The text of the <p> elements of a page, code left out, and the pages
    it links to."""

    def __init__(self):
        super().__init__()
        self.paras, self.links, self._cur, self._code = [], [], None, 0

    def handle_starttag(self, tag, attrs):
        if tag == "p":
            self._cur = []
        elif tag in ("pre", "code", "tt", "kbd", "samp"):
            self._code += 1
        elif tag == "a":
            href = dict(attrs).get("href") or ""
            if href.endswith(".ko.html") and "/" not in href:
                self.links.append(href)

    def handle_endtag(self, tag):
        if tag == "p" and self._cur is not None:
            self.paras.append("".join(self._cur))
            self._cur = None
        elif tag in ("pre", "code", "tt", "kbd", "samp"):
            self._code -= 1

    def handle_data(self, data):
        if self._cur is not None:
            self._cur.append(" " if self._code else data)


def corpus_paragraphs():
    """The prose paragraphs of the Korean Debian FAQ, chapter by chapter."""
    index = package_file("debian-faq-ko", "index.ko.html")
    folder = os.path.dirname(index)

    def parse(name):
        p = _Paragraphs()
        with open(os.path.join(folder, name), encoding="utf-8") as f:
            p.feed(f.read())
        return p

    chapters = list(dict.fromkeys(parse("index.ko.html").links))
    paras = []
    for name in chapters:
        for para in parse(name).paras:
            para = "".join(c if is_syllable(c) or " " <= c <= "~" else " " for c in para)
            para = re.sub(r"\s+", " ", para).strip()
            body = para.replace(" ", "")
            hangul = sum(is_syllable(c) for c in body)
            if len(body) < 40 or hangul < 0.8 * len(body):
                continue
            if all(in_ks_x_1001(c) for c in para if is_syllable(c)):
                paras.append(para)
    return paras


def wrap(paras, width):
    def w(s):
        return sum(16 if is_syllable(c) else 8 for c in s)
    lines = []
    for para in paras:
        line = ""
        for word in para.split():
            cand = word if not line else line + " " + word
            if w(cand) <= width:
                line = cand
            else:
                if line:
                    lines.append(line)
                line = word
        if line:
            lines.append(line)
    return lines


def render(page_lines, hangul, english):
    """A page with the Hangul of `hangul` (syllable -> 16x16 grid), 2x,
    as rows of 0/1 (1 = ink)."""
    img = [[0] * PAGE_W for _ in range(PAGE_H)]
    for k, line in enumerate(page_lines):
        x, y = MARGIN, MARGIN + k * LINE
        for ch in line:
            g, cw = (hangul[ch], 16) if is_syllable(ch) else (english[ord(ch)], 8)
            for r in range(16):
                row = g[r]
                for c in range(cw):
                    if row[c]:
                        img[y + r][x + c] = 1
            x += cw
    return [[p for p in row for _ in (0, 1)] for row in img for _ in (0, 1)]


def edit_distance(a, b):
    prev = list(range(len(b) + 1))
    for i, ca in enumerate(a, 1):
        cur = [i]
        for j, cb in enumerate(b, 1):
            cur.append(min(prev[j] + 1, cur[j - 1] + 1, prev[j - 1] + (ca != cb)))
        prev = cur
    return prev[-1]


def ocr(path):
    return subprocess.run(["tesseract", path, "stdout", "-l", "kor", "--psm", "4"],
                          capture_output=True, text=True, check=True,
                          env=dict(os.environ, OMP_THREAD_LIMIT="1")).stdout


def accuracy(pages, paths, jobs):
    with ThreadPoolExecutor(max_workers=jobs) as ex:
        texts = list(ex.map(ocr, paths))
    dist = total = 0
    for page, text in zip(pages, texts):
        truth = [c for line in page for c in line if is_syllable(c)]
        read = [c for c in text if is_syllable(c)]
        dist += edit_distance(truth, read)
        total += len(truth)
    return 1 - dist / total


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--lines", type=int, default=400)
    ap.add_argument("--keep")
    ap.add_argument("--fontsheet")
    ap.add_argument("--jobs", type=int, default=min(4, os.cpu_count() or 1))
    args = ap.parse_args()
    binary = fontsheet_binary(args.fontsheet)

    lines = wrap(corpus_paragraphs(), WIDTH)[:args.lines]
    pages = [lines[i:i + PAGE_LINES] for i in range(0, len(lines), PAGE_LINES)]
    syllables = sorted({c for line in lines for c in line if is_syllable(c)})
    t = tb.read_tables(REPO)
    english = [tb.grid_of(t["r_eng_e"], 16 * n, 8) for n in range(256)]
    gulim = PcfFont(package_file("xfonts-baekmuk", "gulim16.pcf.gz"))
    unifont = PcfFont(package_file("xfonts-unifont", "unifont.pcf.gz"))
    fonts = {
        "gulim": {c: korean_glyph(gulim, c) for c in syllables},
        "unifont": {c: unifont.raster(ord(c), 16, 16, unifont.ascent) for c in syllables},
    }

    workdir = args.keep or tempfile.mkdtemp()
    os.makedirs(workdir, exist_ok=True)
    text_path = os.path.join(workdir, "lines.txt")
    with open(text_path, "w", encoding="utf-8") as f:
        f.write("\n".join(lines) + "\n")
    paths = {"ours": []}
    subprocess.run([binary, "--pages", text_path, os.path.join(workdir, "ours")], check=True)
    paths["ours"] = [os.path.join(workdir, f"ours-{n:02d}.png") for n in range(len(pages))]
    for name, glyphs in fonts.items():
        paths[name] = []
        for n, page in enumerate(pages):
            path = os.path.join(workdir, f"{name}-{n:02d}.png")
            tb.write_png(path, render(page, glyphs, english))
            paths[name].append(path)

    written = sum(1 for line in lines for c in line if is_syllable(c))
    print(f"corpus: Korean Debian FAQ (debian-faq-ko), {len(lines)} lines, {len(pages)} pages, "
          f"{written} Hangul syllables ({len(syllables)} different)")
    for name in ("ours", "gulim", "unifont"):
        print(f"character accuracy, {name + ':':8} {accuracy(pages, paths[name], args.jobs):.4f}")


if __name__ == "__main__":
    main()
