// The questionnaire program as the modelled PC runs it.
#pragma once

// The program's entry. It never returns: it ends through the DOS process
// exit (pc::ProcessExit), which the front end that started it catches.
[[noreturn]] void program_main();

// The session loop.
[[noreturn]] void main2();

// The shutdown sequence: text mode, the farewell on standard output with no
// line end, and the exit status.
[[noreturn]] void shutdown(const char* farewell, int status);
