"""Derives the Hangul part font (8 initial, 4 vowel, 4 final sets) from the
full-syllable glyphs of a 16-pixel bitmap font.

Every source syllable is cut into its jamo: the vowel is found by matching a
per-vowel template (taken from the syllable with the silent initial and the
ring removed), the final is what lies below the vowel, the initial is the
rest.  Of all cut-out shapes of one letter in one glyph set the medoid (the
real shape with the least total difference to all the others) becomes the
part; it is then squeezed into the set's ink box (repeated lines and columns
merged, never clipped).  A few parts are redrawn by hand where squeezing
loses their shape.
"""

from composition import (SYLLABLES, jamo_of, sets_of, INITIAL_BOX, VOWEL_BOX, FINAL_BOX)
from grid import blank, components, ring_pixels, ink, count, fit_into_box, shifted

INITIALS = "ㄱㄲㄴㄷㄸㄹㅁㅂㅃㅅㅆㅇㅈㅉㅊㅋㅌㅍㅎ"
VOWELS = "ㅏㅐㅑㅒㅓㅔㅕㅖㅗㅘㅙㅚㅛㅜㅝㅞㅟㅠㅡㅢㅣ"
FINALS = "ㄱㄲㄳㄴㄵㄶㄷㄹㄺㄻㄼㄽㄾㄿㅀㅁㅂㅄㅅㅆㅇㅈㅊㅋㅌㅍㅎ"


def syllable(l, v, t):
    return chr(0xAC00 + (l * 21 + v) * 28 + t)


def vowel_templates(glyphs):
    """Vowel template per (vowel, has final): the ㅇ syllable minus its rings
    (and, where the font lacks the ㅇ final, minus the final below)."""
    templates = {}
    for v in range(21):
        for has_final in (0, 1):
            cands = [syllable(11, v, 0)] if not has_final else \
                [syllable(11, v, 21)] + [syllable(11, v, t) for t in range(1, 28)]
            ch = next(c for c in cands if c in glyphs)
            g = glyphs[ch]
            keep = blank()
            rings = ring_pixels(g, 2 if ch == syllable(11, v, 21) else 1)
            rest = [[1 if g[r][c] and (r, c) not in rings else 0 for c in range(16)]
                    for r in range(16)]
            for comp in components(rest):
                if has_final and not ch.endswith(syllable(11, v, 21)):
                    if sum(r for r, _ in comp) / len(comp) > 9:
                        continue
                for r, c in comp:
                    keep[r][c] = 1
            templates[(v, has_final)] = keep
    return templates


def segment(g, template):
    """Splits one syllable glyph into (initial, vowel, final) grids."""
    best = None
    tv, gv = to_int(template), to_int(g)
    for dy in range(-3, 4):
        for dx in range(-2, 3):
            t = shift_int(tv, dy, dx)
            score = ((t & gv).bit_count() - (t & ~gv).bit_count(), -abs(dy) - abs(dx))
            if best is None or score > best[0]:
                best = (score, t)
    t = from_int(best[1])
    vowel_px = {(r, c) for r in range(16) for c in range(16) if t[r][c] and g[r][c]}
    # Pieces of at most three pixels left beside the matched vowel are its
    # strokes drawn a pixel longer or moved by a line in this syllable.
    rest = [[1 if g[r][c] and (r, c) not in vowel_px else 0 for c in range(16)] for r in range(16)]
    for comp in components(rest):
        if len(comp) <= 3 and any((y + a, x + b) in vowel_px for y, x in comp
                                  for a in (-1, 0, 1) for b in (-1, 0, 1)):
            vowel_px.update(comp)
    vowel, rest = blank(), blank()
    for r in range(16):
        for c in range(16):
            if g[r][c]:
                (vowel if (r, c) in vowel_px else rest)[r][c] = 1
    return rest, vowel


def split_final(rest, has_final):
    initial, final = blank(), blank()
    for comp in components(rest):
        mean = sum(r for r, _ in comp) / len(comp)
        target = final if has_final and mean > 8.5 else initial
        for r, c in comp:
            target[r][c] = 1
    return initial, final


def to_int(g):
    return int("".join("".join("1" if p else "0" for p in row) for row in g), 2)


