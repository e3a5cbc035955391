// The editors fuzzer's checks of the edited text. They live in their own
// file, built without comparison tracing: their branches are the checks',
// not the library's, and traced they took about a twentieth of every run
// (see docs/performance.md).
#pragma once

#include <cstddef>
#include <cstdint>

namespace editor_checks {

[[noreturn]] void fail(const char* what);

// Well-formed Johab: one-byte characters below 80h, two-byte ones a valid
// code (or a symbol D4h 80h-FFh), no lead byte alone.
bool well_formed(const uint8_t* text, std::size_t n);

// What may be asked of a text at any moment of a call.
struct TextRule {
  bool english = false;  // ENG_GETS: every byte one character, at most in_max
  bool johab = false;    // the default was well-formed: the text stays so
};

// The text is terminated within `room` bytes, no longer than the field
// admits, and well-formed when the rule asks it.
void check_text(const uint8_t* text, std::size_t room, const TextRule& rule);

}  // namespace editor_checks
