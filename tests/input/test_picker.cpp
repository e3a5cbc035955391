// The graphic-symbol picker: the strip, the highlight, scrolling and paging,
// inserting a symbol, Esc, the saved screen, and no room for it.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "hangul/display/display.h"
#include "hangul/input/detail/automaton.h"
#include "hangul/input/input.h"
#include "hangul/text/text.h"
#include "tests/support/golden.h"
#include "tests/support/input_fixture.h"
#include "tests/support/johab_text.h"

namespace {

using testing_support::Bytes;
using testing_support::c_bytes;
using testing_support::johab_bytes;
using testing_support::operator+;

class Picker : public testing_support::InputTest {
 protected:
  explicit Picker(pc::Profile p = pc::vga_profile()) : InputTest(p) {}
  void SetUp() override {
    ASSERT_EQ(INIT_MODE(0), 0);
    machine().set_host(&patient);
    BOX_FILL(0, 0, 80, hgl::display.Y_HEIGHT_MAX, 1);  // something under the panel to put back
    HE_OUTS(2, static_cast<i16>(hgl::display.Y_HEIGHT_MAX - 2), 14, "바탕 글자"_jh);
    hgl::edit.Xpos = 10;
    hgl::edit.Ypos = 10;
    hgl::display.COLORT = 14;
    hgl::display.COLORB = 1;
  }
  uint8_t buf[256] = {};
  testing_support::PatientHost patient;
  std::vector<std::function<void()>> at_poll;  // checks before each key is read

