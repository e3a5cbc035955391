// Planar raster routines: pixel extents, write operations, shifts, plane
// copies, and the register rest state every routine leaves behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <vector>

#include "hangul/display/detail/raster.h"
#include "hangul/display/detail/vga_ports.h"
#include "hangul/display/display.h"
#include "tests/support/fixture.h"
#include "tests/support/planar_check.h"

namespace {

class PlanarRaster : public testing_support::MachineTest {
 protected:
  void SetUp() override { ASSERT_EQ(INIT_MODE(0), 0); }
};

TEST_F(PlanarRaster, BoxFillCoversTheWholeScreen) {
  BOX_FILL(0, 0, 80, 60, 4);
  EXPECT_EQ(count(0, 0, 640, 480, 4), 640 * 480);
}

TEST_F(PlanarRaster, BoxFillCoversExactlyItsCells) {
  BOX_FILL(3, 2, 5, 4, 9);
  EXPECT_EQ(count(24, 16, 40, 32, 9), 16 * 16);
  EXPECT_EQ(count(0, 0, 640, 480, 9), 16 * 16);
}

struct HorzCase {
  int x1, x2;
  int first, last;
};

TEST_F(PlanarRaster, HorizontalLineExtents) {
  // The span runs from x1 for x2 - x1 + 8 - (x1 mod 8) pixels, whole bytes.
  // The span runs to x2 + 7 - (x1 mod 8); past the line's end it goes on
  // into the next pixel line.
  const HorzCase cases[] = {{95, 200, 95, 200}, {96, 200, 96, 207}, {97, 98, 97, 104}, {7, 7, 7, 7},
                            {0, 0, 0, 7},       {8, 15, 8, 22},     {0, 639, 0, 646}};
  for (const auto& c : cases) {
    BOX_FILL(0, 0, 80, 60, 0);
    HORZ_LINE(static_cast<i16>(c.x1), 10, static_cast<i16>(c.x2), 12);
    EXPECT_EQ(lit(10, 12), range(c.first, std::min(c.last, 639))) << c.x1 << ".." << c.x2;
    EXPECT_EQ(lit(11, 12), c.last > 639 ? range(0, c.last - 640) : std::vector<int>{});
    EXPECT_EQ(count(0, 0, 640, 480, 12), c.last - c.first + 1);
    EXPECT_TRUE(planar_at_rest(machine().planar()));
  }
}

TEST_F(PlanarRaster, LinesLeftOfTheFirstColumnEndTheLineAbove) {
  // A frame drawn against the left edge starts its lines a pixel or two
  // left of it. Memory is linear, so those pixels are the last ones of the
  // line above; the span's extent is measured as for any other start
  // (x1 mod 8 counted from the byte that holds x1).
  struct Case {
    int x1, x2;
    int above_first;  // first pixel lit at the end of line 9 (up to 639)
    int last;         // last pixel lit on line 10
  };
  const Case cases[] = {{-1, 5, 639, 5}, {-2, 20, 638, 21}, {-8, 3, 632, 10}, {-9, 0, 631, 0}};
  for (const auto& c : cases) {
    BOX_FILL(0, 0, 80, 60, 0);
    HORZ_LINE(static_cast<i16>(c.x1), 10, static_cast<i16>(c.x2), 12);
    EXPECT_EQ(lit(9, 12), range(c.above_first, 639)) << c.x1;
    EXPECT_EQ(lit(10, 12), range(0, c.last)) << c.x1;
    EXPECT_EQ(count(0, 0, 640, 480, 12), 640 - c.above_first + c.last + 1) << c.x1;
    EXPECT_TRUE(planar_at_rest(machine().planar()));
  }
  for (int x : {-1, -3, -8, -9}) {
    BOX_FILL(0, 0, 80, 60, 0);
    VERT_LINE(static_cast<i16>(x), 20, 24, 6);
    EXPECT_EQ(count(640 + x, 19, 641 + x, 24, 6), 5) << x;
    EXPECT_EQ(count(0, 0, 640, 480, 6), 5) << x;
  }
}

TEST_F(PlanarRaster, VerticalLineIncludesBothEnds) {
  VERT_LINE(7, 0, 0, 14);
  EXPECT_EQ(pixel(7, 0), 14);
  EXPECT_EQ(count(0, 0, 640, 480, 14), 1);
  VERT_LINE(100, 20, 29, 3);
  EXPECT_EQ(count(100, 20, 101, 30, 3), 10);
  EXPECT_EQ(count(0, 0, 640, 480, 3), 10);
}

TEST_F(PlanarRaster, LinesKeepNeighbouringPixels) {
  BOX_FILL(0, 0, 80, 60, 5);
  HORZ_LINE(3, 0, 4, 10);  // reaches 4 + 7 - 3 = 8
  VERT_LINE(2, 0, 0, 11);
  EXPECT_EQ(pixel(2, 0), 11);
  EXPECT_EQ(pixel(1, 0), 5);
  EXPECT_EQ(lit(0, 10), range(3, 8));
  EXPECT_EQ(pixel(9, 0), 5);
}

const uint8_t kGlyph8x16[16] = {0x00, 0x18, 0x3C, 0x66, 0xC3, 0xFF, 0xC3, 0xC3,
                                0xC3, 0x81, 0x42, 0x24, 0x18, 0x7E, 0x01, 0x80};

TEST_F(PlanarRaster, GlyphOpaquePaintsTheWholeCell) {
  BOX_FILL(0, 0, 80, 60, 6);
  hgl::display.COLORB = 1;
  IMAGE_OPSW(-1);
  FNT_OUT(10, 4, kGlyph8x16, 16, 15);
  for (int row = 0; row < 16; ++row)
    for (int bit = 0; bit < 8; ++bit)
      EXPECT_EQ(pixel(80 + bit, 32 + row), (kGlyph8x16[row] & (0x80 >> bit)) ? 15 : 1) << row << "," << bit;
  EXPECT_EQ(count(0, 0, 640, 480, 6), 640 * 480 - 128);
  EXPECT_TRUE(planar_at_rest(machine().planar()));
}

TEST_F(PlanarRaster, GlyphWriteOperations) {
  struct Case {
    int op;
    int before, colour, after_one, after_zero;
  };
  const Case cases[] = {
      {0, 6, 9, 9, 6},  // replace: 1-bits take the colour, 0-bits keep the screen
      {4, 6, 9, 9, 6},  // code 0 replaces too
      {1, 6, 9, 6 ^ 9, 6}, {2, 6, 9, 6 | 9, 6}, {3, 6, 12, 6 & 12, 6},
  };
  for (const auto& c : cases) {
    BOX_FILL(0, 0, 80, 60, static_cast<i16>(c.before));
    IMAGE_OPSW(static_cast<i16>(c.op));
    FNT_OUT(0, 0, kGlyph8x16, 16, static_cast<i16>(c.colour));
    EXPECT_EQ(pixel(0, 4), c.after_one) << c.op;   // line 4 is C3h: pixel 0 set
    EXPECT_EQ(pixel(2, 4), c.after_zero) << c.op;  // pixel 2 clear
    EXPECT_TRUE(planar_at_rest(machine().planar())) << c.op;
  }
}

TEST_F(PlanarRaster, XorTwiceRestoresTheScreen) {
  BOX_FILL(0, 0, 80, 60, 3);
  auto before = machine().visible_frame().pixels;
  IMAGE_OPSW(1);
  FNT_OUT(20, 20, kGlyph8x16, 16, 10);
  EXPECT_NE(machine().visible_frame().pixels, before);
  FNT_OUT(20, 20, kGlyph8x16, 16, 10);
  EXPECT_EQ(machine().visible_frame().pixels, before);
}

TEST_F(PlanarRaster, WideGlyphTakesTwoColumnsAndTwoRows) {
  uint8_t glyph[32];
  for (auto& b : glyph) b = 0xFF;
  FNT_OUT(5, 7, glyph, 32, 2);
  EXPECT_EQ(count(40, 56, 56, 72, 2), 256);
  EXPECT_EQ(count(0, 0, 640, 480, 2), 256);
}

TEST_F(PlanarRaster, BitmapWriterRowsAndPartialBytes) {
  const uint8_t bitmap[6] = {0xFF, 0x81, 0x81, 0xFF, 0xAA, 0x55};
  FONT_XY_SIZE(2, 3, 20, 3, 13, bitmap);     // 20 px wide: two bytes a row, the partial one lost
  EXPECT_EQ(count(16, 24, 32, 25, 13), 10);  // FFh 81h
  EXPECT_EQ(count(16, 25, 32, 26, 13), 10);  // 81h FFh
  EXPECT_EQ(count(16, 26, 32, 27, 13), 8);   // AAh 55h
  EXPECT_EQ(count(0, 0, 640, 480, 13), 28);
  FONT_XY_SIZE(40, 40, 4, 2, 14, bitmap);  // narrower than a byte: one byte a row
  EXPECT_EQ(count(320, 320, 328, 322, 14), 10);
  EXPECT_TRUE(planar_at_rest(machine().planar()));
}

TEST_F(PlanarRaster, ShiftUpMovesTextLinesAndFillsTheBottom) {
  // A 10-row box whose every pixel line carries its own colour.
  for (int line = 0; line < 80; ++line)
    HORZ_LINE(8 * 10 + 7, static_cast<i16>(80 + line), 8 * 20 - 1, static_cast<i16>(line % 16));
  auto colour_of = [&](int line) { return pixel(8 * 15, 80 + line); };
  UP_V(11, 10, 20, 20, 1, 9, hgl::display.Y_TABLE[10]);
  for (int line = 0; line < 64; ++line) EXPECT_EQ(colour_of(line), (line + 16) % 16) << line;
  for (int line = 64; line < 80; ++line) EXPECT_EQ(colour_of(line), 9) << line;
  EXPECT_EQ(pixel(87, 80), 0);  // column 10 is outside the box
  EXPECT_TRUE(planar_at_rest(machine().planar()));
}

TEST_F(PlanarRaster, ShiftDownMirrorsShiftUp) {
  for (int line = 0; line < 80; ++line) HORZ_LINE(0, static_cast<i16>(line), 8, static_cast<i16>(1 + line % 15));
  DN_V(0, 0, 2, 10, 2, 12, hgl::display.Y_TABLE[10]);
  for (int line = 0; line < 32; ++line) EXPECT_EQ(pixel(3, line), 12) << line;
  for (int line = 32; line < 80; ++line) EXPECT_EQ(pixel(3, line), 1 + (line - 32) % 15) << line;
  EXPECT_EQ(pixel(3, 80), 0);
}

TEST_F(PlanarRaster, ColumnShifts) {
  // Columns 10..19 of rows 0..1 get colours 1..10.
  for (int col = 10; col < 20; ++col)
    BOX_FILL(static_cast<i16>(col), 0, static_cast<i16>(col + 1), 2, static_cast<i16>(col - 9));
  LEFT_V(10, 0, 20, 2, 1, 14, hgl::display.Y_TABLE[0]);  // content moves right
  EXPECT_EQ(pixel(80, 3), 14);
  for (int col = 11; col < 20; ++col) EXPECT_EQ(pixel(8 * col + 4, 9), col - 10) << col;
  EXPECT_EQ(pixel(8 * 20, 0), 0);
  RIGHT_V(10, 0, 20, 2, 3, 5, hgl::display.Y_TABLE[0]);                                    // and three to the left
  for (int col = 10; col < 17; ++col) EXPECT_EQ(pixel(8 * col, 15), col + 3 - 10) << col;  // old column col + 3
  for (int col = 17; col < 20; ++col) EXPECT_EQ(pixel(8 * col, 15), 5) << col;
  EXPECT_EQ(pixel(8 * 9, 0), 0);
  EXPECT_TRUE(planar_at_rest(machine().planar()));
}

TEST_F(PlanarRaster, PlaneCopiesRestoreARectangle) {
  for (int k = 0; k < 16; ++k)
    BOX_FILL(static_cast<i16>(10 + k), 18, static_cast<i16>(11 + k), 47, static_cast<i16>(k));
  auto before = machine().visible_frame().pixels;
  const int w = 57, lines = 8 * 29;
  std::vector<uint8_t> planes(4 * w * lines);
  for (int k = 0; k < 4; ++k)
    IMAGE_R_V(10, 144, 67, 376, static_cast<i16>(k), planes.data() + k * w * lines, hgl::display.Y_TABLE[18]);
  BOX_FILL(0, 0, 80, 60, 7);
  for (int k = 0; k < 4; ++k)
    IMAGE_W_V(10, 144, 67, 376, static_cast<i16>(1 << k), planes.data() + k * w * lines, hgl::display.Y_TABLE[18]);
  auto after = machine().visible_frame().pixels;
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) {
      bool inside = x >= 80 && x < 536 && y >= 144 && y < 376;
      ASSERT_EQ(after[y * 640 + x], inside ? before[y * 640 + x] : 7) << x << "," << y;
    }
  EXPECT_TRUE(planar_at_rest(machine().planar()));
}

