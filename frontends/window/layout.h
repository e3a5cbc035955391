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
  kAuto,     // the largest whole scale when it reaches 80 % of the largest fitting size, else that size
  kInteger,  // the largest whole scale, even black bars around
  kFit,      // the largest size of the picture's shape, any scale
};

// The picture centred in a window of ww x wh. kInteger: the largest whole
// scale that fits (at most `max_scale` when that is above 0), with black
// bars around. kFit: the largest picture of its shape that fits (one side
// fills the window). kAuto: kInteger's picture when it is at least 80 % of
// kFit's in size, else kFit's, so that a screen a little short of the next
// whole scale is still filled. Whatever the rule, a window too small for
// scale 1 gets the fitted picture, scaled down.
Rect letterbox(int fw, int fh, int ww, int wh, Aspect aspect, Fill fill, int max_scale = 0);

// The largest picture of the frame's shape inside ww x wh, at (0, 0).
Rect fitted_size(int fw, int fh, int ww, int wh, Aspect aspect);

// The sharp scaling of one axis of `in` pixels to `out`: each output pixel
// mixes source pixels `a` and `b` as (a * (256 - w) + b * w) / 256. The
// source is first repeated by the largest whole factor that fits (nearest
// neighbour, k = out / in, at least 1), and that is then scaled linearly to
// `out`: at a whole scale every pixel is a copy (w = 0); otherwise only the
// pixel at a boundary between two source pixels mixes them, so edges stay
// sharp.
struct Taps {
  std::vector<int> a, b;
  std::vector<uint16_t> w;  // 0..255
};
Taps sharp_taps(int in, int out);

// Draws a palette-indexed frame scaled sharply into 32-bit pixels (any
// layout with 8-bit channels: each byte is mixed alone). The taps of the
// last size drawn are kept.
class Scaler {
 public:
  // Draws the part of `picture` (a rectangle in the destination) that shows
  // frame pixels [x0, x1) x [y0, y1), the mixed pixels at its edges
  // included, and returns that part.
  Rect draw(const uint8_t* frame, int fw, int fh, const std::array<uint32_t, 16>& palette, uint32_t* dst,
            int dst_pitch_pixels, Rect picture, int x0, int y0, int x1, int y1);

 private:
  void prepare(int fw, int fh, int pw, int ph);
  Taps cols_, rows_;
  int fw_ = 0, fh_ = 0, pw_ = 0, ph_ = 0;
  std::vector<uint32_t> line_a_, line_b_;
};

// The output pixels [first, end) whose taps reach source pixels [a, b).
void tapped_span(const Taps& t, int a, int b, int& first, int& end);

// The bounding box of the pixels that differ between two frames of one size
// (x0, y0 inclusive, x1, y1 exclusive); empty when none differ.
Rect changed_region(const std::vector<uint8_t>& before, const std::vector<uint8_t>& after, int width, int height);

}  // namespace window
