// jamo_store's inline path for 2-set typing at the end of the text against
// its general path, from every syllable state with every jamo code: the
// same bytes, cursor, syllable and key code afterwards.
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
  bool operator==(const After&) const = default;
};

// Types `code` into a text of `length` bytes (the syllable `syllable` under
// composition at its last two) in a field of `capacity`.
template <typename Store>
After type_one(Store store, u16 syllable, i16 code, int length, int capacity) {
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
  hgl::automaton.hanin = syllable;
  hgl::automaton.h_code = -7;
  a.stored = store(a.buf.data(), code);
  a.pos = hgl::edit.pos;
  a.hanin = hgl::automaton.hanin;
  a.h_code = hgl::automaton.h_code;
  return a;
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
  for (int capacity : capacities) {
    for (int initial : initials) {
      for (int medial = 0; medial < 32; ++medial) {
        for (int final_ = 0; final_ < 32; ++final_) {
          const u16 syllable = static_cast<u16>(0x8000 | initial << 10 | medial << 5 | final_);
          if ((syllable & 0x7FFF) == kEmptySyllable) continue;
          for (int code = 0; code < 140; ++code) {
            const auto c = static_cast<i16>(code);
            const After fast = type_one(jamo_store, syllable, c, 4, capacity);
            const After general = type_one(jamo_store_general, syllable, c, 4, capacity);
            ASSERT_EQ(fast, general) << "syllable " << std::hex << syllable << " code " << std::dec << code
                                     << " capacity " << capacity;
            ++cases;
            completed += fast.pos != 2;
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

}  // namespace
