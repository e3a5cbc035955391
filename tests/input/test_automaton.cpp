// The composition automaton on both layouts: key sequences typed into an
// edit buffer through the editor's jamo path, and the bytes stored.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "hangul/input/detail/automaton.h"
#include "hangul/input/detail/automaton_tables.h"
#include "hangul/input/input.h"
#include "tests/support/fixture.h"
#include "tests/support/johab_text.h"

namespace {

using testing_support::Bytes;
using testing_support::c_bytes;
using testing_support::johab_bytes;
using testing_support::operator+;

// Types key strings through layout_key and jamo_store into a zeroed buffer and compares the Johab
// bytes left there, on the 2-set and the 3-set layout. The syllable under composition, the cursor,
// the insert flag and the capacity live in the globals hgl::automaton and hgl::edit, so start()
// has to come before type(): it sets them and empties the syllable. Each key then goes from
// character to jamo code to buffer, and text() reads the outcome up to the first zero byte. Other
// tests set the same globals by hand and call the lookups, the take-back and the gap opener
// directly.
class Automaton : public testing_support::MachineTest {
 protected:
  uint8_t buf[256] = {};

  // The buffer is cleared and the cursor put at 0 here, so text to type into and any other cursor
  // position must be set after this call, not before it.
  void start(int layout, int capacity = 40, int insert = 1) {
    std::memset(buf, 0, sizeof buf);
    hgl::automaton.HANMETHOD = static_cast<i16>(layout);
    hgl::automaton.mode = 1;
    hgl::edit.in_max = static_cast<i16>(capacity);
    hgl::edit.ins_flag = static_cast<i16>(insert);
    hgl::edit.pos = 0;
    // Without this, a table loop would carry the last syllable of one case into the first key of
    // the next.
    initCode();
  }
  // Upper-case letters and shifted symbols are typed with Shift held.
  void type(const std::string& keys) {
    for (char k : keys) {
      // layout_key takes the shift state apart from the character, so it is derived from the
      // character: 'R' counts as shifted and gives ㄲ, while '/' is not in the list and goes in
      // unshifted.
      bool shifted = (k >= 'A' && k <= 'Z') || std::strchr("!@#$%^&*():\"<>?", k);
      LayoutKey a = layout_key(k, shifted);
      // A fatal assertion returns from this helper alone: the remaining keys are not typed, but
      // the calling test goes on to its own comparisons.
      ASSERT_EQ(a.path, LayoutKey::kJamo) << "key " << k;
      jamo_store(buf, a.value);
    }
  }
  Bytes text() const { return c_bytes(buf); }
};

struct Typed {
  int layout;
  const char* keys;
  Bytes stored;
  const char* why;
};

TEST_F(Automaton, KeySequencesStoreSyllables) {
  // A syllable is one word stored high byte first: bit 15 set, then five bits each for initial,
  // medial and final. 한 is initial 20, medial 3, final 5: 8000h + 5000h + 60h + 5 = D065h. A
  // missing part holds a fill value (initial 1, medial 2, final 1), so a lone ㅏ is 8461h and a
  // lone ㄱ 8841h. A 2-set consonant key serves as initial or final, which is why a vowel can pull
  // a final away; the 3-set layout has separate keys for the two.
  const Typed cases[] = {
      {2, "gksrmf", {0xD0, 0x65, 0x8B, 0x69}, "한글"},
      {2, "dkssudgktpdy", johab_bytes("안녕하세요"), "안녕하세요"},
      {2, "rkqt", {0x88, 0x74}, "값: ㅂ and ㅅ make ㅄ"},
      {2, "dlfrdj", johab_bytes("읽어"), "ㄺ then a vowel after ㅇ: nothing moves"},
      {2, "dlfrj", johab_bytes("일거"), "the ㄱ of ㄺ moves on"},
      {2, "qkfqkfk", johab_bytes("발바라"), "밟 split, then 발 split"},
      {2, "rr", {0x88, 0x41, 0x88, 0x41}, "the 2-set layout never doubles"},
      {2, "Rk", johab_bytes("까"), "Shift-R is ㄲ"},
      {2, "hk", {0x85, 0xC1}, "lone ㅘ"},
      {2, "dhk", johab_bytes("와"), "와"},
      {2, "ks", {0x84, 0x65}, "vowel and final, no initial"},
      {2, "ksk", {0x84, 0x61, 0x90, 0x61}, "ㅏ then 나"},
      {2, "dkdk", johab_bytes("아아"), "2-set final moves"},
      {2, "dmlrk", johab_bytes("의가"), "ㅡ+ㅣ, then ㄱ as initial"},
      {2, "ekf", johab_bytes("달"), "ㄹ as final"},
      {2, "kEk", {0x84, 0x61, 0x98, 0x61}, "ㄸ has no final form: ㅏ then 따"},
      {2, "gkfg", johab_bytes("핧"), "ㄹ+ㅎ"},
      {2, "gkfgk", johab_bytes("할하"), "ㅀ split"},
      {2, "dksw", johab_bytes("앉"), "ㄴ+ㅈ"},
      {2, "dkssj", johab_bytes("안너"), "ㄴ and ㄴ do not combine"},
      {2, "rkrs", johab_bytes("각") + Bytes{0x90, 0x41}, "ㄱ and ㄴ do not combine: 각 then ㄴ"},
      {2, "dhlsk", johab_bytes("외나"), "ㅚ, final ㄴ moves"},
      {2, "dnpf", johab_bytes("웰"), "ㅞ"},
      {2, "dkh", {0xB4, 0x61, 0x85, 0xA1}, "ㅏ+ㅗ do not combine: lone ㅗ"},
      {3, "mfs", johab_bytes("한"), "한"},
      {3, "kk", {0x8C, 0x41}, "3-set doubles ㄱ"},
      {3, "kkk", {0x8C, 0x41, 0x88, 0x41}, "ㄲ then ㄱ"},
      {3, "kfxq", johab_bytes("갃"), "final ㄱ + final ㅅ"},
      {3, "kx", {0x88, 0x41, 0x84, 0x42}, "lone ㄱ then final-only ㄱ"},
      {3, "jfaf", {0xB4, 0x77, 0x84, 0x61}, "3-set finals never move"},
      {3, "jfsS", johab_bytes("안") + Bytes{0x84, 0x47}, "ㄴ then ㄶ (no initial form): no combining"},
      {3, "kfwz", johab_bytes("갊"), "ㄹ+ㅁ"},
      {3, "jvfs", johab_bytes("완"), "ㅗ+ㅏ on the 3-set layout"},
      {3, "j/f", johab_bytes("와"), "the / key is ㅗ too"},
      {3, "uu", {0x98, 0x41}, "ㄷㄷ"},
      {3, "hh", {0x90, 0x41, 0x90, 0x41}, "ㄴ does not double"},
      {3, "z", {0x84, 0x51}, "a final alone"},
      {3, "zk", {0x84, 0x51, 0x88, 0x41}, "final only, then an initial"},
      {3, "zf", {0x84, 0x51, 0x84, 0x61}, "final only, then a vowel"},
      {3, "fk", {0x84, 0x61, 0x88, 0x41}, "vowel, then an initial starts anew"},
      {3, "kff", johab_bytes("가") + Bytes{0x84, 0x61}, "ㅏ+ㅏ do not combine"},
      {3, "kfF", johab_bytes("갂"), "Shift-F is final ㄲ"},
      {3, "kf!", johab_bytes("갖"), "Shift-1 is final ㅈ"},
      {3, "kfsQ", johab_bytes("간") + Bytes{0x84, 0x5C}, "ㄴ+ㅍ do not combine: final-only ㅍ"},
  };
  for (const auto& c : cases) {
    start(c.layout);
    type(c.keys);
    EXPECT_EQ(text(), c.stored) << c.layout << "-set " << c.keys << " (" << c.why << ")";
  }
}

// Each Backspace takes back the part added last.
TEST_F(Automaton, BackspaceTakesBackTheLastPart) {
  struct Case {
    int layout;
    const char* keys;
    std::vector<u16> steps;  // hanin after each take-back, bit 15 aside
  };
  // Steps follow the parts of the code, not the keystrokes. ㄲ typed with two keys is a single
  // initial and goes in one step, while ㄶ typed with the one key Shift-S is still taken apart,
  // leaving ㄴ (final 5) first.
  const Case cases[] = {
      {2, "rkqt", {johab_code(2, 3, 19), johab_code(2, 3, 1), johab_code(2, 2, 1), kEmptySyllable}},  // 값 갑 가 ㄱ
      {2, "dhk", {johab_code(13, 13, 1), johab_code(13, 2, 1), kEmptySyllable}},                      // 와 오 ㅇ
      {2, "dml", {johab_code(13, 27, 1), johab_code(13, 2, 1), kEmptySyllable}},                      // 의 으 ㅇ
      {3, "kk", {kEmptySyllable}},                                                                    // ㄲ whole
      {3, "kfS", {johab_code(2, 3, 5), johab_code(2, 3, 1), johab_code(2, 2, 1), kEmptySyllable}},    // 갆 간 가 ㄱ
      {3, "z", {kEmptySyllable}},
  };
  for (const auto& c : cases) {
    start(c.layout);
    type(c.keys);
    for (std::size_t k = 0; k < c.steps.size(); ++k) {
      han_take_back();
      EXPECT_EQ(hgl::automaton.hanin & 0x7FFF, c.steps[k] & 0x7FFF) << c.keys << " step " << k;
    }
    // Each list of steps ends in kEmptySyllable, and 2 is what is_complete() reports for that
    // state.
    EXPECT_EQ(is_complete(), 2) << c.keys;
  }
}

// In insert mode a syllable emitted into a full field is replaced by the next.
TEST_F(Automaton, InsertModeFieldOfSixBytes) {
  start(2, 6);
  // 달 lies in bytes 4 and 5 when the last ㅏ takes its ㄹ away. No bytes are left for a further
  // syllable, so the cursor stays at 4 and 라 is written over 다.
  type("rkskekfk");
  EXPECT_EQ(text(), johab_bytes("가나라"));
  EXPECT_EQ(hgl::edit.pos, 4);
  type("s");  // the last syllable keeps composing
  EXPECT_EQ(text(), johab_bytes("가나란"));
  start(2, 6);
  type("rkskek");
  EXPECT_EQ(text(), johab_bytes("가나다"));
  type("E");  // ㄸ has no final form: 다 is emitted and ㄸ takes its place
  EXPECT_EQ(text(), (johab_bytes("가나") + Bytes{0x98, 0x41}));
}

TEST_F(Automaton, InsertModeOpensRoomBeforeFollowingText) {
  start(2);
  std::memcpy(buf, "xy", 2);
  hgl::edit.pos = 1;
  // The first jamo makes room for two bytes at the cursor; ㅏ and ㄴ then rewrite those same two, so
  // the y is pushed along once, not once per key.
  type("gks");
  EXPECT_EQ(text(), Bytes({'x', 0xD0, 0x65, 'y'}));
  type("r");  // 한 emitted, a gap opened for the ㄱ before the y
  EXPECT_EQ(text(), Bytes({'x', 0xD0, 0x65, 0x88, 0x41, 'y'}));
  EXPECT_EQ(hgl::edit.pos, 3);
}

TEST_F(Automaton, OverwriteModeReplacesInPlace) {
  start(2, 6, 0);
  std::memcpy(buf, "abcdef", 6);
  type("rksk");
  EXPECT_EQ(text(), johab_bytes("가나ef"));
  type("ekf");  // 낟, then 나 and 다 at the last cell, then 달
  EXPECT_EQ(text(), johab_bytes("가나달"));
  // ㅏ takes the ㄹ of 달, and 라 would belong at byte 6, which is the limit. It replaces the
  // completed 다 at byte 4 instead.
  type("k");
  EXPECT_EQ(text(), johab_bytes("가나라"));
  EXPECT_EQ(hgl::edit.pos, 4);
}

TEST_F(Automaton, OverwriteBeforeATwoByteCharacterBlanksItsSecondByte) {
  start(2, 10, 0);
  const Bytes initial = Bytes{'a'} + johab_bytes("한");
  std::memcpy(buf, initial.data(), initial.size());
  // ㄱ alone is 88h 41h and covers the a and the first byte of 한 (D0h 65h). The 65h left over would
  // read as the letter e, hence the blank.
  type("r");
  EXPECT_EQ(text(), Bytes({0x88, 0x41, ' '}));
}

TEST_F(Automaton, FieldLimits) {
  // Sex field: capacity 2 holding one letter still takes a syllable.
  for (int insert : {1, 0}) {
    start(2, 2, insert);
    buf[0] = 'a';
    hgl::edit.pos = 1;
    // The syllable takes bytes 1 and 2, so the text grows to three bytes in a field of two. A
    // buffer therefore needs room for the capacity, one byte more and the terminator.
    type("dus");
    EXPECT_EQ(text(), (Bytes{'a'} + johab_bytes("연"))) << insert;
  }
  // A full field in insert mode drops the first jamo of a new syllable.
  start(2, 4);
  std::memcpy(buf, "abcd", 4);
  hgl::edit.pos = 2;
  // Called directly, since type() discards the result and a dropped jamo has to be told by its
  // false return as well as by the unchanged text.
  EXPECT_FALSE(jamo_store(buf, 2));
  EXPECT_EQ(text(), Bytes({'a', 'b', 'c', 'd'}));
  // At or past the limit every jamo is dropped.
  start(2, 4, 0);
  hgl::edit.pos = 4;
  EXPECT_FALSE(jamo_store(buf, 2));
  EXPECT_EQ(text(), Bytes{});
}

TEST_F(Automaton, LayoutDispatch) {
  struct Case {
    int layout, hangul;
    i16 key;
    bool shifted;
    LayoutKey::Path path;
    i16 value;
  };
  // A consonant comes back as the number of its initial and a vowel as the number of its medial
  // plus 100: ㅎ is 20, ㅒ (medial 6) is 106. The shifted flag picks the layer, not the case of the
  // letter, so 'G' without Shift gives the same jamo as 'g'.
  const Case cases[] = {
      {2, 1, 'g', false, LayoutKey::kJamo, 20},
      {2, 1, 'G', false, LayoutKey::kJamo, 20},
      {2, 1, 'r', true, LayoutKey::kJamo, 3},
      {2, 1, 'o', true, LayoutKey::kJamo, 106},
      {2, 1, '1', false, LayoutKey::kCharacter, '1'},
      {2, 0, 'g', false, LayoutKey::kCharacter, 'g'},
      {3, 1, 'n', true, LayoutKey::kCharacter, '0'},   // Shift-N types 0
      {3, 1, 'N', false, LayoutKey::kJamo, 11},        // Caps Lock has no effect
      {3, 1, ',', false, LayoutKey::kCharacter, ','},  // no jamo on this key
      {3, 1, '?', true, LayoutKey::kCharacter, '?'},
      {3, 1, '1', true, LayoutKey::kCharacter, '1'},  // not on the shifted layer
      {3, 1, '"', true, LayoutKey::kCharacter, '"'},
      {3, 1, '8', false, LayoutKey::kJamo, 128},
      {3, 0, 'n', true, LayoutKey::kCharacter, 'n'},
      {3, 1, ' ', false, LayoutKey::kCharacter, ' '},
      {2, 1, 301, false, LayoutKey::kIgnore, 0},  // Alt-X
      {3, 1, -32, false, LayoutKey::kIgnore, 0},  // byte E0h from the keypad
      {4, 1, 'g', false, LayoutKey::kIgnore, 0},
  };
  for (const auto& c : cases) {
    hgl::automaton.HANMETHOD = static_cast<i16>(c.layout);
    hgl::automaton.mode = static_cast<i16>(c.hangul);
    LayoutKey a = layout_key(c.key, c.shifted);
    EXPECT_EQ(a.path, c.path) << c.layout << "-set key " << c.key;
    if (a.path != LayoutKey::kIgnore) {
      EXPECT_EQ(a.value, c.value) << c.layout << "-set key " << c.key;
    }
  }
}

TEST_F(Automaton, Find3Layers) {
  EXPECT_EQ(find3('K', 0), 2);
  // 53 is the character code of 5: the shifted layer holds characters as well as jamo codes in the
  // same table of values.
  EXPECT_EQ(find3('K', 1), 53);
  EXPECT_EQ(find3('!', 0), -1);
  EXPECT_EQ(find3('1', 1), -1);
  EXPECT_EQ(find3('K', 2), -1);
  // 0 is an entry that was found, as opposed to -1 for a key the layer does not have.
  EXPECT_EQ(find3('@', 1), 0);
  // Both layers name the same 41 physical keys.
  for (int i = 0; i < 41; ++i) {
    // A letter key has the same name in both layers, whereas a digit or punctuation key is listed
    // under its shifted character in the second, as 1 and ! are.
    bool letter = key3_t[i] >= 'A' && key3_t[i] <= 'Z';
    EXPECT_EQ(letter, key3_t[i] == key3_t_s[i]) << i;
  }
}

TEST_F(Automaton, LookupsAndSwitches) {
  EXPECT_EQ(last_by_first(4), 5);
  EXPECT_EQ(last_by_first(6), -1);  // ㄸ has no final
  EXPECT_EQ(first_by_last(29), 20);
  EXPECT_EQ(first_by_last(4), -1);               // ㄳ has no initial
  hgl::automaton.hanin = johab_code(13, 3, 20);  // 앖
  // The call both returns and changes: it splits ㅄ (final 20), hands back ㅅ as an initial (11) and
  // leaves ㅂ (final 19) in hanin. The second call then finds a final that cannot be split.
  EXPECT_EQ(last2_find_mo(), 11);
  EXPECT_EQ(johab_final(hgl::automaton.hanin), 19);
  EXPECT_EQ(last2_find_mo(), -1);
  hgl::automaton.hanin = johab_code(13, 23, 1);  // 위
  // ㅟ (medial 23) splits the same way into the returned ㅣ (29) and the ㅜ (20) that stays.
  EXPECT_EQ(middle2_find_mo(), 29);
  EXPECT_EQ(johab_medial(hgl::automaton.hanin), 20);
  hgl::automaton.hanin = johab_code(9, 2, 1);
  hgl::automaton.h_code = 9;
  EXPECT_EQ(first2_find(), 10);
  hgl::automaton.h_code = 2;
  EXPECT_EQ(first2_find(), -1);

  // Nothing above has touched the mode or the layout, so these are the values a test starts with:
  // English input and the 3-set layout.
  EXPECT_EQ(hgl::automaton.mode, 0);
  EXPECT_EQ(hgl::automaton.HANMETHOD, 3);
  SET_HANMODE();
  SET_HANKBD2BUL();
  EXPECT_EQ(hgl::automaton.mode, 1);
  EXPECT_EQ(hgl::automaton.HANMETHOD, 2);
  SET_ENGMODE();
  SET_HANKBD3BUL();
  EXPECT_EQ(hgl::automaton.mode, 0);
  EXPECT_EQ(hgl::automaton.HANMETHOD, 3);
}

TEST_F(Automaton, InsProcGaps) {
  std::memcpy(buf, "abc", 3);
  hgl::edit.pos = 1;
  ins_proc(1, buf);
  EXPECT_EQ(text(), Bytes({'a', ' ', 'b', 'c'}));
  ins_proc(7, buf);  // any other width opens two bytes
  EXPECT_EQ(text(), Bytes({'a', ' ', ' ', ' ', 'b', 'c'}));
  // The text is six bytes long by now, so the cursor stands on the terminator and the gap is
  // simply appended.
  hgl::edit.pos = 6;
  ins_proc(2, buf);
  EXPECT_EQ(text(), Bytes({'a', ' ', ' ', ' ', 'b', 'c', ' ', ' '}));
}

}  // namespace
