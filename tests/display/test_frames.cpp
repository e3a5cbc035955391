// Framed boxes and their opening animation on the planar adapters and on
// Hercules.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <utility>

#include "frontends/common/png_io.h"
#include "hangul/display/detail/vga_ports.h"
#include "hangul/display/display.h"
#include "tests/support/fixture.h"
#include "tests/support/golden.h"
#include "tests/support/planar_check.h"

namespace {

using testing_support::MachineTest;

class Frames : public MachineTest {
 protected:
  void start(const char* profile) {
    use_profile(*pc::profile_by_name(profile));
    ASSERT_EQ(INIT_MODE(0), 0);
  }
  std::vector<uint8_t> screen() const { return const_cast<Frames*>(this)->machine().visible_frame().pixels; }
};

// The outline of the two rings and the fill, worked out from the box alone:
// pixel lines and columns of the rings, c1 inside, c2 outside, background
// everywhere else.
int expected_plain_box(int x, int y, int x1, int y1, int x2, int y2, int c1, int c2) {
  int X1 = 8 * x1, Y1 = 8 * y1, X2 = 8 * x2, Y2 = 8 * y2;
  if (x < X1 - 2 || x > X2 + 1 || y < Y1 - 2 || y > Y2 + 1) return 0;
  if (x == X1 - 2 || x == X2 + 1 || y == Y1 - 2 || y == Y2 + 1) return c2;
  return c1;  // the first ring and the fill
}

TEST_F(Frames, StylesWithoutDecorationDrawRingsAndFillOnly) {
  struct Case {
    const char* profile;
    int style, c1, c2;
  };
  const Case cases[] = {
      {"vga", 0, 1, 15}, {"vga", 5, 4, 14},      {"vga", -1, 2, 9},
      {"ega", 0, 1, 15}, {"hercules", 0, 0, 15}, {"hercules", 5, 15, 0},
  };
  for (const auto& c : cases) {
    start(c.profile);
    BOX_S(12, 20, 45, 33, static_cast<i16>(c.style), static_cast<i16>(c.c1), static_cast<i16>(c.c2));
    int bad = 0;
    for (int y = 0; y < 8 * 40; ++y)
      for (int x = 0; x < 640; ++x) bad += pixel(x, y) != expected_plain_box(x, y, 12, 20, 45, 33, c.c1, c.c2);
    EXPECT_EQ(bad, 0) << c.profile << " style " << c.style;
  }
}

TEST_F(Frames, ThinShadowOfTheQuestionBox) {
  start("vga");
  BOX_S(12, 20, 65, 45, 1, 1, 15);
  EXPECT_EQ(pixel(95, 159), 1);   // first ring, top-left corner
  EXPECT_EQ(pixel(94, 158), 15);  // second ring
  EXPECT_EQ(pixel(96, 160), 1);   // fill
  EXPECT_EQ(count(97, 362, 524, 363, 15), 524 - 97);
  EXPECT_EQ(pixel(96, 362), 0);
  EXPECT_EQ(pixel(524, 362), 0);
  EXPECT_EQ(count(522, 159, 523, 363, 15), 363 - 159);
  EXPECT_EQ(count(523, 160, 524, 363, 15), 363 - 160);
  EXPECT_EQ(pixel(523, 159), 0);
  EXPECT_EQ(pixel(522, 158), 0);
  // Nothing reaches past the shadow.
  EXPECT_EQ(count(0, 363, 640, 480, 0), 640 * (480 - 363));
  EXPECT_EQ(count(524, 0, 640, 480, 0), (640 - 524) * 480);
}

TEST_F(Frames, DitheredShadowIsErasedByTheSameBoxInBlack) {
  for (const char* profile : {"vga", "hercules"}) {
    start(profile);
    BOX_S(2, 4, 14, 14, 2, 1, 15);
    int lit = 0;
    for (int y = 0; y < 8 * 16; ++y) lit += 128 - count(0, y, 128, y + 1, 0);
    EXPECT_GT(lit, 0) << profile;
    BOX_S(2, 4, 14, 14, 2, 0, 0);
    EXPECT_EQ(count(0, 0, 640, 8 * 20, 0), 640 * 8 * 20) << profile;
  }
}

TEST_F(Frames, DitheredShadowPattern) {
  start("vga");
  BOX_S(2, 4, 14, 14, 2, 1, 15);
  // X1 = 16, Y1 = 32, X2 = Y2 = 112. Bottom pattern in cell row 14 from
  // column 3: line 112 empty (the first ring stays), line 113 is the second
  // ring, then 55h and AAh alternately.
  EXPECT_EQ(count(24, 112, 112, 113, 1), 112 - 24);
  EXPECT_EQ(pixel(24, 114), 0);
  EXPECT_EQ(pixel(25, 114), 15);
  EXPECT_EQ(pixel(24, 115), 15);
  EXPECT_EQ(pixel(25, 115), 0);
  // Column 2 of that row gets no pattern.
  EXPECT_EQ(count(16, 114, 24, 120, 0), 48);
  // Right pattern in column 14 from cell row 5: 55h, whose second pixel is
  // the second ring's column (113), then 2Ah.
  EXPECT_EQ(pixel(112, 40), 1);  // first ring stays
  EXPECT_EQ(pixel(115, 40), 15);
  EXPECT_EQ(pixel(114, 40), 0);
  EXPECT_EQ(pixel(114, 41), 15);
  EXPECT_EQ(pixel(119, 41), 0);
  // The corner cell: the right pattern plus a dot at its first pixel on odd
  // lines, which the right pattern alone never sets.
  EXPECT_EQ(pixel(112, 115), 15);
  EXPECT_EQ(pixel(112, 114), 0);
  EXPECT_EQ(pixel(112, 107), 1);
  EXPECT_EQ(pixel(112, 117), 15);
  // Cell row 4 of column 14 has no shadow beyond the second ring.
  EXPECT_EQ(count(114, 32, 120, 40, 0), 48);
}

TEST_F(Frames, DitheredShadowKeepsTheWriteOperation) {
  for (const char* profile : {"vga", "hercules"}) {
    start(profile);
    IMAGE_OPSW(1);
    BOX_S(12, 20, 65, 45, 2, 1, 15);
    EXPECT_EQ(IMAGE_OPSR(), 24) << profile;
    IMAGE_OPSW(-1);
    BOX_S(12, 20, 65, 45, 2, 1, 15);
    EXPECT_EQ(IMAGE_OPSR(), -1) << profile;
    IMAGE_OPSW(-1);
    BOX_S(12, 20, 65, 45, 4, 1, 15);
    EXPECT_EQ(IMAGE_OPSR(), -1) << profile;
  }
}

TEST_F(Frames, DitheredShadowIgnoresAnOpaqueWriteOperation) {
  // The shadow is drawn with its own operation, so an opaque METHOD in force
  // does not paint the patterns' 0-bits.
  start("vga");
  BOX_S(2, 4, 14, 14, 2, 1, 15);
  auto reference = screen();
  start("vga");
  IMAGE_OPSW(-1);
  SET_BKCOLOR(4);
  BOX_S(2, 4, 14, 14, 2, 1, 15);
  EXPECT_EQ(screen(), reference);
}

TEST_F(Frames, RaisedAndPanelStylesOnPlanar) {
  start("vga");
  BOX_S(10, 10, 30, 20, 3, 1, 15);
  // X1 = 80, Y1 = 80, X2 = 240, Y2 = 160.
  EXPECT_EQ(pixel(78, 78), 15);   // c2 top-left
  EXPECT_EQ(pixel(200, 78), 15);  // c2 top edge
  EXPECT_EQ(pixel(78, 120), 15);  // c2 left edge
  EXPECT_EQ(pixel(241, 120), 8);  // dark grey right edge, two thick
  EXPECT_EQ(pixel(242, 120), 8);
  EXPECT_EQ(pixel(243, 120), 0);
  EXPECT_EQ(pixel(150, 161), 8);  // dark grey bottom edge, two thick
  EXPECT_EQ(pixel(150, 162), 8);
  EXPECT_EQ(pixel(150, 163), 0);
  EXPECT_EQ(pixel(240, 120), 1);  // first ring
  EXPECT_EQ(pixel(120, 120), 1);  // fill

  start("vga");
  BOX_S(10, 10, 30, 20, 4, 1, 15);
  EXPECT_EQ(pixel(80, 80), 7);   // the grey panel
  EXPECT_EQ(pixel(79, 79), 7);   // outer edge (k = 7 on planar)
  EXPECT_EQ(pixel(78, 78), 15);  // c2 top-left
  EXPECT_EQ(pixel(241, 100), 8);
  // The inset: xl = 85, yt = 85, xr = 234, yb = 146.
  EXPECT_EQ(pixel(85, 85), 0);  // black top-left
  EXPECT_EQ(pixel(150, 85), 0);
  EXPECT_EQ(pixel(85, 120), 0);
  EXPECT_EQ(pixel(234, 120), 15);  // white right, two thick
  EXPECT_EQ(pixel(235, 120), 15);
  EXPECT_EQ(pixel(150, 146), 15);  // white bottom, two thick
  EXPECT_EQ(pixel(150, 147), 15);
  EXPECT_EQ(pixel(150, 120), 1);  // c1 inside
  EXPECT_EQ(pixel(84, 120), 7);   // grey outside the inset
  EXPECT_EQ(pixel(236, 120), 7);
  EXPECT_EQ(pixel(150, 148), 7);
}

TEST_F(Frames, HerculesFillsRaisedAndPanelBoxesWithTheGreyPattern) {
  start("hercules");
  BOX_S(10, 10, 30, 20, 3, 1, 15);
  // 55h on even lines, AAh on odd ones.
  for (int y = 88; y < 92; ++y) {
    int lit = 0;
    for (int x = 96; x < 104; ++x) lit |= (pixel(x, y) == 15) << (7 - (x - 96));
    EXPECT_EQ(lit, (y % 2) ? 0xAA : 0x55) << y;
  }
  start("hercules");
  BOX_S(10, 10, 30, 20, 4, 1, 15);
  EXPECT_EQ(pixel(79, 79), 15);                  // outer edge lit (k = 15 on Hercules)
  EXPECT_EQ(pixel(120, 120), 0);                 // inset in c1, dark
  EXPECT_EQ(pixel(81, 81) + pixel(80, 81), 15);  // the grey pattern outside the inset
}

// SCROLL_BOX counts steps as BOX_S calls. Style 0 issues the same number of
// port writes for every box size, so with a clock that charges only port
// writes the time taken is the number of steps times that of one box.
TEST_F(Frames, ScrollBoxStepCounts) {
  pc::ClockCosts costs;
  costs.video_access_ns = 0;
  costs.keyboard_poll_ns = 0;
  costs.bios_call_ns = 0;
  costs.port_write_ns = 1;
  pc::Machine counting(pc::vga_profile(), costs);
  pc::MachineScope scope(counting);
  ASSERT_EQ(INIT_MODE(0), 0);
  uint64_t t0 = counting.now_ns();
  BOX_S(12, 20, 65, 45, 0, 1, 15);
  uint64_t one_box = counting.now_ns() - t0;
  ASSERT_GT(one_box, 0u);
  const int steps[] = {25, 52, 52, 21, 21, 50, 50, 50, 50};
  for (int d = 0; d <= 8; ++d) {
    t0 = counting.now_ns();
    SCROLL_BOX(12, 20, 65, 45, static_cast<i16>(d), 0, 1, 15);
    uint64_t t = counting.now_ns() - t0;
    EXPECT_EQ(t % one_box, 0u) << d;
    EXPECT_EQ(t / one_box, static_cast<uint64_t>(steps[d])) << "direction " << d;
  }
  // A small box: 8 x 6 cells gives insets h = 2, v = 1 from the centre.
  t0 = counting.now_ns();
  SCROLL_BOX(2, 2, 10, 8, 0, 0, 1, 15);
  EXPECT_EQ((counting.now_ns() - t0) / one_box, 3u);
}

TEST_F(Frames, ScrollBoxEndsWithTheFullBox) {
  struct Case {
    const char* profile;
    int style;
  };
  const Case cases[] = {{"vga", 1},      {"vga", 2},      {"vga", 3},      {"vga", 4},     {"ega", 2},
                        {"hercules", 1}, {"hercules", 2}, {"hercules", 3}, {"hercules", 4}};
  for (const auto& c : cases) {
    start(c.profile);
    BOX_S(12, 20, 65, 42, static_cast<i16>(c.style), 1, 15);
    auto reference = screen();
    for (int d = 0; d <= 8; ++d) {
      start(c.profile);
      SCROLL_BOX(12, 20, 65, 42, static_cast<i16>(d), static_cast<i16>(c.style), 1, 15);
      EXPECT_TRUE(screen() == reference) << c.profile << " style " << c.style << " direction " << d;
    }
  }
}

// Boxes narrower or lower than a direction's starting inset allows: the
// animation stays inside the box and ends with it.
TEST_F(Frames, ScrollBoxTooSmallForItsDirection) {
  struct Case {
    int x1, y1, x2, y2, direction;
  };
  const Case cases[] = {
      {10, 10, 13, 13, 0}, {10, 10, 11, 20, 1}, {10, 10, 30, 13, 3}, {10, 10, 13, 30, 5}, {10, 10, 30, 12, 8}};
  for (const auto& c : cases) {
    auto i = [](int v) { return static_cast<i16>(v); };
    start("vga");
    BOX_S(i(c.x1), i(c.y1), i(c.x2), i(c.y2), 2, 1, 15);
    auto reference = screen();
    start("vga");
    SCROLL_BOX(i(c.x1), i(c.y1), i(c.x2), i(c.y2), i(c.direction), 2, 1, 15);
    EXPECT_TRUE(screen() == reference) << c.x1 << " " << c.y1 << " " << c.x2 << " " << c.y2 << " " << c.direction;
  }
}

TEST_F(Frames, ScrollBoxWithAnUnknownDirectionDrawsNothing) {
  for (const char* profile : {"vga", "hercules"}) {
    for (int d : {9, -1, 100, -32768}) {
      start(profile);
      auto blank = screen();
      SCROLL_BOX(12, 20, 65, 45, static_cast<i16>(d), 2, 1, 15);
      EXPECT_TRUE(screen() == blank) << profile << " " << d;
    }
  }
}

// No delay inside the library, but the machine's safe points reach the host
// while the animation draws (port writes on planar adapters, string stores
// on Hercules, whose routines write no ports), so a window front end can
// pace and present every step against the virtual clock.
class CountingHost : public testing_support::TestHost {
 public:
  explicit CountingHost(int fill) : fill_(fill) {}
  // Every millisecond of virtual time.
  uint64_t next_instant(const pc::Machine&) override { return next_ns_; }
  void tick(pc::Machine& m) override {
    ++ticks;
    next_ns_ = m.now_ns() + 1'000'000;
    // One pixel line through the middle of the growing box.
    int n = 0;
    for (int x = 0; x < 640; ++x)
      n += (m.profile().adapter == pc::Adapter::kHercules ? (m.hercules().pixel(x, 260) ? 15 : 0)
                                                          : m.planar().pixel(x, 260, 80)) == fill_;
    if (pictures.empty() || pictures.back() != n) pictures.push_back(n);
  }
  int ticks = 0;
  std::vector<int> pictures;  // counts of fill-coloured pixels as they changed

