// What the two line editors share: entry and exit of the field state, the
// private edit buffer, and the key loop itself (edit_line), into which each
// editor puts its own parts as a small policy class.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "hangul/display/display.h"
#include "hangul/input/detail/automaton.h"
#include "hangul/input/input.h"

namespace editor {

// The caller's COLORT and COLORB, put back on every return.
struct SavedColours {
  i16 text = hgl::display.COLORT, background = hgl::display.COLORB;
  void restore() const {
    hgl::display.COLORT = text;
    hgl::display.COLORB = background;
  }
};

// Shows the edit buffer in edit_view for the length of an editor call.
struct Viewed {
  explicit Viewed(const uint8_t* text) { hgl::edit.edit_view.text = text; }
  ~Viewed() { hgl::edit.edit_view.text = nullptr; }
  Viewed(const Viewed&) = delete;
  Viewed& operator=(const Viewed&) = delete;
};

// Clears the edit buffer and copies the default text in (at most what the
// buffer holds with its terminating zero); gives the text's length.
inline i16 load(uint8_t (&edit)[kEditBufferSize], const char* buffer) {
  std::memset(edit, 0, sizeof edit);
  std::size_t n = strnlen(buffer, kEditBufferSize - 1);
  std::memcpy(edit, buffer, n);
  return static_cast<i16>(n);
}

// The edited text back into the caller's buffer, terminating zero included.
inline void store(const uint8_t (&edit)[kEditBufferSize], char* buffer) {
  std::memcpy(buffer, edit, std::strlen(reinterpret_cast<const char*>(edit)) + 1);
}

inline const char* chars(const uint8_t* p) { return reinterpret_cast<const char*>(p); }

// A run of n blanks (n < kEditBufferSize).
struct Blanks {
  char text[kEditBufferSize];
  explicit Blanks(int n) {
    std::memset(text, ' ', static_cast<std::size_t>(n));
    text[n] = '\0';
  }
};

// Key codes that end editing and copy the text back.
constexpr bool accepts(i16 key) {
  return key == kKeyEnter || key == kKeyUp || key == kKeyPgUp || key == kKeyDown || key == kKeyPgDn;
}

// First-key rule: a key that types something (codes 28..255) replaces a
// non-empty default text; any other key keeps it.
constexpr bool replaces_default(i16 key) { return key >= 28 && key <= 255; }

// Commits a syllable under composition; at the field's end the cursor stays
// on it. (ENG_GETS never composes: there it finds nothing to commit.)
inline void commit_within_field(uint8_t* buf) {
  if (!is_complete()) {
    complete_2(buf);
    if (hgl::edit.pos >= hgl::edit.in_max) hgl::edit.pos = static_cast<i16>(hgl::edit.pos - 2);
  }
}

// A typed character at the cursor, the one path of both editors: a syllable
// under composition is committed first, insert mode opens a byte's gap when
// the field has room, overwrite mode replaces the byte at the cursor. The
// second byte of an overwritten two-byte character becomes a space (a lone
// high byte that ends the text has none); past the field's last cell it
// ends the text instead, and the column it covered there is cleared. The
// cursor stays on the last cell in overwrite mode.
template <class Editor>
void type_character(uint8_t* buf, uint8_t b) {
  const int length_before = edit_length(buf);
  commit_within_field(buf);
  if (hgl::edit.ins_flag) {
    if (edit_length(buf) >= hgl::edit.in_max) return;
    ins_proc(1, buf);
  } else if (hgl::edit.pos >= hgl::edit.in_max) {
    return;
  }
  if (buf[hgl::edit.pos] >= 0x80 && buf[hgl::edit.pos + 1])
    buf[hgl::edit.pos + 1] = hgl::edit.pos + 1 < hgl::edit.in_max ? ' ' : 0;
  buf[hgl::edit.pos] = b;
  const auto x = [](int column) { return static_cast<i16>(hgl::edit.Xpos + column); };
  Editor::draw(x(hgl::edit.pos), hgl::edit.Ypos, hgl::display.COLORB, hgl::display.COLORT, chars(buf + hgl::edit.pos));
  if (length_before > hgl::edit.in_max && edit_length(buf) <= hgl::edit.in_max)
    Editor::draw(x(hgl::edit.in_max), hgl::edit.Ypos, hgl::display.COLORB, hgl::display.COLORT, " ");
  hgl::edit.pos = static_cast<i16>(hgl::edit.pos + 1);
  if (!hgl::edit.ins_flag && hgl::edit.pos >= hgl::edit.in_max) hgl::edit.pos = static_cast<i16>(hgl::edit.pos - 1);
}

// The key loop of both line editors: entry, the first-key rule, the keys
// that end editing, Ctrl-Y, Home, End and Ins. What differs between them
// comes from `Editor`, a class of static members:
//   kEhMode               e_h_mode during the call
//   enter()               first thing on entry (ENG_GETS: English input)
//   draw(x, y, b, c, t)   the editor's string output on background b
//   blank(x, y, c, n)     Ctrl-Y: n columns blanked in background colour c
//   backspace, left, right, del (buf)   the editing operations
//   type(buf, key)        every other key: toggles, picker, typing
template <class Editor>
i16 edit_line(i16 x, i16 y, i16 bkcolour, i16 colour, i16 max, char* buffer) {
  Editor::enter();
  const SavedColours saved;
  hgl::display.COLORT = colour;
  hgl::display.COLORB = bkcolour;
  uint8_t edit[kEditBufferSize];
  const Viewed viewed(edit);
  hgl::edit.Xpos = x;
  hgl::edit.Ypos = y;
  // A wider field is held to what the edit buffer takes, so that no key
  // can carry the text past it (or past the caller's max + 2 bytes).
  hgl::edit.in_max = std::clamp<i16>(max, 0, kMaxFieldBytes);
  hgl::edit.pos = load(edit, buffer);
  hgl::edit.e_h_mode = Editor::kEhMode;
  bool first_key_done = hgl::edit.pos == 0;
  Editor::draw(x, y, colour, bkcolour, chars(edit));  // the default text in inverse colours
  initCode();  // nothing under composition (for ENG_GETS, so that Home and End find none)

  for (;;) {
    i16 key = Wait_Key(edit);
    if (!first_key_done) {
      first_key_done = true;
      if (replaces_default(key)) {
        Editor::draw(x, y, hgl::display.COLORB, hgl::display.COLORT, Blanks(edit_length(edit)).text);
        std::memset(edit, 0, sizeof edit);
        hgl::edit.pos = 0;
      } else {
        Editor::draw(x, y, hgl::display.COLORB, hgl::display.COLORT, chars(edit));
      }
    }

    if (accepts(key)) {
      commit_within_field(edit);
      store(edit, buffer);
      saved.restore();
      return key;
    }
    switch (key) {
      case kKeyBackspace: Editor::backspace(edit); break;
      case kKeyEsc:
        commit_within_field(edit);
        saved.restore();
        return kKeyEsc;
      case kKeyCtrlY:
        Editor::blank(x, y, colour, edit_length(edit));
        std::memset(edit, 0, sizeof edit);
        hgl::edit.Xpos = x;
        hgl::edit.Ypos = y;
        hgl::edit.pos = 0;
        initCode();
        break;
      case kKeyHome: home_proc(edit); break;
      case kKeyLeft: Editor::left(edit); break;
      case kKeyRight: Editor::right(edit); break;
      case kKeyEnd: end_proc(edit); break;
      case kKeyIns:
        hgl::edit.ins_flag = static_cast<i16>(1 - hgl::edit.ins_flag);
        commit_within_field(edit);
        break;
      case kKeyDel: Editor::del(edit); break;
      default: Editor::type(edit, key); break;
    }
  }
}

}  // namespace editor
