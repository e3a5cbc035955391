/*
 * Maps monitor types to the colour of lit pixels, and frames of palette indices to opaque RGBA
 * bytes.
 */
#include "frontends/common/palette.h"

namespace frontend {

Rgb phosphor_colour(Phosphor p) {
  switch (p) {
    case Phosphor::kWhite: return {0xFF, 0xFF, 0xFF};
    case Phosphor::kPaperWhite: return {0xE8, 0xEE, 0xFF};  // the bluish white of paper-white tubes
    case Phosphor::kAmber: return {0xFF, 0xB0, 0x00};
    case Phosphor::kGreen: return {0x33, 0xFF, 0x66};
  }
  return {0xFF, 0xFF, 0xFF};
}

void to_rgba(const pc::Machine::Frame& frame, std::vector<uint8_t>& out) {
  std::size_t n = static_cast<std::size_t>(frame.width) * static_cast<std::size_t>(frame.height);
  out.resize(4 * n);
  uint8_t* p = out.data();
  for (std::size_t k = 0; k < n; ++k, p += 4) {
    // The mask keeps the lookup inside the 16 entries: 0x12 reads entry 2. frame.pixels must hold
    // at least n entries.
    const Rgb& c = kPalette[frame.pixels[k] & 15];
    p[0] = c.r;
    p[1] = c.g;
    p[2] = c.b;
    p[3] = 255;
  }
}

}  // namespace frontend
