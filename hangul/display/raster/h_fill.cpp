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
  // Whole lines of the grid (a mode switch's clear): in each bank the lines
  // follow one another without a gap, so each bank takes one span, the
  // same bytes the line-by-line loop writes.
  const int per_bank = lines / 4, grid_bytes = herc_grid_rows_per_bank() * hgl::display.X_WIDTH_MAX;
  if (x1 == 0 && bytes == hgl::display.X_WIDTH_MAX && bytes > 0 && lines > 0 && p < 0x2000 && grid_bytes <= 0x2000 &&
      p + per_bank * bytes <= grid_bytes) {
    for (int bank = 0; bank < 4; ++bank)
      card.store_string(static_cast<u16>(p + 0x2000 * bank), pattern.line(bank),
                        static_cast<std::size_t>(per_bank) * static_cast<std::size_t>(bytes));
    return;
  }
  for (int l = 0; l < lines; ++l) {
    card.store_string(p, pattern.line(l), static_cast<std::size_t>(bytes));
    p = herc_next_line(p, hgl::display.X_WIDTH_MAX);
  }
}
