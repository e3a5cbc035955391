// The result report: one paragraph for each question's answer, the
// questions' blocks on as many pages as the grid's layout has.
#include "hangul/display/display.h"
#include "hangul/text/text.h"
#include "questionnaire/catalogue.h"
#include "questionnaire/runtime.h"
#include "questionnaire/screens.h"

namespace questionnaire {

void finish(const Session& s) {
  using namespace catalogue;
  const layout::Layout& l = *s.grid;
  BOX_S(l.help_box.x1, l.help_box.y1, l.help_box.x2, l.help_box.y2, 2, 0, 0);  // blanks the help box
  SET_WINDOW(l.report_window.x1, l.report_window.y1, l.report_window.x2, l.report_window.y2);
  const layout::Box& b = l.page_box;
  for (int page = 0; page < l.pages; ++page) {
    SCROLL_BOX(b.x1, b.y1, b.x2, b.y2, 0, 2, 1, 15);
    for (int n = 1; n <= layout::kQuestions; ++n) {
      if (l.page[n] != page) continue;
      int answer = s.i[n];
      if (answer < 1 || answer > 3) continue;
      const Paragraph& par = kParagraphs[n][answer];
      for (int j = 0; j < par.lines(); ++j)
        HE_OUTS(kParagraphColumn, static_cast<i16>(l.block_row[n] + 2 * j), ink(14), par.line[j]);
    }
    announce(Prompt::kReport, page + 1);
    scroll2(s);
  }
}

void scroll2(const Session& s) {
  const layout::Layout& l = *s.grid;
  HE_OUTS(29, l.return_row, ink(10), catalogue::kReturnPrompt);
  while (console_key() != 13) {
  }
  SET_WINDOW_Y(l.report_wipe.line);
  for (int w = 0; w < l.report_wipe.feeds; ++w) WHE_OUTS("\n");
  SET_WINDOW_Y(0);
}

}  // namespace questionnaire
