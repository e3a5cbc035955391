// A GIF file written piece by piece into memory, over giflib.
#pragma once

#include <cstdint>
#include <vector>

#include "frontends/common/palette.h"

struct GifFileType;

namespace recorder {

// The file's parts as giflib writes them: the header with the screen's
// size and colour table, then for each frame its control extension and its
// image, then the trailer. What giflib writes for an image depends on the
// pixels and the colour table alone, so any stream of the same screen
// compresses an image to the same bytes: workers compress on streams of
// their own, and the file's stream takes their images as they are.
// Failures throw std::runtime_error ("cannot encode the recording: ...").
class GifStream {
 public:
  // Writes the header: `palette` holds 2 to 256 colours, padded with
  // black to a power of two. No looping extension follows: viewers play
  // the file once and keep its last frame.
  GifStream(int width, int height, const std::vector<frontend::Rgb>& palette);
  ~GifStream();
  GifStream(const GifStream&) = delete;
  GifStream& operator=(const GifStream&) = delete;

  // What was written since the last clear().
  const std::vector<uint8_t>& written() const { return out_; }
  void clear() { out_.clear(); }

  // A frame's image (its descriptor and compressed pixels, `width` bytes a
  // row), returned rather than kept in written().
  std::vector<uint8_t> image(int left, int top, int width, int height, const uint8_t* pixels);
  // A frame's control extension: drawn over what is there, with no
  // transparent colour, shown for `delay_cs` hundredths (at most 65535).
  void control(uint64_t delay_cs);
  // The trailer; nothing may be written after it.
  void close();

 private:
  std::vector<uint8_t> out_;
  GifFileType* gif_ = nullptr;
};

}  // namespace recorder
