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

// The prompts the program waits at, as it names them to the front end (see
// pc::Host::prompt): the title, each details field, the pagers (the plain
// one, over an Alt-key overlay, after an interlude), a question and a
// report page with their numbers, and the play-again prompt.
enum class Prompt { kTitle, kName, kSex, kBlood, kPager, kOverlay, kInterlude, kQuestion, kReport, kPlayAgain };

// Names `prompt` to the front end: "title", "name", "sex", "blood",
// "pager", "overlay", "interlude", "question N", "report N", "play-again".
// It never throws, so that the screens that call it need no unwinding
// paths for it (which the page's build would pay for at every call).
void announce(Prompt prompt, int number = 0) noexcept;

// The shutdown sequence: text mode, the farewell on standard output with no
// line end, and the exit status.
[[noreturn]] void shutdown(const char* farewell, int status);

}  // namespace questionnaire
