// Shared steps of the text operations (not part of the library's interface).
#pragma once

#include <cstdarg>
#include <cstdint>
#include <cstring>

#include "hangul/display/display.h"
#include "hangul/text/text.h"

namespace text_detail {

// Rows the display layer has a row-table entry for. A glyph placed on any
// other row is not drawn, so no position reaches past the row table; within
// it every offset stays in video memory (16-bit wrap).
inline bool row_drawable(i16 y) { return y >= 0 && y < kYTableEntries; }

inline void put_glyph(i16 x, i16 y, const uint8_t* glyph, i16 size, i16 colour) {
  if (row_drawable(y)) FNT_OUT(x, y, glyph, size, colour);
}

// 32-byte glyph buffer steps as four 64-bit words (the same bytes as byte
// by byte).
inline void clear32(uint8_t* g) { std::memset(g, 0, 32); }
inline void or32(uint8_t* d, const uint8_t* s) {
  for (int k = 0; k < 32; k += 8) {
    uint64_t a, b;
    std::memcpy(&a, d + k, 8);
    std::memcpy(&b, s + k, 8);
    a |= b;
    std::memcpy(d + k, &a, 8);
  }
}

// d = base | a | b | c over 32 bytes, every source read before d is
// written (d may be base), in 64-bit words.
inline void or3_32(uint8_t* d, const uint8_t* base, const uint8_t* a, const uint8_t* b, const uint8_t* c) {
  uint64_t w[4];
  for (int k = 0; k < 4; ++k) {
    uint64_t x, y, z, u;
    std::memcpy(&x, base + 8 * k, 8);
    std::memcpy(&y, a + 8 * k, 8);
    std::memcpy(&z, b + 8 * k, 8);
    std::memcpy(&u, c + 8 * k, 8);
    w[k] = x | y | z | u;
  }
  std::memcpy(d, w, 32);
}

// The glyph of the Johab syllable (lead, second), its parts ORed together,
// written to `glyph` (32 bytes; what was there does not matter).
void build_syllable(uint8_t lead, uint8_t second, uint8_t* glyph);

inline const uint8_t* english_glyph(unsigned c) { return hgl::fonts.efb->glyphs + 16 * (c & 0xFF); }

inline void english_out(i16 x, i16 y, i16 colour, unsigned c) { put_glyph(x, y, english_glyph(c), 16, colour); }

// Reads the character at `s`. Returns the bytes it takes: 1 for an English
// byte, 2 for a symbol or Johab code (whose glyph is then built in `glyph`,
// cleared first), 0 at the end of the text, which a lead byte directly
// before the NUL also is (nothing past the NUL is read).
inline int load_char(const uint8_t* s, uint8_t* glyph) {
  uint8_t c = s[0];
  if (c == 0) return 0;
  if (c < 0x80) return 1;
  uint8_t b = s[1];
  if (b == 0) return 0;
  if (c == 0xD4) {
    if (b >= 0x80) std::memcpy(glyph, hgl::fonts.hgfb->glyphs + 32 * (b - 0x80), 32);  // below 80h: a blank cell
    else clear32(glyph);
  } else {
    build_syllable(c, b, glyph);
  }
  return 2;
}

// Draws a mixed text as HE_OUTS does.
void draw_mixed(i16 x, i16 y, i16 colour, const char* text);

// Draws every byte as an English glyph, as ENG_OUTS does.
inline void draw_english(i16 x, i16 y, i16 colour, const uint8_t* s) {
  for (i16 p = x; *s; ++s, p = static_cast<i16>(p + 1)) english_out(p, y, colour, *s);
}

// The formatted operations' text: `format` with `ap` into `buf` (`cap`
// bytes with the NUL). Returns the bytes kept: output longer than the buffer
// is cut at its end, for mixed text before a two-byte code it would split.
int format_text(char* buf, int cap, bool mixed, const char* format, va_list ap);

// Saves a display setting and puts it back at the end of the scope.
class SavedSetting {
 public:
  explicit SavedSetting(i16& v) : v_(v), saved_(v) {}
  ~SavedSetting() { v_ = saved_; }
  SavedSetting(const SavedSetting&) = delete;
  SavedSetting& operator=(const SavedSetting&) = delete;

 private:
  i16& v_;
  i16 saved_;
};

inline const uint8_t* bytes(const char* text) { return reinterpret_cast<const uint8_t*>(text); }

}  // namespace text_detail
