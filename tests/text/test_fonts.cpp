// The built-in font tables: layout, ink boxes, the lines kept free in the
// English font, the symbols at their named places, box-drawing strokes that
// meet across glyph edges, and the quality of the syllables the Hangul part
// sets compose (all KS X 1001 syllables distinct, parts hardly overlapping).
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "hangul/text/detail/fonts.h"
#include "tools/ks_x_1001.h"

namespace {

struct Box {
  int top, bottom, left, right;  // inclusive
};

using Glyph16 = std::array<uint16_t, 16>;  // bit 15 = leftmost pixel

Glyph16 glyph16(const uint8_t* p) {
  Glyph16 g{};
  for (int r = 0; r < 16; ++r) g[r] = static_cast<uint16_t>(p[2 * r] << 8 | p[2 * r + 1]);
  return g;
}

bool ink(const Glyph16& g, int r, int c) { return (g[r] >> (15 - c)) & 1; }

int ink_count(const Glyph16& g) {
  int n = 0;
  for (uint16_t row : g) n += __builtin_popcount(row);
  return n;
}

// The ink outside the box, as pixels counted.
int outside(const Glyph16& g, const Box& b) {
  int n = 0;
  for (int r = 0; r < 16; ++r)
    for (int c = 0; c < 16; ++c)
      if (ink(g, r, c) && (r < b.top || r > b.bottom || c < b.left || c > b.right)) ++n;
  return n;
}

struct PartTable {
  const char* name;
  const uint8_t* data;
  int sets, per_set, letters;
  std::vector<Box> boxes;
};

const PartTable kParts[] = {
    {"initial",
     r_han_f,
     8,
     20,
     19,
     {{2, 9, 0, 9},
      {1, 8, 1, 13},
      {1, 7, 1, 13},
      {1, 7, 1, 10},
      {1, 7, 1, 10},
      {1, 8, 0, 9},
      {1, 6, 1, 13},
      {1, 7, 1, 10}}},
    {"vowel", r_han_m, 4, 22, 21, {{1, 13, 1, 15}, {1, 14, 1, 15}, {1, 10, 1, 15}, {1, 9, 1, 15}}},
    {"final", r_han_l, 4, 28, 27, {{10, 14, 3, 14}, {10, 14, 3, 15}, {10, 14, 3, 15}, {10, 14, 1, 14}}},
};

Glyph16 part(const PartTable& t, int set, int index) { return glyph16(t.data + (set * t.per_set + index) * 32); }

TEST(FontTables, HangulPartsLieInTheirSetsBoxes) {
  for (const auto& t : kParts) {
    for (int s = 0; s < t.sets; ++s) {
      EXPECT_EQ(ink_count(part(t, s, 0)), 0) << t.name << " set " << s << " glyph 0";
      for (int i = 1; i <= t.letters; ++i) {
        Glyph16 g = part(t, s, i);
        EXPECT_GT(ink_count(g), 0) << t.name << " set " << s << " glyph " << i;
        EXPECT_EQ(outside(g, t.boxes[s]), 0) << t.name << " set " << s << " glyph " << i;
      }
    }
  }
}

TEST(FontTables, EnglishLowerHalfKeepsTopAndBottomLinesFree) {
  for (int n = 0; n < 0x80; ++n) {
    EXPECT_EQ(r_eng_e[16 * n], 0) << "glyph " << n;
    EXPECT_EQ(r_eng_e[16 * n + 15], 0) << "glyph " << n;
  }
  EXPECT_EQ(std::count(r_eng_e, r_eng_e + 16, 0), 16) << "glyph 0 is blank";
  for (int n = 1; n < 0x100; ++n) {
    if (n == 0x20 || n == 0xFF) continue;  // space and no-break space
    EXPECT_FALSE(std::all_of(r_eng_e + 16 * n, r_eng_e + 16 * n + 16, [](uint8_t b) { return b == 0; }))
        << "glyph " << n;
  }
  // The letters keep their VGA shapes: the cross bar of 'H' and the
  // underscore on the lowest line the lower half may use.
  auto row = [](int ch, int r) { return r_eng_e[16 * ch + r]; };
  int h_bar = 0;
  for (int r = 1; r < 15; ++r) h_bar = std::max(h_bar, __builtin_popcount(row('H', r)));
  EXPECT_GE(h_bar, 5);
  int underscore_line = 0;
  for (int r = 1; r < 15; ++r)
    if (row('_', r)) underscore_line = r;
  EXPECT_GE(underscore_line, 13);
}

TEST(FontTables, SymbolsAtTheirNamedPlacesAreDrawn) {
  std::vector<int> named = {5, 6, 0x13, 0x18, 0x19, 0x1A, 0x1B, 0x1E, 0x1F};
  for (int n = 1; n < 127; ++n) named.push_back(n);  // 127 is the no-break space
  for (int n : named) EXPECT_GT(ink_count(glyph16(i_g_hg + 32 * n)), 0) << "symbol " << n;
  EXPECT_EQ(ink_count(glyph16(i_g_hg)), 0);
  EXPECT_EQ(ink_count(glyph16(i_g_hg + 32 * 127)), 0);
  // The arrows point their own ways: up has its widest line below its
  // narrowest, down the other way round.
  auto widest_line = [](const Glyph16& g) {
    int best = 0, at = 0;
    for (int r = 0; r < 16; ++r)
      if (__builtin_popcount(g[r]) > best) best = __builtin_popcount(g[r]), at = r;
    return at;
  };
  EXPECT_GT(widest_line(glyph16(i_g_hg + 32 * 0x1E)), 8) << "triangle up is widest at its base";
  EXPECT_LT(widest_line(glyph16(i_g_hg + 32 * 0x1F)), 8) << "triangle down is widest at its top";
}

// Box-drawing symbols (CP437 B3h-DAh at symbol 48 + code - B0h): their arms,
// up, down, left, right (0 none, 1 single, 2 double).
struct Arms {
  int code, up, down, left, right;
};
const Arms kBox[] = {
    {0xB3, 1, 1, 0, 0}, {0xB4, 1, 1, 1, 0}, {0xB5, 1, 1, 2, 0}, {0xB6, 2, 2, 1, 0}, {0xB7, 0, 2, 1, 0},
    {0xB8, 0, 1, 2, 0}, {0xB9, 2, 2, 2, 0}, {0xBA, 2, 2, 0, 0}, {0xBB, 0, 2, 2, 0}, {0xBC, 2, 0, 2, 0},
    {0xBD, 2, 0, 1, 0}, {0xBE, 1, 0, 2, 0}, {0xBF, 0, 1, 1, 0}, {0xC0, 1, 0, 0, 1}, {0xC1, 1, 0, 1, 1},
    {0xC2, 0, 1, 1, 1}, {0xC3, 1, 1, 0, 1}, {0xC4, 0, 0, 1, 1}, {0xC5, 1, 1, 1, 1}, {0xC6, 1, 1, 0, 2},
    {0xC7, 2, 2, 0, 1}, {0xC8, 2, 0, 0, 2}, {0xC9, 0, 2, 0, 2}, {0xCA, 2, 0, 2, 2}, {0xCB, 0, 2, 2, 2},
    {0xCC, 2, 2, 0, 2}, {0xCD, 0, 0, 2, 2}, {0xCE, 2, 2, 2, 2}, {0xCF, 1, 0, 2, 2}, {0xD0, 2, 0, 1, 1},
    {0xD1, 0, 1, 2, 2}, {0xD2, 0, 2, 1, 1}, {0xD3, 2, 0, 0, 1}, {0xD4, 1, 0, 0, 2}, {0xD5, 0, 1, 0, 2},
    {0xD6, 0, 2, 0, 1}, {0xD7, 2, 2, 1, 1}, {0xD8, 1, 1, 2, 2}, {0xD9, 1, 0, 1, 0}, {0xDA, 0, 1, 0, 1},
};

Glyph16 symbol(int cp437) { return glyph16(i_g_hg + 32 * (48 + cp437 - 0xB0)); }

// The ink of one edge as a 16-bit pattern: edge 0 top line, 1 bottom line,
// 2 left column, 3 right column.
uint16_t edge(const Glyph16& g, int which) {
  if (which == 0) return g[0];
  if (which == 1) return g[15];
  uint16_t v = 0;
  for (int r = 0; r < 16; ++r) v = static_cast<uint16_t>(v << 1 | ink(g, r, which == 2 ? 0 : 15));
  return v;
}

TEST(FontTables, BoxDrawingStrokesMeetAcrossGlyphEdges) {
  int pairs = 0;
  for (const auto& a : kBox) {
    const Glyph16 ga = symbol(a.code);
    // An edge without an arm is blank; an arm of weight w shows w strokes.
    const int arms[4] = {a.up, a.down, a.left, a.right};
    for (int e = 0; e < 4; ++e)
      EXPECT_EQ(__builtin_popcount(edge(ga, e)), arms[e]) << std::hex << a.code << " edge " << e;
    for (const auto& b : kBox) {
      const Glyph16 gb = symbol(b.code);
      if (a.right && a.right == b.left) {
        EXPECT_EQ(edge(ga, 3), edge(gb, 2)) << std::hex << a.code << " beside " << b.code;
        ++pairs;
      }
      if (a.down && a.down == b.up) {
        EXPECT_EQ(edge(ga, 1), edge(gb, 0)) << std::hex << a.code << " above " << b.code;
        ++pairs;
      }
    }
  }
  EXPECT_GT(pairs, 500);
}

// ---- Syllable composition by the glyph-set rules --------------------------

// Vowel set by initial index, without / with a final.
int vowel_set(int initial, bool final) {
  if (initial == 0) return 0;
  const bool k = initial == 1 || initial == 16;  // ㄱ, ㅋ
  return final ? (k ? 2 : 3) : (k ? 0 : 1);
}
// By vowel index: final set, initial set without a final, initial set with one.
constexpr int kFinalSet[22] = {0, 0, 2, 0, 2, 1, 2, 1, 2, 3, 0, 2, 1, 3, 3, 1, 2, 1, 3, 3, 1, 1};
constexpr int kInitialSet[2][22] = {{0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 3, 3, 3, 1, 2, 4, 4, 4, 2, 1, 3, 0},
                                    {0, 5, 5, 5, 5, 5, 5, 5, 5, 6, 7, 7, 7, 6, 6, 7, 7, 7, 6, 6, 7, 5}};

struct Composed {
  Glyph16 glyph{};
  int overlap = 0;  // pixels inked by more than one part
};

// i 1-19, v 1-21, f 0-27 (0 = no final).
Composed compose(int i, int v, int f) {
  const Glyph16 parts[3] = {part(kParts[0], kInitialSet[f != 0][v], i), part(kParts[1], vowel_set(i, f != 0), v),
                            f ? part(kParts[2], kFinalSet[v], f) : Glyph16{}};
  Composed c;
  for (int r = 0; r < 16; ++r) {
    uint16_t seen = 0, twice = 0;
    for (const auto& p : parts) {
      twice = static_cast<uint16_t>(twice | (seen & p[r]));
      seen |= p[r];
    }
    c.glyph[r] = seen;
    c.overlap += __builtin_popcount(twice);
  }
  return c;
}

TEST(FontTables, ComposedSyllablesAreDistinctAndPartsHardlyOverlap) {
  const auto syllables = ks_x_1001::syllables();
  ASSERT_EQ(syllables.size(), 2350u) << "EUC-KR conversion unavailable";
  std::set<Glyph16> seen;
  int overlapping = 0, worst = 0;
  for (char32_t u : syllables) {
    const int n = static_cast<int>(u - 0xAC00);
    const Composed c = compose(n / 588 + 1, n / 28 % 21 + 1, n % 28);
    EXPECT_TRUE(seen.insert(c.glyph).second) << "U+" << std::hex << static_cast<int>(u) << " repeats a glyph";
    if (c.overlap) ++overlapping;
    worst = std::max(worst, c.overlap);
  }
  EXPECT_LE(overlapping * 10, static_cast<int>(syllables.size())) << overlapping << " syllables overlap";
  EXPECT_LE(worst, 2);
}

}  // namespace
