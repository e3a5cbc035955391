// Hercules shift right by n byte columns (content moves right).
#include "hangul/display/detail/herc_pattern.h"
#include "hangul/display/detail/raster.h"
#include "hangul/display/display.h"

void LEFT_H(i16 x1, i16 y1, i16 x2, i16 y2, i16 n, i16 colour, u16 row_offset) {
  // A shift wider than the box is inverted (nothing of it would stay).
  if (!extent_fits(x2 - x1 - n, 8 * (y2 - y1)) || !extent_fits(n, 8 * (y2 - y1))) return;
  pc::HerculesCard& card = pc::hercules();
  hgl::raster.M = static_cast<u16>(x2 - x1);
  HercPattern pattern(colour);
  u16 p = row_offset;
  for (int l = 0; l < 8 * (y2 - y1); ++l) {
    u16 last = static_cast<u16>(p + x2 - 1);
    card.move_string_backward(last, static_cast<u16>(last - n), hgl::raster.M);
    card.store_string(static_cast<u16>(p + x1), pattern.line(l), static_cast<std::size_t>(n));
    p = herc_next_line(p, hgl::display.X_WIDTH_MAX);
  }
}
