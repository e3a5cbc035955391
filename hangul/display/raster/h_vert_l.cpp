// Hercules vertical line: lines y1 through y2 - 1 of pixel column x.
#include "hangul/display/detail/raster.h"
#include "hangul/display/display.h"

void VERT_LINE_H(i16 x, i16 y1, i16 y2, i16 colour) {
  if (!extent_fits(1, y2 - y1)) return;
  pc::HerculesCard& card = pc::hercules();
  uint8_t bit = static_cast<uint8_t>(0x80 >> (x & 7));
  bool lit = colour == 15;
  u16 p = static_cast<u16>(herc_line_offset(y1) + (x >> 3));  // floor division, as the line routine
  for (int l = y1; l < y2; ++l) {
    uint8_t s = card.read(p);
    card.write(p, lit ? static_cast<uint8_t>(s | bit) : static_cast<uint8_t>(s & ~bit));
    p = herc_next_line(p, hgl::display.X_WIDTH_MAX);
  }
}
