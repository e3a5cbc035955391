// Personal details: name, sex and blood type, then the status line.
#include "hangul/automaton.h"
#include "hangul/editors.h"
#include "hangul/frames.h"
#include "hangul/text.h"
#include "questionnaire/catalogue.h"
#include "questionnaire/layout.h"
#include "questionnaire/session.h"

void start2() {
  using namespace catalogue;
  const layout::Layout& l = layout::current();
  const layout::Box& b = l.details_box;
  SCROLL_BOX(b.x1, b.y1, b.x2, b.y2, 0, 2, 1, 15);
  SET_HANKBD2BUL();
  SET_HANMODE();

  name[0] = 0;
  HE_OUTS(29, l.field_rows[0], ink(14), kNamePrompt);
  HE_GETS(38, l.field_rows[0], 1, ink(14), 6, name);

  sex[0] = 0;
  HE_OUTS(29, l.field_rows[1], ink(14), kSexPrompt);
  HE_GETS(38, l.field_rows[1], 1, ink(14), 2, sex);

  p[0] = 0;
  HE_OUTS(29, l.field_rows[2], ink(14), kBloodPrompt);
  ENG_GETS(38, l.field_rows[2], 1, ink(14), 2, p);

  HE_OUTS_F(1, l.status_row, ink(14), kStatusFormat, name, sex, p);
}
