// Text on a given background, formatted text and fixed-width fields.
#include <cstdarg>
#include <cstdio>

#include "hangul/display/display.h"
#include "hangul/text/detail/text_internal.h"
#include "hangul/text/detail/text_transcript.h"
#include "hangul/text/text.h"

using namespace text_detail;

namespace {

void draw_english(i16 x, i16 y, i16 colour, const uint8_t* s) {
  for (i16 p = x; *s; ++s, p = static_cast<i16>(p + 1)) english_out(p, y, colour, *s);
}

// The byte count of the whole characters among the first n bytes of a
// mixed text: a two-byte code cut by the buffer's end is dropped.
int whole_characters(const uint8_t* s, int n) {
  int k = 0;
  while (k < n) {
    int len = s[k] < 0x80 ? 1 : 2;
    if (k + len > n) break;
    k += len;
  }
  return k;
}

// Formats into buf (cap bytes with the NUL); returns the bytes kept. Output
// longer than the buffer is cut at its end (for mixed text at a character
// boundary).
int format_into(char* buf, int cap, bool mixed, const char* format, va_list ap) {
  int n = std::vsnprintf(buf, static_cast<std::size_t>(cap), format, ap);
  if (n < 0) n = 0;
  if (n > cap - 1) n = mixed ? whole_characters(reinterpret_cast<uint8_t*>(buf), cap - 1) : cap - 1;
  buf[n] = 0;
  return n;
}

}  // namespace

void HE_OUTS_BK(i16 x, i16 y, i16 background, i16 colour, const char* text) {
  if (*text == 0) return;
  TextOperation op("HE_OUTS_BK", x, y, colour, text);
  SavedSetting method(hgl::display.METHOD), back(hgl::display.COLORB);
  hgl::display.METHOD = kMethodOpaque;
  hgl::display.COLORB = background;
  HE_OUTS(x, y, colour, text);
}

void ENG_OUTS_BK(i16 x, i16 y, i16 background, i16 colour, const char* text) {
  if (*text == 0) return;
  TextOperation op("ENG_OUTS_BK", x, y, colour, text, static_cast<std::size_t>(-1), TextCoding::english);
  SavedSetting method(hgl::display.METHOD), back(hgl::display.COLORB);
  hgl::display.METHOD = kMethodOpaque;
  hgl::display.COLORB = background;
  ENG_OUTS(x, y, colour, text);
}

i16 HE_OUTS_F(i16 x, i16 y, i16 colour, const char* format, ...) {
  char buf[kHeOutsFBuffer];
  va_list ap;
  va_start(ap, format);
  int n = format_into(buf, kHeOutsFBuffer, true, format, ap);
  va_end(ap);
  if (n > 0) {
    TextOperation op("HE_OUTS_F", x, y, colour, buf);
    SavedSetting method(hgl::display.METHOD);
    hgl::display.METHOD = kMethodOpaque;
    draw_mixed(x, y, colour, buf);
  }
  return static_cast<i16>(n);
}

i16 ENG_OUTS_F(i16 x, i16 y, i16 colour, const char* format, ...) {
  char buf[kEngOutsFBuffer];
  va_list ap;
  va_start(ap, format);
  int n = format_into(buf, kEngOutsFBuffer, false, format, ap);
  va_end(ap);
  if (n > 0) {
    TextOperation op("ENG_OUTS_F", x, y, colour, buf, static_cast<std::size_t>(-1), TextCoding::english);
    SavedSetting method(hgl::display.METHOD);
    hgl::display.METHOD = kMethodOpaque;
    draw_english(x, y, colour, bytes(buf));
  }
  return static_cast<i16>(n);
}

void HE_OUTS_LEN(i16 x, i16 y, i16 colour, i16 width, const char* text) {
  if (width <= 0) return;
  // The transcript records the characters the field shows.
  const uint8_t* s = bytes(text);
  std::size_t shown = 0;
  for (int r = width; r > 0 && s[shown] != 0;) {
    int len = s[shown] < 0x80 ? 1 : 2;
    if (len == 2 && s[shown + 1] == 0) break;
    shown += static_cast<std::size_t>(len);
    r -= len;
  }
  TextOperation op("HE_OUTS_LEN", x, y, colour, text, shown);
  SavedSetting method(hgl::display.METHOD);
  hgl::display.METHOD = kMethodOpaque;
  i16 p = x;
  int r = width;
  for (int n; r > 0 && (n = load_char(s, hgl::fonts.FNTbuf)) != 0; s += n) {
    if (n == 1) {
      english_out(p, y, colour, *s);
    } else {
      put_glyph(p, y, hgl::fonts.FNTbuf, 32, colour);
    }
    p = static_cast<i16>(p + n);
    r -= n;
  }
  for (; r > 0; --r, p = static_cast<i16>(p + 1)) english_out(p, y, colour, ' ');
}

void ENG_OUTS_LEN(i16 x, i16 y, i16 colour, i16 width, const char* text) {
  if (width <= 0) return;  // a negative width draws nothing (and never runs on)
  const uint8_t* s = bytes(text);
  std::size_t shown = 0;
  while (shown < static_cast<std::size_t>(width) && s[shown]) ++shown;
  TextOperation op("ENG_OUTS_LEN", x, y, colour, text, shown, TextCoding::english);
  SavedSetting method(hgl::display.METHOD);
  hgl::display.METHOD = kMethodOpaque;
  i16 p = x;
  int r = width;
  for (; *s && r != 0; ++s, --r, p = static_cast<i16>(p + 1)) english_out(p, y, colour, *s);
  for (; r != 0; --r, p = static_cast<i16>(p + 1)) english_out(p, y, colour, ' ');
}