TEST_F(PlanarRaster, EveryRoutineLeavesTheRestState) {
  uint8_t glyph[32] = {0xF0, 0x0F};
  std::vector<uint8_t> buf(64 * 64);
  const std::pair<const char*, std::function<void()>> routines[] = {
      {"BOX_FILL_V", [] { BOX_FILL_V(1, 1, 5, 5, 3); }},
      {"HORZ_LINE_V", [] { HORZ_LINE_V(3, 3, 90, 4); }},
      {"VERT_LINE_V", [] { VERT_LINE_V(3, 3, 90, 4); }},
      {"FNT_OUT_V", [&] { FNT_OUT_V(3, 3, glyph, 32, 4); }},
      {"FNT_OUT_V opaque",
       [&] {
         hgl::display.METHOD = -1;
         FNT_OUT_V(3, 3, glyph, 16, 4);
         hgl::display.METHOD = 32;
       }},
      {"FNT_OUT_V xor",
       [&] {
         hgl::display.METHOD = 24;
         FNT_OUT_V(3, 3, glyph, 8, 4);
         hgl::display.METHOD = 32;
       }},
      {"FONT_XY_SIZE_V", [&] { FONT_XY_SIZE_V(3, 3, 16, 8, 4, glyph); }},
      {"IMAGE_R_V", [&] { IMAGE_R_V(1, 8, 5, 40, 2, buf.data(), hgl::display.Y_TABLE[1]); }},
      {"IMAGE_W_V", [&] { IMAGE_W_V(1, 8, 5, 40, 4, buf.data(), hgl::display.Y_TABLE[1]); }},
      {"UP_V", [] { UP_V(1, 1, 9, 9, 1, 2, hgl::display.Y_TABLE[1]); }},
      {"DN_V", [] { DN_V(1, 1, 9, 9, 2, 2, hgl::display.Y_TABLE[9]); }},
      {"LEFT_V", [] { LEFT_V(1, 1, 9, 9, 2, 2, hgl::display.Y_TABLE[1]); }},
      {"RIGHT_V", [] { RIGHT_V(1, 1, 9, 9, 2, 2, hgl::display.Y_TABLE[1]); }},
  };
  const auto& vga = machine().planar();
  for (const auto& [name, run] : routines) {
    run();
    EXPECT_TRUE(planar_at_rest(vga)) << name;
    EXPECT_EQ(vga.gc(8), 0xFF) << name;
    EXPECT_EQ(vga.gc(5) & 3, 0) << name;
    EXPECT_EQ(vga.gc(3) & 0x18, 0) << name;
    EXPECT_EQ(vga.gc(1) & 0x0F, 0) << name;
    EXPECT_EQ(vga.seq(2) & 0x0F, 0x0F) << name;
  }
}

