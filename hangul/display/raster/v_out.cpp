// Planar glyph writer: write mode 0 with set/reset on all planes, the glyph
// byte as the bit mask, the combination from METHOD.
#include "hangul/display/detail/raster.h"
#include "hangul/display/detail/vga_ports.h"
#include "hangul/display/display.h"

namespace {

// A machine whose adapter does not answer the planar ports: the sequence one
// OUT at a time, kept out of the text's path.
__attribute__((noinline)) void glyph_steps(VgaPorts& ports, u16 a, u16 stride, const uint8_t* glyph, int rows,
                                           int bytes, uint8_t function, uint8_t colour, bool opaque,
                                           uint8_t background) {
  SteppedBus bus{ports};
  bitmap_sequence(bus, a, stride, glyph, rows, bytes, function, colour, opaque, background);
}

}  // namespace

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
  if (!ports.planar_ports()) return glyph_steps(ports, a, stride, glyph, rows, bytes, function, c, opaque, background);
  AdapterBus bus{ports.planar()};
  bitmap_sequence(bus, a, stride, glyph, rows, bytes, function, c, opaque, background);
}

// A line of text is its glyphs one after another, each a whole sequence.
void FNT_OUTS_V(i16 y, const GlyphCell* cells, int count, i16 colour) {
  for (int k = 0; k < count; ++k) FNT_OUT_V(cells[k].x, y, cells[k].glyph, cells[k].size, colour);
}
