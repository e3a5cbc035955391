#!/usr/bin/env python3
"""Measures how well the composed Hangul syllables read, against the source
font's own full-syllable glyphs, with Tesseract as an outside judge.

The prose in ocr_corpus.txt is laid out in pages of 640 x 480 pixels (lines
of 16-pixel glyphs, 24 pixels apart, English characters from the English
font), once with the syllables composed from the committed part tables and
once with Baekmuk Gulim 16's own syllables in the same places.  Each page is
upscaled 2x (nearest neighbour), black on white, and read by
`tesseract -l kor --psm 4`.  Character accuracy counts only Hangul
syllables: 1 - (edit distance between the syllables read and the syllables
written) / (syllables written), summed over all pages.

Also printed: mean IoU of every composed KS X 1001 syllable against the
source glyph, how many syllables have two parts inking the same pixel (and
the most such pixels in one syllable), and whether all composed glyphs are
distinct.

  ocr_quality.py [--keep DIR]

--keep writes the page images to DIR.  Needs tesseract-ocr and
tesseract-ocr-kor.
"""
import argparse
import os
import subprocess
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

from composition import SYLLABLES  # noqa: E402
from gen_fonts import load_sources, syllable_glyphs  # noqa: E402
import tables as tb  # noqa: E402

REPO = os.path.dirname(os.path.dirname(HERE))
PAGE_W, PAGE_H, MARGIN, LINE = 640, 480, 16, 24


def is_syllable(ch):
    return 0xAC00 <= ord(ch) <= 0xD7A3


def wrap(text, width):
    """Word-wraps text into lines of at most width pixels."""
    def w(s):
        return sum(16 if is_syllable(c) else 8 for c in s)
    lines = []
    for para in text.split("\n"):
        line = ""
        for word in para.split():
            cand = word if not line else line + " " + word
            if w(cand) <= width:
                line = cand
            else:
                lines.append(line)
                line = word
        if line:
            lines.append(line)
    return lines


def pages_of(lines):
    per_page = (PAGE_H - 2 * MARGIN) // LINE
    return [lines[i:i + per_page] for i in range(0, len(lines), per_page)]


def render(page_lines, hangul, english):
    img = [[0] * PAGE_W for _ in range(PAGE_H)]
    for k, line in enumerate(page_lines):
        x, y = MARGIN, MARGIN + k * LINE
        for ch in line:
            g, cw = (hangul[ch], 16) if is_syllable(ch) else (english[ord(ch) & 0xFF], 8)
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
    out = subprocess.run(["tesseract", path, "stdout", "-l", "kor", "--psm", "4"],
                         capture_output=True, text=True, check=True,
                         env=dict(os.environ, OMP_THREAD_LIMIT="1")).stdout
    return out


def accuracy(pages, hangul, english, workdir, tag):
    paths = []
    for n, page in enumerate(pages):
        path = os.path.join(workdir, f"{tag}-{n:02d}.png")
        tb.write_png(path, render(page, hangul, english))
        paths.append(path)
    with ThreadPoolExecutor(max_workers=os.cpu_count() or 2) as ex:
        texts = list(ex.map(ocr, paths))
    dist = total = 0
    for page, text in zip(pages, texts):
        truth = [c for line in page for c in line if is_syllable(c)]
        read = [c for c in text if is_syllable(c)]
        dist += edit_distance(truth, read)
        total += len(truth)
    return 1 - dist / total, total


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--keep")
    args = ap.parse_args()
    t = tb.read_tables(REPO)
    english = [tb.grid_of(t["r_eng_e"], 16 * n, 8) for n in range(256)]
    gulim = load_sources()[0]
    source = syllable_glyphs(gulim)
    composed, overlaps, worst, ious = {}, 0, 0, []
    for ch in SYLLABLES:
        g, parts = tb.compose(t, ch)
        composed[ch] = g
        twice = sum(1 for r in range(16) for c in range(16)
                    if sum(p[r][c] for p in parts) > 1)
        overlaps += twice > 0
        worst = max(worst, twice)
        a = {(r, c) for r in range(16) for c in range(16) if g[r][c]}
        b = {(r, c) for r in range(16) for c in range(16) if source[ch][r][c]}
        ious.append(len(a & b) / len(a | b))
    distinct = len({tuple(map(tuple, g)) for g in composed.values()})
    with open(os.path.join(HERE, "ocr_corpus.txt"), encoding="utf-8") as f:
        text = f.read()
    pages = pages_of(wrap(text, PAGE_W - 2 * MARGIN))
    workdir = args.keep or tempfile.mkdtemp()
    os.makedirs(workdir, exist_ok=True)
    acc_c, n = accuracy(pages, composed, english, workdir, "composed")
    acc_s, _ = accuracy(pages, source, english, workdir, "source")
    print(f"pages {len(pages)}, lines {sum(map(len, pages))}, Hangul syllables {n}")
    print(f"character accuracy, composed parts: {acc_c:.4f}")
    print(f"character accuracy, source font:    {acc_s:.4f}")
    print(f"mean IoU composed vs source: {sum(ious) / len(ious):.3f}")
    print(f"syllables with overlapping parts: {overlaps} of {len(SYLLABLES)} "
          f"({100 * overlaps / len(SYLLABLES):.1f} %), at most {worst} pixels")
    print(f"distinct composed glyphs: {distinct} of {len(SYLLABLES)}")


if __name__ == "__main__":
    main()
