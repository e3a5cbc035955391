// Hercules shift left by n byte columns (content moves left).
#include "hangul/display/detail/herc_pattern.h"
#include "hangul/display/detail/raster.h"
#include "hangul/display/display.h"

void RIGHT_H(i16 x1, i16 y1, i16 x2, i16 y2, i16 n, i16 colour, u16 row_offset) {
  // What stays (the width less n) must not be negative: a shift wider than
  // the box is inverted.
  if (n < 0 || !extent_fits(x2 - x1 - n, 8 * (y2 - y1)) || !extent_fits(n, 8 * (y2 - y1))) return;
  pc::HerculesCard& card = pc::hercules();
  hgl::raster.M = static_cast<u16>(x2 - x1 - n);
  HercPattern pattern(colour);
  u16 p = row_offset;
  for (int l = 0; l < 8 * (y2 - y1); ++l) {
    card.move_string(static_cast<u16>(p + x1), static_cast<u16>(p + x1 + n), hgl::raster.M);
    card.store_string(static_cast<u16>(p + x2 - n), pattern.line(l), static_cast<std::size_t>(n));
    p = herc_next_line(p, hgl::display.X_WIDTH_MAX);
  }
}
