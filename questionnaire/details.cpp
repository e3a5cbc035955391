// Personal details: name, sex and blood type, then the status line.
#include "hangul/display/display.h"
#include "hangul/input/input.h"
#include "hangul/text/text.h"
#include "questionnaire/catalogue.h"
#include "questionnaire/runtime.h"
#include "questionnaire/screens.h"

namespace questionnaire {

// Fills the session's three strings in turn, then formats the status line from them; s.grid must
// already point to a layout.
void start2(Session& s) {
  using namespace catalogue;
  const layout::Layout& l = *s.grid;
  const layout::Box& b = l.details_box;
  SCROLL_BOX(b.x1, b.y1, b.x2, b.y2, 0, 2, 1, 15);
  SET_HANKBD2BUL();
  SET_HANMODE();

  // Each string is emptied before its entry begins, so no earlier answer is still in it.
  s.name[0] = 0;
  HE_OUTS(29, l.field_rows[0], ink(14), kNamePrompt);
  announce(Prompt::kName);
  // Column 38 is 29 plus the prompt's nine columns: two double-width syllables, two blanks
  // between, then " : ".
  HE_GETS(38, l.field_rows[0], 1, ink(14), 6, s.name);

  s.sex[0] = 0;
  HE_OUTS(29, l.field_rows[1], ink(14), kSexPrompt);
  announce(Prompt::kSex);
  HE_GETS(38, l.field_rows[1], 1, ink(14), 2, s.sex);

  s.p[0] = 0;
  HE_OUTS(29, l.field_rows[2], ink(14), kBloodPrompt);
  announce(Prompt::kBlood);
  ENG_GETS(38, l.field_rows[2], 1, ink(14), 2, s.p);

  HE_OUTS_F(1, l.status_row, ink(14), kStatusFormat, s.name, s.sex, s.p);
}

}  // namespace questionnaire
