// Text windows: window state, cursor setters and window output.
#include "hangul/text/text.h"

#include <cstdarg>
#include <cstdio>

#include "hangul/display/display.h"
#include "hangul/text/detail/text_internal.h"
#include "hangul/text/detail/text_transcript.h"

using namespace text_detail;

i16 Wxs = 0, Wys = 0;
i16 Wx = 0, Wy = 0;

void reset_text_window_state() { Wxs = Wys = Wx = Wy = 0; }

void SET_WINDOW(i16 left, i16 top, i16 right, i16 bottom) {
  Wxs = left;
  Wys = top;
  Wxe = right;
  Wye = bottom;
  Wx = Wxs;
  Wy = Wys;
}

void SET_WINDOW_X(i16 column) {
  if (Wxs + column <= Wxe) Wx = static_cast<i16>(Wxs + column);
}

void SET_WINDOW_Y(i16 line) {
  if (Wys + 2 * line <= Wye) Wy = static_cast<i16>(Wys + 2 * line);
}

i16 GET_WINDOW_X() { return static_cast<i16>(Wx - Wxs); }
i16 GET_WINDOW_Y() { return static_cast<i16>((Wy - Wys) / 2); }

namespace {

// A window whose right edge lies left of its left edge, or its bottom above
// its top, is inverted: output to it draws nothing and leaves the cursor.
bool text_window_inverted() { return Wxe < Wxs || Wye < Wys; }

void scroll_text_window() { UP_S(Wxs, Wys, Wxe, Wye, 1, COLORB); }

// The next text line; past the bottom edge the window scrolls up one line
// and the cursor stays on its last line. The cursor goes to the left edge.
void line_advance() {
  Wy = static_cast<i16>(Wy + 2);
  if (Wy >= Wye) {
    scroll_text_window();
    Wy = static_cast<i16>(Wy - 2);
  }
  Wx = Wxs;
}

// Output that starts with the cursor on or below the bottom edge scrolls
// first and continues on the last line, from the left edge like every other
// line advance.
void entry_check() {
  if (Wy >= Wye) {
    scroll_text_window();
    Wy = static_cast<i16>(Wy - 2);
    Wx = Wxs;
  }
}

void write_mixed(const char* text) {
  SavedSetting method(METHOD);
  METHOD = kMethodOpaque;
  entry_check();
  for (const uint8_t* s = bytes(text); *s;) {
    BUF_SET(FNTbuf, 0, 32);
    // A character never starts in the window's last column.
    if (Wx >= Wxe - 1) line_advance();
    uint8_t c = *s;
    if (c == '\n') {
      line_advance();
      ++s;
    } else if (c == '\t') {
      Wx = static_cast<i16>(Wx + 7);
      ++s;
    } else if (c < 0x80) {
      ENG_OUT(Wx, Wy, COLORT, c);
      Wx = static_cast<i16>(Wx + 1);
      ++s;
    } else {
      // A symbol or a Johab syllable with the byte after it; a lead byte
      // right before the NUL ends the text.
      if (load_char(s, FNTbuf) == 0) break;
      put_glyph(Wx, Wy, FNTbuf, 32, COLORT);
      Wx = static_cast<i16>(Wx + 2);
      s += 2;
    }
  }
}

void write_english(const char* text) {
  SavedSetting method(METHOD);
  METHOD = kMethodOpaque;
  entry_check();
  for (const uint8_t* s = bytes(text); *s; ++s) {
    if (*s == '\n') {
      line_advance();
    } else if (*s == '\t') {
      Wx = static_cast<i16>(Wx + 7);
    } else {
      if (Wx >= Wxe) line_advance();
      ENG_OUT(Wx, Wy, COLORT, *s);
      Wx = static_cast<i16>(Wx + 1);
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
  TextOperation op("WHE_OUTS", Wx, Wy, COLORT, text);
  write_mixed(text);
}

void WENG_OUTS(const char* text) {
  if (text_window_inverted()) return;
  if (*text == 0) {
    write_english(text);
    return;
  }
  TextOperation op("WENG_OUTS", Wx, Wy, COLORT, text, static_cast<std::size_t>(-1), TextCoding::english);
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
    TextOperation op("WHE_OUTS_F", Wx, Wy, COLORT, buf);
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
    TextOperation op("WENG_OUTS_F", Wx, Wy, COLORT, buf, static_cast<std::size_t>(-1), TextCoding::english);
    write_english(buf);
  } else {
    write_english(buf);  // the entry check only
  }
  return static_cast<i16>(n);
}