TEST_F(PlanarRaster, RowsPastTheTableWrapLikeTheBus) {
  // Out-of-range rows are the caller's fault, but no position reads past
  // the row table or writes outside video memory: a row beyond the table
  // lies where the mode's rule puts it, and offsets wrap at 64 KiB.
  const uint8_t bar[16] = {0, 0, 0, 0, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  FNT_OUT(0, 102, bar, 16, 15);  // 102 * 640 = 65280; its fifth line wraps to offset 64
  EXPECT_EQ(count(512, 0, 520, 1, 15), 8);
  EXPECT_EQ(count(0, 0, 640, 480, 15), 8);
  FNT_OUT(0, -1, bar, 16, 14);  // -640 wraps to 64896: the fifth line at 65216, out of sight
  EXPECT_EQ(machine().planar().plane_byte(1, 65216), 0xFF);
  EXPECT_EQ(machine().planar().plane_byte(0, 65216), 0x00);
  EXPECT_EQ(count(0, 0, 640, 480, 14), 0);
  // Row 120 starts at 120 * 640 = 76800, which wraps to 11264: line 140
  // and 64 bytes, so byte 70 of it is byte 54 of line 141, and the fill's
  // 80 lines of 10 bytes are pixels 432..511 of lines 141..220.
  BOX_FILL(70, 120, 80, 130, 2);
  EXPECT_EQ(count(432, 141, 512, 221, 2), 80 * 80);
  EXPECT_EQ(count(0, 0, 640, 480, 2), 80 * 80);
  // Row 30000 starts at 19200000, which wraps to 63488, out of sight: the
  // bitmap's lit byte lands at 63488 + 3 in the planes of colour 9.
  FONT_XY_SIZE(3, 30000, 16, 2, 9, bar + 4);
  for (int plane = 0; plane < 4; ++plane)
    EXPECT_EQ(machine().planar().plane_byte(plane, 63491), plane == 0 || plane == 3 ? 0xFF : 0x00) << plane;
  EXPECT_EQ(count(0, 0, 640, 480, 9), 0);
}

// Rows and columns of cells patterned alike, as a box's shadow draws them,
// and a whole box animation, under hosts at several rates against no host
// and (the animation) against the single accesses at each instant: rows and
// columns on the screen, past the grid and at the end of the segment, as
// wide as a line and wider, under every write operation.
TEST_F(PlanarRaster, ShadowRunsAndBoxesAreTheSameUnderAnyHost) {
  struct Run {
    i16 x, y, count;
    bool down;
  };
  const Run runs[] = {
      {1, 5, 30, false},  {50, 10, 40, false}, {0, 3, 80, false},  {0, 3, 81, false},
      {5, 58, 20, false}, {70, 2, 20, true},   {79, 50, 40, true}, {3, 95, 10, true},
      {9, 0, 1, true},    {9, 0, 0, false},    {2, 1, 128, true},  {2, 1, 129, true},
  };
  const uint8_t glyph[8] = {0x00, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0x81};
  for (const char* profile : {"vga", "ega"}) {
    use_profile(*pc::profile_by_name(profile));
    ASSERT_EQ(INIT_MODE(0), 0);
    for (uint32_t off = 0; off < 0x10000; ++off)
      for (int k = 0; k < 4; ++k)
        machine().planar().set_plane_byte(k, static_cast<uint16_t>(off), static_cast<uint8_t>(off * 7 + k * 61));
    const pc::PlanarAdapter before = machine().planar();
    for (int op : {0, 1, 2, 3, -1})
      for (const Run& r : runs) {
        SCOPED_TRACE(testing::Message() << profile << " op " << op << " at " << r.x << "," << r.y << " count "
                                        << r.count << (r.down ? " down" : " across"));
        IMAGE_OPSW(static_cast<i16>(op));
        EXPECT_TRUE(testing_support::same_under_hosts(machine(), before, &host, [&] {
          for (i16 k = 0; k < r.count; ++k)
            FNT_OUT(r.down ? r.x : static_cast<i16>(r.x + k), r.down ? static_cast<i16>(r.y + k) : r.y, glyph, 8, 13);
        }));
      }
    IMAGE_OPSW(0);
    SCOPED_TRACE(profile);
    EXPECT_TRUE(testing_support::same_under_hosts(
        machine(), before, &host, [] { SCROLL_BOX(30, 25, 45, 32, 0, kBoxDitherShadow, 1, 15); }, true));
    machine().planar() = before;
  }
}

}  // namespace

