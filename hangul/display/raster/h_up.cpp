// Hercules shift up by 16n lines; the source runs 16n lines below the
// destination, both stepping through the banks.
#include "hangul/display/detail/herc_pattern.h"
#include "hangul/display/detail/raster.h"
#include "hangul/display/display.h"

void UP_H(i16 x1, i16 y1, i16 x2, i16 y2, i16 n, i16 colour, u16 dst_offset, u16 src_offset) {
  // The box and the freed strip (16n lines, which may be more than the box).
  if (n < 0 || !extent_fits(x2 - x1, 8 * (y2 - y1)) || !extent_fits(x2 - x1, 16 * n)) return;
  pc::HerculesCard& card = pc::hercules();
  hgl::raster.M = static_cast<u16>(x2 - x1);
  u16 dst = static_cast<u16>(dst_offset + x1);
  u16 src = static_cast<u16>(src_offset + x1);
  int moved = 8 * (y2 - y1) - 16 * n;
  for (int l = 0; l < moved; ++l) {
    card.move_string(dst, src, hgl::raster.M);
    dst = herc_next_line(dst, hgl::display.X_WIDTH_MAX);
    src = herc_next_line(src, hgl::display.X_WIDTH_MAX);
  }
  HercPattern pattern(colour);
  for (int l = 0; l < 16 * n; ++l) {
    card.store_string(dst, pattern.line(l), hgl::raster.M);
    dst = herc_next_line(dst, hgl::display.X_WIDTH_MAX);
  }
}
