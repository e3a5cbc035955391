"""Readers for the bitmap font formats the generator uses: X11 PCF and Linux PSF.

Both return glyphs as lists of rows, each row a list of 0/1 ints, together with
the glyph's cell placement, so callers work on plain pixel grids.
"""
import gzip
import struct
import subprocess

PCF_PROPERTIES = 1 << 0
PCF_METRICS = 1 << 2
PCF_BITMAPS = 1 << 3
PCF_BDF_ENCODINGS = 1 << 5
PCF_BDF_ACCELERATORS = 1 << 8


def package_file(package, suffix):
    """The one file of an installed Debian package whose path ends in suffix."""
    try:
        out = subprocess.run(["dpkg", "-L", package], check=True, capture_output=True,
                             text=True).stdout
    except (OSError, subprocess.CalledProcessError) as exc:
        raise FileNotFoundError(f"package {package} is not installed") from exc
    hits = [line for line in out.splitlines() if line.endswith("/" + suffix)]
    if len(hits) != 1:
        raise FileNotFoundError(f"{suffix} not found in package {package}")
    return hits[0]


def _read(path):
    with open(path, "rb") as f:
        data = f.read()
    if data[:2] == b"\x1f\x8b":
        data = gzip.decompress(data)
    return data


class PcfFont:
    """An X11 PCF bitmap font: glyphs by encoding (row/column packed as row*256+col)."""

    def __init__(self, path):
        data = _read(path)
        if data[:4] != b"\x01fcp":
            raise ValueError(f"{path}: not a PCF font")
        (count,) = struct.unpack_from("<I", data, 4)
        self.tables = {}
        for i in range(count):
            ttype, fmt, size, offset = struct.unpack_from("<IIII", data, 8 + 16 * i)
            self.tables[ttype] = (fmt, size, offset)
        self.data = data
        self._read_properties()
        self._read_metrics()
        self._read_bitmaps()
        self._read_encodings()
        self.ascent = self.properties.get("FONT_ASCENT")
        self.descent = self.properties.get("FONT_DESCENT")
        if PCF_BDF_ACCELERATORS in self.tables:
            fmt, _, off = self.tables[PCF_BDF_ACCELERATORS]
            e = ">" if fmt & 4 else "<"
            self.ascent, self.descent = struct.unpack_from(e + "ii", self.data, off + 12)

    def _fmt(self, ttype):
        fmt, _, off = self.tables[ttype]
        (fmt2,) = struct.unpack_from("<I", self.data, off)
        return fmt2, off + 4, (">" if fmt2 & 4 else "<")

    def _read_properties(self):
        fmt, off, e = self._fmt(PCF_PROPERTIES)
        (n,) = struct.unpack_from(e + "i", self.data, off)
        props = []
        p = off + 4
        for _ in range(n):
            name, isstr, value = struct.unpack_from(e + "iBi", self.data, p)
            props.append((name, isstr, value))
            p += 9
        if n & 3:
            p += 4 - (n & 3)
        (strsize,) = struct.unpack_from(e + "i", self.data, p)
        strings = self.data[p + 4:p + 4 + strsize]

        def s(o):
            return strings[o:strings.index(b"\0", o)].decode("latin-1")

        self.properties = {s(nm): (s(v) if isstr else v) for nm, isstr, v in props}

    def _read_metrics(self):
        fmt, off, e = self._fmt(PCF_METRICS)
        self.metrics = []
        if fmt & 0x100:  # compressed
            (n,) = struct.unpack_from(e + "H", self.data, off)
            p = off + 2
            for _ in range(n):
                lsb, rsb, w, asc, desc = (b - 0x80 for b in self.data[p:p + 5])
                self.metrics.append((lsb, rsb, w, asc, desc))
                p += 5
        else:
            (n,) = struct.unpack_from(e + "i", self.data, off)
            p = off + 4
            for _ in range(n):
                lsb, rsb, w, asc, desc, _attr = struct.unpack_from(e + "hhhhhH", self.data, p)
                self.metrics.append((lsb, rsb, w, asc, desc))
                p += 12

    def _read_bitmaps(self):
        fmt, off, e = self._fmt(PCF_BITMAPS)
        (n,) = struct.unpack_from(e + "i", self.data, off)
        self.offsets = struct.unpack_from(e + "%di" % n, self.data, off + 4)
        sizes = struct.unpack_from(e + "4i", self.data, off + 4 + 4 * n)
        self.pad = 1 << (fmt & 3)
        self.msbit = bool(fmt & 8)
        self.msbyte = bool(fmt & 4)
        self.unit = 1 << ((fmt >> 4) & 3)
        self.bits_base = off + 4 + 4 * n + 16
        self.bits_size = sizes[fmt & 3]

    def _read_encodings(self):
        fmt, off, e = self._fmt(PCF_BDF_ENCODINGS)
        minc, maxc, minr, maxr, default = struct.unpack_from(e + "hhhhh", self.data, off)
        cols = maxc - minc + 1
        n = cols * (maxr - minr + 1)
        idx = struct.unpack_from(e + "%dH" % n, self.data, off + 10)
        self.encoding = {}
        for k, g in enumerate(idx):
            if g != 0xFFFF:
                self.encoding[((minr + k // cols) << 8) | (minc + k % cols)] = g

    def glyph_index(self, code):
        return self.encoding.get(code)

    def raster(self, code, width, height, baseline):
        """The glyph of code drawn into a width x height cell whose baseline is
        the given row (rows above it hold the ascent); None if absent."""
        g = self.encoding.get(code)
        if g is None:
            return None
        lsb, rsb, w, asc, desc = self.metrics[g]
        gw, gh = rsb - lsb, asc + desc
        stride = ((gw + 7) // 8 + self.pad - 1) // self.pad * self.pad
        base = self.bits_base + self.offsets[g]
        cell = [[0] * width for _ in range(height)]
        for r in range(gh):
            row = self.data[base + r * stride: base + (r + 1) * stride]
            if not self.msbyte and self.unit > 1:  # undo unit byte swapping
                row = b"".join(row[i:i + self.unit][::-1] for i in range(0, len(row), self.unit))
            for c in range(gw):
                byte = row[c >> 3]
                bit = (byte >> (7 - (c & 7))) & 1 if self.msbit else (byte >> (c & 7)) & 1
                y, x = baseline - asc + r, lsb + c
                if bit and 0 <= y < height and 0 <= x < width:
                    cell[y][x] = 1
        return cell


class PsfFont:
    """A Linux console PSF (version 1 or 2) font with its Unicode table."""

    def __init__(self, path):
        data = _read(path)
        self.unicode = {}
        if data[:2] == b"\x36\x04":
            mode, charsize = data[2], data[3]
            self.count = 512 if mode & 1 else 256
            self.height, self.width = charsize, 8
            self.bpg, hdr, has_table, v2 = charsize, 4, bool(mode & 2), False
        elif data[:4] == b"\x72\xb5\x4a\x86":
            _, hdr, flags, self.count, self.bpg, self.height, self.width = \
                struct.unpack_from("<7I", data, 4)
            has_table, v2 = bool(flags & 1), True
        else:
            raise ValueError(f"{path}: not a PSF font")
        self.glyphs = []
        rowbytes = (self.width + 7) // 8
        for g in range(self.count):
            b = data[hdr + g * self.bpg: hdr + (g + 1) * self.bpg]
            self.glyphs.append([[(b[r * rowbytes + (c >> 3)] >> (7 - (c & 7))) & 1
                                 for c in range(self.width)] for r in range(self.height)])
        if has_table:
            p = hdr + self.count * self.bpg
            for g in range(self.count):
                if v2:
                    end = data.index(b"\xff", p)
                    entry = data[p:end]
                    p = end + 1
                    seqs = entry.split(b"\xfe")
                    for ch in seqs[0].decode("utf-8"):
                        self.unicode.setdefault(ord(ch), g)
                else:
                    while True:
                        (u,) = struct.unpack_from("<H", data, p)
                        p += 2
                        if u == 0xFFFF:
                            break
                        if u != 0xFFFE:
                            self.unicode.setdefault(u, g)

    def glyph(self, codepoint):
        g = self.unicode.get(codepoint)
        return None if g is None else [row[:] for row in self.glyphs[g]]
