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
  // The whole sequence in one pass, its OUTs paid for at the end.
  AdapterBus bus{ports.planar()};
  bitmap_sequence(bus, a, stride, glyph, rows, bytes, function, c, opaque, background);
  ports.charge_outs(bus.outs);
}

void FNT_OUTS_V(i16 y, const GlyphCell* cells, int count, i16 colour) {
  VgaPorts ports;
  if (ports.watched() || !ports.planar_ports()) {
    for (int k = 0; k < count; ++k) FNT_OUT_V(cells[k].x, y, cells[k].glyph, cells[k].size, colour);
    return;
  }
  const bool opaque = hgl::display.METHOD == -1;
  const uint8_t function = opaque ? 0x00 : static_cast<uint8_t>(hgl::display.METHOD & 0xFF);
  const uint8_t c = static_cast<uint8_t>(colour), background = static_cast<uint8_t>(hgl::display.COLORB);
  const u16 row = row_start(y), stride = static_cast<u16>(hgl::display.X_WIDTH_MAX);
  // Between two glyphs the calls one by one would close the sequence and
  // open it again; the next glyph's cycles set every bit mask they use, so
  // its cells come out as after that. Only the OUTs are paid for. A glyph
  // of a size FNT_OUT_V does not draw makes no cycles (no lines).
  auto draws = [](i16 size) { return static_cast<uint16_t>(size) <= 32 || extent_fits(1, size); };
  std::size_t drawn = 0;
  for (int k = 0; k < count; ++k) drawn += draws(cells[k].size);
  if (drawn == 0) return;
  AdapterBus bus{ports.planar()};
  bitmap_opening(bus, function, c);
  bus.masked_cycles_each(count, stride, opaque, background, c, [&](int k) {
    const GlyphCell& g = cells[k];
    const int rows = !draws(g.size) ? 0 : g.size == 32 ? 16 : g.size, bytes = g.size == 32 ? 2 : 1;
    return pc::PlanarAdapter::MaskedBitmap{g.glyph, static_cast<u16>(row + g.x), rows, bytes};
  });
  bitmap_closing(bus);
  ports.charge_outs(bus.outs + (kBitmapOpeningOuts + kBitmapClosingOuts) * (drawn - 1));
}

namespace {

// Whether cell rows y .. y + count - 1 follow one another in memory, 8 lines
// each, without one reaching round the segment onto another.
bool rows_follow(i16 y, int count, int width) {
  if (static_cast<int64_t>(8) * count * width > kSegmentBytes) return false;
  const u16 first = row_start(y);
  for (int k = 1; k < count; ++k)
    if (row_start(static_cast<i16>(y + k)) != static_cast<u16>(first + 8 * k * width)) return false;
  return true;
}

}  // namespace

void FNT_OUT_RUN_V(i16 x, i16 y, i16 count, GlyphRun run, const uint8_t* glyph, i16 colour) {
  if (count <= 0) return;
  VgaPorts ports;
  const bool down = run == GlyphRun::kDown;
  const int width = hgl::display.X_WIDTH_MAX;
  // Each cell its own bytes (no wider than a line across, rows that follow
  // one another down), the glyph transparent (a byte's new value then
  // depends on that byte alone), and nobody to look between two calls.
  const bool apart = down ? rows_follow(y, count, width) : count <= width;
  if (ports.watched() || !ports.planar_ports() || hgl::display.METHOD == -1 || !apart) {
    for (i16 k = 0; k < count; ++k)
      FNT_OUT_V(down ? x : static_cast<i16>(x + k), down ? static_cast<i16>(y + k) : y, glyph, 8, colour);
    return;
  }
  // The cells' masks are the glyph's eight, repeated: the adapter takes
  // them once.
  struct RunBus : AdapterBus {
    int count;
    bool down;
    void masked_cycles(uint16_t a, uint16_t stride, const uint8_t* masks, int, int, bool, uint8_t, uint8_t) {
      outs += vga.glyph_run_cycles(a, stride, masks, count, down);
    }
  };
  RunBus bus{{ports.planar()}, count, down};
  bitmap_sequence(bus, static_cast<u16>(row_start(y) + x), static_cast<u16>(width), glyph, down ? 8 * count : 8,
                  down ? 1 : count, static_cast<uint8_t>(hgl::display.METHOD & 0xFF), static_cast<uint8_t>(colour),
                  false, static_cast<uint8_t>(hgl::display.COLORB));
  // Every call opens and closes with the same eight register writes; the
  // one call made them once.
  ports.charge_outs(bus.outs + 8 * static_cast<std::size_t>(count - 1));
}
