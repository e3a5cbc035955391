// Whole sessions of the questionnaire, run in-process from key scripts as
// the headless front end runs them: the screens, the answer keys and their
// overlays, the bell, the report's layout, the status line, play again and
// the two ways out, on VGA, EGA and Hercules.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "frontends/common/keyscript.h"
#include "frontends/common/png_io.h"
#include "frontends/common/run.h"
#include "hangul/text/text.h"
#include "questionnaire/catalogue.h"
#include "questionnaire/program.h"
#include "tests/support/golden.h"

namespace {

// What a run left in the program's data.
using questionnaire::session;

// One drawn text of the transcript.
struct Drawn {
  std::string op;
  int x = 0, y = 0, colour = 0;
  std::string text;
};

struct Shot {
  png_io::Image image;
  std::size_t transcript = 0;     // transcript lines before the shot
  std::size_t output = 0;         // standard-output bytes before the shot
  std::vector<uint8_t> hercules;  // the Hercules card's 64 KiB
  std::vector<uint32_t> planes;   // the planar adapter's 64 Ki cells
};

struct Outcome {
  int status = -1;
  std::string out;
  std::vector<Drawn> drawn;
  std::map<std::string, Shot> shots;
  int video_mode = 0;
  std::size_t heap_in_use = 0;
};

class SessionHost : public pc::Host, public TranscriptSink {
 public:
  SessionHost(keyscript::Script tokens, Outcome& o) : tokens_(std::move(tokens)), o_(o) {}
  std::optional<pc::KeyEvent> key_wanted(pc::Machine& m) override {
    while (next_ < tokens_.size() && tokens_[next_].is_shot()) {
      Shot& shot = o_.shots[tokens_.shot(tokens_[next_])];
      shot = {png_io::from_frame(m.visible_frame()), o_.drawn.size(), o_.out.size(), {}, {}};
      shot.hercules.reserve(0x10000);
      shot.planes.reserve(0x10000);
      for (int a = 0; a < 0x10000; ++a) {
        shot.hercules.push_back(m.hercules().byte(static_cast<uint16_t>(a)));
        shot.planes.push_back(m.planar().cell(static_cast<uint16_t>(a)));
      }
      ++next_;
    }
    if (next_ < tokens_.size()) return tokens_[next_++].key;
    throw frontend::HostStop{3, "script ended"};
  }
  void standard_output(pc::Machine&, std::string_view b) override { o_.out.append(b); }
  void standard_error(pc::Machine&, std::string_view) override {}
  void line(std::string_view text) override {
    std::istringstream in{std::string(text)};
    Drawn d;
    in >> d.op >> d.x >> d.y >> d.colour;
    std::string rest(text.substr(std::min<std::size_t>(text.size(), static_cast<std::size_t>(in.tellg()) + 1)));
    d.text = in.tellg() < 0 ? std::string() : rest;
    o_.drawn.push_back(d);
  }

