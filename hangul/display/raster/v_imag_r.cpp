// Planar plane read: one plane of a rectangle into a buffer, row after row.
#include "hangul/display/detail/raster.h"
#include "hangul/display/detail/vga_ports.h"
#include "hangul/display/display.h"

void IMAGE_R_V(i16 x1, i16 ya, i16 x2, i16 yb, i16 plane, uint8_t* buffer, u16 row_offset) {
  if (!extent_fits(x2 - x1, yb - ya)) return;
  VgaPorts ports;
  pc::PlanarAdapter& vga = ports.planar();
  ports.read_map(static_cast<uint8_t>(plane));
  hgl::raster.M = static_cast<u16>(x2 - x1);
  u16 p = static_cast<u16>(row_offset + x1);
  for (int l = 0; l < yb - ya; ++l) {
    vga.read_string(p, buffer, hgl::raster.M);
    buffer += hgl::raster.M;
    p = static_cast<u16>(p + hgl::display.X_WIDTH_MAX);
  }
  ports.read_map(0x0F);
}
