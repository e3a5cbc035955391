// Planar glyph writer: write mode 0 with set/reset on all planes, the glyph
// byte as the bit mask, the combination from METHOD.
#include "hangul/display.h"
#include "hangul/raster/raster.h"
#include "hangul/raster/vga_ports.h"

namespace {

inline void put_byte(pc::PlanarAdapter& vga, u16 a, uint8_t g, uint8_t colour, bool opaque) {
  if (opaque) {
    vga_ports::set_reset(static_cast<uint8_t>(COLORB));
    vga_ports::bit_mask(0xFF);
    // The mask is FFh, so all eight pixels of the cell byte take COLORB before the glyph goes on
    // top.
    vga.read(a);
    vga.write(a, 0);
    vga_ports::set_reset(colour);
  }
  vga_ports::bit_mask(g);
  // Loads the latches, which supply the pixels where g has a 0 bit; after the opaque pass they
  // hold the fresh background. The 0 written next is ignored, because set/reset drives all four
  // planes. With g = 81h only the outer two pixels change.
  vga.read(a);
  vga.write(a, 0);
}

}  // namespace

void FNT_OUT_V(i16 x, i16 y, const uint8_t* glyph, i16 size, i16 colour) {
  pc::PlanarAdapter& vga = pc::planar();
  bool opaque = METHOD == -1;
  uint8_t c = static_cast<uint8_t>(colour);
  vga_ports::function(opaque ? 0x00 : static_cast<uint8_t>(METHOD & 0xFF));
  vga_ports::set_reset(c);
  vga_ports::enable_set_reset(0x0F);
  vga_ports::mode(0x00);
  u16 a = static_cast<u16>(Y_TABLE[y] + x);
  // 32 bytes are 16 rows of two bytes side by side; other sizes are one byte per row.
  if (size == 32) {
    for (int row = 0; row < 16; ++row) {
      put_byte(vga, a, glyph[2 * row], c, opaque);
      put_byte(vga, static_cast<u16>(a + 1), glyph[2 * row + 1], c, opaque);
      a = static_cast<u16>(a + X_WIDTH_MAX);
    }
  } else {
    for (int row = 0; row < size; ++row) {
      put_byte(vga, a, glyph[row], c, opaque);
      a = static_cast<u16>(a + X_WIDTH_MAX);
    }
  }
  vga_ports::enable_set_reset(0x00);
  vga_ports::bit_mask(0xFF);
  vga_ports::function(0x00);
  vga_ports::mode(0x00);
}
