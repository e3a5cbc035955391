// ENG_GETS, the English line editor: every byte one character drawn with
// the English font, the cursor moving byte by byte.
#include <cstring>

#include "hangul/input/detail/editor_common.h"
#include "hangul/text/text.h"

using editor::chars;

namespace {

void redraw_from(const uint8_t* buf, int p) {
  ENG_OUTS_BK(static_cast<i16>(hgl::edit.Xpos + p), hgl::edit.Ypos, hgl::display.COLORB, hgl::display.COLORT,
              chars(buf + p));
}

}  // namespace

void e_left_proc() {
  if (hgl::edit.pos > 0) hgl::edit.pos = static_cast<i16>(hgl::edit.pos - 1);
}

void e_right_proc(uint8_t* buf) {
  if (hgl::edit.pos < edit_length(buf)) hgl::edit.pos = static_cast<i16>(hgl::edit.pos + 1);
}

void e_del_proc(uint8_t* buf) {
  int n = edit_length(buf);
  if (hgl::edit.pos >= n) return;
  std::memmove(buf + hgl::edit.pos, buf + hgl::edit.pos + 1, static_cast<std::size_t>(n - hgl::edit.pos - 1));
  buf[n - 1] = 0;
  ENG_OUTS_BK(static_cast<i16>(hgl::edit.Xpos + n - 1), hgl::edit.Ypos, hgl::display.COLORB, hgl::display.COLORT, " ");
}

void e_bs_proc(uint8_t* buf) {
  if (hgl::edit.pos <= 0) return;
  hgl::edit.pos = static_cast<i16>(hgl::edit.pos - 1);
  e_del_proc(buf);
  redraw_from(buf, hgl::edit.pos);
}

namespace {

// ENG_GETS's parts of the shared key loop.
struct English {
  static constexpr i16 kEhMode = 0;
  static void enter() { hgl::automaton.mode = 0; }
  static void draw(i16 x, i16 y, i16 background, i16 colour, const char* text) {
    ENG_OUTS_BK(x, y, background, colour, text);
  }
  static void blank(i16 x, i16 y, i16 colour, i16 n) { ENG_OUTS_LEN(x, y, colour, n, ""); }
  static void backspace(uint8_t* buf) { e_bs_proc(buf); }
  static void left(uint8_t*) { e_left_proc(); }
  static void right(uint8_t* buf) { e_right_proc(buf); }
  static void del(uint8_t* buf) {
    e_del_proc(buf);
    redraw_from(buf, hgl::edit.pos);
  }
  // Space and F4 are keys like any other here; extended keys not in the
  // table and negative codes type nothing.
  static void type(uint8_t* buf, i16 key) {
    if (key > 0 && key <= 255) editor::type_character<English>(buf, static_cast<uint8_t>(key));
  }
};

}  // namespace

i16 ENG_GETS(i16 x, i16 y, i16 bkcolour, i16 colour, i16 max, char* buffer) {
  return editor::edit_line<English>(x, y, bkcolour, colour, max, buffer);
}
