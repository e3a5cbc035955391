// Whole-library housekeeping.
#pragma once

// Puts every global of the library back to its value at process start, as
// a fresh run of the program finds them. Each part of the library adds its
// own state here.
void reset_library_state();