def _column_mask(cols):
    row = sum(1 << (15 - c) for c in cols)
    return sum(row << (16 * k) for k in range(16))


COLUMNS_FROM = [_column_mask(range(k, 16)) for k in range(17)]   # columns k..15
COLUMNS_UPTO = [_column_mask(range(0, 16 - k)) for k in range(17)]  # columns 0..15-k


def shift_int(v, dy, dx):
    """The 16x16 bitmap v moved dy lines down and dx columns right; what
    leaves the cell is dropped."""
    v = (v >> (16 * dy)) if dy >= 0 else ((v << (-16 * dy)) & ((1 << 256) - 1))
    if dx > 0:
        v = (v >> dx) & COLUMNS_FROM[dx]
    elif dx < 0:
        v = (v << -dx) & COLUMNS_UPTO[-dx]
    return v


def from_int(v):
    bits = [(v >> (255 - k)) & 1 for k in range(256)]
    return [bits[16 * r:16 * r + 16] for r in range(16)]


def candidates(shapes, box):
    """The distinct real shapes of a pool fitted into the box, and each of
    them moved by one pixel where it still fits."""
    top, bottom, left, right = box
    out = {}
    shrunk = [(top, bottom - 1, left, right), (top + 1, bottom, left, right),
              (top, bottom, left + 1, right), (top, bottom, left, right - 1)]
    distinct = set_of(shapes)
    fitted = [(fit_into_box(sh, box), False) for sh in distinct]
    fitted += [(fit_into_box(sh, b), True) for sh in distinct for b in shrunk]
    for f, squeezed in fitted:
        pts = ink(f)
        if not pts:
            continue
        r0, r1 = min(r for r, _ in pts), max(r for r, _ in pts)
        c0, c1 = min(c for _, c in pts), max(c for _, c in pts)
        fv = to_int(f)
        for dy, dx in ((0, 0), (-1, 0), (1, 0), (0, -1), (0, 1)):
            if top <= r0 + dy and r1 + dy <= bottom and left <= c0 + dx and c1 + dx <= right:
                out.setdefault(shift_int(fv, dy, dx), squeezed or (dy, dx) != (0, 0))
    return out


def set_of(shapes):
    """The distinct shapes of a pool."""
    seen = {}
    for sh in shapes:
        seen.setdefault(to_int(sh), sh)
    return list(seen.values())


FULL = (1 << 256) - 1
NOT_LEFT = int(("0" + "1" * 15) * 16, 2)    # every pixel but column 0
NOT_RIGHT = int(("1" * 15 + "0") * 16, 2)   # every pixel but column 15


def dilate(v):
    """The pixels within one pixel (8-neighbourhood) of v."""
    h = v | ((v << 1) & NOT_RIGHT) | ((v >> 1) & NOT_LEFT)
    return (h | (h << 16) | (h >> 16)) & FULL


def distance(a, da, b, db):
    """Strokes of one shape that lie more than a pixel from the other count
    fully; strokes a pixel off count a quarter (so the shape that most
    pool members agree with wins, and a stroke lost in cutting stands out)."""
    far = (a & ~db).bit_count() + (b & ~da).bit_count()
    return 4 * far + (a ^ b).bit_count()


OVERLAP_COST = 160     # per pixel inked twice, per syllable
HEAVY_OVERLAP = 100000    # per pixel beyond the second in one syllable


def template_candidates(template, box):
    """The vowel template fitted into the box and moved by up to three lines
    and two columns where it still fits."""
    top, bottom, left, right = box
    f = fit_into_box(template, box)
    pts = ink(f)
    r0, r1 = min(r for r, _ in pts), max(r for r, _ in pts)
    c0, c1 = min(c for _, c in pts), max(c for _, c in pts)
    out = {}
    for dy in range(-3, 4):
        for dx in range(-2, 3):
            if top <= r0 + dy and r1 + dy <= bottom and left <= c0 + dx and c1 + dx <= right:
                out[to_int(shifted(f, dy, dx))] = False
    return out


