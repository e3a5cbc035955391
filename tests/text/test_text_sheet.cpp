// A sheet of text in the built-in fonts (English, Hangul, jamo, every
// symbol, every effect, enlarged text, fields) on VGA and Hercules, compared
// with its golden picture.
#include <gtest/gtest.h>

#include <string>

#include "frontends/common/png_io.h"
#include "hangul/display/display.h"
#include "hangul/text/text.h"
#include "tests/support/fixture.h"
#include "tests/support/golden.h"

namespace {

// Both tests draw the same sheet and differ only in the adapter profile. INIT_MODE has to come
// before draw_sheet, since c() picks its colours from the display state.
class TextSheet : public testing_support::MachineTest {
 protected:
  // Colours on the planar adapters; lit on Hercules, where only 15 shows.
  i16 c(int colour) const { return static_cast<i16>(hgl::display.MODE_FLAG == 1 ? 15 : colour); }

  void draw_sheet() {
    ENG_OUTS(0, 0, c(15), "The quick brown fox jumps over the lazy dog. 0123456789 (){}[]<>!?#$%&*+-=/\\|~");
    std::string high, low;
    // Bytes 0x80 to 0xCF are 80 characters, one full line. The next line takes the other 48 high
    // bytes and then 1 to 0x1F, 79 in all; byte 0 is left out because it would end the C string.
    for (int b = 0x80; b < 0xD0; ++b) high += static_cast<char>(b);
    ENG_OUTS(0, 2, c(7), high.c_str());
    for (int b = 0xD0; b < 0x100; ++b) low += static_cast<char>(b);
    for (int b = 1; b < 0x20; ++b) low += static_cast<char>(b);
    ENG_OUTS(0, 4, c(7), low.c_str());

    HE_OUTS(0, 6, c(15), "산길을 따라 걷다 보면 작은 동굴 하나가 보입니다."_jh);
    HE_OUTS(0, 8, c(14), "맑은 호수 곁에서 커다란 짐승이 조용히 쉬고 있어요."_jh);
    HE_OUTS(0, 10, c(11), "닭 값 읽기 흙 앉다 없음 괜찮아 뷁 쐐기 의사 희망 웬일 똬리 뀌다"_jh);
    HE_OUTS(0, 12, c(10), "ㄱㄲㄴㄷㄸㄹㅁㅂㅃㅅㅆㅇㅈㅉㅊㅋㅌㅍㅎ ㄳㄵㄶㄺㄻㄼㄽㄾㄿㅀㅄ"_jh);
    HE_OUTS(0, 14, c(10), "ㅏㅐㅑㅒㅓㅔㅕㅖㅗㅘㅙㅚㅛㅜㅝㅞㅟㅠㅡㅢㅣ 한글 English 섞어 쓰기"_jh);

    // Symbols are two-byte codes, lead 0xD4 and trail 0x80 + n. Forty of them, two columns each,
    // fill a line; the fourth line holds just the last eight, n = 120 to 127.
    for (int row = 0; row < 4; ++row) {
      std::string symbols;
      for (int n = 40 * row; n < 40 * row + 40 && n < 128; ++n) {
        symbols += static_cast<char>(0xD4);
        symbols += static_cast<char>(0x80 + n);
      }
      HE_OUTS(0, static_cast<i16>(16 + 2 * row), c(13), symbols.c_str());
    }

    // The attributes are bits that can be combined: 0x0C is outline 0x04 with relief 0x08.
    const struct {
      const char* label;
      int attributes;
    } effects[] = {{"dim", 0x01},  {"shade", 0x02},     {"outline", 0x04}, {"relief", 0x08},
                   {"bold", 0x10}, {"underline", 0x20}, {"out+rel", 0x0C}};
    for (int k = 0; k < 7; ++k) {
      i16 y = static_cast<i16>(24 + 2 * k);
      ENG_OUTS(0, y, c(7), effects[k].label);
      HE_OUTS_ATTR(10, y, static_cast<i16>(effects[k].attributes), c(15), "마음의 여행을 떠나 볼까요? Yes ♣"_jh);
    }

    HE_OUTS_SIZE_XY(0, 38, 2, 3, c(10), "성격 검사 Test"_jh);
    HE_OUTS_SIZE_XY(44, 38, 2, 1, c(14), "여행의 시작 ♠"_jh);
    HE_OUTS_BK(44, 42, c(1), c(15), " 배경 위의 글 "_jh);
    HE_OUTS_LEN(44, 44, c(15), 12, "이름"_jh);
    ENG_OUTS_LEN(58, 44, c(15), 6, "A");
    // Field widths count bytes, and a syllable is two: the three-syllable name is padded from 6 to
    // 8, while the single syllable already fills %2s.
    HE_OUTS_F(0, 46, c(14), "%-8s|%2s|%-2s| %d쪽"_jh, "홍길동"_jh, "남"_jh, "A", 3);
  }
};

TEST_F(TextSheet, GoldenVga) {
  ASSERT_EQ(INIT_MODE(0), 0);
  draw_sheet();
  EXPECT_MATCHES_GOLDEN("text_sheet_vga", png_io::from_frame(machine().visible_frame()));
}

TEST_F(TextSheet, GoldenHercules) {
  // The profile must be chosen before INIT_MODE, which sets up the display for the current
  // adapter.
  use_profile(*pc::profile_by_name("hercules"));
  ASSERT_EQ(INIT_MODE(0), 0);
  draw_sheet();
  EXPECT_MATCHES_GOLDEN("text_sheet_hercules", png_io::from_frame(machine().visible_frame()));
}

}  // namespace
