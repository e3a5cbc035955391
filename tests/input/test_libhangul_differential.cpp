// Differential test against libhangul: random key sequences from classes on
// which both composition rule sets must agree are typed into our automaton
// and into libhangul's input context, and the syllables compared. The
// classes and the known differences are described in docs/automaton.md.
#include <gtest/gtest.h>
#include <hangul.h>

#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "hangul/input/detail/automaton.h"
#include "hangul/input/input.h"
#include "tests/support/fixture.h"
#include "tests/support/johab_text.h"

namespace {

using testing_support::syllable_of_johab;

// One syllable of a class: an initial, a vowel and an optional final, each
// a choice among key strings.
struct SyllableClass {
  const char* name;
  int layout;                                         // 2 or 3
  const char* keyboard;                               // libhangul keyboard id
  std::vector<std::string> initials, vowels, finals;  // finals may include "" (none)
};

const std::vector<std::string> kTwoSetInitials = {"r", "R", "s", "e", "E", "f", "a", "q", "Q", "t",
                                                  "T", "d", "w", "W", "c", "z", "x", "v", "g"};
const std::vector<std::string> kTwoSetVowels = {"k",  "o", "O", "i",  "j",  "p",  "P", "u", "h",  "hk", "ho",
                                                "hl", "y", "n", "nj", "np", "nl", "b", "m", "ml", "l"};
const std::vector<std::string> kTwoSetFinals = {"",   "",   "",   "r",  "R",  "s",  "e",  "f",  "a",  "q",
                                                "t",  "T",  "d",  "w",  "c",  "z",  "x",  "v",  "g",  "rt",
                                                "sw", "sg", "fr", "fa", "fq", "ft", "fx", "fv", "fg", "qt"};

const std::vector<std::string> kThreeSetInitials = {"k",  "kk", "h", "u",  "uu", "y", "i", ";", ";;", "n",
                                                    "nn", "j",  "l", "ll", "o",  "0", "'", "p", "m"};
const std::vector<std::string> kThreeSetVowels = {"f",  "r", "6", "R", "t",  "c",  "e",  "7", "v", "/",  "vf", "vr",
                                                  "vd", "4", "b", "9", "bt", "bc", "bd", "5", "g", "gd", "8",  "d"};
const std::vector<std::string> kThreeSetFinals = {"",   "",  "",   "x", "F",  "xq", "s",  "s!", "s1", "S", "A", "w",
                                                  "wx", "D", "wz", "C", "w3", "wq", "wW", "wQ", "w1", "V", "z", "3",
                                                  "3q", "X", "q",  "2", "a",  "!",  "Z",  "E",  "W",  "Q", "1"};

const SyllableClass kClasses[] = {
    {"2-set initial-vowel-final syllables", 2, "2", kTwoSetInitials, kTwoSetVowels, kTwoSetFinals},
    {"3-set (390) initial-vowel-final syllables", 3, "39", kThreeSetInitials, kThreeSetVowels, kThreeSetFinals},
};

// libhangul's result as Unicode.
std::u32string libhangul_syllables(const char* keyboard, const std::string& keys) {
  std::unique_ptr<HangulInputContext, void (*)(HangulInputContext*)> hic(hangul_ic_new(keyboard), hangul_ic_delete);
  std::u32string out;
  for (char k : keys) {
    hangul_ic_process(hic.get(), k);
    for (const ucschar* s = hangul_ic_get_commit_string(hic.get()); *s; ++s) out += static_cast<char32_t>(*s);
  }
  for (const ucschar* s = hangul_ic_flush(hic.get()); *s; ++s) out += static_cast<char32_t>(*s);
  return out;
}

class LibhangulDifferential : public testing_support::MachineTest {
 protected:
  // Ours: the keys through the editor's layout dispatch and jamo path into a
  // field of full capacity, the stored codes read back as Unicode (U+FFFD
  // for anything that is not a whole syllable).
  std::u32string ours(int layout, const std::string& keys) {
    uint8_t buf[256] = {};
    hgl::automaton.HANMETHOD = static_cast<i16>(layout);
    hgl::automaton.mode = 1;
    hgl::edit.in_max = 254;
    hgl::edit.ins_flag = 1;
    hgl::edit.pos = 0;
    initCode();
    for (char k : keys) {
      bool shifted = (k >= 'A' && k <= 'Z') || std::strchr("!@#$%^&*():\"<>?", k);
      LayoutKey a = layout_key(k, shifted);
      if (a.path != LayoutKey::kJamo) return U"(not a jamo key)";
      jamo_store(buf, a.value);
    }
    std::u32string out;
    for (int i = 0; buf[i]; i += 2) {
      char32_t s = syllable_of_johab(static_cast<uint16_t>(buf[i] << 8 | buf[i + 1]));
      out += s ? s : U'\uFFFD';
    }
    return out;
  }
};

TEST_F(LibhangulDifferential, RandomSyllableStringsAgree) {
  std::mt19937 rng(20240521);
  for (const auto& cls : kClasses) {
    auto pick = [&](const std::vector<std::string>& v) { return v[rng() % v.size()]; };
    int mismatches = 0;
    for (int seq = 0; seq < 1500 && mismatches < 5; ++seq) {
      std::string keys;
      int syllables = 1 + static_cast<int>(rng() % 12);
      for (int s = 0; s < syllables; ++s) keys += pick(cls.initials) + pick(cls.vowels) + pick(cls.finals);
      std::u32string a = ours(cls.layout, keys), b = libhangul_syllables(cls.keyboard, keys);
      if (a != b) {
        ++mismatches;
        ADD_FAILURE() << cls.name << ": keys \"" << keys << "\" differ (ours " << a.size() << " characters, libhangul "
                      << b.size() << ")";
      }
    }
  }
}

// The known difference: two consonants typed with no vowel. libhangul
// holds them as one cluster jamo until a vowel splits it again; we emit the
// first consonant at once. Both end with the same syllable after a vowel.
TEST_F(LibhangulDifferential, KnownDifferenceConsonantCluster) {
  EXPECT_EQ(libhangul_syllables("2", "ft"), U"\u313D");  // ㄽ
  std::u32string ft = ours(2, "ft");
  EXPECT_EQ(ft.size(), 2u);                                     // ㄹ and ㅅ, two lone jamo
  EXPECT_EQ(libhangul_syllables("2", "ftk"), U"\u3139\uC0AC");  // ㄹ 사
  EXPECT_EQ(ours(2, "ftk").substr(1), U"\uC0AC");
}

}  // namespace
