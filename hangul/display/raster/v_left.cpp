// Planar shift right by n byte columns (content moves right, the left n
// columns are filled): a backward latch copy per line.
#include "hangul/display/detail/raster.h"
#include "hangul/display/detail/vga_ports.h"
#include "hangul/display/display.h"

void LEFT_V(i16 x1, i16 y1, i16 x2, i16 y2, i16 n, i16 colour, u16 row_offset) {
  // A shift wider than the box is inverted (nothing of it would stay).
  if (!extent_fits(x2 - x1 - n, 8 * (y2 - y1)) || !extent_fits(n, 8 * (y2 - y1))) return;
  VgaPorts ports;
  pc::PlanarAdapter& vga = ports.planar();
  hgl::raster.N = static_cast<u16>(x2 - x1);
  int lines = 8 * (y2 - y1);
  ports.mode(0x00);
  ports.map_mask(0x0F);
  u16 p = row_offset;
  for (int l = 0; l < lines; ++l) {
    ports.mode(0x00);
    ports.bit_mask(0x00);
    u16 last = static_cast<u16>(p + x2 - 1);
    vga.move_string_backward(last, static_cast<u16>(last - n), hgl::raster.N);
    ports.bit_mask(0xFF);
    ports.mode(0x02);
    vga.store_string(static_cast<u16>(p + x1), static_cast<uint8_t>(colour), static_cast<std::size_t>(n));
    ports.mode(0x00);
    p = static_cast<u16>(p + hgl::display.X_WIDTH_MAX);
  }
  ports.bit_mask(0xFF);
}
