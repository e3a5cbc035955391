// Degenerate geometry through the public drawing operations, on every
// adapter family: inverted, oversized and off-grid extents. Every call must
// return, touch nothing outside video memory and the caller's buffers, and
// where its extent is degenerate draw nothing at all.
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "hangul/display/detail/raster.h"
#include "hangul/display/display.h"
#include "hangul/text/text.h"
#include "platform/dos.h"
#include "tests/support/fixture.h"

namespace {

using testing_support::MachineTest;

// All of video memory of both adapter families.
struct Memory {
  std::vector<uint32_t> planar;
  std::vector<uint8_t> herc;
  bool operator==(const Memory&) const = default;
};

class Geometry : public MachineTest, public ::testing::WithParamInterface<const char*> {
 protected:
  void SetUp() override {
    use_profile(*pc::profile_by_name(GetParam()));
    ASSERT_EQ(INIT_MODE(1), 0);
    paint();
  }
  // Every byte of video memory random, so that any write shows.
  void paint() {
    std::mt19937 rng(7);
    for (uint32_t off = 0; off < 0x10000; ++off) {
      uint32_t r = static_cast<uint32_t>(rng());
      machine().hercules().set_byte(static_cast<uint16_t>(off), static_cast<uint8_t>(r));
      for (int k = 0; k < 4; ++k)
        machine().planar().set_plane_byte(k, static_cast<uint16_t>(off), static_cast<uint8_t>(r >> (8 * k)));
    }
  }
  Memory memory() {
    Memory m;
    m.planar.assign(machine().planar().memory(), machine().planar().memory() + 0x10000);
    for (uint32_t off = 0; off < 0x10000; ++off)
      m.herc.push_back(machine().hercules().byte(static_cast<uint16_t>(off)));
    return m;
  }
  // The address of byte `b` of pixel line `line` in the current mode.
  static u16 address(int line, int b) {
    if (hgl::display.MODE_FLAG == 1) return static_cast<u16>(herc_line_offset(line) + b);
    return static_cast<u16>(line * hgl::display.X_WIDTH_MAX + b);
  }
};

INSTANTIATE_TEST_SUITE_P(Adapters, Geometry, ::testing::Values("vga", "ega", "hercules"));

TEST_P(Geometry, DegenerateCallsReturnAndDrawNothing) {
  static const std::vector<uint8_t> big(40000, 0xA5);
  const uint8_t* g = big.data();
  auto each_shift = [](const char* what, std::vector<std::pair<std::string, std::function<void()>>>& out, i16 x1,
                       i16 y1, i16 x2, i16 y2, i16 n) {
    out.push_back({std::string("LEFT_S ") + what, [=] { LEFT_S(x1, y1, x2, y2, n, 15); }});
    out.push_back({std::string("RIGHT_S ") + what, [=] { RIGHT_S(x1, y1, x2, y2, n, 15); }});
    out.push_back({std::string("UP_S ") + what, [=] { UP_S(x1, y1, x2, y2, n, 15); }});
    out.push_back({std::string("DN_S ") + what, [=] { DN_S(x1, y1, x2, y2, n, 15); }});
  };
  std::vector<std::pair<std::string, std::function<void()>>> cases = {
      {"fill, right before left", [] { BOX_FILL(20, 10, 10, 20, 15); }},
      {"fill, bottom above top", [] { BOX_FILL(10, 20, 20, 10, 15); }},
      {"fill, taller than video memory", [] { BOX_FILL(0, -20000, 80, 20000, 15); }},
      {"fill, far past the grid", [] { BOX_FILL(0, 4000, 80, 4200, 15); }},
      {"vertical line, end before start", [] { VERT_LINE(100, 300, 10, 15); }},
      {"vertical line, longer than video memory", [] { VERT_LINE(100, -32768, 32767, 15); }},
      {"horizontal line, end far before start", [] { HORZ_LINE(600, 100, 100, 15); }},
      {"glyph, negative size", [g] { FNT_OUT(10, 10, g, -5, 15); }},
      {"glyph, taller than video memory", [g] { FNT_OUT(10, 10, g, 30000, 15); }},
      {"bitmap, negative height", [g] { FONT_XY_SIZE(10, 10, 16, -3, 15, g); }},
      {"bitmap, negative width", [g] { FONT_XY_SIZE(10, 10, -16, 16, 15, g); }},
      {"bitmap, taller than video memory", [g] { FONT_XY_SIZE(10, 10, 16, 30000, 15, g); }},
      {"shift right, wider than the box", [] { RIGHT_S(5, 5, 10, 20, 8, 15); }},
      {"shift left, wider than the box", [] { LEFT_S(3, 10, 15, 12, 1158, 15); }},
      {"shift up, further than video memory", [] { UP_S(5, 5, 30, 20, 30000, 15); }},
  };
  each_shift("right before left", cases, 30, 5, 10, 20, 1);
  each_shift("bottom above top", cases, 5, 20, 30, 10, 1);
  each_shift("negative distance", cases, 5, 5, 30, 20, -1);
  for (i16 style = 0; style <= 5; ++style) {
    std::string s = " style " + std::to_string(style);
    cases.push_back({"box, right before left" + s, [=] { BOX_S(30, 10, 20, 20, style, 15, 1); }});
    cases.push_back({"box, bottom above top" + s, [=] { BOX_S(10, 30, 20, 20, style, 15, 1); }});
    cases.push_back({"box, past cell 4095" + s, [=] { BOX_S(4100, 10, 4110, 20, style, 15, 1); }});
    cases.push_back({"box, wider than a line" + s, [=] { BOX_S(-10, 10, 200, 20, style, 15, 1); }});
  }
  for (i16 dir = 0; dir <= 8; ++dir) {
    cases.push_back(
        {"animation, inverted, direction " + std::to_string(dir), [=] { SCROLL_BOX(30, 30, 10, 10, dir, 2, 15, 1); }});
    cases.push_back({"animation, huge, direction " + std::to_string(dir),
                     [=] { SCROLL_BOX(-30000, -30000, 30000, 30000, dir, 1, 15, 1); }});
  }
  for (const auto& [name, call] : cases) {
    paint();
    Memory before = memory();
    call();
    EXPECT_EQ(memory(), before) << name;
  }
}

TEST_P(Geometry, InvertedWindowDrawsNothingAndReturns) {
  // Right edge left of the left one and bottom above the top: the output's
  // scrolling once never ended.
  SET_WINDOW(40, 20, 10, 10);
  Memory before = memory();
  WENG_OUTS("abc\n\n\tdef\nghi");
  WHE_OUTS("abc\n\n\tdef\nghi");
  EXPECT_EQ(WENG_OUTS_F("%d lines", 3), 0);
  EXPECT_EQ(WHE_OUTS_F("%d lines", 3), 0);
  EXPECT_EQ(memory(), before);
  EXPECT_EQ(GET_WINDOW_X(), 0);
  EXPECT_EQ(GET_WINDOW_Y(), 0);
  // A window one column wide still takes output, one character per line.
  SET_WINDOW(10, 10, 11, 14);
  WENG_OUTS("abcdef");
  EXPECT_NE(memory(), before);
}

TEST_P(Geometry, SmallBoxesStayInsideTheirFrames) {
  // Every style at every size up to a few cells (the grey panel once wrote
  // far outside video memory below 2 columns or 3 rows), and a box of
  // ordinary size that shows the frame area is the right one. Nothing
  // outside the frames, shadows and their pixel rows may change.
  const i16 x1 = 30, y1 = 20;
  for (i16 style = 0; style <= 4; ++style)
    for (int w : {0, 1, 2, 3, 6})
      for (int h : {0, 1, 2, 3, 4, 6}) {
        paint();
        Memory before = memory();
        const i16 x2 = static_cast<i16>(x1 + w), y2 = static_cast<i16>(y1 + h);
        BOX_S(x1, y1, x2, y2, style, 14, 1);
        Memory after = memory();
        std::set<u16> frame;
        for (int line = 8 * y1 - 3; line < 8 * y2 + 8; ++line)
          for (int b = x1 - 1; b < x2 + 2; ++b) frame.insert(address(line, b));
        int outside = 0;
        for (uint32_t a = 0; a < 0x10000; ++a) {
          if (frame.count(static_cast<u16>(a))) continue;
          outside += after.planar[a] != before.planar[a] || after.herc[a] != before.herc[a];
        }
        EXPECT_EQ(outside, 0) << "style " << style << ", " << w << " x " << h;
        if (w >= 2 && h >= 2) {
          EXPECT_NE(after, before) << "style " << style << ", " << w << " x " << h;
        }
      }
}

TEST_P(Geometry, ImageSizeIsTheTrueSizeOrNothing) {
  struct Case {
    i16 x1, y1, x2, y2;
    u16 size;
  };
  const Case cases[] = {
      {5, 5, 6, 6, 8},
      {0, 0, 80, 40, 25600},
      {0, 0, 81, 101, 65448},             // the largest that fits 16 bits with these widths
      {0, 0, 80, 103, 0},                 // 65,920 bytes: once 384
      {10, 10, 0, 0, 0},                  // both edges inverted: once a positive 800
      {0, 0, 0, 10, 0},                   // empty
      {0, 0, 10, 0, 0},                   // empty
      {-32768, -32768, 32767, 32767, 0},  // once a signed overflow
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x1 << "," << c.y1 << " - " << c.x2 << "," << c.y2);
    EXPECT_EQ(IMAGE_SIZE(c.x1, c.y1, c.x2, c.y2), c.size);
    const std::size_t heap = machine().heap().in_use();
    IMAGE_BUF buf{};
    i16 r = IMAGE_BUF_MALLOC(c.x1, c.y1, c.x2, c.y2, &buf);
    if (c.size == 0) {
      EXPECT_EQ(r, -1);
      EXPECT_EQ(machine().heap().in_use(), heap);
      EXPECT_EQ(buf.plane[0], nullptr);
      continue;
    }
    ASSERT_EQ(r, 0);
    // Exactly IMAGE_SIZE bytes per buffer (the heap's blocks are the host
    // allocator's, so the sanitizers see any overrun), and a round trip.
    Memory before = memory();
    IMAGE_GET(c.x1, c.y1, c.x2, c.y2, &buf);
    BOX_FILL(c.x1, c.y1, c.x2, c.y2, 3);
    IMAGE_PUT(c.x1, c.y1, c.x2, c.y2, &buf);
    EXPECT_EQ(memory(), before);
    IMAGE_BUF_FREE(&buf);
    EXPECT_EQ(machine().heap().in_use(), heap);
  }
}

