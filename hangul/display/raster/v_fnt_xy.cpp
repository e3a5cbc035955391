// Planar bitmap writer: rows of w / 8 bytes (at least one), h rows, with the
// glyph writer's register handling.
#include "hangul/display/detail/raster.h"
#include "hangul/display/detail/vga_ports.h"
#include "hangul/display/display.h"

void FONT_XY_SIZE_V(i16 x, i16 y, i16 w, i16 h, i16 colour, const uint8_t* bitmap) {
  if (w < 0 || !extent_fits(w < 8 ? 1 : w / 8, h)) return;
  VgaPorts ports;
  pc::PlanarAdapter& vga = ports.planar();
  bool opaque = hgl::display.METHOD == -1;
  uint8_t c = static_cast<uint8_t>(colour);
  hgl::raster.N = static_cast<u16>(w < 8 ? 1 : w / 8);
  ports.function(opaque ? 0x00 : static_cast<uint8_t>(hgl::display.METHOD & 0xFF));
  ports.set_reset(c);
  ports.enable_set_reset(0x0F);
  ports.mode(0x00);
  u16 line_start = static_cast<u16>(row_start(y) + x);
  for (int row = 0; row < h; ++row) {
    for (int b = 0; b < hgl::raster.N; ++b) {
      u16 a = static_cast<u16>(line_start + b);
      if (opaque) {
        ports.set_reset(static_cast<uint8_t>(hgl::display.COLORB));
        ports.bit_mask(0xFF);
        vga.read(a);
        vga.write(a, 0);
        ports.set_reset(c);
      }
      ports.bit_mask(*bitmap++);
      vga.read(a);
      vga.write(a, 0);
    }
    line_start = static_cast<u16>(line_start + hgl::display.X_WIDTH_MAX);
  }
  ports.enable_set_reset(0x00);
  ports.bit_mask(0xFF);
  ports.function(0x00);
  ports.mode(0x00);
}