def choose(shapes, box, partners, cands=None):
    """The candidate with the least total difference to the pool's shapes
    (all fitted into the box) plus the cost of overlapping the parts it is
    combined with; partners is a list of the other parts' ints, one entry
    per syllable that uses this part."""
    pool = [to_int(fit_into_box(sh, box)) for sh in shapes if count(sh)]
    if not pool:
        pool = [to_int(fit_into_box(sh, box)) for sh in shapes]
    pool = [(q, dilate(q)) for q in pool]
    best, best_cost = None, None
    for cand, moved in (cands or candidates(shapes, box)).items():
        dc = dilate(cand)
        cost = sum(distance(cand, dc, q, dq) for q, dq in pool) + (len(pool) if moved else 0)
        for other in partners:
            n = (cand & other).bit_count()
            if n:
                cost += OVERLAP_COST * n + HEAVY_OVERLAP * max(0, n - 2)
        if best_cost is None or cost < best_cost:
            best, best_cost = cand, cost
    return from_int(best)


def derive(glyphs):
    """glyphs: dict syllable -> 16x16 grid.  Returns the part tables as
    {"i"|"v"|"f": {(set, index): grid}} and the per-syllable cut-outs."""
    templates = vowel_templates(glyphs)
    pools = {"i": {}, "v": {}, "f": {}}
    cuts, uses, initial_vowels = {}, [], {}
    for ch in SYLLABLES:
        l, v, t = jamo_of(ch)
        g = glyphs[ch]
        rest, vowel = segment(g, templates[(v, 1 if t else 0)])
        initial, final = split_final(rest, bool(t))
        si, sv, sf = sets_of(l + 1, v + 1, t)
        pools["i"].setdefault((si, l + 1), []).append(initial)
        initial_vowels.setdefault((si, l + 1), []).append(v + 1)
        pools["v"].setdefault((sv, v + 1), []).append(vowel)
        if t:
            pools["f"].setdefault((sf, t), []).append(final)
        cuts[ch] = (initial, vowel, final)
        uses.append({"i": (si, l + 1), "v": (sv, v + 1), "f": (sf, t) if t else None})
    tables = {"i": {}, "v": {}, "f": {}}
    boxes = {"i": INITIAL_BOX, "v": VOWEL_BOX, "f": FINAL_BOX}
    letters = {"i": 19, "v": 21, "f": 27}
    # Vowels first, then the finals around them, then the initials around both.
    for kind in ("v", "f", "i"):
        for s in range(len(boxes[kind])):
            for idx in range(1, letters[kind] + 1):
                # A letter the source never shows in this set is taken from the
                # nearest set of similar shape and fitted into this set's box.
                src = next(k for k in [s] + FALLBACK[kind][s] if (k, idx) in pools[kind])
                partners = []
                for u in uses:
                    if u[kind] == (s, idx):
                        other = 0
                        for k2 in ("v", "f", "i"):
                            if k2 != kind and u[k2] and u[k2] in tables[k2]:
                                other |= to_int(tables[k2][u[k2]])
                        partners.append(other)
                cands = None
                ex = EXEMPLARS.get((kind, s, idx))
                if ex:
                    cut = cuts[ex][{"i": 0, "v": 1, "f": 2}[kind]]
                    cands = candidates([cut], boxes[kind][s])
                elif kind == "v":
                    # Vowels are drawn whole from the template, placed where the
                    # cut-out vowels of this set agree best; cutting sometimes
                    # loses a stroke of a vowel to the letter beside it.
                    cands = template_candidates(templates[(idx - 1, 1 if s >= 2 else 0)],
                                                boxes[kind][s])
                if (kind, s, idx) in HAND_PARTS:
                    tables[kind][(s, idx)] = HAND_PARTS[(kind, s, idx)]
                    continue
                pool = pools[kind][(src, idx)]
                if kind == "i" and src in CLEAN_VOWELS:
                    clean = [sh for sh, vv in zip(pool, initial_vowels[(src, idx)])
                             if vv in CLEAN_VOWELS[src] and count(sh)]
                    pool = clean or pool
                tables[kind][(s, idx)] = choose(pool, boxes[kind][s], partners, cands)
    # The redrawn vowels and finals replace the chosen ones only now, so
    # that the choice of every other part stays what the source's syllables
    # make it.
    for (kind, s, idx), g in REDRAWN.items():
        tables[kind][(s, idx)] = g
    return tables, cuts


