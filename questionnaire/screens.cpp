// The screens of a session: title, introduction, help box, the question
// boxes and the three interludes.
#include "questionnaire/screens.h"

#include "hangul/display/display.h"
#include "hangul/text/text.h"
#include "questionnaire/catalogue.h"
#include "questionnaire/runtime.h"

namespace questionnaire {

namespace {

using namespace catalogue;
using layout::Box;

void scroll_box(const Box& b, i16 direction, i16 style) { SCROLL_BOX(b.x1, b.y1, b.x2, b.y2, direction, style, 1, 15); }

void question_texts(const Session& s, int n) {
  const Question& q = kQuestions[n];
  const i16* rows = s.grid->question_rows;
  // Questions 6, 9, 11 and 12 have no second line: its row stays blank and the options keep
  // theirs, on the 60-row grid 33, 36 and 39.
  for (int k = 0; k < 5; ++k)
    if (q.line[k]) HE_OUTS(kQuestionColumn, rows[k], ink(14), q.line[k]);
}

void interlude(const Session& s, const Interlude& t) {
  const layout::Layout& l = *s.grid;
  scroll_box(l.interlude_box, 0, 4);
  // The text's own column centres it: kCont1 covers columns 19 to 58 of a box spanning 12 to 64,
  // leaving seven free on the left and six on the right.
  for (int k = 0; k < 3; ++k) HE_OUTS(t.column, l.interlude_rows[k], ink(14), t.line[k]);
}

}  // namespace

void start(const Session& s) {
  const layout::Layout& l = *s.grid;
  scroll_box(l.title_box, 0, 4);
  HE_OUTS_SIZE_XY(25, l.title_row, 2, 3, ink(10), kTitle);
  for (int k = 0; k < 4; ++k) HE_OUTS(kCreditColumn, l.credit_rows[k], ink(10), kCredits[k]);
}

void start3(const Session& s) {
  const layout::Layout& l = *s.grid;
  scroll_box(l.intro_box, 0, 2);
  HE_OUTS_SIZE_XY(11, l.heading_row, 2, 1, ink(14), kIntroHeading);
  for (int k = 0; k < 5; ++k) HE_OUTS(kIntroColumn, l.intro_rows[k], ink(14), kIntroLines[k]);
}

void help(const Session& s) {
  const layout::Layout& l = *s.grid;
  // The fill must come before the text, which is drawn in black on it. Through ink() the tab gets
  // colour 15 on the Hercules card, where 14 would stay dark.
  BOX_FILL(l.tab.x1, l.tab.y1, l.tab.x2, l.tab.y2, ink(14));
  HE_OUTS(l.tab.x1, l.tab.y1, 0, kClubTab);
  BOX_S(l.help_box.x1, l.help_box.y1, l.help_box.x2, l.help_box.y2, 2, 1, 15);
  for (int k = 0; k < 3; ++k) HE_OUTS(3, l.help_rows[k], ink(14), kHelpEntries[k]);
}

void open_question(const Session& s, int n) {
  scroll_box(s.grid->question_box, kQuestions[n].direction, 2);
  question_texts(s, n);
}

// Gives the same box and texts as open_question, but through BOX_S, so the question's opening
// direction plays no part. n is not checked: it must be 1 to 12, as entry 0 holds no lines.
void draw_question(const Session& s, int n) {
  const Box& b = s.grid->question_box;
  BOX_S(b.x1, b.y1, b.x2, b.y2, 2, 1, 15);
  question_texts(s, n);
}

void cont1(const Session& s) { interlude(s, kCont1); }
void cont2(const Session& s) { interlude(s, kCont2); }
void end(const Session& s) { interlude(s, kEnd); }

}  // namespace questionnaire
