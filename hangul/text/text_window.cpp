// Text windows: window state, cursor setters and window output.
#include "hangul/text/text.h"

#include <cstdarg>
#include <cstddef>

#include "hangul/display/display.h"
#include "hangul/text/detail/text_internal.h"
#include "hangul/text/detail/text_transcript.h"

using namespace text_detail;

void SET_WINDOW(i16 left, i16 top, i16 right, i16 bottom) {
  hgl::text_window.Wxs = left;
  hgl::text_window.Wys = top;
  hgl::text_window.Wxe = right;
  hgl::text_window.Wye = bottom;
  hgl::text_window.Wx = hgl::text_window.Wxs;
  hgl::text_window.Wy = hgl::text_window.Wys;
}

void SET_WINDOW_X(i16 column) {
  if (hgl::text_window.Wxs + column <= hgl::text_window.Wxe)
    hgl::text_window.Wx = static_cast<i16>(hgl::text_window.Wxs + column);
}

void SET_WINDOW_Y(i16 line) {
  if (hgl::text_window.Wys + 2 * line <= hgl::text_window.Wye)
    hgl::text_window.Wy = static_cast<i16>(hgl::text_window.Wys + 2 * line);
}

i16 GET_WINDOW_X() { return static_cast<i16>(hgl::text_window.Wx - hgl::text_window.Wxs); }
i16 GET_WINDOW_Y() { return static_cast<i16>((hgl::text_window.Wy - hgl::text_window.Wys) / 2); }

namespace {

// A window whose right edge lies left of its left edge, or its bottom above
// its top, is inverted: output to it draws nothing and leaves the cursor.
bool text_window_inverted() {
  return hgl::text_window.Wxe < hgl::text_window.Wxs || hgl::text_window.Wye < hgl::text_window.Wys;
}

void scroll_text_window() {
  UP_S(hgl::text_window.Wxs, hgl::text_window.Wys, hgl::text_window.Wxe, hgl::text_window.Wye, 1, hgl::display.COLORB);
}

// The next text line; past the bottom edge the window scrolls up one line
// and the cursor stays on its last line. The cursor goes to the left edge.
void line_advance() {
  hgl::text_window.Wy = static_cast<i16>(hgl::text_window.Wy + 2);
  if (hgl::text_window.Wy >= hgl::text_window.Wye) {
    scroll_text_window();
    hgl::text_window.Wy = static_cast<i16>(hgl::text_window.Wy - 2);
  }
  hgl::text_window.Wx = hgl::text_window.Wxs;
}

// Output that starts with the cursor on or below the bottom edge scrolls
// first and continues on the last line, from the left edge like every other
// line advance.
void entry_check() {
  if (hgl::text_window.Wy >= hgl::text_window.Wye) {
    scroll_text_window();
    hgl::text_window.Wy = static_cast<i16>(hgl::text_window.Wy - 2);
    hgl::text_window.Wx = hgl::text_window.Wxs;
  }
}

void write_mixed(const char* text) {
  SavedSetting method(hgl::display.METHOD);
  hgl::display.METHOD = kMethodOpaque;
  entry_check();
  for (const uint8_t* s = bytes(text); *s;) {
    BUF_SET(hgl::fonts.FNTbuf, 0, 32);
    // A character never starts in the window's last column.
    if (hgl::text_window.Wx >= hgl::text_window.Wxe - 1) line_advance();
    uint8_t c = *s;
    if (c == '\n') {
      line_advance();
      ++s;
    } else if (c == '\t') {
      hgl::text_window.Wx = static_cast<i16>(hgl::text_window.Wx + 7);
      ++s;
    } else if (c < 0x80) {
      ENG_OUT(hgl::text_window.Wx, hgl::text_window.Wy, hgl::display.COLORT, c);
      hgl::text_window.Wx = static_cast<i16>(hgl::text_window.Wx + 1);
      ++s;
    } else {
      // A symbol or a Johab syllable with the byte after it; a lead byte
      // right before the NUL ends the text.
      if (load_char(s, hgl::fonts.FNTbuf) == 0) break;
      put_glyph(hgl::text_window.Wx, hgl::text_window.Wy, hgl::fonts.FNTbuf, 32, hgl::display.COLORT);
      hgl::text_window.Wx = static_cast<i16>(hgl::text_window.Wx + 2);
      s += 2;
    }
  }
}

void write_english(const char* text) {
  SavedSetting method(hgl::display.METHOD);
  hgl::display.METHOD = kMethodOpaque;
  entry_check();
  for (const uint8_t* s = bytes(text); *s; ++s) {
    if (*s == '\n') {
      line_advance();
    } else if (*s == '\t') {
      hgl::text_window.Wx = static_cast<i16>(hgl::text_window.Wx + 7);
    } else {
      if (hgl::text_window.Wx >= hgl::text_window.Wxe) line_advance();
      ENG_OUT(hgl::text_window.Wx, hgl::text_window.Wy, hgl::display.COLORT, *s);
      hgl::text_window.Wx = static_cast<i16>(hgl::text_window.Wx + 1);
    }
  }
}

// Output at the cursor as the text operation `name`. An empty text writes
// no transcript line, but it still makes the entry check: a cursor on the
// bottom edge scrolls the window all the same.
void write_at_cursor(const char* name, TextCoding coding, const char* text) {
  void (*write)(const char*) = coding == TextCoding::mixed ? write_mixed : write_english;
  if (*text == 0) {
    write(text);
    return;
  }
  TextOperation op(name, hgl::text_window.Wx, hgl::text_window.Wy, hgl::display.COLORT, text,
                   static_cast<std::size_t>(-1), coding);
  write(text);
}

// The F operations: `format` with `ap`, cut to kTextWindowFormatBuffer bytes
// with the NUL, at the cursor. Returns the bytes kept (0 in an inverted
// window, which draws nothing).
i16 write_formatted(const char* name, TextCoding coding, const char* format, va_list ap) {
  char buf[kTextWindowFormatBuffer];
  int n = format_text(buf, kTextWindowFormatBuffer, coding == TextCoding::mixed, format, ap);
  if (text_window_inverted()) return 0;
  write_at_cursor(name, coding, buf);
  return static_cast<i16>(n);
}

}  // namespace

void WHE_OUTS(const char* text) {
  if (!text_window_inverted()) write_at_cursor("WHE_OUTS", TextCoding::mixed, text);
}

void WENG_OUTS(const char* text) {
  if (!text_window_inverted()) write_at_cursor("WENG_OUTS", TextCoding::english, text);
}

i16 WHE_OUTS_F(const char* format, ...) {
  va_list ap;
  va_start(ap, format);
  i16 n = write_formatted("WHE_OUTS_F", TextCoding::mixed, format, ap);
  va_end(ap);
  return n;
}

i16 WENG_OUTS_F(const char* format, ...) {
  va_list ap;
  va_start(ap, format);
  i16 n = write_formatted("WENG_OUTS_F", TextCoding::english, format, ap);
  va_end(ap);
  return n;
}
