// The questionnaire's program-wide data: one Session, owned by the program's
// entry and handed by reference to every screen that reads or changes it.
#pragma once

#include "questionnaire/layout.h"

namespace questionnaire {

struct Session {
  // Answers: slot n holds the answer (1-3) to question n; slot 0 is unused.
  // Not cleared between sessions: each session overwrites all twelve.
  int i[13] = {};
  int m = 0;  // number of the question being answered, 0 before the first
  // Personal details (see start2): a name of up to 6 bytes (7 when a
  // syllable is begun after five), a sex of up to 2 (3), a blood type of 2.
  char name[9] = {};
  char sex[4] = {};
  char p[3] = {};
  // The rows of every screen, for the adapter's grid (chosen once, after the
  // mode is set; until then the 60-row table).
  const layout::Layout* grid = &layout::kGrid60;
};

}  // namespace questionnaire
