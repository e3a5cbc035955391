// The Hercules colour rule for fills: below 15 dark, 15 lit, above 15 a
// two-line pattern (high byte on the first line filled, low byte on the next).
#pragma once

#include <cstdint>

#include "hangul/types.h"

struct HercPattern {
  uint8_t first, second;
  explicit HercPattern(i16 colour) {
    u16 c = static_cast<u16>(colour);
    if (c < 15) first = second = 0x00;
    else if (c == 15) first = second = 0xFF;
    else {
      first = static_cast<uint8_t>(c >> 8);
      second = static_cast<uint8_t>(c & 0xFF);
    }
  }
  uint8_t line(int k) const { return (k & 1) ? second : first; }
};

// The glyph combination of the Hercules writers. XOR, AND and replace-0
// codes combine like the default operation, which keeps every screen the
// library draws intact.
inline uint8_t herc_combine(uint8_t screen, uint8_t glyph, i16 colour, i16 method) {
  bool lit = colour == 15;
  if (method == -1) return lit ? glyph : static_cast<uint8_t>(~glyph);
  return lit ? static_cast<uint8_t>(screen | glyph) : static_cast<uint8_t>(screen & ~glyph);
}
