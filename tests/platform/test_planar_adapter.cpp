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
using testing_support::PlanarOps;
using testing_support::RegisterPreset;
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
// 64 KiB) they must leave memory, latches, the access count and the bus
// time exactly as the same number of single accesses would.
TEST_F(PlanarOps, StringInstructionsMatchSingleAccesses) {
  const RegisterPreset presets[] = {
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
  for (int op = 0; op < 9; ++op)
    for (const RegisterPreset& p : presets)
      for (uint16_t dst : starts)
        for (int delta : deltas)
          for (std::size_t n : lengths) {
            uint16_t src = static_cast<uint16_t>(dst + delta);
            restart(p);
            uint8_t buf[5 * 64], buf2[5 * 64];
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
              case 7: {  // a rectangle's five lines read out
                uint16_t stride = static_cast<uint16_t>(delta == 0 ? n : 80 * delta);
                fast.read_strings(src, stride, n, 5, buf);
                for (std::size_t l = 0; l < 5; ++l)
                  for (std::size_t k = 0; k < n; ++k)
                    buf2[l * n + k] = slow.read(static_cast<uint16_t>(src + l * stride + k));
                ASSERT_EQ(0, std::memcmp(buf, buf2, 5 * n));
                break;
              }
              case 8: {  // and written in
                uint16_t stride = static_cast<uint16_t>(delta == 0 ? n : 80 * delta);
                fast.write_strings(dst, stride, n, 5, buf);
                for (std::size_t l = 0; l < 5; ++l)
                  for (std::size_t k = 0; k < n; ++k)
                    slow.write(static_cast<uint16_t>(dst + l * stride + k), buf[l * n + k]);
                break;
              }
            }
            SCOPED_TRACE(testing::Message() << "op " << op << " mode " << int(p.mode) << " dst " << dst << " delta "
                                            << delta << " n " << n);
            ASSERT_TRUE(same_memory(fast, slow));
          }
}

// A rectangle's lines of every width a box fill meets (a line of words
// in wide stores, its last store ending where the line ends), apart,
// touching, overlapping and crossing the end of the window, as single
// stores would leave them: by each vector path the host can run.
TEST_F(PlanarOps, RectangleFillsOfEveryWidthMatchSingleStores) {
  const RegisterPreset presets[] = {
      {0, 0, 0, 0, 0xFF, 0x0F}, {2, 0, 0, 0, 0xFF, 0x0F}, {2, 0, 0, 0, 0xFF, 0x06}, {2, 0, 0, 0, 0x3C, 0x0F}};
  for (auto path : testing_support::host_vector_paths())
    for (const RegisterPreset& p : presets)
      for (uint16_t off : {uint16_t{301}, uint16_t{0xFEB8}})
        for (std::size_t width = 1; width <= 41; ++width)
          for (uint16_t stride : {uint16_t{80}, static_cast<uint16_t>(width), uint16_t{3}}) {
            restart(p);
            fast.limit_vector_stores(path);
            const std::size_t lines = 6;
            fast.store_strings(off, stride, width, lines, 0x0B);
            for (std::size_t l = 0; l < lines; ++l)
              for (std::size_t k = 0; k < width; ++k) slow.write(static_cast<uint16_t>(off + l * stride + k), 0x0B);
            ASSERT_TRUE(same_state(fast, slow))
                << "mode " << int(p.mode) << " map " << int(p.map_mask) << " off " << off << " width " << width
                << " stride " << stride << " vector path " << int(path);
          }
}

