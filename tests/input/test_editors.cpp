// The line editors driven through the modelled keyboard: stored text and
// results for the editing keys, limits, toggles and their tones, and the
// field on screen.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "hangul/display/display.h"
#include "hangul/input/detail/automaton.h"
#include "hangul/input/input.h"
#include "hangul/library.h"
#include "hangul/text/text.h"
#include "tests/support/input_fixture.h"
#include "tests/support/johab_text.h"

namespace {

using testing_support::Bytes;
using testing_support::c_bytes;
using testing_support::johab_bytes;
using testing_support::operator+;

// Runs the line editors HE_GETS and ENG_GETS on scripted keys and checks the returned key code,
// the stored text, the flags they leave behind, the tones and the pixels of the field. A call
// returns only at an accepting key or Esc, so the script must be queued before it and must end in
// such a key. Layout, input mode and insert flag are globals under hgl that outlive a call, which
// is why the table tests reset the library for each case. Tests that look at the screen in
// mid-edit install a PatientHost, whose on_poll callback runs while the editor waits for a key.
class Editors : public testing_support::InputTest {
 protected:
  // The profile is a parameter so that a derived fixture can run the same set-up on another
  // display adapter.
  explicit Editors(pc::Profile p = pc::vga_profile()) : InputTest(p) {}
  // A fatal failure here keeps the test body from running, so no test draws without a graphics
  // mode.
  void SetUp() override { ASSERT_EQ(INIT_MODE(0), 0); }
  // The fields edited in this buffer have a capacity of 10 bytes at most, which leaves ample room
  // for the extra byte a last syllable may take and for the terminator.
  char buffer[258] = {};
  void set_default(const Bytes& b) {
    // Clearing first terminates the new default and removes the tail of a longer text from the
    // case before.
    std::memset(buffer, 0, sizeof buffer);
    // data() of an empty vector may be null, which memcpy must not be given even for a length of
    // zero.
    if (!b.empty()) std::memcpy(buffer, b.data(), b.size());
  }
  Bytes text() const { return c_bytes(reinterpret_cast<const uint8_t*>(buffer)); }
};

// One call of HE_GETS: the three globals it starts from, the capacity, the default text in the
// buffer, the keys, and the text and key code expected back. The last member only labels a
// failure.
struct HeCase {
  int layout, hangul, insert, max;
  Bytes initial;
  const char* keys;
  Bytes expected;
  i16 result;
  const char* why;
};

TEST_F(Editors, HeGetsKeySequences) {
  // Results are 13 for Enter, 27 for Esc and 256 plus the scan code for an extended key: Down has
  // scan code 80 and returns 336. In the overwrite case "abcde" with capacity 3, a and b fill the
  // first two cells, then c, d and e each land on the last one, leaving "abe". In the case "ab"
  // plus 하 with the same capacity, the cursor at 2 is still inside the field, so the syllable
  // takes bytes 2 and 3 and the text ends at four bytes.
  const HeCase cases[] = {
      {2, 1, 1, 6, {}, "gksrmf<Enter>", johab_bytes("한글"), 13, "Hangul typed into an empty field"},
      {2, 1, 1, 6, {}, "gksrmf<Down>", johab_bytes("한글"), 336, "Down accepts too"},
      {2, 1, 1, 6, {}, "gk<PgUp>", johab_bytes("하"), 329, "PgUp accepts, committing the syllable"},
      {2, 0, 1, 6, Bytes{'a', 'b', 'c'}, "x<Enter>", Bytes{'x'}, 13, "the first typed key replaces the default"},
      {2, 0, 1, 6, Bytes{'a', 'b', 'c'}, "<Left>x<Enter>", Bytes{'a', 'b', 'x', 'c'}, 13, "Left keeps the default"},
      {2, 0, 1, 6, Bytes{'a', 'b', 'c'}, "<Esc>", Bytes{'a', 'b', 'c'}, 27, "Esc"},
      {2, 1, 1, 6, Bytes{'a', 'b', 'c'}, "<End>gks<Backspace><Esc>", Bytes{'a', 'b', 'c'}, 27, "Esc after editing"},
      {2, 0, 1, 4, {}, "abcdef<Enter>", Bytes{'a', 'b', 'c', 'd'}, 13, "insert mode, full field"},
      {2, 1, 1, 4, {}, "gkgkgk<Enter>", johab_bytes("하하"), 13, "insert mode, full field of syllables"},
      {2, 0, 0, 3, {}, "abcde<Enter>", Bytes{'a', 'b', 'e'}, 13, "overwrite at the last cell"},
      {2, 0, 0, 4, Bytes{'a', 'b', 'c', 'd'}, "<Home>xy<Enter>", Bytes{'x', 'y', 'c', 'd'}, 13, "overwrite"},
      {2,
       0,
       1,
       2,
       {},
       "a<LShift-Space>dus<Enter>",
       Bytes{'a'} + johab_bytes("연"),
       13,
       "sex field: a syllable after one letter"},
      {2, 1, 1, 2, Bytes{'a'}, "<End>dus<Enter>", Bytes{'a'} + johab_bytes("연"), 13,
       "sex field holding a letter by default"},
      {2, 1, 0, 2, Bytes{'a'}, "<End>dus<Enter>", Bytes{'a'} + johab_bytes("연"), 13, "the same in overwrite mode"},
      {2,
       0,
       1,
       3,
       {},
       "ab<LShift-Space>gk<Enter>",
       Bytes{'a', 'b'} + johab_bytes("하"),
       13,
       "a syllable may end one byte past the capacity"},
      {2, 1, 1, 6, {}, "gk<Space>gk<Enter>", johab_bytes("하 하"), 13, "a plain Space is a space"},
      {2, 1, 1, 6, {}, "rkqt<Backspace><Enter>", johab_bytes("갑"), 13, "Backspace while composing 값"},
      {2,
       1,
       1,
       6,
       {},
       "rkqt<Backspace><Backspace><Backspace><Backspace>gk<Enter>",
       johab_bytes("하"),
       13,
       "Backspace until the syllable is gone"},
      {2, 1, 1, 6, Bytes{'a', 'b'}, "<Home><Backspace><Enter>", Bytes{'a', 'b'}, 13, "Backspace at the start"},
      {2, 1, 1, 6, {}, "rkdi<Del><Enter>", johab_bytes("가"), 13, "Del removes the syllable being composed"},
      {2,
       1,
       1,
       6,
       {},
       "rkdi<Left><LShift-Space>x<Enter>",
       Bytes{'x'} + johab_bytes("가야"),
       13,
       "Left while composing: the cursor on the character before"},
      {2,
       1,
       1,
       6,
       {},
       "rk<Home>dk<Right><LShift-Space>x<Enter>",
       johab_bytes("아x가"),
       13,
       "Right while composing: the cursor after it"},
      {2, 1, 1, 6, {}, "rkdk<Ctrl-Y>dk<Enter>", johab_bytes("아"), 13, "Ctrl-Y while composing"},
      {3, 1, 1, 6, {}, "<Shift-n><Enter>", Bytes{'0'}, 13, "3-set Shift-N types 0"},
      {3, 1, 1, 6, {}, "mfs<Shift-t><Enter>", johab_bytes("한;"), 13, "3-set character keys commit"},
      {2, 1, 1, 6, johab_bytes("와읽"), "<Left><Backspace><Enter>", johab_bytes("읽"), 13,
       "Left and Backspace over 와 (B5 C1) and 읽 (B7 AA)"},
      {2, 1, 1, 6, johab_bytes("와읽"), "<Home><Right><Del><Enter>", johab_bytes("와"), 13, "Right and Del"},
      {2, 1, 1, 6, johab_bytes("와a"), "<Backspace><Enter>", johab_bytes("와"), 13,
       "a letter after a second byte of 80h or above"},
      {2, 1, 1, 6, johab_bytes("와a"), "<Left><Left><Del><Enter>", Bytes{'a'}, 13, "Left twice, then Del"},
      {2, 1, 1, 6, johab_bytes("와읽"), "<End><Backspace><Backspace><Backspace><Enter>", Bytes{}, 13,
       "Backspace to the start"},
      {2, 1, 1, 6, {}, "gk<Ins>rk<Enter>", johab_bytes("하가"), 13, "Ins commits; overwrite goes on"},
      {2, 1, 0, 6, johab_bytes("가나다"), "<Home>gk<Enter>", johab_bytes("하나다"), 13, "overwrite a syllable"},
      {2, 1, 0, 6, Bytes{'a'} + johab_bytes("한"), "<Home>r<Enter>", Bytes{0x88, 0x41, ' '}, 13,
       "overwriting a letter before a syllable blanks its second byte"},
      {2, 0, 1, 6, {}, "a<F1><Alt-X><F10>b<Enter>", Bytes{'a', 'b'}, 13, "extended keys outside the table do nothing"},
      {2, 1, 1, 6, {}, "<Up>", Bytes{}, 328, "Up accepts an empty field"},
      {4, 1, 1, 6, {}, "ab<Enter>", Bytes{}, 13, "a layout value outside 2 and 3 types nothing"},
  };
  for (const auto& c : cases) {
    // Mode, layout and insert flag persist between calls, so one case's toggles would otherwise
    // decide the outcome of the next. The graphics mode is then set up again, as in SetUp().
    reset_library_state();
    ASSERT_EQ(INIT_MODE(0), 0);
    // Assigned directly because the table includes layout 4, which neither of the two layout
    // setters can select.
    hgl::automaton.HANMETHOD = static_cast<i16>(c.layout);
    hgl::automaton.mode = static_cast<i16>(c.hangul);
    hgl::edit.ins_flag = static_cast<i16>(c.insert);
    set_default(c.initial);
    // Replaces the script instead of adding to it, and the index goes back to 0 with it; a key
    // left over from a failed case would otherwise be read first.
    host.keys = testing_support::script_keys(c.keys);
    host.next = 0;
    i16 r = HE_GETS(38, 27, 1, 14, static_cast<i16>(c.max), buffer);
    EXPECT_EQ(r, c.result) << c.why;
    EXPECT_EQ(text(), c.expected) << c.why;
    // The editor has read the script to its end: it did not return before the last key.
    EXPECT_EQ(host.next, host.keys.size()) << c.why;
    // The call paints with 14 on 1, so finding 15 and 0 here means that the editor put the colours
    // back.
    EXPECT_EQ(hgl::display.COLORT, 15) << c.why;  // the caller's colours are back
    EXPECT_EQ(hgl::display.COLORB, 0) << c.why;
  }
}

TEST_F(Editors, HeGetsIgnoresNegativeKeyCodes) {
  SET_HANKBD2BUL();
  // E0h is 224, and as a signed byte 224 - 256 = -32. The letter typed after it shows that the
  // editor goes on reading and has stored nothing for it.
  type_raw(0xE0, 0);  // Alt and the keypad: byte E0h, key code -32
  type("a<Enter>");
  EXPECT_EQ(HE_GETS(10, 10, 1, 14, 6, buffer), 13);
  EXPECT_EQ(text(), Bytes{'a'});
}

TEST_F(Editors, TogglesAndTheirTones) {
  SET_HANKBD2BUL();
  SET_HANMODE();
  // Left Shift with Space switches between Hangul and English, Right Shift with Space between the
  // layouts. The first g is therefore ㅎ, the second a plain letter, and after both toggles the
  // keys m, f, s are read as 3-set jamo.
  type("g<LShift-Space>g<RShift-Space><LShift-Space>mfs<Enter>");
  EXPECT_EQ(HE_GETS(38, 27, 1, 14, 10, buffer), 13);
  // ㅎ, then g in English, then the 3-set layout in Hangul: 한.
  EXPECT_EQ(text(), (Bytes{0xD0, 0x41, 'g'} + johab_bytes("한")));
  EXPECT_EQ(hgl::automaton.mode, 1);
  EXPECT_EQ(hgl::automaton.HANMETHOD, 3);
  const auto& s = machine().sound_events();
  // Fatal, because the loops below index six events. Each of the three toggles makes two, the tone
  // and the silence (0 Hz) that ends it: 400 Hz for the Hangul/English toggle, 600 Hz for the
  // layout.
  ASSERT_EQ(s.size(), 6u);
  const unsigned hz[] = {400, 0, 600, 0, 400, 0};
  for (int k = 0; k < 6; ++k) {
    EXPECT_EQ(s[k].hz, hz[k]) << k;
    EXPECT_FALSE(s[k].bell);
  }
  // From each tone to its silence is 20 ms.
  for (int k = 0; k < 6; k += 2) EXPECT_EQ(s[k + 1].t_ns - s[k].t_ns, 20'000'000u) << k;
  // Both Shift keys: the Hangul/English toggle.
  host.keys.push_back({{' ', 0x39}, pc::shift::kLeftShift | pc::shift::kRightShift});
  type("<Esc>");
  HE_GETS(38, 27, 1, 14, 10, buffer);
  EXPECT_EQ(hgl::automaton.mode, 0);
  EXPECT_EQ(hgl::automaton.HANMETHOD, 3);
}

TEST_F(Editors, InsertFlagAndModesPersist) {
  SET_HANKBD2BUL();
  SET_HANMODE();
  // Ins flips the flag from 1 to 0, and the flag is global, so both editors below start in
  // overwrite mode until the next Ins flips it back.
  type("<Ins><Enter>");
  HE_GETS(38, 27, 1, 14, 6, buffer);
  EXPECT_EQ(hgl::edit.ins_flag, 0);
  type("ab<Enter>");
  EXPECT_EQ(ENG_GETS(38, 35, 1, 14, 2, buffer), 13);
  EXPECT_EQ(hgl::automaton.mode, 0);  // the English editor leaves English input on
  EXPECT_EQ(hgl::edit.ins_flag, 0);
  type("<Ins>gk<Enter>");
  // The buffer still holds "ab" from the call before, and an editor takes whatever is there as its
  // default text. Clearing it after queuing the keys is fine, since no key is read until the call.
  std::memset(buffer, 0, sizeof buffer);
  HE_GETS(38, 27, 1, 14, 6, buffer);
  EXPECT_EQ(text(), Bytes({'g', 'k'}));
  EXPECT_EQ(hgl::edit.ins_flag, 1);
}

// There are no layout and mode members as in HeCase: the English editor switches Hangul off
// itself, and the test checks that it did.
struct EngCase {
  int insert, max;
  Bytes initial;
  const char* keys;
  Bytes expected;
  i16 result;
  const char* why;
};

TEST_F(Editors, EngGetsKeySequences) {
  const auto han = johab_bytes("한");
  // This editor moves and deletes by bytes. 한 is D0h 65h, so one Left from its end puts the cursor
  // between the two and x is inserted there. Overwriting is the exception: replacing a byte of 80h
  // or above also blanks the byte after it, as that would otherwise remain as half a character.
  const EngCase cases[] = {
      {1, 2, {}, "ab<Enter>", Bytes{'a', 'b'}, 13, "blood type"},
      {1, 2, {}, "abc<Enter>", Bytes{'a', 'b'}, 13, "a third letter in insert mode"},
      {0, 2, {}, "abc<Enter>", Bytes{'a', 'c'}, 13, "overwrite: the last cell is replaced"},
      {1, 4, Bytes{'a', 'b', 'c'}, "<Home><Del><PgDn>", Bytes{'b', 'c'}, 337, "Del at the start"},
      {1, 4, Bytes{'a', 'b', 'c'}, "<Home><Backspace><Enter>", Bytes{'a', 'b', 'c'}, 13, "Backspace at 0"},
      {1, 4, Bytes{'a', 'b', 'c'}, "<Backspace><Left>x<Enter>", Bytes{'a', 'x', 'b'}, 13, "Backspace, Left"},
      {1, 4, Bytes{'a', 'b', 'c'}, "q<Esc>", Bytes{'a', 'b', 'c'}, 27, "Esc"},
      {1, 4, Bytes{'a', 'b', 'c'}, "<Ctrl-Y>z<Enter>", Bytes{'z'}, 13, "Ctrl-Y"},
      {1, 4, han, "<Left>x<Enter>", Bytes{han[0], 'x', han[1]}, 13, "a syllable's bytes are two characters"},
      {0, 4, han, "<Home>x<Enter>", Bytes{'x', ' '}, 13, "overwriting a high byte blanks the next"},
      {0, 3, Bytes{'a', 0xB0}, "<Left>x<Enter>", Bytes{'a', 'x'}, 13, "a high byte at the end has no second byte"},
      {1, 6, {}, "a<LShift-Space>b<F4><Alt-X><Enter>", Bytes{'a', ' ', 'b'}, 13, "Space is a character, F4 nothing"},
      {1, 6, Bytes{'a', 'b'}, "<Home><End>c<Enter>", Bytes{'a', 'b', 'c'}, 13, "Home and End"},
  };
  for (const auto& c : cases) {
    reset_library_state();
    ASSERT_EQ(INIT_MODE(0), 0);
    // Hangul is switched on beforehand so that the check for mode 0 below proves that ENG_GETS
    // changed it.
    SET_HANMODE();
    hgl::edit.ins_flag = static_cast<i16>(c.insert);
    set_default(c.initial);
    host.keys = testing_support::script_keys(c.keys);
    host.next = 0;
    i16 r = ENG_GETS(38, 35, 1, 14, static_cast<i16>(c.max), buffer);
    EXPECT_EQ(r, c.result) << c.why;
    EXPECT_EQ(text(), c.expected) << c.why;
    EXPECT_EQ(hgl::automaton.mode, 0) << c.why;
    EXPECT_EQ(hgl::display.COLORT, 15) << c.why;
  }
}

TEST_F(Editors, EngGetsCallerBufferNeverPastCapacity) {
  // A buffer of exactly max + 1 bytes, the documented size.
  char small[4] = {'a', 'b', static_cast<char>(0xB0), 0};
  hgl::edit.ins_flag = 0;
  // The cursor starts after B0h, and Left puts it on that byte at index 2. The x replaces it, and
  // the next byte is the terminator, which must not be turned into a blank. y and z then replace
  // the same last cell, giving "abz".
  type("<Left>xyz<Enter>");
  EXPECT_EQ(ENG_GETS(38, 35, 1, 14, 3, small), 13);
  EXPECT_EQ(std::string(small), "abz");
}

// A field wider than the editor's buffer takes what the buffer holds
// (kMaxFieldBytes) and no more, whatever `max` says; the caller's buffer of
// max + 2 bytes is never written past, and a typed key never reaches past
// the edit buffer.
TEST_F(Editors, FieldsWiderThanTheBufferAreHeldToIt) {
  struct Case {
    bool hangul_editor;
    int max;
    std::string keys;
    Bytes expected;
    const char* why;
  };
  // Digits are characters on the 2-set layout even with Hangul on, so they fill the field one byte
  // each and the g and k that follow still compose without a toggle.
  const std::string letters(kMaxFieldBytes - 1, '1');
  const std::string many(400, '2');
  // In the first case the digits take bytes 0 to 252 and 하 takes 253 and 254, so the text is one
  // byte longer than kMaxFieldBytes. The scripts of 400 and 800 digits run well past the limit,
  // and what does not fit is dropped in insert mode or replaces the last cell in overwrite mode.
  const Case cases[] = {
      {true, 255, letters + "gk<Enter>", Bytes(letters.begin(), letters.end()) + johab_bytes("하"),
       "HE_GETS, max 255: 253 letters, then a syllable in the last cell"},
      {true, 300, many + "<Enter>", Bytes(kMaxFieldBytes, '2'), "HE_GETS, max 300"},
      {true, 300, "<Ins>" + many + "<Enter>", Bytes(kMaxFieldBytes, '2'), "HE_GETS, max 300, overwrite"},
      {false, 300, many + "<Enter>", Bytes(kMaxFieldBytes, '2'), "ENG_GETS, max 300"},
      {false, 2000, many + many + "<Enter>", Bytes(kMaxFieldBytes, '2'), "ENG_GETS, max 2000"},
      {false, 2000, "<Ins>" + many + "<Enter>", Bytes(kMaxFieldBytes, '2'),
       "ENG_GETS, max 2000, overwrite: the last cell is replaced"},
  };
  for (const auto& c : cases) {
    reset_library_state();
    ASSERT_EQ(INIT_MODE(0), 0);
    SET_HANKBD2BUL();
    SET_HANMODE();
    // Known to be 1 here, so the Ins that opens some scripts means overwrite.
    hgl::edit.ins_flag = 1;
    // Allocated at exactly max + 2 bytes, so that a write beyond them leaves the allocation and a
    // memory checker can report it.
    std::vector<char> exact(static_cast<std::size_t>(c.max + 2), 0);
    host.keys = testing_support::script_keys(c.keys);
    host.next = 0;
    const i16 r = c.hangul_editor ? HE_GETS(0, 10, 1, 14, static_cast<i16>(c.max), exact.data())
                                  : ENG_GETS(0, 10, 1, 14, static_cast<i16>(c.max), exact.data());
    EXPECT_EQ(r, 13) << c.why;
    EXPECT_EQ(c_bytes(reinterpret_cast<const uint8_t*>(exact.data())), c.expected) << c.why;
    // The capacity the editor worked with was cut down to the limit, whatever the caller passed.
    EXPECT_LE(hgl::edit.in_max, kMaxFieldBytes) << c.why;
  }
}

// Cases the fuzzer found (fuzz/regressions/), each with a caller's buffer of
// exactly the documented size so that the sanitizers see an overrun.
TEST_F(Editors, FuzzRegressions) {
  struct Case {
    int insert, max;
    Bytes initial;
    const char* keys;
    Bytes expected;
    const char* why;
  };
  // The half of a syllable left behind by an overwrite is treated by where it lies. With 한 at
  // bytes 2 and 3 and a 1 typed over its first byte, byte 3 is inside a field of capacity 4 and
  // becomes a blank, but is past a field of capacity 3 and is removed. In the F4 cases Enter first
  // picks a symbol: the first is stored as D4h 80h, and Right moves to the next, D4h 81h. Picking
  // does not end the edit; the last Enter does.
  const Case cases[] = {
      {1, 8, Bytes{0xFF}, "<End>gk<Left><Left><Left><Enter>", Bytes{0xFF} + johab_bytes("하"),
       "a lone lead byte before the cursor: no redraw before the text, no cursor before 0"},
      {0, 6, Bytes{0xFF, 0x55, '4', '2', 0x84, 0x63, 0x80}, "<Home>G<Right>B<Right>7G<Enter>",
       Bytes{0xD0, 0x41, 0x87, 0x41, '7', 0xD0, 0x41},
       "overwriting before a lead byte that ends the text does not blank the terminator"},
      {0,
       6,
       {},
       "k<F4><Right><Enter><Backspace><Enter>",
       Bytes{0xD4, 0x81},
       "Backspace empties a syllable whose bytes the symbol took: nothing to delete"},
      {0,
       6,
       {},
       "k<F4><Enter><F4><Enter><F4><Enter><End><Enter>",
       Bytes{0xD4, 0x80, 0xD4, 0x80, 0x84, 0x61},
       "a syllable pending over two symbols keeps its bytes: the third F4 finds the field full"},
      // A field holding in_max + 1 bytes: End stops on the last whole
      // character, so that Del takes both of its bytes.
      {1, 3, Bytes{'a', 'b'} + johab_bytes("한"), "<End><Del><Enter>", Bytes{'a', 'b'},
       "End then Del on a default text ending one byte past the capacity"},
      {1, 3, Bytes{'a', 'b'}, "<End>gk<End><Del><Enter>", Bytes{'a', 'b'},
       "End then Del on a syllable composed in the last cell"},
      {0, 3, Bytes{'a', 'b'}, "<End>gk<End><Del><Enter>", Bytes{'a', 'b'}, "the same in overwrite mode"},
      {1, 3, Bytes{'a', 'b', 'c', 'd'}, "<End><Del><Enter>", Bytes{'a', 'b', 'c'},
       "a default of in_max + 1 letters: End stands on the last"},
      {1, 3, Bytes{'a', 'b'} + johab_bytes("한"), "<End>x<Enter>", Bytes{'a', 'b'} + johab_bytes("한"),
       "a full field takes no more after End"},
      {0, 3, Bytes{'a', 'b'} + johab_bytes("한"), "<End>1<Enter>", Bytes{'a', 'b', '1'},
       "overwriting a syllable in the last cell with a letter: its second byte, past the field, goes"},
      {0, 4, Bytes{'a', 'b'} + johab_bytes("한"), "<Left>1<Enter>", Bytes{'a', 'b', '1', ' '},
       "inside the field it becomes a blank"},
      {0, 4, Bytes{'a', 'b', 'c'} + johab_bytes("한"), "<End><Left>r<Enter>", Bytes{'a', 'b', 0x88, 0x41},
       "a syllable over the letter before one in the last cell: the orphaned byte, past the field, goes"},
  };
  for (const auto& c : cases) {
    reset_library_state();
    ASSERT_EQ(INIT_MODE(0), 0);
    SET_HANKBD2BUL();
    SET_HANMODE();
    hgl::edit.ins_flag = static_cast<i16>(c.insert);
    // Two bytes more than the capacity: a default may itself be one byte longer than the field,
    // and the zero after it comes from the vector's initial value.
    std::vector<char> exact(static_cast<std::size_t>(c.max + 2), 0);
    std::copy(c.initial.begin(), c.initial.end(), exact.begin());
    host.keys = testing_support::script_keys(c.keys);
    host.next = 0;
    EXPECT_EQ(HE_GETS(2, 10, 1, 14, static_cast<i16>(c.max), exact.data()), 13) << c.why;
    EXPECT_EQ(c_bytes(reinterpret_cast<const uint8_t*>(exact.data())), c.expected) << c.why;
    EXPECT_GE(hgl::edit.pos, 0) << c.why;
  }
}

// --- the field on the screen ----------------------------------------------------------

// Each key is answered on the second poll, so that Wait_Key shows the
// cursor cell in its first (cursor-colour) phase when the key arrives.
TEST_F(Editors, FieldOnScreenPlanar) {
  SET_HANKBD2BUL();
  SET_HANMODE();
  // A cursor colour unlike the field's 14 and 1, so that a cell under the cursor can be told from
  // a normal or an inverse one.
  hgl::display.COLORC = 13;
  // Paints the surroundings in the field's own background colour, so that columns the editor has
  // not drawn in can be counted afterwards.
  BOX_FILL(30, 26, 60, 30, 1);
  set_default(Bytes{'a', 'b'});
  testing_support::PatientHost patient;
  machine().set_host(&patient);
  patient.idle = 1;
  patient.keys = testing_support::script_keys("<Left>gk<Enter>");
  const auto hieut = Bytes{0xD0, 0x41}, ha = johab_bytes("하");
  int poll = 0;
  // poll counts from 0 and each key takes two polls, so the odd numbers are the moments just
  // before a key arrives: 1 before Left, 3 before g, 5 before k and 7 before Enter. Four keys make
  // the 8 polls checked after the call.
  patient.on_poll = [&](pc::Machine&) {
    switch (poll++) {
      case 1:  // entry: the default in inverse colours, the cursor on the blank after it
        EXPECT_TRUE(cell_is(38, 27, 1, english('a'), 1, 14));
        EXPECT_TRUE(cell_is(39, 27, 1, english('b'), 1, 14));
        EXPECT_TRUE(cell_is(40, 27, 1, english(' '), 14, 13));
        break;
      case 3:  // after Left: normal colours, the cursor on b
        EXPECT_TRUE(cell_is(38, 27, 1, english('a'), 14, 1));
        EXPECT_TRUE(cell_is(39, 27, 1, english('b'), 14, 13));
        EXPECT_TRUE(cell_is(40, 27, 1, english(' '), 14, 1));
        break;
      case 5:  // ㅎ under composition in the cursor colours, b moved on
        EXPECT_TRUE(cell_is(39, 27, 2, composed(hieut[0], hieut[1]).data(), 14, 13));
        EXPECT_TRUE(cell_is(41, 27, 1, english('b'), 14, 1));
        break;
      case 7:
        EXPECT_TRUE(cell_is(39, 27, 2, composed(ha[0], ha[1]).data(), 14, 13));
        EXPECT_TRUE(cell_is(41, 27, 1, english('b'), 14, 1));
        break;
      default: break;
    }
  };
  EXPECT_EQ(HE_GETS(38, 27, 1, 14, 6, buffer), 13);
  EXPECT_EQ(poll, 8);
  EXPECT_EQ(text(), Bytes{'a'} + ha + Bytes{'b'});
  // Enter left the cell in its normal look; the empty part of the field was
  // never painted and shows the caller's box.
  EXPECT_TRUE(cell_is(39, 27, 2, composed(ha[0], ha[1]).data(), 14, 1));
  // "a하b" covers columns 38 to 41. Columns 42 to 59 are 18 cells of 8 by 16 pixels, each pixel
  // still in colour 1.
  EXPECT_EQ(count(8 * 42, 8 * 27, 8 * 60, 8 * 29, 1), 18 * 8 * 16);
}

TEST_F(Editors, CtrlYAndDelBlankTheField) {
  BOX_FILL(30, 26, 60, 30, 1);
  set_default(Bytes{'a', 'b', 'c'});
  type("<Home><Del><End><Ctrl-Y><Enter>");
  testing_support::PatientHost patient;
  machine().set_host(&patient);
  // type() has put the script into the fixture's own host, which is no longer the one the machine
  // asks, so it is copied over. With no idle polls there is one poll per key, and step n sees the
  // screen after the first n keys.
  patient.keys = host.keys;
  int step = 0;
  patient.on_poll = [&](pc::Machine&) {
    if (step == 2) {  // after Del: "bc" and a blank where c was
      EXPECT_TRUE(cell_is(39, 35, 1, english('c'), 14, 1));
      EXPECT_TRUE(cell_is(40, 35, 1, english(' '), 14, 1));
    }
    if (step == 4) {
      // Four columns of 8 pixels by 16 lines, 512 pixels in all, each in the background colour.
      EXPECT_EQ(count(8 * 38, 8 * 35, 8 * 42, 8 * 37, 1), 4 * 8 * 16);  // Ctrl-Y: all blank
    }
    ++step;
  };
  EXPECT_EQ(ENG_GETS(38, 35, 1, 14, 4, buffer), 13);
  EXPECT_EQ(step, 5);
  EXPECT_EQ(text(), Bytes{});
}

TEST_F(Editors, CtrlYWhileComposingBlanksTheField) {
  SET_HANKBD2BUL();
  SET_HANMODE();
  BOX_FILL(30, 26, 60, 30, 1);
  testing_support::PatientHost patient;
  machine().set_host(&patient);
  patient.keys = testing_support::script_keys("rkdk<Ctrl-Y>dk<Enter>");
  int poll = 0;
  patient.on_poll = [&](pc::Machine&) {
    if (poll == 4) {  // 가 and 아 on screen before Ctrl-Y
      // Glyph strokes in another colour keep the count below the full 512 pixels. Without this
      // check, the one after Ctrl-Y would also hold for a field that had never been drawn.
      EXPECT_LT(count(8 * 38, 8 * 27, 8 * 42, 8 * 29, 1), 4 * 8 * 16);
    }
    if (poll == 5) {  // after it: the four columns blank in the background colour
      EXPECT_EQ(count(8 * 38, 8 * 27, 8 * 42, 8 * 29, 1), 4 * 8 * 16);
    }
    ++poll;
  };
  EXPECT_EQ(HE_GETS(38, 27, 1, 14, 6, buffer), 13);
  // Ctrl-Y must drop the pending syllable along with the text: the keys d and k after it give a
  // fresh 아 and nothing of the earlier 가 and 아.
  EXPECT_EQ(text(), johab_bytes("아"));
}

// Inherits SetUp() and the buffer from Editors, so the graphics mode is set up on the Hercules
// profile before each test.
class EditorsHercules : public Editors {
 protected:
  EditorsHercules() : Editors(*pc::profile_by_name("hercules")) {}
};

TEST_F(EditorsHercules, FieldAndCursorCell) {
  SET_HANKBD2BUL();
  SET_HANMODE();
  set_default(Bytes{'a'});
  testing_support::PatientHost patient;
  machine().set_host(&patient);
  patient.idle = 1;
  // Four keys at two polls each: poll 1 sees the default text before End, and poll 7 sees the
  // finished 하 under the cursor just before Enter. End also ends the inverse display of the
  // default, which is why the a changes its look between the two.
  patient.keys = testing_support::script_keys("<End>gk<Enter>");
  const auto ha = johab_bytes("하");
  int poll = 0;
  patient.on_poll = [&](pc::Machine&) {
    if (poll == 1) {
      EXPECT_TRUE(cell_is(38, 27, 1, english('a'), 0, 15));  // inverse: colour 0 paints the paper
    }
    if (poll == 7) {
      EXPECT_TRUE(cell_is(38, 27, 1, english('a'), 15, 0));
      EXPECT_TRUE(cell_is(39, 27, 2, composed(ha[0], ha[1]).data(), 0, 15));  // first phase: inverse video
    }
    ++poll;
  };
  EXPECT_EQ(HE_GETS(38, 27, 0, 15, 6, buffer), 13);
  EXPECT_EQ(poll, 8);
  EXPECT_EQ(text(), Bytes{'a'} + ha);
  EXPECT_TRUE(cell_is(39, 27, 2, composed(ha[0], ha[1]).data(), 15, 0));  // normal video after the key
}

}  // namespace

