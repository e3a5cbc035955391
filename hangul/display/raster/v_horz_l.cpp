// Planar horizontal line. The span is measured from x1 by its length, so it
// reaches x2 + 7 - (x1 mod 8); the frame code places its lines for that.
#include "hangul/display/detail/raster.h"
#include "hangul/display/detail/vga_ports.h"
#include "hangul/display/display.h"

namespace {
constexpr uint8_t kLeftMask[8] = {0xFF, 0x7F, 0x3F, 0x1F, 0x0F, 0x07, 0x03, 0x01};
constexpr uint8_t kRightMask[8] = {0x80, 0xC0, 0xE0, 0xF0, 0xF8, 0xFC, 0xFE, 0xFF};
}  // namespace

void HORZ_LINE_V(i16 x1, i16 y, i16 x2, i16 colour) {
  // The bytes after the first: none when the length rounds to one byte,
  // negative when x2 lies more than 7 pixels left of x1 (inverted).
  int d = x2 - x1 + 7;
  int k = d / 8;
  if (!extent_fits(k, 1)) return;
  VgaPorts ports;
  pc::PlanarAdapter& vga = ports.planar();
  // Byte and bit of x1 by floor division, so that a pixel left of the
  // first column is one of the line above (memory is linear).
  u16 f = static_cast<u16>(planar_line_offset(y) + (x1 >> 3));
  uint8_t left = kLeftMask[x1 & 7];
  uint8_t right = kRightMask[d & 7];
  uint8_t c = static_cast<uint8_t>(colour);
  ports.mode(0x02);
  if (k == 0) {
    ports.bit_mask(left & right);
    vga.read(f);
    vga.write(f, c);
  } else {
    ports.bit_mask(left);
    vga.read(f);
    vga.write(f, c);
    ports.bit_mask(0xFF);
    vga.store_string(static_cast<u16>(f + 1), c, static_cast<std::size_t>(k - 1));
    ports.bit_mask(right);
    vga.read(static_cast<u16>(f + k));
    vga.write(static_cast<u16>(f + k), c);
  }
  ports.bit_mask(0xFF);
  ports.mode(0x00);
}
