// Johab <-> Unicode conversion and the compile-time Johab literals.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "hangul/text/text.h"

namespace {

using johab::code_to_unicode;
using johab::unicode_to_code;

std::string bytes(std::initializer_list<int> b) {
  std::string s;
  for (int v : b) s += static_cast<char>(v);
  return s;
}

// The literal conversion runs at compile time; these hold or the test does
// not build.
static_assert(std::string_view("가"_jh) == "\x88\x61");
static_assert(johab::literal<"한 A">().size() == 5);
static_assert(johab::encode_utf8("€") == -1);         // no Johab or symbol code
static_assert(johab::encode_utf8("\xEA\xB0") == -1);  // cut UTF-8
static_assert(johab::encode_utf8("\xC0\x80") == -1);  // overlong NUL

TEST(Johab, KnownSyllables) {
  const std::pair<char32_t, uint16_t> cases[] = {{U'가', 0x8861}, {U'각', 0x8862}, {U'고', 0x89A1}, {U'글', 0x8B69},
                                                 {U'의', 0xB781}, {U'한', 0xD065}, {U'뷁', 0xA6CA}, {U'힣', 0xD3BD},
                                                 {U'ㄱ', 0x8841}, {U'ㅏ', 0x8461}, {U'ㄳ', 0x8444}, {U'ㅣ', 0x87A1}};
  for (auto [ch, code] : cases) {
    EXPECT_EQ(unicode_to_code(ch), code) << static_cast<unsigned>(ch);
    johab::Chars back = code_to_unicode(code);
    ASSERT_EQ(back.n, 1);
    EXPECT_EQ(back.c[0], ch);
  }
}

TEST(Johab, AllSyllablesRoundTrip) {
  std::set<uint16_t> seen;
  for (char32_t ch = 0xAC00; ch <= 0xD7A3; ++ch) {
    uint16_t code = unicode_to_code(ch);
    johab::Parts p = johab::split(code);
    unsigned s = ch - 0xAC00;
    ASSERT_TRUE(p.valid) << std::hex << code;
    // Unicode's decomposition and the Johab fields name the same letters.
    EXPECT_EQ(p.initial, static_cast<int>(s / 588 + 1));
    EXPECT_EQ(p.vowel, static_cast<int>(s / 28 % 21 + 1));
    EXPECT_EQ(p.final, static_cast<int>(s % 28));
    johab::Chars back = code_to_unicode(code);
    ASSERT_EQ(back.n, 1);
    ASSERT_EQ(back.c[0], ch);
    EXPECT_TRUE(seen.insert(code).second);
  }
  EXPECT_EQ(seen.size(), 11172u);
}

// Every Johab code decodes to text that converts back to the same code,
// except a lone final that is also an initial (shown as the same jamo, read
// back as the initial) and codes whose fields name nothing (U+FFFD).
TEST(Johab, EveryCodeRoundTripsThroughText) {
  int valid = 0, lone_final_as_initial = 0;
  for (uint32_t code = 0x8000; code <= 0xFFFF; ++code) {
    if ((code >> 8) == johab::kSymbolLead || (code & 0xFF) == 0) continue;
    char text[3] = {static_cast<char>(code >> 8), static_cast<char>(code & 0xFF), 0};
    std::string utf8 = johab::decode_utf8(text);
    johab::Parts p = johab::split(static_cast<uint16_t>(code));
    if (!p.valid) {
      EXPECT_EQ(utf8, "\xEF\xBF\xBD") << std::hex << code;
      continue;
    }
    ++valid;
    char again[8] = {};
    ASSERT_EQ(johab::encode_utf8(utf8, again, sizeof again), 2) << std::hex << code;
    uint16_t back = static_cast<uint16_t>(static_cast<uint8_t>(again[0]) << 8 | static_cast<uint8_t>(again[1]));
    if (back != code) {
      johab::Parts q = johab::split(back);
      EXPECT_TRUE(!p.initial && !p.vowel && q.initial && !q.vowel && !q.final) << std::hex << code;
      ++lone_final_as_initial;
    }
  }
  EXPECT_EQ(valid, 20 * 22 * 28);
  EXPECT_EQ(lone_final_as_initial, 16);  // the 27 finals less the 11 clusters
}

TEST(Johab, CompatibilityJamoAndFillers) {
  for (char32_t ch = 0x3131; ch <= 0x3163; ++ch) {
    uint16_t code = unicode_to_code(ch);
    ASSERT_NE(code, 0) << static_cast<unsigned>(ch);
    johab::Chars back = code_to_unicode(code);
    ASSERT_EQ(back.n, 1);
    EXPECT_EQ(back.c[0], ch);
  }
  EXPECT_EQ(unicode_to_code(0x3164), johab::kBlank);
  EXPECT_EQ(unicode_to_code(0x3000), johab::kBlank);
  EXPECT_EQ(code_to_unicode(johab::kBlank).c[0], 0x3164u);
  // Parts without a syllable or jamo of their own: conjoining jamo.
  EXPECT_EQ(johab::decode_utf8(bytes({0x88, 0x49, 0}).c_str()), "\u1100\u1160\u11AF");  // ㄱ + ㄹ, no vowel
  EXPECT_EQ(johab::decode_utf8(bytes({0x84, 0x65, 0}).c_str()), "\u115F\u1161\u11AB");  // ㅏ + ㄴ, no initial
  EXPECT_EQ(std::string("\u115F\u1161\u11AB"_jh), bytes({0x84, 0x65}));
}

TEST(Johab, Symbols) {
  EXPECT_EQ(std::string("♣♠‼"_jh), bytes({0xD4, 0x85, 0xD4, 0x86, 0xD4, 0x93}));
  int shown = 0;
  for (int n = 0; n < 128; ++n) {
    char text[3] = {static_cast<char>(0xD4), static_cast<char>(0x80 + n), 0};
    std::string utf8 = johab::decode_utf8(text);
    if (johab::kSymbolUnicode[n] == 0) {
      EXPECT_EQ(utf8, "\xEF\xBF\xBD");
      continue;
    }
    ++shown;
    char again[4] = {};
    ASSERT_EQ(johab::encode_utf8(utf8, again, sizeof again), 2) << n;
    EXPECT_EQ(std::string(again, 2), std::string(text, 2)) << n;
  }
  EXPECT_EQ(shown, 126);                                      // all but the blank glyph 0 and the last
  EXPECT_EQ(johab::decode_utf8("\xD4\x41"), "\xEF\xBF\xBD");  // no symbol below 80h
}

TEST(Johab, DecodeText) {
  EXPECT_EQ(johab::decode_utf8("A\n\t~"), "A\\x0A\\x09~");
  // DEL is a control character too: a transcript line holds none.
  EXPECT_EQ(johab::decode_utf8("a\x7F"), "a\\x7F");
  EXPECT_EQ(johab::decode_english_utf8("\x7Fz"), "\\x7Fz");
  EXPECT_EQ(johab::decode_utf8(("성격 검사: "_jh + std::string("12")).c_str()), "성격 검사: 12");
  // A lead byte directly before the NUL: nothing past it is read.
  EXPECT_EQ(johab::decode_utf8(bytes({'a', 0x88, 0}).c_str()), "a\xEF\xBF\xBD");
  EXPECT_EQ(johab::decode_utf8("\x88\x61\x88\x61", 3), "가\xEF\xBF\xBD");
  EXPECT_EQ(johab::decode_english_utf8("\x88\x61\x01"),
            "\xC3\xAA"
            "a\\x01");  // ê a
}

}  // namespace
