#!/usr/bin/env python3
"""Writes the font pictures of docs/fonts.md:

  fonts-syllables-composed.png  the 2,350 KS X 1001 syllables and
  fonts-syllables-all.png       all 11,172, both drawn by the library's own
                                text output (tools/ossendra-fontsheet)
  fonts-syllables-source.png    Baekmuk Gulim 16's own glyphs of the 2,350,
                                in the same places as the composed sheet
  fonts-parts.png               the part sets (one row per set: initials
                                0-7, vowels 0-3, finals 0-3)
  fonts-symbols.png, fonts-english.png  the other two built-in fonts

  sheets.py DOCDIR [--fontsheet BINARY]

BINARY defaults to the first of build/{ci,release}/tools/ossendra-fontsheet.
"""
import argparse
import os
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

from composition import SYLLABLES  # noqa: E402
from gen_fonts import load_sources, syllable_glyphs  # noqa: E402
import tables as tb  # noqa: E402

REPO = os.path.dirname(os.path.dirname(HERE))


def fontsheet_binary(given):
    if given:
        return given
    for preset in ("ci", "release"):
        path = os.path.join(REPO, "build", preset, "tools", "ossendra-fontsheet")
        if os.path.exists(path):
            return path
    sys.exit("ossendra: build tools/ossendra-fontsheet first (cmake --build --preset release)")


def write_sheets(docdir, binary):
    t = tb.read_tables(REPO)
    subprocess.run([binary, "--ks", os.path.join(docdir, "fonts-syllables-composed.png")], check=True)
    subprocess.run([binary, "--all", os.path.join(docdir, "fonts-syllables-all.png")], check=True)
    source = syllable_glyphs(load_sources()[0])
    tb.write_png(os.path.join(docdir, "fonts-syllables-source.png"),
                 tb.sheet([source[c] for c in SYLLABLES], 50, gap=2, scale=2))
    blank = [[0] * 16 for _ in range(16)]
    parts = []
    for name, sets, per_set in (("r_han_f", 8, 20), ("r_han_m", 4, 22), ("r_han_l", 4, 28)):
        for s in range(sets):
            row = [tb.part(t, name, s, i) for i in range(1, per_set)]
            parts += row + [blank] * (27 - len(row))
    tb.write_png(os.path.join(docdir, "fonts-parts.png"), tb.sheet(parts, 27, gap=3, scale=3))
    tb.write_png(os.path.join(docdir, "fonts-symbols.png"),
                 tb.sheet([tb.grid_of(t["i_g_hg"], 32 * n) for n in range(128)], 16, gap=0, scale=3))
    tb.write_png(os.path.join(docdir, "fonts-english.png"),
                 tb.sheet([tb.grid_of(t["r_eng_e"], 16 * n, 8) for n in range(256)], 32,
                          cell_w=8, gap=2, scale=3))


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("docdir")
    ap.add_argument("--fontsheet")
    args = ap.parse_args()
    write_sheets(args.docdir, fontsheet_binary(args.fontsheet))


if __name__ == "__main__":
    main()
