/*
 * Turns lines of UTF-8 text into an ink mask that the window can paint over its picture.
 * layout_overlay renders each line through render_text, fits one panel round the widest and
 * enlarges it by a whole factor. No surface is touched here; callers get bitmaps and positions.
 * The fonts in hgl::fonts must be set before any text is rendered.
 */
#include "frontends/window/notice.h"

#include <algorithm>

#include "hangul/text/text.h"

namespace window {

TextBitmap render_text(std::string_view utf8) {
  // Each character as its glyph: 16 lines of 1 or 2 bytes.
  struct Glyph {
    uint8_t bytes[32];
    int width;
  };
  std::vector<Glyph> glyphs;
  std::size_t i = 0;
  while (i < utf8.size()) {
    long c = johab::utf8_next(utf8, i);
    if (c < 0) {
      ++i;  // a malformed byte: one '?'
      c = '?';
    }
    Glyph g{};
    uint16_t code = c >= 0x80 ? johab::unicode_to_code(static_cast<char32_t>(c)) : 0;
    if (c >= 0x20 && c < 0x7F) {
      std::copy_n(hgl::fonts.efb->glyphs + 16 * c, 16, g.bytes);
      g.width = 8;
    } else if (code != 0 && (code >> 8) != 0xD4) {
      compose_syllable(static_cast<uint8_t>(code >> 8), static_cast<uint8_t>(code), g.bytes);
      g.width = 16;
    } else if (code != 0) {
      // Glyphs are 32 bytes each, counted from low byte 0x80: 0x82 reads from offset 64.
      std::copy_n(hgl::fonts.hgfb->glyphs + 32 * ((code & 0xFF) - 0x80), 32, g.bytes);
      g.width = 16;
    } else {
      std::copy_n(hgl::fonts.efb->glyphs + 16 * '?', 16, g.bytes);
      g.width = 8;
    }
    glyphs.push_back(g);
  }
  TextBitmap b;
  b.h = 16;
  for (const Glyph& g : glyphs) b.w += g.width;
  b.ink.assign(static_cast<std::size_t>(b.w) * 16, 0);
  int x0 = 0;
  for (const Glyph& g : glyphs) {
    const int row_bytes = g.width / 8;
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < g.width; ++x) {
        // Rows are packed with the leftmost pixel in the top bit: in a 16-wide glyph, x = 10, y =
        // 3 is byte 3 * 2 + 1 = 7, bit 5.
        const uint8_t byte = g.bytes[y * row_bytes + x / 8];
        b.ink[static_cast<std::size_t>(y * b.w + x0 + x)] = (byte >> (7 - x % 8)) & 1;
      }
    x0 += g.width;
  }
  return b;
}

int overlay_scale(int picture_h) { return std::max(1, picture_h / 480); }

OverlayImage layout_overlay(const Overlay& o, int ww, int wh, int scale) {
  OverlayImage img;
  if (o.empty() || ww <= 0 || wh <= 0) return img;
  std::vector<TextBitmap> lines;
  int text_w = 0;
  for (const std::string& l : o.lines) {
    lines.push_back(render_text(l));
    text_w = std::max(text_w, lines.back().w);
  }
  constexpr int kPad = 6, kGap = 2, kMargin = 12;  // in text pixels
  const int n = static_cast<int>(lines.size());
  // Two lines, the widest 80 pixels, at scale 2 give (80 + 12) * 2 = 184 by (32 + 2 + 12) * 2 =
  // 92.
  const int pw = (text_w + 2 * kPad) * scale, ph = (n * 16 + (n - 1) * kGap + 2 * kPad) * scale;
  img.w = std::min(pw, ww);
  img.h = std::min(ph, wh);
  img.x = (ww - img.w) / 2;
  img.y = std::max(0, wh - img.h - kMargin * scale);
  img.ink.assign(static_cast<std::size_t>(img.w) * img.h, false);
  const int left = (pw - img.w) / 2;  // a panel wider than the window shows its middle
  for (int k = 0; k < n; ++k) {
    const TextBitmap& t = lines[static_cast<std::size_t>(k)];
    const int tx = kPad + (text_w - t.w) / 2, ty = kPad + k * (16 + kGap);
    for (int y = 0; y < t.h * scale; ++y) {
      const int oy = ty * scale + y;
      // Rows only go further down, so the rest of the line is outside too; a column left of the
      // window may be followed by visible ones, hence the continue below.
      if (oy >= img.h) break;
      for (int x = 0; x < t.w * scale; ++x) {
        const int ox = tx * scale + x - left;
        if (ox < 0 || ox >= img.w) continue;
        if (t.ink[static_cast<std::size_t>(y / scale * t.w + x / scale)])
          img.ink[static_cast<std::size_t>(oy * img.w + ox)] = true;
      }
    }
  }
  return img;
}

}  // namespace window