// --- behaviour a changed line of the editors once broke unnoticed ------------------------

// 간 becomes 가 when its ㄴ moves on to begin 나: the screen must show 가
// at once, not only the stored text.
TEST_F(Editors, PreviousSyllableRedrawnWhenItsFinalMovesOn) {
  SET_HANKBD2BUL();
  SET_HANMODE();
  testing_support::PatientHost patient;
  machine().set_host(&patient);
  patient.keys = testing_support::script_keys("rksk<Enter>");
  const auto ga = johab_bytes("가"), na = johab_bytes("나");
  int poll = 0;
  patient.on_poll = [&](pc::Machine&) {
    // One poll per key, so poll 4 comes after r, k, s and k. The cursor is on 나 by then, and 가 in
    // the two columns before it must be in the normal colours.
    if (poll++ == 4) {  // after the fourth key, before Enter
      EXPECT_TRUE(cell_is(38, 27, 2, composed(ga[0], ga[1]).data(), 14, 1));
    }
  };
  EXPECT_EQ(HE_GETS(38, 27, 1, 14, 6, buffer), 13);
  EXPECT_EQ(poll, 5);
  EXPECT_EQ(text(), ga + na);
}

// Del and Backspace close the gap and blank the columns the text no longer
// covers: two for a syllable, one for a letter.
TEST_F(Editors, HeGetsBlanksTheColumnsADeleteFrees) {
  struct Case {
    Bytes initial;
    const char* keys;
    int freed_from, freed;  // columns past the field's start
    Bytes expected;
  };
  // In the last case a, 가 and b stand in columns 38, 39 to 40 and 41. Deleting the a moves the
  // rest one column to the left, so the text ends at column 40 and only column 41 is freed: offset
  // 3, width 1.
  const Case cases[] = {
      {johab_bytes("가나"), "<Home><Del><Enter>", 2, 2, johab_bytes("나")},
      {johab_bytes("가나"), "<Backspace><Enter>", 2, 2, johab_bytes("가")},
      {Bytes{'a'} + johab_bytes("가") + Bytes{'b'}, "<Home><Del><Enter>", 3, 1, johab_bytes("가") + Bytes{'b'}},
  };
  for (const auto& c : cases) {
    reset_library_state();
    ASSERT_EQ(INIT_MODE(0), 0);
    SET_HANKBD2BUL();
    SET_HANMODE();
    BOX_FILL(30, 26, 60, 30, 1);
    set_default(c.initial);
    testing_support::PatientHost patient;
    machine().set_host(&patient);
    patient.keys = testing_support::script_keys(c.keys);
    int poll = 0;
    // Polls count from 0 with one for each key, so the poll numbered size - 1 comes just before
    // the final Enter, when the deletion has been drawn.
    const int last = static_cast<int>(patient.keys.size()) - 1;
    patient.on_poll = [&](pc::Machine&) {
      if (poll++ == last) {  // before Enter: the freed columns show the field's background
        // Counts the freed cells alone: two columns give 2 * 8 * 16 = 256 pixels. A glyph left
        // standing there would lower the count.
        EXPECT_EQ(count(8 * (38 + c.freed_from), 8 * 27, 8 * (38 + c.freed_from + c.freed), 8 * 29, 1),
                  c.freed * 8 * 16)
            << c.keys;
      }
    };
    EXPECT_EQ(HE_GETS(38, 27, 1, 14, 6, buffer), 13);
    EXPECT_EQ(text(), c.expected) << c.keys;
    machine().set_host(nullptr);  // the host ends with this case; the next case's drawing must not call it
  }
}

