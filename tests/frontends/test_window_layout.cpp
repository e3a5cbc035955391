// The window's picture: sizes, letterboxing, nearest-neighbour scaling with
// the 4:3 stretch, the changed region, the phosphors.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <numeric>
#include <set>

#include "frontends/window/layout.h"
#include "frontends/window/window.h"

namespace {

using window::Aspect;
using window::Rect;

TEST(WindowLayout, PictureSizeAndDefaultScale) {
  struct Case {
    int fw, fh;
    Aspect aspect;
    int scale;
    int w, h;
  };
  const Case cases[] = {
      {640, 480, Aspect::k4x3, 2, 1280, 960},   {640, 480, Aspect::kSquare, 2, 1280, 960},
      {640, 350, Aspect::k4x3, 2, 1280, 960},   {640, 350, Aspect::kSquare, 2, 1280, 700},
      {640, 400, Aspect::k4x3, 3, 1920, 1440},  {720, 348, Aspect::k4x3, 2, 1440, 1080},
      {720, 348, Aspect::kSquare, 1, 720, 348},
  };
  for (const auto& c : cases) {
    Rect r = window::picture_size(c.fw, c.fh, c.scale, c.aspect);
    EXPECT_EQ(r.w, c.w) << c.fw << "x" << c.fh << " at " << c.scale;
    EXPECT_EQ(r.h, c.h) << c.fw << "x" << c.fh << " at " << c.scale;
  }
}

// The scale a window opens at, for the usable areas of common displays:
// the whole window, decorations included, stays on the desktop.
TEST(WindowLayout, OpeningScaleFitsTheUsableArea) {
  struct Frame {
    const char* what;
    int fw, fh;
    Aspect aspect;
  };
  const Frame frames[] = {
      {"VGA 640x480 4:3", 640, 480, Aspect::k4x3},      {"VGA 640x480 square", 640, 480, Aspect::kSquare},
      {"EGA 640x350 4:3", 640, 350, Aspect::k4x3},      {"EGA 640x350 square", 640, 350, Aspect::kSquare},
      {"Hercules 720x348 4:3", 720, 348, Aspect::k4x3}, {"Hercules 720x348 square", 720, 348, Aspect::kSquare},
  };
  struct Case {
    int uw, uh;
    int bare[6];       // scale per frame above, no decorations
    int decorated[6];  // with a 1-pixel frame and a 28-pixel title bar (2 x 30)
  };
  const Case cases[] = {
      {1366, 768, {1, 1, 1, 2, 1, 1}, {1, 1, 1, 2, 1, 1}},  {1280, 800, {1, 1, 1, 2, 1, 1}, {1, 1, 1, 1, 1, 1}},
      {1920, 1080, {2, 2, 2, 3, 2, 2}, {2, 2, 2, 2, 1, 2}}, {3840, 2160, {4, 4, 4, 6, 4, 5}, {4, 4, 4, 5, 3, 5}},
      {800, 600, {1, 1, 1, 1, 1, 1}, {1, 1, 1, 1, 1, 1}},   {2560, 1440, {3, 3, 3, 4, 2, 3}, {2, 2, 2, 3, 2, 3}},
      {500, 300, {1, 1, 1, 1, 1, 1}, {1, 1, 1, 1, 1, 1}},  // nothing fits: still 1
  };
  for (const auto& c : cases) {
    for (int k = 0; k < 6; ++k) {
      const Frame& f = frames[k];
      int bare = window::opening_scale(f.fw, f.fh, c.uw, c.uh, 0, 0, f.aspect);
      int decorated = window::opening_scale(f.fw, f.fh, c.uw, c.uh, 2, 30, f.aspect);
      EXPECT_EQ(bare, c.bare[k]) << f.what << " on " << c.uw << "x" << c.uh;
      EXPECT_EQ(decorated, c.decorated[k]) << f.what << " on " << c.uw << "x" << c.uh << " with decorations";
      // Whatever was chosen fits, unless it is the floor of 1.
      Rect p = window::picture_size(f.fw, f.fh, decorated, f.aspect);
      if (decorated > 1) {
        EXPECT_LE(p.w + 2, c.uw) << f.what;
        EXPECT_LE(p.h + 30, c.uh) << f.what;
      }
    }
  }
}

TEST(WindowLayout, FitFillsOneSideKeepingTheShape) {
  struct Case {
    int fw, fh;
    Aspect aspect;
    int ww, wh;
    Rect want;
  };
  const Case cases[] = {
      {640, 480, Aspect::k4x3, 1366, 768, {171, 0, 1024, 768}},
      {640, 480, Aspect::k4x3, 1280, 960, {0, 0, 1280, 960}},
      {640, 350, Aspect::k4x3, 1000, 1000, {0, 125, 1000, 750}},  // the 4:3 shape, not the frame's
      {640, 350, Aspect::kSquare, 1366, 768, {0, 10, 1366, 747}},
      {720, 348, Aspect::k4x3, 3840, 2160, {480, 0, 2880, 2160}},
      {640, 480, Aspect::k4x3, 320, 480, {0, 120, 320, 240}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(window::letterbox(c.fw, c.fh, c.ww, c.wh, c.aspect, window::Fill::kFit), c.want)
        << c.fw << "x" << c.fh << " in " << c.ww << "x" << c.wh;
  // Integer filling of the same windows keeps whole scales.
  EXPECT_EQ(window::letterbox(640, 480, 1366, 768, Aspect::k4x3), (Rect{363, 144, 640, 480}));
}

TEST(WindowLayout, LetterboxKeepsTheLargestWholeScaleCentred) {
  struct Case {
    int ww, wh;
    Rect want;
  };
  const Case cases[] = {
      {1280, 960, {0, 0, 1280, 960}},     {1920, 1080, {320, 60, 1280, 960}},
      {1300, 2000, {10, 520, 1280, 960}}, {1920, 1440, {0, 0, 1920, 1440}},
      {700, 700, {30, 110, 640, 480}},    {320, 480, {0, 120, 320, 240}},  // below 1x: fitted
      {640, 100, {253, 0, 133, 100}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(window::letterbox(640, 480, c.ww, c.wh, Aspect::k4x3), c.want) << c.ww << "x" << c.wh;
  EXPECT_EQ(window::letterbox(640, 350, 1920, 1080, Aspect::kSquare), (Rect{0, 15, 1920, 1050}));
}

// Scales a frame whose every pixel holds its line number (mod 16) and
// counts how many picture rows show each line.
std::map<int, int> rows_per_line(int fw, int fh, Rect pic) {
  std::vector<uint8_t> frame(static_cast<std::size_t>(fw) * fh);
  for (int y = 0; y < fh; ++y)
    for (int x = 0; x < fw; ++x) frame[static_cast<std::size_t>(y * fw + x)] = static_cast<uint8_t>(y % 16);
  std::array<uint32_t, 16> palette;
  std::iota(palette.begin(), palette.end(), 0u);
  std::vector<uint32_t> out(static_cast<std::size_t>(pic.w) * pic.h, 99);
  Rect drawn =
      window::Scaler::draw(frame.data(), fw, fh, palette, out.data(), pic.w, Rect{0, 0, pic.w, pic.h}, 0, 0, fw, fh);
  EXPECT_EQ(drawn, (Rect{0, 0, pic.w, pic.h}));
  std::map<int, int> count;
  int line = 0;
  for (int r = 0; r < pic.h; ++r) {
    uint32_t v = out[static_cast<std::size_t>(r) * pic.w];
    for (int c = 1; c < pic.w; ++c) EXPECT_EQ(out[static_cast<std::size_t>(r) * pic.w + c], v) << r;
    // Lines appear in order, none skipped.
    if (r > 0 && v != static_cast<uint32_t>(line % 16)) ++line;
    EXPECT_EQ(v, static_cast<uint32_t>(line % 16)) << "row " << r;
    ++count[line];
  }
  EXPECT_EQ(line, fh - 1);
  return count;
}

TEST(WindowLayout, StretchGivesEveryLineAnEvenShareOfRows) {
  struct Case {
    int fw, fh, scale;
  };
  const Case cases[] = {{640, 350, 2}, {640, 400, 2}, {720, 348, 2}, {640, 400, 3}};
  for (const auto& c : cases) {
    Rect pic = window::picture_size(c.fw, c.fh, c.scale, Aspect::k4x3);
    auto count = rows_per_line(c.fw, c.fh, pic);
    int lo = pic.h / c.fh, hi = (pic.h + c.fh - 1) / c.fh;
    // Each line gets the floor or the ceiling of the stretch, and over any
    // 20 consecutive lines the rows never drift from the exact share by a
    // whole row or more.
    for (auto [line, n] : count) EXPECT_TRUE(n == lo || n == hi) << c.fh << " line " << line << ": " << n;
    double exact = static_cast<double>(pic.h) / c.fh;
    for (int a = 0; a + 20 <= c.fh; ++a) {
      int rows = 0;
      for (int k = a; k < a + 20; ++k) rows += count[k];
      EXPECT_LT(std::abs(rows - 20 * exact), 1.0) << c.fh << " from line " << a;
    }
  }
  // A whole scale repeats every line exactly.
  for (auto [line, n] : rows_per_line(640, 480, window::picture_size(640, 480, 2, Aspect::k4x3)))
    EXPECT_EQ(n, 2) << line;
}

TEST(WindowLayout, PartialDrawTouchesOnlyTheChangedPart) {
  const int fw = 64, fh = 40;
  std::vector<uint8_t> before(fw * fh, 1), after = before;
  after[10 * fw + 20] = 4;
  after[12 * fw + 25] = 5;
  Rect c = window::changed_region(before, after, fw, fh);
  EXPECT_EQ(c, (Rect{20, 10, 6, 3}));
  EXPECT_TRUE(window::changed_region(before, before, fw, fh).empty());

  std::array<uint32_t, 16> palette;
  std::iota(palette.begin(), palette.end(), 100u);
  Rect pic{5, 7, fw * 3, fh * 3};  // inside a larger surface, scale 3
  const int pitch = 300;
  std::vector<uint32_t> surface(static_cast<std::size_t>(pitch) * 200, 0);
  Rect drawn =
      window::Scaler::draw(after.data(), fw, fh, palette, surface.data(), pitch, pic, c.x, c.y, c.x + c.w, c.y + c.h);
  EXPECT_EQ(drawn, (Rect{5 + 60, 7 + 30, 18, 9}));
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < pitch; ++x) {
      bool inside = x >= drawn.x && x < drawn.x + drawn.w && y >= drawn.y && y < drawn.y + drawn.h;
      uint32_t v = surface[static_cast<std::size_t>(y) * pitch + x];
      if (!inside) ASSERT_EQ(v, 0u) << x << "," << y;
      else ASSERT_EQ(v, 100u + after[static_cast<std::size_t>((y - 7) / 3 * fw + (x - 5) / 3)]) << x << "," << y;
    }
}

TEST(WindowLayout, PhosphorsAreDistinctAndWhiteIsThePalettesWhite) {
  using window::Phosphor;
  EXPECT_EQ(window::phosphor_rgb(Phosphor::kWhite), 0xFFFFFFu);
  std::set<uint32_t> seen;
  for (auto p : {Phosphor::kWhite, Phosphor::kPaperWhite, Phosphor::kAmber, Phosphor::kGreen})
    EXPECT_TRUE(seen.insert(window::phosphor_rgb(p)).second);
}

}  // namespace
