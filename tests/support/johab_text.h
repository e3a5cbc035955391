// Test oracle: Hangul syllables between Unicode and Johab by the Unicode
// syllable arithmetic, independent of the library's own tables.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace testing_support {

// Byte strings of the tests (stored text, expected buffers), joined with +.
using Bytes = std::vector<uint8_t>;
inline Bytes operator+(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Johab medial index of Unicode vowel number 0..20 (ㅏ..ㅣ).
inline constexpr int kJohabMedial[21] = {3, 4, 5, 6, 7, 10, 11, 12, 13, 14, 15, 18, 19, 20, 21, 22, 23, 26, 27, 28, 29};

inline uint16_t johab_of_syllable(char32_t s) {
  int i = static_cast<int>(s - 0xAC00);
  int l = i / (21 * 28), v = i / 28 % 21, t = i % 28;
  int f = t == 0 ? 1 : t <= 16 ? t + 1 : t + 2;
  return static_cast<uint16_t>(0x8000 | (l + 2) << 10 | kJohabMedial[v] << 5 | f);
}

// The Unicode syllable of a Johab code with an initial and a vowel (and any
// final); 0 for a code that is no whole syllable.
inline char32_t syllable_of_johab(uint16_t c) {
  int l = (c >> 10 & 31) - 2, m = c >> 5 & 31, f = c & 31;
  int v = -1;
  for (int k = 0; k < 21; ++k)
    if (kJohabMedial[k] == m) v = k;
  int t = f == 1 ? 0 : f <= 17 ? f - 1 : f >= 19 ? f - 2 : -1;
  if (!(c & 0x8000) || l < 0 || l > 18 || v < 0 || t < 0 || t > 27) return 0;
  return static_cast<char32_t>(0xAC00 + (l * 21 + v) * 28 + t);
}

inline std::u32string utf32_of_utf8(std::string_view s) {
  std::u32string out;
  for (std::size_t i = 0; i < s.size();) {
    auto b = static_cast<unsigned char>(s[i]);
    int n = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
    char32_t c = n == 1 ? b : n == 2 ? b & 0x1F : n == 3 ? b & 0x0F : b & 0x07;
    for (int k = 1; k < n; ++k) c = c << 6 | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    out += c;
    i += n;
  }
  return out;
}

// UTF-8 text of syllables and ASCII as the bytes the library stores.
inline std::vector<uint8_t> johab_bytes(std::string_view utf8) {
  std::vector<uint8_t> out;
  for (char32_t c : utf32_of_utf8(utf8)) {
    if (c < 0x80) {
      out.push_back(static_cast<uint8_t>(c));
    } else {
      uint16_t j = johab_of_syllable(c);
      out.push_back(static_cast<uint8_t>(j >> 8));
      out.push_back(static_cast<uint8_t>(j & 0xFF));
    }
  }
  return out;
}

// The NUL-terminated bytes at p.
inline std::vector<uint8_t> c_bytes(const uint8_t* p) {
  std::vector<uint8_t> out;
  while (*p) out.push_back(*p++);
  return out;
}

}  // namespace testing_support
