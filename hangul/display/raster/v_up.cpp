// Planar shift up: latch copies move all four planes a line at a time, then
// write mode 2 fills the freed lines at the bottom.
#include "hangul/display/detail/raster.h"
#include "hangul/display/detail/vga_ports.h"
#include "hangul/display/display.h"

void UP_V(i16 x1, i16 y1, i16 x2, i16 y2, i16 n, i16 colour, u16 row_offset) {
  // The box and the freed strip (16n lines, which may be more than the box).
  if (n < 0 || !extent_fits(x2 - x1, 8 * (y2 - y1)) || !extent_fits(x2 - x1, 16 * n)) return;
  VgaPorts ports;
  pc::PlanarAdapter& vga = ports.planar();
  int s = 16 * n;
  // An 8 x 8-bit product, as the shift distance always was.
  hgl::raster.M = static_cast<u16>(static_cast<uint8_t>(hgl::display.X_WIDTH_MAX) * static_cast<uint8_t>(s));
  hgl::raster.N = static_cast<u16>(x2 - x1);
  int moved = 8 * (y2 - y1) - s;
  ports.mode(0x00);
  ports.map_mask(0x0F);
  ports.bit_mask(0x00);
  u16 p = static_cast<u16>(row_offset + x1);
  for (int l = 0; l < moved; ++l) {
    vga.move_string(p, static_cast<u16>(p + hgl::raster.M), hgl::raster.N);
    p = static_cast<u16>(p + hgl::display.X_WIDTH_MAX);
  }
  ports.bit_mask(0xFF);
  ports.mode(0x02);
  for (int l = 0; l < s; ++l) {
    vga.store_string(p, static_cast<uint8_t>(colour), hgl::raster.N);
    p = static_cast<u16>(p + hgl::display.X_WIDTH_MAX);
  }
  ports.mode(0x00);
  ports.bit_mask(0xFF);
}
