// Planar vertical line: one bit per line, lines y1..y2 inclusive.
#include "hangul/display.h"
#include "hangul/raster/raster.h"
#include "hangul/raster/vga_ports.h"

void VERT_LINE_V(i16 x, i16 y1, i16 y2, i16 colour) {
  VgaPorts ports;
  pc::PlanarAdapter& vga = ports.planar();
  ports.mode(0x02);
  // x counts pixels: x = 10 gives byte 1 of the line and mask 20h.
  ports.bit_mask(static_cast<uint8_t>(0x80 >> (x % 8)));
  u16 p = static_cast<u16>(y1 * X_WIDTH_MAX + x / 8);
  for (int l = 0; l <= y2 - y1; ++l) {
    // The read fills the latches, so the seven masked-out neighbours keep their colours.
    vga.read(p);
    vga.write(p, static_cast<uint8_t>(colour));
    p = static_cast<u16>(p + X_WIDTH_MAX);
  }
  ports.bit_mask(0xFF);
  ports.mode(0x00);
}
