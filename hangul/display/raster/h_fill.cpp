// Hercules rectangle fill, line by line through the interleaved banks.
#include "hangul/display/detail/herc_pattern.h"
#include "hangul/display/detail/raster.h"
#include "hangul/display/display.h"

void BOX_FILL_H(i16 x1, i16 y1, i16 x2, i16 y2, i16 colour) {
  const int bytes = x2 - x1, lines = 8 * (y2 - y1);
  if (!extent_fits(bytes, lines)) return;
  pc::HerculesCard& card = pc::hercules();
  HercPattern pattern(colour);
  u16 p = static_cast<u16>(row_start(y1) + x1);
  for (int l = 0; l < lines; ++l) {
    card.store_string(p, pattern.line(l), static_cast<std::size_t>(bytes));
    p = herc_next_line(p, hgl::display.X_WIDTH_MAX);
  }
}
