// Text windows: cursor setters, lazy wrap, tabs, line advance and
// scrolling, the two wipes the questionnaire does, formatted output and the
// transcript lines.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "hangul/display/display.h"
#include "hangul/text/text.h"
#include "tests/support/fixture.h"

namespace {

using testing_support::MachineTest;

class TextWindow : public MachineTest {
 protected:
  void start(const char* profile = "vga") {
    use_profile(*pc::profile_by_name(profile));
    ASSERT_EQ(INIT_MODE(0), 0);
  }
  int width() const { return 8 * hgl::display.X_WIDTH_MAX; }
  // The picture a drawing leaves on a fresh black screen.
  std::vector<uint8_t> picture(const std::function<void()>& draw, const char* profile = "vga") {
    start(profile);
    draw();
    return machine().visible_frame().pixels;
  }
  // Counts pixels that differ from `expected(x, y)` over the whole grid.
  int wrong(const std::function<int(int, int)>& expected) const {
    int n = 0;
    for (int y = 0; y < 8 * hgl::display.Y_HEIGHT_MAX; ++y)
      for (int x = 0; x < width(); ++x) n += pixel(x, y) != expected(x, y);
    return n;
  }
};

std::string letters(int n) {
  std::string s;
  for (int k = 0; k < n; ++k) s += static_cast<char>('a' + k % 26);
  return s;
}

// --- state and cursor setters -------------------------------------------------

TEST_F(TextWindow, StartsAsTheWholeScreen) {
  start();
  EXPECT_EQ(hgl::text_window.Wxs, 0);
  EXPECT_EQ(hgl::text_window.Wys, 0);
  EXPECT_EQ(hgl::text_window.Wxe, 80);
  EXPECT_EQ(hgl::text_window.Wye, 60);
  EXPECT_EQ(hgl::text_window.Wx, 0);
  EXPECT_EQ(hgl::text_window.Wy, 0);
  WHE_OUTS("ab\n");
  EXPECT_EQ(hgl::text_window.Wx, 0);
  EXPECT_EQ(hgl::text_window.Wy, 2);
}

TEST_F(TextWindow, CursorSettersAndGetters) {
  start();
  SET_WINDOW(1, 16, 80, 52);
  EXPECT_EQ(hgl::text_window.Wx, 1);
  EXPECT_EQ(hgl::text_window.Wy, 16);
  EXPECT_EQ(GET_WINDOW_X(), 0);
  EXPECT_EQ(GET_WINDOW_Y(), 0);
  WHE_OUTS("\n");
  EXPECT_EQ(GET_WINDOW_Y(), 1);

  struct Case {
    bool x;  // SET_WINDOW_X, else SET_WINDOW_Y
    int arg;
    int wx, wy;  // cursor afterwards
  };
  const Case cases[] = {
      {true, 10, 11, 18},  {true, 79, 80, 18},   // exactly on the right edge is taken
      {true, 80, 80, 18},                        // beyond it is ignored
      {false, 16, 80, 48}, {false, 18, 80, 52},  // exactly on the bottom edge is taken
      {false, 19, 80, 52}, {true, 0, 1, 52},    {false, 0, 1, 16},
  };
  for (const auto& c : cases) {
    if (c.x) SET_WINDOW_X(static_cast<i16>(c.arg));
    else SET_WINDOW_Y(static_cast<i16>(c.arg));
    EXPECT_EQ(hgl::text_window.Wx, c.wx) << (c.x ? "X " : "Y ") << c.arg;
    EXPECT_EQ(hgl::text_window.Wy, c.wy) << (c.x ? "X " : "Y ") << c.arg;
  }
  SET_WINDOW_X(30);
  SET_WINDOW_Y(3);
  EXPECT_EQ(GET_WINDOW_X(), 30);
  EXPECT_EQ(GET_WINDOW_Y(), 3);
  // Nothing is drawn by the setters.
  EXPECT_EQ(count(0, 0, 640, 480, 0), 640 * 480);
}

TEST_F(TextWindow, AbsoluteTextLeavesTheCursorAlone) {
  start();
  SET_WINDOW(1, 16, 80, 52);
  SET_WINDOW_X(5);
  HE_OUTS(30, 20, 15, "xyz");
  BOX_S(12, 20, 65, 45, 2, 1, 15);
  EXPECT_EQ(hgl::text_window.Wx, 6);
  EXPECT_EQ(hgl::text_window.Wy, 16);
}

// --- wrap, tab and line advance ---------------------------------------------------

TEST_F(TextWindow, MixedOutputWrapsBeforeTheLastColumn) {
  std::string text = letters(79);
  auto expected = picture([&] {
    IMAGE_OPSW(-1);
    ENG_OUTS(1, 10, 15, text.substr(0, 78).c_str());
    ENG_OUT(1, 12, 15, text[78]);
  });
  auto actual = picture([&] {
    SET_WINDOW(1, 10, 80, 30);
    WHE_OUTS(text.c_str());
    EXPECT_EQ(hgl::text_window.Wx, 2);
    EXPECT_EQ(hgl::text_window.Wy, 12);
  });
  EXPECT_TRUE(actual == expected);
}

TEST_F(TextWindow, EnglishOutputUsesTheLastColumn) {
  std::string text = letters(79);
  auto expected = picture([&] {
    IMAGE_OPSW(-1);
    ENG_OUTS(1, 10, 15, text.c_str());
  });
  auto actual = picture([&] {
    SET_WINDOW(1, 10, 80, 30);
    WENG_OUTS(text.c_str());
    EXPECT_EQ(hgl::text_window.Wx, 80);
    EXPECT_EQ(hgl::text_window.Wy, 10);
  });
  EXPECT_TRUE(actual == expected);
  // The next byte wraps first.
  WENG_OUTS("z");
  EXPECT_EQ(hgl::text_window.Wx, 2);
  EXPECT_EQ(hgl::text_window.Wy, 12);
}

TEST_F(TextWindow, SyllableAtTheRightEdge) {
  const char* han = "한"_jh;
  auto at78 = picture([&] {
    IMAGE_OPSW(-1);
    HE_OUTS(78, 10, 15, han);
  });
  auto actual = picture([&] {
    SET_WINDOW(1, 10, 80, 30);
    SET_WINDOW_X(77);
    WHE_OUTS(han);
    EXPECT_EQ(hgl::text_window.Wx, 80);
    EXPECT_EQ(hgl::text_window.Wy, 10);
  });
  EXPECT_TRUE(actual == at78);

  auto wrapped = picture([&] {
    IMAGE_OPSW(-1);
    HE_OUTS(1, 12, 15, han);
  });
  actual = picture([&] {
    SET_WINDOW(1, 10, 80, 30);
    SET_WINDOW_X(78);
    WHE_OUTS(han);
    EXPECT_EQ(hgl::text_window.Wx, 3);
    EXPECT_EQ(hgl::text_window.Wy, 12);
  });
  EXPECT_TRUE(actual == wrapped);
}

TEST_F(TextWindow, CursorRules) {
  struct Case {
    const char* what;
    std::string text;
    int wx, wy;  // from SET_WINDOW(1, 10, 80, 30)
  };
  const Case cases[] = {
      {"a line feed at the end", "abc\n", 1, 12},
      {"a text that exactly fills the line waits to wrap", letters(78), 79, 10},
      {"the wrap comes with the next byte", letters(78) + "x", 2, 12},
      {"a line feed at the edge wraps, then feeds", letters(78) + "\n", 1, 14},
      {"a tab moves seven columns", "\t", 8, 10},
      {"two tabs", "\t\t", 15, 10},
      {"a tab is not clipped", letters(75) + "\t", 83, 10},
      {"a tab at the last column wraps first", letters(78) + "\t", 8, 12},
      {"a tab just before it does not", letters(77) + "\t", 85, 10},
      {"and the next character wraps", letters(75) + "\tq", 2, 12},
      {"a symbol is two columns", "\xD4\x85", 3, 10},
      {"a lead byte before the NUL ends the text", "ab\xB0", 3, 10},
  };
  for (const auto& c : cases) {
    start();
    SET_WINDOW(1, 10, 80, 30);
    WHE_OUTS(c.text.c_str());
    EXPECT_EQ(hgl::text_window.Wx, c.wx) << c.what;
    EXPECT_EQ(hgl::text_window.Wy, c.wy) << c.what;
  }
  // English-only output: no wrap test before a line feed or a tab.
  start();
  SET_WINDOW(1, 10, 80, 30);
  WENG_OUTS((letters(79) + "\n").c_str());
  EXPECT_EQ(hgl::text_window.Wx, 1);
  EXPECT_EQ(hgl::text_window.Wy, 12);
  WENG_OUTS((letters(79) + "\t").c_str());
  EXPECT_EQ(hgl::text_window.Wx, 87);
  EXPECT_EQ(hgl::text_window.Wy, 12);
}

TEST_F(TextWindow, OutputIsOpaqueAndKeepsTheWriteOperation) {
  auto expected = picture([] {
    IMAGE_OPSW(-1);
    SET_BKCOLOR(1);
    HE_OUTS(5, 10, 14,
            "A\xD4\x85"
            "B");
  });
  auto actual = picture([] {
    SET_BKCOLOR(1);
    SET_COLOR(14);
    IMAGE_OPSW(2);
    SET_WINDOW(5, 10, 40, 20);
    WHE_OUTS(
        "A\xD4\x85"
        "B");
    EXPECT_EQ(IMAGE_OPSR(), 16);
  });
  EXPECT_TRUE(actual == expected);
  EXPECT_EQ(count(40, 80, 72, 96, 1) + count(40, 80, 72, 96, 14), 32 * 16);
}

TEST_F(TextWindow, OutputFromBelowTheBottomEdgeScrollsFirst) {
  // The cursor may be set exactly on the bottom edge; the next output
  // scrolls one line and continues on the last line, from the left edge.
  start();
  fill_with_noise(5);
  SET_WINDOW(1, 16, 80, 52);
  SET_WINDOW_X(30);
  SET_WINDOW_Y(18);
  ASSERT_EQ(hgl::text_window.Wy, 52);
  auto before = screen_pixels();
  WHE_OUTS("a");
  EXPECT_EQ(hgl::text_window.Wx, 2);
  EXPECT_EQ(hgl::text_window.Wy, 50);
  // The window moved up one text line, its last line cleared; the 'a'
  // stands in column 1 of that line.
  EXPECT_EQ(pixel(9 * 8, 128), before[144 * 640 + 9 * 8]);
  EXPECT_EQ(pixel(9 * 8, 399), before[415 * 640 + 9 * 8]);
  EXPECT_EQ(count(16, 400, 640, 416, 0), (640 - 16) * 16);
  EXPECT_GT(count(8, 400, 16, 416, 15), 0);
  for (const char* profile : {"vga", "hercules"}) {
    start(profile);
    SET_WINDOW(2, 4, 40, 10);
    SET_WINDOW_Y(3);
    WENG_OUTS("b");
    EXPECT_EQ(hgl::text_window.Wx, 3) << profile;
    EXPECT_EQ(hgl::text_window.Wy, 8) << profile;
  }
}

TEST_F(TextWindow, EmptyOutputStillMakesTheEntryCheck) {
  // The entry check comes before the first byte is looked at, so an empty
  // text scrolls a window whose cursor stands on its bottom edge, and only
  // then; inside the window it changes nothing at all.
  struct Case {
    const char* name;
    std::function<void()> write;
  };
  const Case cases[] = {
      {"WHE_OUTS", [] { WHE_OUTS(""); }},
      {"WENG_OUTS", [] { WENG_OUTS(""); }},
      {"WHE_OUTS_F", [] { EXPECT_EQ(WHE_OUTS_F("%s", ""), 0); }},
      {"WENG_OUTS_F", [] { EXPECT_EQ(WENG_OUTS_F("%s", ""), 0); }},
  };
  for (const char* profile : {"vga", "hercules"}) {
    for (const auto& c : cases) {
      start(profile);
      fill_with_noise(5);
      SET_WINDOW(1, 10, 60, 40);
      SET_WINDOW_X(30);
      SET_WINDOW_Y(5);
      auto before = screen_pixels();
      c.write();
      EXPECT_EQ(hgl::text_window.Wx, 31) << c.name << " " << profile;
      EXPECT_EQ(hgl::text_window.Wy, 20) << c.name << " " << profile;
      EXPECT_TRUE(screen_pixels() == before) << c.name << " " << profile;

      SET_WINDOW_Y(15);
      ASSERT_EQ(hgl::text_window.Wy, 40);
      c.write();
      EXPECT_EQ(hgl::text_window.Wx, 1) << c.name << " " << profile;
      EXPECT_EQ(hgl::text_window.Wy, 38) << c.name << " " << profile;
      // One text line up, the freed line in the background colour.
      const int w = width();
      int moved = 0, cleared = 0;
      for (int y = 80; y < 304; ++y)
        for (int x = 8; x < 480; ++x) moved += pixel(x, y) == before[(y + 16) * w + x];
      for (int y = 304; y < 320; ++y)
        for (int x = 8; x < 480; ++x) cleared += pixel(x, y) == hgl::display.COLORB;
      EXPECT_EQ(moved, 472 * 224) << c.name << " " << profile;
      EXPECT_EQ(cleared, 472 * 16) << c.name << " " << profile;
      EXPECT_EQ(pixel(0, 200), before[200 * w]) << c.name << " " << profile;  // column 0 is outside
    }
  }
}

// --- the questionnaire's wipes --------------------------------------------------------

TEST_F(TextWindow, QuestionWindowWipe) {
  start();
  fill_with_noise(5);
  auto before = screen_pixels();
  SET_WINDOW(1, 16, 80, 52);
  SET_WINDOW_Y(16);
  ASSERT_EQ(hgl::text_window.Wy, 48);
  const int w = 640, top = 128, bottom = 416;  // pixel lines of the window
  // After k scrolls: window lines show the content 16k lines lower, or the
  // background; everything else as it was.
  auto after_scrolls = [&](int k) {
    return [&, k](int x, int y) {
      if (x < 8 || y < top || y >= bottom) return before[y * w + x];
      int from = y + 16 * k;
      return from < bottom ? before[from * w + x] : 0;
    };
  };
  WHE_OUTS("\n");
  EXPECT_EQ(hgl::text_window.Wy, 50);
  EXPECT_EQ(wrong(after_scrolls(0)), 0);
  for (int q = 1; q < 25; ++q) {
    WHE_OUTS("\n");
    EXPECT_EQ(hgl::text_window.Wy, 50);
    EXPECT_EQ(hgl::text_window.Wx, 1);
    if (q == 1 || q == 9 || q == 17 || q == 18) {
      EXPECT_EQ(wrong(after_scrolls(q)), 0) << "after scroll " << q;
    }
  }
  EXPECT_EQ(wrong(after_scrolls(24)), 0);
  EXPECT_EQ(count(8, top, 640, bottom, 0), 632 * 288);
  SET_WINDOW_Y(0);
  EXPECT_EQ(hgl::text_window.Wy, 16);
  EXPECT_EQ(hgl::text_window.Wx, 1);
}

TEST_F(TextWindow, ReportWindowWipe) {
  start();
  fill_with_noise(5);
  auto before = screen_pixels();
  SET_WINDOW(1, 3, 80, 56);
  SET_WINDOW_Y(2);
  ASSERT_EQ(hgl::text_window.Wy, 7);
  for (int w = 0; w < 24; ++w) WHE_OUTS("\n");
  EXPECT_EQ(hgl::text_window.Wy, 55);
  EXPECT_TRUE(screen_pixels() == before) << "the first 24 line feeds only move the cursor";
  for (int w = 24; w < 50; ++w) WHE_OUTS("\n");
  EXPECT_EQ(hgl::text_window.Wy, 55);
  const int width = 640;
  int bad = wrong([&](int x, int y) {
    if (x < 8 || y < 24 || y >= 448) return before[y * width + x];
    if (y < 32) return before[(y + 416) * width + x];  // cell row 3 shows what row 55 showed
    return 0;
  });
  EXPECT_EQ(bad, 0);
  SET_WINDOW_Y(0);
  EXPECT_EQ(hgl::text_window.Wy, 3);
}

// On adapters with fewer rows the question window reaches below the
// picture; the wipe still clears what is shown of it and touches nothing
// else that is shown.
TEST_F(TextWindow, QuestionWindowWipeOnShorterScreens) {
  for (const char* profile : {"ega", "hercules"}) {
    start(profile);
    fill_with_noise(5);
    const int w = 640, shown = machine().visible_height();
    std::vector<int> before;
    for (int y = 0; y < shown; ++y)
      for (int x = 0; x < w; ++x) before.push_back(pixel(x, y));
    SET_WINDOW(1, 16, 80, 52);
    SET_WINDOW_Y(16);
    for (int q = 0; q < 25; ++q) WHE_OUTS("\n");
    int bad = 0;
    for (int y = 0; y < shown; ++y)
      for (int x = 0; x < w; ++x) bad += pixel(x, y) != (x >= 8 && y >= 128 ? 0 : before[y * w + x]);
    EXPECT_EQ(bad, 0) << profile;
    EXPECT_EQ(hgl::text_window.Wy, 50) << profile;
  }
}

// The freed lines take the background colour (on Hercules lit for 15).
TEST_F(TextWindow, ScrollingFillsWithTheBackground) {
  struct Case {
    const char* profile;
    int background;
  };
  for (const Case& c : {Case{"vga", 5}, Case{"hercules", 15}, Case{"hercules", 0}}) {
    start(c.profile);
    fill_with_noise(5);
    auto before = screen_pixels();
    SET_BKCOLOR(static_cast<i16>(c.background));
    SET_WINDOW(2, 4, 40, 12);  // four text lines
    SET_WINDOW_Y(3);
    WHE_OUTS("\n\n");
    EXPECT_EQ(hgl::text_window.Wy, 10);
    const int w = 640;
    EXPECT_EQ(wrong([&](int x, int y) {
                if (x < 16 || x >= 320 || y < 32 || y >= 96) return before[y * w + x];
                return y + 32 < 96 ? before[(y + 32) * w + x] : c.background;
              }),
              0)
        << c.profile << " " << c.background;
  }
}

// --- formatted output -------------------------------------------------------------------

TEST_F(TextWindow, FormattedOutput) {
  auto expected = picture([] {
    SET_WINDOW(1, 10, 80, 30);
    WHE_OUTS("No. 7: 42%");
  });
  auto actual = picture([] {
    SET_WINDOW(1, 10, 80, 30);
    EXPECT_EQ(WHE_OUTS_F("No. %d: %d%%", 7, 42), 10);
  });
  EXPECT_TRUE(actual == expected);
  start();
  SET_WINDOW(0, 0, 80, 60);
  EXPECT_EQ(WENG_OUTS_F("%s", ""), 0);
  EXPECT_EQ(hgl::text_window.Wx, 0);
  EXPECT_EQ(WENG_OUTS_F("%05d", 12), 5);
  EXPECT_EQ(hgl::text_window.Wx, 5);
}

TEST_F(TextWindow, FormattedOutputIsCutAtTheBuffer) {
  start();
  SET_WINDOW(0, 0, 80, 60);
  std::string long_text(400, 'x');
  EXPECT_EQ(WENG_OUTS_F("%s", long_text.c_str()), 255);
  // 255 English glyphs: three full lines and 15 more.
  EXPECT_EQ(hgl::text_window.Wx, 15);
  EXPECT_EQ(hgl::text_window.Wy, 6);
  // Mixed text is cut before a two-byte code that would not fit whole.
  start();
  SET_WINDOW(0, 0, 80, 60);
  std::string mixed(254, 'y');
  mixed += "한"_jh;
  EXPECT_EQ(WHE_OUTS_F("%s", mixed.c_str()), 254);
  mixed = std::string(253, 'y') + "한"_jh;
  EXPECT_EQ(WHE_OUTS_F("%s", mixed.c_str()), 255);
}

// --- transcript ---------------------------------------------------------------------------

struct Lines : TranscriptSink {
  std::vector<std::string> lines;
  void line(std::string_view text) override { lines.emplace_back(text); }
};

TEST_F(TextWindow, TranscriptLinesCarryTheCursorBeforeTheText) {
  start();
  Lines sink;
  hgl::transcript.sink = &sink;
  SET_WINDOW(1, 16, 80, 52);
  SET_COLOR(14);
  WHE_OUTS("성격"_jh);
  WHE_OUTS("\n");
  WENG_OUTS("ok");
  WHE_OUTS_F("%d", 12);
  WHE_OUTS("");
  hgl::transcript.sink = nullptr;
  const std::vector<std::string> expected = {
      "WHE_OUTS 1 16 14 성격",
      "WHE_OUTS 5 16 14 \\x0A",
      "WENG_OUTS 1 18 14 ok",
      "WHE_OUTS_F 3 18 14 12",
  };
  EXPECT_EQ(sink.lines, expected);
}

}  // namespace
