// The buffer side of the Hangul/English editor's layout dispatch: which path
// a key takes on the current layout, and the jamo path's work on the edit
// buffer (the editor redraws around it).
#pragma once

#include <cstdint>

#include "hangul/types.h"

struct LayoutKey {
  enum Path : uint8_t {
    kIgnore,     // no path: extended keys not in the key table, negative codes
    kJamo,       // value is a jamo code
    kCharacter,  // value is the byte to type
  };
  Path path;
  i16 value;
};

// The path of `key` under `mode` and `HANMETHOD`, with either Shift key held
// or not.
LayoutKey layout_key(i16 key, bool shifted);

// Steps 1 to 5 of the jamo path: makes room for a new syllable, runs the
// automaton on `code` and stores the syllable under composition at pos.
// False when the key is dropped at the field's limit.
bool jamo_store(uint8_t* buf, i16 code);

// Length of the NUL-terminated edit text.
i16 edit_length(const uint8_t* buf);
