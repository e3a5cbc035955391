// reset_library_state after a run that has changed every part's state: the
// values a fresh process finds, and the transcript sink a front end has
// installed before the run (which resets the library) still recording.
#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <string>
#include <utility>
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
  static const EngFontRecord other_english{blank};
  static const SymbolFontRecord other_symbols{blank};
  HFONT_SET(&other);
  EFONT_SET(&other_english);
  GFONT_SET(&other_symbols);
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
  std::string name;
  long value;
};

// Every value of a state, named: the parts' scalars, the tables and the
// pointers.
std::vector<Value> values_of(const hgl::LibraryState& s) {
  std::vector<Value> all = {
      {"MODE_FLAG", s.display.MODE_FLAG},
      {"MODE_MEM", s.display.MODE_MEM},
      {"X_WIDTH_MAX", s.display.X_WIDTH_MAX},
      {"Y_HEIGHT_MAX", s.display.Y_HEIGHT_MAX},
      {"COLORB", s.display.COLORB},
      {"COLORT", s.display.COLORT},
      {"COLORC", s.display.COLORC},
      {"METHOD", s.display.METHOD},
      {"Wxs", s.text_window.Wxs},
      {"Wys", s.text_window.Wys},
      {"Wxe", s.text_window.Wxe},
      {"Wye", s.text_window.Wye},
      {"Wx", s.text_window.Wx},
      {"Wy", s.text_window.Wy},
      {"M", s.raster.M},
      {"N", s.raster.N},
      {"pos", s.edit.pos},
      {"Xpos", s.edit.Xpos},
      {"Ypos", s.edit.Ypos},
      {"in_max", s.edit.in_max},
      {"ins_flag", s.edit.ins_flag},
      {"e_h_mode", s.edit.e_h_mode},
      {"mode", s.automaton.mode},
      {"HANMETHOD", s.automaton.HANMETHOD},
      {"hanin", s.automaton.hanin},
      {"h_code", s.automaton.h_code},
      {"Gc", s.picker.Gc},
      {"transcript depth", s.transcript_depth},
  };
  for (int r = 0; r < kYTableEntries; ++r) all.push_back({"Y_TABLE[" + std::to_string(r) + "]", s.display.Y_TABLE[r]});
  for (std::size_t k = 0; k < std::size(s.fonts.FNTbuf); ++k)
    all.push_back({"FNTbuf[" + std::to_string(k) + "]", s.fonts.FNTbuf[k]});
  const std::pair<const char*, const void*> pointers[] = {
      {"hfb", s.fonts.hfb},
      {"efb", s.fonts.efb},
      {"hgfb", s.fonts.hgfb},
      {"sized_text.image", s.sized_text.image},
      {"edit_view.text", s.edit.edit_view.text},
  };
  for (const auto& [name, p] : pointers) all.push_back({name, static_cast<long>(reinterpret_cast<intptr_t>(p))});
  return all;
}

// What the library holds now, as values.
std::vector<long> everything() {
  std::vector<long> all;
  for (const Value& v : values_of(hgl::LibraryState::now())) all.push_back(v.value);
  return all;
}

TEST_F(LibraryState, ResetGivesTheStartValuesAndKeepsTheSink) {
  Recorder recorder;
  hgl::transcript.sink = &recorder;
  ASSERT_NO_FATAL_FAILURE(dirty_every_part());

  reset_library_state();

  // A fresh process finds the parts' start values, which a default state holds.
  const std::vector<Value> now = values_of(hgl::LibraryState::now());
  const std::vector<Value> start = values_of(hgl::LibraryState{});
  ASSERT_EQ(now.size(), start.size());
  for (std::size_t k = 0; k < now.size(); ++k) EXPECT_EQ(now[k].value, start[k].value) << now[k].name;
  // The built-in fonts are what a fresh process draws with.
  EXPECT_EQ(hgl::fonts.hfb, &r_han);
  EXPECT_EQ(hgl::fonts.efb, &r_eng);
  EXPECT_EQ(hgl::fonts.hgfb, &i_g);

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
