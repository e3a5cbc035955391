// The prompts the program names to its front end: at every key it takes, the
// prompt named last is the one the screen waits at, through a whole session
// on each adapter (their report pages differ), the Alt-key overlays and a
// wrong key; and naming them changes nothing a host without the hook sees.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "frontends/common/keyscript.h"
#include "frontends/common/run.h"
#include "questionnaire/program.h"

namespace {

// Hands out the script's keys and notes, for each, the prompt in force.
class PromptHost : public pc::Host {
 public:
  explicit PromptHost(keyscript::Script tokens) : tokens_(std::move(tokens)) {}
  std::optional<pc::KeyEvent> key_wanted(pc::Machine&) override {
    if (next_ == tokens_.size()) throw frontend::HostStop{3, "script ended"};
    at_key.push_back(current);
    return tokens_[next_++].key;
  }
  void prompt(pc::Machine&, std::string_view name) override {
    current = name;
    ++named;
  }
  void standard_output(pc::Machine&, std::string_view) override {}
  void standard_error(pc::Machine&, std::string_view) override {}

  std::string current = "(none)";
  std::vector<std::string> at_key;
  int named = 0;

 private:
  keyscript::Script tokens_;
  std::size_t next_ = 0;
};

// Runs of one prompt: the prompt and how many keys it takes in a row.
using Runs = std::vector<std::pair<std::string, int>>;

Runs runs_of(const std::vector<std::string>& prompts) {
  Runs r;
  for (const std::string& p : prompts) {
    if (r.empty() || r.back().first != p) r.emplace_back(p, 0);
    ++r.back().second;
  }
  return r;
}

std::pair<int, Runs> prompts_of(const std::string& script, const char* profile) {
  pc::Machine machine(*pc::profile_by_name(profile));
  PromptHost host(keyscript::parse(script));
  // As the front ends start a run, so that whatever stands between the
  // program and their host passes the names on.
  frontend::Outputs none;
  int status = frontend::run(machine, host, program_main, none).status;
  return {status, runs_of(host.at_key)};
}

// A whole session: title, the three fields, the two pagers before the
// questions, each question answered and its pager, an interlude after
// questions 5, 8 and 12, the report pages and N at the play-again prompt.
std::string whole_session(int pages) {
  std::string s = "x ghdrlfehd<Enter> ska<Enter> AB<Enter> <Space> <Space> ";
  for (int n = 1; n <= 12; ++n) s += (n == 5 || n == 8 || n == 12) ? "2 <Space> <Space> " : "1 <Space> ";
  for (int p = 0; p < pages; ++p) s += "<Enter> ";
  return s + "n";
}

Runs whole_session_prompts(int pages) {
  Runs r = {{"title", 1}, {"name", 10}, {"sex", 4}, {"blood", 3}, {"pager", 2}};
  for (int n = 1; n <= 12; ++n) {
    r.emplace_back("question " + std::to_string(n), 1);
    r.emplace_back("pager", 1);
    if (n == 5 || n == 8 || n == 12) r.emplace_back("interlude", 1);
  }
  for (int p = 1; p <= pages; ++p) r.emplace_back("report " + std::to_string(p), 1);
  r.emplace_back("play-again", 1);
  return r;
}

TEST(Prompts, AWholeSessionNamesEachPromptBeforeItsKeys) {
  const struct {
    const char* profile;
    int pages;
  } cases[] = {{"vga", 3}, {"ega", 4}, {"hercules", 4}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.profile);
    auto [status, runs] = prompts_of(whole_session(c.pages), c.profile);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(runs, whole_session_prompts(c.pages));
  }
}

TEST(Prompts, AQuestionIsNamedAgainAfterAnOverlayOrAWrongKey) {
  auto [status, runs] = prompts_of(
      "x rla<Enter> ska<Enter> O<Enter> <Space> <Space> <Alt-H> <Space> 5 <Alt-C> "
      "<Space> <Alt-X>",
      "vga");
  EXPECT_EQ(status, 1);
  Runs want = {{"title", 1},      {"name", 4},    {"sex", 4},        {"blood", 2},   {"pager", 2},
               {"question 1", 1}, {"overlay", 1}, {"question 1", 2}, {"overlay", 1}, {"question 1", 1}};
  EXPECT_EQ(runs, want);
}

// Play again starts at the title, named anew.
TEST(Prompts, PlayAgainStartsAtTheTitle) {
  std::string again = whole_session(3);
  again.back() = 'y';
  auto [status, runs] = prompts_of(again + " x r", "vga");
  EXPECT_EQ(status, 3);  // the script ends in the name field
  ASSERT_GE(runs.size(), 2u);
  EXPECT_EQ(runs[runs.size() - 2], (std::pair<std::string, int>{"title", 1}));
  EXPECT_EQ(runs.back().first, "name");
}

}  // namespace
