// Wait_Key and the cursor cell: the character under the cursor of a line
// editor, redrawn opaque in alternating colours while no key is waiting.
#include "hangul/display/display.h"
#include "hangul/input/input.h"
#include "hangul/text/text.h"

const WaitKeyFn Wait_Key_V_H[2] = {Wait_Key_V, Wait_Key_H};

i16 Wait_Key(const uint8_t* text) { return Wait_Key_V_H[hgl::display.MODE_FLAG](text); }

namespace {

// The cell string at pos: the character there, or a blank after the text.
// In the English editor every byte is one character.
void cursor_cell(const uint8_t* text, char cell[3]) {
  uint8_t b = text[hgl::edit.pos];
  cell[0] = b ? static_cast<char>(b) : ' ';
  cell[1] = b >= 0x80 && hgl::edit.e_h_mode == 1 ? static_cast<char>(text[hgl::edit.pos + 1]) : '\0';
  cell[2] = '\0';
}

void draw_cell(i16 background, i16 colour, const uint8_t* text) {
  char cell[3];
  cursor_cell(text, cell);
  i16 x = static_cast<i16>(hgl::edit.Xpos + hgl::edit.pos);
  if (hgl::edit.e_h_mode == 1) HE_OUTS_BK(x, hgl::edit.Ypos, background, colour, cell);
  else ENG_OUTS_BK(x, hgl::edit.Ypos, background, colour, cell);
}

// Polls the keyboard status up to one blink phase long; true as soon as a
// keystroke is waiting.
void wait_one_phase() {
  for (int i = 0; i < kBlinkPolls; ++i)
    if (bios_key_waiting()) return;
}

}  // namespace

void Draw_Cursor_V(i16 colour, const uint8_t* text) { draw_cell(colour, hgl::display.COLORT, text); }

void Draw_Cursor_H(i16 colour, const uint8_t* text) { draw_cell(0, colour, text); }

i16 Wait_Key_V(const uint8_t* text) {
  i16 c = hgl::display.COLORB;
  while (!bios_key_waiting()) {
    c = c == hgl::display.COLORB ? hgl::display.COLORC : hgl::display.COLORB;
    Draw_Cursor_V(c, text);
    wait_one_phase();
  }
  Draw_Cursor_V(hgl::display.COLORB, text);
  return bios_read_key();
}

// Hercules has no cursor colour: the glyph colour alternates between the
// text colour and its opposite, which with text colour 15 is inverse video.
i16 Wait_Key_H(const uint8_t* text) {
  const i16 opposite = hgl::display.COLORT == 15 ? 0 : 15;
  i16 c = hgl::display.COLORT;
  while (!bios_key_waiting()) {
    c = c == hgl::display.COLORT ? opposite : hgl::display.COLORT;
    Draw_Cursor_H(c, text);
    wait_one_phase();
  }
  Draw_Cursor_H(hgl::display.COLORT, text);
  return bios_read_key();
}
