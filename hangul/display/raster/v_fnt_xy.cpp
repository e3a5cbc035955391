// Planar bitmap writer: rows of w / 8 bytes (at least one), h rows, with the
// glyph writer's register sequence, one OUT at a time.
#include "hangul/display/detail/raster.h"
#include "hangul/display/detail/vga_ports.h"
#include "hangul/display/display.h"

void FONT_XY_SIZE_V(i16 x, i16 y, i16 w, i16 h, i16 colour, const uint8_t* bitmap) {
  if (w < 0 || !extent_fits(w < 8 ? 1 : w / 8, h)) return;
  VgaPorts ports;
  const bool opaque = hgl::display.METHOD == -1;
  hgl::raster.N = static_cast<u16>(w < 8 ? 1 : w / 8);
  SteppedBus bus{ports};
  bitmap_sequence(bus, static_cast<u16>(row_start(y) + x), static_cast<u16>(hgl::display.X_WIDTH_MAX), bitmap, h,
                  hgl::raster.N, opaque ? 0x00 : static_cast<uint8_t>(hgl::display.METHOD & 0xFF),
                  static_cast<uint8_t>(colour), opaque, static_cast<uint8_t>(hgl::display.COLORB));
}
