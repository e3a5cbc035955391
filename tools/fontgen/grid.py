"""Small operations on 16x16 (or any size) 0/1 pixel grids."""


def blank(h=16, w=16):
    return [[0] * w for _ in range(h)]


def count(g):
    return sum(map(sum, g))


def ink(g):
    return {(r, c) for r, row in enumerate(g) for c, p in enumerate(row) if p}


def shifted(g, dy, dx):
    h, w = len(g), len(g[0])
    out = blank(h, w)
    for r in range(h):
        for c in range(w):
            if g[r][c] and 0 <= r + dy < h and 0 <= c + dx < w:
                out[r + dy][c + dx] = 1
    return out


def components(g):
    """8-connected ink components, each a list of (row, column), in the
    order of their first pixel (rows top first, then columns)."""
    todo = ink(g)
    comps = []
    for start in sorted(todo):
        if start not in todo:
            continue
        todo.discard(start)
        comp, stack = [], [start]
        while stack:
            y, x = stack.pop()
            comp.append((y, x))
            for q in ((y - 1, x - 1), (y - 1, x), (y - 1, x + 1), (y, x - 1),
                      (y, x + 1), (y + 1, x - 1), (y + 1, x), (y + 1, x + 1)):
                if q in todo:
                    todo.discard(q)
                    stack.append(q)
        comps.append(comp)
    return comps


def ring_pixels(g, rings=1, min_width=3):
    """Ink pixels of the rings of the silent initial ㅇ (and, with rings=2,
    of the final ㅇ too) in g: the ink around the topmost (and bottommost)
    enclosed hole at least min_width pixels wide.  Narrower holes and holes
    between the two are gaps inside vowels (between the stems of ㅐ, under
    the bar of ㅛ or ㅠ)."""
    h, w = len(g), len(g[0])
    outside, stack = set(), []
    for r in range(h):
        for c in range(w):
            if (r in (0, h - 1) or c in (0, w - 1)) and not g[r][c]:
                outside.add((r, c))
                stack.append((r, c))
    while stack:
        y, x = stack.pop()
        for q in ((y + 1, x), (y - 1, x), (y, x + 1), (y, x - 1)):
            if 0 <= q[0] < h and 0 <= q[1] < w and not g[q[0]][q[1]] and q not in outside:
                outside.add(q)
                stack.append(q)
    hole_map = [[1 if not g[r][c] and (r, c) not in outside else 0 for c in range(w)]
                for r in range(h)]
    holes = [comp for comp in components(hole_map)
             if max(c for _, c in comp) - min(c for _, c in comp) + 1 >= min_width]
    if not holes:
        return set()
    chosen = [min(holes, key=lambda comp: min(r for r, _ in comp))]
    if rings == 2:
        last = max(holes, key=lambda comp: max(r for r, _ in comp))
        if last is not chosen[0]:
            chosen.append(last)
    ring = set()
    for comp in chosen:
        for y, x in comp:
            for a in (-1, 0, 1):
                for b in (-1, 0, 1):
                    if 0 <= y + a < h and 0 <= x + b < w and g[y + a][x + b]:
                        ring.add((y + a, x + b))
    return ring


def _merge_cost(a, b):
    return sum(x != y for x, y in zip(a, b))


def squeeze_rows(rows, height, toward=None):
    """Merges adjacent rows (OR) until at most height rows remain, always the
    pair that differs least (repeated lines first; on ties the pair nearest
    the middle, or nearest the end given by toward = -1 first / +1 last)."""
    rows = [list(r) for r in rows]
    while len(rows) > height:
        mid = (len(rows) - 1) / 2 if toward is None else (0 if toward < 0 else len(rows))
        best = min(range(len(rows) - 1),
                   key=lambda i: (_merge_cost(rows[i], rows[i + 1]), abs(i + 0.5 - mid)))
        rows[best] = [x | y for x, y in zip(rows[best], rows[best + 1])]
        del rows[best + 1]
    return rows


def transpose(rows):
    return [list(col) for col in zip(*rows)]


def fit_into_box(g, box, toward=None):
    """Squeezes and moves the ink of g into box = (top, bottom, left, right),
    inclusive, keeping the ink where it is when it already fits; toward
    says which lines to merge first on ties (see squeeze_rows)."""
    top, bottom, left, right = box
    pts = ink(g)
    out = blank(len(g), len(g[0]))
    if not pts:
        return out
    r0, r1 = min(r for r, _ in pts), max(r for r, _ in pts)
    c0, c1 = min(c for _, c in pts), max(c for _, c in pts)
    block = [row[c0:c1 + 1] for row in g[r0:r1 + 1]]
    if toward is None and r1 > bottom and r0 >= top:
        toward = 1   # too long at the bottom only: shorten it there
    block = squeeze_rows(block, bottom - top + 1, toward)
    block = transpose(squeeze_rows(transpose(block), right - left + 1))
    h, w = len(block), len(block[0])
    nr = min(max(r0, top), bottom - h + 1)
    nc = min(max(c0, left), right - w + 1)
    for r in range(h):
        for c in range(w):
            out[nr + r][nc + c] = block[r][c]
    return out


def or_grids(*gs):
    out = blank(len(gs[0]), len(gs[0][0]))
    for g in gs:
        for r, row in enumerate(g):
            for c, p in enumerate(row):
                if p:
                    out[r][c] = 1
    return out


def show(g):
    return "\n".join("".join("#" if p else "." for p in row) for row in g)
