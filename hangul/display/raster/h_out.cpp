// Hercules glyph writer.
#include "hangul/display/detail/herc_pattern.h"
#include "hangul/display/detail/raster.h"
#include "hangul/display/display.h"

void FNT_OUT_H(i16 x, i16 y, const uint8_t* glyph, i16 size, i16 colour) {
  // Up to 32 lines always fit (16 of 2 bytes for size 32): one compare on
  // the text's path.
  if (static_cast<uint16_t>(size) > 32 && !extent_fits(1, size)) return;
  pc::HerculesCard& card = pc::hercules();
  int rows = size == 32 ? 16 : size;
  int bytes = size == 32 ? 2 : 1;
  u16 row = static_cast<u16>(row_start(y) + x);
  for (int r = 0; r < rows; ++r) {
    for (int b = 0; b < bytes; ++b) {
      u16 a = static_cast<u16>(row + b);
      card.write(a, herc_combine(card.read(a), *glyph++, colour, hgl::display.METHOD));
    }
    row = herc_next_line(row, hgl::display.X_WIDTH_MAX);
  }
}

void FNT_OUTS_H(i16 y, const GlyphCell* cells, int count, i16 colour) {
  for (int k = 0; k < count; ++k) FNT_OUT_H(cells[k].x, y, cells[k].glyph, cells[k].size, colour);
}
