// Personal details: name, sex and blood type, then the status line.
#include "hangul/automaton.h"
#include "hangul/editors.h"
#include "hangul/frames.h"
#include "hangul/text.h"
#include "questionnaire/catalogue.h"
#include "questionnaire/session.h"

void start2() {
  using namespace catalogue;
  SCROLL_BOX(28, 25, 47, 39, 0, 2, 1, 15);
  SET_HANKBD2BUL();
  SET_HANMODE();

  name[0] = 0;
  HE_OUTS(29, 27, ink(14), kNamePrompt);
  HE_GETS(38, 27, 1, ink(14), 6, name);

  sex[0] = 0;
  HE_OUTS(29, 31, ink(14), kSexPrompt);
  HE_GETS(38, 31, 1, ink(14), 2, sex);

  p[0] = 0;
  HE_OUTS(29, 35, ink(14), kBloodPrompt);
  ENG_GETS(38, 35, 1, ink(14), 2, p);

  HE_OUTS_F(1, 58, ink(14), kStatusFormat, name, sex, p);
}