  void run(const char* keys, const Bytes& text = {}, int at = 0) {
    std::memset(buf, 0, sizeof buf);
    if (!text.empty()) std::memcpy(buf, text.data(), text.size());
    hgl::edit.pos = static_cast<i16>(at);
    patient = {};
    patient.keys = testing_support::script_keys(keys);
    std::size_t poll = 0;
    patient.on_poll = [&](pc::Machine&) {
      if (poll < at_poll.size() && at_poll[poll]) at_poll[poll]();
      ++poll;
    };
    if (hgl::display.MODE_FLAG == 0) GRAPH_C_V(buf);
    else GRAPH_C_H(buf);
    EXPECT_EQ(poll, patient.keys.size()) << keys;
    at_poll.clear();
  }
  int row() const { return hgl::display.Y_HEIGHT_MAX - 2; }
  ::testing::AssertionResult slot(int column, int n, int ink, int paper) const {
    return cell_is(column, row(), 2, symbol(n), ink, paper);
  }
  bool blank_slot(int column, int colour) const {
    return count(8 * column, 8 * row(), 8 * column + 16, 8 * row() + 16, colour) == 256;
  }
  std::string repeat(const char* key, int n) const {
    std::string s;
    for (int k = 0; k < n; ++k) s += key;
    return s;
  }
};

TEST_F(Picker, FirstOpeningShowsSymbolsFromZero) {
  const auto before = machine().visible_frame();
  at_poll = {[&] {
    EXPECT_TRUE(slot(11, 0, 0, 4));  // black on red
    for (int i = 1; i < 34; ++i) EXPECT_TRUE(slot(11 + 2 * i, i, 0, 7)) << i;
    EXPECT_GT(count(8, 8 * row(), 80, 8 * row() + 16, 0), 100);   // the black label
    EXPECT_GT(count(8, 8 * row() - 8, 632, 8 * row(), 15), 600);  // the raised edge's white line above the panel
  }};
  run("<Esc>", Bytes{'a'}, 1);
  EXPECT_EQ(c_bytes(buf), Bytes{'a'});
  EXPECT_EQ(hgl::edit.pos, 1);
  EXPECT_EQ(hgl::picker.Gc, 0);
  EXPECT_TRUE(machine().visible_frame().pixels == before.pixels);  // the region is put back
  EXPECT_EQ(hgl::display.METHOD, 32);
  EXPECT_EQ(hgl::display.COLORB, 1);
  EXPECT_EQ(machine().heap().blocks(), 0u);
}

TEST_F(Picker, GoldenOpenPanelVga) {
  at_poll = {nullptr, [&] { EXPECT_MATCHES_GOLDEN("picker_open_vga", png_io::from_frame(machine().visible_frame())); }};
  run("<Right><Esc>");
}

TEST_F(Picker, ScrollingAtTheRightEnd) {
  std::vector<std::function<void()>> checks(36);
  checks[33] = [&] {  // 33 Rights: the last slot, nothing scrolled yet
    EXPECT_TRUE(slot(77, 33, 15, 4));
    EXPECT_TRUE(slot(11, 0, 0, 7));
  };
  checks[34] = [&] {  // one more: the strip moves one slot left
    EXPECT_TRUE(slot(77, 34, 15, 4));
    EXPECT_TRUE(slot(11, 1, 0, 7));
    EXPECT_TRUE(slot(75, 33, 0, 7));
  };
  at_poll = checks;
  run((repeat("<Right>", 34) + "<Esc>").c_str());
  EXPECT_EQ(hgl::picker.Gc, 0);  // Esc puts the opening value back
}

TEST_F(Picker, EndsOfTheSymbols) {
  // Left at 0 does nothing.
  at_poll = {nullptr, [&] {
               EXPECT_TRUE(slot(11, 0, 15, 4));
               EXPECT_TRUE(slot(13, 1, 0, 7));
             }};
  run("<Left><Esc>");
  // End: 127 at column 77 with 94..126 before it; Right there does nothing.
  std::vector<std::function<void()>> end_checks(3);
  end_checks[1] = end_checks[2] = [&] {
    EXPECT_TRUE(slot(77, 127, 15, 4));
    for (int i = 0; i < 33; ++i) EXPECT_TRUE(slot(11 + 2 * i, 94 + i, 0, 7)) << i;
  };
  at_poll = end_checks;
  run("<End><Right><Enter>");
  EXPECT_EQ(hgl::picker.Gc, 127);
  EXPECT_EQ(c_bytes(buf), Bytes({0xD4, 0xFF}));
}

TEST_F(Picker, Paging) {
  // PgDn from 94 or above: 127 alone in the first slot.
  std::vector<std::function<void()>> checks(36);
  checks[34] = [&] { EXPECT_TRUE(slot(11, 94, 15, 4)); };
  checks[35] = [&] {
    EXPECT_TRUE(slot(11, 127, 15, 4));
    for (int i = 1; i < 34; ++i) EXPECT_TRUE(blank_slot(11 + 2 * i, 7)) << i;
  };
  at_poll = checks;
  run(("<End>" + repeat("<Left>", 33) + "<PgDn><Esc>").c_str());
  // PgDn in steps of 34, PgUp back, Home.
  std::vector<std::function<void()>> paging(6);
  paging[1] = [&] { EXPECT_TRUE(slot(11, 34, 15, 4)); };
  paging[2] = [&] { EXPECT_TRUE(slot(11, 68, 15, 4)); };
  paging[3] = [&] {
    EXPECT_TRUE(slot(11, 34, 15, 4));
    EXPECT_TRUE(slot(77, 67, 0, 7));
  };
  paging[4] = [&] { EXPECT_TRUE(slot(11, 0, 15, 4)); };  // PgUp from 33 or below: 0
  paging[5] = [&] { EXPECT_TRUE(slot(11, 0, 15, 4)); };  // Home
  at_poll = paging;
  run("<PgDn><PgDn><PgUp><PgUp><Home><Esc>");
  at_poll = {nullptr, nullptr, [&] { EXPECT_TRUE(slot(11, 0, 15, 4)); }};
  run("<Right><PgUp><Esc>");
}

TEST_F(Picker, EnterInsertsTheSymbolAndReopensThere) {
  hgl::edit.ins_flag = 1;
  run("<Right><Right><Right><Right><Right><Enter>", Bytes{'a', 'b'}, 1);
  EXPECT_EQ(c_bytes(buf), Bytes({'a', 0xD4, 0x85, 'b'}));
  EXPECT_EQ(hgl::edit.pos, 3);
  EXPECT_EQ(hgl::picker.Gc, 5);
  EXPECT_TRUE(cell_is(11, 10, 2, symbol(5), 14, 1));  // drawn into the field in its colours
  EXPECT_TRUE(cell_is(13, 10, 1, english('b'), 14, 1));
  // Reopening starts at symbol 5, black on red at column 11.
  at_poll = {[&] {
    EXPECT_TRUE(slot(11, 5, 0, 4));
    EXPECT_TRUE(slot(13, 6, 0, 7));
  }};
  run("<Esc>");
  EXPECT_EQ(hgl::picker.Gc, 5);
  // Esc after moving: no change, and the next opening is back at 5.
  run("<Right><Right><Esc>", Bytes{'x'}, 0);
  EXPECT_EQ(c_bytes(buf), Bytes{'x'});
  EXPECT_EQ(hgl::picker.Gc, 5);
}

TEST_F(Picker, OverwriteModeReplacesTwoBytes) {
  hgl::edit.ins_flag = 0;
  run("<Enter>", Bytes{'a', 'b', 'c'}, 0);
  EXPECT_EQ(c_bytes(buf), Bytes({0xD4, 0x80, 'c'}));
  run("<Enter>", Bytes{'a'} + johab_bytes("한"), 0);
  EXPECT_EQ(c_bytes(buf), Bytes({0xD4, 0x80, ' '}));
}

TEST_F(Picker, NoRoomForTheSavedRegion) {
  machine().heap().set_limit(0);
  const auto before = machine().visible_frame();
  run("", Bytes{'a'}, 1);  // reads no key at all
  EXPECT_EQ(c_bytes(buf), Bytes{'a'});
  EXPECT_EQ(hgl::edit.pos, 1);
  EXPECT_TRUE(machine().visible_frame().pixels == before.pixels);
}

// F4 inside the editor: the syllable under composition is not committed.
TEST_F(Picker, FromTheEditorAroundAPendingSyllable) {
  SET_HANKBD2BUL();
  SET_HANMODE();
  for (int insert : {1, 0}) {
    hgl::edit.ins_flag = static_cast<i16>(insert);
    hgl::picker.Gc = 5;
    char field[16] = {};
    patient = {};
    patient.keys = testing_support::script_keys("gk<F4><Enter>s<Enter>");
    EXPECT_EQ(HE_GETS(38, 27, 1, 14, 6, field), 13);
    EXPECT_EQ(c_bytes(reinterpret_cast<uint8_t*>(field)), Bytes({0xD4, 0x85}) + johab_bytes("한")) << insert;
  }
  // No room: F4 in a full field does not open the panel (the Right is the editor's).
  char full[16] = "abcdef";
  patient = {};
  patient.keys = testing_support::script_keys("<End><F4><Right><Enter>");
  EXPECT_EQ(HE_GETS(38, 27, 1, 14, 6, full), 13);
  EXPECT_EQ(std::string(full), "abcdef");
}

class PickerHercules : public Picker {
 protected:
  PickerHercules() : Picker(*pc::profile_by_name("hercules")) {}
};

TEST_F(PickerHercules, WhitePanelAndInverseHighlight) {
  const auto before = machine().visible_frame();
  std::vector<std::function<void()>> checks(4);
  checks[0] = [&] {
    EXPECT_TRUE(slot(11, 0, 15, 0));  // white on black, the first time too
    EXPECT_TRUE(slot(13, 1, 0, 15));
  };
  checks[1] = [&] {
    EXPECT_TRUE(slot(11, 0, 0, 15));  // normal look: black on white
    EXPECT_TRUE(slot(13, 1, 15, 0));
  };
  checks[3] = [&] {  // End, then PgDn: 127 alone, the other slots blank white
    EXPECT_TRUE(slot(11, 127, 15, 0));
    for (int i = 1; i < 34; ++i) EXPECT_TRUE(blank_slot(11 + 2 * i, 15)) << i;
  };
  at_poll = checks;
  run("<Right><End><PgDn><Esc>");
  EXPECT_TRUE(machine().visible_frame().pixels == before.pixels);
}

TEST_F(PickerHercules, GoldenOpenPanelHercules) {
  at_poll = {nullptr,
             [&] { EXPECT_MATCHES_GOLDEN("picker_open_hercules", png_io::from_frame(machine().visible_frame())); }};
  run("<Right><Esc>");
}

}  // namespace
