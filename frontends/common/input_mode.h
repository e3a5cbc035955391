// What the library's line editors type, as front ends show it beside the
// picture: English, or Hangul on the 2-set or the 3-set layout.
#pragma once

#include "hangul/input/input.h"

namespace frontend {

// 0 English, 2 Hangul 2-set, 3 Hangul 3-set: Hangul only while the
// Hangul/English editor runs with its Hangul switch on (the English editor
// types English whatever the switch says).
inline int input_mode() {
  return hgl::edit.e_h_mode == 1 && hgl::automaton.mode == 1 ? (hgl::automaton.HANMETHOD == 3 ? 3 : 2) : 0;
}

}  // namespace frontend
