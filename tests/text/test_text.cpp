// String output, syllable composition and the text variants (background,
// formatted, fixed-width, enlarged), on fixture fonts.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <functional>
#include <memory>
#include <string>

#include "hangul/display/display.h"
#include "hangul/text/detail/text_internal.h"
#include "hangul/text/text.h"
#include "platform/machine.h"
#include "tests/support/planar_check.h"
#include "tests/support/text_fixture.h"

namespace {

using testing_support::fixture_syllable;
using testing_support::Glyph;
using testing_support::TextTest;

class Text : public TextTest {
 protected:
  void SetUp() override {
    ASSERT_EQ(INIT_MODE(0), 0);
    fonts.install();
  }
};

struct SetCase {
  const char* text;
  uint16_t code;
  int i, v, f;           // glyph indices
  int iset, vset, fset;  // sets
};

// The sets each syllable is composed from, read as rules from the tables.
const SetCase kSetCases[] = {
    {"가", 0x8861, 1, 1, 0, 0, 0, 0},  {"각", 0x8862, 1, 1, 1, 5, 2, 0},   {"고", 0x89A1, 1, 9, 0, 1, 0, 3},
    {"글", 0x8B69, 1, 19, 8, 6, 2, 3}, {"의", 0xB781, 12, 20, 0, 3, 1, 1}, {"한", 0xD065, 19, 1, 4, 5, 3, 0},
    {"뷁", 0xA6CA, 8, 16, 9, 7, 3, 2}, {"ㄱ", 0x8841, 1, 0, 0, 0, 0, 0},
};

SyllableSets sets_of(uint16_t code) {
  return syllable_sets(static_cast<uint8_t>(code >> 8), static_cast<uint8_t>(code & 0xFF));
}

// The parts and, for each part there is, its set.
void expect_sets(const SetCase& c) {
  SyllableSets s = sets_of(c.code);
  EXPECT_EQ(s.initial, c.i);
  EXPECT_EQ(s.vowel, c.v);
  EXPECT_EQ(s.final, c.f);
  if (c.i) {
    EXPECT_EQ(s.initial_set, c.iset);
  }
  if (c.v) {
    EXPECT_EQ(s.vowel_set, c.vset);
  }
  if (c.f) {
    EXPECT_EQ(s.final_set, c.fset);
  }
}

TEST_F(Text, CompositionSetChoicesAndPixels) {
  for (const auto& c : kSetCases) {
    SCOPED_TRACE(c.text);
    expect_sets(c);
    uint8_t lead = static_cast<uint8_t>(c.code >> 8), second = static_cast<uint8_t>(c.code & 0xFF);
    BOX_FILL(0, 0, 80, 4, 0);
    const char text[3] = {static_cast<char>(lead), static_cast<char>(second), 0};
    HE_OUTS(20, 2, 14, text);
    EXPECT_EQ(cell16(20, 2, 14), fixture_syllable(c.i, c.iset, c.v, c.vset, c.f, c.fset));
    EXPECT_EQ(count(0, 0, 640, 32, 14), count(160, 16, 176, 32, 14));  // nothing outside columns 20-21
  }
  EXPECT_EQ(std::string("가각고글의한뷁ㄱ"_jh), "\x88\x61\x88\x62\x89\xA1\x8B\x69\xB7\x81\xD0\x65\xA6\xCA\x88\x41");
}

// With the built-in font the same syllables show the OR of exactly those
// parts of its tables.
TEST_F(Text, BuiltInFontComposesTheChosenParts) {
  hgl::fonts = {};
  for (const auto& c : kSetCases) {
    SCOPED_TRACE(c.text);
    Glyph expected{};
    auto add = [&](const uint8_t* table, int set, int per_set, int index) {
      if (index == 0) return;
      for (int k = 0; k < 32; ++k) expected[static_cast<std::size_t>(k)] |= table[(set * per_set + index) * 32 + k];
    };
    add(r_han.initials, c.iset, kInitialsPerSet, c.i);
    add(r_han.vowels, c.vset, kVowelsPerSet, c.v);
    add(r_han.finals, c.fset, kFinalsPerSet, c.f);
    BOX_FILL(0, 0, 80, 4, 0);
    const char text[3] = {static_cast<char>(c.code >> 8), static_cast<char>(c.code & 0xFF), 0};
    HE_OUTS(20, 2, 14, text);
    EXPECT_EQ(cell16(20, 2, 14), expected);
    EXPECT_GT(count(160, 16, 176, 32, 14), 8);  // the font draws something
  }
}

// The selection tables as rules: every combination of initial, vowel and
// final draws exactly its three parts from the sets the rules name.
TEST_F(Text, EverySyllableComposesItsParts) {
  const int first_set[20] = {0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 1, 1, 1};  // ㄱ ㅋ: 0
  for (char32_t ch = 0xAC00; ch <= 0xD7A3; ch += 7) {
    uint16_t code = johab::unicode_to_code(ch);
    johab::Parts p = johab::split(code);
    SyllableSets s = sets_of(code);
    bool has_final = p.final != 0;
    EXPECT_EQ(s.vowel_set, first_set[p.initial] + (has_final ? 2 : 0));
    uint8_t buf[32] = {};
    compose_syllable(static_cast<uint8_t>(code >> 8), static_cast<uint8_t>(code & 0xFF), buf);
    Glyph g;
    std::copy(buf, buf + 32, g.begin());
    const Glyph expected = fixture_syllable(p.initial, s.initial_set, p.vowel, s.vowel_set, p.final, s.final_set);
    ASSERT_EQ(g, expected) << std::hex << code;
    // Composing ORs into what the buffer holds; the text walk's glyph
    // replaces whatever its buffer held.
    uint8_t prefilled[32], walked[32];
    for (int k = 0; k < 32; ++k) prefilled[k] = walked[k] = static_cast<uint8_t>(0x11 << (k % 4) | k);
    compose_syllable(static_cast<uint8_t>(code >> 8), static_cast<uint8_t>(code & 0xFF), prefilled);
    const uint8_t text[3] = {static_cast<uint8_t>(code >> 8), static_cast<uint8_t>(code & 0xFF), 0};
    ASSERT_EQ(text_detail::load_char(text, walked), 2);
    for (int k = 0; k < 32; ++k) {
      ASSERT_EQ(prefilled[k], (static_cast<uint8_t>(0x11 << (k % 4) | k) | expected[k]))
          << std::hex << code << " " << k;
      ASSERT_EQ(walked[k], expected[k]) << std::hex << code << " " << k;
    }
  }
}

// The glyph sets as the syllable shapes they serve, written as groups of
// vowel letters, checked over every syllable with and without a final and
// over the codes that lack a part.
TEST_F(Text, GlyphSetsFollowTheSyllableShapes) {
  // Vowel letters in Johab order are the compatibility jamo U+314F..U+3163.
  auto group = [](const char32_t* letters, int set, int* table) {
    for (const char32_t* l = letters; *l; ++l) table[*l - U'ㅏ' + 1] = set;
  };
  int initial_no_final[22] = {}, initial_with_final[22] = {}, final_set[22] = {};
  group(U"ㅏㅐㅑㅒㅓㅔㅕㅖㅣ", 0, initial_no_final);
  group(U"ㅗㅛㅡ", 1, initial_no_final);
  group(U"ㅜㅠ", 2, initial_no_final);
  group(U"ㅘㅙㅚㅢ", 3, initial_no_final);
  group(U"ㅝㅞㅟ", 4, initial_no_final);
  group(U"ㅏㅐㅑㅒㅓㅔㅕㅖㅣ", 5, initial_with_final);
  group(U"ㅗㅛㅜㅠㅡ", 6, initial_with_final);
  group(U"ㅘㅙㅚㅢㅝㅞㅟ", 7, initial_with_final);
  group(U"ㅏㅑㅘ", 0, final_set);
  group(U"ㅓㅕㅚㅝㅟㅢㅣ", 1, final_set);
  group(U"ㅐㅒㅔㅖㅙㅞ", 2, final_set);
  group(U"ㅗㅛㅜㅠㅡ", 3, final_set);
  for (int i = 1; i <= 19; ++i)
    for (int v = 1; v <= 21; ++v)
      for (int f = 0; f <= 27; f += 3) {  // no final, and nine of the 27
        char32_t ch = static_cast<char32_t>(0xAC00 + ((i - 1) * 21 + (v - 1)) * 28 + f);
        uint16_t code = johab::unicode_to_code(ch);
        SyllableSets s = sets_of(code);
        ASSERT_EQ(s.initial, i) << std::hex << code;
        ASSERT_EQ(s.vowel, v) << std::hex << code;
        ASSERT_EQ(s.final, f) << std::hex << code;
        bool k_like = i == 1 || i == 16;  // ㄱ and ㅋ
        ASSERT_EQ(s.initial_set, f ? initial_with_final[v] : initial_no_final[v]) << std::hex << code;
        ASSERT_EQ(s.vowel_set, (f ? 2 : 0) + (k_like ? 0 : 1)) << std::hex << code;
        if (f) {
          ASSERT_EQ(s.final_set, final_set[v]) << std::hex << code;
        }
      }
  // Codes that lack a part: (lead, second, parts, sets of the parts drawn).
  const SetCase partial[] = {
      {"ㄱ alone", 0x8841, 1, 0, 0, 0, 0, 0},        {"ㄱ and final ㄱ", 0x8842, 1, 0, 1, 0, 0, 0},
      {"ㅏ alone", 0x8461, 0, 1, 0, 0, 0, 0},        {"ㅏ and final ㄴ", 0x8465, 0, 1, 4, 0, 0, 0},
      {"ㅗ and final ㄹ", 0x85A9, 0, 9, 8, 0, 0, 3}, {"final ㄳ alone", 0x8444, 0, 0, 3, 0, 0, 0},
      {"blank", 0x8441, 0, 0, 0, 0, 0, 0},
  };
  for (const auto& c : partial) {
    SCOPED_TRACE(c.text);
    expect_sets(c);
  }
}

TEST_F(Text, SymbolAndJohabLeadBytes) {
  HE_OUTS(4, 6, 15, "\xD4\x85");  // symbol 5
  std::vector<uint8_t> sym(fonts.symbols.begin() + 5 * 32, fonts.symbols.begin() + 6 * 32);
  EXPECT_EQ(cell(4, 6, 2, 15), sym);
  EXPECT_EQ(count(0, 48, 640, 64, 15), count(32, 48, 48, 64, 15));
  // 0xD0 is a Johab lead byte (한), never a symbol.
  HE_OUTS(10, 6, 15, "\xD0\x65");
  EXPECT_EQ(cell16(10, 6, 15), fixture_syllable(19, 5, 1, 3, 4, 0));
  // A symbol code below 80h names no glyph: a blank cell, painted when opaque.
  BOX_FILL(20, 6, 24, 8, 4);
  HE_OUTS(20, 6, 15,
          "\xD4\x41"
          "A");
  EXPECT_TRUE(all(20, 48, 22, 64, 4));
  EXPECT_EQ(cell(22, 6, 1, 15),
            std::vector<uint8_t>(fonts.english.begin() + 16 * 'A', fonts.english.begin() + 16 * 'B'));
  IMAGE_OPSW(-1);
  HE_OUTS(20, 6, 15, "\xD4\x41");
  EXPECT_TRUE(all(20, 48, 22, 64, 0));
}

TEST_F(Text, LeadByteBeforeTheEndDrawsNothingAndReadsNoFurther) {
  // The text ends right after its NUL, so a read past it is caught by the
  // address sanitizer.
  for (const char* t : {"\x88", "A\xD4", "\xD4"}) {
    std::size_t n = std::strlen(t) + 1;
    std::unique_ptr<char[]> text(new char[n]);
    std::memcpy(text.get(), t, n);
    BOX_FILL(0, 0, 80, 4, 0);
    IMAGE_OPSW(-1);
    hgl::display.COLORB = 2;
    HE_OUTS(0, 0, 15, text.get());
    HE_OUTS_LEN(0, 2, 15, 4, text.get());
    HE_OUTS_ATTR(10, 0, 0x04, 15, text.get());
    HE_OUTS_SIZE_XY(20, 0, 1, 1, 15, text.get());
    int english = t[0] == 'A' ? 1 : 0;
    EXPECT_EQ(640 * 16 - count(0, 0, 640, 16, 0), 8 * 16 * english * 3) << t;  // only the A cells are painted
    EXPECT_EQ(count(0, 16, 32, 32, 0), 0) << t;                                // the field is padded with blanks
  }
}

TEST_F(Text, ColumnAdvanceOfMixedText) {
  IMAGE_OPSW(-1);
  hgl::display.COLORB = 1;
  HE_OUTS(10, 4, 15, "A가\n♣B"_jh);
  // A at 10, 가 at 11-12, glyph 10 at 13, the club at 14-15, B at 16.
  EXPECT_EQ(cell(10, 4, 1, 15)[1], 'A');
  EXPECT_EQ(cell16(11, 4, 15), fixture_syllable(1, 0, 1, 0, 0, 0));
  EXPECT_EQ(cell(13, 4, 1, 15)[1], '\n');
  EXPECT_EQ(cell(14, 4, 2, 15)[0], 5);
  EXPECT_EQ(cell(16, 4, 1, 15)[1], 'B');
  EXPECT_EQ(count(80, 32, 136, 48, 1) + count(80, 32, 136, 48, 15), 56 * 16);        // columns 10-16 repainted
  EXPECT_EQ(count(0, 32, 80, 48, 0) + count(136, 32, 640, 48, 0), (80 + 504) * 16);  // nothing else

  // ENG_OUTS draws every byte, the lead byte from the upper half.
  ENG_OUTS(0, 10, 15, "가"_jh);
  EXPECT_EQ(cell(0, 10, 1, 15)[1], 0x88);
  EXPECT_EQ(cell(1, 10, 1, 15)[1], 0x61);
  EXPECT_TRUE(all(2, 80, 3, 96, 0));
  // An empty text draws nothing.
  auto before = screen();
  HE_OUTS(0, 20, 15, "");
  ENG_OUTS(0, 20, 15, "");
  EXPECT_EQ(screen(), before);
}

// Opaque repaints exactly the cells of the text; the start-up method changes
// only ink pixels. Both adapter families.
TEST_F(Text, OpaqueAndTransparentOnBothAdapters) {
  for (const char* profile : {"vga", "hercules"}) {
    SCOPED_TRACE(profile);
    use_profile(*pc::profile_by_name(profile));
    ASSERT_EQ(INIT_MODE(0), 0);
    fonts.install();
    bool herc = hgl::display.MODE_FLAG == 1;
    const int ink = 15, paper = herc ? 0 : 4, under = herc ? 15 : 2;
    const int width = machine().visible_width();
    // The ink of "A한" at column 3, cell row 2, as a picture.
    Glyph a{}, h = fixture_syllable(19, 5, 1, 3, 4, 0);
    for (int k = 0; k < 16; ++k) a[static_cast<std::size_t>(k)] = fonts.english[16 * 'A' + k];
    auto ink_at = [&](int x, int line) {
      if (line < 16 || line >= 32 || x < 24 || x >= 48) return false;
      int l = line - 16;
      if (x < 32) return (a[static_cast<std::size_t>(l)] & (0x80 >> (x - 24))) != 0;
      int px = x - 32;
      return (h[static_cast<std::size_t>(2 * l + px / 8)] & (0x80 >> (px % 8))) != 0;
    };
    for (bool opaque : {false, true}) {
      SCOPED_TRACE(opaque ? "opaque" : "transparent");
      IMAGE_OPSW(opaque ? -1 : 0);
      hgl::display.COLORB = static_cast<i16>(paper);
      BOX_FILL(0, 0, 80, 8, 0);
      for (int line = 0; line < 64; line += 2)
        HORZ_LINE(0, static_cast<i16>(line), static_cast<i16>(width - 1), static_cast<i16>(under));
      auto expected = screen();
      for (int line = 0; line < 64; ++line)
        for (int x = 0; x < width; ++x) {
          auto& px = expected[static_cast<std::size_t>(line * width + x)];
          if (ink_at(x, line)) px = ink;
          else if (opaque && line >= 16 && line < 32 && x >= 24 && x < 48) px = static_cast<uint8_t>(paper);
        }
      HE_OUTS(3, 2, ink, "A한"_jh);
      EXPECT_EQ(screen(), expected);
    }
  }
}

// Every variant draws opaque (on its background) and leaves METHOD and
// COLORB as it found them.
TEST_F(Text, VariantsRestoreMethodAndBackground) {
  struct Variant {
    const char* name;
    std::function<void()> draw;
    int paper;  // the background the cell must show; -1 drawn transparent
  };
  const Variant variants[] = {
      {"HE_OUTS_BK", [] { HE_OUTS_BK(2, 2, 5, 15, "가"_jh); }, 5},
      {"ENG_OUTS_BK", [] { ENG_OUTS_BK(2, 2, 5, 15, "ab"); }, 5},
      {"HE_OUTS_F", [] { HE_OUTS_F(2, 2, 15, "%s", "가"_jh); }, 3},
      {"ENG_OUTS_F", [] { ENG_OUTS_F(2, 2, 15, "%d", 12); }, 3},
      {"HE_OUTS_LEN", [] { HE_OUTS_LEN(2, 2, 15, 2, "가"_jh); }, 3},
      {"ENG_OUTS_LEN", [] { ENG_OUTS_LEN(2, 2, 15, 2, "a"); }, 3},
      {"HE_OUTS_SIZE_XY", [] { HE_OUTS_SIZE_XY(2, 2, 1, 1, 15, "가"_jh); }, -1},
      {"HE_OUTS_ATTR", [] { HE_OUTS_ATTR(2, 2, 0x10, 15, "가"_jh); }, -1},
      {"HE_OUTS", [] { HE_OUTS(2, 2, 15, "가"_jh); }, -1},
  };
  for (const auto& v : variants) {
    SCOPED_TRACE(v.name);
    BOX_FILL(0, 0, 10, 6, 9);
    IMAGE_OPSW(2);  // OR
    hgl::display.COLORB = 3;
    v.draw();
    EXPECT_EQ(hgl::display.METHOD, 16);
    EXPECT_EQ(hgl::display.COLORB, 3);
    int ink = count(16, 16, 32, 32, 15 | 9);  // OR of 15 and 9 is 15
    int paper = v.paper < 0 ? 9 : v.paper;
    EXPECT_EQ(count(16, 16, 32, 32, paper) + ink, 256);
    EXPECT_GT(ink, 0);
    // A following HE_OUTS under the start-up method is transparent again.
    IMAGE_OPSW(0);
    BOX_FILL(0, 0, 10, 6, 9);
    HE_OUTS(2, 2, 15, "가"_jh);
    EXPECT_EQ(count(16, 16, 32, 32, 9) + count(16, 16, 32, 32, 15), 256);
    EXPECT_GT(count(16, 16, 32, 32, 9), 200);
  }
}

struct FieldCase {
  const char* name;
  bool mixed;
  int x, width;
  std::string text;
  // The same picture drawn opaque with plain HE_OUTS: text at x, blanks at
  // blank_x ("" for none).
  std::string shown;
  int blank_x;
  std::string blanks;
};

TEST_F(Text, FixedWidthFields) {
  const FieldCase cases[] = {
      {"width 10", true, 0, 10, "가나다"_jh, "가나다"_jh, 6, "    "},
      {"width 5 at 1: 다 whole past the field", true, 1, 5, "가나다"_jh, "가나다"_jh, 0, ""},
      {"mixed, English", true, 0, 4, "ab가c"_jh, "ab가"_jh, 0, ""},
      {"mixed, short", true, 2, 3, "a", "a", 3, "  "},
      {"width 0", true, 0, 0, "가"_jh, "", 0, ""},
      {"negative", true, 0, -3, "가"_jh, "", 0, ""},
      {"English width 3", false, 0, 3, "abcdef", "abc", 0, ""},
      {"English width 0", false, 0, 0, "abcdef", "", 0, ""},
      {"English empty", false, 0, 4, "", "", 0, "    "},
      {"English of Hangul bytes", false, 1, 3, "가"_jh, "가"_jh, 3, " "},
      {"English negative", false, 0, -1, "ab", "", 0, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    hgl::display.COLORB = 1;
    BOX_FILL(0, 0, 80, 4, 9);
    if (c.mixed) HE_OUTS_LEN(static_cast<i16>(c.x), 0, 15, static_cast<i16>(c.width), c.text.c_str());
    else ENG_OUTS_LEN(static_cast<i16>(c.x), 0, 15, static_cast<i16>(c.width), c.text.c_str());
    EXPECT_EQ(hgl::display.METHOD, 32);
    auto field = screen();
    BOX_FILL(0, 0, 80, 4, 9);
    IMAGE_OPSW(-1);
    if (c.mixed || c.shown.empty()) HE_OUTS(static_cast<i16>(c.x), 0, 15, c.shown.c_str());
    else ENG_OUTS(static_cast<i16>(c.x), 0, 15, c.shown.c_str());
    ENG_OUTS(static_cast<i16>(c.blank_x), 0, 15, c.blanks.c_str());
    IMAGE_OPSW(0);
    EXPECT_EQ(field, screen());
  }
  // Exactly ten columns repainted for a field of ten.
  BOX_FILL(0, 0, 80, 4, 9);
  HE_OUTS_LEN(0, 0, 15, 10, "가나다"_jh);
  EXPECT_EQ(count(0, 0, 640, 16, 9), 70 * 8 * 16);
  EXPECT_EQ(count(0, 0, 80, 16, 9), 0);
}

TEST_F(Text, FormattedText) {
  hgl::display.COLORB = 6;
  EXPECT_EQ(HE_OUTS_F(1, 58, 14, "%d", 123), 3);
  EXPECT_EQ(cell(0 + 1, 58, 1, 14)[1], '1');
  EXPECT_EQ(cell(3, 58, 1, 14)[1], '3');
  EXPECT_EQ(count(8, 464, 32, 480, 6) + count(8, 464, 32, 480, 14), 24 * 16);  // opaque on COLORB, rows 58-59
  EXPECT_EQ(HE_OUTS_F(0, 0, 14, "%s", "가"_jh), 2);
  EXPECT_EQ(HE_OUTS_F(0, 0, 14, "%-8s|", "이름"_jh), 9);
  EXPECT_EQ(cell(8, 0, 1, 14)[1], '|');
  EXPECT_EQ(ENG_OUTS_F(0, 4, 14, "%2s", "A"), 2);
  EXPECT_EQ(cell(1, 4, 1, 14)[1], 'A');
  EXPECT_EQ(HE_OUTS_F(0, 6, 14, "%s", ""), 0);

  // Output longer than the buffer is cut at its end: 255 bytes, and for
  // mixed text never inside a two-byte code.
  std::string long_english(300, 'x');
  EXPECT_EQ(HE_OUTS_F(0, 10, 14, "%s", long_english.c_str()), 255);
  EXPECT_EQ(ENG_OUTS_F(0, 10, 14, "%s", long_english.c_str()), 139);
  std::string cut = std::string(254, 'x') + "가"_jh;
  EXPECT_EQ(HE_OUTS_F(0, 10, 14, "%s", cut.c_str()), 254);
  std::string fits = std::string(253, 'x') + "가"_jh;
  EXPECT_EQ(HE_OUTS_F(0, 10, 14, "%s", fits.c_str()), 255);
}

TEST_F(Text, EnlargedText) {
  // Scale 1 draws what HE_OUTS draws, in both write operations.
  for (int method : {0, -1}) {
    const char* text = "A가♣뷁"_jh;
    IMAGE_OPSW(static_cast<i16>(method));
    BOX_FILL(0, 0, 80, 60, 2);
    HE_OUTS(3, 5, 14, text);
    auto direct = screen();
    BOX_FILL(0, 0, 80, 60, 2);
    EXPECT_EQ(HE_OUTS_SIZE_XY(3, 5, 1, 1, 14, text), 0);
    EXPECT_EQ(screen(), direct) << method;
  }
  // 2 x 3: a syllable 32 x 48 (4 columns, rows 22-27), English 16 x 48.
  IMAGE_OPSW(-1);
  hgl::display.COLORB = 0;
  BOX_FILL(0, 0, 80, 60, 1);
  EXPECT_EQ(HE_OUTS_SIZE_XY(25, 22, 2, 3, 10, "고A"_jh), 0);
  Glyph go = fixture_syllable(1, 1, 9, 0, 0, 0);
  for (int line = 0; line < 48; ++line)
    for (int px = 0; px < 32; ++px) {
      int sl = line / 3, sp = px / 2;
      bool ink = go[static_cast<std::size_t>(2 * sl + sp / 8)] & (0x80 >> (sp % 8));
      ASSERT_EQ(pixel(200 + px, 176 + line), ink ? 10 : 0) << px << "," << line;
    }
  for (int line = 0; line < 48; ++line)
    for (int px = 0; px < 16; ++px) {
      bool ink = fonts.english[16 * 'A' + line / 3] & (0x80 >> (px / 2));
      ASSERT_EQ(pixel(232 + px, 176 + line), ink ? 10 : 0) << px << "," << line;
    }
  EXPECT_EQ(count(0, 0, 640, 480, 1), 640 * 480 - 48 * 48);
  // 2 x 1: a syllable 32 x 16.
  BOX_FILL(0, 0, 80, 60, 1);
  EXPECT_EQ(HE_OUTS_SIZE_XY(11, 23, 2, 1, 14, "가A"_jh), 0);
  EXPECT_EQ(count(0, 0, 640, 480, 1), 640 * 480 - 48 * 16);
  EXPECT_EQ(count(88, 184, 136, 200, 1), 0);
  EXPECT_EQ(machine().heap().blocks(), 0u);
}

// f_size reads source_height lines of source_width / 8 bytes and nothing
// past them: the columns of a width that is not a multiple of 8 beyond a
// line's whole bytes, and a source of no lines, give no ink. Each source is
// followed by a byte of ink that is not its own.
TEST_F(Text, EnlargedBitmapReadsOnlyItsSource) {
  struct Case {
    int source_width, source_height, target_width, target_height;
    std::vector<uint8_t> source;
    int ink;
    const char* why;
  };
  const Case cases[] = {
      {12, 2, 24, 2, {0x00, 0xF0}, 8, "a width of 12 in one byte a line: the last four columns are blank"},
      {16, 2, 32, 2, {0x00, 0x00, 0xF0, 0x0F}, 16, "a whole number of bytes reads them all"},
      {12, 0, 16, 16, {}, 0, "no lines: nothing to read"},
      {4, 3, 16, 3, {}, 0, "narrower than a byte: no whole byte a line"},
  };
  IMAGE_OPSW(-1);
  hgl::display.COLORB = 0;
  for (const auto& c : cases) {
    BOX_FILL(0, 0, 80, 60, 1);
    std::vector<uint8_t> bytes = c.source;
    bytes.push_back(0xFF);
    EXPECT_EQ(f_size(10, 10, 14, bytes.data(), static_cast<i16>(c.target_width), static_cast<i16>(c.target_height),
                     static_cast<i16>(c.source_width), static_cast<i16>(c.source_height)),
              0)
        << c.why;
    EXPECT_EQ(count(0, 0, 640, 480, 14), c.ink) << c.why;
  }
  EXPECT_EQ(machine().heap().blocks(), 0u);
}

TEST_F(Text, EnlargedTextWithoutMemory) {
  // Room for an English glyph's scratch bitmap (24 x 64 bytes at 2 x 3)
  // but not a syllable's (40 x 64).
  auto& heap = machine().heap();
  heap.set_limit(heap.in_use() + 2000);
  IMAGE_OPSW(-1);
  BOX_FILL(0, 0, 80, 60, 1);
  i16 method = hgl::display.METHOD;
  EXPECT_EQ(HE_OUTS_SIZE_XY(10, 10, 2, 3, 14, "A가B"_jh), -1);
  EXPECT_EQ(hgl::display.METHOD, method);
  EXPECT_EQ(count(80, 80, 96, 128, 1), 0);                   // A stays on the screen
  EXPECT_EQ(count(0, 0, 640, 480, 1), 640 * 480 - 16 * 48);  // nothing after it
  EXPECT_EQ(heap.blocks(), 0u);
  heap.set_limit(heap.in_use());
  EXPECT_EQ(f_size(0, 0, 14, fonts.english.data(), 16, 32, 8, 16), -1);
  EXPECT_EQ(count(0, 0, 640, 480, 1), 640 * 480 - 16 * 48);
  // Scales too large for any scratch bitmap fail the same way.
  heap.set_limit(machine().heap().kDefaultLimit);
  EXPECT_EQ(HE_OUTS_SIZE_XY(0, 0, 40, 40, 14, "가"_jh), -1);
  EXPECT_EQ(HE_OUTS_SIZE_XY(0, 0, 3000, 1, 14, "가"_jh), -1);
  EXPECT_EQ(count(0, 0, 640, 480, 1), 640 * 480 - 16 * 48);
  EXPECT_EQ(heap.blocks(), 0u);
}

TEST_F(Text, FontSetters) {
  EXPECT_EQ(hgl::fonts.hfb, &fonts.han);
  EXPECT_EQ(hgl::fonts.efb, &fonts.eng);
  EXPECT_EQ(hgl::fonts.hgfb, &fonts.sym);
  testing_support::FixtureFonts other;
  other.english[16 * 'A' + 1] = 0x5A;
  EFONT_SET(&other.eng);
  HE_OUTS(0, 0, 15, "A");
  EXPECT_EQ(cell(0, 0, 1, 15)[1], 0x5A);
  hgl::fonts = {};
  EXPECT_EQ(hgl::fonts.hfb, &r_han);
  EXPECT_EQ(hgl::fonts.efb, &r_eng);
  EXPECT_EQ(hgl::fonts.hgfb, &i_g);
}

// A null record leaves nothing to draw from: each setter takes it as the
// built-in font, and text draws as with the built-in fonts.
TEST_F(Text, ANullFontIsTheBuiltInOne) {
  const char* text = "A가★"_jh;
  HFONT_SET(nullptr);
  EFONT_SET(nullptr);
  GFONT_SET(nullptr);
  EXPECT_EQ(hgl::fonts.hfb, &r_han);
  EXPECT_EQ(hgl::fonts.efb, &r_eng);
  EXPECT_EQ(hgl::fonts.hgfb, &i_g);
  HE_OUTS(0, 0, 15, text);
  const std::vector<int> drawn = screen_pixels();
  ASSERT_EQ(INIT_MODE(0), 0);
  hgl::fonts = {};
  HE_OUTS(0, 0, 15, text);
  EXPECT_EQ(screen_pixels(), drawn);
  EXPECT_GT(count(0, 0, 40, 16, 15), 40);
}

// Positions off the screen never write outside video memory: rows without
// a row-table entry draw nothing, other positions stay in the adapter's
// 64 KiB.
TEST_F(Text, PositionsOffTheScreen) {
  for (const char* profile : {"vga", "hercules"}) {
    SCOPED_TRACE(profile);
    use_profile(*pc::profile_by_name(profile));
    ASSERT_EQ(INIT_MODE(0), 0);
    fonts.install();
    auto before = screen();
    for (i16 y : {i16{-1}, i16{-30000}, i16{kYTableEntries}, i16{32767}}) {
      HE_OUTS(0, y, 15, "A가♣"_jh);
      HE_OUTS_LEN(0, y, 15, 6, "가"_jh);
      HE_OUTS_ATTR(0, y, 0x3F, 15, "A가"_jh);
      EXPECT_EQ(HE_OUTS_SIZE_XY(0, y, 2, 2, 15, "A가"_jh), 0);
      ENG_OUT(0, y, 15, 'A');
    }
    EXPECT_EQ(screen(), before);
    for (i16 x : {i16{-32768}, i16{32767}, i16{79}}) {
      for (i16 y : {i16{0}, i16{58}, i16{kYTableEntries - 1}}) {
        HE_OUTS(x, y, 15, "가나다라"_jh);
        HE_OUTS_SIZE_XY(x, y, 4, 4, 15, "가"_jh);
      }
    }
    ENG_OUT(0, 0, 15, 0x1FF);  // the low byte names the glyph
    EXPECT_EQ(cell(0, 0, 1, 15)[1], 0xFF);
  }
}

TEST_F(Text, BufferOperations) {
  uint8_t a[40], b[40];
  BUF_SET(a, 0x1A5, 40);
  EXPECT_EQ(a[0], 0xA5);
  EXPECT_EQ(a[39], 0xA5);
  for (int k = 0; k < 40; ++k) b[k] = static_cast<uint8_t>(k);
  COPY_BUF(a, b, 3);
  EXPECT_EQ(a[2], 2);
  EXPECT_EQ(a[3], 0xA5);
  BUF_SET(a, 0, 40);
  a[33] = 7;
  IMAGE_OR(a, b);
  EXPECT_EQ(a[31], 31);
  EXPECT_EQ(a[32], 0);  // always 32 bytes
  EXPECT_EQ(a[33], 7);
}

}  // namespace

namespace {

// A line of mixed text, drawn in runs of glyphs, comes out alike with no
// host and with hosts asking for the machine at several rates, each of
// which sees at its instants what the single accesses leave there: the
// picture, adapter registers, latches and clock; texts longer than one run
// and rows with and without a table entry. FNTbuf ends with the glyph of
// the text's last two-byte character.
TEST_F(Text, MixedLineIsTheSameUnderAnyHost) {
  std::string long_line;
  for (int k = 0; k < 9; ++k) long_line += "A가 한글♣B각 뷁 가."_jh;  // 117 characters, over 64
  struct Case {
    const char* what;
    std::string text;
    i16 x, y;
    Glyph last;  // FNTbuf afterwards
  };
  Glyph none{};
  for (auto& b : none) b = 0x5A;  // what FNTbuf held before
  const Glyph ga = fixture_syllable(1, 0, 1, 0, 0, 0), gak = fixture_syllable(1, 5, 1, 2, 1, 0);
  const Case cases[] = {
      {"a long line", long_line, 0, 4, ga},  // ends with '.': the last two-byte character is 가 before it
      {"English only", "Hello", 5, 10, none},
      {"a syllable, then more English than a run holds", "가"_jh + std::string(70, 'x'), 0, 12, ga},
      {"a syllable last", "AB각"_jh, 70, 30, gak},
      {"past the right edge", "가가가가가가"_jh, 76, 58, ga},
      {"a row without a table entry", "가A"_jh, 3, 200, ga},
  };
  for (int op : {0, 3, -1})
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << "op " << op << ": " << c.what);
      fill_with_noise(7);
      const pc::PlanarAdapter before = machine().planar();
      IMAGE_OPSW(static_cast<i16>(op));
      hgl::display.COLORB = 3;
      Glyph fnt{};
      EXPECT_TRUE(testing_support::same_under_hosts(
          machine(), before, &host,
          [&] {
            std::memcpy(hgl::fonts.FNTbuf, none.data(), 32);
            HE_OUTS(c.x, c.y, 14, c.text.c_str());
            std::memcpy(fnt.data(), hgl::fonts.FNTbuf, 32);
          },
          true));
      EXPECT_EQ(fnt, c.last);
    }
}

}  // namespace
