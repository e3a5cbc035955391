// Where the picture goes in the window and how its pixels are scaled: pure
// arithmetic over sizes and pixel buffers, kept apart from SDL so that it can
// be tested.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace window {

enum class Aspect { k4x3, kSquare };

struct Rect {
  int x = 0, y = 0, w = 0, h = 0;
  bool empty() const { return w <= 0 || h <= 0; }
  bool operator==(const Rect&) const = default;
};

// The picture of a frame of fw x fh pixels at integer scale s: fw*s wide;
// as high as 4:3 needs (the 350- and 400-line modes stretched as their
// monitors showed them) or fh*s high for square pixels.
Rect picture_size(int fw, int fh, int scale, Aspect aspect);

// The scale a window opens at: the largest whole scale whose picture, with
// the window's decorations (border_w x border_h: frame and title bar), fits
// the usable area of the display (uw x uh: the desktop less its panels);
// 1 when not even scale 2 fits.
int opening_scale(int fw, int fh, int uw, int uh, int border_w, int border_h, Aspect aspect);

// How the picture fills a window of another size.
enum class Fill {
  kInteger,  // the largest whole scale, even black bars around
  kFit,      // the largest size of the picture's shape, any scale
};

// The picture centred in a window of ww x wh. kInteger: the largest integer
// scale that fits, with black bars around, scaled down to fit (keeping its
// shape) only when even scale 1 does not fit. kFit: the largest picture of
// its shape that fits (one side fills the window).
Rect letterbox(int fw, int fh, int ww, int wh, Aspect aspect, Fill fill = Fill::kInteger);

// The largest picture of the frame's shape inside ww x wh, at (0, 0).
Rect fitted_size(int fw, int fh, int ww, int wh, Aspect aspect);

// Nearest-neighbour scaling of a palette-indexed frame into 32-bit pixels.
// Output row r of the picture shows frame line r * fh / h (rounded down), so
// under a stretch every line gets either of the two nearest whole numbers of
// rows, spread evenly; columns likewise.
class Scaler {
 public:
  // Draws the part of `picture` (a rectangle in the destination) that shows
  // frame pixels [x0, x1) x [y0, y1), and returns that part.
  static Rect draw(const uint8_t* frame, int fw, int fh, const std::array<uint32_t, 16>& palette, uint32_t* dst,
                   int dst_pitch_pixels, Rect picture, int x0, int y0, int x1, int y1);
  // The rows (or columns) of a picture of `out` pixels that show frame lines
  // [a, b) of `in`.
  static void span(int in, int out, int a, int b, int& first, int& end);
};

// The bounding box of the pixels that differ between two frames of one size
// (x0, y0 inclusive, x1, y1 exclusive); empty when none differ.
Rect changed_region(const std::vector<uint8_t>& before, const std::vector<uint8_t>& after, int width, int height);

}  // namespace window
