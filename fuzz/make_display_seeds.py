#!/usr/bin/env python3
"""Writes the committed seed inputs of fuzz_display into fuzz/corpus/display/.

The seeds are the questionnaire's own call sequences (its boxes and their
animation, the overlay it saves and restores, its text window and pages)
on every profile, and the degenerate calls the drawing rule covers. The
layout of an input is described at the top of fuzz_display.cpp."""
import os

HERE = os.path.dirname(os.path.abspath(__file__))
PROFILES = ['vga', 'vga-mono', 'ega', 'ega-mono', 'hercules', 'none', 'svga']


def raw(v):
    v &= 0xFFFF
    return bytes([0xC0, v & 0xFF, v >> 8])


def cell(v):
    return bytes([v + 0x20]) if -32 <= v < 0xA0 else raw(v)


def near(v):
    return bytes([v + 8]) if -8 <= v < 56 else raw(v)


def pixel(v):
    return bytes([(v >> 3) + 0x20, v & 7]) if -256 <= v < 0xA0 * 8 else raw(v)


def text(s):
    b = s.encode('johab') if isinstance(s, str) else s
    return b + b'\0'


def cells(*vs):
    return b''.join(cell(v) for v in vs)


# One builder per operation, each returning its bytes.
def init(bk=0): return bytes([0x00]) + cell(bk)
def mode_vga(code): return bytes([0x10, 0x00, code & 0xFF])     # MODE_VGA(small code)
def mode_hgc(code): return bytes([0x20, 0x01]) + raw(code)     # MODE_HGC(any code)
def borland(): return bytes([0x30])
def close(): return bytes([0x40])
def own_mode(k, herc=False): return bytes([0x50, (0x80 if herc else 0) | k])
def fill(x1, y1, x2, y2, c): return bytes([0x01]) + cells(x1, y1, x2, y2, c)
def vert(x, y1, y2, c): return bytes([0x02]) + pixel(x) + pixel(y1) + pixel(y2) + cell(c)
def horz(x1, y, x2, c): return bytes([0x03]) + pixel(x1) + pixel(y) + pixel(x2) + cell(c)
def glyph(x, y, c, size=32): return bytes([0x04]) + cells(x, y, c) + (bytes([0]) if size == 32 else bytes([size]))
def bitmap(x, y, w, h, c): return bytes([0x05]) + cells(x, y, w, h, c)
def box(x1, y1, x2, y2, style, c1, c2): return bytes([0x06]) + cells(x1, y1, x2, y2, style, c1, c2)
def scroll(x1, y1, x2, y2, d, style, c1, c2):
    return bytes([0x07]) + near(x1) + near(y1) + near(x2) + near(y2) + cells(d, style, c1, c2)
def shift(kind, x1, y1, x2, y2, n, c): return bytes([0x08 | kind << 4]) + cells(x1, y1, x2, y2, n, c)
def malloc(slot, x1, y1, x2, y2): return bytes([0x09, slot]) + cells(x1, y1, x2, y2)
def get(slot): return bytes([0x19, slot])
def put(slot): return bytes([0x29, slot])
def free(slot): return bytes([0x39, slot])
def he_outs(x, y, c, s): return bytes([0x0C]) + cells(x, y, c) + text(s)
def eng_outs(x, y, c, s): return bytes([0x1C]) + cells(x, y, c) + text(s)
def he_outs_bk(x, y, b, c, s): return bytes([0x3C]) + cells(x, y, c) + text(s) + cell(b)
def set_window(l, t, r, b): return bytes([0x0D]) + cells(l, t, r, b)
def whe_outs(s): return bytes([0x3D]) + text(s)
def weng_outs(s): return bytes([0x4D]) + text(s)
def opsw(op): return bytes([0x0E]) + cell(op)
def bkcolor(c): return bytes([0x1E]) + cell(c)


def questionnaire():
    # The title, a question with its animated box and the saved overlay,
    # the pager's text window, and the report's boxes.
    return b''.join([
        box(2, 4, 14, 14, 2, 1, 15),
        he_outs(2, 1, 0, '클럽'),
        fill(2, 1, 7, 3, 14),
        scroll(28, 25, 47, 39, 0, 2, 1, 15),
        he_outs(29, 27, 14, '이름을 적어 주십시오'),
        malloc(0, 10, 18, 67, 47),
        get(0),
        scroll(12, 20, 65, 45, 3, 2, 1, 15),
        he_outs(15, 30, 14, '> 여행을 떠나요'),
        put(0),
        free(0),
        scroll(12, 25, 65, 40, 0, 4, 1, 15),
        set_window(1, 16, 80, 52),
        whe_outs('성격 검사 A1\n둘째 줄\t탭\n'),
        whe_outs('셋째 줄 English\n'),
        shift(2, 1, 16, 80, 52, 1, 0),
        scroll(5, 20, 75, 47, 0, 2, 1, 15),
        set_window(1, 3, 80, 56),
        weng_outs('Blood type: AB\n'),
        he_outs_bk(24, 30, 1, 14, '다시 하시겠습니까?'),
    ])


def degenerate():
    # The calls that once wrote outside video memory or never ended.
    return b''.join([
        box(30, 20, 31, 21, 4, 1, 15),      # grey panel under 2 columns
        box(30, 20, 40, 22, 4, 1, 15),      # and under 3 rows
        box(4000, 20, 4100, 30, 1, 1, 15),  # past cell 4095
        fill(20, 10, 10, 20, 15),
        vert(100, 300, 10, 15),
        horz(600, 100, 100, 15),
        shift(1, 5, 5, 10, 20, 8, 15),
        shift(2, 30, 5, 10, 20, 1, 15),
        malloc(1, 0, 0, 80, 103),
        get(1),
        malloc(2, 0, 0, 80, 102),
        get(2),
        put(2),
        free(2),
        set_window(40, 20, 10, 10),
        weng_outs('abc\n\n\ndef'),
        glyph(10, 101, 15, 8),
        fill(0, 101, 80, 102, 15),
        bitmap(10, 10, 16, 30000, 15),
    ])


def planar_modes():
    # Every kind of mode switch, drawing on the rows past the grid after each.
    out = b''
    for k in range(7):
        out += own_mode(k) + fill(0, 75, 80, 102, 15) + glyph(3, 90, 15)
    out += mode_vga(0x10) + mode_vga(0x29) + fill(0, 81, 100, 82, 15)
    return out + borland() + close() + init(14) + opsw(-1) + bkcolor(1)


def hercules_modes():
    out = b''
    for k in range(4):
        out += own_mode(k, herc=True) + fill(0, 44, 90, 102, 15) + glyph(3, 101, 15, 8) + fill(0, 101, 90, 102, 15)
    return out + mode_hgc(-44) + borland() + close() + init(14)


def main():
    out = os.path.join(HERE, 'corpus', 'display')
    os.makedirs(out, exist_ok=True)
    for k, name in enumerate(PROFILES):
        for what, body in (('questionnaire', questionnaire()), ('degenerate', degenerate()),
                           ('planar_modes', planar_modes()), ('hercules_modes', hercules_modes())):
            with open(os.path.join(out, f'{name}_{what}'), 'wb') as f:
                f.write(bytes([0x80 | k]) + body)
    with open(os.path.join(out, 'no_mode_at_all'), 'wb') as f:
        f.write(bytes([0]) + degenerate())


if __name__ == '__main__':
    main()
