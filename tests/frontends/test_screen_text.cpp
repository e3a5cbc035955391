// The page's text layer (frontends/common/screen_text.*): what the screen shows,
// kept from the transcript and checked against the picture. Small frames
// show the rules; whole sessions run in-process show it on the real screens.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "frontends/common/keyscript.h"
#include "frontends/common/run.h"
#include "frontends/common/screen_text.h"
#include "hangul/text/text.h"
#include "questionnaire/catalogue.h"

namespace {

// A 10 x 4 cell picture (80 x 32 pixels), colour 0.
struct Picture {
  static constexpr int kWidth = 80, kHeight = 32;
  std::vector<uint8_t> pixels = std::vector<uint8_t>(kWidth * kHeight, 0);
  // Some ink in the glyph at (column, row), `columns` wide; `seed` varies it.
  void ink(int column, int row, int columns, int seed) {
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 8 * columns; ++x)
        if ((x * 7 + y * 3 + seed) % 5 == 0) pixels[(row * 8 + y) * kWidth + column * 8 + x] = 15;
  }
  void fill(int column, int row, int columns, uint8_t colour) {
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 8 * columns; ++x) pixels[(row * 8 + y) * kWidth + column * 8 + x] = colour;
  }
};

std::string read(frontend::ScreenText& t, const Picture& p) { return t.read(p.pixels.data(), p.kWidth, p.kHeight); }

TEST(ScreenText, GlyphsInReadingOrderWithBlanksSqueezed) {
  frontend::ScreenText t;
  Picture p;
  t.line("HE_OUTS 4 2 14 가 b");       // 가 at 4-5, a blank at 6, b at 7
  t.line("ENG_OUTS 0 0 7 A\xC3\xA9");  // two English glyphs (é one column)
  p.ink(4, 2, 2, 1);
  p.ink(7, 2, 1, 2);
  p.ink(0, 0, 1, 3);
  p.ink(1, 0, 1, 4);
  EXPECT_EQ(read(t, p), "A\xC3\xA9\n가 b\n");
}

TEST(ScreenText, FilledOverOrDrawnOverIsGoneAndARestoredRegionComesBack) {
  frontend::ScreenText t;
  Picture p;
  t.line("HE_OUTS 0 0 14 ab");
  p.ink(0, 0, 1, 1);
  p.ink(1, 0, 1, 2);
  ASSERT_EQ(read(t, p), "ab\n");
  Picture saved = p;
  // A fill over b (one colour: nothing legible), then a glyph over a.
  p.fill(1, 0, 1, 4);
  t.line("HE_OUTS 0 0 14 x");
  p.ink(0, 0, 1, 3);
  EXPECT_EQ(read(t, p), "x\n");
  // The saved region put back: a and b again, as they were.
  p = saved;
  EXPECT_EQ(read(t, p), "ab\n");
  // Pixels changed under a glyph by something that is not text: gone, and
  // with it the rest of its line (a line is read whole or not at all).
  p.ink(0, 0, 1, 4);
  EXPECT_EQ(read(t, p), "");
}

// A line of text partly covered (a box opened over it, a fill) is left out
// whole: the words a box half hides are not read as fragments. A line drawn
// again over its own cells, as an editor redraws its field, is whole.
TEST(ScreenText, AHalfCoveredLineIsLeftOutWhole) {
  frontend::ScreenText t;
  Picture p;
  t.line("HE_OUTS 0 0 14 abcd");
  t.line("HE_OUTS 0 2 14 xy");
  for (int c = 0; c < 4; ++c) p.ink(c, 0, 1, c);
  p.ink(0, 2, 1, 5);
  p.ink(1, 2, 1, 6);
  ASSERT_EQ(read(t, p), "abcd\nxy\n");
  p.fill(2, 0, 2, 1);  // a box over c and d
  EXPECT_EQ(read(t, p), "xy\n");
  // The field redrawn shorter: its own new line is whole, the old one gone.
  t.line("HE_OUTS 0 2 14 x ");
  p.fill(1, 2, 1, 0);
  EXPECT_EQ(read(t, p), "x\n");
}

// Watching the picture, each text operation sees what the one before drew:
// a glyph covered before the next read is not taken for shown.
TEST(ScreenText, AWatchedPictureSeesEachGlyphAsDrawn) {
  for (bool watched : {false, true}) {
    frontend::ScreenText t;
    Picture p;
    if (watched) t.watch([&] { return frontend::ScreenText::Picture{p.pixels.data(), p.kWidth, p.kHeight}; });
    t.line("HE_OUTS 0 0 14 a");
    p.ink(0, 0, 1, 1);
    t.line("HE_OUTS 2 0 14 b");
    p.ink(2, 0, 1, 3);
    p.ink(0, 0, 1, 2);  // something else over a
    EXPECT_EQ(read(t, p), watched ? "b\n" : "a b\n");
  }
}

TEST(ScreenText, OnlyTheLastGlyphBeforeALookWasShownAndControlsEndTheText) {
  frontend::ScreenText t;
  Picture p;
  t.line("HE_OUTS 0 0 14 q");  // drawn over before anything looked
  t.line("HE_OUTS 0 0 14 r\\x0Az");
  t.line("HE_OUTS 0 5 14 off the picture");
  t.line("garbled");
  p.ink(0, 0, 1, 1);
  EXPECT_TRUE(t.unread());
  EXPECT_EQ(read(t, p), "r\n");
  EXPECT_FALSE(t.unread());
  // q's pixels now: it was never seen, so it does not come back.
  p.ink(0, 0, 1, 2);
  EXPECT_EQ(read(t, p), "");
}

