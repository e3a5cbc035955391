// The result report: one paragraph for each question's answer, the
// questions' blocks on as many pages as the grid's layout has.
#include <string>
#include <string_view>

#include "hangul/display/display.h"
#include "hangul/text/text.h"
#include "questionnaire/catalogue.h"
#include "questionnaire/runtime.h"
#include "questionnaire/screens.h"

namespace questionnaire {

// Replaces the question window with the report's own, which scroll2 then wipes; main2 sets the
// question window again when the next session starts. Each page waits in scroll2 before the next
// page's box is drawn.
void finish(const Session& s) {
  using namespace catalogue;
  const layout::Layout& l = *s.grid;
  BOX_S(l.help_box.x1, l.help_box.y1, l.help_box.x2, l.help_box.y2, 2, 0, 0);  // blanks the help box
  SET_WINDOW(l.report_window.x1, l.report_window.y1, l.report_window.x2, l.report_window.y2);
  const layout::Box& b = l.page_box;
  for (int page = 0; page < l.pages; ++page) {
    SCROLL_BOX(b.x1, b.y1, b.x2, b.y2, 0, 2, 1, 15);
    for (int n = 1; n <= layout::kQuestions; ++n) {
      // The layout alone decides the page: question 5 is on page index 1 in the 50-row table but
      // on index 0 in the 60-row one.
      if (l.page[n] != page) continue;
      int answer = s.i[n];
      // Slots without an answer keep 0 and must not index the paragraph table; their block stays
      // blank.
      if (answer < 1 || answer > 3) continue;
      const Paragraph& par = kParagraphs[n][answer];
      // Text lines stand two rows apart, so a block starting at row 11 draws on 11, 13, 15.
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
  // Only Enter (13) ends the wait.
  while (console_key() != 13) {
  }
  SET_WINDOW_Y(l.report_wipe.line);
  for (int w = 0; w < l.report_wipe.feeds; ++w) WHE_OUTS("\n");
  SET_WINDOW_Y(0);
}

std::string report_text(const Session& s) {
  using namespace catalogue;
  auto trim = [](std::string_view t) {
    std::size_t from = t.find_first_not_of(' '), to = t.find_last_not_of(' ');
    return from == std::string_view::npos ? std::string() : std::string(t.substr(from, to - from + 1));
  };
  auto text_of = [&](const char* johab_text) { return trim(johab::decode_utf8(johab_text)); };
  std::string out = std::string(kTitle) + " 성격 검사 결과\n" + "이름 " + text_of(s.name) + ", 성별 " + text_of(s.sex) +
                    ", 혈액형 " + text_of(s.p) + "형\n";
  for (int n = 1; n <= layout::kQuestions; ++n) {
    int answer = s.i[n];
    if (answer < 1 || answer > 3) continue;
    const Paragraph& par = kParagraphs[n][answer];
    std::string paragraph;
    for (int j = 0; j < par.lines(); ++j) {
      std::string line = text_of(par.line[j]);
      constexpr std::string_view kBullet = "♠";
      // The bullet's size is in UTF-8 bytes, matching the decoded line; the second trim drops
      // blanks left behind it.
      if (j == 0 && line.starts_with(kBullet)) line = trim(std::string_view(line).substr(kBullet.size()));
      if (j > 0 && (par.spaced >> (j - 1) & 1)) paragraph += ' ';
      paragraph += line;
    }
    out += "\n" + paragraph + "\n";
  }
  return out;
}

}  // namespace questionnaire
