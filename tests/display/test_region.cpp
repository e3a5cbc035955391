// Screen-region save and restore on both adapter families, and its heap use.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "hangul/display/detail/raster.h"
#include "hangul/display/detail/vga_ports.h"
#include "hangul/display/display.h"
#include "hangul/text/text.h"
#include "platform/dos.h"
#include "tests/support/fixture.h"
#include "tests/support/planar_check.h"

namespace {

using testing_support::MachineTest;

class Region : public MachineTest {
 protected:
  void start(const char* profile) {
    use_profile(*pc::profile_by_name(profile));
    ASSERT_EQ(INIT_MODE(0), 0);
    fill_with_noise(11);
  }
  // Paints over the cell rectangle and one cell around it: a fill, glyphs
  // under several write operations, then text.
  void overdraw(int x1, int y1, int x2, int y2, i16 colour) {
    auto clamp = [](int v, int hi) { return static_cast<i16>(v < 0 ? 0 : v > hi ? hi : v); };
    BOX_FILL(clamp(x1 - 1, hgl::display.X_WIDTH_MAX), clamp(y1 - 1, hgl::display.Y_HEIGHT_MAX),
             clamp(x2 + 1, hgl::display.X_WIDTH_MAX), clamp(y2 + 1, hgl::display.Y_HEIGHT_MAX), colour);
    uint8_t glyph[32];
    for (int k = 0; k < 32; ++k) glyph[k] = static_cast<uint8_t>(0x3C ^ (k * 29));
    const i16 ops[] = {-1, 0, 1, 2};
    int op = 0;
    for (int y = y1; y + 2 <= y2; y += 2)
      for (int x = x1; x + 2 <= x2; x += 5) {
        IMAGE_OPSW(ops[op++ % 4]);
        FNT_OUT(static_cast<i16>(x), static_cast<i16>(y), glyph, 32, static_cast<i16>(15 - colour));
      }
    IMAGE_OPSW(0);
    // And text, transparent and opaque, where a text line fits.
    if (y2 - y1 >= 4 && x2 - x1 >= 20) {
      HE_OUTS(static_cast<i16>(x1), static_cast<i16>(y1), 14, "성격 검사 A1"_jh);
      IMAGE_OPSW(-1);
      HE_OUTS(static_cast<i16>(x1 + 2), static_cast<i16>(y1 + 2), 9, "여행을 떠나요"_jh);
      IMAGE_OPSW(0);
    }
  }
};

TEST_F(Region, ImageSize) {
  EXPECT_EQ(IMAGE_SIZE(10, 18, 67, 47), 13224);
  EXPECT_EQ(IMAGE_SIZE(0, 0, 80, 60), 38400);
  EXPECT_EQ(IMAGE_SIZE(0, 0, 100, 75), 60000);
  EXPECT_EQ(IMAGE_SIZE(5, 5, 6, 6), 8);
  // 72,000 bytes do not fit the 16-bit size: 0, no block has that size.
  EXPECT_EQ(IMAGE_SIZE(0, 0, 90, 100), 0);
}

TEST_F(Region, RestoreGivesBackEveryPixelTwice) {
  struct Case {
    const char* profile;
    int x1, y1, x2, y2;
  };
  // The program's overlay region, one touching the screen's corner, a
  // single cell; on Hercules rows that cross every bank.
  const Case cases[] = {{"vga", 10, 18, 67, 47},     {"vga", 1, 1, 80, 60},        {"vga", 40, 30, 41, 31},
                        {"ega", 10, 18, 67, 43},     {"hercules", 10, 18, 67, 47}, {"hercules", 1, 1, 80, 50},
                        {"hercules", 40, 30, 41, 31}};
  for (const auto& c : cases) {
    start(c.profile);
    auto original = screen_pixels();
    std::size_t heap_before = machine().heap().in_use();
    IMAGE_BUF buf{};
    i16 x1 = static_cast<i16>(c.x1), y1 = static_cast<i16>(c.y1), x2 = static_cast<i16>(c.x2),
        y2 = static_cast<i16>(c.y2);
    ASSERT_EQ(IMAGE_BUF_MALLOC(x1, y1, x2, y2, &buf), 0) << c.profile;
    int planes = hgl::display.MODE_FLAG == 1 ? 1 : 4;
    EXPECT_EQ(machine().heap().in_use() - heap_before, planes * (IMAGE_SIZE(x1, y1, x2, y2) + pc::Heap::kBlockOverhead))
        << c.profile;
    IMAGE_GET(x1, y1, x2, y2, &buf);
    EXPECT_EQ(screen_pixels(), original) << "saving changes nothing";

    for (int round = 0; round < 2; ++round) {
      overdraw(c.x1, c.y1, c.x2, c.y2, static_cast<i16>(round == 0 ? 4 : 15));
      IMAGE_PUT(x1, y1, x2, y2, &buf);
      auto now = screen_pixels();
      int w = 8 * hgl::display.X_WIDTH_MAX, wrong = 0, border_kept = 0, border = 0;
      for (int y = 0; y < 8 * hgl::display.Y_HEIGHT_MAX; ++y)
        for (int x = 0; x < w; ++x) {
          bool inside = x >= 8 * c.x1 && x < 8 * c.x2 && y >= 8 * c.y1 && y < 8 * c.y2;
          if (inside) {
            wrong += now[y * w + x] != original[y * w + x];
          } else if (x >= 8 * (c.x1 - 1) && x < 8 * (c.x2 + 1) && y >= 8 * (c.y1 - 1) && y < 8 * (c.y2 + 1)) {
            // The ring of cells around it keeps the overdrawn picture.
            ++border;
            border_kept += now[y * w + x] != original[y * w + x];
          }
        }
      EXPECT_EQ(wrong, 0) << c.profile << " round " << round;
      EXPECT_GT(border_kept, border / 4) << c.profile << " round " << round;
    }
    if (hgl::display.MODE_FLAG == 0) {
      EXPECT_TRUE(planar_at_rest(machine().planar()));
    }
    IMAGE_BUF_FREE(&buf);
    EXPECT_EQ(machine().heap().in_use(), heap_before) << c.profile;
    EXPECT_EQ(machine().heap().blocks(), 0u) << c.profile;
  }
}

TEST_F(Region, FailedAllocationKeepsNothing) {
  struct Case {
    const char* profile;
    int blocks_that_fit;  // blocks of the request the heap has room for
  };
  const Case cases[] = {{"vga", 0}, {"vga", 1}, {"vga", 3}, {"hercules", 0}};
  for (const auto& c : cases) {
    start(c.profile);
    void* other = pc::dos::malloc(1000);  // something already on the heap
    ASSERT_NE(other, nullptr);
    std::size_t block = IMAGE_SIZE(10, 18, 67, 47) + pc::Heap::kBlockOverhead;
    std::size_t used = machine().heap().in_use();
    machine().heap().set_limit(used + c.blocks_that_fit * block + block - 1);
    IMAGE_BUF buf{};
    EXPECT_EQ(IMAGE_BUF_MALLOC(10, 18, 67, 47, &buf), -1) << c.profile << " " << c.blocks_that_fit;
    EXPECT_EQ(machine().heap().in_use(), used) << c.profile << " " << c.blocks_that_fit;
    EXPECT_EQ(machine().heap().blocks(), 1u);
    for (uint8_t* p : buf.plane) EXPECT_EQ(p, nullptr);
    // The same request fails again, and with one more byte of room for the
    // last block it succeeds, exactly as if the failure had not happened.
    EXPECT_EQ(IMAGE_BUF_MALLOC(10, 18, 67, 47, &buf), -1);
    machine().heap().set_limit(used + (hgl::display.MODE_FLAG == 1 ? 1 : 4) * block);
    ASSERT_EQ(IMAGE_BUF_MALLOC(10, 18, 67, 47, &buf), 0) << c.profile << " " << c.blocks_that_fit;
    IMAGE_BUF_FREE(&buf);
    pc::dos::free(other);
    EXPECT_EQ(machine().heap().in_use(), 0u);
  }
}

TEST_F(Region, TheProgramsOverlayFitsTheDefaultHeap) {
  start("vga");
  IMAGE_BUF buf{};
  ASSERT_EQ(IMAGE_BUF_MALLOC(10, 18, 67, 47, &buf), 0);
  // A full-screen save too, beside it: 153,600 bytes more.
  IMAGE_BUF whole{};
  ASSERT_EQ(IMAGE_BUF_MALLOC(0, 0, 80, 60, &whole), 0);
  IMAGE_BUF_FREE(&whole);
  IMAGE_BUF_FREE(&buf);
  EXPECT_EQ(machine().heap().blocks(), 0u);
}

// A planar copy and its restore with no host and with hosts asking for the
// machine at several rates end alike: memory, latches, every register, the
// clock, the buffers, in register states the library never leaves but a
// program may, for rectangles on the screen, across the whole of it and
// past the grid.
TEST_F(Region, CopiesAreTheSameUnderAnyHost) {
  struct State {
    uint8_t index, value;
  };
  const std::vector<State> states[] = {
      {},                      // the rest state
      {{5, 0x08}, {7, 0x0F}},  // read mode 1
      {{3, 0x18}},             // XOR
      {{8, 0x3C}},             // a bit mask
      {{1, 0x05}, {0, 0x0A}},  // set/reset on two planes
  };
  struct Rect {
    i16 x1, y1, x2, y2;
  };
  const Rect rects[] = {{10, 18, 67, 47}, {0, 0, 80, 60}, {40, 30, 41, 31}, {3, 50, 70, 110}};
  for (const char* profile : {"vga", "ega"}) {
    start(profile);
    for (const auto& state : states)
      for (const Rect& r : rects) {
        SCOPED_TRACE(testing::Message() << profile << " state " << (&state - states) << " rect " << r.x1 << "," << r.y1
                                        << " - " << r.x2 << "," << r.y2);
        const pc::PlanarAdapter before = machine().planar();
        const std::size_t size = IMAGE_SIZE(r.x1, r.y1, r.x2, r.y2);
        ASSERT_GT(size, 0u);
        struct Outcome {
          pc::PlanarAdapter vga;
          uint64_t ns;
          std::vector<uint8_t> bytes;
          u16 scratch;
        };
        auto run = [&](pc::Host* watcher) {
          machine().planar() = before;
          machine().set_host(watcher);
          for (const State& s : state) machine().planar().write_gc(s.index, s.value);
          std::vector<uint8_t> bytes(4 * size, 0xA5);
          IMAGE_BUF buf{};
          for (int k = 0; k < 4; ++k) buf.plane[k] = bytes.data() + k * size;
          const uint64_t t0 = machine().now_ns();
          IMAGE_GET(r.x1, r.y1, r.x2, r.y2, &buf);
          for (auto& b : bytes) b = static_cast<uint8_t>(b * 7 + 1);  // a restore of other bytes
          IMAGE_PUT(r.x1, r.y1, r.x2, r.y2, &buf);
          machine().set_host(&this->host);
          return Outcome{machine().planar(), machine().now_ns() - t0, bytes, hgl::raster.M};
        };
        const Outcome alone = run(nullptr);
        for (uint64_t period : {uint64_t{7'000}, uint64_t{1'000'000'000 / 60}}) {
          machine().planar() = before;
          testing_support::RateHost rate(machine().now_ns(), period, false);
          const Outcome watched = run(&rate);
          EXPECT_EQ(watched.bytes, alone.bytes) << period;
          EXPECT_EQ(watched.ns, alone.ns) << period;
          EXPECT_EQ(watched.scratch, alone.scratch) << period;
          EXPECT_TRUE(testing_support::same_state(watched.vga, alone.vga)) << period;
          EXPECT_LT(rate.late_ns, 2'000u) << period;
        }
        machine().planar() = before;
      }
  }
}

}  // namespace