// A session run in-process, reading the text layer at each <shot:NAME>.
class TextHost : public pc::Host {
 public:
  // `every_key`: the text is read at every key wait (a person typing slowly),
  // else only at the shots (keys typed ahead).
  TextHost(const std::string& script, bool every_key) : tokens_(keyscript::parse(script)), every_key_(every_key) {}
  std::optional<pc::KeyEvent> key_wanted(pc::Machine& m) override {
    bool shot = next_ < tokens_.size() && tokens_[next_].is_shot();
    std::string now;
    if (shot || every_key_) {
      pc::Machine::Frame f = m.visible_frame();
      now = text.read(f.pixels.data(), f.width, f.height);
    }
    for (; next_ < tokens_.size() && tokens_[next_].is_shot(); ++next_) shots[tokens_.shot(tokens_[next_])] = now;
    if (next_ < tokens_.size()) return tokens_[next_++].key;
    throw frontend::HostStop{3, "script ended"};
  }
  void standard_output(pc::Machine&, std::string_view) override {}
  void standard_error(pc::Machine&, std::string_view) override {}
  frontend::ScreenText text;
  std::map<std::string, std::string> shots;

 private:
  keyscript::Script tokens_;
  std::size_t next_ = 0;
  bool every_key_;
};

// A text of the catalogue as a row of the text layer: blanks squeezed.
std::string line(const char* johab_text) {
  std::string out;
  for (char c : johab::decode_utf8(johab_text))
    if (c != ' ' || (!out.empty() && out.back() != ' ')) out += c;
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out + "\n";
}

std::map<std::string, std::string> run(const std::string& script, bool every_key, const char* profile = "vga") {
  pc::Machine machine(*pc::profile_by_name(profile));
  TextHost host(script, every_key);
  pc::Machine::Frame frame;
  host.text.watch([&] {
    frame = machine.visible_frame();
    return frontend::ScreenText::Picture{frame.pixels.data(), frame.width, frame.height};
  });
  hgl::transcript.sink = &host.text;
  frontend::run_program(machine, host, nullptr);
  hgl::transcript.sink = nullptr;
  return host.shots;
}

// The title, the details box half over it, the introduction, a question,
// the help over it and the question back; the same whether the text is read
// at every key or only when typing stops.
TEST(ScreenText, TheQuestionnaireScreens) {
  const std::string script =
      "<shot:title> x ghdrlfehd<Enter> s <shot:details> ka<Enter> AB<Enter> <Space> <shot:intro> "
      "<Space> <shot:q1> <Alt-H> <shot:help> <Space> <shot:back>";
  const std::string status = "♣ 이 름 : 홍길동 성 별 : 남 혈액형 : AB형 Q&J 동아리가 만들었습니다\n";
  const std::string menu = "Q&J\nQ&J란‼ @C\n도움말 @H\n끝내기 @X\n";
  std::string intro = line(catalogue::kIntroHeading);
  for (const char* l : catalogue::kIntroLines) intro += line(l);
  intro += line(catalogue::kSpacePrompt);
  std::string q1 = menu;
  for (const char* l : catalogue::kQuestions[1].line)
    if (l) q1 += line(l);
  q1 += status;
  for (bool every_key : {true, false}) {
    SCOPED_TRACE(every_key ? "read at every key" : "read when typing stops");
    auto shots = run(script, every_key);
    EXPECT_EQ(
        shots["title"],
        "OSSENDRA II\n새빛 고등학교\n컴퓨터 동아리 Q&J 제3기\n만든이 : Q&J 프로그램 개발팀\nQ&J 기획 및 글쓰기팀\n");
    // The details box covers the middle of the title's lines, which are
    // left out whole (no "새빛", "컴퓨", "만든 팀" from their ends). The
    // editor draws the ㄴ of S once it has found no other key waiting, after
    // this.
    if (every_key) {
      EXPECT_EQ(shots["details"], "OSSENDRA II\n이 름 : 홍길동\n성 별 :\nQ&J 기획 및 글쓰기팀\n");
    }
    EXPECT_EQ(shots["intro"], intro + status);
    EXPECT_EQ(shots["q1"], q1);
    EXPECT_EQ(shots["help"], menu + intro + status);
    EXPECT_EQ(shots["back"], q1);
  }
}

// EGA and Hercules lay the screens out on their own grids (and Hercules
// draws in one colour): the same text, in the same order, as on VGA.
TEST(ScreenText, TheSameTextOnEveryAdapter) {
  const std::string script = "x ghdrlfehd<Enter> ska<Enter> AB<Enter> <Space> <Space> <shot:q1> 2 <Space> <shot:q2>";
  auto vga = run(script, false, "vga");
  const std::string q1_answer = line(catalogue::kQuestions[1].line[2]), q2 = line(catalogue::kQuestions[2].line[0]);
  ASSERT_NE(vga["q1"].find(q1_answer), std::string::npos) << vga["q1"];
  ASSERT_NE(vga["q2"].find(q2), std::string::npos) << vga["q2"];
  ASSERT_EQ(vga["q2"].find(q1_answer), std::string::npos) << vga["q2"];
  for (const char* profile : {"ega", "hercules"}) {
    SCOPED_TRACE(profile);
    auto other = run(script, false, profile);
    EXPECT_EQ(other["q1"], vga["q1"]);
    EXPECT_EQ(other["q2"], vga["q2"]);
  }
}

}  // namespace
