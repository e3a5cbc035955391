#include "hangul/library.h"

#include "hangul/display.h"

void reset_library_state() {
  reset_display_state();
}
