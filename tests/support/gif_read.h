// Test support: a GIF decoded by giflib into its frames as a viewer shows
// them (each frame composed onto the picture before it).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "frontends/common/palette.h"

namespace testing_support {

struct GifFrame {
  int left, top, width, height;  // the rectangle this frame stores
  int delay_cs;
  int disposal;
  bool transparent;
  std::vector<uint8_t> picture;  // the whole screen after it, palette indices
};

struct DecodedGif {
  int width = 0, height = 0;
  std::vector<frontend::Rgb> palette;  // the global colour table
  bool has_loop_extension = false;     // NETSCAPE2.0 application block
  std::vector<GifFrame> frames;
  uint64_t total_cs() const;
  // The screen after frame k as RGB triples.
  std::vector<frontend::Rgb> rgb(std::size_t k) const;
};

std::optional<DecodedGif> read_gif(const std::string& path, std::string* error = nullptr);
std::optional<DecodedGif> read_gif(const std::vector<uint8_t>& bytes, std::string* error = nullptr);

// The 16-colour indices of a screenshot as RGB triples.
std::vector<frontend::Rgb> rgb_of_indices(const std::vector<uint8_t>& pixels);

}  // namespace testing_support
