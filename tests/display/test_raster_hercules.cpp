// Hercules raster routines: the bank layout, the two-level colour rule and
// fill patterns, line extents, and shifts that look the same as on VGA.
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <vector>

#include "hangul/display/detail/raster.h"
#include "hangul/display/display.h"
#include "tests/support/fixture.h"

namespace {

class HerculesRaster : public testing_support::MachineTest {
 protected:
  HerculesRaster() : MachineTest(*pc::profile_by_name("hercules")) {}
  void SetUp() override { ASSERT_EQ(INIT_MODE(0), 0); }
  uint8_t byte(u16 off) { return machine().hercules().byte(off); }
  // The lit pixels of line y.
  std::vector<int> lit(int y) const { return MachineTest::lit(y, 15); }
};

TEST_F(HerculesRaster, LineStepping) {
  struct Case {
    u16 from, next;
  };
  const Case cases[] = {{0x0000, 0x2000}, {0x2000, 0x4000}, {0x4000, 0x6000},
                        {0x6000, 0x0050}, {0x6010, 0x0060}, {0x7E50, 0x1EA0}};  // lines 391 -> 392
  for (const auto& c : cases) {
    EXPECT_EQ(herc_next_line(c.from, 80), c.next) << std::hex << c.from;
    EXPECT_EQ(herc_prev_line(c.next, 80), c.from) << std::hex << c.next;
  }
  EXPECT_EQ(herc_prev_line(0x0000, 90), static_cast<u16>(0x6000 - 90));
}

TEST_F(HerculesRaster, HorizontalLineCoversOnePixelMore) {
  HORZ_LINE(95, 10, 200, 15);
  EXPECT_EQ(lit(10), range(95, 201));
  HORZ_LINE(95, 10, 200, 7);  // any colour but 15 darkens
  EXPECT_TRUE(lit(10).empty());
  HORZ_LINE(1, 0, 3, 15);
  EXPECT_EQ(lit(0), range(1, 4));
  EXPECT_EQ(count(0, 0, 640, 400, 15), 4);
}

TEST_F(HerculesRaster, VerticalLineStopsBeforeItsEnd) {
  VERT_LINE(7, 0, 4, 15);
  EXPECT_EQ(count(0, 0, 640, 400, 15), 4);
  for (u16 off : {u16{0x0000}, u16{0x2000}, u16{0x4000}, u16{0x6000}}) EXPECT_EQ(byte(off), 0x01) << std::hex << off;
  EXPECT_EQ(byte(0x0050), 0x00);
}

TEST_F(HerculesRaster, LinesLeftOfTheFirstColumnEndTheLineFourAbove) {
  // The byte before the first of a pixel line is the last byte of the line
  // four above it (the same bank, one byte row up); a frame drawn against
  // the left edge puts its first pixels there.
  struct Case {
    int x1, x2;
  };
  const Case cases[] = {{-1, 5}, {-2, 20}, {-8, 3}, {-9, 0}};
  for (const auto& c : cases) {
    BOX_FILL(0, 0, 80, 50, 0);
    HORZ_LINE(static_cast<i16>(c.x1), 30, static_cast<i16>(c.x2), 15);
    EXPECT_EQ(lit(30), range(0, c.x2 + 1)) << c.x1;
    EXPECT_EQ(lit(26), range(640 + c.x1, 639)) << c.x1;
    EXPECT_EQ(count(0, 0, 640, 400, 15), c.x2 + 2 - c.x1) << c.x1;
  }
  for (int x : {-1, -3, -8, -9}) {
    BOX_FILL(0, 0, 80, 50, 0);
    VERT_LINE(static_cast<i16>(x), 20, 25, 15);
    EXPECT_EQ(count(640 + x, 16, 641 + x, 21, 15), 5) << x;
    EXPECT_EQ(count(0, 0, 640, 400, 15), 5) << x;
  }
}

TEST_F(HerculesRaster, FillPatterns) {
  BOX_FILL(0, 0, 1, 1, 0x55AA);
  for (int line = 0; line < 8; ++line)
    EXPECT_EQ(byte(static_cast<u16>(0x2000 * (line % 4) + 80 * (line / 4))), line % 2 ? 0xAA : 0x55) << line;
  EXPECT_EQ(byte(1), 0x00);
  BOX_FILL(2, 0, 3, 1, 15);
  BOX_FILL(4, 0, 5, 1, 14);
  for (int line = 0; line < 8; ++line) {
    u16 off = static_cast<u16>(0x2000 * (line % 4) + 80 * (line / 4));
    EXPECT_EQ(byte(static_cast<u16>(off + 2)), 0xFF);
    EXPECT_EQ(byte(static_cast<u16>(off + 4)), 0x00);
  }
}

TEST_F(HerculesRaster, FillWrapsThroughTheBanks) {
  // Rows 0..1 are lines 0..15: every bank, four lines each.
  BOX_FILL(10, 0, 11, 2, 15);
  EXPECT_EQ(count(80, 0, 88, 16, 15), 128);
  EXPECT_EQ(count(0, 0, 640, 400, 15), 128);
  EXPECT_EQ(byte(0x6000 + 10), 0xFF);           // line 3
  EXPECT_EQ(byte(80 + 10), 0xFF);               // line 4
  EXPECT_EQ(byte(3 * 80 + 0x6000 + 10), 0xFF);  // line 15
  EXPECT_EQ(byte(4 * 80 + 10), 0x00);           // line 16
}

const uint8_t kGlyph[16] = {0x00, 0x18, 0x3C, 0x66, 0xC3, 0xFF, 0xC3, 0xC3,
                            0xC3, 0x81, 0x42, 0x24, 0x18, 0x7E, 0x01, 0x80};

TEST_F(HerculesRaster, GlyphCombinations) {
  struct Case {
    int method, colour, screen;  // screen: 0 dark or 15 lit before
    int one_bits, zero_bits;
  };
  const Case cases[] = {
      {-1, 15, 15, 15, 0}, {-1, 0, 0, 0, 15},  {-1, 7, 0, 0, 15},  // opaque: COLORB plays no part
      {32, 15, 0, 15, 0},  {32, 0, 15, 0, 15}, {16, 15, 0, 15, 0},
      {24, 15, 0, 15, 0},  {8, 15, 0, 15, 0},  {0, 0, 15, 0, 15},  // the other codes act like 32
  };
  for (const auto& c : cases) {
    BOX_FILL(0, 0, 80, 50, static_cast<i16>(c.screen));
    hgl::display.METHOD = static_cast<i16>(c.method);
    hgl::display.COLORB = 9;
    FNT_OUT(3, 2, kGlyph, 16, static_cast<i16>(c.colour));
    EXPECT_EQ(pixel(24, 16 + 4), c.one_bits) << c.method << "/" << c.colour;   // C3h: bit 7 set
    EXPECT_EQ(pixel(26, 16 + 4), c.zero_bits) << c.method << "/" << c.colour;  // bit 5 clear
    EXPECT_EQ(pixel(23, 16 + 4), c.screen);                                    // outside the glyph
  }
}

TEST_F(HerculesRaster, WideGlyphAndBitmapStepLines) {
  uint8_t glyph[32];
  for (auto& b : glyph) b = 0xFF;
  FNT_OUT(6, 3, glyph, 32, 15);
  EXPECT_EQ(count(48, 24, 64, 40, 15), 256);
  EXPECT_EQ(count(0, 0, 640, 400, 15), 256);
  FONT_XY_SIZE(20, 10, 24, 5, 15, glyph);
  EXPECT_EQ(count(160, 80, 184, 85, 15), 120);
}

TEST_F(HerculesRaster, LineCopiesRoundTrip) {
  std::mt19937 rng(7);
  for (u16 off = 0; off < 0x8000; ++off) machine().hercules().set_byte(off, static_cast<uint8_t>(rng()));
  auto before = machine().visible_frame().pixels;
  std::vector<uint8_t> buf(57 * 8 * 29);
  IMAGE_R_H(10, 18, 67, 47, buf.data(), hgl::display.Y_TABLE[18]);
  BOX_FILL(0, 0, 80, 50, 0x55AA);
  IMAGE_W_H(10, 18, 67, 47, buf.data(), hgl::display.Y_TABLE[18]);
  auto after = machine().visible_frame().pixels;
  int differing_inside = 0;
  for (int y = 144; y < 376; ++y)
    for (int x = 80; x < 536; ++x) differing_inside += after[y * 640 + x] != before[y * 640 + x];
  EXPECT_EQ(differing_inside, 0);
  EXPECT_NE(after, before);  // outside the rectangle the fill stays
}

// The shifts must give the picture the planar routines give.
class ShiftParity : public testing_support::MachineTest {
 protected:
  std::vector<uint8_t> run(const char* profile, const std::function<void()>& shift) {
    use_profile(*pc::profile_by_name(profile));
    EXPECT_EQ(INIT_MODE(0), 0);
    std::mt19937 rng(99);
    // A random lit/dark picture of cells and glyphs, the same on both
    // (the line primitives' extents differ between the families).
    uint8_t glyph[16];
    for (int k = 0; k < 300; ++k) {
      for (auto& b : glyph) b = static_cast<uint8_t>(rng());
      i16 x = static_cast<i16>(rng() % 79), y = static_cast<i16>(rng() % 48);
      if (k % 3) FNT_OUT(x, y, glyph, 16, 15);
      else BOX_FILL(x, y, static_cast<i16>(x + 1), static_cast<i16>(y + 1), 15);
    }
    shift();
    auto f = machine().visible_frame();
    std::vector<uint8_t> top(f.pixels.begin(), f.pixels.begin() + 640 * 400);
    for (auto& p : top) p = p == 15 ? 15 : 0;
    return top;
  }
};

TEST_F(ShiftParity, AllFourDirectionsMatchPlanar) {
  const std::pair<const char*, std::function<void()>> shifts[] = {
      {"up",
       [] {
         hgl::display.MODE_FLAG ? UP_H(1, 16, 80, 50, 2, 0, hgl::display.Y_TABLE[16], hgl::display.Y_TABLE[20])
                                : UP_V(1, 16, 80, 50, 2, 0, hgl::display.Y_TABLE[16]);
       }},
      {"down",
       [] {
         hgl::display.MODE_FLAG ? DN_H(5, 3, 70, 47, 3, 15, hgl::display.Y_TABLE[47], hgl::display.Y_TABLE[41])
                                : DN_V(5, 3, 70, 47, 3, 15, hgl::display.Y_TABLE[47]);
       }},
      {"right",
       [] {
         hgl::display.MODE_FLAG ? LEFT_H(10, 5, 60, 45, 7, 15, hgl::display.Y_TABLE[5])
                                : LEFT_V(10, 5, 60, 45, 7, 15, hgl::display.Y_TABLE[5]);
       }},
      {"left",
       [] {
         hgl::display.MODE_FLAG ? RIGHT_H(10, 5, 60, 45, 7, 0, hgl::display.Y_TABLE[5])
                                : RIGHT_V(10, 5, 60, 45, 7, 0, hgl::display.Y_TABLE[5]);
       }},
  };
  for (const auto& [name, shift] : shifts) {
    auto planar = run("vga", shift);
    auto herc = run("hercules", shift);
    int differing = 0;
    for (std::size_t k = 0; k < planar.size(); ++k) differing += planar[k] != herc[k];
    EXPECT_EQ(differing, 0) << name;
  }
}

// Fills across whole lines (a mode switch's clear, or full-width bands)
// write exactly the bytes of their lines and no other, in both grids: the
// memory is filled with noise first and compared byte for byte, both pages,
// with each line placed by the bank layout (line L in bank L mod 4, at
// (L / 4) times the line width).
TEST_F(HerculesRaster, FullWidthFillsWriteExactlyTheirLines) {
  struct Case {
    i16 mode, y1, y2, colour;
  };
  const Case cases[] = {
      {kModeHgc640x400, 0, 50, 0},       {kModeHgc640x400, 0, 50, 0x55AA}, {kModeHgc640x400, 3, 4, 15},
      {kModeHgc640x400, 49, 50, 0x0FF0}, {kModeHgc640x400, 7, 31, 15},     {kModeHgc720x348, 0, 44, 0x7E81},
      {kModeHgc720x348, 43, 44, 15},     {kModeHgc720x348, 10, 12, 0},
  };
  std::mt19937 rng(11);
  for (const Case& c : cases) {
    ASSERT_EQ(MODE_HGC(c.mode), 0);
    const int X = hgl::display.X_WIDTH_MAX;
    std::vector<uint8_t> want(0x10000);
    for (std::size_t off = 0; off < want.size(); ++off) {
      want[off] = static_cast<uint8_t>(rng());
      machine().hercules().set_byte(static_cast<u16>(off), want[off]);
    }
    const uint8_t first = c.colour > 15 ? static_cast<uint8_t>(c.colour >> 8) : c.colour == 15 ? 0xFF : 0x00;
    const uint8_t second = c.colour > 15 ? static_cast<uint8_t>(c.colour & 0xFF) : first;
    for (int line = 8 * c.y1; line < 8 * c.y2; ++line)
      for (int x = 0; x < X; ++x)
        want[static_cast<std::size_t>(0x2000 * (line % 4) + X * (line / 4) + x)] =
            (line - 8 * c.y1) % 2 ? second : first;
    BOX_FILL(0, c.y1, static_cast<i16>(X), c.y2, c.colour);
    int wrong = 0;
    for (std::size_t off = 0; off < want.size(); ++off)
      wrong += machine().hercules().byte(static_cast<u16>(off)) != want[off];
    EXPECT_EQ(wrong, 0) << "mode " << c.mode << " rows " << c.y1 << ".." << c.y2 << " colour " << c.colour;
  }
}

TEST_F(HerculesRaster, ScanOutOfBothModes) {
  BOX_FILL(0, 1, 1, 2, 15);  // lines 8..15, first byte
  auto f = machine().visible_frame();
  ASSERT_EQ(f.width, 640);
  ASSERT_EQ(f.height, 400);
  EXPECT_EQ(f.pixels[8 * 640 + 7], 15);
  EXPECT_EQ(f.pixels[7 * 640 + 7], 0);
  EXPECT_EQ(f.pixels[16 * 640], 0);
  ASSERT_EQ(MODE_HGC(-45), 0);
  BOX_FILL(89, 43, 90, 44, 15);  // the last cell of the 720 x 348 grid
  f = machine().visible_frame();
  ASSERT_EQ(f.width, 720);
  ASSERT_EQ(f.height, 348);
  EXPECT_EQ(f.pixels[347 * 720 + 719], 15);
  EXPECT_EQ(f.pixels[344 * 720 + 712], 15);
  EXPECT_EQ(f.pixels[343 * 720 + 719], 0);
}

}  // namespace
