// Hercules rows below the grid: a layout made for 60 rows draws its lower
// rows into the card's second page, out of sight, and never into the shown
// picture or the unused tail of its banks.
#include <gtest/gtest.h>

#include <vector>

#include "hangul/display/detail/raster.h"
#include "hangul/display/display.h"
#include "tests/support/fixture.h"

namespace {

using testing_support::MachineTest;

class HerculesRows : public MachineTest {
 protected:
  HerculesRows() : MachineTest(*pc::profile_by_name("hercules")) {}
  void SetUp() override { ASSERT_EQ(INIT_MODE(0), 0); }

  std::vector<uint8_t> page0() {
    std::vector<uint8_t> v(0x8000);
    for (int a = 0; a < 0x8000; ++a) v[a] = machine().hercules().byte(static_cast<uint16_t>(a));
    return v;
  }
  // One pixel line of the tall layout (grid lines in page 0, further lines
  // in page 1), 80 bytes.
  std::vector<uint8_t> layout_line(int y) {
    std::vector<uint8_t> v(80);
    for (int b = 0; b < 80; ++b) v[b] = machine().hercules().byte(static_cast<uint16_t>(herc_line_offset(y) + b));
    return v;
  }
  // A scene of every Hercules primitive, its top at cell row `top`, 20 rows tall.
  void draw_scene(int top) {
    static const uint8_t glyph[32] = {0xFF, 0x81, 0x42, 0x24, 0x18, 0x3C, 0x7E, 0xFF, 0x01, 0x02, 0x04,
                                      0x08, 0x10, 0x20, 0x40, 0x80, 0xAA, 0x55, 0xAA, 0x55, 0xF0, 0x0F,
                                      0xF0, 0x0F, 0x11, 0x22, 0x44, 0x88, 0x99, 0x66, 0x99, 0x66};
    auto y = [&](int r) { return static_cast<i16>(top + r); };
    BOX_FILL(2, y(0), 30, y(20), 15);
    BOX_FILL(40, y(1), 70, y(19), static_cast<i16>(0x55AA));
    for (int r = 0; r < 20; r += 2) FNT_OUT(static_cast<i16>(4 + r), y(r), glyph, 32, 0);
    HORZ_LINE(300, static_cast<i16>(8 * top + 5), 600, 15);
    VERT_LINE(250, static_cast<i16>(8 * top + 3), static_cast<i16>(8 * top + 157), 15);
    FONT_XY_SIZE(72, y(3), 16, 16, 15, glyph);
    UP_H(1, y(2), 79, y(20), 2, 0, hgl::display.Y_TABLE[y(2)], hgl::display.Y_TABLE[y(6)]);
    DN_H(1, y(4), 79, y(12), 1, 15, hgl::display.Y_TABLE[y(12)], hgl::display.Y_TABLE[y(10)]);
    LEFT_H(3, y(5), 60, y(15), 4, 15, hgl::display.Y_TABLE[y(5)]);
    RIGHT_H(3, y(5), 60, y(15), 2, 0, hgl::display.Y_TABLE[y(5)]);
    std::vector<uint8_t> saved(20 * 8 * 80);
    IMAGE_R_H(10, y(1), 50, y(19), saved.data(), hgl::display.Y_TABLE[y(1)]);
    BOX_FILL(10, y(1), 50, y(19), 0);
    IMAGE_W_H(12, y(1), 52, y(19), saved.data(), hgl::display.Y_TABLE[y(1)]);
  }
};

TEST_F(HerculesRows, TableContinuesInTheHiddenPage) {
  EXPECT_EQ(hgl::display.Y_TABLE[49], 49 * 160);
  EXPECT_EQ(hgl::display.Y_TABLE[50], 0x8000);
  EXPECT_EQ(hgl::display.Y_TABLE[59], 0x8000 + 9 * 160);
  EXPECT_EQ(hgl::display.Y_TABLE[100], 0x8000 + 50 * 160);
  EXPECT_EQ(herc_line_offset(399), 0x6000 + 99 * 80);
  EXPECT_EQ(herc_line_offset(400), 0x8000);
  // Stepping over the grid's end and back.
  EXPECT_EQ(herc_next_line(static_cast<u16>(herc_line_offset(399) + 7), 80), 0x8007);
  EXPECT_EQ(herc_prev_line(0x8007, 80), herc_line_offset(399) + 7);
  for (int yl : {0, 3, 398, 399, 400, 401, 403, 404, 700}) {
    EXPECT_EQ(herc_next_line(herc_line_offset(yl), 80), herc_line_offset(yl + 1)) << yl;
    EXPECT_EQ(herc_prev_line(herc_line_offset(yl + 1), 80), herc_line_offset(yl)) << yl;
  }
}

TEST_F(HerculesRows, DrawingBelowTheGridLeavesTheShownPageAlone) {
  BOX_FILL(0, 0, 80, 50, 0x55AA);  // something to corrupt
  auto before = page0();
  draw_scene(50);
  draw_scene(60);
  draw_scene(80);
  UP_H(1, 16, 79, 52, 1, 0, hgl::display.Y_TABLE[50],
       hgl::display.Y_TABLE[52]);  // a window ending below the grid, from its last rows
  EXPECT_EQ(page0(), before);
}

TEST_F(HerculesRows, RowsAcrossTheEdgeDrawAsHigherUp) {
  // The same scene straddling the grid's end and wholly inside it gives the
  // same lines of the tall layout; what lies above it stays untouched.
  draw_scene(40);
  std::vector<std::vector<uint8_t>> low;
  for (int l = 0; l < 160; ++l) low.push_back(layout_line(320 + l));
  for (int l = 0; l < 320; ++l) ASSERT_EQ(layout_line(l), std::vector<uint8_t>(80, 0)) << l;
  // The tail of each bank after the grid's 100 byte rows is never used.
  for (int bank = 0; bank < 4; ++bank)
    for (int a = 8000; a < 0x2000; ++a)
      EXPECT_EQ(machine().hercules().byte(static_cast<uint16_t>(bank * 0x2000 + a)), 0);

  use_profile(*pc::profile_by_name("hercules"));
  ASSERT_EQ(INIT_MODE(0), 0);
  draw_scene(10);
  for (int l = 0; l < 160; ++l) ASSERT_EQ(layout_line(80 + l), low[l]) << l;
}

}  // namespace
