// What every screen of the questionnaire stands on: the colour its texts are
// drawn in, the runtime's one-key console read, and the shutdown sequence.
#pragma once

#include "hangul/display/display.h"
#include "hangul/types.h"

namespace questionnaire {

// The colour a text of the questionnaire is drawn in. The layout's text
// colours (light green, yellow) are dark on the Hercules card, where only 15
// is lit, and would vanish on the dark boxes; there every text colour but
// black is drawn lit.
inline i16 ink(i16 colour) { return hgl::display.MODE_FLAG == 1 && colour != 0 ? 15 : colour; }

// One key of the runtime's console read. A key without a character code,
// which that read delivers as 0 and then its scan code, is taken whole and
// given as -1, so that its scan code is never mistaken for a character.
int console_key();

// The shutdown sequence: text mode, the farewell on standard output with no
// line end, and the exit status.
[[noreturn]] void shutdown(const char* farewell, int status);

}  // namespace questionnaire
