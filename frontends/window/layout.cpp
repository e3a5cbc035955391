/*
 * Computes where a frame goes in a window and fills that rectangle with scaled pixels. The placing
 * functions all build on picture_size, and letterbox chooses between a whole scale and
 * fitted_size. Scaler::draw takes the placed rectangle, gets one table of taps per axis from
 * sharp_taps, and lets tapped_span limit the work to the output pixels that a source area reaches.
 * It mixes across each line first, then between two lines.
 */
#include "frontends/window/layout.h"

#include <algorithm>
#include <cstring>

namespace window {

Rect picture_size(int fw, int fh, int scale, Aspect aspect) {
  int w = fw * scale;
  // The + 2 rounds the 4:3 height to the nearest pixel: a width of 641 gives 1925 / 4 = 481.
  int h = aspect == Aspect::kSquare ? fh * scale : (w * 3 + 2) / 4;
  return Rect{0, 0, w, h};
}

int opening_scale(int fw, int fh, int uw, int uh, int border_w, int border_h, Aspect aspect) {
  int s = 1;
  for (;;) {
    Rect p = picture_size(fw, fh, s + 1, aspect);
    // Tests the scale after s, so s is the last one that fitted, or 1 untested.
    if (p.w + border_w > uw || p.h + border_h > uh) return s;
    ++s;
  }
}

Rect fitted_size(int fw, int fh, int ww, int wh, Aspect aspect) {
  Rect p = picture_size(fw, fh, 1, aspect);
  // Keep the shape p.w : p.h; fill the side that binds.
  if (static_cast<long long>(ww) * p.h <= static_cast<long long>(wh) * p.w) {
    // The height comes first because it needs the old p.w. For a 640x480 picture in 1000x900 the
    // width binds, and the height becomes 480 * 1000 / 640 = 750.
    p.h = std::max(1, static_cast<int>(static_cast<long long>(p.h) * ww / p.w));
    p.w = std::max(1, ww);
  } else {
    p.w = std::max(1, static_cast<int>(static_cast<long long>(p.w) * wh / p.h));
    p.h = std::max(1, wh);
  }
  return p;
}

Rect letterbox(int fw, int fh, int ww, int wh, Aspect aspect, Fill fill, int max_scale) {
  Rect one = picture_size(fw, fh, 1, aspect);
  Rect p;
  if (one.w > ww || one.h > wh) {
    p = fitted_size(fw, fh, ww, wh, aspect);
  } else {
    int whole = 1;
    for (int s = 2; max_scale <= 0 || s <= max_scale; ++s) {
      Rect q = picture_size(fw, fh, s, aspect);
      if (q.w > ww || q.h > wh) break;
      whole = s;
    }
    // The fitting scale is min(ww / one.w, wh / one.h); the whole one
    // reaches 80 % of it when 5 * whole >= 4 * either quotient.
    const bool near_enough = 5LL * whole * one.w >= 4LL * ww || 5LL * whole * one.h >= 4LL * wh;
    // A max_scale above 0 also keeps kAuto at the whole scale. Without it, 640x480 in 1440x1080
    // stays at scale 2 (6400 >= 5760), while in 1000x900 scale 1 falls short on both sides and the
    // picture is fitted.
    if (fill == Fill::kFit || (fill == Fill::kAuto && max_scale <= 0 && !near_enough))
      p = fitted_size(fw, fh, ww, wh, aspect);
    else p = picture_size(fw, fh, whole, aspect);
  }
  p.x = (ww - p.w) / 2;
  p.y = (wh - p.h) / 2;
  return p;
}

Taps sharp_taps(int in, int out) {
  Taps t;
  const auto n = static_cast<std::size_t>(std::max(0, out));
  t.a.resize(n);
  t.b.resize(n);
  t.w.resize(n);
  if (in <= 0 || out <= 0) return t;
  // With in = 2 and out = 5, k is 2 and prescaled 4; the outputs become 0, 0, an even mix of 0 and
  // 1, 1, 1.
  const long long k = std::max(1, out / in), prescaled = in * k;
  for (std::size_t c = 0; c < n; ++c) {
    // The centre of output pixel c in the prescaled picture's pixel
    // coordinates (pixel p's centre at p): ((2c + 1) * prescaled - out) / (2 * out).
    const long long num = (2 * static_cast<long long>(c) + 1) * prescaled - out, den = 2LL * out;
    long long p0 = 0, w = 0;
    // At or left of the first pixel's centre there is nothing to mix with, so p0 and w stay 0.
    if (num > 0) {
      p0 = num / den;
      w = (num % den * 256 + den / 2) / den;
      // Rounding can reach 256, outside the weight's range; that is the next pixel unmixed.
      if (w == 256) ++p0, w = 0;
    }
    const long long p1 = std::min(p0 + 1, prescaled - 1);
    t.a[c] = static_cast<int>(p0 / k);
    t.b[c] = static_cast<int>(p1 / k);
    // A tap without weight must not make tapped_span count this pixel for a source it does not
    // show.
    if (w == 0) t.b[c] = t.a[c];
    t.w[c] = t.a[c] == t.b[c] ? 0 : static_cast<uint16_t>(w);
  }
  return t;
}

void tapped_span(const Taps& t, int a, int b, int& first, int& end) {
  // Both taps only grow along the axis: the first pixel whose later tap
  // reaches `a`, up to the first whose earlier tap is past the span.
  first = static_cast<int>(std::lower_bound(t.b.begin(), t.b.end(), a) - t.b.begin());
  end = static_cast<int>(std::lower_bound(t.a.begin(), t.a.end(), b) - t.a.begin());
}

namespace {

uint32_t mix(uint32_t a, uint32_t b, uint32_t w) {
  if (w == 0 || a == b) return a;
  uint32_t out = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    const uint32_t ca = a >> shift & 255, cb = b >> shift & 255;
    // The weights add up to 256, so a channel stays within 255 and cannot spill into its
    // neighbour.
    out |= ((ca * (256 - w) + cb * w + 128) >> 8) << shift;
  }
  return out;
}

}  // namespace

