// Planar rectangle fill: write mode 2, one string store per pixel line.
#include "hangul/display.h"
#include "hangul/raster/raster.h"
#include "hangul/raster/vga_ports.h"

void BOX_FILL_V(i16 x1, i16 y1, i16 x2, i16 y2, i16 colour) {
  VgaPorts ports;
  pc::PlanarAdapter& vga = ports.planar();
  ports.mode(0x02);
  ports.bit_mask(0xFF);
  u16 p = static_cast<u16>(row_start(y1) + x1);
  int lines = 8 * (y2 - y1);
  if (x2 - x1 == X_WIDTH_MAX) {
    // Full-width lines follow one another without a gap: the line-by-line
    // stores are then one run of addresses, with the same result.
    vga.store_string(p, static_cast<uint8_t>(colour), static_cast<std::size_t>(lines) * X_WIDTH_MAX);
    lines = 0;
  }
  for (int l = 0; l < lines; ++l) {
    vga.store_string(p, static_cast<uint8_t>(colour), static_cast<std::size_t>(x2 - x1));
    p = static_cast<u16>(p + X_WIDTH_MAX);
  }
  ports.bit_mask(0xFF);
  ports.mode(0x00);
}