// The moved lines of a shift in one call against a move_string per line:
// latch copies on all planes (each line a memmove) or not, lines walking
// down or up, apart, overlapping the next line's source, wrapping.
TEST_F(PlanarOps, RowMovesMatchAStringMovePerLine) {
  const RegisterPreset presets[] = {
      {0, 0, 0, 0, 0x00, 0x0F}, {1, 0, 0, 0, 0xFF, 0x0F}, {0, 0, 0, 0, 0x00, 0x05}, {0, 0, 0, 0, 0xFF, 0x0F}};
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
  for (const RegisterPreset& p : presets)
    for (const Walk& w : walks)
      for (std::size_t count : {std::size_t{1}, std::size_t{79}})
        for (std::size_t lines : {std::size_t{1}, std::size_t{9}}) {
          restart(p);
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

// What the instant hook saw: how often it ran, and the adapter as it was
// the first time. Like the machine, it moves the stop out of the way.
struct SeenAtInstant {
  explicit SeenAtInstant(PlanarAdapter* a) : adapter(a) {}
  PlanarAdapter* adapter;
  int calls = 0;
  std::unique_ptr<PlanarAdapter> state;
  static void hook(void* context) {
    auto* seen = static_cast<SeenAtInstant*>(context);
    if (seen->calls++ == 0) seen->state = std::make_unique<PlanarAdapter>(*seen->adapter);
    seen->adapter->set_stop(UINT64_MAX);
  }
};

// Masked cycles as a bitmap writer makes them, one cell at a time (colour 9
// over background 3).
void masked(PlanarAdapter& a, uint16_t off, uint16_t stride, const uint8_t* masks, int rows, int bytes, bool underlay) {
  using Gc = pc::GraphicsController;
  for (int r = 0; r < rows; ++r, off = static_cast<uint16_t>(off + stride))
    for (int b = 0; b < bytes; ++b) {
      const auto at = static_cast<uint16_t>(off + b);
      if (underlay) {
        a.out_word(0x3CE, 0x0300 | Gc::kSetReset);
        a.out_word(0x3CE, 0xFF00 | Gc::kBitMask);
        a.read(at);
        a.write(at, 0);
        a.out_word(0x3CE, 0x0900 | Gc::kSetReset);
      }
      a.out_word(0x3CE, static_cast<uint16_t>(*masks++ << 8 | Gc::kBitMask));
      a.read(at);
      a.write(at, 0);
    }
}

// Every batched operation with the host's instant at each access and OUT
// of a small case, against the same operation as single accesses and OUTs
// (each of which ends at the stop or not): the hook runs once, at the
// access where the instant falls, and sees the same adapter; the
// operation then goes on to the same end. In every register state that
// chooses a path, with rows that wrap and strides that overlap.
TEST_F(PlanarOps, AnInstantInsideABatchedOperationSeesTheSingleAccesses) {
  struct Op {
    const char* name;
    void (*batched)(PlanarAdapter&, const uint8_t* bytes);
    void (*single)(PlanarAdapter&, const uint8_t* bytes);
  };
  const Op ops[] = {
      {"store_string across the end", [](PlanarAdapter& a, const uint8_t*) { a.store_string(0xFFF4, 0x5A, 20); },
       [](PlanarAdapter& a, const uint8_t*) {
         for (uint16_t k = 0; k < 20; ++k) a.write(static_cast<uint16_t>(0xFFF4 + k), 0x5A);
       }},
      {"store_strings", [](PlanarAdapter& a, const uint8_t*) { a.store_strings(300, 80, 9, 3, 0x5A); },
       [](PlanarAdapter& a, const uint8_t*) {
         for (uint16_t l = 0; l < 3; ++l)
           for (uint16_t k = 0; k < 9; ++k) a.write(static_cast<uint16_t>(300 + 80 * l + k), 0x5A);
       }},
      {"move_string", [](PlanarAdapter& a, const uint8_t*) { a.move_string(300, 330, 16); },
       [](PlanarAdapter& a, const uint8_t*) {
         for (uint16_t k = 0; k < 16; ++k) {
           a.read(static_cast<uint16_t>(330 + k));
           a.write(static_cast<uint16_t>(300 + k), 0);
         }
       }},
      {"move_string_backward", [](PlanarAdapter& a, const uint8_t*) { a.move_string_backward(400, 390, 16); },
       [](PlanarAdapter& a, const uint8_t*) {
         for (uint16_t k = 0; k < 16; ++k) {
           a.read(static_cast<uint16_t>(390 - k));
           a.write(static_cast<uint16_t>(400 - k), 0);
         }
       }},
      {"move_rows upwards", [](PlanarAdapter& a, const uint8_t*) { a.move_rows(0x2800, 0x2800 + 160, 7, 3, 80); },
       [](PlanarAdapter& a, const uint8_t*) {
         for (uint16_t l = 0; l < 3; ++l)
           for (uint16_t k = 0; k < 7; ++k) {
             a.read(static_cast<uint16_t>(0x2800 + 160 + 80 * l + k));
             a.write(static_cast<uint16_t>(0x2800 + 80 * l + k), 0);
           }
       }},
      {"read_string",
       [](PlanarAdapter& a, const uint8_t*) {
         uint8_t out[20];
         a.read_string(0xFFF8, out, 20);
       },
       [](PlanarAdapter& a, const uint8_t*) {
         for (uint16_t k = 0; k < 20; ++k) a.read(static_cast<uint16_t>(0xFFF8 + k));
       }},
      {"read_string inside the window",
       [](PlanarAdapter& a, const uint8_t*) {
         uint8_t out[20];
         a.read_string(300, out, 20);
       },
       [](PlanarAdapter& a, const uint8_t*) {
         for (uint16_t k = 0; k < 20; ++k) a.read(static_cast<uint16_t>(300 + k));
       }},
      {"read_strings",
       [](PlanarAdapter& a, const uint8_t*) {
         uint8_t out[21];
         a.read_strings(300, 80, 7, 3, out);
       },
       [](PlanarAdapter& a, const uint8_t*) {
         for (uint16_t l = 0; l < 3; ++l)
           for (uint16_t k = 0; k < 7; ++k) a.read(static_cast<uint16_t>(300 + 80 * l + k));
       }},
      {"write_string", [](PlanarAdapter& a, const uint8_t* bytes) { a.write_string(300, bytes, 20); },
       [](PlanarAdapter& a, const uint8_t* bytes) {
         for (uint16_t k = 0; k < 20; ++k) a.write(static_cast<uint16_t>(300 + k), bytes[k]);
       }},
      {"read_strings across the end",
       [](PlanarAdapter& a, const uint8_t*) {
         uint8_t out[24];
         a.read_strings(0xFF80, 80, 8, 3, out);
       },
       [](PlanarAdapter& a, const uint8_t*) {
         for (uint16_t l = 0; l < 3; ++l)
           for (uint16_t k = 0; k < 8; ++k) a.read(static_cast<uint16_t>(0xFF80 + 80 * l + k));
       }},
      {"write_strings", [](PlanarAdapter& a, const uint8_t* bytes) { a.write_strings(300, 80, 7, 3, bytes); },
       [](PlanarAdapter& a, const uint8_t* bytes) {
         for (uint16_t l = 0; l < 3; ++l)
           for (uint16_t k = 0; k < 7; ++k) a.write(static_cast<uint16_t>(300 + 80 * l + k), bytes[7 * l + k]);
       }},
      {"read_write_column", [](PlanarAdapter& a, const uint8_t*) { a.read_write_column(0xFE00, 80, 12, 0x5A); },
       [](PlanarAdapter& a, const uint8_t*) {
         for (uint16_t k = 0; k < 12; ++k) {
           a.read(static_cast<uint16_t>(0xFE00 + 80 * k));
           a.write(static_cast<uint16_t>(0xFE00 + 80 * k), 0x5A);
         }
       }},
      {"masked_cycles of a 16 x 16 glyph",
       [](PlanarAdapter& a, const uint8_t* bytes) { a.masked_cycles(300, 80, bytes, 16, 2, false, 3, 9); },
       [](PlanarAdapter& a, const uint8_t* bytes) { masked(a, 300, 80, bytes, 16, 2, false); }},
      {"masked_cycles of an 8-line cell, lines overlapping",
       [](PlanarAdapter& a, const uint8_t* bytes) { a.masked_cycles(300, 1, bytes, 8, 1, false, 3, 9); },
       [](PlanarAdapter& a, const uint8_t* bytes) { masked(a, 300, 1, bytes, 8, 1, false); }},
      {"masked_cycles of an 8-line cell, lines apart, ending at the window's end",
       [](PlanarAdapter& a, const uint8_t* bytes) { a.masked_cycles(0xFFFF - 7 * 80, 80, bytes, 8, 1, false, 3, 9); },
       [](PlanarAdapter& a, const uint8_t* bytes) { masked(a, 0xFFFF - 7 * 80, 80, bytes, 8, 1, false); }},
      {"masked_cycles of 8 lines of two cells",
       [](PlanarAdapter& a, const uint8_t* bytes) { a.masked_cycles(300, 80, bytes, 8, 2, false, 3, 9); },
       [](PlanarAdapter& a, const uint8_t* bytes) { masked(a, 300, 80, bytes, 8, 2, false); }},
      {"masked_cycles of 16 lines of two cells, lines overlapping",
       [](PlanarAdapter& a, const uint8_t* bytes) { a.masked_cycles(300, 1, bytes, 16, 2, false, 3, 9); },
       [](PlanarAdapter& a, const uint8_t* bytes) { masked(a, 300, 1, bytes, 16, 2, false); }},
      {"masked_cycles of 3 lines of seven cells",
       [](PlanarAdapter& a, const uint8_t* bytes) { a.masked_cycles(300, 80, bytes, 3, 7, false, 3, 9); },
       [](PlanarAdapter& a, const uint8_t* bytes) { masked(a, 300, 80, bytes, 3, 7, false); }},
      {"masked_cycles with an underlay, across the end",
       [](PlanarAdapter& a, const uint8_t* bytes) { a.masked_cycles(0xFFC0, 40, bytes, 3, 3, true, 3, 9); },
       [](PlanarAdapter& a, const uint8_t* bytes) { masked(a, 0xFFC0, 40, bytes, 3, 3, true); }},
      {"out_string",
       [](PlanarAdapter& a, const uint8_t*) {
         const uint16_t words[] = {0x0205, 0x0F01, 0x0500, 0x1803, 0x3C08, 0x0A02};
         a.out_string(0x3CE, words, 6);
       },
       [](PlanarAdapter& a, const uint8_t*) {
         for (int w : {0x0205, 0x0F01, 0x0500, 0x1803, 0x3C08, 0x0A02}) a.out_word(0x3CE, static_cast<uint16_t>(w));
       }},
  };
  const RegisterPreset presets[] = {
      {0, 0, 0, 0, 0xFF, 0x0F},           // plain stores
      {0, 0, 0, 0, 0x00, 0x0F},           // latch copy
      {0, 0x05, 0x0F, 0, 0xFF, 0x0F},     // set/reset on every plane: the glyphs' state
      {0, 0x05, 0x0F, 0x18, 0xFF, 0x06},  // ... XOR, two planes
      {2, 0, 0, 0, 0x3C, 0x0F},           // fills under a mask
      {0, 0, 0, 0, 0xFF, 0x04},           // one plane: a region's restore
  };
  uint8_t bytes[32];
  for (auto& b : bytes) b = byte();
  for (const Op& op : ops)
    for (const RegisterPreset& p : presets) {
      restart(p);
      const uint64_t start = slow.bus_ns();
      op.single(slow, bytes);
      const uint64_t length = slow.bus_ns() - start;
      ASSERT_GT(length, 0u) << op.name;
      // Every 500 ns: each access and each OUT cycle, the middle of each.
      for (uint64_t at = 500; at <= length + 1'000; at += 500) {
        restart(p);
        SeenAtInstant fast_seen(&fast), slow_seen(&slow);
        fast.set_instant_hook(SeenAtInstant::hook, &fast_seen);
        slow.set_instant_hook(SeenAtInstant::hook, &slow_seen);
        fast.set_stop(fast.bus_ns() + at);
        slow.set_stop(slow.bus_ns() + at);
        op.batched(fast, bytes);
        op.single(slow, bytes);
        SCOPED_TRACE(testing::Message() << op.name << ", mode " << int(p.mode) << " function " << int(p.function)
                                        << ", instant " << at << " ns in");
        ASSERT_EQ(fast_seen.calls, at <= length ? 1 : 0);
        ASSERT_EQ(slow_seen.calls, fast_seen.calls);
        if (fast_seen.calls) {
          ASSERT_TRUE(same_state(*fast_seen.state, *slow_seen.state)) << "at the instant";
        }
        ASSERT_TRUE(same_state(fast, slow)) << "at the end";
        fast.set_instant_hook(nullptr, nullptr);
        slow.set_instant_hook(nullptr, nullptr);
      }
    }
}

}  // namespace

// A plane of a rectangle read out and written back in, by each vector path
// the host can run: every read map, every map mask, lines of every width
// a region copy meets (whole vectors, a tail, both), apart, touching,
// overlapping and crossing the end of the window, as single accesses
// would leave them.
TEST_F(PlanarOps, PlaneCopiesOfEveryWidthMatchSingleAccesses) {
  for (auto path : testing_support::host_vector_paths())
    for (uint8_t map = 0; map < 16; ++map)
      for (uint16_t off : {uint16_t{301}, uint16_t{0xFEB8}})
        for (std::size_t width = 1; width <= 70; width += (width < 20 ? 1 : 7))
          for (uint16_t stride : {uint16_t{80}, static_cast<uint16_t>(width), uint16_t{3}}) {
            const RegisterPreset p{0, 0, 0, 0, 0xFF, map};
            const std::size_t lines = 5;
            restart(p);
            fast.limit_vector_stores(path);
            for (pc::PlanarAdapter* a : {&fast, &slow})
              a->out_word(0x3CE, static_cast<uint16_t>((map & 3) << 8 | pc::GraphicsController::kReadMapSelect));
            std::vector<uint8_t> got(lines * width), want(lines * width);
            fast.read_strings(off, stride, width, lines, got.data());
            for (std::size_t l = 0; l < lines; ++l)
              for (std::size_t k = 0; k < width; ++k)
                want[l * width + k] = slow.read(static_cast<uint16_t>(off + l * stride + k));
            ASSERT_EQ(want, got) << "read map " << (map & 3) << " off " << off << " width " << width << " stride "
                                 << stride << " vector path " << int(path);
            for (auto& b : want) b = byte();
            fast.write_strings(off, stride, width, lines, want.data());
            for (std::size_t l = 0; l < lines; ++l)
              for (std::size_t k = 0; k < width; ++k)
                slow.write(static_cast<uint16_t>(off + l * stride + k), want[l * width + k]);
            ASSERT_TRUE(same_state(fast, slow)) << "map " << int(map) << " off " << off << " width " << width
                                                << " stride " << stride << " vector path " << int(path);
          }
}