// A row of glyphs under hosts at several rates, against no host and
// against the single accesses at each instant, for every write operation,
// with glyphs of every size the text uses and some it does not (8 lines,
// 40 lines, and a size that draws nothing), on the screen, off its right
// edge and wrapping round the end of the segment.
TEST_F(PlanarRaster, GlyphRowsAreTheSameUnderAnyHost) {
  uint8_t glyph[40];
  for (int k = 0; k < 40; ++k) glyph[k] = static_cast<uint8_t>(k * 73 + 5);
  glyph[0] = 0x00;
  glyph[1] = 0xFF;
  struct Row {
    const char* what;
    i16 y;
    std::vector<GlyphCell> cells;
  };
  const Row rows[] = {
      {"Hangul and English", 7, {{glyph, 0, 32}, {glyph + 1, 2, 16}, {glyph + 2, 3, 32}, {glyph + 3, 5, 16}}},
      {"one glyph", 0, {{glyph, 10, 32}}},
      {"none", 0, {}},
      {"overlapping cells", 20, {{glyph, 10, 32}, {glyph + 4, 11, 32}, {glyph + 8, 11, 16}, {glyph, 10, 32}}},
      {"off the right edge", 58, {{glyph, 78, 32}, {glyph + 2, 80, 32}, {glyph + 4, 95, 16}}},
      {"round the segment's end", 101, {{glyph, 200, 32}, {glyph, 300, 16}, {glyph + 6, 319, 32}}},
      {"other sizes", 30, {{glyph, 4, 8}, {glyph, 5, 40}, {glyph, 6, 0}, {glyph + 1, 7, 32}}},
      {"sizes that draw nothing", 30, {{glyph, 4, 20000}, {glyph, 5, -3}, {glyph + 1, 7, 32}, {glyph, 9, 20000}}},
      {"only sizes that draw nothing", 30, {{glyph, 4, 20000}, {glyph, 5, -1}}},
  };
  for (const char* profile : {"vga", "ega"}) {
    use_profile(*pc::profile_by_name(profile));
    ASSERT_EQ(INIT_MODE(0), 0);
    fill_with_noise(91);
    const pc::PlanarAdapter before = machine().planar();
    for (int op : {0, 1, 2, 3, -1})
      for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << profile << " op " << op << ": " << r.what);
        IMAGE_OPSW(static_cast<i16>(op));
        hgl::display.COLORB = 9;
        EXPECT_TRUE(testing_support::same_under_hosts(
            machine(), before, &host, [&] { FNT_OUTS(r.y, r.cells.data(), static_cast<int>(r.cells.size()), 13); },
            true));
      }
    IMAGE_OPSW(0);
    machine().planar() = before;
  }
}