// Without a mode and a result member, since each case runs with Hangul on and ends with Enter.
struct LimitCase {
  int layout, insert, max;
  Bytes initial;
  const char* keys;
  Bytes expected;
  const char* why;
};

// Keys whose outcome depends on a line that commits, steps back or reads a
// shift key: each case once went wrong under a one-line change.
TEST_F(Editors, CommitsStepBacksAndShiftKeys) {
  // A commit normally moves the cursor past the syllable, but not past the capacity. With "ab" and
  // 하 in a field of 3, the syllable takes bytes 2 and 3; moving on would put the cursor at 4, so
  // it stays at 2 and the 1 replaces 하, whose second byte is removed. In the case of capacity 2, 간
  // gives up its ㄴ and 나 would begin at byte 2, the limit, so it is written over 가. 84h 43h in the
  // last two cases is final 3, ㄲ, with fill values for the other parts.
  const LimitCase cases[] = {
      {2,
       1,
       6,
       {},
       "rk<Ins>s<Enter>",
       johab_bytes("가") + Bytes{0x90, 0x41},
       "Ins commits 가: ㄴ begins a syllable of its own, not 간"},
      {2,
       0,
       4,
       {},
       "gkgkrk<Enter>",
       johab_bytes("하가"),
       "a syllable filling the field steps back: the next one replaces it"},
      {2, 1, 4, {}, "gkgkrk<Enter>", johab_bytes("하가"), "the same in insert mode"},
      {2,
       0,
       2,
       {},
       "rksk<Enter>",
       johab_bytes("나"),
       "at the limit a final moving on (간 to 가, 나) replaces the syllable just completed"},
      {2, 1, 3, Bytes{'a', 'b'}, "<End>gk<Ins>1<Enter>", Bytes{'a', 'b', '1'},
       "Ins on a syllable in the last cell leaves the cursor on it"},
      {2,
       0,
       4,
       {},
       "k<F4><Enter>1<Enter>",
       Bytes{0xD4, 0x80, '1', ' '},
       "a symbol picked over a pending ㅏ pushes it into the last cell: committed there, the cursor stays on it"},
      {3, 1, 6, {}, "<RShift-n><Enter>", Bytes{'0'}, "3-set: Right Shift shifts like Left Shift"},
      {3, 1, 6, {}, "<RShift-k><RShift-f><Enter>", Bytes{'5', 0x84, 0x43}, "3-set: Right Shift with letters"},
      {3, 1, 6, {}, "<LShift-k><LShift-f><Enter>", Bytes{'5', 0x84, 0x43}, "the same with Left Shift"},
  };
  for (const auto& c : cases) {
    reset_library_state();
    ASSERT_EQ(INIT_MODE(0), 0);
    hgl::automaton.HANMETHOD = static_cast<i16>(c.layout);
    hgl::automaton.mode = 1;
    // Set for each case, since a script containing Ins leaves the flag changed.
    hgl::edit.ins_flag = static_cast<i16>(c.insert);
    set_default(c.initial);
    host.keys = testing_support::script_keys(c.keys);
    host.next = 0;
    EXPECT_EQ(HE_GETS(38, 27, 1, 14, static_cast<i16>(c.max), buffer), 13) << c.why;
    EXPECT_EQ(text(), c.expected) << c.why;
  }
}