TEST_P(Geometry, CopiesOfUnsavableRectanglesLeaveTheBuffersAlone) {
  std::vector<uint8_t> guard(4 * 64, 0x5A);
  IMAGE_BUF buf{};
  for (int k = 0; k < 4; ++k) buf.plane[k] = guard.data() + 64 * k;
  const i16 rects[][4] = {{0, 0, 80, 103}, {10, 10, 0, 0}, {20, 5, 10, 6}, {-32768, -32768, 32767, 32767}};
  for (const auto& r : rects) {
    Memory before = memory();
    IMAGE_GET(r[0], r[1], r[2], r[3], &buf);
    IMAGE_PUT(r[0], r[1], r[2], r[3], &buf);
    EXPECT_EQ(guard, std::vector<uint8_t>(4 * 64, 0x5A)) << r[0] << "," << r[1] << " - " << r[2] << "," << r[3];
    EXPECT_EQ(memory(), before);
  }
}

// Rows past the grid, after every kind of mode switch: each row of the
// table draws out of sight, and so does a box over all of them.
class RowsPastTheGrid : public MachineTest {
 protected:
  // Bytes of the shown picture, as addresses.
  std::vector<u16> shown() const {
    std::vector<u16> v;
    if (hgl::display.MODE_FLAG == 1) {
      for (int bank = 0; bank < 4; ++bank)
        for (int a = 0; a < 2 * hgl::display.Y_HEIGHT_MAX * hgl::display.X_WIDTH_MAX; ++a)
          v.push_back(static_cast<u16>(0x2000 * bank + a));
    } else {
      for (int a = 0; a < 8 * hgl::display.Y_HEIGHT_MAX * hgl::display.X_WIDTH_MAX; ++a)
        v.push_back(static_cast<u16>(a));
    }
    return v;
  }
  std::vector<uint32_t> picture() {
    std::vector<uint32_t> v;
    for (u16 a : shown())
      v.push_back(hgl::display.MODE_FLAG == 1 ? machine().hercules().byte(a) : machine().planar().cell(a));
    return v;
  }
  void check(const std::string& mode, bool whole_band = true) {
    SCOPED_TRACE(mode);
    static const uint8_t glyph[8] = {0xFF, 0x81, 0x81, 0x81, 0x81, 0x81, 0x81, 0xFF};
    const i16 X = hgl::display.X_WIDTH_MAX, Y = hgl::display.Y_HEIGHT_MAX;
    auto before = picture();
    for (i16 r = Y; r < kYTableEntries; ++r) {
      BOX_FILL(0, r, X, static_cast<i16>(r + 1), 15);
      FNT_OUT(static_cast<i16>(X - 1), r, glyph, 8, 15);
      HORZ_LINE(0, static_cast<i16>(8 * r + 3), static_cast<i16>(8 * X - 9), 15);
      VERT_LINE(17, static_cast<i16>(8 * r), static_cast<i16>(8 * r + 6), 15);
      ASSERT_EQ(picture(), before) << "row " << r << " at " << hgl::display.Y_TABLE[r];
    }
    // Shifts over the rows past the grid, from the first of them to each
    // later one at least a text line tall (the downward shift starts from
    // the row below its box).
    const int end = whole_band ? kYTableEntries : 0x10000 / (8 * X);
    for (int r = Y + 2; r <= end; ++r) {
      UP_S(0, Y, X, static_cast<i16>(r), 1, 15);
      DN_S(0, Y, X, static_cast<i16>(r), 1, 15);
      ASSERT_EQ(picture(), before) << "shifts of rows " << Y << " to " << r;
    }
    if (whole_band) {
      BOX_FILL(0, Y, X, kYTableEntries, 15);
      EXPECT_EQ(picture(), before) << "all rows past the grid";
    }
  }
};