void Scaler::prepare(int fw, int fh, int pw, int ph) {
  // The picture's position is not compared, as taps count from its own corner.
  if (fw == fw_ && fh == fh_ && pw == pw_ && ph == ph_) return;
  cols_ = sharp_taps(fw, pw);
  rows_ = sharp_taps(fh, ph);
  fw_ = fw, fh_ = fh, pw_ = pw, ph_ = ph;
}

Rect Scaler::draw(const uint8_t* frame, int fw, int fh, const std::array<uint32_t, 16>& palette, uint32_t* dst,
                  int pitch, Rect pic, int x0, int y0, int x1, int y1) {
  prepare(fw, fh, pic.w, pic.h);
  int c0, c1, r0, r1;
  tapped_span(cols_, x0, x1, c0, c1);
  tapped_span(rows_, y0, y1, r0, r1);
  // A picture scaled down can skip source pixels, so a small area may reach no output at all.
  if (c1 <= c0 || r1 <= r0) return Rect{};
  const auto width = static_cast<std::size_t>(c1 - c0);
  line_a_.resize(width);
  line_b_.resize(width);
  // One frame line scaled across, into `out`.
  auto across = [&](int line, std::vector<uint32_t>& out) {
    const uint8_t* src = frame + static_cast<std::ptrdiff_t>(line) * fw;
    for (int c = c0; c < c1; ++c) {
      const auto k = static_cast<std::size_t>(c);
      out[k - static_cast<std::size_t>(c0)] =
          mix(palette[src[cols_.a[k]] & 15], palette[src[cols_.b[k]] & 15], cols_.w[k]);
    }
  };
  // Both start at -1 because the buffers still hold lines of an earlier call.
  int have_a = -1, have_b = -1;  // the frame lines line_a_ and line_b_ hold
  for (int r = r0; r < r1; ++r) {
    const auto k = static_cast<std::size_t>(r);
    const int la = rows_.a[k], lb = rows_.b[k];
    const uint32_t w = rows_.w[k];
    if (have_a != la) {
      // Going down, the lower line of one row often becomes the upper line of the next; swapping
      // saves scaling it again.
      if (have_b == la) {
        std::swap(line_a_, line_b_);
        std::swap(have_a, have_b);
      } else {
        across(la, line_a_);
        have_a = la;
      }
    }
    uint32_t* out = dst + static_cast<std::ptrdiff_t>(pic.y + r) * pitch + pic.x + c0;
    if (w == 0) {
      std::memcpy(out, line_a_.data(), width * sizeof(uint32_t));
      continue;
    }
    if (have_b != lb) {
      across(lb, line_b_);
      have_b = lb;
    }
    for (std::size_t c = 0; c < width; ++c) out[c] = mix(line_a_[c], line_b_[c], w);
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
    // The rows are known to differ, which is what stops both scans below inside the row.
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