 private:
  int fill_;
  uint64_t next_ns_ = 0;
};

TEST_F(Frames, AnimationStepsReachTheHost) {
  for (const char* profile : {"vga", "hercules"}) {
    start(profile);
    // A lit fill on Hercules, so that the growing box shows in the count.
    i16 fill = hgl::display.MODE_FLAG == 1 ? 15 : 1;
    CountingHost counter(fill);
    machine().set_host(&counter);
    SCROLL_BOX(12, 20, 65, 45, 0, 2, fill, static_cast<i16>(hgl::display.MODE_FLAG == 1 ? 0 : 15));
    machine().set_host(&host);
    EXPECT_GE(counter.ticks, 25) << profile;
    EXPECT_GE(counter.pictures.size(), 20u) << profile;
  }
}

// A box draws alike with no host and with hosts asking for the machine at
// several rates. Over every style, sizes down to one cell and less than
// the frame needs, positions off the grid on every side and at the end of
// the segment, on both planar adapters: the same memory, latches,
// registers, access count and clock every way.
TEST_F(Frames, BoxesDrawTheSameUnderAnyHost) {
  const i16 lefts[] = {-1, 0, 1, 37, 78, 79, 4000};
  const i16 tops[] = {-1, 0, 1, 30, 58, 59, 4090};
  const i16 widths[] = {0, 1, 2, 3, 9, 79, 80};
  const i16 heights[] = {0, 1, 2, 3, 11};
  for (const char* profile : {"vga", "ega"}) {
    start(profile);
    fill_with_noise(91);
    const pc::PlanarAdapter before = machine().planar();
    auto same = [&](const std::function<void()>& what) {
      return testing_support::same_under_hosts(machine(), before, &host, what);
    };
    int drawn = 0;
    for (i16 style = 0; style <= 5; ++style)
      for (i16 x1 : lefts)
        for (i16 y1 : tops)
          for (i16 w : widths)
            for (i16 h : heights) {
              const i16 x2 = static_cast<i16>(x1 + w), y2 = static_cast<i16>(y1 + h);
              auto box = [&] { BOX_S(x1, y1, x2, y2, style, 1, 15); };
              ASSERT_TRUE(same(box)) << profile << " style " << style << " box " << x1 << "," << y1 << " to " << x2
                                     << "," << y2;
              drawn += std::memcmp(machine().planar().memory(), before.memory(), 0x10000 * sizeof(uint32_t)) != 0;
            }
    EXPECT_GT(drawn, 1000) << "most of these boxes draw something";
    // A row table whose rows are not one after another in memory (a caller
    // may fill it so): two rows swapped under the box.
    std::swap(hgl::display.Y_TABLE[31], hgl::display.Y_TABLE[32]);
    for (i16 top : {i16{30}, i16{31}})
      for (i16 style : {i16{0}, kBoxThinShadow, kBoxRaised}) {
        auto box = [&] { BOX_S(10, top, 30, 32, style, 2, 12); };
        ASSERT_TRUE(same(box)) << profile << " swapped rows, top " << top;
      }
    std::swap(hgl::display.Y_TABLE[31], hgl::display.Y_TABLE[32]);
    for (i16 direction = 0; direction <= 8; ++direction)
      for (i16 style : {i16{0}, kBoxDitherShadow, kBoxGreyPanel}) {
        auto animation = [&] { SCROLL_BOX(3, 57, 78, 62, direction, style, 4, 14); };
        ASSERT_TRUE(same(animation)) << profile << " direction " << direction << " style " << style;
      }
    machine().planar() = before;
  }
}

// The four styles side by side, with the colours the program uses and one
// other pair for the raised style.
void draw_four_styles() {
  BOX_S(3, 3, 36, 18, 1, 1, 15);
  BOX_S(43, 3, 76, 18, 2, 1, 15);
  BOX_S(3, 24, 36, 39, 3, 2, 14);
  BOX_S(43, 24, 76, 39, 4, 1, 15);
}

TEST_F(Frames, FourStylesGolden) {
  for (const char* profile : {"vga", "ega", "hercules"}) {
    start(profile);
    draw_four_styles();
    EXPECT_MATCHES_GOLDEN(std::string("frames_four_styles_") + profile, png_io::from_frame(machine().visible_frame()));
    EXPECT_TRUE(planar_at_rest(machine().planar())) << profile;
  }
}

}  // namespace