 private:
  keyscript::Script tokens_;
  std::size_t next_ = 0;
  Outcome& o_;
};

Outcome run_session(const std::string& script, const char* profile = "vga",
                    const std::function<void(pc::Machine&)>& setup = {}) {
  Outcome o;
  pc::Machine machine(*pc::profile_by_name(profile));
  if (setup) setup(machine);
  SessionHost host(keyscript::parse(script), o);
  hgl::transcript.sink = &host;
  o.status = frontend::run_program(machine, host, nullptr);
  hgl::transcript.sink = nullptr;
  o.video_mode = machine.video_mode();
  o.heap_in_use = machine.heap().in_use();
  return o;
}

// Script pieces. The title takes any key; the details are name, sex and
// blood type, each ended with Enter.
const std::string kDetails = "x ghdrlfehd<Enter> ska<Enter> AB<Enter> <Space> <Space>";
// One answer key per question from question `first` on, each closed by the
// pager, and the interludes after questions 5, 8 and 12 closed too.
std::string answers(const std::string& keys, int first = 1) {
  std::string s;
  for (std::size_t k = 0; k < keys.size(); ++k) {
    int n = first + static_cast<int>(k);
    s += keys[k];
    s += " <Space> ";
    if (n == 5 || n == 8 || n == 12) s += "<Space> ";
  }
  return s;
}
const std::string kReport = "<Enter> <Enter> <Enter>";

int bells(const std::string& s) { return static_cast<int>(std::count(s.begin(), s.end(), '\a')); }

// Columns of a decoded text: ASCII one, everything else (syllables and
// symbols) two.
int width_of(const std::string& utf8) {
  int w = 0;
  for (unsigned char c : utf8)
    if (c < 0x80) w += 1;
    else if (c >= 0xC0) w += 2;
  return w;
}
// Column at which `what` starts in a text drawn from column `x`.
int column_of(const Drawn& d, const std::string& what) {
  auto at = d.text.find(what);
  if (at == std::string::npos) return -1;
  return d.x + width_of(d.text.substr(0, at));
}

std::vector<Drawn> drawn_between(const Outcome& o, const std::string& from, const std::string& to) {
  std::size_t a = from.empty() ? 0 : o.shots.at(from).transcript;
  std::size_t b = to.empty() ? o.drawn.size() : o.shots.at(to).transcript;
  return {o.drawn.begin() + static_cast<long>(a), o.drawn.begin() + static_cast<long>(b)};
}

const Drawn* status_line(const Outcome& o) {
  for (auto it = o.drawn.rbegin(); it != o.drawn.rend(); ++it)
    if (it->op == "HE_OUTS_F" && it->x == 1 && it->y == 58) return &*it;
  return nullptr;
}

std::string u8(const char* johab_text) { return johab::decode_utf8(johab_text); }

// --- a whole session, screen by screen --------------------------------------------------

TEST(QuestionnaireSession, FullSessionGolden) {
  std::string script =
      "<shot:title> x ghdrlfehd<Enter> ska<Enter> AB<Enter> <shot:details> <Space> <shot:introduction> <Space>"
      "<shot:question> <Alt-H> <shot:overlay_help> <Space> <Alt-C> <shot:overlay_credits> <Space>"
      "2 <shot:answered> <Space> 1<Space> 3<Space> 2<Space> 1<Space> <shot:interlude1> <Space>"
      "3<Space> 2<Space> 1<Space> <shot:interlude2> <Space>"
      "2<Space> 3<Space> 1<Space> 3<Space> <shot:interlude3> <Space>"
      "<shot:report1> <Enter> <shot:report2> <Enter> <shot:report3> <Enter> <shot:play_again> n";
  Outcome o = run_session(script);
  EXPECT_EQ(o.status, 0);
  EXPECT_EQ(o.out, "Thanks You...");
  EXPECT_EQ(o.video_mode, 3);
  for (const char* name :
       {"title", "details", "introduction", "question", "overlay_help", "overlay_credits", "answered", "interlude1",
        "interlude2", "interlude3", "report1", "report2", "report3", "play_again"}) {
    ASSERT_TRUE(o.shots.count(name)) << name;
    EXPECT_MATCHES_GOLDEN(std::string("session_") + name, o.shots.at(name).image);
  }
  // The answer of question 1 is marked left of its option.
  auto after = drawn_between(o, "overlay_credits", "answered");
  auto marker = std::find_if(after.begin(), after.end(), [](const Drawn& d) { return d.text == ">"; });
  ASSERT_NE(marker, after.end());
  EXPECT_EQ(marker->op, "HE_OUTS");
  EXPECT_EQ(marker->x, 15);
  EXPECT_EQ(marker->y, 36);
  EXPECT_EQ(marker->colour, 14);
  EXPECT_EQ(session.i[1], 2);
  EXPECT_EQ(o.heap_in_use, 0u);
}

// --- the two ways out -------------------------------------------------------------------------

TEST(QuestionnaireSession, AltXOnAQuestionQuits) {
  struct Case {
    const char* what;
    std::string script;
    int question;
  };
  const Case cases[] = {
      {"question 1", kDetails + " <Alt-X>", 1},
      {"question 6", kDetails + answers("12312") + "<Alt-X>", 6},
      {"question 12 after an overlay", kDetails + answers("12312312312") + "<Alt-H> <Space> <Alt-X>", 12},
      {"second session, question 2",
       kDetails + answers("123123123123") + kReport + " y " + kDetails + answers("1") + "<Alt-X>", 2},
  };
  for (const Case& c : cases) {
    Outcome o = run_session(c.script);
    EXPECT_EQ(o.status, 1) << c.what;
    EXPECT_EQ(o.out, "Thanks You.....") << c.what;  // no line end, no bell
    EXPECT_EQ(o.video_mode, 3) << c.what;
    EXPECT_EQ(session.m, c.question) << c.what;
  }
}

TEST(QuestionnaireSession, EveryRunStartsFromZero) {
  // A run in the same process starts with the program's data as at process
  // start, whatever the run before it left: quitting on question 1 leaves
  // every answer slot empty.
  Outcome first =
      run_session(kDetails + answers("123123123123") + kReport + " y " + kDetails + answers("3") + "<Alt-X>");
  ASSERT_EQ(first.status, 1);
  ASSERT_EQ(session.i[12], 3);
  Outcome second = run_session("x <Esc> <Esc> <Esc> <Space> <Space> <Alt-X>");
  EXPECT_EQ(second.status, 1);
  EXPECT_EQ(session.m, 1);
  for (int n = 0; n <= 12; ++n) EXPECT_EQ(session.i[n], 0) << n;
  EXPECT_EQ(session.name[0], 0);
}

TEST(QuestionnaireSession, PlayAgainPrompt) {
  // Keys other than Y and N are ignored without a sound; N and n end with 0.
  for (const char* last : {"n", "N", "q <Space> <Enter> <F1> 1 N"}) {
    Outcome o = run_session(kDetails + answers("111111111111") + kReport + " " + last);
    EXPECT_EQ(o.status, 0) << last;
    EXPECT_EQ(o.out, "Thanks You...") << last;
    EXPECT_EQ(o.video_mode, 3) << last;
  }
}

TEST(QuestionnaireSession, SecondSessionStartsAfresh) {
  // The second person leaves every field with Enter at once: the fields start
  // empty, although the buffers held the first person's entries.
  std::string script = kDetails + answers("333333333333") + kReport +
                       " Y <shot:second_title> x <Enter> <Enter> <Enter>"
                       "<shot:second_details> <Space> <Space>" +
                       answers("121212121212") +
                       "<shot:second_report1> <Enter> <shot:second_report2> <Enter> <shot:second_report3> <Enter> n";
  Outcome o = run_session(script);
  EXPECT_EQ(o.status, 0);
  const Drawn* status = status_line(o);
  ASSERT_NE(status, nullptr);
  EXPECT_EQ(status->text, "♣ 이 름 :            성 별 :      혈액형 :   형    " + u8(catalogue::kMakerNotice));
  EXPECT_EQ(session.name[0], 0);
  EXPECT_EQ(session.p[0], 0);
  // The second report shows the second session's answers only.
  for (int n = 1; n <= 12; ++n) EXPECT_EQ(session.i[n], n % 2 ? 1 : 2) << n;
  auto second = drawn_between(o, "second_details", "");
  int firsts = 0;
  for (const Drawn& d : second) {
    if (d.op != "HE_OUTS" || d.x != catalogue::kParagraphColumn || d.text.rfind("♠", 0) != 0) continue;
    ++firsts;
    bool own = false;
    for (int n = 1; n <= 12; ++n) own |= d.text == u8(catalogue::kParagraphs[n][n % 2 ? 1 : 2].line[0]);
    EXPECT_TRUE(own) << d.text;
  }
  EXPECT_EQ(firsts, 12);
}

TEST(QuestionnaireSession, KeysWithoutACharacterAreTakenWhole) {
  // The console read gives such a key as 0 and its scan code. Alt-D's scan
  // code is that of the space bar's character (32), Alt-F7's that of "n"
  // (110), Alt-2's that of "y" (121): none of them may pass for that
  // character at a pager or at the play-again prompt.
  std::string script = "x <Enter> <Enter> <Enter> <Alt-D> <F4> <shot:details> <Space> <Space>" +
                       answers("111111111111") + "<Alt-D> <shot:report> " + kReport +
                       " <Alt-F7> <Alt-2> <shot:prompt> n";
  Outcome o = run_session(script);
  EXPECT_EQ(o.status, 0);
  EXPECT_EQ(o.out, "Thanks You...");
  // Still on the details screen after Alt-D: the introduction's heading was not drawn.
  auto details = drawn_between(o, "", "details");
  EXPECT_TRUE(std::none_of(details.begin(), details.end(),
                           [](const Drawn& d) { return d.op == "HE_OUTS_SIZE_XY" && d.y == 23; }));
  // Still on the prompt after Alt-F7 and Alt-2: nothing new drawn, no new title.
  EXPECT_EQ(o.shots.at("prompt").transcript, o.drawn.size());
  EXPECT_EQ(o.drawn.back().text, u8(catalogue::kPlayAgainPrompt));
}

// --- answer keys, the bell, overlays -------------------------------------------------------

TEST(QuestionnaireSession, BellForWrongKeysOnlyDuringQuestions) {
  std::string script =
      "<F1> ghd<Enter> <Enter> <Enter> q<Enter><Esc>1 <Space> <Enter> <Space>"  // title, details, pagers
      "4 <Enter> <Esc> a <F1> 1 <shot:q1_done> x <Enter> 3 <Space>"             // question 1: five bells
      "9 <Alt-Z> 2 <Space>"                                                     // question 2: two bells
      + answers("1111111111", 3) + "<Space> <Esc> <Alt-H> 1 <shot:report> " + kReport + " n";
  Outcome o = run_session(script);
  EXPECT_EQ(o.status, 0);
  ASSERT_TRUE(o.shots.count("q1_done"));
  EXPECT_EQ(bells(o.out.substr(0, o.shots.at("q1_done").output)), 5);
  EXPECT_EQ(bells(o.out), 7);
  EXPECT_EQ(o.out.substr(o.out.size() - 13), "Thanks You...");
  EXPECT_EQ(session.i[1], 1);
  EXPECT_EQ(session.i[2], 2);
}

TEST(QuestionnaireSession, OverlaysReturnToTheSameScreen) {
  // On question 3, several overlays in a row; the answer lands in slot 3.
  std::string script =
      kDetails + answers("22") +
      "<shot:before> <Alt-H> <Space> <shot:after_help>"
      "<Alt-C> <Space> <Alt-C> <Space> <Alt-H> <Space> <shot:after_four> 1 <shot:answered> <Space> <Alt-X>";
  Outcome o = run_session(script);
  EXPECT_EQ(o.status, 1);
  EXPECT_EQ(o.shots.at("after_help").image.pixels, o.shots.at("before").image.pixels);
  EXPECT_EQ(o.shots.at("after_four").image.pixels, o.shots.at("before").image.pixels);
  EXPECT_NE(o.shots.at("answered").image.pixels, o.shots.at("before").image.pixels);
  EXPECT_EQ(session.i[3], 1);
  EXPECT_EQ(session.m, 4);  // Alt-X came on question 4
  EXPECT_EQ(o.heap_in_use, 0u);
}

TEST(QuestionnaireSession, OverlayWithoutItsBufferRedrawsTheQuestion) {
  // The heap cannot hold the region buffer (4 x 13,224 bytes) but has room
  // for the title's enlarged glyphs: the overlay shows and the question box
  // is drawn anew, pixel for pixel as before.
  std::string script = kDetails + answers("2") +
                       "<shot:before> <Alt-C> <shot:credits> <Space> <shot:after_credits>"
                       "<Alt-H> <Space> <shot:after_help> 3 <Space> <Alt-X>";
  Outcome o = run_session(script, "vga", [](pc::Machine& m) { m.heap().set_limit(20000); });
  EXPECT_EQ(o.status, 1);
  EXPECT_NE(o.shots.at("credits").image.pixels, o.shots.at("before").image.pixels);
  EXPECT_EQ(o.shots.at("after_credits").image.pixels, o.shots.at("before").image.pixels);
  EXPECT_EQ(o.shots.at("after_help").image.pixels, o.shots.at("before").image.pixels);
  EXPECT_EQ(session.i[2], 3);
  EXPECT_EQ(o.heap_in_use, 0u);
}

// --- status line -------------------------------------------------------------------------------

TEST(QuestionnaireSession, StatusLineColumns) {
  struct Case {
    const char* keys;              // title key, then the three fields
    std::string name, sex, blood;  // as shown, padded
    int notice;                    // column of the maker's notice
  };
  const Case cases[] = {
      {"x ghdrlfehd<Enter> ska<Enter> AB<Enter>", "홍길동  ", "남", "AB", 53},
      {"x <LShift-Space>abc<Enter> M<Enter> O<Enter>", "abc     ", " M", "O ", 53},
      {"x <Esc> <Esc> <Esc>", "        ", "  ", "  ", 53},
      {"x <LShift-Space>abcde<LShift-Space>gk<Enter> <LShift-Space>a<LShift-Space>rk<Enter> Ozz<Enter>", "abcde하 ",
       "a가", "Oz", 54},  // a third letter of blood type is not taken
  };
  for (const Case& c : cases) {
    Outcome o = run_session(c.keys);
    const Drawn* s = status_line(o);
    ASSERT_NE(s, nullptr) << c.keys;
    EXPECT_EQ(s->colour, 14);
    EXPECT_EQ(s->text, "♣ 이 름 : " + c.name + "   성 별 : " + c.sex + "   혈액형 : " + c.blood + "형    " +
                           u8(catalogue::kMakerNotice))
        << c.keys;
    // Labels and values at their columns (the exact text above pins the blanks).
    int shift = c.notice - 53;  // a three-byte sex entry moves the rest one column right
    EXPECT_EQ(column_of(*s, "♣ 이"), 1);
    EXPECT_EQ(column_of(*s, "이 름 : " + c.name), 4);                    // the name in columns 12-19
    EXPECT_EQ(column_of(*s, "성 별 : " + c.sex), 23);                    // the sex in columns 31-32
    EXPECT_EQ(column_of(*s, "혈액형 : " + c.blood + "형"), 36 + shift);  // blood type 45-46, 형 47-48
    EXPECT_EQ(column_of(*s, u8(catalogue::kMakerNotice)), c.notice);
    EXPECT_LE(c.notice + width_of(u8(catalogue::kMakerNotice)), 80);
  }
}

// --- the report's layout --------------------------------------------------------------------

TEST(QuestionnaireSession, ReportRowsAndLineCounts) {
  struct Case {
    std::string answers;
    int page;
    std::vector<int> rows;  // rows of every paragraph line on the page
    std::vector<std::pair<int, std::string>> exact;
  };
  const Case cases[] = {
      {"333312312312", 1, {11, 13, 15, 18, 20, 27, 29, 31, 33, 38, 40, 42, 44, 46}, {}},
      {"111111111111", 2, {11, 13, 15, 17, 20, 27, 29, 31, 36, 38, 40}, {}},
      {"111111112312",
       3,
       {11, 13, 15, 17, 24, 27, 30, 32},
       {{24, "♠ 사회성이 있는 사람"}, {27, "♠ 사회에서 활약할 수 있는 사람"}}},
      {"222222221123",
       3,
       {11, 13, 15, 17, 19, 21, 24, 27, 30, 32, 34, 36, 38},
       {{24, "♠ 독립심이 강한 사람"}, {27, "♠ 지적인 영역에서 성공하는 사람"}}},
      {"333333333233",
       3,
       {11, 13, 15, 24, 27, 30, 32, 34, 36, 38},
       {{24, "♠ 정이 많은 사람"}, {27, "♠ 자신과 자신의 가족 밖에 모르는 사람"}}},
  };
  for (const Case& c : cases) {
    // p0: the closing interlude, before the report begins.
    std::string script = kDetails + answers(c.answers.substr(0, 11)) + c.answers[11] +
                         " <Space> <shot:p0> <Space> <shot:p1> <Enter> <shot:p2> <Enter> <shot:p3> <Enter> n";
    Outcome o = run_session(script);
    ASSERT_EQ(o.status, 0) << c.answers;
    const char* shots[4] = {"p0", "p1", "p2", "p3"};
    auto d = drawn_between(o, shots[c.page - 1], shots[c.page]);
    std::vector<int> rows;
    for (const Drawn& x : d) {
      if (x.op != "HE_OUTS" || x.x != 3 || x.colour != 14) continue;
      rows.push_back(x.y);
      EXPECT_LE(3 + width_of(x.text), 76) << x.text;
      for (const auto& [row, text] : c.exact) {
        if (x.y == row) {
          EXPECT_EQ(x.text, text);
        }
      }
    }
    EXPECT_EQ(rows, c.rows) << c.answers << " page " << c.page;
  }
}

// --- grids with fewer rows ------------------------------------------------------------------

// Rows a drawn text covers: a text line is two rows, the title three times as tall.
int rows_of(const Drawn& d) { return d.op == "HE_OUTS_SIZE_XY" && d.text == catalogue::kTitle ? 6 : 2; }

// The report's paragraph lines as drawn, in order: every text at the
// paragraph column after the closing interlude.
std::vector<std::string> report_lines(const Outcome& o) {
  const std::string closing = u8(catalogue::kEnd.line[2]);
  auto from = std::find_if(o.drawn.rbegin(), o.drawn.rend(), [&](const Drawn& d) { return d.text == closing; });
  std::vector<std::string> lines;
  for (auto it = from.base(); it != o.drawn.end(); ++it)
    if (it->op == "HE_OUTS" && it->x == catalogue::kParagraphColumn) lines.push_back(it->text);
  return lines;
}

// What a session draws, in order, without its rows: the text operations
// other than the window's line feeds and the report pager's prompt. With
// `lit`, every colour but black as the Hercules card draws it (15).
std::vector<std::string> drawn_in_order(const Outcome& o, bool lit = false) {
  std::vector<std::string> texts;
  for (const Drawn& d : o.drawn) {
    if (d.op == "WHE_OUTS" || d.text == u8(catalogue::kReturnPrompt)) continue;
    int colour = lit && d.colour != 0 ? 15 : d.colour;
    texts.push_back(d.op + " " + std::to_string(d.x) + " " + std::to_string(colour) + " " + d.text);
  }
  return texts;
}

int count_text(const Outcome& o, const char* johab_text) {
  const std::string t = u8(johab_text);
  return static_cast<int>(std::count_if(o.drawn.begin(), o.drawn.end(), [&](const Drawn& d) { return d.text == t; }));
}

TEST(QuestionnaireSession, ShortGridsShowEverythingVgaShows) {
  // All 1s, all 3s, and a mixed set with question 4 answered 3 (its
  // five-line paragraph). Four Enters turn the four pages of a shorter
  // grid; on VGA the fourth is ignored by the play-again prompt.
  for (const char* set : {"111111111111", "333333333333", "213321123132"}) {
    const std::string script = kDetails + answers(set) + " <Enter> <Enter> <Enter> <Enter> <shot:again> n";
    Outcome vga = run_session(script, "vga");
    ASSERT_EQ(vga.status, 0) << set;
    const std::vector<std::string> vga_lines = report_lines(vga);
    ASSERT_FALSE(vga_lines.empty()) << set;
    for (const char* adapter : {"ega", "ega-mono", "hercules"}) {
      const std::string what = std::string(adapter) + " " + set;
      Outcome o = run_session(script, adapter);
      ASSERT_EQ(o.status, 0) << what;
      EXPECT_EQ(o.out, "Thanks You...") << what;
      // Every paragraph line VGA shows, whole and in the same order, and
      // everything else too: the same texts in the same order.
      EXPECT_EQ(report_lines(o), vga_lines) << what;
      EXPECT_EQ(drawn_in_order(o), drawn_in_order(vga, std::string(adapter) == "hercules")) << what;
      // More pages, each with its prompt.
      EXPECT_EQ(count_text(vga, catalogue::kReturnPrompt), 3) << what;
      EXPECT_EQ(count_text(o, catalogue::kReturnPrompt), 4) << what;
      // Nothing is drawn at or below the last row the picture shows whole.
      const int shown = o.shots.at("again").image.height / 8;
      EXPECT_EQ(shown, std::string(adapter) == "hercules" ? 50 : 43) << what;
      for (const Drawn& d : o.drawn) {
        EXPECT_GE(d.y, 0) << what << ": " << d.op << " " << d.text;
        EXPECT_LE(d.y + rows_of(d), shown) << what << ": " << d.op << " " << d.y << " " << d.text;
      }
    }
  }
}

TEST(QuestionnaireSession, ShortGridSessionGolden) {
  const std::string script =
      "<shot:title> x ghdrlfehd<Enter> ska<Enter> AB<Enter> <shot:details> <Space> <shot:introduction> <Space>"
      "<shot:question> <Alt-H> <shot:overlay_help> <Space> <Alt-C> <shot:overlay_credits> <Space>"
      "2 <shot:answered> <Space> 1<Space> 3<Space> 3<Space> 1<Space> <shot:interlude1> <Space>"
      "3<Space> 2<Space> 1<Space> <shot:interlude2> <Space>"
      "1<Space> 3<Space> 1<Space> 3<Space> <shot:interlude3> <Space>"
      "<shot:report1> <Enter> <shot:report2> <Enter> <shot:report3> <Enter> <shot:report4> <Enter>"
      "<shot:play_again> n";
  struct Case {
    const char* adapter;
    int width, height, text_mode;
  };
  for (const Case& c : {Case{"ega", 640, 350, 3}, Case{"hercules", 640, 400, 7}}) {
    Outcome o = run_session(script, c.adapter);
    EXPECT_EQ(o.status, 0) << c.adapter;
    EXPECT_EQ(o.out, "Thanks You...") << c.adapter;
    EXPECT_EQ(o.video_mode, c.text_mode) << c.adapter;
    EXPECT_EQ(o.heap_in_use, 0u) << c.adapter;
    for (const char* shot :
         {"title", "details", "introduction", "question", "overlay_help", "overlay_credits", "answered", "interlude1",
          "interlude2", "interlude3", "report1", "report2", "report3", "report4", "play_again"}) {
      ASSERT_TRUE(o.shots.count(shot)) << c.adapter << " " << shot;
      const png_io::Image& image = o.shots.at(shot).image;
      EXPECT_EQ(image.width, c.width);
      EXPECT_EQ(image.height, c.height);
      EXPECT_MATCHES_GOLDEN(std::string("session_") + c.adapter + "_" + shot, image);
    }
    // The marker of question 1's answer stands left of option 2.
    auto after = drawn_between(o, "overlay_credits", "answered");
    auto marker = std::find_if(after.begin(), after.end(), [](const Drawn& d) { return d.text == ">"; });
    ASSERT_NE(marker, after.end()) << c.adapter;
    auto option = std::find_if(o.drawn.begin(), o.drawn.end(),
                               [](const Drawn& d) { return d.text == u8(catalogue::kQuestions[1].line[3]); });
    ASSERT_NE(option, o.drawn.end()) << c.adapter;
    EXPECT_EQ(marker->x, 15);
    EXPECT_EQ(marker->y, option->y) << c.adapter;
  }
}

TEST(QuestionnaireSession, ShortGridsWriteNothingPastThePicture) {
  const std::string script = kDetails + answers("333333333333") + kReport + " <Enter> <shot:again> n";
  // EGA: the planes behind the 350 shown lines stay as the mode set left
  // them (zero).
  Outcome ega = run_session(script, "ega", {});
  ASSERT_EQ(ega.status, 0);
  const std::vector<uint32_t>& planes = ega.shots.at("again").planes;
  for (std::size_t a = 350 * 80; a < planes.size(); ++a) ASSERT_EQ(planes[a], 0u) << a;
  // Hercules: the unused tail of each bank of the shown page and the whole
  // hidden page, where rows past the grid would go, were never written.
  Outcome herc = run_session(script, "hercules");
  ASSERT_EQ(herc.status, 0);
  const std::vector<uint8_t>& mem = herc.shots.at("again").hercules;
  for (int bank = 0; bank < 4; ++bank)
    for (int a = 8000; a < 0x2000; ++a) ASSERT_EQ(mem[bank * 0x2000 + a], 0) << bank << " " << a;
  EXPECT_EQ(std::count(mem.begin() + 0x8000, mem.end(), 0), 0x8000);
}

}  // namespace

