// The window's picture: sizes, the filling rules, sharp scaling with the
// 4:3 stretch, the changed region, the phosphors.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <numeric>
#include <set>
#include <vector>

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
  EXPECT_EQ(window::letterbox(640, 480, 1366, 768, Aspect::k4x3, window::Fill::kInteger), (Rect{363, 144, 640, 480}));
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
    EXPECT_EQ(window::letterbox(640, 480, c.ww, c.wh, Aspect::k4x3, window::Fill::kInteger), c.want)
        << c.ww << "x" << c.wh;
  EXPECT_EQ(window::letterbox(640, 350, 1920, 1080, Aspect::kSquare, window::Fill::kInteger),
            (Rect{0, 15, 1920, 1050}));
}

// The rule a window fills by default, on the screens of common laptops and
// desktops and in windows a person resized.
TEST(WindowLayout, AutoTakesTheWholeScaleNearTheFittingSize) {
  struct Case {
    int fw, fh;
    Aspect aspect;
    int ww, wh;
    int max_scale;
    Rect want;
  };
  const Case cases[] = {
      {640, 480, Aspect::k4x3, 1366, 768, 0, {171, 0, 1024, 768}},      // 1.6: scale 1 is under 80 %
      {640, 480, Aspect::k4x3, 1920, 1080, 0, {320, 60, 1280, 960}},    // 2.25: 2 is 89 %
      {640, 480, Aspect::k4x3, 3840, 2160, 0, {640, 120, 2560, 1920}},  // 4.5: 4 is 89 %
      {640, 480, Aspect::k4x3, 1200, 700, 0, {133, 0, 933, 700}},       // a resized window
      {640, 480, Aspect::k4x3, 400, 300, 0, {0, 0, 400, 300}},          // below scale 1: fitted
      {640, 480, Aspect::k4x3, 1600, 1200, 0, {160, 120, 1280, 960}},   // 2.5: 2 is exactly 80 %
      {640, 480, Aspect::k4x3, 1601, 1201, 0, {0, 0, 1601, 1200}},      // just past it
      {640, 350, Aspect::k4x3, 1920, 1080, 0, {320, 60, 1280, 960}},    // EGA shown 4:3
      {640, 350, Aspect::kSquare, 1366, 768, 0, {43, 34, 1280, 700}},
      {720, 348, Aspect::k4x3, 1366, 768, 0, {171, 0, 1024, 768}},
      {720, 348, Aspect::k4x3, 1920, 1080, 0, {240, 0, 1440, 1080}},
      {640, 480, Aspect::k4x3, 1920, 1080, 1, {640, 300, 640, 480}},  // --scale=1 stays 1
      {640, 480, Aspect::k4x3, 1366, 768, 3, {363, 144, 640, 480}},   // --scale=3 where only 1 fits
  };
  for (const auto& c : cases)
    EXPECT_EQ(window::letterbox(c.fw, c.fh, c.ww, c.wh, c.aspect, window::Fill::kAuto, c.max_scale), c.want)
        << c.fw << "x" << c.fh << " in " << c.ww << "x" << c.wh << " at most " << c.max_scale;
}

// Sharp scaling of one axis, worked by hand for small sizes, and the
// whole scales that are plain copies.
TEST(WindowLayout, SharpTapsMixOnlyAtTheBoundaries) {
  struct Case {
    int in, out;
    std::vector<int> a, b;
    std::vector<uint16_t> w;
  };
  const Case cases[] = {
      {2, 3, {0, 0, 1}, {0, 1, 1}, {0, 128, 0}},                    // under scale 2: plain linear
      {2, 5, {0, 0, 0, 1, 1}, {0, 0, 1, 1, 1}, {0, 0, 128, 0, 0}},  // doubled, then one mixed pixel
      {2, 4, {0, 0, 1, 1}, {0, 0, 1, 1}, {0, 0, 0, 0}},             // scale 2: copies
      {3, 2, {0, 1}, {1, 2}, {64, 192}},                            // scaled down
  };
  for (const auto& c : cases) {
    window::Taps t = window::sharp_taps(c.in, c.out);
    EXPECT_EQ(t.a, c.a) << c.in << " to " << c.out;
    EXPECT_EQ(t.b, c.b) << c.in << " to " << c.out;
    EXPECT_EQ(t.w, c.w) << c.in << " to " << c.out;
  }
  window::Taps whole = window::sharp_taps(640, 2560);
  for (int c = 0; c < 2560; ++c) {
    EXPECT_EQ(whole.a[static_cast<std::size_t>(c)], c / 4);
    EXPECT_EQ(whole.w[static_cast<std::size_t>(c)], 0);
  }
}