# Letters whose typical shape is drawn from one common syllable: the rings
# of the initial ㅇ (a ring squared off by the medoid reads as ㅁ), and ㅃ
# beside a vertical vowel, which comes out broken from the others.
EXEMPLARS = {
    ("i", 1, 12): "오", ("i", 2, 12): "우", ("i", 3, 12): "와",
    ("i", 4, 12): "워", ("i", 5, 12): "안", ("i", 6, 12): "을", ("i", 7, 12): "왕",
    ("i", 0, 9): "빠",
}

# Initial sets above a compound or horizontal vowel: the cut-out initials
# are taken from the syllables whose vowel has no stroke reaching up to the
# initial (ㅢ; ㅝ ㅞ ㅟ; ㅜ ㅠ ㅡ), where the source keeps the letters apart;
# beside ㅗ-type vowels the cut often leaves a piece of the vowel's stem
# on the initial.
CLEAN_VOWELS = {3: (20,), 7: (15, 16, 17, 20), 6: (14, 18, 19)}


def _art(rows):
    g = blank()
    for r, text in rows.items():
        for c, ch in enumerate(text):
            g[r][c] = 1 if ch == "#" else 0
    return g


# Parts redrawn by hand where no source shape fits the box: ㅇ and ㅎ
# beside a vertical vowel have ten lines in the source and eight here
# (squeezing flattens their rings, and a flat ring reads as ㅁ), and the
# final ㅇ is a round five-line ring (squeezed from the source's six lines
# it turns into a flat oval; ten columns wide it reads as ㅁ).
_FINAL_RING = {10: "......####......", 11: "....##....##....", 12: "....#......#....",
               13: "....##....##....", 14: "......####......"}
# The final ㅎ: the source's six lines (hat, gap, bar, three-line ring) with
# the gap under the hat closed, after 낳 and 좋 (sets 0, 3) and 넣 (1, 2).
_FINAL_H = {10: "......#####.....", 11: "...###########..", 12: ".....#.....#....",
            13: "....#.......#...", 14: ".....#######...."}
_FINAL_H_RIGHT = {r: "." + t[:-1] for r, t in _FINAL_H.items()}
HAND_PARTS = {
    ("f", 0, 27): _art(_FINAL_H), ("f", 3, 27): _art(_FINAL_H),
    ("f", 1, 27): _art(_FINAL_H_RIGHT), ("f", 2, 27): _art(_FINAL_H_RIGHT),
    ("i", 0, 12): _art({2: "...###", 3: "..#...#", 4: ".#.....#", 5: ".#.....#",
                        6: ".#.....#", 7: "..#...#", 8: "...###"}),
    ("i", 0, 19): _art({2: "...####...", 4: ".########.", 5: "...####...", 6: "..#....#..",
                        7: "..#....#..", 8: "..#....#..", 9: "...####..."}),
    # Shapes the cut-out or the squeeze breaks (a stroke of the vowel left on
    # the letter, or two strokes merged): redrawn after the source's own
    # syllables named beside them.
    ("i", 6, 6): _art({1: "..##########", 2: "............#", 3: "..###########",   # 를
                       4: "..#", 5: "...##########"}),
    ("i", 6, 19): _art({1: "......####", 2: "...##########", 4: ".....######",       # 흥
                        5: "....#......#", 6: ".....######"}),
    ("i", 7, 8): _art({1: "...#.....#", 2: "...#.....#", 3: "...#######",            # 뵌
                       4: "...#.....#", 5: "...#.....#", 6: "....#####"}),
    ("i", 7, 14): _art({1: ".#########", 2: "...#...#", 3: "...#...#",               # 쫙
                        4: "..#.#.#.#", 5: ".#...#...#"}),
    ("i", 7, 19): _art({1: "....###", 2: ".#########", 4: "...#####",                # 횃
                        5: "..#.....#", 6: "...#####"}),
    ("i", 7, 1): _art({1: "..######", 2: ".......#", 3: ".......#", 4: ".......#",    # 관
                       5: "......#"}),
    ("i", 7, 2): _art({1: ".###..###", 2: "....#....#", 3: "....#....#",              # 꽝
                       4: "....#....#", 5: "...#....#"}),
    ("i", 3, 2): _art({1: ".###..###", 2: "....#....#", 3: "....#....#",              # 꽈
                       4: "....#....#", 5: "....#....#", 6: "...#....#"}),
    ("i", 3, 16): _art({1: "..######", 2: ".......#", 3: ".......#", 4: "..######",   # 쾌
                        5: ".......#", 6: ".......#"}),
    ("i", 3, 18): _art({1: "...#######", 3: "....#...#", 4: "....#...#",             # 푀
                        5: "....#...#", 6: "....#...#", 7: "..#########"}),
    ("i", 4, 2): _art({1: ".###..###", 2: "....#....#", 3: "....#....#",              # 꿔
                       4: "....#....#", 5: "...#....#"}),
    # Beside vertical vowels: ㅊ with a short hat, ㅅ over ㅜ ㅠ filling its box.
    ("i", 0, 15): _art({2: "...###", 4: ".#######", 5: "....#", 6: "....#", 7: "...#.#",
                        8: "..#...#", 9: ".#.....#"}),
    ("i", 5, 15): _art({1: "....###", 3: "..#######", 4: ".....#", 5: "....#.#",
                        6: "...#...#", 7: "..#.....#"}),
    ("i", 2, 10): _art({1: ".......#", 2: ".......#", 3: "......#.#", 4: ".....#...#",
                        5: "...##.....##", 6: ".##.........##"}),
    ("f", 0, 21): _art(_FINAL_RING), ("f", 1, 21): _art(_FINAL_RING),
    ("f", 2, 21): _art(_FINAL_RING), ("f", 3, 21): _art(_FINAL_RING),
}

