// Hercules line copy of a rectangle into a buffer.
#include "hangul/display/detail/raster.h"
#include "hangul/display/display.h"

// Packs the rectangle's lines into the buffer without gaps, x2 - x1 bytes each.
void IMAGE_R_H(i16 x1, i16 y1, i16 x2, i16 y2, uint8_t* buffer, u16 row_offset) {
  if (!extent_fits(x2 - x1, 8 * (y2 - y1))) return;
  pc::HerculesCard& card = pc::hercules();
  hgl::raster.M = static_cast<u16>(x2 - x1);
  // row_offset alone places the top line; y1 and y2 only give the count.
  u16 p = static_cast<u16>(row_offset + x1);
  for (int l = 0; l < 8 * (y2 - y1); ++l) {
    card.read_string(p, buffer, hgl::raster.M);
    buffer += hgl::raster.M;
    p = herc_next_line(p, hgl::display.X_WIDTH_MAX);
  }
}
