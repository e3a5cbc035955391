// HE_GETS, the Hangul/English line editor, and its editing operations.
#include <cstring>

#include "hangul/input/detail/editor_common.h"
#include "hangul/input/input.h"
#include "hangul/text/text.h"
#include "platform/dos.h"

using editor::chars;
using editor::commit_within_field;

namespace {

// The text from byte p on, drawn at its column in the field's normal colours.
void redraw_from(const uint8_t* buf, int p) {
  HE_OUTS_BK(static_cast<i16>(hgl::edit.Xpos + p), hgl::edit.Ypos, hgl::display.COLORB, hgl::display.COLORT,
             chars(buf + p));
}

void draw_blanks(int column, int n) {
  HE_OUTS_BK(static_cast<i16>(hgl::edit.Xpos + column), hgl::edit.Ypos, hgl::display.COLORB, hgl::display.COLORT,
             editor::Blanks(n).text);
}

// Commits a syllable under composition and leaves the cursor on it.
void commit_and_step_back(uint8_t* buf) {
  if (!is_complete()) {
    complete_2(buf);
    hgl::edit.pos = static_cast<i16>(hgl::edit.pos - 2);
  }
}

// A two-byte character in the last cell reaches one column past the field;
// when an edit has cut the text back inside the field, that column is cleared.
void clear_past_field(int length_before, const uint8_t* buf) {
  if (length_before > hgl::edit.in_max && edit_length(buf) <= hgl::edit.in_max) draw_blanks(hgl::edit.in_max, 1);
}

void tone(unsigned hz) {
  pc::dos::sound(hz);
  pc::dos::delay(kToggleToneMs);
  pc::dos::nosound();
}

// Removes the character at pos (no syllable under composition) and closes
// the gap on screen.
void remove_at_cursor(uint8_t* buf) {
  int n = edit_length(buf);
  if (hgl::edit.pos >= n) return;                                       // the cursor after the text: nothing to remove
  int w = buf[hgl::edit.pos] >= 0x80 && hgl::edit.pos + 1 < n ? 2 : 1;  // a lead byte ending the text goes alone
  std::memmove(buf + hgl::edit.pos, buf + hgl::edit.pos + w, static_cast<std::size_t>(n - hgl::edit.pos - w));
  for (int k = n - w; k < n; ++k) buf[k] = 0;
  draw_blanks(n - w, w);
  int next = buf[hgl::edit.pos] >= 0x80 ? 2 : 1;
  redraw_from(buf, hgl::edit.pos + next);
}

void jamo_path(uint8_t* buf, i16 code) {
  const int length_before = edit_length(buf);
  if (!jamo_store(buf, code)) return;
  clear_past_field(length_before, buf);
  // The character before may just have been completed and changed (간
  // becoming 가 when its ㄴ moved on); what follows may have moved right.
  if (is_hangul(buf) == 2) {
    const char before[3] = {static_cast<char>(buf[hgl::edit.pos - 2]), static_cast<char>(buf[hgl::edit.pos - 1]), '\0'};
    HE_OUTS_BK(static_cast<i16>(hgl::edit.Xpos + hgl::edit.pos - 2), hgl::edit.Ypos, hgl::display.COLORB,
               hgl::display.COLORT, before);
  }
  if (hgl::edit.pos + 2 < hgl::edit.in_max) redraw_from(buf, hgl::edit.pos + 2);
  // The syllable itself is shown by the cursor cell.
}

}  // namespace

// Second bytes may be 80h or above too, so the walk starts at the text's
// first byte. A walk that steps over pos (only a malformed text, with a lone
// lead byte, puts the cursor inside a character) counts as one byte, so that
// the cursor never moves before the text's start.
i16 is_hangul(const uint8_t* buf) {
  int i = 0, last = 0;
  while (i < hgl::edit.pos) {
    last = buf[i] >= 0x80 ? 2 : 0;
    i += buf[i] >= 0x80 ? 2 : 1;
  }
  return last == 2 && i == hgl::edit.pos ? 2 : 0;
}

void left_proc(uint8_t* buf) {
  if (hgl::edit.pos == 0) return;
  commit_and_step_back(buf);
  hgl::edit.pos = static_cast<i16>(hgl::edit.pos - (is_hangul(buf) == 2 ? 2 : 1));
}

void right_proc(uint8_t* buf) {
  if (hgl::edit.pos >= edit_length(buf)) return;
  commit_and_step_back(buf);
  hgl::edit.pos = static_cast<i16>(hgl::edit.pos + (buf[hgl::edit.pos] >= 0x80 && buf[hgl::edit.pos + 1] ? 2 : 1));
}

