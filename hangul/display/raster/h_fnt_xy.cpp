// Hercules bitmap writer: rows of w / 8 bytes (at least one), h rows.
#include "hangul/display/detail/herc_pattern.h"
#include "hangul/display/detail/raster.h"
#include "hangul/display/display.h"

// Merges each bitmap byte with the screen byte under it, by read, combine and write, stepping line
// by line through the banks; x counts bytes, not pixels.
void FONT_XY_SIZE_H(i16 x, i16 y, i16 w, i16 h, i16 colour, const uint8_t* bitmap) {
  if (w < 0 || !extent_fits(w < 8 ? 1 : w / 8, h)) return;
  pc::HerculesCard& card = pc::hercules();
  // A w of 20 gives 2 bytes a row, a w of 5 still 1.
  hgl::raster.N = static_cast<u16>(w < 8 ? 1 : w / 8);
  u16 row = static_cast<u16>(row_start(y) + x);
  for (int r = 0; r < h; ++r) {
    for (int b = 0; b < hgl::raster.N; ++b) {
      u16 a = static_cast<u16>(row + b);
      card.write(a, herc_combine(card.read(a), *bitmap++, colour, hgl::display.METHOD));
    }
    row = herc_next_line(row, hgl::display.X_WIDTH_MAX);
  }
}
