/*
 * Works out where a frame's picture lies in a surface and copies palette pixels into it. The
 * fitting functions build on picture_size, and letterbox centres their result. Scaler::draw then
 * fills the part of that rectangle showing a given range of frame pixels, such as the one
 * changed_region finds. No state is kept between calls.
 */
#include "frontends/window/layout.h"

#include <algorithm>
#include <cstring>

namespace window {

Rect picture_size(int fw, int fh, int scale, Aspect aspect) {
  int w = fw * scale;
  // Adding 2 before dividing by 4 rounds to the nearest row: width 640 gives 1922 / 4 = 480.
  int h = aspect == Aspect::kSquare ? fh * scale : (w * 3 + 2) / 4;
  return Rect{0, 0, w, h};
}

int opening_scale(int fw, int fh, int uw, int uh, int border_w, int border_h, Aspect aspect) {
  int s = 1;
  for (;;) {
    // The next scale is tried before it is taken. Frame sizes must be positive, or the picture
    // would not outgrow the area and end the loop.
    Rect p = picture_size(fw, fh, s + 1, aspect);
    if (p.w + border_w > uw || p.h + border_h > uh) return s;
    ++s;
  }
}

Rect fitted_size(int fw, int fh, int ww, int wh, Aspect aspect) {
  Rect p = picture_size(fw, fh, 1, aspect);
  // Keep the shape p.w : p.h; fill the side that binds.
  if (static_cast<long long>(ww) * p.h <= static_cast<long long>(wh) * p.w) {
    p.h = std::max(1, static_cast<int>(static_cast<long long>(p.h) * ww / p.w));
    p.w = std::max(1, ww);
  } else {
    // The free side is computed before the binding one is overwritten: 640x480 in 1000x600 gives
    // 640 * 600 / 480 = 800 wide.
    p.w = std::max(1, static_cast<int>(static_cast<long long>(p.w) * wh / p.h));
    p.h = std::max(1, wh);
  }
  return p;
}

Rect letterbox(int fw, int fh, int ww, int wh, Aspect aspect, Fill fill) {
  Rect p = picture_size(fw, fh, 1, aspect);
  if (fill == Fill::kFit || p.w > ww || p.h > wh) {
    p = fitted_size(fw, fh, ww, wh, aspect);
  } else {
    // 640x480 in 1920x1080 stops at scale 3 (1440 rows), keeping 1280x960 at (320, 60).
    for (int s = 2;; ++s) {
      Rect q = picture_size(fw, fh, s, aspect);
      if (q.w > ww || q.h > wh) break;
      p = q;
    }
  }
  p.x = (ww - p.w) / 2;
  p.y = (wh - p.h) / 2;
  return p;
}

void Scaler::span(int in, int out, int a, int b, int& first, int& end) {
  // Output r shows line floor(r * in / out); the first r showing line a is
  // ceil(a * out / in).
  auto begin_of = [&](int line) { return static_cast<int>((static_cast<long long>(line) * out + in - 1) / in); };
  first = begin_of(a);
  // The end is where line b begins, so adjoining ranges meet without gap or overlap.
  end = begin_of(b);
}

Rect Scaler::draw(const uint8_t* frame, int fw, int fh, const std::array<uint32_t, 16>& palette, uint32_t* dst,
                  int pitch, Rect pic, int x0, int y0, int x1, int y1) {
  int c0, c1, r0, r1;
  span(fw, pic.w, x0, x1, c0, c1);
  span(fh, pic.h, y0, y1, r0, r1);
  // In a picture smaller than the frame, a narrow range can fall between output pixels.
  if (c1 <= c0 || r1 <= r0) return Rect{};
  std::vector<uint32_t> row(static_cast<std::size_t>(c1 - c0));
  int previous_line = -1;
  for (int r = r0; r < r1; ++r) {
    int line = static_cast<int>(static_cast<long long>(r) * fh / pic.h);
    uint32_t* out = dst + static_cast<std::ptrdiff_t>(pic.y + r) * pitch + pic.x + c0;
    if (line != previous_line) {
      const uint8_t* src = frame + static_cast<std::ptrdiff_t>(line) * fw;
      for (int c = c0; c < c1; ++c)
        row[static_cast<std::size_t>(c - c0)] = palette[src[static_cast<long long>(c) * fw / pic.w] & 15];
      previous_line = line;
    }
    std::memcpy(out, row.data(), row.size() * sizeof(uint32_t));
  }
  return Rect{pic.x + c0, pic.y + r0, c1 - c0, r1 - r0};
}

Rect changed_region(const std::vector<uint8_t>& before, const std::vector<uint8_t>& after, int width, int height) {
  int y0 = height, y1 = 0, x0 = width, x1 = 0;
  for (int y = 0; y < height; ++y) {
    const uint8_t* a = before.data() + static_cast<std::ptrdiff_t>(y) * width;
    const uint8_t* b = after.data() + static_cast<std::ptrdiff_t>(y) * width;
    if (std::memcmp(a, b, static_cast<std::size_t>(width)) == 0) continue;
    y0 = std::min(y0, y);
    y1 = y + 1;
    // The row is known to differ, so both scans stop inside it.
    int l = 0, r = width;
    while (a[l] == b[l]) ++l;
    while (a[r - 1] == b[r - 1]) --r;
    x0 = std::min(x0, l);
    x1 = std::max(x1, r);
  }
  if (y1 <= y0) return Rect{};
  return Rect{x0, y0, x1 - x0, y1 - y0};
}

}  // namespace window