void del_proc(uint8_t* buf) {
  if (hgl::edit.pos >= edit_length(buf)) return;
  commit_and_step_back(buf);
  remove_at_cursor(buf);
}

void bs_proc(uint8_t* buf) {
  if (is_complete()) {
    if (hgl::edit.pos == 0) return;
    hgl::edit.pos = static_cast<i16>(hgl::edit.pos - (is_hangul(buf) == 2 ? 2 : 1));
    remove_at_cursor(buf);
    return;
  }
  han_take_back();
  if (is_complete()) {
    remove_at_cursor(buf);  // the syllable's two bytes
    return;
  }
  store_syllable(buf);
  redraw_from(buf, hgl::edit.pos);
}

void home_proc(uint8_t* buf) {
  if (!is_complete()) complete_2(buf);
  hgl::edit.pos = 0;
}

// After the text; on a text longer than the field (in_max + 1 bytes: a
// two-byte character in the last cell), on the start of the character that
// covers the last cell, so that Del there removes all of it.
void end_proc(uint8_t* buf) {
  if (!is_complete()) complete_2(buf);
  const int n = edit_length(buf);
  if (n <= hgl::edit.in_max) {
    hgl::edit.pos = static_cast<i16>(n);
    return;
  }
  int start = 0;
  for (int i = 0; i < n && i <= hgl::edit.in_max;) {
    start = i;
    i += buf[i] >= 0x80 && i + 1 < n ? 2 : 1;
  }
  hgl::edit.pos = static_cast<i16>(start);
}

namespace {

// HE_GETS's parts of the shared key loop.
struct HangulEnglish {
  static constexpr i16 kEhMode = 1;
  static void enter() {}
  static void draw(i16 x, i16 y, i16 background, i16 colour, const char* text) {
    HE_OUTS_BK(x, y, background, colour, text);
  }
  static void blank(i16 x, i16 y, i16 colour, i16 n) { HE_OUTS_LEN(x, y, colour, n, ""); }
  static void backspace(uint8_t* buf) { bs_proc(buf); }
  static void left(uint8_t* buf) { left_proc(buf); }
  static void right(uint8_t* buf) { right_proc(buf); }
  static void del(uint8_t* buf) { del_proc(buf); }

  // Space with a Shift key toggles the input mode (Left Shift) or the
  // layout (Right Shift); F4 opens the symbol picker; every other key goes
  // by layout.
  static void type(uint8_t* buf, i16 key) {
    if (key == kKeySpace) {
      int shift = shift_state();
      commit_within_field(buf);
      if (shift & kShiftLeft) {
        hgl::automaton.mode = hgl::automaton.mode == 1 ? 0 : 1;
        tone(kHanEngToneHz);
      } else if (shift & kShiftRight) {
        hgl::automaton.HANMETHOD = hgl::automaton.HANMETHOD == 3 ? 2 : 3;
        tone(kLayoutToneHz);
      } else {
        by_layout(buf, key);
      }
    } else if (key == kKeyF4) {
      pick_symbol(buf);
    } else {
      by_layout(buf, key);
    }
  }

  // Any other key: by layout, the jamo path or the character path.
  static void by_layout(uint8_t* buf, i16 key) {
    LayoutKey a = layout_key(key, (shift_state() & (kShiftLeft | kShiftRight)) != 0);
    if (a.path == LayoutKey::kJamo) jamo_path(buf, a.value);
    else if (a.path == LayoutKey::kCharacter) editor::type_character<HangulEnglish>(buf, static_cast<uint8_t>(a.value));
  }

  // The picker, when one more byte fits. A syllable under composition
  // stays pending while it runs.
  static void pick_symbol(uint8_t* buf) {
    if (edit_length(buf) + 1 > hgl::edit.in_max) return;
    const bool pending = !is_complete();
    const i16 before = hgl::edit.pos;
    if (hgl::display.MODE_FLAG == 0) GRAPH_C_V(buf);
    else GRAPH_C_H(buf);
    // Overwrite mode: the symbol took the pending syllable's two bytes; the
    // syllable goes on in the two bytes after the symbol, and is written
    // there now, so that it always has its bytes at the cursor (a second
    // symbol could otherwise make the text outgrow the field).
    if (pending && !hgl::edit.ins_flag && hgl::edit.pos != before) store_syllable(buf);
  }
};

}  // namespace

i16 HE_GETS(i16 x, i16 y, i16 bkcolour, i16 colour, i16 max, char* buffer) {
  return editor::edit_line<HangulEnglish>(x, y, bkcolour, colour, max, buffer);
}
