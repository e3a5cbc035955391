// The planar glyph writers' entry point does its loop in one pass; for every
// register state it must leave memory, latches, registers and the access
// count exactly as the single register writes and accesses would. And the
// glyph writer on a machine draws what the byte-by-byte sequence draws.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>

#include "hangul/display.h"
#include "hangul/raster/raster.h"
#include "platform/planar_adapter.h"
#include "tests/support/fixture.h"

namespace {

using pc::PlanarAdapter;

void set_gc(PlanarAdapter& a, uint8_t index, uint8_t value) { a.out_word(0x3CE, static_cast<uint16_t>(value << 8 | index)); }
void set_seq(PlanarAdapter& a, uint8_t index, uint8_t value) { a.out_word(0x3C4, static_cast<uint16_t>(value << 8 | index)); }

TEST(GlyphWriterEntryPoint, MatchesSingleAccesses) {
  std::mt19937 rng(77);
  auto byte = [&] { return static_cast<uint8_t>(rng()); };
  struct Preset {
    uint8_t mode, set_reset, enable, function, map_mask, read_mode;
  };
  const Preset presets[] = {
      {0, 0x0E, 0x0F, 0x00, 0x0F, 0},  // the glyph writer: replace
      {0, 0x0E, 0x0F, 0x18, 0x0F, 0},  // XOR
      {0, 0x03, 0x0F, 0x10, 0x0F, 0},  // OR
      {0, 0x0C, 0x0F, 0x08, 0x0F, 0},  // AND
      {0, 0x0E, 0x0F, 0x00, 0x05, 0},  // two planes only
      {0, 0x0E, 0x0F, 0x00, 0x0F, 8},  // read mode 1
      {0, 0x0E, 0x07, 0x00, 0x0F, 0},  // set/reset on three planes: the processor byte counts
      {2, 0x00, 0x00, 0x00, 0x0F, 0},  // write mode 2
  };
  const uint16_t starts[] = {0, 1234, 0xFFF0};
  const uint16_t strides[] = {80, 1, 0};
  auto filled = std::make_unique<PlanarAdapter>();
  for (int k = 0; k < 4; ++k)
    for (uint32_t off = 0; off < 0x10000; ++off) filled->set_plane_byte(k, static_cast<uint16_t>(off), byte());
  auto fast_owner = std::make_unique<PlanarAdapter>(), slow_owner = std::make_unique<PlanarAdapter>();
  PlanarAdapter& fast = *fast_owner;
  PlanarAdapter& slow = *slow_owner;
  int cases = 0;
  for (const Preset& p : presets)
    for (uint16_t off : starts)
      for (uint16_t stride : strides)
        for (int bytes : {1, 2})
          for (bool opaque : {false, true}) {
            fast = *filled;
            slow = *filled;
            for (PlanarAdapter* a : {&fast, &slow}) {
              set_gc(*a, 5, static_cast<uint8_t>(p.mode | p.read_mode));
              set_gc(*a, 0, p.set_reset);
              set_gc(*a, 1, p.enable);
              set_gc(*a, 3, p.function);
              set_seq(*a, 2, p.map_mask);
              a->read(0x4000);
            }
            uint8_t glyph[32];
            for (auto& g : glyph) g = byte();
            glyph[3] = 0;
            glyph[4] = 0xFF;
            const uint8_t background = 0x09, colour = 0x0E;
            std::size_t outs = fast.glyph_rows(off, stride, glyph, 16, bytes, opaque, background, colour);
            std::size_t slow_outs = 0;
            for (int r = 0; r < 16; ++r)
              for (int b = 0; b < bytes; ++b) {
                uint16_t a = static_cast<uint16_t>(off + r * stride + b);
                if (opaque) {
                  set_gc(slow, 0, background);
                  set_gc(slow, 8, 0xFF);
                  slow.read(a);
                  slow.write(a, 0);
                  set_gc(slow, 0, colour);
                  slow_outs += 3;
                }
                set_gc(slow, 8, glyph[r * bytes + b]);
                slow.read(a);
                slow.write(a, 0);
                ++slow_outs;
              }
            SCOPED_TRACE(testing::Message() << "mode " << int(p.mode) << " function " << int(p.function) << " map "
                                            << int(p.map_mask) << " off " << off << " stride " << stride
                                            << " bytes " << bytes << " opaque " << opaque);
            ASSERT_EQ(outs, slow_outs);
            ASSERT_EQ(fast.latches(), slow.latches());
            ASSERT_EQ(0, std::memcmp(fast.memory(), slow.memory(), 0x10000 * sizeof(uint32_t)));
            ASSERT_EQ(fast.accesses(), slow.accesses());
            for (uint8_t i = 0; i <= 8; ++i) ASSERT_EQ(fast.gc(i), slow.gc(i)) << int(i);
            ASSERT_EQ(fast.in(0x3CE), slow.in(0x3CE));  // the index register
            ++cases;
          }
  EXPECT_EQ(cases, 8 * 3 * 3 * 2 * 2);
  // Nothing to draw: nothing happens.
  fast = *filled;
  EXPECT_EQ(fast.glyph_rows(0, 80, nullptr, 0, 2, true, 1, 2), 0u);
  EXPECT_EQ(fast.accesses(), filled->accesses());
}

// The glyph writer's clock: the OUTs the entry point makes are charged as
// the single OUTs were.
class GlyphWriterClock : public testing_support::MachineTest {};

TEST_F(GlyphWriterClock, ChargesEveryRegisterWrite) {
  ASSERT_EQ(INIT_MODE(0), 0);
  uint8_t glyph[32];
  for (int k = 0; k < 32; ++k) glyph[k] = static_cast<uint8_t>(k * 29);
  for (i16 method : {i16{32}, i16{-1}}) {
    METHOD = method;
    uint64_t before = machine().now_ns();
    FNT_OUT(10, 10, glyph, 32, 14);
    uint64_t spent = machine().now_ns() - before;
    const auto& costs = machine().clock().costs();
    int outs = 8 + 32 * (method == -1 ? 4 : 1), accesses = 32 * (method == -1 ? 4 : 2);
    EXPECT_EQ(spent, outs * 2 * costs.port_write_ns + accesses * costs.video_access_ns) << method;
    EXPECT_TRUE(machine().planar().at_rest());
  }
}

}  // namespace
