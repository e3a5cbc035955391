#include "hangul/library.h"

#include "hangul/automaton.h"
#include "hangul/display.h"
#include "hangul/keys.h"
#include "hangul/picker.h"
#include "hangul/text.h"
#include "hangul/window.h"

void reset_library_state() {
  reset_display_state();
  reset_key_state();
  reset_automaton_state();
  reset_text_state();
  reset_window_state();
  reset_picker_state();
}
