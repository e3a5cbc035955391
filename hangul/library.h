/// \file
/// The library for programs: every subsystem's interface, and the
/// whole-library housekeeping.
#pragma once

#include "hangul/display/display.h"
#include "hangul/input/input.h"
#include "hangul/text/text.h"

/// Puts the library's state (the structs of namespace hgl) back to its value
/// at process start, as a fresh run of the program finds it; an installed
/// transcript sink stays installed.
void reset_library_state();
