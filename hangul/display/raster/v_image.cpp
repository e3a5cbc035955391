// Planar image copies: one plane of a rectangle into a buffer (read), or a
// buffer into the planes of a rectangle chosen by the map mask (write), as
// one string instruction a line.
#include "hangul/display/detail/raster.h"
#include "hangul/display/detail/vga_ports.h"
#include "hangul/display/display.h"

void IMAGE_R_V(i16 x1, i16 ya, i16 x2, i16 yb, i16 plane, uint8_t* buffer, u16 row_offset) {
  if (!extent_fits(x2 - x1, yb - ya)) return;
  VgaPorts ports;
  pc::PlanarAdapter& vga = ports.planar();
  ports.read_map(static_cast<uint8_t>(plane));
  hgl::raster.M = static_cast<u16>(x2 - x1);
  vga.read_strings(static_cast<u16>(row_offset + x1), static_cast<u16>(hgl::display.X_WIDTH_MAX), hgl::raster.M,
                   static_cast<std::size_t>(yb - ya), buffer);
  ports.read_map(0x0F);
}

void IMAGE_W_V(i16 x1, i16 ya, i16 x2, i16 yb, i16 plane_mask, const uint8_t* buffer, u16 row_offset) {
  if (!extent_fits(x2 - x1, yb - ya)) return;
  VgaPorts ports;
  pc::PlanarAdapter& vga = ports.planar();
  ports.mode(0x00);
  ports.map_mask(static_cast<uint8_t>(plane_mask));
  hgl::raster.M = static_cast<u16>(x2 - x1);
  vga.write_strings(static_cast<u16>(row_offset + x1), static_cast<u16>(hgl::display.X_WIDTH_MAX), hgl::raster.M,
                    static_cast<std::size_t>(yb - ya), buffer);
  ports.map_mask(0x0F);
}
