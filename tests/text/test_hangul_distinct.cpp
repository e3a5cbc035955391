// How far apart the composed syllables are: every syllable drawn by the
// library's own text output on VGA, its 16x16 ink read back from the screen,
// and the Hamming distance (pixels that differ) taken over all pairs.
//
// Floors: no two of the 2,350 KS X 1001 syllables (the ones in everyday
// text) one or two pixels apart, at most 100 pairs three pixels apart, and
// all 11,172 syllables pairwise distinct. The figures and the closest pairs
// are printed on every run.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "hangul/display/display.h"
#include "hangul/text/text.h"
#include "tests/support/fixture.h"
#include "tools/ks_x_1001.h"

namespace {

using Ink = std::array<uint64_t, 4>;  // 256 pixels, line-major, four lines a word

int distance(const Ink& a, const Ink& b) {
  int d = 0;
  for (int k = 0; k < 4; ++k) d += std::popcount(a[k] ^ b[k]);
  return d;
}

// A syllable (U+AC00-U+D7A3, three bytes in UTF-8) for the messages.
std::string utf8(char32_t c) {
  const char s[4] = {static_cast<char>(0xE0 | (c >> 12)), static_cast<char>(0x80 | ((c >> 6) & 0x3F)),
                     static_cast<char>(0x80 | (c & 0x3F)), 0};
  return s;
}

constexpr int kFar = 5;  // distances 0..4 are counted one by one

struct Figures {
  std::array<long, kFar> pairs{};                      // pairs at distance 0..4
  std::vector<std::pair<char32_t, char32_t>> closest;  // at the least distance
  int least = 256;
};

Figures pairwise(const std::vector<char32_t>& syllables, const std::vector<Ink>& ink) {
  Figures f;
  for (std::size_t i = 0; i < ink.size(); ++i)
    for (std::size_t j = i + 1; j < ink.size(); ++j) {
      const int d = distance(ink[i], ink[j]);
      if (d >= kFar && d > f.least) continue;
      if (d < kFar) ++f.pairs[static_cast<std::size_t>(d)];
      if (d < f.least) {
        f.least = d;
        f.closest.clear();
      }
      if (d == f.least && f.closest.size() < 40) f.closest.emplace_back(syllables[i], syllables[j]);
    }
  return f;
}

std::string report(const char* what, const Figures& f) {
  std::ostringstream s;
  s << what << ": pairs at 0/1/2/3/4 px:";
  for (long n : f.pairs) s << ' ' << n;
  s << "; least distance " << f.least << ':';
  for (auto [a, b] : f.closest) s << ' ' << utf8(a) << '/' << utf8(b);
  return s.str();
}

class HangulDistinctness : public testing_support::MachineTest {
 protected:
  // The ink of each syllable as HE_OUTS draws it, 1,200 to a screen.
  std::vector<Ink> draw(const std::vector<char32_t>& syllables) {
    std::vector<Ink> out;
    out.reserve(syllables.size());
    for (std::size_t start = 0; start < syllables.size(); start += 1200) {
      EXPECT_EQ(INIT_MODE(0), 0);
      const std::size_t n = std::min<std::size_t>(1200, syllables.size() - start);
      for (std::size_t k = 0; k < n; ++k) {
        const uint16_t code = johab::unicode_to_code(syllables[start + k]);
        const char text[3] = {static_cast<char>(code >> 8), static_cast<char>(code & 0xFF), 0};
        HE_OUTS(static_cast<i16>(2 * (k % 40)), static_cast<i16>(2 * (k / 40)), 15, text);
      }
      const pc::Machine::Frame frame = machine().visible_frame();
      for (std::size_t k = 0; k < n; ++k) {
        Ink g{};
        const int x0 = static_cast<int>(16 * (k % 40)), y0 = static_cast<int>(16 * (k / 40));
        for (int r = 0; r < 16; ++r)
          for (int c = 0; c < 16; ++c)
            if (frame.pixels[static_cast<std::size_t>((y0 + r) * frame.width + x0 + c)])
              g[static_cast<std::size_t>(r / 4)] |= uint64_t{1} << (16 * (r % 4) + c);
        out.push_back(g);
      }
    }
    return out;
  }
};

TEST_F(HangulDistinctness, CommonSyllablesStayApartAndAllAreDistinct) {
  const std::vector<char32_t> common = ks_x_1001::syllables();
  ASSERT_EQ(common.size(), 2350u) << "EUC-KR conversion unavailable";
  std::vector<char32_t> all;
  for (char32_t u = 0xAC00; u <= 0xD7A3; ++u) all.push_back(u);

  const std::vector<Ink> ink = draw(all);
  ASSERT_EQ(ink.size(), all.size());
  // A syllable drawn without ink would mean the read-back looked elsewhere.
  for (std::size_t k = 0; k < ink.size(); ++k) ASSERT_NE(ink[k], Ink{}) << utf8(all[k]) << " drew nothing";
  std::vector<Ink> common_ink;
  for (char32_t u : common) common_ink.push_back(ink[u - 0xAC00]);

  const Figures ks = pairwise(common, common_ink);
  const Figures every = pairwise(all, ink);
  std::cout << report("KS X 1001 (2,350)", ks) << "\n" << report("all 11,172", every) << "\n";

  EXPECT_EQ(ks.pairs[0] + ks.pairs[1] + ks.pairs[2], 0) << report("KS X 1001", ks);
  EXPECT_LE(ks.pairs[3], 100) << report("KS X 1001", ks);
  EXPECT_EQ(every.pairs[0], 0) << report("all", every);
}

}  // namespace
