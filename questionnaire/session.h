// The session loop and the screens that wait for keys within it: the
// question screens with their answer wait, the Alt-key overlays, the pager
// and the play-again prompt.
#pragma once

#include "questionnaire/runtime.h"
#include "questionnaire/state.h"

namespace questionnaire {

[[noreturn]] void main2(Session& s);  // the session loop
// pager: space-bar prompt, wait, wipe of the question window; `waiting` is
// the prompt it names to the front end
void scroll(const Session& s, Prompt waiting = Prompt::kPager);
void mun1(Session& s);  // question screens: the box, then key
void mun2(Session& s);
void mun3(Session& s);
void mun4(Session& s);
void mun5(Session& s);
void mun6(Session& s);
void mun7(Session& s);
void mun8(Session& s);
void mun9(Session& s);
void mun10(Session& s);
void mun11(Session& s);
void mun12(Session& s);
void key(Session& s);              // waits for the answer to the question on screen
void dap(Session& s, int k);       // marks answer k and stores it in slot m
void help2(const Session& s);      // Alt-H overlay: the introduction over the question
void cc(const Session& s);         // Alt-C overlay: the title screen over the question
void try_again(const Session& s);  // the play-again prompt (returns for Y, ends the program for N)

}  // namespace questionnaire
