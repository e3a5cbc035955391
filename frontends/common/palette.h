// The adapters' default 16-colour palette and the expansion of a frame of
// palette indices to RGBA bytes, as a window texture or a canvas takes it.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/machine.h"

namespace frontend {

struct Rgb {
  uint8_t r, g, b;
  bool operator==(const Rgb&) const = default;
};

// 0 000000, 1 0000AA, ... 15 FFFFFF (on Hercules a lit pixel is 15).
inline constexpr std::array<Rgb, 16> kPalette = {{
    {0x00, 0x00, 0x00},
    {0x00, 0x00, 0xAA},
    {0x00, 0xAA, 0x00},
    {0x00, 0xAA, 0xAA},
    {0xAA, 0x00, 0x00},
    {0xAA, 0x00, 0xAA},
    {0xAA, 0x55, 0x00},
    {0xAA, 0xAA, 0xAA},
    {0x55, 0x55, 0x55},
    {0x55, 0x55, 0xFF},
    {0x55, 0xFF, 0x55},
    {0x55, 0xFF, 0xFF},
    {0xFF, 0x55, 0x55},
    {0xFF, 0x55, 0xFF},
    {0xFF, 0xFF, 0x55},
    {0xFF, 0xFF, 0xFF},
}};

// The tube of a monochrome monitor: the colour its lit pixels show in.
enum class Phosphor { kWhite, kPaperWhite, kAmber, kGreen };
Rgb phosphor_colour(Phosphor p);

// Four bytes (R, G, B, 255) per pixel, row by row; `out` is resized to fit.
// Indices above 15 use their low four bits, as the attribute controller does.
void to_rgba(const pc::Machine::Frame& frame, std::vector<uint8_t>& out);

}  // namespace frontend
