// Text windows: window state, cursor setters and window output.
#include "hangul/text/text.h"

#include <cstdarg>
#include <cstdio>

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

// Formats into buf (kTextWindowFormatBuffer bytes with the NUL); returns the
// bytes kept. Longer output is cut at the buffer's end, for mixed text
// before a two-byte code that would be split.
int format_text_window_output(char* buf, bool mixed, const char* format, va_list ap) {
  int n = std::vsnprintf(buf, kTextWindowFormatBuffer, format, ap);
  if (n < 0) n = 0;
  if (n > kTextWindowFormatBuffer - 1) {
    n = kTextWindowFormatBuffer - 1;
    if (mixed) {
      int k = 0;
      while (k < n) {
        int width = static_cast<uint8_t>(buf[k]) >= 0x80 ? 2 : 1;
        if (k + width > n) break;
        k += width;
      }
      n = k;
    }
  }
  buf[n] = 0;
  return n;
}

}  // namespace

// An empty text writes no transcript line, but it still makes the entry
// check: a cursor on the bottom edge scrolls the window all the same.
void WHE_OUTS(const char* text) {
  if (text_window_inverted()) return;
  if (*text == 0) {
    write_mixed(text);
    return;
  }
  TextOperation op("WHE_OUTS", hgl::text_window.Wx, hgl::text_window.Wy, hgl::display.COLORT, text);
  write_mixed(text);
}

void WENG_OUTS(const char* text) {
  if (text_window_inverted()) return;
  if (*text == 0) {
    write_english(text);
    return;
  }
  TextOperation op("WENG_OUTS", hgl::text_window.Wx, hgl::text_window.Wy, hgl::display.COLORT, text,
                   static_cast<std::size_t>(-1), TextCoding::english);
  write_english(text);
}

i16 WHE_OUTS_F(const char* format, ...) {
  char buf[kTextWindowFormatBuffer];
  va_list ap;
  va_start(ap, format);
  int n = format_text_window_output(buf, true, format, ap);
  va_end(ap);
  if (text_window_inverted()) return 0;
  if (n > 0) {
    TextOperation op("WHE_OUTS_F", hgl::text_window.Wx, hgl::text_window.Wy, hgl::display.COLORT, buf);
    write_mixed(buf);
  } else {
    write_mixed(buf);  // the entry check only
  }
  return static_cast<i16>(n);
}

i16 WENG_OUTS_F(const char* format, ...) {
  char buf[kTextWindowFormatBuffer];
  va_list ap;
  va_start(ap, format);
  int n = format_text_window_output(buf, false, format, ap);
  va_end(ap);
  if (text_window_inverted()) return 0;
  if (n > 0) {
    TextOperation op("WENG_OUTS_F", hgl::text_window.Wx, hgl::text_window.Wy, hgl::display.COLORT, buf,
                     static_cast<std::size_t>(-1), TextCoding::english);
    write_english(buf);
  } else {
    write_english(buf);  // the entry check only
  }
  return static_cast<i16>(n);
}
