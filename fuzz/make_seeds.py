#!/usr/bin/env python3
"""Writes the committed seed inputs of the fuzz targets into fuzz/corpus/TARGET/.

The layout of an input is described at the top of each fuzz_TARGET.cpp."""
import os

HERE = os.path.dirname(os.path.abspath(__file__))
EXT = {'Enter': (13, 0x1C), 'Esc': (27, 0x01), 'Backspace': (8, 0x0E), 'CtrlY': (25, 0x15), 'Space': (32, 0x39),
       'F4': (0, 0x3E), 'Home': (0, 0x47), 'Up': (0, 0x48), 'PgUp': (0, 0x49), 'Left': (0, 0x4B), 'Right': (0, 0x4D),
       'End': (0, 0x4F), 'Down': (0, 0x50), 'PgDn': (0, 0x51), 'Ins': (0, 0x52), 'Del': (0, 0x53), 'F1': (0, 0x3B),
       'AltX': (0, 0x2D)}
LSHIFT, RSHIFT, PAUSE = 2, 1, 0x80


def keys(*items):
    out = bytearray()
    for it in items:
        if isinstance(it, tuple):
            name, shift = it
        else:
            name, shift = it, 0
        if name in EXT:
            ch, scan = EXT[name]
            out += bytes([ch, scan, shift])
        else:
            for c in name:
                out += bytes([ord(c), 0x10, shift | (LSHIFT if c.isupper() else 0)])
    return bytes(out)


