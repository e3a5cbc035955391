#include "hangul/library.h"

#include "hangul/display/display.h"
#include "hangul/input/detail/automaton.h"
#include "hangul/input/input.h"
#include "hangul/text/text.h"

void reset_library_state() {
  reset_display_state();
  reset_key_state();
  reset_automaton_state();
  reset_text_state();
  reset_text_window_state();
  reset_picker_state();
}
