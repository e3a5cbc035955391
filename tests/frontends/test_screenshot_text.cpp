// Screenshots that carry their text: the PNG's iTXt "Description" holds the
// text the screen shows and its tEXt "Virtual-Time" the virtual instant, in
// files written directly and by the headless front end (<shot:>,
// --shot-at-end). The pixels stay what the goldens compare.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "frontends/common/png_io.h"
#include "hangul/text/text.h"
#include "questionnaire/catalogue.h"
#include "tests/support/process.h"
#include "tests/support/test_directory.h"

namespace {

namespace fs = std::filesystem;
using Texts = std::vector<std::pair<std::string, std::string>>;

// Gives each test its own directory, so the PNGs one test writes can't be mistaken for another's;
// everything in it goes at teardown, whether the test passed or not.
class ScreenshotText : public ::testing::Test {
 protected:
  void SetUp() override { dir_ = testing_support::fresh_test_directory("shot-text"); }
  void TearDown() override { fs::remove_all(dir_); }
  std::string path(const std::string& name) const { return (dir_ / name).string(); }
  // Raw file contents, unparsed. A file that can't be opened gives an empty string rather than an
  // error, so callers check separately that the write or the run succeeded.
  static std::string bytes(const std::string& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  fs::path dir_;
};

TEST_F(ScreenshotText, NotesAreWrittenBesideUnchangedPixels) {
  png_io::Image img{24, 3, {}};
  // 7 and 16 share no factor, so the values run 0, 7, 14, 5, 12 and on through all sixteen colours
  // before repeating; 72 pixels hold four full cycles and a half.
  for (int k = 0; k < 24 * 3; ++k) img.pixels.push_back(static_cast<uint8_t>(k * 7 % 16));
  struct Case {
    std::string description;
    uint64_t ns;
    const char* time;
  };
  // The time is cut, not rounded, to microseconds: 83'120'456'789 ns gives 83.120456 and 999'999
  // ns gives 0.000999, not 0.001000. An empty description must still come back as an entry of its
  // own.
  const Case cases[] = {
      {"", 0, "0.000000 s"},
      {"OSSENDRA II\n새빛 고등학교\n", 83'120'456'789, "83.120456 s"},
      {"Q&J란‼ @C\n", 999'999, "0.000999 s"},
      {std::string(5000, 'x') + "\n", 3'600'000'000'000, "3600.000000 s"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.time);
    png_io::Notes notes{c.description, c.ns};
    ASSERT_EQ(png_io::write(path("notes.png"), img, &notes), "");
    auto texts = png_io::read_texts(path("notes.png"));
    ASSERT_TRUE(texts);
    // The order counts as well as the contents: description() and seconds() below find their
    // entries by position.
    EXPECT_EQ(*texts, (Texts{{"Description", c.description}, {"Virtual-Time", c.time}}));
    auto back = png_io::read(path("notes.png"));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->pixels, img.pixels);
    // Uncompressed, so that the text is found by searching the file.
    if (!c.description.empty()) {
      EXPECT_NE(bytes(path("notes.png")).find(c.description), std::string::npos);
    }
  }
  ASSERT_EQ(png_io::write(path("plain.png"), img), "");
  // A readable PNG without notes gives an empty list, while a file that isn't there gives no list
  // at all; the two results must stay distinct.
  EXPECT_EQ(png_io::read_texts(path("plain.png")), Texts{});
  EXPECT_FALSE(png_io::read_texts(path("absent.png")));
}

// A text of the catalogue as a row of the screen's text: blanks squeezed.
std::string row(const char* johab_text) {
  // A blank is kept only after a non-blank, and one left at the end is dropped, so "  a  b "
  // becomes "a b" and a newline. Comparing single chars is enough, since no byte of a multibyte
  // UTF-8 character equals a space.
  std::string out;
  for (char c : johab::decode_utf8(johab_text))
    if (c != ' ' || (!out.empty() && out.back() != ' ')) out += c;
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out + "\n";
}

// The fallback text keeps a missing note apart from an empty one, which is a valid result after
// the return to text mode.
std::string description(const std::string& file) {
  auto texts = png_io::read_texts(file);
  if (!texts || texts->size() != 2 || (*texts)[0].first != "Description") return "(no description)";
  return (*texts)[0].second;
}

// stod stops at the blank before the unit, so "83.120456 s" reads as 83.120456. The -1 for a
// missing note fails the lower bounds the tests set.
double seconds(const std::string& file) {
  auto texts = png_io::read_texts(file);
  if (!texts || texts->size() != 2 || (*texts)[1].first != "Virtual-Time") return -1;
  return std::stod((*texts)[1].second);
}

TEST_F(ScreenshotText, HeadlessScreenshotsCarryTheScreensText) {
  const std::string script = "<shot:" + path("title.png") +
                             "> x ghdrlfehd<Enter> ska<Enter> AB<Enter> <Space> <shot:" + path("intro.png") +
                             "> <Space> <Alt-H> <shot:" + path("help.png") + "> <Space>";
  const std::string status = "♣ 이 름 : 홍길동 성 별 : 남 혈액형 : AB형 Q&J 동아리가 만들었습니다\n";
  const std::string menu = "Q&J\nQ&J란‼ @C\n도움말 @H\n끝내기 @X\n";
  std::string intro = row(catalogue::kIntroHeading);
  for (const char* l : catalogue::kIntroLines) intro += row(l);
  intro += row(catalogue::kSpacePrompt);
  std::string q1 = menu;
  // Unused line slots of a question are null and add no row.
  for (const char* l : catalogue::kQuestions[1].line)
    if (l) q1 += row(l);
  q1 += status;
  for (const char* adapter : {"vga", "ega", "hercules"}) {
    SCOPED_TRACE(adapter);
    auto r = testing_support::run_ossendra({"--headless", std::string("--adapter=") + adapter, "--keys-text=" + script,
                                            "--shot-at-end=" + path("end.png")});
    EXPECT_EQ(r.status, 3) << r.err;  // the script ends while question 1 waits
    EXPECT_EQ(description(path("title.png")),
              "OSSENDRA II\n새빛 고등학교\n컴퓨터 동아리 Q&J 제3기\n만든이 : Q&J 프로그램 개발팀\nQ&J 기획 및 "
              "글쓰기팀\n");
    EXPECT_EQ(description(path("intro.png")), intro + status);
    // Help replaces the question's lines with the introduction's, while the menu above and the
    // status line below stay.
    EXPECT_EQ(description(path("help.png")), menu + intro + status);
    // The last <Space> closes the help, so the shot at the end shows question 1 again.
    EXPECT_EQ(description(path("end.png")), q1);
    // The virtual time goes on from shot to shot; the title shows within
    // the first second.
    double title = seconds(path("title.png")), intro_s = seconds(path("intro.png"));
    double help = seconds(path("help.png")), end = seconds(path("end.png"));
    EXPECT_GT(title, 0);
    EXPECT_LT(title, 1);
    EXPECT_LT(title, intro_s);
    EXPECT_LT(intro_s, help);
    EXPECT_LT(help, end);
  }
}

TEST_F(ScreenshotText, TheSameRunGivesTheSameFiles) {
  std::string first;
  for (int run = 0; run < 2; ++run) {
    auto r = testing_support::run_ossendra(
        {"--headless", "--keys-text=x ghdrlfehd<Enter> <Alt-X>", "--shot-at-end=" + path("end.png")});
    ASSERT_EQ(r.status, 3) << r.err;
    if (run == 0) {
      // Both runs write to the same path, so the first file's bytes are kept in memory before the
      // second run replaces it. Comparing whole files covers the pixels, the text and the virtual
      // time together.
      first = bytes(path("end.png"));
    } else {
      EXPECT_EQ(bytes(path("end.png")), first);
    }
  }
  // Two files equal only because both lack their text would pass the comparison above; finding the
  // typed name rules that out.
  EXPECT_NE(description(path("end.png")).find("이 름 : 홍길동"), std::string::npos) << description(path("end.png"));
}

// Back in text mode after the run, the screen shows no text the program
// drew in graphics: the description is empty.
TEST_F(ScreenshotText, TheTextModeAfterTheRunShowsNoDrawnText) {
  auto r = testing_support::run_ossendra({"--headless",
                                          "--keys-text=x ghdrlfehd<Enter> ska<Enter> AB<Enter> <Space> <Space> "
                                          "<Space> <Alt-X>",
                                          "--shot-at-end=" + path("end.png")});
  // Status 1 shows that <Alt-X> ended the program; had the script run out at a key wait, it would
  // be 3 and the shot would still show a graphics screen.
  ASSERT_EQ(r.status, 1) << r.err;
  EXPECT_EQ(description(path("end.png")), "");
  EXPECT_GT(seconds(path("end.png")), 1);
}

}  // namespace
