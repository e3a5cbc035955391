// ENG_GETS, the English line editor: every byte one character drawn with
// the English font, the cursor moving byte by byte.
#include <cstring>

#include "hangul/input/detail/editor_common.h"
#include "hangul/text/text.h"

using editor::chars;

namespace {

void redraw_from(const uint8_t* buf, int p) {
  ENG_OUTS_BK(static_cast<i16>(Xpos + p), Ypos, COLORB, COLORT, chars(buf + p));
}

void character_path(uint8_t* buf, uint8_t b) {
  if (ins_flag) {
    if (edit_length(buf) >= in_max) return;
    ins_proc(1, buf);
  } else if (pos >= in_max) {
    return;
  }
  // Overwriting the first byte of a two-byte character leaves its second
  // byte as a space; a high byte that ends the text has none.
  if (buf[pos] >= 0x80 && buf[pos + 1]) buf[pos + 1] = ' ';
  buf[pos] = b;
  redraw_from(buf, pos);
  pos = static_cast<i16>(pos + 1);
  if (!ins_flag && pos >= in_max) pos = static_cast<i16>(pos - 1);
}

}  // namespace

void e_left_proc() {
  if (pos > 0) pos = static_cast<i16>(pos - 1);
}

void e_right_proc(uint8_t* buf) {
  if (pos < edit_length(buf)) pos = static_cast<i16>(pos + 1);
}

void e_del_proc(uint8_t* buf) {
  int n = edit_length(buf);
  if (pos >= n) return;
  std::memmove(buf + pos, buf + pos + 1, static_cast<std::size_t>(n - pos - 1));
  buf[n - 1] = 0;
  ENG_OUTS_BK(static_cast<i16>(Xpos + n - 1), Ypos, COLORB, COLORT, " ");
}

void e_bs_proc(uint8_t* buf) {
  if (pos <= 0) return;
  pos = static_cast<i16>(pos - 1);
  e_del_proc(buf);
  redraw_from(buf, pos);
}

i16 ENG_GETS(i16 x, i16 y, i16 bkcolour, i16 colour, i16 max, char* buffer) {
  mode = 0;
  const editor::SavedColours saved;
  COLORT = colour;
  COLORB = bkcolour;
  uint8_t edit[kEditBufferSize];
  const editor::Viewed viewed(edit);
  Xpos = x;
  Ypos = y;
  in_max = max;
  pos = editor::load(edit, buffer);
  e_h_mode = 0;
  bool first_key_done = pos == 0;
  ENG_OUTS_BK(x, y, colour, bkcolour, chars(edit));
  initCode();  // so that the shared Home and End find no syllable

  for (;;) {
    i16 key = Wait_Key(edit);
    if (!first_key_done) {
      first_key_done = true;
      if (editor::replaces_default(key)) {
        ENG_OUTS_BK(x, y, COLORB, COLORT, editor::Blanks(edit_length(edit)).text);
        std::memset(edit, 0, sizeof edit);
        pos = 0;
      } else {
        ENG_OUTS_BK(x, y, COLORB, COLORT, chars(edit));
      }
    }

    if (editor::accepts(key)) {
      editor::store(edit, buffer);
      saved.restore();
      return key;
    }
    switch (key) {
      case kKeyBackspace: e_bs_proc(edit); break;
      case kKeyEsc: saved.restore(); return kKeyEsc;
      case kKeyCtrlY:
        ENG_OUTS_LEN(x, y, colour, edit_length(edit), "");
        std::memset(edit, 0, sizeof edit);
        Xpos = x;
        Ypos = y;
        pos = 0;
        break;
      case kKeyHome: home_proc(edit); break;
      case kKeyLeft: e_left_proc(); break;
      case kKeyRight: e_right_proc(edit); break;
      case kKeyEnd: end_proc(edit); break;
      case kKeyIns: ins_flag = static_cast<i16>(1 - ins_flag); break;
      case kKeyDel:
        e_del_proc(edit);
        redraw_from(edit, pos);
        break;
      default:
        // Extended keys not in the table and negative codes type nothing.
        if (key > 0 && key <= 255) character_path(edit, static_cast<uint8_t>(key));
        break;
    }
  }
}
