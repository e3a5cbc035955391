// Screenshots: palette-indexed PNGs of the visible picture in the standard
// 16-colour palette, with the text the screen shows and the virtual time
// they were taken at, and reading them back (tests compare decoded pixels).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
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

// What a screenshot says about itself, so that it can be searched and read
// without looking at its pixels: the text visible on the screen (UTF-8, a
// line per text row) in an uncompressed iTXt chunk with the keyword
// "Description", and the virtual time it shows in a tEXt chunk
// "Virtual-Time" (seconds to the microsecond, "83.120456 s"). No wall-clock
// time is stored, so the same run gives the same file.
struct Notes {
  std::string description;
  uint64_t virtual_ns = 0;
};
inline constexpr const char* kDescriptionKey = "Description";
inline constexpr const char* kVirtualTimeKey = "Virtual-Time";
// "83.120456 s" for 83120456789 ns.
std::string virtual_time_text(uint64_t ns);

// Writes `image`, complete or not at all (see OutputFile); the pHYs chunk
// records the pixel aspect of a 4:3 monitor showing that resolution, and
// `notes`, if given, go before the pixels. Returns an error text naming the
// file and the reason, empty on success.
std::string write(const std::string& path, const Image& image, const Notes* notes = nullptr);
// Reads a PNG written by write() or any palette/RGB PNG whose colours are in
// the palette; an error text in `error` otherwise.
std::optional<Image> read(const std::string& path, std::string* error = nullptr);
// The text chunks of a PNG, keyword and text (iTXt as UTF-8), in the order
// of the file; nothing when it cannot be read.
std::optional<std::vector<std::pair<std::string, std::string>>> read_texts(const std::string& path);

}  // namespace png_io
