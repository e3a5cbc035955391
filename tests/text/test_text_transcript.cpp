// The transcript lines the text operations write.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hangul/display/display.h"
#include "hangul/text/detail/text_transcript.h"
#include "hangul/text/text.h"
#include "tests/support/text_fixture.h"

namespace {

// Copies each line into a string of its own, because the view need not outlive the call.
struct Recorder : TranscriptSink {
  std::vector<std::string> lines;
  void line(std::string_view text) override { lines.emplace_back(text); }
};

class Transcript : public testing_support::TextTest {
 protected:
  // The sink is set last, so recording starts only once the mode and fonts are in place.
  void SetUp() override {
    ASSERT_EQ(INIT_MODE(0), 0);
    fonts.install();
    hgl::transcript.sink = &recorder;
  }
  // The global transcript holds a bare pointer to this fixture's recorder, which would dangle
  // after the test.
  void TearDown() override { hgl::transcript.sink = nullptr; }
  // Hands over the lines and leaves the list empty, so a second call returns only what came since.
  std::vector<std::string> take() { return std::exchange(recorder.lines, {}); }
  Recorder recorder;
};

using Lines = std::vector<std::string>;

// A line holds the name, x, y, colour and text; background, attributes and scale are left out.
// Formatted calls record the finished text, and control bytes appear as \x0A.
TEST_F(Transcript, OneLinePerOperationUnderItsOwnName) {
  HE_OUTS(15, 36, 14, ">");
  HE_OUTS(1, 2, 15, "성격 ♣ 검사\n"_jh);
  HE_OUTS_BK(3, 4, 1, 15, "이름"_jh);
  ENG_OUTS_BK(3, 6, 1, 15, "abc");
  HE_OUTS_F(1, 58, 14, "%-4s|%d", "혈액"_jh, 7);
  ENG_OUTS_F(0, 0, 7, "%s", "x\x01");
  HE_OUTS_ATTR(5, 5, 0x20, 12, "밑줄"_jh);
  HE_OUTS_SIZE_XY(25, 22, 2, 3, 10, "여행"_jh);
  ENG_OUT(2, 2, 15, 'Q');
  // English output is read byte by byte, so 0x88 and 0x61 give two characters. The a is written
  // \x61 because a plain a would be taken into the hex escape before it.
  ENG_OUTS(0, 8, 15, "\x88\x61!");
  EXPECT_EQ(take(), (Lines{
                        "HE_OUTS 15 36 14 >",
                        "HE_OUTS 1 2 15 성격 ♣ 검사\\x0A",
                        "HE_OUTS_BK 3 4 15 이름",
                        "ENG_OUTS_BK 3 6 15 abc",
                        "HE_OUTS_F 1 58 14 혈액|7",
                        "ENG_OUTS_F 0 0 7 x\\x01",
                        "HE_OUTS_ATTR 5 5 12 밑줄",
                        "HE_OUTS_SIZE_XY 25 22 10 여행",
                        "ENG_OUT 2 2 15 Q",
                        "ENG_OUTS 0 8 15 êa!",
                    }));
}

TEST_F(Transcript, FieldsRecordWhatTheyShow) {
  // The third syllable starts at column 4, still inside the field of 5, so it is recorded whole.
  HE_OUTS_LEN(0, 0, 15, 5, "가나다라"_jh);  // 다 drawn whole past the field
  HE_OUTS_LEN(0, 2, 15, 6, "ab"_jh);
  ENG_OUTS_LEN(0, 4, 15, 3, "abcdef");
  // An empty text in a field of positive width still writes a line, unlike the zero and negative
  // widths in the next test.
  ENG_OUTS_LEN(0, 6, 15, 2, "");
  EXPECT_EQ(take(), (Lines{"HE_OUTS_LEN 0 0 15 가나다", "HE_OUTS_LEN 0 2 15 ab", "ENG_OUTS_LEN 0 4 15 abc",
                           "ENG_OUTS_LEN 0 6 15 "}));
}

TEST_F(Transcript, NothingDrawnNothingWritten) {
  HE_OUTS(0, 0, 15, "");
  ENG_OUTS(0, 0, 15, "");
  HE_OUTS_BK(0, 0, 1, 15, "");
  HE_OUTS_F(0, 0, 15, "%s", "");
  HE_OUTS_LEN(0, 0, 15, 0, "가"_jh);
  ENG_OUTS_LEN(0, 0, 15, -2, "a");
  HE_OUTS_ATTR(0, 0, 1, 15, "");
  EXPECT_TRUE(take().empty());
}

TEST_F(Transcript, SymbolsAndOddCodes) {
  // Read as six two-byte codes. Those without a character become U+FFFD, and 0x8849, which has no
  // vowel, becomes separate jamo with the filler U+1160 in the vowel's place.
  HE_OUTS(0, 0, 15, "\xD4\x85\xD4\x41\xD4\xFF\x84\x41\x88\x49\xFF\xFF");
  EXPECT_EQ(take(), Lines{"HE_OUTS 0 0 15 ♣\uFFFD\uFFFD\u3164\u1100\u1160\u11AF\uFFFD"});
}

// A later operation (a window's output, say) builds on the text operations
// and is recorded once under its own name.
TEST_F(Transcript, OuterOperationsCoverInnerOnes) {
  {
    // While this object lives, the inner calls write no lines; the recorded text is the one given
    // here. The block ends its life before the last HE_OUTS, which therefore gets its own line.
    TextOperation outer("WHE_OUTS", 4, 10, 15, "창 안의 글"_jh);
    HE_OUTS(4, 10, 15, "창 안의"_jh);
    HE_OUTS_BK(4, 12, 0, 15, "글"_jh);
  }
  HE_OUTS(0, 0, 15, "a");
  EXPECT_EQ(take(), (Lines{"WHE_OUTS 4 10 15 창 안의 글", "HE_OUTS 0 0 15 a"}));
}

}  // namespace
