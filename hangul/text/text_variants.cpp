// Text on a given background, formatted text and fixed-width fields.
#include <cstdarg>
#include <cstdio>

#include "hangul/display/display.h"
#include "hangul/text/detail/text_internal.h"
#include "hangul/text/detail/text_transcript.h"
#include "hangul/text/text.h"

using namespace text_detail;

namespace {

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

}  // namespace

int text_detail::format_text(char* buf, int cap, bool mixed, const char* format, va_list ap) {
  int n = std::vsnprintf(buf, static_cast<std::size_t>(cap), format, ap);
  if (n < 0) n = 0;
  if (n > cap - 1) n = mixed ? whole_characters(reinterpret_cast<uint8_t*>(buf), cap - 1) : cap - 1;
  buf[n] = 0;
  return n;
}

namespace {

// The BK operations: the text drawn by `draw` (HE_OUTS or ENG_OUTS) opaque on
// `background`, as the text operation `name`.
void draw_on_background(const char* name, TextCoding coding, void (*draw)(i16, i16, i16, const char*), i16 x, i16 y,
                        i16 background, i16 colour, const char* text) {
  if (*text == 0) return;
  TextOperation op(name, x, y, colour, text, static_cast<std::size_t>(-1), coding);
  SavedSetting method(hgl::display.METHOD), back(hgl::display.COLORB);
  hgl::display.METHOD = kMethodOpaque;
  hgl::display.COLORB = background;
  draw(x, y, colour, text);
}

// The F operations: `format` with `ap`, cut to `cap` bytes with the NUL,
// drawn opaque as the text operation `name`. Returns the bytes drawn.
i16 draw_formatted(const char* name, TextCoding coding, int cap, i16 x, i16 y, i16 colour, const char* format,
                   va_list ap) {
  char buf[kHeOutsFBuffer];
  static_assert(kEngOutsFBuffer <= kHeOutsFBuffer);
  const bool mixed = coding == TextCoding::mixed;
  int n = format_text(buf, cap, mixed, format, ap);
  if (n > 0) {
    TextOperation op(name, x, y, colour, buf, static_cast<std::size_t>(-1), coding);
    SavedSetting method(hgl::display.METHOD);
    hgl::display.METHOD = kMethodOpaque;
    if (mixed) draw_mixed(x, y, colour, buf);
    else draw_english(x, y, colour, bytes(buf));
  }
  return static_cast<i16>(n);
}

}  // namespace

void HE_OUTS_BK(i16 x, i16 y, i16 background, i16 colour, const char* text) {
  draw_on_background("HE_OUTS_BK", TextCoding::mixed, HE_OUTS, x, y, background, colour, text);
}

void ENG_OUTS_BK(i16 x, i16 y, i16 background, i16 colour, const char* text) {
  draw_on_background("ENG_OUTS_BK", TextCoding::english, ENG_OUTS, x, y, background, colour, text);
}

i16 HE_OUTS_F(i16 x, i16 y, i16 colour, const char* format, ...) {
  va_list ap;
  va_start(ap, format);
  i16 n = draw_formatted("HE_OUTS_F", TextCoding::mixed, kHeOutsFBuffer, x, y, colour, format, ap);
  va_end(ap);
  return n;
}

i16 ENG_OUTS_F(i16 x, i16 y, i16 colour, const char* format, ...) {
  va_list ap;
  va_start(ap, format);
  i16 n = draw_formatted("ENG_OUTS_F", TextCoding::english, kEngOutsFBuffer, x, y, colour, format, ap);
  va_end(ap);
  return n;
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
