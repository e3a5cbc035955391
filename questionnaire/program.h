// The questionnaire program as the modelled PC runs it.
#pragma once

#include "questionnaire/state.h"

// The program's entry. It never returns: it ends through the DOS process
// exit (pc::ProcessExit), which the front end that started it catches.
[[noreturn]] void program_main();

namespace questionnaire {

// The program's data, as a DOS process keeps it in static storage. Only
// program_main names it: it resets it when a run starts and hands it to the
// session loop. It outlives the run, so that whoever started the run can
// look at what the run left.
extern Session session;

}  // namespace questionnaire