def seed(what, hercules=False, insert=True, hangul=True, three=False, max_=6, default=b'', gc=None, body=b''):
    flags = what | (4 if hercules else 0) | (8 if insert else 0) | (16 if hangul else 0) | (32 if three else 0)
    flags |= 128 if gc is not None else 0
    admitted = max_ if what == 1 else (max_ - 1 if what == 2 else max_ + 1)
    length_byte = len(default)
    if gc is not None:  # byte 2 carries both: choose a value whose remainder is the length
        length_byte = len(default) + (admitted + 1) * ((gc - len(default)) // (admitted + 1))
        assert length_byte % (admitted + 1) == len(default) and 0 <= length_byte < 256
    return bytes([flags, (max_ - 1) % 254, length_byte]) + default + body


SEEDS = {
    'he_2set_hangul': seed(0, body=keys('gksrmf', 'Enter')),
    'he_default_left': seed(0, hangul=False, default=b'abc', body=keys('Left', 'x', 'Enter')),
    'he_toggles': seed(0, body=keys('g', ('Space', LSHIFT), 'g', ('Space', RSHIFT), ('Space', LSHIFT), 'mfs', 'Enter')),
    'he_backspace_moves': seed(0, max_=10, body=keys('rkqt', 'Backspace', 'dkssud', 'Left', 'Left', 'Del', 'Home',
                                                     'Right', 'End', 'Backspace', 'CtrlY', 'gk', 'Ins', 'rk', 'Up')),
    'he_overwrite_syllables': seed(0, insert=False, default=bytes([0xB5, 0xC1, 0xB7, 0xAA, 0x61]),  # 와읽a
                                   body=keys('Home', 'gk', 'Right', 'r', 'Backspace', 'Backspace', 'PgDn')),
    'he_3set_shift': seed(0, three=True, max_=8, body=keys(('n', LSHIFT), 'kkk', 'kfxq', 'jfaf', ('k', PAUSE), 'Enter')),
    'he_picker': seed(0, max_=8, body=keys('gk', 'F4', 'Right', 'Right', 'Right', 'Right', 'Right', 'Enter', 's', 'Enter')),
    'he_sex_field': seed(0, max_=2, default=b'a', body=keys('End', 'dus', 'Enter')),
    'he_hercules_blink': seed(0, hercules=True, body=keys(('g', PAUSE), ('k', PAUSE), 'F4', 'End', 'Enter', 'Down')),
    'he_unknown_keys': seed(0, body=keys('F1', 'AltX', 'a', 'Enter') + bytes([0xE0, 0, 0, 13, 0x1C, 0])),
    'eng_blood_type': seed(1, hangul=False, max_=2, body=keys('abc', 'Enter')),
    'eng_overwrite_del': seed(1, insert=False, max_=4, default=bytes([0xD0, 0x65, ord('x')]),
                              body=keys('Home', 'q', 'Del', 'Backspace', 'End', 'CtrlY', 'zz', 'PgUp')),
    'picker_paging': seed(2, max_=10, default=b'ab', gc=5, body=keys('Right', 'End', 'PgDn', 'PgUp', 'Home', 'Left',
                                                                   'PgDn', 'Right', 'Enter')),
    'picker_hercules_scroll': seed(2, hercules=True, max_=10, body=keys(*(['Right'] * 36), 'Left', 'Esc')),
}

# fuzz_keyscript: the committed scripts of tests/scripts, and every construct.
KEYSCRIPT_SEEDS = {
    'constructs': b'ab <Enter><Esc><Backspace><Tab><Space> # comment\n<Up><Down><Left><Right><Home><End>\n'
                  b'<PgUp><PgDn><Ins><Del><F1><F4><F10><lt><hash><Alt-X><Ctrl-Y><LShift-Space><RShift-Space>'
                  b'<Shift-r><-><Alt-Ctrl-Del>\n<shot:out/a.png>AZ!@~\n',
    'errors': b'ab<Foo>\n<Enter\n<>\x01\xc3\xa9<shot:>',
    'unicode_path': '<shot:\ud55c\uae00.png>x'.encode(),
}
for script in sorted(os.listdir(os.path.join(HERE, '..', 'tests', 'scripts'))):
    with open(os.path.join(HERE, '..', 'tests', 'scripts', script), 'rb') as f:
        KEYSCRIPT_SEEDS[script.replace('.keys', '')] = f.read()


def text_op(op, x, y, colour, background=0, extra=0, text=b''):
    return bytes([op, x & 0xFF, (x >> 8) & 0xFF, y & 0xFF, (y >> 8) & 0xFF, colour & 0xFF, background & 0xFF,
                  extra, len(text)]) + text


HAN = '\uc131\uaca9 \uac80\uc0ac'.encode('cp1361')  # the title's two words, in Johab
# fuzz_text: each operation once on each adapter, with Hangul, symbols and English.
TEXT_SEEDS = {
    f'{name}_{adapter}': bytes([adapter]) + b''.join(ops)
    for adapter in range(4)
    for name, ops in {
        'outs': [text_op(0, 10, 4, 15, text=HAN + b' abc'), text_op(2, 0, 0, 14, text=b'Hello')],
        'background': [text_op(3, 2, 10, 14, 1, text=HAN), text_op(4, 70, 28, 15, 4, text=b'\xb0\xb1\xdb')],
        'formatted': [text_op(5, 0, 2, 15, text=HAN + b'%d'), text_op(6, 1, 3, 7, text=b'100%')],
        'widths': [text_op(7, 5, 5, 15, extra=12, text=HAN), text_op(8, 5, 7, 15, extra=3, text=b'abcdef')],
        'scaled': [text_op(9, 0, 0, 15, extra=0x0A, text=HAN), text_op(1, 79, 29, 15, extra=ord('Q'))],
        'attributes': [text_op(10, 4, 12, 15, extra=0x3F, text=HAN), text_op(10, 4, 14, 9, extra=0x12,
                                                                           text=b'\xd4\x85\xd4\xa0')],
    }.items()
}


def write(folder, seeds):
    corpus = os.path.join(HERE, 'corpus', folder)
    os.makedirs(corpus, exist_ok=True)
    for name, data in seeds.items():
        with open(os.path.join(corpus, name), 'wb') as f:
            f.write(data)


if __name__ == '__main__':
    write('editors', SEEDS)
    write('keyscript', KEYSCRIPT_SEEDS)
    write('text', TEXT_SEEDS)
