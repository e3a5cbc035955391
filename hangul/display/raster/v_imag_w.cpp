// Planar plane write: a buffer into the planes of a rectangle chosen by the
// map mask.
#include "hangul/display/detail/raster.h"
#include "hangul/display/detail/vga_ports.h"
#include "hangul/display/display.h"

void IMAGE_W_V(i16 x1, i16 ya, i16 x2, i16 yb, i16 plane_mask, const uint8_t* buffer, u16 row_offset) {
  if (!extent_fits(x2 - x1, yb - ya)) return;
  VgaPorts ports;
  pc::PlanarAdapter& vga = ports.planar();
  ports.mode(0x00);
  ports.map_mask(static_cast<uint8_t>(plane_mask));
  hgl::raster.M = static_cast<u16>(x2 - x1);
  u16 p = static_cast<u16>(row_offset + x1);
  for (int l = 0; l < yb - ya; ++l) {
    vga.write_string(p, buffer, hgl::raster.M);
    buffer += hgl::raster.M;
    p = static_cast<u16>(p + hgl::display.X_WIDTH_MAX);
  }
  ports.map_mask(0x0F);
}
