// The expansion of a frame of palette indices to RGBA bytes, as a window
// texture or a canvas takes it, and the phosphors of monochrome monitors.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/machine.h"
#include "platform/palette.h"

namespace frontend {

// The colours of the machine's pixel values (platform/palette.h).
using Rgb = pc::Rgb;
using pc::kPalette;

// The tube of a monochrome monitor: the colour its lit pixels show in.
enum class Phosphor { kWhite, kPaperWhite, kAmber, kGreen };
Rgb phosphor_colour(Phosphor p);

// Four bytes (R, G, B, 255) per pixel, row by row; `out` is resized to fit.
// Indices above 15 use their low four bits, as the attribute controller does.
void to_rgba(const pc::Machine::Frame& frame, std::vector<uint8_t>& out);

}  // namespace frontend
