// What the two line editors share: entry and exit of the field state, the
// private edit buffer, and drawing a part of the text in the field's
// normal colours.
#pragma once

#include <cstdint>
#include <cstring>

#include "hangul/display/display.h"
#include "hangul/input/detail/automaton.h"
#include "hangul/input/input.h"

namespace editor {

// The caller's COLORT and COLORB, put back on every return.
struct SavedColours {
  i16 text = COLORT, background = COLORB;
  void restore() const {
    COLORT = text;
    COLORB = background;
  }
};

// Shows the edit buffer in edit_view for the length of an editor call.
struct Viewed {
  explicit Viewed(const uint8_t* text) { edit_view.text = text; }
  ~Viewed() { edit_view.text = nullptr; }
  Viewed(const Viewed&) = delete;
  Viewed& operator=(const Viewed&) = delete;
};

// Clears the edit buffer and copies the default text in (at most what the
// buffer holds with its terminating zero); gives the text's length.
inline i16 load(uint8_t (&edit)[kEditBufferSize], const char* buffer) {
  std::memset(edit, 0, sizeof edit);
  std::size_t n = strnlen(buffer, kEditBufferSize - 1);
  std::memcpy(edit, buffer, n);
  return static_cast<i16>(n);
}

// The edited text back into the caller's buffer, terminating zero included.
inline void store(const uint8_t (&edit)[kEditBufferSize], char* buffer) {
  std::memcpy(buffer, edit, std::strlen(reinterpret_cast<const char*>(edit)) + 1);
}

inline const char* chars(const uint8_t* p) { return reinterpret_cast<const char*>(p); }

// A run of n blanks (n < kEditBufferSize).
struct Blanks {
  char text[kEditBufferSize];
  explicit Blanks(int n) {
    std::memset(text, ' ', static_cast<std::size_t>(n));
    text[n] = '\0';
  }
};

// Key codes that end editing and copy the text back.
constexpr bool accepts(i16 key) {
  return key == kKeyEnter || key == kKeyUp || key == kKeyPgUp || key == kKeyDown || key == kKeyPgDn;
}

// First-key rule: a key that types something (codes 28..255) replaces a
// non-empty default text; any other key keeps it.
constexpr bool replaces_default(i16 key) { return key >= 28 && key <= 255; }

}  // namespace editor
