// The glyph effects on small glyphs, and attributed text.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "hangul/display/display.h"
#include "hangul/text/text.h"
#include "tests/support/text_fixture.h"

namespace {

using testing_support::Glyph;
using testing_support::TextTest;
using Pixels = std::set<std::pair<int, int>>;  // (column, line)

// Glyph of `size` bytes with the given ink pixels.
std::vector<uint8_t> glyph_of(int size, const Pixels& ink) {
  std::vector<uint8_t> g(static_cast<std::size_t>(size), 0);
  int per_line = size == 32 ? 2 : 1;
  for (auto [c, r] : ink) g[static_cast<std::size_t>(r * per_line + c / 8)] |= static_cast<uint8_t>(0x80 >> (c % 8));
  return g;
}

Pixels ink_of(const std::vector<uint8_t>& g) {
  Pixels p;
  int per_line = g.size() == 32 ? 2 : 1;
  for (std::size_t k = 0; k < g.size(); ++k)
    for (int b = 0; b < 8; ++b)
      if (g[k] & (0x80 >> b)) p.insert({static_cast<int>(k % per_line) * 8 + b, static_cast<int>(k / per_line)});
  return p;
}

using Effect = void (*)(uint8_t*, i16);

std::vector<uint8_t> apply(Effect e, std::vector<uint8_t> g) {
  e(g.data(), static_cast<i16>(g.size()));
  return g;
}

TEST(GlyphEffects, DimAndShade) {
  std::vector<uint8_t> full(16, 0xFF), dimmed = apply(IMAGE_DIM, full);
  for (int r = 0; r < 16; ++r) EXPECT_EQ(dimmed[static_cast<std::size_t>(r)], r % 2 ? 0x55 : 0xAA) << r;
  std::vector<uint8_t> shaded = apply(IMAGE_SHA, std::vector<uint8_t>(32, 0));
  for (int k = 0; k < 32; ++k) EXPECT_EQ(shaded[static_cast<std::size_t>(k)], (k / 2) % 2 ? 0x55 : 0xAA) << k;
  // Dim of a 16 x 16 full cell is the same screen-wide checkerboard.
  EXPECT_EQ(apply(IMAGE_DIM, std::vector<uint8_t>(32, 0xFF)), shaded);
  // Shade keeps the ink, dim keeps only the pattern's part of it.
  std::vector<uint8_t> g(16, 0);
  g[3] = 0xF0;
  EXPECT_EQ(apply(IMAGE_SHA, g)[3], 0xF5);
  EXPECT_EQ(apply(IMAGE_DIM, g)[3], 0x50);
}

TEST(GlyphEffects, BoldAndUnderline) {
  const std::pair<uint8_t, uint8_t> bold[] = {{0x81, 0xC1}, {0x40, 0x60}, {0x01, 0x01}, {0xAA, 0xFF}};
  for (auto [in, out] : bold) {
    std::vector<uint8_t> g(16, 0);
    g[7] = in;
    EXPECT_EQ(apply(IMAGE_BOL, g)[7], out) << int(in);
  }
  std::vector<uint8_t> line(32, 0);
  line[10] = 0x01;  // a 16 x 16 line 0x01 0x00: stays
  EXPECT_EQ(apply(IMAGE_BOL, line), line);

  std::vector<uint8_t> g16(16, 0x11), g32(32, 0x11);
  auto u16 = apply(IMAGE_UND, g16), u32 = apply(IMAGE_UND, g32);
  for (int k = 0; k < 16; ++k) EXPECT_EQ(u16[static_cast<std::size_t>(k)], k == 15 ? 0xFF : 0x11);
  for (int k = 0; k < 32; ++k) EXPECT_EQ(u32[static_cast<std::size_t>(k)], k >= 30 ? 0xFF : 0x11);
}

TEST(GlyphEffects, OutlineAndRelief) {
  struct Case {
    const char* name;
    Effect effect;
    int size;
    Pixels in, out;
  };
  const Case cases[] = {
      {"outline 8x16", IMAGE_OUL, 16, {{3, 5}}, {{2, 5}, {4, 5}, {3, 4}, {3, 6}}},
      {"relief 8x16", IMAGE_THR, 16, {{3, 5}}, {{4, 5}, {3, 6}}},
      {"outline at a byte edge", IMAGE_OUL, 32, {{7, 5}}, {{6, 5}, {7, 4}, {7, 6}}},
      {"relief at a byte edge", IMAGE_THR, 32, {{7, 5}, {8, 9}}, {{7, 6}, {9, 9}, {8, 10}}},
      {"outline of the top line", IMAGE_OUL, 32, {{4, 0}}, {{3, 0}, {5, 0}, {4, 1}}},
      {"outline of the bottom line", IMAGE_OUL, 32, {{4, 15}}, {{3, 15}, {5, 15}, {4, 14}}},
      // An 8x16 glyph's bottom line keeps its own ink.
      {"relief of line 15, 8x16", IMAGE_THR, 16, {{2, 15}}, {{2, 15}, {3, 15}}},
      {"outline of a bar",
       IMAGE_OUL,
       32,
       {{5, 3}, {6, 3}, {7, 3}, {8, 3}},
       {{4, 3}, {9, 3}, {5, 2}, {6, 2}, {7, 2}, {8, 2}, {5, 4}, {6, 4}, {7, 4}, {8, 4}}},
      {"empty outline", IMAGE_OUL, 32, {}, {}},
      {"empty relief", IMAGE_THR, 16, {}, {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ink_of(apply(c.effect, glyph_of(c.size, c.in))), c.out) << c.name;
  }
  // A full-ink 8x16 glyph outlines to its bottom line only.
  std::vector<uint8_t> full(16, 0xFF), expected(16, 0);
  expected[15] = 0xFF;
  EXPECT_EQ(apply(IMAGE_OUL, full), expected);
  EXPECT_EQ(apply(IMAGE_THR, full), expected);
}

class AttributedText : public TextTest {
 protected:
  void SetUp() override {
    ASSERT_EQ(INIT_MODE(0), 0);
    fonts.install();
  }
};

// Every effect works inside the bytes its size names: a glyph of another
// size than 16 or 32 (a caller's own small bitmap) is never read or written
// past its end, and sizes that are no glyph's leave it as it was.
TEST(GlyphEffects, StayWithinTheBytesOfTheirSize) {
  const Effect effects[] = {IMAGE_DIM, IMAGE_SHA, IMAGE_BOL, IMAGE_UND, IMAGE_OUL, IMAGE_THR};
  for (int size : {0, 1, 8, 15, 17, 24, 31}) {
    for (Effect e : effects) {
      SCOPED_TRACE("size " + std::to_string(size));
      // The glyph's bytes, then a fence the effect must not touch.
      std::vector<uint8_t> buffer(static_cast<std::size_t>(size) + 40, 0xA5);
      for (int k = 0; k < size; ++k) buffer[static_cast<std::size_t>(k)] = static_cast<uint8_t>(0x18 << (k % 4));
      std::vector<uint8_t> before = buffer;
      e(buffer.data(), static_cast<i16>(size));
      EXPECT_TRUE(std::equal(before.begin() + size, before.end(), buffer.begin() + size)) << "past the glyph";
      if (e == IMAGE_OUL || e == IMAGE_THR) {
        EXPECT_EQ(before, buffer) << "outline and relief of no glyph's size";
      }
    }
  }
}

TEST_F(AttributedText, NoAttributesIsPlainText) {
  for (int method : {0, -1, 1}) {
    IMAGE_OPSW(static_cast<i16>(method));
    BOX_FILL(0, 0, 80, 60, 3);
    HE_OUTS(2, 4, 14, "A가♣뷁"_jh);
    auto plain = screen();
    BOX_FILL(0, 0, 80, 60, 3);
    HE_OUTS_ATTR(2, 4, 0, 14, "A가♣뷁"_jh);
    EXPECT_EQ(screen(), plain) << method;
    EXPECT_EQ(hgl::display.METHOD, IMAGE_OPSR());
  }
}

TEST_F(AttributedText, UnderlineRunsUnbroken) {
  HE_OUTS_ATTR(2, 4, 0x20, 14, "A가♣b"_jh);
  EXPECT_EQ(count(16, 47, 64, 48, 14), 48);  // line 15 of every glyph, columns 2-7
  EXPECT_EQ(count(0, 47, 16, 48, 14) + count(64, 47, 640, 48, 14), 0);
}

TEST_F(AttributedText, EffectsApplyInTheirOrder) {
  // A one-pixel English glyph at column 3, line 5.
  testing_support::FixtureFonts one;
  std::fill(one.english.begin(), one.english.end(), 0);
  one.english[16 * 'a' + 5] = 0x10;
  EFONT_SET(&one.eng);
  struct Case {
    int attributes;
    Pixels out;
  };
  Pixels line15;
  for (int c = 0; c < 8; ++c) line15.insert({c, 15});
  Pixels ring_and_line = line15;
  ring_and_line.insert({{2, 5}, {4, 5}, {3, 4}, {3, 6}});
  const Case cases[] = {
      // Outline, then relief of the outline (not of the glyph).
      {0x04 | 0x08, ink_of(apply(IMAGE_THR, glyph_of(16, {{2, 5}, {4, 5}, {3, 4}, {3, 6}})))},
      // Outline before underline: the underline stays a full line.
      {0x04 | 0x20, ring_and_line},
      // Underline and bold before dim: the dim takes the pattern's half of
      // the full line 15 (odd: 0x55) and of the widened dot, (3, 5) only.
      {0x20 | 0x10 | 0x01, {{3, 5}, {1, 15}, {3, 15}, {5, 15}, {7, 15}}},
      // Dim before shade: the result is the pattern.
      {0x01 | 0x02, ink_of(apply(IMAGE_SHA, std::vector<uint8_t>(16, 0)))},
      // Bits beyond 0x20 are ignored.
      {0x40 | 0x80 | 0x100, {{3, 5}}},
  };
  for (const auto& c : cases) {
    BOX_FILL(0, 0, 10, 4, 0);
    HE_OUTS_ATTR(1, 0, static_cast<i16>(c.attributes), 14, "a");
    EXPECT_EQ(ink_of(cell(1, 0, 1, 14)), c.out) << c.attributes;
    EXPECT_EQ(count(0, 0, 80, 32, 14), static_cast<int>(c.out.size())) << c.attributes;
  }
  ASSERT_NE(ink_of(apply(IMAGE_THR, glyph_of(16, {{3, 5}}))), cases[0].out);
  // Syllables and symbols take the 16 x 16 paths: bold stays within bytes.
  BOX_FILL(0, 0, 10, 4, 0);
  HE_OUTS_ATTR(0, 0, 0x10, 14, "\xD4\x81");
  auto bold = fonts.symbols;
  std::vector<uint8_t> sym(bold.begin() + 32, bold.begin() + 64);
  EXPECT_EQ(cell(0, 0, 2, 14), apply(IMAGE_BOL, sym));
}

}  // namespace
