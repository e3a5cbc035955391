/*
 * Tests an edited text in a fixed order, termination, then length, then Johab form, and aborts at
 * the first broken rule, so the later tests can rely on the length found first.
 */
#include "fuzz/editor_checks.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "hangul/input/input.h"
#include "hangul/text/text.h"

namespace editor_checks {

void fail(const char* what) {
  std::fprintf(stderr, "invariant broken: %s (pos %d, in_max %d)\n", what, hgl::edit.pos, hgl::edit.in_max);
  std::abort();
}

bool well_formed(const uint8_t* text, std::size_t n) {
  for (std::size_t i = 0; i < n;) {
    if (text[i] < 0x80) {
      ++i;
      continue;
    }
    if (i + 1 >= n) return false;  // a lead byte alone
    const uint16_t code = static_cast<uint16_t>(text[i] << 8 | text[i + 1]);
    // A symbol lead is judged by its second byte alone; split is asked only about the other codes.
    const bool ok = text[i] == johab::kSymbolLead ? text[i + 1] >= 0x80 : johab::split(code).valid;
    if (!ok) return false;
    i += 2;
  }
  return true;
}

void check_text(const uint8_t* text, std::size_t room, const TextRule& rule) {
  // Without a NUL strnlen stops at room, so nothing past the buffer is read.
  const std::size_t n = strnlen(reinterpret_cast<const char*>(text), room);
  if (n == room) fail("text not terminated within its buffer");
  // With in_max 10, English may hold 10 bytes, other text 11.
  if (n > static_cast<std::size_t>(rule.english ? hgl::edit.in_max : hgl::edit.in_max + 1))
    fail("text longer than the field");
  if (rule.johab && !well_formed(text, n)) {
    // The bytes are printed first because fail does not return.
    for (std::size_t i = 0; i < n; ++i) std::fprintf(stderr, " %02x", text[i]);
    std::fprintf(stderr, "\n");
    fail("text not well-formed Johab within the field");
  }
}

}  // namespace editor_checks
