// Glyph effects: dim, shade, bold and underline work on the bytes of a glyph
// in place; outline and relief build the result in a work copy. Every
// horizontal shift stays within its byte.
#include <cstring>

#include "hangul/text/detail/text_internal.h"
#include "hangul/text/detail/text_transcript.h"
#include "hangul/text/text.h"

using namespace text_detail;

namespace {

// ANDs (dim) or ORs (shade) the half-tone pattern into the glyph.
template <bool kOr>
void halftone(uint8_t* glyph, i16 size) {
  int bytes_per_line = size == 32 ? 2 : 1;
  int lines = size == 32 ? 16 : size;
  for (int r = 0; r < lines; ++r) {
    uint8_t pattern = (r & 1) ? 0x55 : 0xAA;
    for (int b = 0; b < bytes_per_line; ++b) {
      uint8_t& g = glyph[r * bytes_per_line + b];
      g = kOr ? static_cast<uint8_t>(g | pattern) : static_cast<uint8_t>(g & pattern);
    }
  }
}

// Outline and relief share their steps; `ring` adds the left and upper
// neighbours too. They know two shapes, 8 x 16 (16 bytes) and 16 x 16 (32
// bytes, and every larger size, whose first 32 bytes they work on); a
// smaller size is no glyph they can shape, and reading or writing 32 bytes
// of it would run past the caller's buffer, so it is left as it is.
void edge(uint8_t* glyph, i16 size, bool ring) {
  if (size != 16 && size < 32) return;
  int bytes = size == 16 ? 16 : 32;
  int line = size == 16 ? 1 : 2;
  uint8_t o[32], w[32];
  std::memcpy(o, glyph, static_cast<std::size_t>(bytes));
  std::memcpy(w, glyph, static_cast<std::size_t>(bytes));
  for (int k = 0; k < bytes; ++k) {
    w[k] = static_cast<uint8_t>(w[k] | o[k] >> 1);
    if (ring) w[k] = static_cast<uint8_t>(w[k] | o[k] << 1);
  }
  for (int k = 0; k + line < bytes; ++k) w[k + line] = static_cast<uint8_t>(w[k + line] | o[k]);
  if (ring)
    for (int k = line; k < bytes; ++k) w[k - line] = static_cast<uint8_t>(w[k - line] | o[k]);
  // Remove the glyph's own ink (an 8x16 glyph's bottom line keeps it).
  int own = size == 16 ? 15 : 32;
  for (int k = 0; k < own; ++k) w[k] = static_cast<uint8_t>(w[k] ^ o[k]);
  std::memcpy(glyph, w, static_cast<std::size_t>(bytes));
}

}  // namespace

void IMAGE_DIM(uint8_t* glyph, i16 size) { halftone<false>(glyph, size); }
void IMAGE_SHA(uint8_t* glyph, i16 size) { halftone<true>(glyph, size); }
void IMAGE_OUL(uint8_t* glyph, i16 size) { edge(glyph, size, true); }
void IMAGE_THR(uint8_t* glyph, i16 size) { edge(glyph, size, false); }

void IMAGE_BOL(uint8_t* glyph, i16 size) {
  for (int k = 0; k < size; ++k) glyph[k] = static_cast<uint8_t>(glyph[k] | glyph[k] >> 1);
}

void IMAGE_UND(uint8_t* glyph, i16 size) {
  if (size <= 0) return;
  glyph[size - 1] = 0xFF;
  if (size == 32) glyph[30] = 0xFF;
}

void HE_OUTS_ATTR(i16 x, i16 y, i16 attributes, i16 colour, const char* text) {
  if (*text == 0) return;
  TextOperation op("HE_OUTS_ATTR", x, y, colour, text);
  u16 a = static_cast<u16>(attributes);
  const uint8_t* s = bytes(text);
  i16 p = x;
  for (int n; (n = load_char(s, hgl::fonts.FNTbuf)) != 0; s += n) {
    i16 size = 32;
    if (n == 1) {
      BUF_SET(hgl::fonts.FNTbuf, 0, 32);
      COPY_BUF(hgl::fonts.FNTbuf, english_glyph(*s), 16);
      size = 16;
    }
    if (a & kAttrOutline) IMAGE_OUL(hgl::fonts.FNTbuf, size);
    if (a & kAttrRelief) IMAGE_THR(hgl::fonts.FNTbuf, size);
    if (a & kAttrUnderline) IMAGE_UND(hgl::fonts.FNTbuf, size);
    if (a & kAttrBold) IMAGE_BOL(hgl::fonts.FNTbuf, size);
    if (a & kAttrDim) IMAGE_DIM(hgl::fonts.FNTbuf, size);
    if (a & kAttrShade) IMAGE_SHA(hgl::fonts.FNTbuf, size);
    put_glyph(p, y, hgl::fonts.FNTbuf, size, colour);
    p = static_cast<i16>(p + (size == 32 ? 2 : 1));
  }
}
