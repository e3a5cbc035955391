// The seam between sampling a machine's picture and writing a recording:
// a sampler hands pictures stamped with the run's virtual time to an
// encoder, which makes the file of them. Every kind of recording is an
// encoder behind this one interface.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "frontends/common/palette.h"

namespace recorder {

// Hundredths of a second from the start of the run, rounded to nearest.
inline constexpr uint64_t centiseconds(uint64_t t_ns) { return (t_ns + 5'000'000) / 10'000'000; }

// Columns [left, right) of rows [top, bottom) of a picture.
struct Area {
  int left, top, right, bottom;
};

// Where a file's bytes go, in pieces in their order.
using ByteSink = std::function<void(std::span<const uint8_t>)>;

// What an encoder is made for: the pictures' size and the colours their
// pixels index, and whether they come to it from a thread that does
// nothing else (so the encoder may do its own cutting there rather than
// start a thread for it).
struct EncoderFormat {
  int width = 0, height = 0;
  std::vector<frontend::Rgb> palette;
  bool caller_has_thread = false;
};

class Encoder {
 public:
  virtual ~Encoder() = default;
  // The picture from virtual time `t_ns` on: width * height palette
  // indices, row by row, read before the call returns. Times never go
  // back; the first picture is the start, at time 0. With `area`, only its
  // pixels may differ from the picture given before (a dark screen before
  // the first), and only they need be looked at.
  virtual void picture(uint64_t t_ns, const uint8_t* pixels, std::optional<Area> area) = 0;
  // Ends the recording at `end_ns` and hands the whole file to `out`.
  // Only once. `last`, if given, is the picture at the end, always shown
  // last.
  virtual void finish(uint64_t end_ns, const uint8_t* last, const ByteSink& out) = 0;
};

using EncoderFactory = std::function<std::unique_ptr<Encoder>(const EncoderFormat&)>;

}  // namespace recorder
