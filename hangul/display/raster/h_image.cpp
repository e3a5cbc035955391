// Hercules image copies: the lines of a rectangle into a buffer (read), or a
// buffer onto them (write), line after line through the banks.
#include "hangul/display/detail/raster.h"
#include "hangul/display/display.h"

namespace {
u16 next_herc_line(u16 p) { return herc_next_line(p, hgl::display.X_WIDTH_MAX); }
}  // namespace

void IMAGE_R_H(i16 x1, i16 y1, i16 x2, i16 y2, uint8_t* buffer, u16 row_offset) {
  if (!extent_fits(x2 - x1, 8 * (y2 - y1))) return;
  pc::HerculesCard& card = pc::hercules();
  image_walk(x1, x2, 8 * (y2 - y1), row_offset, buffer, next_herc_line,
             [&card](u16 p, uint8_t* line, u16 bytes) { card.read_string(p, line, bytes); });
}

void IMAGE_W_H(i16 x1, i16 y1, i16 x2, i16 y2, const uint8_t* buffer, u16 row_offset) {
  if (!extent_fits(x2 - x1, 8 * (y2 - y1))) return;
  pc::HerculesCard& card = pc::hercules();
  image_walk(x1, x2, 8 * (y2 - y1), row_offset, buffer, next_herc_line,
             [&card](u16 p, const uint8_t* line, u16 bytes) { card.write_string(p, line, bytes); });
}