def _strokes(vertical=(), horizontal=()):
    """A part drawn as one-pixel strokes: vertical (column, top, bottom) and
    horizontal (line, left, right), all inclusive."""
    g = blank()
    for c, top, bottom in vertical:
        for r in range(top, bottom + 1):
            g[r][c] = 1
    for r, left, right in horizontal:
        for c in range(left, right + 1):
            g[r][c] = 1
    return g


def _left_ticked(stems, ticks, top, bottoms):
    """ㅓ ㅕ ㅔ ㅖ: stems at the given columns from line top down to their
    bottoms, ticks (line, left) running from the left up to the first stem."""
    return _strokes([(c, top, b) for c, b in zip(stems, bottoms)],
                    [(r, left, stems[0] - 1) for r, left in ticks])


# Vowels and finals redrawn by hand so that syllables that differ in one
# letter differ clearly on the screen too (the pairs named are the ones each
# change sets apart). They replace the chosen parts at the end, so the
# choice of the other parts does not move; the initials redrawn for the
# same reason are in HAND_PARTS (no other part's choice depends on them):
# the initial ㅇ beside a vertical vowel a round seven-by-seven ring clear
# of the ticks of ㅔ ㅖ (a ring with flat tops reads as ㅁ: 이/미, 에/메),
# ㅎ above ㅗ-type vowels with a final with a free line under its bar (혼
# 홍; 활 황, where hat, bar and ring ran into one blot), ㅊ beside a
# vertical vowel with a short hat (치/지), ㅅ over ㅜ ㅠ filling its box
# (수/주). The rings, the hat and ㅅ, and the stems of ㅛ below, are the
# shapes Tesseract read best among the ones tried (legibility.py).
#  - ㅓ ㅕ ㅔ ㅖ stand one column further right than ㅏ ㅣ, which gives the
#    tick pointing left a fourth pixel (거/기, 여/이) and keeps the ticks
#    of ㅔ ㅖ off the ring of ㅇ (에 예; ㅐ/ㅔ move apart too);
#  - with a final, ㅗ ㅛ stand on two-line stems (three under ㄱ ㅋ, whose
#    hook ends higher) with the bar a line lower, as in ㅘ ㅚ; ㅡ stays
#    between initial and final and is drawn a pixel shorter, centred on the
#    stem of ㅜ (동/등/둥, 곡/극, 료/르); the stems of ㅛ stand wide apart
#    (용/몽);
#  - without a final, the bar of ㅢ sits a line higher than the one of ㅚ,
#    which has a stem there (외/의, 회/희);
#  - under ㄱ ㅋ without a final, ㅜ ㅠ start a line lower, so the hook of
#    the initial no longer runs into their bar (구 규 쿠 큐);
#  - ㅝ ㅞ with a final: one bar for ㅜ and the tick of ㅓ (ㅔ) a line
#    lower, clear of the bar's end (원 월 권 훽), where the cut left the bar
#    in two pieces or ran it into the stems;
#  - the final ㄷ's lower stroke runs a pixel further right than its upper
#    one, and the middle stroke of the final ㅌ is a pixel shorter, as the
#    letters are usually drawn (갇/감, 갈/같).
REDRAWN = {}
for _s, (_top, _bottom, _tick, _ticks) in enumerate(((1, 13, 6, (4, 9)), (1, 14, 6, (4, 9)),
                                                     (1, 8, 4, (3, 6)), (1, 8, 4, (3, 6)))):
    REDRAWN[("v", _s, 5)] = _left_ticked([14], [(_tick, 10)], _top, [_bottom])
    REDRAWN[("v", _s, 7)] = _left_ticked([14], [(r, 10) for r in _ticks], _top, [_bottom])
    REDRAWN[("v", _s, 6)] = _left_ticked([11, 14], [(_tick, 9)], _top, [_bottom, _bottom])
