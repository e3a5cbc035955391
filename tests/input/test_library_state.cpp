// reset_library_state after a run that has changed every part's state: the
// values a fresh process finds, and the transcript sink a front end has
// installed before the run (which resets the library) still recording.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hangul/display/detail/raster.h"
#include "hangul/input/detail/automaton.h"
#include "hangul/library.h"
#include "hangul/library_state.h"
#include "tests/support/fixture.h"

namespace {

struct Recorder : TranscriptSink {
  std::vector<std::string> lines;
  void line(std::string_view text) override { lines.emplace_back(text); }
};

class LibraryState : public testing_support::MachineTest {
 protected:
  void TearDown() override { hgl::transcript.sink = nullptr; }
};

// A run that leaves something behind in every part.
void dirty_every_part() {
  ASSERT_EQ(INIT_MODE(1), 0);
  SET_COLOR(4);
  SET_CUR_COLOR(2);
  IMAGE_OPSW(2);
  SET_WINDOW(10, 10, 40, 30);
  WHE_OUTS("ab");
  HE_OUTS(0, 0, 15, "한"_jh);
  static const uint8_t blank[5120] = {};
  static const HanFontRecord other{blank, blank, blank};
  HFONT_SET(&other);
  EFONT_SET(nullptr);
  GFONT_SET(nullptr);
  SET_HANMODE();
  SET_HANKBD2BUL();
  hgl::automaton.hanin = johab_code(2, 3, 1);
  hgl::automaton.h_code = 7;
  hgl::edit = {.pos = 4, .Xpos = 5, .Ypos = 6, .in_max = 20, .ins_flag = 0, .e_h_mode = 1, .edit_view = {blank}};
  hgl::picker.Gc = 9;
  hgl::raster = {3, 4};
  hgl::sized_text.image = hgl::fonts.FNTbuf;
  hgl::transcript.depth = 2;  // as if an operation had been cut short
  ASSERT_NE(hgl::display.X_WIDTH_MAX, 0);
  ASSERT_NE(hgl::text_window.Wx, 0);
}

struct Value {
  const char* name;
  long actual, expected;
};

// Every part's scalar values beside their start values.
std::vector<Value> scalar_values() {
  return {
      {"MODE_FLAG", hgl::display.MODE_FLAG, 0},
      {"MODE_MEM", hgl::display.MODE_MEM, 0},
      {"X_WIDTH_MAX", hgl::display.X_WIDTH_MAX, 0},
      {"Y_HEIGHT_MAX", hgl::display.Y_HEIGHT_MAX, 0},
      {"COLORB", hgl::display.COLORB, 0},
      {"COLORT", hgl::display.COLORT, 15},
      {"COLORC", hgl::display.COLORC, 13},
      {"METHOD", hgl::display.METHOD, 32},
      {"Wxs", hgl::text_window.Wxs, 0},
      {"Wys", hgl::text_window.Wys, 0},
      {"Wxe", hgl::text_window.Wxe, 0},
      {"Wye", hgl::text_window.Wye, 0},
      {"Wx", hgl::text_window.Wx, 0},
      {"Wy", hgl::text_window.Wy, 0},
      {"M", hgl::raster.M, 0},
      {"N", hgl::raster.N, 0},
      {"pos", hgl::edit.pos, 0},
      {"Xpos", hgl::edit.Xpos, 0},
      {"Ypos", hgl::edit.Ypos, 0},
      {"in_max", hgl::edit.in_max, 0},
      {"ins_flag", hgl::edit.ins_flag, 1},
      {"e_h_mode", hgl::edit.e_h_mode, 0},
      {"mode", hgl::automaton.mode, 0},
      {"HANMETHOD", hgl::automaton.HANMETHOD, 3},
      {"hanin", hgl::automaton.hanin, kEmptySyllable},
      {"h_code", hgl::automaton.h_code, 0},
      {"Gc", hgl::picker.Gc, 0},
      {"transcript depth", hgl::transcript.depth, 0},
  };
}

// What a LibraryState snapshot must carry: the scalars, and the tables and
// pointers by value.
std::vector<long> everything() {
  std::vector<long> all;
  for (const Value& v : scalar_values()) all.push_back(v.actual);
  for (int r = 0; r < kYTableEntries; ++r) all.push_back(hgl::display.Y_TABLE[r]);
  for (uint8_t b : hgl::fonts.FNTbuf) all.push_back(b);
  for (const void* p : {static_cast<const void*>(hgl::fonts.hfb), static_cast<const void*>(hgl::fonts.efb),
                        static_cast<const void*>(hgl::fonts.hgfb), static_cast<const void*>(hgl::sized_text.image),
                        static_cast<const void*>(hgl::edit.edit_view.text)})
    all.push_back(static_cast<long>(reinterpret_cast<intptr_t>(p)));
  return all;
}

TEST_F(LibraryState, ResetGivesTheStartValuesAndKeepsTheSink) {
  Recorder recorder;
  hgl::transcript.sink = &recorder;
  ASSERT_NO_FATAL_FAILURE(dirty_every_part());

  reset_library_state();

  for (const Value& v : scalar_values()) EXPECT_EQ(v.actual, v.expected) << v.name;
  for (int r = 0; r < kYTableEntries; ++r) EXPECT_EQ(hgl::display.Y_TABLE[r], 0) << "Y_TABLE[" << r << "]";
  for (uint8_t b : hgl::fonts.FNTbuf) EXPECT_EQ(b, 0) << "FNTbuf";
  EXPECT_EQ(hgl::fonts.hfb, &r_han);
  EXPECT_EQ(hgl::fonts.efb, &r_eng);
  EXPECT_EQ(hgl::fonts.hgfb, &i_g);
  EXPECT_EQ(hgl::sized_text.image, nullptr);
  EXPECT_EQ(hgl::edit.edit_view.text, nullptr);

  // The sink stays installed and hears the next run's text.
  ASSERT_EQ(hgl::transcript.sink, &recorder);
  recorder.lines.clear();
  ASSERT_EQ(INIT_MODE(0), 0);
  HE_OUTS(1, 2, 15, "A");
  EXPECT_EQ(recorder.lines, std::vector<std::string>{"HE_OUTS 1 2 15 A"});
}

// A snapshot taken after that run, put back over a reset library, gives
// every value back; a default snapshot is the reset itself.
TEST_F(LibraryState, SnapshotPutsBackEveryPart) {
  ASSERT_NO_FATAL_FAILURE(dirty_every_part());
  const std::vector<long> dirty = everything();
  const hgl::LibraryState taken = hgl::LibraryState::now();
  reset_library_state();
  const std::vector<long> fresh = everything();
  ASSERT_NE(fresh, dirty);

  taken.restore();
  EXPECT_EQ(everything(), dirty);

  hgl::LibraryState{}.restore();
  EXPECT_EQ(everything(), fresh);
}

}  // namespace