// --- the key scripts in the repository ------------------------------------------------------

TEST(QuestionnaireScripts, RunHeadless) {
  namespace fs = std::filesystem;
  struct Case {
    const char* script;
    const char* adapter;
    int status;
    const char* out;
    int shots;
  };
  const Case cases[] = {{"full-session.keys", "vga", 0, "Thanks You...", 14},
                        {"two-sessions-quit.keys", "vga", 1, "Thanks You.....", 0},
                        {"full-session-four-pages.keys", "ega", 0, "Thanks You...", 15},
                        {"full-session-four-pages.keys", "hercules", 0, "Thanks You...", 15}};
  for (const Case& c : cases) {
    fs::path dir = fs::temp_directory_path() /
                   ("ossendra-scripts-" + std::to_string(::getpid()) + "-" + c.adapter + "-" + c.script);
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::string cmd = "cd '" + dir.string() + "' && '" + OSSENDRA_BINARY + "' --headless --adapter=" + c.adapter +
                      " --keys='" + OSSENDRA_SOURCE_DIR + "/tests/scripts/" + c.script +
                      "' --shot-at-end=end.png >out 2>err";
    int raw = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(raw)) << c.script;
    EXPECT_EQ(WEXITSTATUS(raw), c.status) << c.script;
    std::ifstream out(dir / "out", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(out), {}), c.out) << c.script;
    int pngs = 0;
    for (const auto& e : fs::directory_iterator(dir)) pngs += e.path().extension() == ".png";
    EXPECT_EQ(pngs, c.shots + 1) << c.script;
    fs::remove_all(dir);
  }
}