REDRAWN[("v", 0, 8)] = _left_ticked([11, 14], [(4, 9), (9, 9)], 1, [13, 13])
REDRAWN[("v", 1, 8)] = _left_ticked([11, 14], [(4, 9), (9, 9)], 1, [14, 14])
REDRAWN[("v", 2, 8)] = _left_ticked([11, 14], [(3, 9), (6, 9)], 1, [9, 10])
REDRAWN[("v", 3, 8)] = _left_ticked([11, 14], [(3, 9), (6, 9)], 1, [8, 9])
for _s, _stem_top in ((2, 5), (3, 6)):
    REDRAWN[("v", _s, 9)] = _strokes([(7, _stem_top, 7)], [(8, 1, 13)])
    _apart = (5, 9) if _s == 2 else (4, 10)   # under ㄱ ㅋ clear of the hook
    REDRAWN[("v", _s, 13)] = _strokes([(c, _stem_top, 7) for c in _apart], [(8, 1, 13)])
    REDRAWN[("v", _s, 19)] = _strokes((), [(7, 2, 12)])
    REDRAWN[("v", _s, 15)] = _strokes([(13, 1, 9), (5, 8, 9)], [(7, 2, 8), (8, 10, 12)])
    REDRAWN[("v", _s, 16)] = _strokes([(10, 1, 9), (13, 1, 9), (4, 8, 9)], [(7, 1, 6), (8, 8, 9)])
REDRAWN[("v", 0, 20)] = _strokes([(13, 1, 13)], [(10, 2, 11)])
REDRAWN[("v", 1, 20)] = _strokes([(13, 1, 14)], [(10, 2, 11)])
REDRAWN[("v", 0, 14)] = _strokes([(7, 9, 13)], [(8, 1, 13)])
REDRAWN[("v", 0, 18)] = _strokes([(5, 9, 13), (10, 9, 13)], [(8, 2, 13)])
for _s, _left in enumerate((3, 4, 4, 3)):
    _right = _left + 9
    REDRAWN[("f", _s, 7)] = _strokes([(_left, 10, 13)], [(10, _left, _right), (14, _left + 1, _right + 1)])
    REDRAWN[("f", _s, 25)] = _strokes([(_left, 10, 13)], [(10, _left, _right), (12, _left, _right - 1),
                                                         (14, _left + 1, _right)])

FALLBACK = {
    "i": [[5, 1, 3], [6, 2, 0], [1, 6, 0], [4, 7, 0], [3, 7, 0], [0, 7, 3], [1, 2, 0], [3, 4, 5]],
    "v": [[1, 2, 3], [0, 3, 2], [3, 0, 1], [2, 1, 0]],
    "f": [[1, 2, 3], [2, 0, 3], [1, 0, 3], [0, 1, 2]],
}
