// The planar glyph writers' entry point does its loop in one pass; for every
// register state it must leave memory, latches, registers, the access
// count and the bus time exactly as the single register writes and
// accesses would. And the
// glyph writer on a machine draws what the byte-by-byte sequence draws.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "hangul/display/detail/raster.h"
#include "hangul/display/detail/vga_ports.h"
#include "hangul/display/display.h"
#include "hangul/library.h"
#include "platform/planar_adapter.h"
#include "tests/support/fixture.h"
#include "tests/support/planar_check.h"

namespace {

using pc::PlanarAdapter;
using testing_support::ComparedAdapters;
using testing_support::random_planes;
using testing_support::same_state;

void set_gc(PlanarAdapter& a, uint8_t index, uint8_t value) {
  a.out_word(0x3CE, static_cast<uint16_t>(value << 8 | index));
}
void set_seq(PlanarAdapter& a, uint8_t index, uint8_t value) {
  a.out_word(0x3C4, static_cast<uint16_t>(value << 8 | index));
}

// The per-byte steps of a glyph one register write and access at a time:
// where it is opaque, the background through a full mask first, then the
// glyph byte as the mask. `gc` writes a graphics register.
template <class WriteGc>
void glyph_steps(PlanarAdapter& a, WriteGc gc, uint16_t off, uint16_t stride, const uint8_t* glyph, int rows, int bytes,
                 bool opaque, uint8_t background, uint8_t colour) {
  for (int r = 0; r < rows; ++r)
    for (int b = 0; b < bytes; ++b) {
      uint16_t at = static_cast<uint16_t>(off + r * stride + b);
      if (opaque) {
        gc(0, background);
        gc(8, 0xFF);
        a.read(at);
        a.write(at, 0);
        gc(0, colour);
      }
      gc(8, glyph[r * bytes + b]);
      a.read(at);
      a.write(at, 0);
    }
}

// Register states the cycles may meet.
struct Preset {
  uint8_t mode, set_reset, enable, function, map_mask, read_mode;
};
const Preset kPresets[] = {
    {0, 0x0E, 0x0F, 0x00, 0x0F, 0},  // the glyph writer: replace
    {0, 0x0E, 0x0F, 0x18, 0x0F, 0},  // XOR
    {0, 0x03, 0x0F, 0x10, 0x0F, 0},  // OR
    {0, 0x0C, 0x0F, 0x08, 0x0F, 0},  // AND
    {0, 0x0E, 0x0F, 0x00, 0x05, 0},  // two planes only
    {0, 0x0E, 0x0F, 0x00, 0x0F, 8},  // read mode 1
    {0, 0x0E, 0x07, 0x00, 0x0F, 0},  // set/reset on three planes: the processor byte counts
    {2, 0x00, 0x00, 0x00, 0x0F, 0},  // write mode 2
};

void apply(PlanarAdapter& a, const Preset& p) {
  set_gc(a, 5, static_cast<uint8_t>(p.mode | p.read_mode));
  set_gc(a, 0, p.set_reset);
  set_gc(a, 1, p.enable);
  set_gc(a, 3, p.function);
  set_seq(a, 2, p.map_mask);
  a.read(0x4000);
}

TEST(GlyphWriterEntryPoint, MatchesSingleAccesses) {
  std::mt19937 rng(77);
  auto byte = [&] { return static_cast<uint8_t>(rng()); };
  const uint16_t starts[] = {0, 1234, 0xFFF0};
  const uint16_t strides[] = {80, 2, 1, 0};  // 2: lines that touch, 1 and 0: lines that overlap
  ComparedAdapters adapters(rng);
  PlanarAdapter &filled = adapters.filled, &fast = adapters.fast, &slow = adapters.slow;
  for (const Preset& p : kPresets)
    for (uint16_t off : starts)
      for (uint16_t stride : strides)
        for (int bytes : {1, 2, 3, 31})  // a glyph's widths and a run of cells across
          for (bool opaque : {false, true}) {
            adapters.restart();
            for (PlanarAdapter* a : {&fast, &slow}) apply(*a, p);
            uint8_t glyph[16 * 31];
            for (auto& g : glyph) g = byte();
            glyph[3] = 0;
            glyph[4] = 0xFF;
            const uint8_t background = 0x09, colour = 0x0E;
            fast.masked_cycles(off, stride, glyph, 16, bytes, opaque, background, colour);
            auto gc = [&](uint8_t index, uint8_t value) { set_gc(slow, index, value); };
            glyph_steps(slow, gc, off, stride, glyph, 16, bytes, opaque, background, colour);
            SCOPED_TRACE(testing::Message()
                         << "mode " << int(p.mode) << " function " << int(p.function) << " map " << int(p.map_mask)
                         << " off " << off << " stride " << stride << " bytes " << bytes << " opaque " << opaque);
            ASSERT_TRUE(same_state(fast, slow));
          }
  // Nothing to draw: nothing happens, and no time passes.
  fast = filled;
  fast.masked_cycles(0, 80, nullptr, 0, 2, true, 1, 2);
  EXPECT_TRUE(same_state(fast, filled));
}

// The whole call's entry point: from any register state (the opening writes
// must take over what matters, the rest must survive), the same as the
// opening writes, the per-byte steps and the closing writes one at a time,
// and the derived state afterwards behaves as the registers say.
TEST(GlyphWriterEntryPoint, WholeCallMatchesSingleSteps) {
  std::mt19937 rng(4242);
  auto byte = [&] { return static_cast<uint8_t>(rng()); };
  struct Entry {
    uint8_t mode, set_reset, enable, function, map_mask, bit_mask, read_map;
  };
  const Entry entries[] = {
      {0x00, 0x00, 0x00, 0x00, 0x0F, 0xFF, 0},  // the rest state
      {0x08, 0x05, 0x03, 0x1B, 0x0F, 0x3C, 2},  // read mode 1, XOR with a rotate, part set/reset
      {0x02, 0x0A, 0x00, 0x10, 0x06, 0x00, 3},  // write mode 2, latch-copy mask, two planes
      {0x03, 0x0F, 0x0F, 0x08, 0x0B, 0x81, 1},  // write mode 3, AND, three planes
      {0x01, 0x00, 0x0F, 0x00, 0x0F, 0xFF, 0},  // write mode 1
  };
  struct Shape {
    int rows, bytes;
  };
  const Shape shapes[] = {{16, 2}, {12, 2}, {7, 2}, {16, 1}, {8, 1}, {3, 1}, {4, 7}, {0, 2}};
  const uint8_t functions[] = {0x00, 0x20, 0x07, 0x08,
                               0x10, 0x18, 0x1D};  // replace (also with rotate bits), AND, OR, XOR
  const uint16_t starts[] = {0, 4321, 0xFFFF};
  ComparedAdapters adapters(rng);
  PlanarAdapter &fast = adapters.fast, &slow = adapters.slow;
  for (const Entry& e : entries)
    for (const Shape& shape : shapes)
      for (uint8_t function : functions)
        for (uint16_t off : starts)
          for (bool opaque : {false, true}) {
            adapters.restart();
            for (PlanarAdapter* a : {&fast, &slow}) {
              set_gc(*a, 5, e.mode);
              set_gc(*a, 0, e.set_reset);
              set_gc(*a, 1, e.enable);
              set_gc(*a, 3, e.function);
              set_gc(*a, 8, e.bit_mask);
              set_gc(*a, 4, e.read_map);
              set_seq(*a, 2, e.map_mask);
              a->read(0x1111);
            }
            uint8_t glyph[32];
            for (auto& g : glyph) g = byte();
            glyph[1] = 0;
            glyph[2] = 0xFF;
            const uint8_t background = byte() & 0x0F, colour = byte() & 0x0F;
            const uint16_t stride = 80;
            AdapterBus bus{fast};
            bitmap_sequence(bus, off, stride, glyph, shape.rows, shape.bytes, function, colour, opaque, background);
            auto gc = [&](uint8_t index, uint8_t value) { set_gc(slow, index, value); };
            gc(3, function);
            gc(0, colour);
            gc(1, 0x0F);
            gc(5, 0x00);
            glyph_steps(slow, gc, off, stride, glyph, shape.rows, shape.bytes, opaque, background, colour);
            gc(1, 0x00);
            gc(8, 0xFF);
            gc(3, 0x00);
            gc(5, 0x00);
            SCOPED_TRACE(testing::Message() << "entry mode " << int(e.mode) << " map " << int(e.map_mask) << " rows "
                                            << shape.rows << " bytes " << shape.bytes << " function " << int(function)
                                            << " off " << off << " opaque " << opaque);
            ASSERT_TRUE(same_state(fast, slow));
            // What was derived from the registers: set/reset switched on
            // again without a new colour, a plain store, a read through the
            // read map, a fill in write mode 2.
            for (PlanarAdapter* a : {&fast, &slow}) {
              set_gc(*a, 1, 0x0F);
              a->read(0x2000);
              a->write(0x2000, 0x00);
              set_gc(*a, 1, 0x00);
              a->write(0x2001, 0xA5);
              set_gc(*a, 8, 0x5A);
              a->read(0x2002);
              a->write(0x2002, 0x3C);
              set_gc(*a, 5, 0x02);
              a->store_string(0x2003, 0x09, 3);
            }
            ASSERT_EQ(fast.read(0x2002), slow.read(0x2002));
            for (uint16_t k = 0x2000; k < 0x2006; ++k) ASSERT_EQ(fast.cell(k), slow.cell(k)) << k;
            ASSERT_EQ(fast.latches(), slow.latches());
          }
}

// FNT_OUT on a VGA machine against the same register writes and accesses
// made through the machine one at a time: the picture, the adapter's state
// and the virtual clock come out the same for every operation and size.
class GlyphWriterCall : public testing_support::MachineTest {};

TEST_F(GlyphWriterCall, MachineMatchesSingleSteps) {
  ASSERT_EQ(INIT_MODE(0), 0);
  pc::Machine reference{pc::vga_profile()};
  {
    pc::MachineScope scope(reference);
    reset_library_state();
    ASSERT_EQ(INIT_MODE(0), 0);
  }
  uint8_t glyph[32];
  for (int k = 0; k < 32; ++k) glyph[k] = static_cast<uint8_t>(k * 37 + 11);
  struct Case {
    i16 method, size, x, y;
  };
  const Case cases[] = {{32, 32, 10, 4}, {-1, 32, 78, 58}, {24, 16, 0, 0}, {16, 8, 79, 59},
                        {8, 8, 40, 30},  {0, 16, 3, 7},    {-1, 8, 5, 5},  {24, 32, 10, 4}};
  // Something on the screen first, so that every operation has pixels to combine with.
  BOX_FILL(0, 0, 80, 60, 6);
  {
    pc::MachineScope scope(reference);
    BOX_FILL(0, 0, 80, 60, 6);
  }
  hgl::display.COLORB = 9;
  for (const Case& c : cases) {
    hgl::display.METHOD = c.method;
    FNT_OUT(c.x, c.y, glyph, c.size, 13);
    bool opaque = c.method == -1;
    auto gc = [&](uint8_t index, uint8_t value) {
      reference.out_word(0x3CE, static_cast<uint16_t>(value << 8 | index));
    };
    pc::PlanarAdapter& vga = reference.planar();
    gc(3, opaque ? 0 : static_cast<uint8_t>(c.method));
    gc(0, 13);
    gc(1, 0x0F);
    gc(5, 0x00);
    int rows = c.size == 32 ? 16 : c.size, bytes = c.size == 32 ? 2 : 1;
    for (int r = 0; r < rows; ++r)
      for (int b = 0; b < bytes; ++b) {
        uint16_t a = static_cast<uint16_t>(hgl::display.Y_TABLE[c.y] + c.x + r * hgl::display.X_WIDTH_MAX + b);
        if (opaque) {
          gc(0, 9);
          gc(8, 0xFF);
          vga.read(a);
          vga.write(a, 0);
          gc(0, 13);
        }
        gc(8, glyph[r * bytes + b]);
        vga.read(a);
        vga.write(a, 0);
      }
    gc(1, 0x00);
    gc(8, 0xFF);
    gc(3, 0x00);
    gc(5, 0x00);
    SCOPED_TRACE(testing::Message() << "METHOD " << c.method << " size " << c.size);
    const pc::PlanarAdapter& got = machine().planar();
    ASSERT_EQ(0, std::memcmp(got.memory(), vga.memory(), 0x10000 * sizeof(uint32_t)));
    ASSERT_EQ(got.latches(), vga.latches());
    ASSERT_EQ(got.accesses(), vga.accesses());
    for (uint8_t i = 0; i <= 8; ++i) ASSERT_EQ(got.gc(i), vga.gc(i)) << int(i);
    ASSERT_EQ(got.in(0x3CE), vga.in(0x3CE));
    ASSERT_EQ(machine().now_ns(), reference.now_ns());
  }
}

// The glyph writer's clock: the OUTs the entry point makes are charged as
// the single OUTs were.
class GlyphWriterClock : public testing_support::MachineTest {};

TEST_F(GlyphWriterClock, ChargesEveryRegisterWrite) {
  ASSERT_EQ(INIT_MODE(0), 0);
  uint8_t glyph[32];
  for (int k = 0; k < 32; ++k) glyph[k] = static_cast<uint8_t>(k * 29);
  for (i16 method : {i16{32}, i16{-1}}) {
    hgl::display.METHOD = method;
    uint64_t before = machine().now_ns();
    FNT_OUT(10, 10, glyph, 32, 14);
    uint64_t spent = machine().now_ns() - before;
    const auto& costs = machine().clock().costs();
    int outs = 8 + 32 * (method == -1 ? 4 : 1), accesses = 32 * (method == -1 ? 4 : 2);
    EXPECT_EQ(spent, outs * 2 * costs.port_write_ns + accesses * costs.video_access_ns) << method;
    EXPECT_TRUE(planar_at_rest(machine().planar()));
  }
}

}  // namespace
