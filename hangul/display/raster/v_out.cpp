// Planar glyph writer: write mode 0 with set/reset on all planes, the glyph
// byte as the bit mask, the combination from METHOD.
#include "hangul/display/detail/raster.h"
#include "hangul/display/detail/vga_ports.h"
#include "hangul/display/display.h"

void FNT_OUT_V(i16 x, i16 y, const uint8_t* glyph, i16 size, i16 colour) {
  // Up to 32 lines always fit (16 of 2 bytes for size 32): one compare on
  // the text's path.
  if (static_cast<uint16_t>(size) > 32 && !extent_fits(1, size)) return;
  VgaPorts ports;
  const bool opaque = hgl::display.METHOD == -1;
  const uint8_t function = opaque ? 0x00 : static_cast<uint8_t>(hgl::display.METHOD & 0xFF);
  const uint8_t c = static_cast<uint8_t>(colour), background = static_cast<uint8_t>(hgl::display.COLORB);
  const int rows = size == 32 ? 16 : size, bytes = size == 32 ? 2 : 1;
  const u16 a = static_cast<u16>(row_start(y) + x), stride = static_cast<u16>(hgl::display.X_WIDTH_MAX);
  if (!ports.planar_ports()) {
    SteppedBus bus{ports};
    bitmap_sequence(bus, a, stride, glyph, rows, bytes, function, c, opaque, background);
    return;
  }
  // The whole sequence in one pass, its OUTs paid for at the end.
  AdapterBus bus{ports.planar()};
  bitmap_sequence(bus, a, stride, glyph, rows, bytes, function, c, opaque, background);
  ports.charge_outs(bus.outs);
}
