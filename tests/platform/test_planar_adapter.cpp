// The planar adapter at register level: write and read modes, latches,
// masks, and the string entry points against the byte-at-a-time path.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "hangul/display/detail/vga_ports.h"
#include "platform/planar_adapter.h"
#include "tests/support/planar_check.h"

namespace {

using pc::PlanarAdapter;
using testing_support::ComparedAdapters;
using testing_support::random_planes;
using testing_support::same_memory;
using testing_support::same_state;

void set_gc(PlanarAdapter& a, uint8_t index, uint8_t value) {
  a.out(0x3CE, index);
  a.out(0x3CF, value);
}
void set_seq(PlanarAdapter& a, uint8_t index, uint8_t value) {
  a.out(0x3C4, index);
  a.out(0x3C5, value);
}
uint32_t cell(uint8_t p0, uint8_t p1, uint8_t p2, uint8_t p3) {
  return p0 | uint32_t{p1} << 8 | uint32_t{p2} << 16 | uint32_t{p3} << 24;
}

struct WriteCase {
  const char* what;
  uint8_t mode, set_reset, enable, rotate_function, bit_mask, map_mask;
  uint32_t latch_source;   // cell read first (loads the latches)
  uint8_t value;           // processor byte written
  uint32_t before, after;  // destination cell
};

TEST(PlanarAdapter, WriteModes) {
  const uint32_t L = cell(0xF0, 0x0F, 0xAA, 0x55);
  const WriteCase cases[] = {
      {"mode 0 plain store", 0, 0, 0, 0x00, 0xFF, 0x0F, L, 0x3C, 0, cell(0x3C, 0x3C, 0x3C, 0x3C)},
      {"mode 0 map mask 2", 0, 0, 0, 0x00, 0xFF, 0x02, L, 0x3C, cell(1, 2, 3, 4), cell(1, 0x3C, 3, 4)},
      {"mode 0 bit mask keeps latch bits", 0, 0, 0, 0x00, 0x0F, 0x0F, L, 0xFF, 0, cell(0xFF, 0x0F, 0xAF, 0x5F)},
      {"mode 0 set/reset on all planes", 0, 0x05, 0x0F, 0x00, 0xFF, 0x0F, L, 0x00, 0, cell(0xFF, 0x00, 0xFF, 0x00)},
      {"mode 0 set/reset on planes 0,1 only", 0, 0x01, 0x03, 0x00, 0xFF, 0x0F, L, 0x81, 0,
       cell(0xFF, 0x00, 0x81, 0x81)},
      {"mode 0 set/reset under bit mask", 0, 0x0F, 0x0F, 0x00, 0x18, 0x0F, L, 0, 0, cell(0xF8, 0x1F, 0xBA, 0x5D)},
      {"mode 0 AND", 0, 0x0F, 0x0F, 0x08, 0xFF, 0x0F, L, 0, 0, L},
      {"mode 0 OR", 0, 0x00, 0x0F, 0x10, 0xFF, 0x0F, L, 0, 0, L},
      {"mode 0 XOR", 0, 0x0F, 0x0F, 0x18, 0xFF, 0x0F, L, 0, 0, cell(0x0F, 0xF0, 0x55, 0xAA)},
      {"mode 0 rotate by 4", 0, 0, 0, 0x04, 0xFF, 0x0F, L, 0x12, 0, cell(0x21, 0x21, 0x21, 0x21)},
      {"mode 0 bits 5-7 of function ignored", 0, 0x0F, 0x0F, 0x20, 0xFF, 0x0F, L, 0, 0, cell(0xFF, 0xFF, 0xFF, 0xFF)},
      {"mode 1 latch copy", 1, 0, 0, 0x00, 0x00, 0x0F, L, 0x77, 0, L},
      {"mode 1 ignores the bit mask", 1, 0, 0, 0x00, 0x0F, 0x0F, L, 0x77, 0, L},
      {"mode 2 colour 9", 2, 0, 0, 0x00, 0xFF, 0x0F, L, 0x09, 0, cell(0xFF, 0x00, 0x00, 0xFF)},
      {"mode 2 colour under bit mask", 2, 0, 0, 0x00, 0x81, 0x0F, 0, 0xF6, cell(1, 2, 3, 4),
       cell(0x00, 0x81, 0x81, 0x00)},
      {"mode 2 XOR", 2, 0, 0, 0x18, 0xFF, 0x0F, L, 0x03, 0, cell(0x0F, 0xF0, 0xAA, 0x55)},
      {"mode 0 bit mask 0 is a latch copy", 0, 0, 0, 0x00, 0x00, 0x0F, L, 0x99, 0, L},
      {"mode 3 byte ANDs the bit mask", 3, 0x0F, 0, 0x00, 0xF0, 0x0F, 0, 0x3C, 0, cell(0x30, 0x30, 0x30, 0x30)},
  };
  for (const auto& c : cases) {
    PlanarAdapter a;
    // Source cell for the latches at 100h, destination at 200h.
    for (int k = 0; k < 4; ++k) {
      a.set_plane_byte(k, 0x100, static_cast<uint8_t>(c.latch_source >> (8 * k)));
      a.set_plane_byte(k, 0x200, static_cast<uint8_t>(c.before >> (8 * k)));
    }
    set_gc(a, 5, c.mode);
    set_gc(a, 0, c.set_reset);
    set_gc(a, 1, c.enable);
    set_gc(a, 3, c.rotate_function);
    set_gc(a, 8, c.bit_mask);
    set_seq(a, 2, c.map_mask);
    a.read(0x100);
    a.write(0x200, c.value);
    EXPECT_EQ(a.cell(0x200), c.after) << c.what;
  }
}

TEST(PlanarAdapter, ReadLoadsAllLatchesAndReturnsTheSelectedPlane) {
  PlanarAdapter a;
  for (int k = 0; k < 4; ++k) a.set_plane_byte(k, 0x1234, static_cast<uint8_t>(0x10 * (k + 1)));
  for (int plane = 0; plane < 4; ++plane) {
    set_gc(a, 4, static_cast<uint8_t>(plane));
    EXPECT_EQ(a.read(0x1234), 0x10 * (plane + 1));
    EXPECT_EQ(a.latches(), cell(0x10, 0x20, 0x30, 0x40));
  }
  set_gc(a, 4, 0x0F);  // only the low two bits count: plane 3
  EXPECT_EQ(a.read(0x1234), 0x40);
}

TEST(PlanarAdapter, ColourCompareReadMode) {
  PlanarAdapter a;
  // Pixels 0..7 of colours 0, 1, .., 7: plane k holds bit k of each.
  for (int k = 0; k < 4; ++k) {
    uint8_t b = 0;
    for (int px = 0; px < 8; ++px)
      if (px & (1 << k)) b |= static_cast<uint8_t>(0x80 >> px);
    a.set_plane_byte(k, 0, b);
  }
  set_gc(a, 5, 0x08);
  set_gc(a, 2, 5);
  set_gc(a, 7, 0x0F);
  EXPECT_EQ(a.read(0), 0x80 >> 5);
  set_gc(a, 7, 0x01);  // only bit 0 matters: odd colours
  EXPECT_EQ(a.read(0), 0x55);
}

TEST(PlanarAdapter, OffsetsWrapAtSixtyFourKilobytes) {
  PlanarAdapter a;
  a.store_string(0xFFFE, 0x0C, 4);  // mode 0 plain store: planes get the byte
  EXPECT_EQ(a.plane_byte(0, 0xFFFE), 0x0C);
  EXPECT_EQ(a.plane_byte(3, 0xFFFF), 0x0C);
  EXPECT_EQ(a.plane_byte(0, 0x0000), 0x0C);
  EXPECT_EQ(a.plane_byte(0, 0x0001), 0x0C);
  EXPECT_EQ(a.plane_byte(0, 0x0002), 0x00);
}

// Each register written through its index port lands in the field the data
// sheet names and reads back; indices that name no register behave as the
// ports decode them.
TEST(PlanarAdapter, RegisterFilesAreNamedByIndex) {
  using pc::GraphicsController;
  using pc::Sequencer;
  struct Case {
    uint16_t port;
    uint8_t index;
    uint8_t (*field)(const PlanarAdapter&);
  };
  const Case cases[] = {
      {0x3C4, 0, [](const PlanarAdapter& a) { return a.sequencer().reset; }},
      {0x3C4, 1, [](const PlanarAdapter& a) { return a.sequencer().clocking_mode; }},
      {0x3C4, 2, [](const PlanarAdapter& a) { return a.sequencer().map_mask; }},
      {0x3C4, 3, [](const PlanarAdapter& a) { return a.sequencer().character_map_select; }},
      {0x3C4, 4, [](const PlanarAdapter& a) { return a.sequencer().memory_mode; }},
      {0x3C4, 9, [](const PlanarAdapter& a) { return a.sequencer().clocking_mode; }},  // decoded modulo 8
      {0x3C4, 6, [](const PlanarAdapter& a) { return a.sequencer().unassigned[1]; }},
      {0x3CE, 0, [](const PlanarAdapter& a) { return a.graphics().set_reset; }},
      {0x3CE, 1, [](const PlanarAdapter& a) { return a.graphics().enable_set_reset; }},
      {0x3CE, 2, [](const PlanarAdapter& a) { return a.graphics().color_compare; }},
      {0x3CE, 3, [](const PlanarAdapter& a) { return a.graphics().data_rotate; }},
      {0x3CE, 4, [](const PlanarAdapter& a) { return a.graphics().read_map_select; }},
      {0x3CE, 5, [](const PlanarAdapter& a) { return a.graphics().graphics_mode; }},
      {0x3CE, 6, [](const PlanarAdapter& a) { return a.graphics().miscellaneous; }},
      {0x3CE, 7, [](const PlanarAdapter& a) { return a.graphics().color_dont_care; }},
      {0x3CE, 8, [](const PlanarAdapter& a) { return a.graphics().bit_mask; }},
      {0x3CE, 24, [](const PlanarAdapter& a) { return a.graphics().bit_mask; }},  // decoded modulo 16
  };
  for (const Case& c : cases) {
    PlanarAdapter a;
    a.out_word(c.port, static_cast<uint16_t>(0xA6 << 8 | c.index));
    EXPECT_EQ(c.field(a), 0xA6) << c.port << " " << int(c.index);
    EXPECT_EQ(a.in(static_cast<uint16_t>(c.port + 1)), 0xA6) << c.port << " " << int(c.index);
    EXPECT_EQ(a.in(c.port), c.index);
  }
  // Graphics controller indices 9 to 15 name nothing: the write goes nowhere.
  PlanarAdapter a;
  const PlanarAdapter before = a;
  a.out_word(0x3CE, 0xA60B);
  EXPECT_EQ(a.in(0x3CF), 0x00);
  for (uint8_t i = 0; i <= 8; ++i) EXPECT_EQ(a.gc(i), before.gc(i)) << int(i);
}

TEST(PlanarAdapter, RestStateAfterReset) {
  PlanarAdapter a;
  EXPECT_TRUE(planar_at_rest(a));
  set_gc(a, 8, 0x0F);
  EXPECT_FALSE(planar_at_rest(a));
  a.reset_registers();
  EXPECT_TRUE(planar_at_rest(a));
  EXPECT_EQ(a.gc(8), 0xFF);
  EXPECT_EQ(a.seq(2), 0x0F);
}

// The string and column entry points take shortcuts; for every register
// state and every kind of span (apart, overlapping either way, wrapping at
// 64 KiB)
// they must leave memory, latches and the access count exactly as the same
// number of single accesses would.
TEST(PlanarAdapter, StringInstructionsMatchSingleAccesses) {
  std::mt19937 rng(1234);
  auto byte = [&] { return static_cast<uint8_t>(rng()); };
  struct Preset {
    uint8_t mode, set_reset, enable, function, bit_mask, map_mask;
  };
  const Preset presets[] = {
      {0, 0, 0, 0, 0xFF, 0x0F},        // plain stores
      {0, 0, 0, 0, 0x00, 0x0F},        // latch copy
      {0, 0, 0, 0, 0x00, 0x05},        // latch copy into two planes
      {2, 0, 0, 0, 0xFF, 0x0F},        // fills
      {2, 0, 0, 0x18, 0x3C, 0x0F},     // XOR fill under a mask
      {0, 0x0A, 0x0F, 0, 0x81, 0x0F},  // set/reset under a mask
      {1, 0, 0, 0, 0xFF, 0x0F},        // write mode 1
      {3, 0x06, 0, 0x08, 0xF0, 0x0E},  // write mode 3, AND, three planes
      {2, 0, 0, 0, 0x10, 0x0B},        // a vertical line's pixel, three planes
      {0, 0x05, 0x0F, 0, 0x42, 0x07},  // set/reset pixels, three planes
  };
  const uint16_t starts[] = {8, 300, 0xFEB8, 0xFFF8};  // 0xFEB8: the fifth line of a rectangle crosses the end
  const int deltas[] = {-3, -1, 0, 1, 2, 5000};
  const std::size_t lengths[] = {1, 7, 64};
  ComparedAdapters adapters(rng);
  PlanarAdapter &fast = adapters.fast, &slow = adapters.slow;
  int cases = 0;
  for (int op = 0; op < 8; ++op)
    for (const Preset& p : presets)
      for (uint16_t dst : starts)
        for (int delta : deltas)
          for (std::size_t n : lengths) {
            uint16_t src = static_cast<uint16_t>(dst + delta);
            adapters.restart();
            for (PlanarAdapter* a : {&fast, &slow}) {
              set_gc(*a, 5, p.mode);
              set_gc(*a, 0, p.set_reset);
              set_gc(*a, 1, p.enable);
              set_gc(*a, 3, p.function);
              set_gc(*a, 8, p.bit_mask);
              set_seq(*a, 2, p.map_mask);
              a->read(0x4000);
            }
            uint8_t buf[64], buf2[64];
            for (auto& b : buf) b = byte();
            switch (op) {
              case 0:
                fast.store_string(dst, 0x5A, n);
                for (std::size_t k = 0; k < n; ++k) slow.write(static_cast<uint16_t>(dst + k), 0x5A);
                break;
              case 1:
                fast.move_string(dst, src, n);
                for (std::size_t k = 0; k < n; ++k) {
                  slow.read(static_cast<uint16_t>(src + k));
                  slow.write(static_cast<uint16_t>(dst + k), 0);
                }
                break;
              case 2:
                fast.move_string_backward(dst, src, n);
                for (std::size_t k = 0; k < n; ++k) {
                  slow.read(static_cast<uint16_t>(src - k));
                  slow.write(static_cast<uint16_t>(dst - k), 0);
                }
                break;
              case 3:
                fast.read_string(src, buf, n);
                for (std::size_t k = 0; k < n; ++k) buf2[k] = slow.read(static_cast<uint16_t>(src + k));
                ASSERT_EQ(0, std::memcmp(buf, buf2, n));
                break;
              case 4:
                fast.write_string(dst, buf, n);
                for (std::size_t k = 0; k < n; ++k) slow.write(static_cast<uint16_t>(dst + k), buf[k]);
                break;
              case 5: {  // a column: the stride taken from the delta, wrapping too
                uint16_t stride = static_cast<uint16_t>(80 * delta);
                fast.read_write_column(dst, stride, n, 0x5A);
                for (std::size_t k = 0; k < n; ++k) {
                  uint16_t off = static_cast<uint16_t>(dst + k * stride);
                  slow.read(off);
                  slow.write(off, 0x5A);
                }
                break;
              }
              case 6: {  // a rectangle of five lines: apart, overlapping, touching (stride n), wrapping
                uint16_t stride = static_cast<uint16_t>(delta == 0 ? n : 80 * delta);
                fast.store_strings(dst, stride, n, 5, 0x5A);
                for (std::size_t l = 0; l < 5; ++l)
                  for (std::size_t k = 0; k < n; ++k) slow.write(static_cast<uint16_t>(dst + l * stride + k), 0x5A);
                break;
              }
              case 7: {  // two lines in one column, the inner one between the outer one's ends
                uint16_t stride = static_cast<uint16_t>(80 * delta);
                fast.read_write_column_pair(dst, stride, n, 0x02, 0x0C, 0x01, 0x03);
                set_gc(slow, 8, 0x01);
                for (std::size_t k = 1; k + 1 < n; ++k) {
                  uint16_t off = static_cast<uint16_t>(dst + k * stride);
                  slow.read(off);
                  slow.write(off, 0x03);
                }
                set_gc(slow, 8, 0x02);
                for (std::size_t k = 0; k < n; ++k) {
                  uint16_t off = static_cast<uint16_t>(dst + k * stride);
                  slow.read(off);
                  slow.write(off, 0x0C);
                }
                ASSERT_TRUE(same_state(fast, slow)) << "dst " << dst << " delta " << delta << " n " << n;
                break;
              }
            }
            SCOPED_TRACE(testing::Message() << "op " << op << " mode " << int(p.mode) << " dst " << dst << " delta "
                                            << delta << " n " << n);
            ASSERT_TRUE(same_memory(fast, slow));
            ++cases;
          }
  EXPECT_EQ(cases, 8 * 10 * 4 * 6 * 3);
}

// The four-plane copies of a rectangle against four passes of single
// accesses, pass k with read map select k (reads) or map mask 1 << k
// (writes): every register state that changes what a pass reads or stores,
// rows of every length the word loops split differently (under 16, 16 to
// 31, 32 and over, none a multiple of the loop's step but 16 and 32), apart
// or wrapping at 64 KiB; by each vector path the host can run.
// A rectangle's lines of every width a box fill meets (a line of words
// in wide stores, its last store ending where the line ends), apart,
// touching, overlapping and crossing the end of the window, as single
// stores would leave them: by each vector path the host can run.
TEST(PlanarAdapter, RectangleFillsOfEveryWidthMatchSingleStores) {
  std::mt19937 rng(4321);
  struct Preset {
    uint8_t mode, bit_mask, map_mask;
  };
  const Preset presets[] = {{0, 0xFF, 0x0F}, {2, 0xFF, 0x0F}, {2, 0xFF, 0x06}, {2, 0x3C, 0x0F}};
  ComparedAdapters adapters(rng);
  PlanarAdapter &fast = adapters.fast, &slow = adapters.slow;
  int cases = 0;
  const auto paths = testing_support::host_vector_paths();
  for (auto path : paths)
    for (const Preset& p : presets)
      for (uint16_t off : {uint16_t{301}, uint16_t{0xFEB8}})
        for (std::size_t width = 1; width <= 41; ++width)
          for (uint16_t stride : {uint16_t{80}, static_cast<uint16_t>(width), uint16_t{3}}) {
            adapters.restart();
            fast.limit_vector_stores(path);
            for (PlanarAdapter* a : {&fast, &slow}) {
              set_gc(*a, 5, p.mode);
              set_gc(*a, 8, p.bit_mask);
              set_seq(*a, 2, p.map_mask);
              a->read(0x4000);
            }
            const std::size_t lines = 6;
            fast.store_strings(off, stride, width, lines, 0x0B);
            for (std::size_t l = 0; l < lines; ++l)
              for (std::size_t k = 0; k < width; ++k) slow.write(static_cast<uint16_t>(off + l * stride + k), 0x0B);
            ASSERT_TRUE(same_state(fast, slow))
                << "mode " << int(p.mode) << " map " << int(p.map_mask) << " off " << off << " width " << width
                << " stride " << stride << " vector path " << int(path);
            ++cases;
          }
  EXPECT_EQ(cases, static_cast<int>(paths.size()) * 4 * 2 * 41 * 3);
}

// A box's right column: the two ring lines and the shadow's glyph cells
// down the same byte column in one call, against the lines and then the
// glyph's cycles one access at a time (the glyph in its own register state,
// the registers then put back as the lines left them). Glyph lines that
// begin inside the lines and end below them (one pass), and every other
// placement, register state, stride and wrap (line by line).
TEST(PlanarAdapter, ColumnPairWithGlyphMatchesSingleAccesses) {
  std::mt19937 rng(2024);
  const uint8_t glyph[8] = {0x55, 0x2A, 0x55, 0x2A, 0xFF, 0x00, 0x81, 0x7E};
  struct Preset {
    uint8_t mode, function, map_mask;
  };
  const Preset presets[] = {{2, 0x00, 0x0F}, {2, 0x00, 0x05}, {2, 0x18, 0x0F}, {0, 0x00, 0x0F}};
  ComparedAdapters adapters(rng);
  PlanarAdapter &fast = adapters.fast, &slow = adapters.slow;
  int cases = 0;
  for (const Preset& p : presets)
    for (uint16_t off : {uint16_t{300}, uint16_t{0xF000}})
      for (uint16_t stride : {uint16_t{80}, uint16_t{0}})
        for (std::size_t count : {std::size_t{3}, std::size_t{12}, std::size_t{100}})
          for (std::size_t first : {std::size_t{1}, std::size_t{10}, count - 2, count - 1, count + 3})
            for (std::size_t cells : {std::size_t{0}, std::size_t{1}, std::size_t{13}}) {
              adapters.restart();
              for (PlanarAdapter* a : {&fast, &slow}) {
                set_gc(*a, 5, p.mode);
                set_gc(*a, 3, p.function);
                set_seq(*a, 2, p.map_mask);
                set_gc(*a, 0, 0x06);
                a->read(0x4000);
              }
              fast.read_write_column_pair_and_glyph(off, stride, count, 0x40, 0x0C, 0x80, 0x03, first, glyph, cells,
                                                    0x0B);
              set_gc(slow, 8, 0x80);
              for (std::size_t k = 1; k + 1 < count; ++k) {
                const uint16_t at = static_cast<uint16_t>(off + k * stride);
                slow.read(at);
                slow.write(at, 0x03);
              }
              set_gc(slow, 8, 0x40);
              for (std::size_t k = 0; k < count; ++k) {
                const uint16_t at = static_cast<uint16_t>(off + k * stride);
                slow.read(at);
                slow.write(at, 0x0C);
              }
              set_gc(slow, 5, 0x00);
              set_gc(slow, 3, 0x00);
              set_gc(slow, 0, 0x0B);
              set_gc(slow, 1, 0x0F);
              for (std::size_t i = 0; i < 8 * cells; ++i) {
                const uint16_t at = static_cast<uint16_t>(off + (first + i) * stride);
                set_gc(slow, 8, glyph[i % 8]);
                slow.read(at);
                slow.write(at, 0);
              }
              set_gc(slow, 1, 0x00);
              set_gc(slow, 0, 0x06);
              set_gc(slow, 3, p.function);
              set_gc(slow, 5, p.mode);
              set_gc(slow, 8, 0x40);
              ASSERT_TRUE(same_state(fast, slow))
                  << "mode " << int(p.mode) << " function " << int(p.function) << " map " << int(p.map_mask) << " off "
                  << off << " stride " << stride << " count " << count << " first " << first << " cells " << cells;
              ++cases;
            }
  EXPECT_EQ(cases, 4 * 2 * 2 * 3 * 5 * 3);
}

TEST(PlanarAdapter, PlaneCopiesMatchFourPasses) {
  std::mt19937 rng(4321);
  auto byte = [&] { return static_cast<uint8_t>(rng()); };
  struct Preset {
    uint8_t mode, set_reset, enable, function, bit_mask, map_mask;
  };
  const Preset presets[] = {
      {0, 0, 0, 0, 0xFF, 0x0F},        // plain: the routines' own state
      {0, 0, 0, 0, 0xFF, 0x03},        // a map mask the passes override
      {0x08, 0, 0, 0, 0xFF, 0x0F},     // read mode 1: every pass reads the colour compare
      {0, 0, 0, 0x18, 0xFF, 0x0F},     // XOR with the latches
      {0, 0, 0, 0, 0x3C, 0x0F},        // a bit mask: the latches fill the rest
      {0, 0x0A, 0x05, 0, 0xFF, 0x0F},  // set/reset on two planes
      {1, 0, 0, 0, 0xFF, 0x0F},        // write mode 1: latch copy
      {0, 0, 0, 0x02, 0xFF, 0x0F},     // a rotate
  };
  const uint16_t starts[] = {8, 0xFEB8, 0xFFF8};
  const std::size_t counts[] = {1, 7, 16, 20, 32, 33, 57, 80};
  const std::size_t line_counts[] = {1, 5};
  ComparedAdapters adapters(rng);
  PlanarAdapter &fast = adapters.fast, &slow = adapters.slow;
  int cases = 0;
  const auto paths = testing_support::host_vector_paths();
  for (auto path : paths)
    for (int op = 0; op < 2; ++op)
      for (const Preset& p : presets)
        for (uint16_t off : starts)
          for (std::size_t n : counts)
            for (std::size_t lines : line_counts) {
              const uint16_t stride = 80;
              adapters.restart();
              fast.limit_vector_stores(path);
              for (PlanarAdapter* a : {&fast, &slow}) {
                set_gc(*a, 5, p.mode);
                set_gc(*a, 0, p.set_reset);
                set_gc(*a, 1, p.enable);
                set_gc(*a, 3, p.function);
                set_gc(*a, 8, p.bit_mask);
                set_gc(*a, 7, 0x0F);
                set_gc(*a, 2, 0x05);
                set_seq(*a, 2, p.map_mask);
                a->read(0x4000);
              }
              std::vector<uint8_t> fast_bytes(4 * n * lines), slow_bytes(4 * n * lines);
              for (auto& b : fast_bytes) b = byte();
              slow_bytes = fast_bytes;
              uint8_t* fast_planes[4];
              uint8_t* slow_planes[4];
              for (int k = 0; k < 4; ++k) {
                fast_planes[k] = fast_bytes.data() + k * n * lines;
                slow_planes[k] = slow_bytes.data() + k * n * lines;
              }
              if (op == 0) {
                fast.read_planes(off, stride, n, lines, fast_planes);
                for (int k = 0; k < 4; ++k) {
                  slow.write_gc(4, static_cast<uint8_t>(k));
                  uint8_t* out = slow_planes[k];
                  for (std::size_t l = 0; l < lines; ++l)
                    for (std::size_t b = 0; b < n; ++b) *out++ = slow.read(static_cast<uint16_t>(off + l * stride + b));
                }
                slow.write_gc(4, 0);
              } else {
                fast.write_planes(off, stride, n, lines, fast_planes);
                for (int k = 0; k < 4; ++k) {
                  slow.write_seq(2, static_cast<uint8_t>(1 << k));
                  const uint8_t* in = slow_planes[k];
                  for (std::size_t l = 0; l < lines; ++l)
                    for (std::size_t b = 0; b < n; ++b) slow.write(static_cast<uint16_t>(off + l * stride + b), *in++);
                }
                slow.write_seq(2, p.map_mask);
              }
              SCOPED_TRACE(testing::Message()
                           << "op " << op << " mode " << int(p.mode) << " function " << int(p.function) << " off "
                           << off << " n " << n << " lines " << lines << " vector path " << int(path));
              ASSERT_EQ(fast_bytes, slow_bytes);
              ASSERT_TRUE(same_memory(fast, slow));
              for (uint8_t r = 0; r < 9; ++r) ASSERT_EQ(fast.gc(r), slow.gc(r)) << int(r);
              ASSERT_EQ(fast.seq(2), slow.seq(2));
              ++cases;
            }
  EXPECT_EQ(cases, static_cast<int>(paths.size()) * 2 * 8 * 3 * 8 * 2);
}

// The moved lines of a shift in one call against a move_string per line:
// latch copies on all planes (each line a memmove) or not, lines walking
// down or up, apart, overlapping the next line's source, wrapping.
TEST(PlanarAdapter, RowMovesMatchAStringMovePerLine) {
  std::mt19937 rng(99);
  ComparedAdapters adapters(rng);
  PlanarAdapter &fast = adapters.fast, &slow = adapters.slow;
  struct Preset {
    uint8_t mode, bit_mask, map_mask;
  };
  const Preset presets[] = {{0, 0x00, 0x0F}, {1, 0xFF, 0x0F}, {0, 0x00, 0x05}, {0, 0xFF, 0x0F}};
  struct Walk {
    uint16_t dst;
    int src_delta, step;
  };
  const Walk walks[] = {
      {0x2800, 1280, 80},    // up by 16 lines
      {0x8000, -1280, -80},  // down by 16 lines
      {0x2800, 40, 80},      // the source runs into the next line's destination
      {0x2800, -3, 80},      // each line overlaps its own source
      {0x2800, -160, 80},    // each line reads what the line two before wrote
      {0xFF00, 160, 80},     // wrapping at 64 KiB
      {0x0050, -160, -80},   // wrapping below 0
  };
  for (const Preset& p : presets)
    for (const Walk& w : walks)
      for (std::size_t count : {std::size_t{1}, std::size_t{79}})
        for (std::size_t lines : {std::size_t{1}, std::size_t{9}}) {
          adapters.restart();
          for (PlanarAdapter* a : {&fast, &slow}) {
            set_gc(*a, 5, p.mode);
            set_gc(*a, 8, p.bit_mask);
            set_seq(*a, 2, p.map_mask);
            a->read(0x4000);
          }
          const uint16_t src = static_cast<uint16_t>(w.dst + w.src_delta);
          fast.move_rows(w.dst, src, count, lines, w.step);
          for (std::size_t l = 0; l < lines; ++l) {
            const int at = static_cast<int>(l) * w.step;
            slow.move_string(static_cast<uint16_t>(w.dst + at), static_cast<uint16_t>(src + at), count);
          }
          SCOPED_TRACE(testing::Message() << "mode " << int(p.mode) << " dst " << w.dst << " step " << w.step
                                          << " count " << count << " lines " << lines);
          ASSERT_TRUE(same_memory(fast, slow));
        }
}

}  // namespace
