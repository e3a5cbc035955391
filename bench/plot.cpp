/*
 * Turns a list of points into a line graph on a modelled VGA screen and saves the visible frame as
 * a PNG. The data fixes the axis ranges first, because px and py, which turn values into pixels,
 * depend on them. Axes, grid and labels are drawn next, then the joining lines and the dots, so
 * later layers cover earlier ones.
 */
#include "bench/plot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "bench/fixture.h"
#include "frontends/common/png_io.h"
#include "hangul/text/text.h"

namespace bench {

namespace {

// The plot area in pixels of the 640 x 480 screen.
constexpr int kLeft = 96, kRight = 600, kTop = 64, kBottom = 400;

void dot(int x, int y, i16 colour) {
  for (int dy = -2; dy <= 2; ++dy)
    HORZ_LINE(static_cast<i16>(x - 2), static_cast<i16>(y + dy), static_cast<i16>(x + 2), colour);
}

// A line of single pixels from (x0, y0) to (x1, y1).
void segment(int x0, int y0, int x1, int y1, i16 colour) {
  // Integer line stepping: dy is kept negative so that err can hold the balance of both
  // directions. From (0,0) to (4,2), dx is 4, dy is -2 and err starts at 2; the pixels are (0,0),
  // (1,1), (2,1), (3,2), (4,2).
  int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
  int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1, err = dx + dy;
  for (;;) {
    HORZ_LINE(static_cast<i16>(x0), static_cast<i16>(y0), static_cast<i16>(x0), colour);
    if (x0 == x1 && y0 == y1) return;
    // Taken before either update, so both tests see the same error and one pass can step
    // diagonally.
    int e2 = 2 * err;
    if (e2 >= dy) err += dy, x0 += sx;
    if (e2 <= dx) err += dx, y0 += sy;
  }
}

void label(int column, int row, i16 colour, const std::string& text) {
  ENG_OUTS(static_cast<i16>(column), static_cast<i16>(row), colour, text.c_str());
}

}  // namespace

std::string write_plot(const std::string& path, const std::string& title, const std::string& x_label,
                       const std::string& y_label, const std::vector<PlotPoint>& points) {
  if (points.empty()) return "nothing to plot";
  VgaMachine vga;
  BOX_FILL(0, 0, 80, 60, 15);
  // Work values must be above zero, as log10 has no finite result otherwise.
  double x_min = std::log10(points.front().work), x_max = x_min, y_max = 0;
  for (const auto& p : points) {
    x_min = std::min(x_min, std::log10(p.work));
    x_max = std::max(x_max, std::log10(p.work));
    y_max = std::max(y_max, p.value);
  }
  // The axis spans whole decades, and at least one, or px would divide by zero: a single point at
  // 1000 gives 3 to 4.
  x_min = std::floor(x_min);
  x_max = std::max(std::ceil(x_max), x_min + 1);
  // A round top for the y axis: 1, 2 or 5 times a power of ten.
  double step = std::pow(10.0, std::floor(std::log10(y_max > 0 ? y_max : 1)));
  // For y_max 37 the step is 10 and the top must reach 42.55, so 50 is taken. For 9.5 no factor
  // passes and the top stays at 10, still above the data.
  double top = step;
  for (double m : {1.0, 2.0, 5.0, 10.0})
    if ((top = m * step) >= y_max * 1.15) break;
  auto px = [&](double work) {
    return kLeft + static_cast<int>(std::lround((std::log10(work) - x_min) / (x_max - x_min) * (kRight - kLeft)));
  };
  auto py = [&](double v) { return kBottom - static_cast<int>(std::lround(v / top * (kBottom - kTop))); };

  VERT_LINE(kLeft, kTop, kBottom, 0);
  HORZ_LINE(kLeft, kBottom, kRight, 0);
  char text[64];
  for (int i = 0; i <= 4; ++i) {
    double v = top * i / 4;
    int y = py(v);
    HORZ_LINE(kLeft - 4, static_cast<i16>(y), kLeft, 0);
    for (int x = kLeft + 8; x < kRight; x += 8)
      HORZ_LINE(static_cast<i16>(x), static_cast<i16>(y), static_cast<i16>(x), 7);
    std::snprintf(text, sizeof text, "%9.3g", v);
    label(1, std::clamp(y / 8 - 1, 0, 58), 0, text);
  }
  for (int e = static_cast<int>(x_min); e <= static_cast<int>(x_max); ++e) {
    int x = px(std::pow(10.0, e));
    VERT_LINE(static_cast<i16>(x), kBottom, kBottom + 4, 0);
    std::snprintf(text, sizeof text, "1e%d", e);
    label(std::clamp(x / 8 - 1, 0, 76), kBottom / 8 + 1, 0, text);
  }
  label(std::max(0, 40 - static_cast<int>(title.size()) / 2), 2, 1, title);
  label(std::max(0, 40 - static_cast<int>(x_label.size()) / 2), kBottom / 8 + 4, 0, x_label);
  label(1, kTop / 8 - 3, 0, y_label);

  // Segments join neighbours in the list, so the points must run from left to right; the caller's
  // order is left alone.
  std::vector<PlotPoint> sorted = points;
  std::sort(sorted.begin(), sorted.end(), [](const PlotPoint& a, const PlotPoint& b) { return a.work < b.work; });
  for (std::size_t i = 1; i < sorted.size(); ++i)
    segment(px(sorted[i - 1].work), py(sorted[i - 1].value), px(sorted[i].work), py(sorted[i].value), 4);
  for (const auto& p : sorted) dot(px(p.work), py(p.value), 1);
  return png_io::write(path, png_io::from_frame(vga.machine.visible_frame()));
}

}  // namespace bench
