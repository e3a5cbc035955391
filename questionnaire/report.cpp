// The result report: three pages of four questions, one paragraph each.
#include "hangul/frames.h"
#include "hangul/text.h"
#include "hangul/window.h"
#include "questionnaire/catalogue.h"
#include "questionnaire/session.h"

void finish() {
  using namespace catalogue;
  BOX_S(2, 4, 14, 14, 2, 0, 0);  // blanks the help box
  SET_WINDOW(1, 3, 80, 56);
  for (int page = 0; page < 3; ++page) {
    SCROLL_BOX(2, 9, 78, 49, 0, 2, 1, 15);
    for (int n = 4 * page + 1; n <= 4 * page + 4; ++n) {
      int answer = i[n];
      if (answer < 1 || answer > 3) continue;
      const Paragraph& par = kParagraphs[n][answer];
      for (int j = 0; j < par.lines(); ++j)
        HE_OUTS(kParagraphColumn, static_cast<i16>(kBlockRow[n] + 2 * j), ink(14), par.line[j]);
    }
    scroll2();
  }
}

void scroll2() {
  HE_OUTS(29, 52, ink(10), catalogue::kReturnPrompt);
  while (console_key() != 13) {
  }
  SET_WINDOW_Y(2);
  for (int w = 0; w < 50; ++w) WHE_OUTS("\n");
  SET_WINDOW_Y(0);
}
