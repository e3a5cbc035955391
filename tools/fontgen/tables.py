"""Reads the committed font tables back from hangul/text/fonts/*.cpp, composes
syllables from them and writes PNG sheets (standard library only)."""
import os
import re
import struct
import zlib

from composition import jamo_of, sets_of

GLYPHS_PER_SET = {"r_han_f": 20, "r_han_m": 22, "r_han_l": 28}


def read_tables(repo):
    tables = {}
    for name in ("r_han.cpp", "r_eng.cpp", "i_g.cpp"):
        with open(os.path.join(repo, "hangul", "text", "fonts", name), encoding="utf-8") as f:
            text = f.read()
        for m in re.finditer(r"const uint8_t (\w+)\[(\d+)\] = \{(.*?)\};", text, re.S):
            body = re.sub(r"//[^\n]*", "", m.group(3))
            data = bytes(int(x, 16) for x in re.findall(r"0x([0-9A-Fa-f]{2})", body))
            assert len(data) == int(m.group(2)), m.group(1)
            tables[m.group(1)] = data
    return tables


def grid_of(data, offset, width=16):
    per_line = width // 8
    return [[(data[offset + r * per_line + c // 8] >> (7 - c % 8)) & 1 for c in range(width)]
            for r in range(16)]


def part(tables, name, s, idx):
    return grid_of(tables[name], (s * GLYPHS_PER_SET[name] + idx) * 32)


def compose(tables, ch):
    """The syllable as composed from the part tables, and its parts."""
    l, v, t = jamo_of(ch)
    si, sv, sf = sets_of(l + 1, v + 1, t)
    parts = [part(tables, "r_han_f", si, l + 1), part(tables, "r_han_m", sv, v + 1)]
    if t:
        parts.append(part(tables, "r_han_l", sf, t))
    g = [[0] * 16 for _ in range(16)]
    for p in parts:
        for r in range(16):
            for c in range(16):
                g[r][c] |= p[r][c]
    return g, parts


def write_png(path, pixels):
    """pixels: rows of 0/1 (1 = ink, drawn black on white), 1-bit greyscale."""
    h, w = len(pixels), len(pixels[0])
    raw = bytearray()
    for row in pixels:
        raw.append(0)
        for start in range(0, w, 8):
            v = 0
            for i in range(8):
                x = start + i
                v = (v << 1) | (1 if x < w and not row[x] else 0)
            raw.append(v)

    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data
                + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 1, 0, 0, 0, 0)))
        f.write(chunk(b"IDAT", zlib.compress(bytes(raw), 9)))
        f.write(chunk(b"IEND", b""))


def sheet(glyphs, columns, cell_w=16, cell_h=16, gap=2, scale=1):
    """Lays out glyph grids on a page with gaps; returns rows of 0/1."""
    rows = (len(glyphs) + columns - 1) // columns
    W, H = columns * (cell_w + gap) + gap, rows * (cell_h + gap) + gap
    page = [[0] * W for _ in range(H)]
    for k, g in enumerate(glyphs):
        y0, x0 = gap + (k // columns) * (cell_h + gap), gap + (k % columns) * (cell_w + gap)
        for r in range(len(g)):
            for c in range(len(g[0])):
                if g[r][c]:
                    page[y0 + r][x0 + c] = 1
    if scale > 1:
        page = [[p for p in row for _ in range(scale)] for row in page for _ in range(scale)]
    return page
