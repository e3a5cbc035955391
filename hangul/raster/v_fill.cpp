// Planar rectangle fill: write mode 2, one string store per pixel line.
#include "hangul/display.h"
#include "hangul/raster/raster.h"
#include "hangul/raster/vga_ports.h"

void BOX_FILL_V(i16 x1, i16 y1, i16 x2, i16 y2, i16 colour) {
  vga_ports::mode(0x02);
  vga_ports::bit_mask(0xFF);
  pc::PlanarAdapter& vga = pc::planar();
  u16 p = static_cast<u16>(Y_TABLE[y1] + x1);
  int lines = 8 * (y2 - y1);
  for (int l = 0; l < lines; ++l) {
    vga.store_string(p, static_cast<uint8_t>(colour), static_cast<std::size_t>(x2 - x1));
    p = static_cast<u16>(p + X_WIDTH_MAX);
  }
  vga_ports::bit_mask(0xFF);
  vga_ports::mode(0x00);
}
