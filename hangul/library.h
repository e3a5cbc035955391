// The library for programs: every subsystem's interface, and the
// whole-library housekeeping.
#pragma once

#include "hangul/display/display.h"
#include "hangul/input/input.h"
#include "hangul/text/text.h"

// Puts every global of the library back to its value at process start, as
// a fresh run of the program finds them. Each part of the library adds its
// own state here.
void reset_library_state();
