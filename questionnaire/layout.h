// Where the screens of a session stand: one table of rows per grid height.
//
// The questionnaire was laid out for the 80 x 60 grid of the 640 x 480 mode.
// EGA's 640 x 350 mode has 44 rows (the last one only six lines high) and the
// Hercules card's 640 x 400 mode 50, so each of those has a table of its own
// with the same boxes, colours and order, the boxes moved up or made shorter
// and the report spread over more pages. The program takes the table for its
// grid once, at start (`for_rows`), into the session's data, and every screen
// reads its rows from there.
// Columns are the same on every grid; the texts' columns stay with the texts
// in catalogue.h.
#pragma once

#include "hangul/types.h"

namespace layout {

// A cell rectangle: columns x1 .. x2-1, rows y1 .. y2-1, as the frame and
// region operations take it. A framed box also draws its rings on row
// y1 - 1 and its shadow on row y2.
struct Box {
  i16 x1, y1, x2, y2;
};

// The row where the pager's wipe starts and the number of line feeds it
// writes: the first ones walk the cursor to the window's last line, each
// further one scrolls the window up one text line, until nothing drawn is
// left in it.
struct Wipe {
  i16 line;   // window line (SET_WINDOW_Y) the wipe starts on
  int feeds;  // line feeds written
};

inline constexpr int kQuestions = 12;

struct Layout {
  i16 grid_rows;   // the grid it is made for (Y_HEIGHT_MAX)
  i16 shown_rows;  // rows shown whole: the 350 lines of EGA hold 43 of its 44

  // The question window (every title, introduction, question and interlude
  // box, and the pager prompt) and its pager; the help box above it and the
  // status line below it stay when the window is wiped.
  Box window;
  i16 prompt_row;
  Wipe wipe;
  i16 status_row;

  Box tab;  // the club's yellow tab
  Box help_box;
  i16 help_rows[3];  // Alt-C, Alt-H, Alt-X

  Box title_box;
  i16 title_row;  // the title, three times as tall
  i16 credit_rows[4];

  Box details_box;
  i16 field_rows[3];  // name, sex, blood type

  Box intro_box;
  i16 heading_row;
  i16 intro_rows[5];

  Box question_box;
  i16 question_rows[5];  // question, second line, options 1-3 (the markers too)
  Box overlay_saved;     // the region kept under an Alt-H or Alt-C overlay

  Box interlude_box;
  i16 interlude_rows[3];

  i16 play_again_row;

  // The report: its own window and pager, the page box, and for each
  // question the page (0 on) and the first row of its block. The blocks of
  // a page follow in question order.
  Box report_window;
  Box page_box;
  i16 return_row;
  Wipe report_wipe;
  int pages;
  int page[kQuestions + 1];  // by question 1-12; entry 0 unused
  i16 block_row[kQuestions + 1];
};

extern const Layout kGrid60;  // VGA
extern const Layout kGrid50;  // Hercules
extern const Layout kGrid44;  // EGA and monochrome EGA

// Every table, tallest first.
extern const Layout* const kAll[3];

// The tallest table whose grid fits in `rows` (the shortest one when none
// does).
const Layout& for_rows(int rows);

}  // namespace layout
