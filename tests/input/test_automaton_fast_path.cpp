// jamo_store's inline path for 2-set typing at the end of the text against
// its general path, from every syllable state with every jamo code: the
// same bytes, cursor, syllable and key code afterwards, the same class
// noted for the next key, and the line-edit and automaton fields beside
// them untouched.
#include <gtest/gtest.h>

#include <array>
#include <cstring>

#include "hangul/input/detail/automaton.h"
#include "hangul/input/input.h"
#include "tests/support/fixture.h"

namespace {

struct After {
  std::array<uint8_t, 16> buf;
  bool stored;
  i16 pos;
  u16 hanin;
  i16 h_code;
  i16 xpos;  // stored beside pos
  i16 mode;  // stored beside hanin, on the other side
  uint32_t step_class, step_class_of;
  bool operator==(const After&) const = default;
};

// Runs `store` on `code` over a's text and notes what it leaves.
template <typename Store>
After typed(After a, Store store, i16 code) {
  a.stored = store(a.buf.data(), code);
  a.pos = hgl::edit.pos;
  a.hanin = hgl::automaton.hanin;
  a.h_code = hgl::automaton.h_code;
  a.xpos = hgl::edit.Xpos;
  a.mode = hgl::automaton.mode;
  a.step_class = hgl::automaton.step_class;
  a.step_class_of = hgl::automaton.step_class_of;
  return a;
}

// How the syllable under composition came about: through keys that noted
// its class (the usual case), or behind their back, so that the class
// noted is another syllable's (a direct write, a restored snapshot).
enum class Noted { kByKeys, kForAnother };

// Types `code` into a text of `length` bytes (the syllable `syllable` under
// composition at its last two) in a field of `capacity`.
template <typename Store>
After type_one(Store store, u16 syllable, i16 code, int length, int capacity, Noted noted = Noted::kByKeys) {
  After a{};
  for (int i = 0; i + 2 < length; ++i) a.buf[static_cast<std::size_t>(i)] = 'a';
  a.buf[static_cast<std::size_t>(length - 2)] = static_cast<uint8_t>((syllable | 0x8000) >> 8);
  a.buf[static_cast<std::size_t>(length - 1)] = static_cast<uint8_t>(syllable);
  a.buf[static_cast<std::size_t>(length + 1)] = 0x5A;  // past the terminator: left alone
  hgl::automaton.HANMETHOD = 2;
  hgl::automaton.mode = 1;
  hgl::edit.ins_flag = 1;
  hgl::edit.in_max = static_cast<i16>(capacity);
  hgl::edit.pos = static_cast<i16>(length - 2);
  hgl::automaton.h_code = -7;
  // Another syllable of another class: an initial alone, or a full one.
  hgl::automaton.hanin = noted == Noted::kByKeys ? syllable : (syllable & 0x3FF) == 0x041 ? u16{0x8862} : u16{0x8841};
  note_step_class();
  hgl::automaton.hanin = syllable;
  hgl::edit.Xpos = 37;
  return typed(a, store, code);
}

class AutomatonFastPath : public testing_support::MachineTest {};

TEST_F(AutomatonFastPath, SameResultAsTheGeneralPathFromEveryState) {
  // The initial matters only to the rare consonant before a vowel; a few
  // stand for all. Medial and final take every 5-bit value, valid or not.
  const int initials[] = {kFillInitial, 2, 20, 31};
  // A roomy field, the smallest with room for one more syllable after the
  // text, and one too small (where the general path alone decides).
  const int capacities[] = {12, 5, 4};
  int cases = 0, completed = 0;
  for (Noted noted : {Noted::kByKeys, Noted::kForAnother}) {
    for (int capacity : capacities) {
      for (int initial : initials) {
        for (int medial = 0; medial < 32; ++medial) {
          for (int final_ = 0; final_ < 32; ++final_) {
            const u16 syllable = static_cast<u16>(0x8000 | initial << 10 | medial << 5 | final_);
            if ((syllable & 0x7FFF) == kEmptySyllable) continue;
            for (int code = 0; code < 140; ++code) {
              const auto c = static_cast<i16>(code);
              const After fast = type_one(jamo_store, syllable, c, 4, capacity, noted);
              const After general = type_one(jamo_store_general, syllable, c, 4, capacity, noted);
              ASSERT_EQ(fast, general) << "syllable " << std::hex << syllable << " code " << std::dec << code
                                       << " capacity " << capacity << (noted == Noted::kByKeys ? "" : ", stale note");
              ++cases;
              completed += fast.pos != 2;
            }
          }
        }
      }
    }
  }
  // Both outcomes occur: keys that extend the syllable and keys that
  // complete it.
  EXPECT_GT(completed, cases / 10);
  EXPECT_LT(completed, cases);
}

// Syllables of each class the inline path sorts them into, with the key
// that shows what it does there, and codes that are not 2-set jamo (the
// general path completes the syllable and stores the code as it stands):
// the outcome (extended or completed) as expected, and the same result as
// the general path.
TEST_F(AutomatonFastPath, EachSyllableClass) {
  struct Case {
    const char* what;
    int initial, medial, final_;
    i16 code;
    bool completes;
  };
  const Case cases[] = {
      {"final ㄱ, ㅅ joins it: ㄳ", 2, 3, 2, 11, false},
      {"final ㄱ, ㄱ starts a syllable", 2, 3, 2, 2, true},
      {"final ㄳ, a vowel takes ㅅ on", 2, 3, 4, 103, true},
      {"no final, ㄱ becomes it", 2, 3, 1, 2, false},
      {"no final, ㄸ has no final form", 2, 3, 1, 6, true},
      {"medial ㅗ, ㅏ joins it: ㅘ", 2, 13, 1, 103, false},
      {"medial ㅏ, ㅗ starts a syllable", 2, 3, 1, 113, true},
      {"an initial alone, a vowel becomes the medial", 2, 2, 1, 103, false},
      {"an initial alone, a consonant starts a syllable", 2, 2, 1, 4, true},
      {"a final with no medial (3-set), a consonant", 1, 2, 2, 4, false},
      {"a final with no medial (3-set), after an initial", 2, 2, 2, 4, true},
      {"medial 31 (no such vowel), no final", 2, 31, 1, 103, true},
      {"final 0 (no such final), a vowel", 2, 3, 0, 103, true},
      {"code 0: not a jamo", 2, 3, 1, 0, true},
      {"code 31: between the consonants and the vowels", 2, 3, 1, 31, true},
      {"code 255", 2, 3, 1, 255, true},
      {"code 256", 2, 3, 1, 256, true},
      {"code -1", 2, 3, 1, -1, true},
  };
  for (const auto& c : cases) {
    const u16 syllable = static_cast<u16>(0x8000 | c.initial << 10 | c.medial << 5 | c.final_);
    const After fast = type_one(jamo_store, syllable, c.code, 6, 12);
    const After general = type_one(jamo_store_general, syllable, c.code, 6, 12);
    EXPECT_EQ(fast, general) << c.what;
    EXPECT_EQ(fast.pos == 6, c.completes) << c.what;
    EXPECT_EQ(fast.xpos, 37) << c.what;
  }
}

// A field's first key: the empty syllable at the end of the text, or
// before text that follows the cursor (where the general path opens a gap),
// in fields with room and without.
TEST_F(AutomatonFastPath, EmptySyllable) {
  const i16 codes[] = {2, 20, 30, 103, 129, 131, 0, 31, 100, 255, 256, -1};
  const char* texts[] = {"", "ab", "ab\x88\x61"};  // the cursor at 0, 2 and 2 before a syllable
  const int capacities[] = {12, 5, 4, 3};
  for (const char* text : texts) {
    for (int capacity : capacities) {
      for (i16 code : codes) {
        auto type = [&](auto store) {
          After a{};
          std::memcpy(a.buf.data(), text, std::strlen(text));
          a.buf[9] = 0x5A;  // past the terminator: left alone
          hgl::automaton.HANMETHOD = 2;
          hgl::automaton.mode = 1;
          hgl::edit.ins_flag = 1;
          hgl::edit.in_max = static_cast<i16>(capacity);
          hgl::edit.pos = static_cast<i16>(std::strlen(text) > 0 ? 2 : 0);
          hgl::edit.Xpos = 37;
          initCode();
          hgl::automaton.h_code = -7;
          note_step_class();
          return typed(a, store, code);
        };
        EXPECT_EQ(type(jamo_store), type(jamo_store_general))
            << "text of " << std::strlen(text) << " bytes, capacity " << capacity << ", code " << code;
      }
    }
  }
  // At the end of a roomy text the key starts the syllable in place.
  const After a = [&] {
    After r{};
    hgl::automaton.HANMETHOD = 2;
    hgl::automaton.mode = 1;
    hgl::edit.ins_flag = 1;
    hgl::edit.in_max = 12;
    hgl::edit.pos = 0;
    initCode();
    r.stored = jamo_store(r.buf.data(), 103);
    r.pos = hgl::edit.pos;
    r.hanin = hgl::automaton.hanin;
    return r;
  }();
  EXPECT_TRUE(a.stored);
  EXPECT_EQ(a.pos, 0);
  EXPECT_EQ(a.hanin, 0x8000 | kFillInitial << 10 | 3 << 5 | kFillFinal);
  EXPECT_EQ(a.buf[0], a.hanin >> 8);
  EXPECT_EQ(a.buf[1], a.hanin & 0xFF);
  EXPECT_EQ(a.buf[2], 0);
}

// The inline step goes by the class noted for the syllable, not by the
// syllable itself: a note forged for its very word makes it take another
// class's step. (So the comparisons above run the inline step, and do not
// only meet the general path twice.)
TEST_F(AutomatonFastPath, TheInlineStepGoesByTheNotedClass) {
  const u16 gak = 0x8000 | 2 << 10 | 3 << 5 | 2;  // 각: final ㄱ, class 2
  const i16 siot = 11;                            // ㅅ joins the final: 갃
  const After noted = type_one(jamo_store, gak, siot, 6, 12);
  EXPECT_EQ(noted, type_one(jamo_store_general, gak, siot, 6, 12));
  EXPECT_EQ(johab_final(noted.hanin), 4);  // ㄳ
  EXPECT_EQ(noted.pos, 4);                 // the syllable extended in place

  // The same word noted as of class 32 + 3 (ㅏ with no final): ㅅ becomes
  // the final outright.
  After forged{};
  forged.buf[4] = static_cast<uint8_t>(gak >> 8);
  forged.buf[5] = static_cast<uint8_t>(gak & 0xFF);
  hgl::edit.pos = 4;
  hgl::automaton.hanin = gak;
  note_step_class();
  hgl::automaton.step_class = kNoFinalClass + 3;
  forged = typed(forged, jamo_store, siot);
  EXPECT_EQ(forged.pos, 4);
  EXPECT_NE(johab_final(forged.hanin), johab_final(noted.hanin));
}

}  // namespace
