// The layout tables of every grid height against the rules the screens rely
// on: everything drawn lies in the rows the grid shows whole, every box and
// text of the question window lies in that window above the pager prompt
// (so the wipe takes it and spares the help box and the status line), texts
// lie inside their boxes, the overlay keeps the whole question box, the
// wipes clear their windows, and the report's pages hold every block of
// every question, in order, inside the page box.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "hangul/display/display.h"
#include "questionnaire/catalogue.h"
#include "questionnaire/layout.h"

namespace {

using layout::Box;
using layout::Layout;

// Rows a framed box draws on: its outer ring one row above, its shadow on
// row y2.
int top_row(const Box& b) { return b.y1 - 1; }
int bottom_row(const Box& b) { return b.y2; }

// A text line is two rows high; the title is drawn three times as tall.
struct Text {
  std::string what;
  int row;
  int rows = 2;
};

// The longest paragraph of each question.
int longest(int n) {
  int most = 0;
  for (int k = 1; k <= 3; ++k) most = std::max(most, catalogue::kParagraphs[n][k].lines());
  return most;
}

std::string name(const Layout& l) { return std::to_string(l.grid_rows) + "-row grid"; }

// Every text and box a session draws with this table.
struct Screen {
  std::string what;
  Box box;
  i16 style;
  std::vector<Text> texts;
};
std::vector<Screen> window_screens(const Layout& l) {
  std::vector<Screen> s;
  s.push_back({"title",
               l.title_box,
               kBoxGreyPanel,
               {{"title", l.title_row, 6},
                {"credit 1", l.credit_rows[0]},
                {"credit 2", l.credit_rows[1]},
                {"credit 3", l.credit_rows[2]},
                {"credit 4", l.credit_rows[3]}}});
  s.push_back({"details",
               l.details_box,
               kBoxDitherShadow,
               {{"name", l.field_rows[0]}, {"sex", l.field_rows[1]}, {"blood type", l.field_rows[2]}}});
  Screen intro{"introduction", l.intro_box, kBoxDitherShadow, {{"heading", l.heading_row}}};
  for (int k = 0; k < 5; ++k) intro.texts.push_back({"line " + std::to_string(k + 1), l.intro_rows[k]});
  s.push_back(intro);
  Screen question{"question", l.question_box, kBoxDitherShadow, {}};
  for (int k = 0; k < 5; ++k) question.texts.push_back({"line " + std::to_string(k + 1), l.question_rows[k]});
  s.push_back(question);
  Screen interlude{"interlude", l.interlude_box, kBoxGreyPanel, {}};
  for (int k = 0; k < 3; ++k) interlude.texts.push_back({"line " + std::to_string(k + 1), l.interlude_rows[k]});
  s.push_back(interlude);
  return s;
}

// Texts lie in a box's fill; in the grey panel style, inside its inset,
// whose frame runs 5 pixels below the top and 14 above the bottom edge.
void expect_inside(const Screen& s, const std::string& where) {
  const int first = s.style == kBoxGreyPanel ? s.box.y1 + 1 : s.box.y1;
  const int end_pixel = s.style == kBoxGreyPanel ? 8 * s.box.y2 - 14 : 8 * s.box.y2;
  for (const Text& t : s.texts) {
    EXPECT_GE(t.row, first) << where << ": " << s.what << " " << t.what;
    EXPECT_LE(8 * (t.row + t.rows), end_pixel) << where << ": " << s.what << " " << t.what;
  }
}

// The text-window cursor after SET_WINDOW_Y(line) and `feeds` line feeds,
// and how many of them scrolled the window.
struct WipeResult {
  bool line_taken;
  int scrolls;
};
WipeResult run_wipe(const Box& window, const layout::Wipe& w) {
  int y = window.y1 + 2 * w.line;
  if (y > window.y2) return {false, 0};
  int scrolls = 0;
  for (int f = 0; f < w.feeds; ++f) {
    y += 2;
    if (y >= window.y2) {
      ++scrolls;
      y -= 2;
    }
  }
  return {true, scrolls};
}

TEST(Layout, EachGridHeightFindsItsTable) {
  struct Case {
    int rows;
    const Layout* expected;
  };
  const Case cases[] = {{60, &layout::kGrid60}, {75, &layout::kGrid60}, {50, &layout::kGrid50}, {59, &layout::kGrid50},
                        {44, &layout::kGrid44}, {49, &layout::kGrid44}, {25, &layout::kGrid44}};
  for (const Case& c : cases) EXPECT_EQ(&layout::for_rows(c.rows), c.expected) << c.rows;
  for (const Layout* l : layout::kAll) {
    EXPECT_LE(l->shown_rows, l->grid_rows) << name(*l);
    EXPECT_GE(l->shown_rows, l->grid_rows - 1) << name(*l);
  }
}

TEST(Layout, EverythingLiesInTheRowsShownWhole) {
  for (const Layout* lp : layout::kAll) {
    const Layout& l = *lp;
    const std::string where = name(l);
    auto in_grid = [&](const std::string& what, int first, int last) {
      EXPECT_GE(first, 0) << where << ": " << what;
      EXPECT_LT(last, l.shown_rows) << where << ": " << what;
    };
    for (const Screen& s : window_screens(l)) {
      in_grid(s.what + " box", top_row(s.box), bottom_row(s.box));
      for (const Text& t : s.texts) in_grid(s.what + " " + t.what, t.row, t.row + t.rows - 1);
    }
    in_grid("tab", l.tab.y1, l.tab.y2 - 1);
    in_grid("help box", top_row(l.help_box), bottom_row(l.help_box));
    for (i16 r : l.help_rows) in_grid("help entry", r, r + 1);
    in_grid("pager prompt", l.prompt_row, l.prompt_row + 1);
    in_grid("status line", l.status_row, l.status_row + 1);
    in_grid("play-again prompt", l.play_again_row, l.play_again_row + 1);
    in_grid("question window", l.window.y1, l.window.y2 - 1);
    in_grid("overlay region", l.overlay_saved.y1, l.overlay_saved.y2 - 1);
    in_grid("report window", l.report_window.y1, l.report_window.y2 - 1);
    in_grid("page box", top_row(l.page_box), bottom_row(l.page_box));
    in_grid("return prompt", l.return_row, l.return_row + 1);
    for (int n = 1; n <= layout::kQuestions; ++n)
      in_grid("block " + std::to_string(n), l.block_row[n], l.block_row[n] + 2 * longest(n) - 1);
  }
}

TEST(Layout, QuestionWindowScreens) {
  for (const Layout* lp : layout::kAll) {
    const Layout& l = *lp;
    const std::string where = name(l);
    // The help box and the tab lie above the window, the status line below.
    EXPECT_LT(bottom_row(l.help_box), l.window.y1) << where;
    EXPECT_LT(l.tab.y2 - 1, top_row(l.help_box)) << where;
    for (i16 r : l.help_rows) {
      EXPECT_GE(r, l.help_box.y1) << where;
      EXPECT_LE(r + 2, l.help_box.y2) << where;
    }
    for (int k = 0; k + 1 < 3; ++k) EXPECT_GE(l.help_rows[k + 1], l.help_rows[k] + 2) << where;
    EXPECT_GE(l.status_row, l.window.y2) << where;
    // The prompt on the window's last line, below every box.
    EXPECT_EQ(l.prompt_row + 2, l.window.y2) << where;
    for (const Screen& s : window_screens(l)) {
      EXPECT_GE(top_row(s.box), l.window.y1) << where << ": " << s.what;
      EXPECT_LT(bottom_row(s.box), l.prompt_row) << where << ": " << s.what;
      EXPECT_GE(s.box.x1 - 1, l.window.x1) << where << ": " << s.what;
      EXPECT_LT(s.box.x2, l.window.x2) << where << ": " << s.what;
      expect_inside(s, where);
      // Lines of a screen in order, never overlapping.
      for (std::size_t k = 0; k + 1 < s.texts.size(); ++k)
        EXPECT_GE(s.texts[k + 1].row, s.texts[k].row + s.texts[k].rows) << where << ": " << s.what;
    }
    // The details box stands in the title box and leaves the title's top
    // rows showing above it.
    EXPECT_GE(top_row(l.details_box), l.title_box.y1) << where;
    EXPECT_LT(bottom_row(l.details_box), l.title_box.y2) << where;
    EXPECT_GT(top_row(l.details_box), l.title_row) << where;
    // The overlay keeps the question box with its rings and shadow, and
    // neither the help box nor the prompt.
    const Box& o = l.overlay_saved;
    const Box& q = l.question_box;
    EXPECT_LE(o.y1, top_row(q)) << where;
    EXPECT_GT(o.y2, bottom_row(q)) << where;
    EXPECT_LE(o.x1, q.x1 - 1) << where;
    EXPECT_GT(o.x2, q.x2) << where;
    EXPECT_GT(o.y1, bottom_row(l.help_box)) << where;
    EXPECT_LE(o.y2, l.prompt_row) << where;
    // The wipe carries everything up to the prompt out of the window.
    WipeResult w = run_wipe(l.window, l.wipe);
    EXPECT_TRUE(w.line_taken) << where;
    EXPECT_GE(2 * w.scrolls, l.prompt_row + 2 - l.window.y1) << where;
    // The next session's title box covers the play-again prompt.
    EXPECT_GE(l.play_again_row, l.title_box.y1) << where;
    EXPECT_LE(l.play_again_row + 2, l.title_box.y2) << where;
  }
}

TEST(Layout, ReportPagesHoldEveryBlockInOrder) {
  for (const Layout* lp : layout::kAll) {
    const Layout& l = *lp;
    const std::string where = name(l);
    const Box& b = l.page_box;
    // The report window spares the tab and the status line; the page box
    // and its prompt lie in it, the prompt below the box.
    EXPECT_GE(l.report_window.y1, l.tab.y2) << where;
    EXPECT_LE(l.report_window.y2, l.status_row) << where;
    EXPECT_GE(top_row(b), l.report_window.y1) << where;
    EXPECT_LT(bottom_row(b), l.return_row) << where;
    EXPECT_LE(l.return_row + 2, l.report_window.y2) << where;
    EXPECT_GE(l.play_again_row, l.report_window.y1) << where;
    EXPECT_LE(l.play_again_row + 2, l.report_window.y2) << where;
    WipeResult w = run_wipe(l.report_window, l.report_wipe);
    EXPECT_TRUE(w.line_taken) << where;
    EXPECT_GE(2 * w.scrolls, l.return_row + 2 - l.report_window.y1) << where;

    // Pages from 0 on, each with at least one question, in question order.
    EXPECT_EQ(l.page[1], 0) << where;
    EXPECT_EQ(l.page[layout::kQuestions], l.pages - 1) << where;
    for (int n = 1; n < layout::kQuestions; ++n) {
      int step = l.page[n + 1] - l.page[n];
      EXPECT_TRUE(step == 0 || step == 1) << where << ": question " << n + 1;
    }
    for (int n = 1; n <= layout::kQuestions; ++n) {
      const int last_row = l.block_row[n] + 2 * longest(n) - 1;
      bool first_on_page = n == 1 || l.page[n - 1] != l.page[n];
      bool last_on_page = n == layout::kQuestions || l.page[n + 1] != l.page[n];
      // Two rows of the page box's fill above the first block, one below
      // the last, and one empty row between blocks.
      if (first_on_page) {
        EXPECT_EQ(l.block_row[n], b.y1 + 2) << where << ": question " << n;
      }
      if (last_on_page) {
        EXPECT_LE(last_row, b.y2 - 2) << where << ": question " << n;
      } else {
        EXPECT_EQ(l.block_row[n + 1], last_row + 2) << where << ": question " << n;
      }
    }
  }
}

}  // namespace
