// The lines the window draws over its picture: text from the program's own
// fonts, and where the panel goes.
#include <gtest/gtest.h>

#include "frontends/window/notice.h"
#include "hangul/text/text.h"

namespace {

int ink_in(const window::TextBitmap& b, int x0, int x1) {
  int n = 0;
  for (int y = 0; y < b.h; ++y)
    for (int x = x0; x < x1; ++x) n += b.ink[static_cast<std::size_t>(y * b.w + x)];
  return n;
}

// English characters are 8 pixels wide, Hangul syllables 16; a character
// neither font has is a '?', and so is a byte that is no UTF-8.
TEST(WindowNotice, TextTakesTheProgramsGlyphs) {
  struct Case {
    std::string text;
    int width;
  };
  const Case cases[] = {{"", 0}, {"Press", 40}, {"한글", 32}, {"음량 60%", 16 * 2 + 8 * 4}, {"\xff", 8}, {"€", 8}};
  for (const auto& c : cases) {
    window::TextBitmap b = window::render_text(c.text);
    EXPECT_EQ(b.w, c.width) << c.text;
    EXPECT_EQ(b.h, 16) << c.text;
    EXPECT_EQ(b.ink.size(), static_cast<std::size_t>(c.width) * 16) << c.text;
  }
  // The glyph of 'A' is the English font's, bit for bit.
  window::TextBitmap a = window::render_text("A");
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 8; ++x)
      EXPECT_EQ(a.ink[static_cast<std::size_t>(y * 8 + x)], (hgl::fonts.efb->glyphs[16 * 'A' + y] >> (7 - x)) & 1)
          << x << "," << y;
  // A syllable is its composed glyph, and both halves carry ink.
  window::TextBitmap han = window::render_text("한");
  uint8_t glyph[32] = {};
  compose_syllable(static_cast<uint8_t>(johab::unicode_to_code(U'한') >> 8),
                   static_cast<uint8_t>(johab::unicode_to_code(U'한')), glyph);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x)
      EXPECT_EQ(han.ink[static_cast<std::size_t>(y * 16 + x)], (glyph[y * 2 + x / 8] >> (7 - x % 8)) & 1);
  EXPECT_GT(ink_in(han, 0, 8), 0);
  EXPECT_GT(ink_in(han, 8, 16), 0);
  // The separator of the closing line has a glyph of its own, not '?'.
  EXPECT_NE(window::render_text("·").ink, window::render_text("?").ink);
}

// The panel: centred across, near the bottom, scaled with the picture,
// its lines one above the other, and never outside the window.
TEST(WindowNotice, PanelIsCentredNearTheBottomAndClipped) {
  window::Overlay two{{"Press any key", "AB"}};
  window::OverlayImage o = window::layout_overlay(two, 1280, 960, 2);
  // 13 characters: (104 + 12) x 2 wide; two lines of 16 with 2 between, and 6 above and below.
  EXPECT_EQ(o.w, 232);
  EXPECT_EQ(o.h, (16 + 2 + 16 + 12) * 2);
  EXPECT_EQ(o.x, (1280 - 232) / 2);
  EXPECT_EQ(o.y, 960 - o.h - 24);
  EXPECT_EQ(o.ink.size(), static_cast<std::size_t>(o.w) * o.h);
  // Ink only inside the padding.
  for (int y = 0; y < o.h; ++y)
    for (int x = 0; x < o.w; ++x)
      if (x < 12 || x >= o.w - 12 || y < 12 || y >= o.h - 12) {
        ASSERT_FALSE(o.ink[static_cast<std::size_t>(y * o.w + x)]) << x << "," << y;
      }
  EXPECT_EQ(window::layout_overlay(window::Overlay{}, 640, 480, 1).w, 0);
  window::OverlayImage tight = window::layout_overlay(two, 100, 20, 1);
  EXPECT_EQ(tight.w, 100);
  EXPECT_EQ(tight.h, 20);
  EXPECT_EQ(tight.x, 0);
  EXPECT_EQ(tight.y, 0);
  struct Case {
    int h, scale;
  };
  for (const Case c : {Case{300, 1}, Case{480, 1}, Case{959, 1}, Case{960, 2}, Case{1920, 4}})
    EXPECT_EQ(window::overlay_scale(c.h), c.scale) << c.h;
}

}  // namespace