// The 4:3 stretch of the 350-, 400- and 348-line modes, and fitted sizes:
// lines in order, every line shown unmixed at least k - 1 times (k the
// whole factor), a mixed row only ever between two neighbouring lines, in
// runs no longer than the one repeated line's rows are stretched to, and
// moving towards the next line along a run.
TEST(WindowLayout, StretchShowsEveryLineSharp) {
  struct Case {
    int in, out;
  };
  const Case cases[] = {{350, 960}, {400, 960}, {348, 1080}, {400, 1440}, {480, 768}, {640, 1024}, {348, 768}};
  for (const auto& c : cases) {
    window::Taps t = window::sharp_taps(c.in, c.out);
    const int k = std::max(1, c.out / c.in);
    const int longest_run = (c.out + c.in * k - 1) / (c.in * k);
    std::map<int, int> pure, mixed;  // per line, and per line mixed with the next
    for (std::size_t r = 0; r < t.a.size(); ++r) {
      if (r > 0) {
        EXPECT_GE(t.a[r], t.a[r - 1]) << c.in << " to " << c.out << " row " << r;
      }
      if (t.w[r] == 0) {
        ++pure[t.a[r]];
        continue;
      }
      EXPECT_EQ(t.b[r], t.a[r] + 1) << c.in << " to " << c.out << " row " << r;
      if (r > 0 && t.w[r - 1] != 0 && t.a[r] == t.a[r - 1]) {
        EXPECT_GT(t.w[r], t.w[r - 1]) << c.in << " to " << c.out << " row " << r;
      }
      EXPECT_LE(++mixed[t.a[r]], longest_run) << c.in << " to " << c.out << " row " << r;
    }
    if (k < 2) continue;
    for (int line = 0; line < c.in; ++line) EXPECT_GE(pure[line], k - 1) << c.in << " to " << c.out << " line " << line;
  }
}

// Two colours side by side, stretched: copies, then one pixel of the two
// mixed channel by channel (any 32-bit layout with 8-bit channels).
TEST(WindowLayout, MixedPixelsBlendEachChannel) {
  const uint8_t frame[2] = {0, 1};
  std::array<uint32_t, 16> palette{};
  palette[0] = 0xFF0000FFu;
  palette[1] = 0x00FF0000u;
  std::vector<uint32_t> out(5, 7);
  window::Scaler scaler;
  Rect drawn = scaler.draw(frame, 2, 1, palette, out.data(), 5, Rect{0, 0, 5, 1}, 0, 0, 2, 1);
  EXPECT_EQ(drawn, (Rect{0, 0, 5, 1}));
  EXPECT_EQ(out, (std::vector<uint32_t>{0xFF0000FFu, 0xFF0000FFu, 0x80800080u, 0x00FF0000u, 0x00FF0000u}));
}

// Drawing only what changed leaves the surface exactly as drawing the whole
// frame anew does, at whole, stretched, fitted and shrunk sizes.
TEST(WindowLayout, PartialDrawEqualsAFullDraw) {
  const int fw = 64, fh = 40;
  std::array<uint32_t, 16> palette;
  for (std::size_t k = 0; k < 16; ++k) palette[k] = static_cast<uint32_t>(k * 0x10203 + 0x404040);
  uint32_t seed = 1;
  auto next = [&] { return seed = seed * 1103515245u + 12345u, seed >> 16; };
  std::vector<uint8_t> before(fw * fh);
  for (auto& p : before) p = static_cast<uint8_t>(next() % 16);
  const Rect pictures[] = {{0, 0, 128, 80}, {3, 1, 150, 103}, {0, 0, 100, 70}, {2, 2, 40, 30}, {0, 0, 64, 40}};
  for (const Rect& pic : pictures) {
    for (int round = 0; round < 20; ++round) {
      std::vector<uint8_t> after = before;
      const int x = static_cast<int>(next() % fw), y = static_cast<int>(next() % fh);
      const int w = 1 + static_cast<int>(next() % 5), h = 1 + static_cast<int>(next() % 3);
      for (int yy = y; yy < std::min(fh, y + h); ++yy)
        for (int xx = x; xx < std::min(fw, x + w); ++xx)
          after[static_cast<std::size_t>(yy * fw + xx)] = static_cast<uint8_t>(next() % 16);
      const int pitch = 160;
      std::vector<uint32_t> whole(pitch * 110, 0), partial(pitch * 110, 0);
      window::Scaler a, b;
      a.draw(after.data(), fw, fh, palette, whole.data(), pitch, pic, 0, 0, fw, fh);
      b.draw(before.data(), fw, fh, palette, partial.data(), pitch, pic, 0, 0, fw, fh);
      Rect c = window::changed_region(before, after, fw, fh);
      if (!c.empty()) b.draw(after.data(), fw, fh, palette, partial.data(), pitch, pic, c.x, c.y, c.x + c.w, c.y + c.h);
      ASSERT_EQ(whole, partial) << pic.w << "x" << pic.h << " round " << round;
    }
  }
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
  window::Scaler scaler;
  Rect drawn = scaler.draw(after.data(), fw, fh, palette, surface.data(), pitch, pic, c.x, c.y, c.x + c.w, c.y + c.h);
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
