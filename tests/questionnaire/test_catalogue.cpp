// The questionnaire's texts against the layout they are drawn into: widths
// in columns (a byte of Johab is a column: a syllable or a symbol takes two,
// an English character one), line counts, rows and line formats.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "hangul/text/text.h"
#include "questionnaire/catalogue.h"
#include "questionnaire/layout.h"
#include "questionnaire/screens.h"

namespace {

using namespace catalogue;

int columns(const char* text) { return static_cast<int>(std::strlen(text)); }
std::string utf8(const char* text) { return johab::decode_utf8(text); }
int leading_blanks(const char* text) {
  int n = 0;
  while (text[n] == ' ') ++n;
  return n;
}

// Every two-byte code decodes to something the fonts show.
void expect_drawable(const char* text) { EXPECT_EQ(utf8(text).find("\xEF\xBF\xBD"), std::string::npos) << utf8(text); }

struct ParagraphShape {
  int lines[4];  // by answer 1-3 (entry 0 unused)
  int last_row;  // last row of the block's possible lines
};
// Line counts as the report's table gives them, and the last row of each block.
const ParagraphShape kShapes[13] = {
    {},
    {{0, 2, 2, 3}, 15},
    {{0, 4, 4, 2}, 24},
    {{0, 5, 4, 4}, 35},
    {{0, 3, 4, 5}, 46},
    {{0, 4, 2, 2}, 17},
    {{0, 1, 3, 3}, 24},
    {{0, 3, 3, 4}, 33},
    {{0, 3, 3, 2}, 40},
    {{0, 6, 4, 3}, 21},
    {{0, 1, 1, 1}, 24},
    {{0, 1, 1, 1}, 27},
    {{0, 2, 2, 5}, 38},
};

TEST(Catalogue, ParagraphLinesFitTheirBlocksAndFormat) {
  for (int n = 1; n <= 12; ++n) {
    int longest = 0;
    for (int k = 1; k <= 3; ++k) {
      const Paragraph& par = kParagraphs[n][k];
      SCOPED_TRACE("paragraph " + std::to_string(n) + "-" + std::to_string(k));
      ASSERT_EQ(par.lines(), kShapes[n].lines[k]);
      longest = std::max(longest, par.lines());
      for (int j = 0; j < par.lines(); ++j) {
        const char* line = par.line[j];
        expect_drawable(line);
        EXPECT_LE(kParagraphColumn + columns(line), 76) << utf8(line);  // ends by column 75
        EXPECT_LE(columns(line), 73) << utf8(line);
        if (j == 0) {
          EXPECT_EQ(std::string(line, 3), "\xD4\x86 ") << utf8(line);  // spade bullet and a blank
        } else {
          EXPECT_EQ(std::string(line, 3), "   ") << utf8(line);
        }
        EXPECT_NE(line[3], ' ') << utf8(line);  // the text itself starts at column 6
        // Lines broken at the fixed width: all but the last are full up to
        // the one column a two-column character may leave free.
        if (j + 1 < par.lines()) {
          EXPECT_GE(columns(line), 71) << utf8(line);
        }
      }
    }
    const i16* block_row = layout::kGrid60.block_row;
    EXPECT_EQ(block_row[n] + 2 * (longest - 1), kShapes[n].last_row) << n;
    // The next block starts three rows after the last possible line, one
    // empty row between blocks; the page box ends at row 49.
    if (n % 4 != 0) {
      EXPECT_EQ(block_row[n + 1], kShapes[n].last_row + 3) << n;
    } else {
      EXPECT_LE(kShapes[n].last_row + 2, 49) << n;
    }
  }
}

// The texts that are the questionnaire's own (the report's paragraphs but
// the fixed one-line results of questions 10 and 11, the introduction, the
// interludes), each joined into one string.
std::vector<std::string> own_texts() {
  std::vector<std::string> texts;
  for (int n = 1; n <= 12; ++n)
    for (int k = 1; k <= 3 && n != 10 && n != 11; ++k) {
      const Paragraph& par = kParagraphs[n][k];
      std::string t;
      for (int j = 0; j < par.lines(); ++j) t += utf8(par.line[j] + 3);
      texts.push_back(t);
    }
  std::string intro = utf8(kIntroHeading);
  for (const char* line : kIntroLines) {
    intro += ' ';
    intro += utf8(line);
  }
  texts.push_back(intro);
  for (const Interlude* t : {&kCont1, &kCont2, &kEnd}) {
    std::string s;
    for (const char* line : t->line) {
      s += utf8(line);
      s += ' ';
    }
    texts.push_back(s);
  }
  return texts;
}

// A Hangul syllable in UTF-8: three bytes, the first EAh..EDh.
bool syllable_at(const std::string& s, std::size_t at) {
  return at + 3 <= s.size() && static_cast<unsigned char>(s[at]) >= 0xEA && static_cast<unsigned char>(s[at]) <= 0xED;
}
bool sentence_mark(char c) { return c == '.' || c == '?' || c == '!'; }

TEST(Catalogue, OwnTextsKeepOneRegister) {
  // Every sentence ends as the formal style ends it: "-니다.", "-니까?",
  // "-시오."; a "-요" or "-군요" ending is a slip into another register.
  const std::string allowed[] = {"다", "까", "오"};
  for (const std::string& text : own_texts()) {
    int sentences = 0;
    for (std::size_t at = 3; at < text.size(); ++at) {
      if (!sentence_mark(text[at])) continue;
      if (at + 1 < text.size() && text[at + 1] != ' ' && text[at + 1] != '(') continue;
      ASSERT_TRUE(syllable_at(text, at - 3)) << text;
      ++sentences;
      std::string last = text.substr(at - 3, 3);
      EXPECT_NE(std::find(std::begin(allowed), std::end(allowed), last), std::end(allowed)) << last << " in " << text;
    }
    EXPECT_GT(sentences, 0) << text;
  }
}

TEST(Catalogue, NoParagraphLineStartsWithAStrandedEnding) {
  // A break at the fixed width must not leave one syllable and a full stop
  // (or any other mark) at the head of a line, as in "오. 행운을 빕니다.".
  for (int n = 1; n <= 12; ++n)
    for (int k = 1; k <= 3; ++k) {
      const Paragraph& par = kParagraphs[n][k];
      for (int j = 1; j < par.lines(); ++j) {
        std::string text = utf8(par.line[j] + 3);
        std::size_t after = syllable_at(text, 0) ? 3 : 0;
        bool stranded = after < text.size() && (sentence_mark(text[after]) || text[after] == ',');
        EXPECT_FALSE(stranded) << n << "-" << k << ": " << text;
      }
    }
}

// Where a line ends a sentence or a clause, the break fell between words:
// the text read as one must run on with a blank there. Bits past the last
// break mean nothing and must be clear.
TEST(Catalogue, BreaksAfterAMarkAreSpaced) {
  for (int n = 1; n <= 12; ++n)
    for (int k = 1; k <= 3; ++k) {
      const Paragraph& par = kParagraphs[n][k];
      EXPECT_EQ(par.spaced >> (par.lines() > 1 ? par.lines() - 1 : 0), 0u) << n << "-" << k;
      for (int j = 0; j + 1 < par.lines(); ++j) {
        std::string text = utf8(par.line[j]);
        while (text.back() == ' ') text.pop_back();
        if (sentence_mark(text.back()) || text.back() == ',') {
          EXPECT_TRUE(par.spaced >> j & 1) << n << "-" << k << " line " << j << ": " << text;
        }
      }
    }
}

// The report as text: the title and the person's details above the
// paragraphs, each paragraph one line with the words the screen broke whole
// again, nothing of the text lost but the bullet and the blanks.
TEST(ReportText, JoinsTheScreenLinesUnderTheTitleAndName) {
  questionnaire::Session s;
  std::strcpy(s.name, "홍길동"_jh);
  std::strcpy(s.sex, "남"_jh);
  std::strcpy(s.p, "AB");
  s.i[1] = 3;
  s.i[4] = 3;
  s.i[9] = 2;
  std::string text = questionnaire::report_text(s);
  EXPECT_TRUE(text.starts_with("OSSENDRA II 성격 검사 결과\n이름 홍길동, 성별 남, 혈액형 AB형\n\n")) << text;
  for (const char* whole :
       {"함께 사는 사람은", "싫증을 낼지도", "나르키소스처럼 지나친 자기애", "반항아이자 아웃사이더입니다"})
    EXPECT_NE(text.find(whole), std::string::npos) << whole << "\n" << text;
  EXPECT_EQ(text.find("♠"), std::string::npos);
  EXPECT_EQ(text.find("  "), std::string::npos);
  // Three paragraphs, in the questions' order, one line each.
  std::vector<std::string> lines;
  for (std::size_t at = 0, end; (end = text.find('\n', at)) != std::string::npos; at = end + 1)
    lines.push_back(text.substr(at, end - at));
  ASSERT_EQ(lines.size(), 8u) << text;
  EXPECT_TRUE(lines[3].starts_with("당신은 차분하고")) << lines[3];
  EXPECT_TRUE(lines[7].starts_with("인디언의 북소리에")) << lines[7];
}

TEST(ReportText, EveryParagraphKeepsAllItsText) {
  auto squeezed = [](std::string t) {
    std::erase(t, ' ');
    return t;
  };
  for (int n = 1; n <= 12; ++n)
    for (int k = 1; k <= 3; ++k) {
      questionnaire::Session s;
      s.i[n] = k;
      std::string text = questionnaire::report_text(s);
      std::string paragraph = text.substr(text.rfind('\n', text.size() - 2) + 1);
      std::string lines;
      for (int j = 0; j < kParagraphs[n][k].lines(); ++j) lines += utf8(kParagraphs[n][k].line[j]);
      EXPECT_EQ(squeezed(paragraph), squeezed(lines.substr(std::string_view("♠").size())) + "\n") << n << "-" << k;
    }
}

TEST(Catalogue, OneLineResultsOfQuestionsTenAndEleven) {
  const char* expected[2][3] = {
      {"♠ 독립심이 강한 사람", "♠ 정이 많은 사람", "♠ 사회성이 있는 사람"},
      {"♠ 사회에서 활약할 수 있는 사람", "♠ 지적인 영역에서 성공하는 사람", "♠ 자신과 자신의 가족 밖에 모르는 사람"},
  };
  for (int q = 0; q < 2; ++q)
    for (int k = 1; k <= 3; ++k) {
      ASSERT_EQ(kParagraphs[10 + q][k].lines(), 1);
      EXPECT_EQ(utf8(kParagraphs[10 + q][k].line[0]), expected[q][k - 1]);
    }
  // The bullet is the spade of the symbol font, ⟨D486⟩.
  EXPECT_EQ(static_cast<uint8_t>(kParagraphs[10][1].line[0][0]), 0xD4);
  EXPECT_EQ(static_cast<uint8_t>(kParagraphs[10][1].line[0][1]), 0x86);
}

TEST(Catalogue, IntroductionWidths) {
  for (const char* line : kIntroLines) {
    expect_drawable(line);
    EXPECT_LE(columns(line), kIntroEvenWidth) << utf8(line);
    EXPECT_NE(line[0], ' ');
  }
  for (int k = 1; k <= 3; ++k) EXPECT_EQ(columns(kIntroLines[k]), kIntroEvenWidth) << utf8(kIntroLines[k]);
  // Inside the introduction box (columns 5-74).
  EXPECT_LE(kIntroColumn + kIntroEvenWidth, 75);
  // The heading is drawn twice as wide from column 11 and ends in the part mark.
  EXPECT_LE(11 + 2 * columns(kIntroHeading), 75);
  EXPECT_TRUE(utf8(kIntroHeading).ends_with("(II)"));
  expect_drawable(kIntroHeading);
}

TEST(Catalogue, InterludesArePaddedAndCentred) {
  const Interlude* all[3] = {&kCont1, &kCont2, &kEnd};
  const int widths[3] = {40, 40, 43};
  const int cols[3] = {19, 18, 17};
  for (int t = 0; t < 3; ++t) {
    EXPECT_EQ(all[t]->width, widths[t]);
    EXPECT_EQ(all[t]->column, cols[t]);
    for (const char* line : all[t]->line) {
      expect_drawable(line);
      EXPECT_EQ(columns(line), widths[t]) << utf8(line);
      EXPECT_NE(line[0], ' ');
    }
    // Centred in the box 12..65 to within a column.
    EXPECT_LE(std::abs(2 * all[t]->column + all[t]->width - (12 + 65)), 1) << t;
  }
}

TEST(Catalogue, TitleCreditsAndMakersNotice) {
  for (const char* line : kCredits) {
    expect_drawable(line);
    EXPECT_LE(columns(line), 32) << utf8(line);
  }
  // The second maker stands directly under the first, after its label.
  std::string first = utf8(kCredits[2]);
  EXPECT_TRUE(first.starts_with("만든이 : "));
  EXPECT_EQ(leading_blanks(kCredits[3]), static_cast<int>(std::strlen("만든이 : "_jh)));
  EXPECT_NE(utf8(kCredits[1]).find("Q&J"), std::string::npos);
  EXPECT_EQ(std::string(kTitle), "OSSENDRA II");

  expect_drawable(kMakerNotice);
  EXPECT_LE(columns(kMakerNotice), 26);
  EXPECT_EQ(utf8(kStatusFormat), "♣ 이 름 : %-8s   성 별 : %2s   혈액형 : %-2s형    " + utf8(kMakerNotice));
}

TEST(Catalogue, QuestionLinesKeepTheBoxLayout) {
  const int directions[13] = {0, 0, 3, 8, 2, 7, 4, 5, 1, 6, 0, 0, 0};
  for (int n = 1; n <= 12; ++n) {
    const Question& q = kQuestions[n];
    SCOPED_TRACE("question " + std::to_string(n));
    EXPECT_EQ(q.direction, directions[n]);
    EXPECT_EQ(q.line[1] == nullptr, n == 6 || n == 9 || n == 11 || n == 12);
    std::string number = std::to_string(n) + ". ";
    EXPECT_EQ(std::string(q.line[0]).substr(n == 7 ? 1 : 0, number.size()), number);
    if (q.line[1]) {
      EXPECT_EQ(leading_blanks(q.line[1]), n == 7 || n == 10 ? 4 : 3);
    }
    for (int k = 1; k <= 3; ++k) {
      std::string option = q.line[1 + k];
      EXPECT_EQ(option.substr(0, 6), "   " + std::to_string(k) + ") ");  // column 15 stays blank for the marker
    }
    for (const char* line : q.line) {
      if (!line) continue;
      expect_drawable(line);
      EXPECT_LE(kQuestionColumn + columns(line), 65) << utf8(line);  // ends by the box's right edge
    }
  }
  EXPECT_EQ(kQuestionColumn + columns(kQuestions[9].line[4]), 65);  // the longest line, exactly to the edge
}

TEST(Catalogue, HelpEntriesAndPrompts) {
  for (const char* e : kHelpEntries) {
    expect_drawable(e);
    EXPECT_EQ(columns(e), 11);
  }
  EXPECT_EQ(utf8(kHelpEntries[0]), "Q&J란‼ @C ");
  EXPECT_EQ(columns(kNamePrompt), 9);
  EXPECT_EQ(columns(kSexPrompt), 9);
  EXPECT_EQ(columns(kBloodPrompt), 9);
}

}  // namespace
