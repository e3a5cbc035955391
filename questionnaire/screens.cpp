// The screens of a session: title, introduction, help box, the twelve
// questions and the three interludes.
#include "hangul/display.h"
#include "hangul/frames.h"
#include "hangul/text.h"
#include "questionnaire/catalogue.h"
#include "questionnaire/session.h"

namespace {

using namespace catalogue;

void question_texts(int n) {
  const Question& q = kQuestions[n];
  for (int k = 0; k < 5; ++k)
    if (q.line[k]) HE_OUTS(kQuestionColumn, kQuestionRows[k], ink(14), q.line[k]);
}

void question_screen(int n) {
  SCROLL_BOX(12, 20, 65, 45, kQuestions[n].direction, 2, 1, 15);
  question_texts(n);
  key();
}

void interlude(const Interlude& t) {
  SCROLL_BOX(12, 25, 65, 40, 0, 4, 1, 15);
  for (int k = 0; k < 3; ++k) HE_OUTS(t.column, kInterludeRows[k], ink(14), t.line[k]);
}

}  // namespace

void start() {
  SCROLL_BOX(12, 20, 65, 45, 0, 4, 1, 15);
  HE_OUTS_SIZE_XY(25, 22, 2, 3, ink(10), kTitle);
  for (int k = 0; k < 4; ++k) HE_OUTS(kCreditColumn, kCreditRows[k], ink(10), kCredits[k]);
}

void start3() {
  SCROLL_BOX(5, 20, 75, 47, 0, 2, 1, 15);
  HE_OUTS_SIZE_XY(11, 23, 2, 1, ink(14), kIntroHeading);
  for (int k = 0; k < 5; ++k) HE_OUTS(kIntroColumn, kIntroRows[k], ink(14), kIntroLines[k]);
}

void help() {
  BOX_FILL(2, 1, 7, 3, ink(14));
  HE_OUTS(2, 1, 0, kClubTab);
  BOX_S(2, 4, 14, 14, 2, 1, 15);
  for (int k = 0; k < 3; ++k) HE_OUTS(3, static_cast<i16>(5 + 3 * k), ink(14), kHelpEntries[k]);
}

void draw_question(int n) {
  BOX_S(12, 20, 65, 45, 2, 1, 15);
  question_texts(n);
}

void mun1() { question_screen(1); }
void mun2() { question_screen(2); }
void mun3() { question_screen(3); }
void mun4() { question_screen(4); }
void mun5() { question_screen(5); }
void mun6() { question_screen(6); }
void mun7() { question_screen(7); }
void mun8() { question_screen(8); }
void mun9() { question_screen(9); }
void mun10() { question_screen(10); }
void mun11() { question_screen(11); }
void mun12() { question_screen(12); }

void cont1() { interlude(kCont1); }
void cont2() { interlude(kCont2); }
void end() { interlude(kEnd); }
