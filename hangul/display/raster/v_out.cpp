// Planar glyph writer: write mode 0 with set/reset on all planes, the glyph
// byte as the bit mask, the combination from METHOD.
#include "hangul/display/detail/raster.h"
#include "hangul/display/detail/vga_ports.h"
#include "hangul/display/display.h"

namespace {

PC_HOT void put_byte(VgaPorts& ports, pc::PlanarAdapter& vga, u16 a, uint8_t g, uint8_t colour, bool opaque) {
  if (opaque) {
    ports.set_reset(static_cast<uint8_t>(hgl::display.COLORB));
    ports.bit_mask(0xFF);
    vga.read(a);
    vga.write(a, 0);
    ports.set_reset(colour);
  }
  ports.bit_mask(g);
  vga.read(a);
  vga.write(a, 0);
}

// The sequence one register write and one access at a time, for a machine
// whose adapter does not answer the planar ports.
__attribute__((noinline)) void glyph_steps(VgaPorts& ports, u16 a, const uint8_t* glyph, i16 size, uint8_t c,
                                           uint8_t function, bool opaque) {
  pc::PlanarAdapter& vga = ports.planar();
  ports.function(function);
  ports.set_reset(c);
  ports.enable_set_reset(0x0F);
  ports.mode(0x00);
  if (size == 32) {
    for (int row = 0; row < 16; ++row) {
      put_byte(ports, vga, a, glyph[2 * row], c, opaque);
      put_byte(ports, vga, static_cast<u16>(a + 1), glyph[2 * row + 1], c, opaque);
      a = static_cast<u16>(a + hgl::display.X_WIDTH_MAX);
    }
  } else {
    for (int row = 0; row < size; ++row) {
      put_byte(ports, vga, a, glyph[row], c, opaque);
      a = static_cast<u16>(a + hgl::display.X_WIDTH_MAX);
    }
  }
  ports.enable_set_reset(0x00);
  ports.bit_mask(0xFF);
  ports.function(0x00);
  ports.mode(0x00);
}

}  // namespace

void FNT_OUT_V(i16 x, i16 y, const uint8_t* glyph, i16 size, i16 colour) {
  // Up to 32 lines always fit (16 of 2 bytes for size 32): one compare on
  // the text's path.
  if (static_cast<uint16_t>(size) > 32 && !extent_fits(1, size)) return;
  VgaPorts ports;
  bool opaque = hgl::display.METHOD == -1;
  uint8_t c = static_cast<uint8_t>(colour);
  uint8_t function = opaque ? 0x00 : static_cast<uint8_t>(hgl::display.METHOD & 0xFF);
  u16 a = static_cast<u16>(row_start(y) + x);
  if (!ports.planar_ports()) return glyph_steps(ports, a, glyph, size, c, function, opaque);
  // The whole register sequence of glyph_steps and its accesses, in one pass.
  int rows = size == 32 ? 16 : size, bytes = size == 32 ? 2 : 1;
  ports.charge_outs(ports.planar().glyph_write(a, static_cast<u16>(hgl::display.X_WIDTH_MAX), glyph, rows, bytes,
                                               function, c, opaque, static_cast<uint8_t>(hgl::display.COLORB)));
}
