// The three layout tables.
#include "questionnaire/layout.h"

namespace layout {

// The questionnaire's own layout, for the 80 x 60 grid.
const Layout kGrid60 = {
    .grid_rows = 60,
    .shown_rows = 60,
    .window = {1, 16, 80, 52},
    .prompt_row = 50,
    .wipe = {16, 25},
    .status_row = 58,
    .tab = {2, 1, 7, 3},
    .help_box = {2, 4, 14, 14},
    .help_rows = {5, 8, 11},
    .title_box = {12, 20, 65, 45},
    .title_row = 22,
    .credit_rows = {30, 34, 38, 40},
    .details_box = {28, 25, 47, 39},
    .field_rows = {27, 31, 35},
    .intro_box = {5, 20, 75, 47},
    .heading_row = 23,
    .intro_rows = {29, 32, 35, 38, 41},
    .question_box = {12, 20, 65, 45},
    .question_rows = {24, 27, 33, 36, 39},
    .overlay_saved = {10, 18, 67, 47},
    .interlude_box = {12, 25, 65, 40},
    .interlude_rows = {28, 31, 34},
    .play_again_row = 30,
    .report_window = {1, 3, 80, 56},
    .page_box = {2, 9, 78, 49},
    .return_row = 52,
    .report_wipe = {2, 50},
    .pages = 3,
    .page = {0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2},
    .block_row = {0, 11, 18, 27, 38, 11, 20, 27, 36, 11, 24, 27, 30},
};

// Hercules, 50 rows. The 60-row boxes are 25 rows tall with the question
// window starting below the help box, so the window ends six rows earlier
// and every box moves up three rows unchanged; only the introduction, two
// rows taller, gives up two of its inner margins. The report's page box
// keeps its top and holds three questions, on four pages.
const Layout kGrid50 = {
    .grid_rows = 50,
    .shown_rows = 50,
    .window = {1, 16, 80, 46},
    .prompt_row = 44,
    .wipe = {13, 16},
    .status_row = 48,
    .tab = {2, 1, 7, 3},
    .help_box = {2, 4, 14, 14},
    .help_rows = {5, 8, 11},
    .title_box = {12, 17, 65, 42},
    .title_row = 19,
    .credit_rows = {27, 31, 35, 37},
    .details_box = {28, 22, 47, 36},
    .field_rows = {24, 28, 32},
    .intro_box = {5, 17, 75, 42},
    .heading_row = 20,
    .intro_rows = {25, 28, 31, 34, 37},
    .question_box = {12, 17, 65, 42},
    .question_rows = {21, 24, 30, 33, 36},
    .overlay_saved = {10, 15, 67, 44},
    .interlude_box = {12, 22, 65, 37},
    .interlude_rows = {25, 28, 31},
    .play_again_row = 25,
    .report_window = {1, 3, 80, 46},
    .page_box = {2, 9, 78, 40},
    .return_row = 43,
    .report_wipe = {2, 41},
    .pages = 4,
    .page = {0, 0, 0, 0, 1, 1, 1, 2, 2, 2, 3, 3, 3},
    .block_row = {0, 11, 18, 27, 11, 22, 31, 11, 20, 27, 11, 14, 17},
};

// EGA, 44 rows of which 43 are shown whole. The help box's entries stand
// two rows apart, so the question window starts two rows higher; its boxes
// are 21 rows tall, with their lines closer together where the 60-row boxes
// leave wide margins (the title's credits as two pairs, the introduction's
// heading one row nearer its lines); the details and interlude boxes keep
// their size. The report's page box starts higher and holds three
// questions, on four pages.
const Layout kGrid44 = {
    .grid_rows = 44,
    .shown_rows = 43,
    .window = {1, 14, 80, 40},
    .prompt_row = 38,
    .wipe = {11, 14},
    .status_row = 41,
    .tab = {2, 1, 7, 3},
    .help_box = {2, 4, 14, 12},
    .help_rows = {5, 7, 9},
    .title_box = {12, 15, 65, 36},
    .title_row = 17,
    .credit_rows = {24, 26, 29, 31},
    .details_box = {28, 20, 47, 34},
    .field_rows = {22, 26, 30},
    .intro_box = {5, 15, 75, 36},
    .heading_row = 17,
    .intro_rows = {21, 24, 27, 30, 33},
    .question_box = {12, 15, 65, 36},
    .question_rows = {18, 21, 25, 28, 31},
    .overlay_saved = {10, 13, 67, 38},
    .interlude_box = {12, 18, 65, 33},
    .interlude_rows = {21, 24, 27},
    .play_again_row = 21,
    .report_window = {1, 3, 80, 40},
    .page_box = {2, 5, 78, 36},
    .return_row = 38,
    .report_wipe = {2, 35},
    .pages = 4,
    .page = {0, 0, 0, 0, 1, 1, 1, 2, 2, 2, 3, 3, 3},
    .block_row = {0, 7, 14, 23, 7, 18, 27, 7, 16, 23, 7, 10, 13},
};

const Layout* const kAll[3] = {&kGrid60, &kGrid50, &kGrid44};

const Layout& for_rows(int rows) {
  for (const Layout* l : kAll)
    if (l->grid_rows <= rows) return *l;
  return *kAll[2];
}

}  // namespace layout
