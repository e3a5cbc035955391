// Planar shift up or down by 16n lines: latch copies move all four planes a
// line at a time, from the box's first line downwards (up) or from its last
// line upwards (down), then write mode 2 fills the freed lines.
#include "hangul/display/detail/raster.h"
#include "hangul/display/detail/vga_ports.h"
#include "hangul/display/display.h"

void UP_DN_V(i16 x1, i16 y1, i16 x2, i16 y2, i16 n, i16 colour, ShiftDirection direction, u16 row_offset) {
  // The box and the freed strip (16n lines, which may be more than the box).
  if (n < 0 || !extent_fits(x2 - x1, 8 * (y2 - y1)) || !extent_fits(x2 - x1, 16 * n)) return;
  VgaPorts ports;
  pc::PlanarAdapter& vga = ports.planar();
  const int s = 16 * n;
  // An 8 x 8-bit product, as the shift distance always was.
  hgl::raster.M = static_cast<u16>(static_cast<uint8_t>(hgl::display.X_WIDTH_MAX) * static_cast<uint8_t>(s));
  hgl::raster.N = static_cast<u16>(x2 - x1);
  const int moved = 8 * (y2 - y1) - s;
  // Each line's source lies M bytes on in the direction of the walk.
  const bool up = direction == ShiftDirection::kUp;
  const int width = hgl::display.X_WIDTH_MAX, step = up ? width : -width;
  u16 p = static_cast<u16>(up ? row_offset + x1 : row_offset - width + x1);
  ports.mode(0x00);
  ports.map_mask(0x0F);
  ports.bit_mask(0x00);
  if (moved > 0) {
    const u16 distance = hgl::raster.M;
    vga.move_rows(p, static_cast<u16>(up ? p + distance : p - distance), hgl::raster.N, static_cast<std::size_t>(moved),
                  step);
    p = static_cast<u16>(p + moved * step);
  }
  ports.bit_mask(0xFF);
  ports.mode(0x02);
  for (int l = 0; l < s; ++l) {
    vga.store_string(p, static_cast<uint8_t>(colour), hgl::raster.N);
    p = static_cast<u16>(p + step);
  }
  ports.mode(0x00);
  ports.bit_mask(0xFF);
}
