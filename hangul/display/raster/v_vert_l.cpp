// Planar vertical line: one bit per line, lines y1..y2 inclusive.
#include "hangul/display/detail/raster.h"
#include "hangul/display/detail/vga_ports.h"
#include "hangul/display/display.h"

void VERT_LINE_V(i16 x, i16 y1, i16 y2, i16 colour) {
  const int lines = y2 - y1 + 1;
  if (!extent_fits(1, lines)) return;
  VgaPorts ports;
  pc::PlanarAdapter& vga = ports.planar();
  ports.mode(0x02);
  ports.bit_mask(static_cast<uint8_t>(0x80 >> (x & 7)));
  // For each line: read the byte (loading the latches), write the colour.
  // A pixel column left of the first one lies at the end of the line above.
  vga.read_write_column(static_cast<u16>(planar_line_offset(y1) + (x >> 3)), static_cast<u16>(hgl::display.X_WIDTH_MAX),
                        static_cast<std::size_t>(lines), static_cast<uint8_t>(colour));
  ports.bit_mask(0xFF);
  ports.mode(0x00);
}
