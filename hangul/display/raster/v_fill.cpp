// Planar rectangle fill: write mode 2, one string store per pixel line.
#include "hangul/display/detail/raster.h"
#include "hangul/display/detail/vga_ports.h"
#include "hangul/display/display.h"

void BOX_FILL_V(i16 x1, i16 y1, i16 x2, i16 y2, i16 colour) {
  const int bytes = x2 - x1, lines = 8 * (y2 - y1);
  if (!extent_fits(bytes, lines)) return;
  VgaPorts ports;
  pc::PlanarAdapter& vga = ports.planar();
  ports.mode(0x02);
  ports.bit_mask(0xFF);
  // One string store per pixel line, each X_WIDTH_MAX after the last.
  vga.store_strings(static_cast<u16>(row_start(y1) + x1), static_cast<u16>(hgl::display.X_WIDTH_MAX),
                    static_cast<std::size_t>(bytes), static_cast<std::size_t>(lines), static_cast<uint8_t>(colour));
  ports.bit_mask(0xFF);
  ports.mode(0x00);
}