TEST_F(RowsPastTheGrid, EveryModeSwitchPutsThemOutOfSight) {
  use_profile(*pc::profile_by_name("hercules"));
  ASSERT_EQ(INIT_MODE(0), 0);
  check("Hercules 640 x 400");
  ASSERT_EQ(MODE_HGC(kModeHgc720x348), 0);
  check("Hercules 720 x 348");
  ASSERT_EQ(MODE_HGC(kModeHgc640x400), 0);
  check("Hercules 640 x 400 again");
  ASSERT_EQ(MODE_HGC(kModeTakeoverHgc), 0);
  check("Hercules takeover");

  for (const char* profile : {"vga", "ega"}) {
    use_profile(*pc::profile_by_name(profile));
    ASSERT_EQ(INIT_MODE(0), 0);
    check(profile);
    for (i16 mode : {kModeEga640x200, kModeEga640x350, kModeTakeoverEga, kModeTakeoverVga}) {
      ASSERT_EQ(MODE_VGA(mode), 0);
      check(std::string(profile) + " mode " + std::to_string(mode));
    }
  }

  // 640 x 350 leaves entries for rows 81 and on that lie inside the 800 x
  // 600 picture. Below its grid the plane holds only six whole rows, so a
  // box over all the rows past it runs on round the end of video memory,
  // as the machine's addresses do; each row on its own stays hidden.
  use_profile(pc::svga_profile());
  ASSERT_EQ(MODE_VGA(kModeEga640x350), 0);
  ASSERT_EQ(MODE_VGA(kModeSvga800x600), 0);
  check("800 x 600 after 640 x 350", false);
}

}  // namespace
