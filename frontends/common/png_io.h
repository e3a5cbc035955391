// Screenshots: palette-indexed PNGs of the visible picture in the standard
// 16-colour palette, and reading them back (tests compare decoded pixels).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "frontends/common/palette.h"
#include "platform/machine.h"

namespace png_io {

using Rgb = frontend::Rgb;
// 0 000000, 1 0000AA, ... 15 FFFFFF.
inline constexpr const std::array<Rgb, 16>& kPalette = frontend::kPalette;

struct Image {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;  // palette index per pixel
};

inline Image from_frame(const pc::Machine::Frame& f) { return Image{f.width, f.height, f.pixels}; }

// Writes `image`, complete or not at all (see OutputFile); the pHYs chunk
// records the pixel aspect of a 4:3 monitor showing that resolution. Returns
// an error text naming the file and the reason, empty on success.
std::string write(const std::string& path, const Image& image);
// Reads a PNG written by write() or any palette/RGB PNG whose colours are in
// the palette; an error text in `error` otherwise.
std::optional<Image> read(const std::string& path, std::string* error = nullptr);

}  // namespace png_io
