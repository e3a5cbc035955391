// Key codes through the modelled BIOS keyboard, the blink phases of
// Wait_Key and the cursor cell on both adapter families.
#include <gtest/gtest.h>

#include <vector>

#include "hangul/display/display.h"
#include "hangul/input/input.h"
#include "hangul/text/text.h"
#include "tests/support/input_fixture.h"
#include "tests/support/johab_text.h"

namespace {

using testing_support::InputTest;
using testing_support::PatientHost;

class Keys : public InputTest {};

TEST_F(Keys, KeyCodes) {
  struct Case {
    uint8_t ch, scan;
    i16 code;
    const char* key;
  };
  const Case cases[] = {
      {0, 0x23, 291, "Alt-H"},
      {0, 0x2D, 301, "Alt-X"},
      {0, 0x2E, 302, "Alt-C"},
      {0, 0x3E, 318, "F4"},
      {0, 0x47, 327, "Home"},
      {0, 0x53, 339, "Del"},
      {0xE0, 0, -32, "E0h from the keypad"},
      {0x80, 0, -128, "80h"},
      {0xFF, 0, -1, "FFh"},
      {'1', 0x02, 49, "1"},
      {13, 0x1C, 13, "Enter"},
      {25, 0x15, 25, "Ctrl-Y"},
      {0x7F, 0x0E, 127, "7Fh"},
  };
  for (const auto& c : cases) type_raw(c.ch, c.scan);
  for (const auto& c : cases) EXPECT_EQ(KEY_GETC(), c.code) << c.key;
}

TEST_F(Keys, KeyScriptNamesArriveAsTheirCodes) {
  type("<Alt-H><Alt-X><Alt-C><F4><Esc><Backspace><Space><Up><PgUp><Left><Right><End><Down><PgDn><Ins>");
  for (int code : {291, 301, 302, 318, 27, 8, 32, 328, 329, 331, 333, 335, 336, 337, 338}) EXPECT_EQ(KEY_GETC(), code);
}

TEST_F(Keys, ShiftStateIsReadWhenAsked) {
  type("<LShift-Space>a<RShift-Space>");
  EXPECT_EQ(KEY_GETC(), 32);
  EXPECT_EQ(shift_state(), kShiftLeft);
  EXPECT_EQ(KEY_GETC(), 'a');
  EXPECT_EQ(shift_state(), 0);
  EXPECT_EQ(KEY_GETC(), 32);
  EXPECT_EQ(shift_state(), kShiftRight);
}

// A field at (10, 20) with the cursor on `text` at `at`.
class Cursor : public InputTest {
 protected:
  explicit Cursor(pc::Profile p = pc::vga_profile()) : InputTest(p) {}
  uint8_t text[256] = {};
  void field(const std::vector<uint8_t>& t, int at, int english = 0) {
    std::copy(t.begin(), t.end(), text);
    hgl::edit.Xpos = 10;
    hgl::edit.Ypos = 20;
    hgl::edit.pos = static_cast<i16>(at);
    hgl::edit.e_h_mode = static_cast<i16>(english ? 0 : 1);
  }
};

// Polls see the cursor colour for the first 700-poll phase, then the
// normal look for the next, and so on; the key leaves the normal look.
TEST_F(Cursor, BlinkPhasesPlanar) {
  ASSERT_EQ(INIT_MODE(0), 0);
  hgl::display.COLORB = 1;
  hgl::display.COLORC = 13;
  hgl::display.COLORT = 14;
  field({'a', 'b'}, 2);  // the blank after the text
  PatientHost patient;
  machine().set_host(&patient);
  patient.idle = 1500;
  patient.keys = {{{'x', 0x2D}, 0}};
  std::vector<int> seen;
  patient.on_poll = [&](pc::Machine&) { seen.push_back(pixel(8 * 12, 8 * 20)); };
  EXPECT_EQ(Wait_Key(text), 'x');
  ASSERT_EQ(seen.size(), 1501u);
  EXPECT_EQ(seen[0], 0);  // nothing drawn before the first poll
  for (int k = 1; k <= 701; ++k) ASSERT_EQ(seen[k], 13) << "poll " << k;
  for (int k = 702; k <= 1402; ++k) ASSERT_EQ(seen[k], 1) << "poll " << k;
  for (int k = 1403; k <= 1500; ++k) ASSERT_EQ(seen[k], 13) << "poll " << k;
  EXPECT_TRUE(cell_is(12, 20, 1, english(' '), 14, 1));
}

TEST_F(Cursor, KeyAlreadyWaitingGivesNoBlink) {
  ASSERT_EQ(INIT_MODE(0), 0);
  hgl::display.COLORB = 1;
  hgl::display.COLORC = 13;
  hgl::display.COLORT = 14;
  field({'a'}, 0);
  type("q");
  ASSERT_TRUE(machine().key_waiting());
  int polls = 0;
  PatientHost patient;
  patient.on_poll = [&](pc::Machine&) { ++polls; };
  machine().set_host(&patient);
  EXPECT_EQ(Wait_Key(text), 'q');
  EXPECT_EQ(polls, 0);
  EXPECT_TRUE(cell_is(10, 20, 1, english('a'), 14, 1));
}

TEST_F(Cursor, CellsPlanar) {
  ASSERT_EQ(INIT_MODE(0), 0);
  hgl::display.COLORT = 15;
  const auto wa = testing_support::johab_bytes("와");  // second byte C1h
  // Hangul/English editor: the two-byte character blinks whole.
  field({'a', wa[0], wa[1], 'b'}, 1);
  Draw_Cursor_V(13, text);
  EXPECT_TRUE(cell_is(11, 20, 2, composed(wa[0], wa[1]).data(), 15, 13));
  EXPECT_EQ(count(80, 160, 88, 176, 13), 0);  // the a is not touched
  // English editor: the same byte is one English glyph.
  BOX_FILL(0, 20, 80, 22, 0);
  hgl::edit.e_h_mode = 0;
  Draw_Cursor_V(13, text);
  EXPECT_TRUE(cell_is(11, 20, 1, english(wa[0]), 15, 13));
  EXPECT_EQ(count(96, 160, 104, 176, 0), 128);  // the second byte's column stays as it was
  // After the text: a blank.
  hgl::edit.e_h_mode = 1;
  hgl::edit.pos = 4;
  Draw_Cursor_V(5, text);
  EXPECT_TRUE(cell_is(14, 20, 1, english(' '), 15, 5));
}

class CursorHercules : public Cursor {
 protected:
  CursorHercules() : Cursor(*pc::profile_by_name("hercules")) {}
};

TEST_F(CursorHercules, BlinkAndCells) {
  ASSERT_EQ(INIT_MODE(0), 0);
  for (i16 text_colour : {i16{15}, i16{0}}) {
    hgl::display.COLORT = text_colour;
    const i16 opposite = text_colour == 15 ? 0 : 15;
    field({'H', 'i'}, 0);
    PatientHost patient;
    machine().set_host(&patient);
    patient.idle = 800;
    patient.keys = {{{'x', 0x2D}, 0}};
    std::vector<int> lit;  // lit pixels of the cell at each poll
    patient.on_poll = [&](pc::Machine&) { lit.push_back(count(80, 160, 88, 176, 15)); };
    EXPECT_EQ(Wait_Key(text), 'x');
    ASSERT_EQ(lit.size(), 801u);
    int ink = 0;
    for (int line = 0; line < 16; ++line) ink += __builtin_popcount(english('H')[line]);
    // Opaque Hercules glyphs: colour 15 lights the ink, colour 0 lights the
    // paper (inverse video). First phase the opposite colour, then COLORT.
    auto lit_for = [&](i16 c) { return c == 15 ? ink : 128 - ink; };
    EXPECT_EQ(lit[1], lit_for(opposite)) << text_colour;
    EXPECT_EQ(lit[701], lit_for(opposite)) << text_colour;
    EXPECT_EQ(lit[702], lit_for(text_colour)) << text_colour;
    EXPECT_TRUE(cell_is(10, 20, 1, english('H'), text_colour == 15 ? 15 : 0, text_colour == 15 ? 0 : 15))
        << text_colour;
  }
  // The two-byte cell on Hercules: glyph colour 15 on black.
  const auto han = testing_support::johab_bytes("한");
  field({han[0], han[1]}, 0);
  Draw_Cursor_H(15, text);
  EXPECT_TRUE(cell_is(10, 20, 2, composed(han[0], han[1]).data(), 15, 0));
}

}  // namespace
