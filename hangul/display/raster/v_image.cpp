// Planar image copies: one plane of a rectangle into a buffer (read), or a
// buffer into the planes of a rectangle chosen by the map mask (write), row
// after row.
#include "hangul/display/detail/raster.h"
#include "hangul/display/detail/vga_ports.h"
#include "hangul/display/display.h"

namespace {
u16 next_planar_line(u16 p) { return static_cast<u16>(p + hgl::display.X_WIDTH_MAX); }
}  // namespace

void IMAGE_R_V(i16 x1, i16 ya, i16 x2, i16 yb, i16 plane, uint8_t* buffer, u16 row_offset) {
  if (!extent_fits(x2 - x1, yb - ya)) return;
  VgaPorts ports;
  pc::PlanarAdapter& vga = ports.planar();
  ports.read_map(static_cast<uint8_t>(plane));
  image_walk(x1, x2, yb - ya, row_offset, buffer, next_planar_line,
             [&vga](u16 p, uint8_t* line, u16 bytes) { vga.read_string(p, line, bytes); });
  ports.read_map(0x0F);
}

void IMAGE_W_V(i16 x1, i16 ya, i16 x2, i16 yb, i16 plane_mask, const uint8_t* buffer, u16 row_offset) {
  if (!extent_fits(x2 - x1, yb - ya)) return;
  VgaPorts ports;
  pc::PlanarAdapter& vga = ports.planar();
  ports.mode(0x00);
  ports.map_mask(static_cast<uint8_t>(plane_mask));
  image_walk(x1, x2, yb - ya, row_offset, buffer, next_planar_line,
             [&vga](u16 p, const uint8_t* line, u16 bytes) { vga.write_string(p, line, bytes); });
  ports.map_mask(0x0F);
}
