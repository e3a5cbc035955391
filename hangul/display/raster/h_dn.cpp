// Hercules shift down by 16n lines, from the box's last line upwards.
#include "hangul/display/detail/herc_pattern.h"
#include "hangul/display/detail/raster.h"
#include "hangul/display/display.h"

void DN_H(i16 x1, i16 y1, i16 x2, i16 y2, i16 n, i16 colour, u16 dst_offset, u16 src_offset) {
  // The box and the freed strip (16n lines, which may be more than the box).
  if (n < 0 || !extent_fits(x2 - x1, 8 * (y2 - y1)) || !extent_fits(x2 - x1, 16 * n)) return;
  pc::HerculesCard& card = pc::hercules();
  hgl::raster.M = static_cast<u16>(x2 - x1);
  // The offsets passed are those of the rows below; the last line of each
  // lies one line before. Each walk keeps its pixel line, so that it steps
  // up through page 1 the way the rows past the grid were laid out.
  int dst_line = 8 * y2, src_line = 8 * (y2 - 2 * n);
  u16 dst = static_cast<u16>(herc_line_above(dst_offset, dst_line--, hgl::display.X_WIDTH_MAX) + x1);
  u16 src = static_cast<u16>(herc_line_above(src_offset, src_line--, hgl::display.X_WIDTH_MAX) + x1);
  int moved = 8 * (y2 - y1) - 16 * n;
  for (int l = 0; l < moved; ++l) {
    card.move_string(dst, src, hgl::raster.M);
    dst = herc_line_above(dst, dst_line--, hgl::display.X_WIDTH_MAX);
    src = herc_line_above(src, src_line--, hgl::display.X_WIDTH_MAX);
  }
  HercPattern pattern(colour);
  for (int l = 0; l < 16 * n; ++l) {
    card.store_string(dst, pattern.line(l), hgl::raster.M);
    dst = herc_line_above(dst, dst_line--, hgl::display.X_WIDTH_MAX);
  }
}
