// Key scripts: tokens, modifiers, screenshots, comments and the errors that
// name their line and column.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "frontends/common/keymap.h"
#include "frontends/common/keyscript.h"
#include "tests/support/test_directory.h"

namespace {

using keyscript::parse;
using keyscript::Token;

// Builds an expected event from a character, a scan code and modifier flags. Keys that yield no
// character, such as the arrows or Alt-X, have ch 0, so only the scan code tells them apart.
pc::KeyEvent key(uint8_t ch, uint8_t scan, uint8_t flags = 0) { return {{ch, scan}, flags}; }

// One expected key per token, so a script in this table can hold no screenshot or wait.
struct Case {
  const char* script;
  std::vector<pc::KeyEvent> keys;
};

TEST(KeyScript, Keystrokes) {
  constexpr uint8_t L = pc::shift::kLeftShift, R = pc::shift::kRightShift, A = pc::shift::kAlt, C = pc::shift::kCtrl;
  // A character typed with Shift carries the left Shift flag: '1' and '!' share scan code 0x02 and
  // differ in flag and character. Ctrl-Y yields 25, which is 'Y' (0x59) with only its low five
  // bits kept. Plain blanks, tabs and line ends make no token, hence <Space>; '<' and '#' need
  // names because they open a tag and a comment.
  const Case cases[] = {
      {"a", {key('a', 0x1E)}},
      {"A", {key('A', 0x1E, L)}},
      {"1!", {key('1', 0x02), key('!', 0x02, L)}},
      {"  g k\ts \n", {key('g', 0x22), key('k', 0x25), key('s', 0x1F)}},
      {"<Enter><Esc><Backspace><Tab><Space>",
       {key(0x0D, 0x1C), key(0x1B, 0x01), key(0x08, 0x0E), key(0x09, 0x0F), key(' ', 0x39)}},
      {"<Up><Down><Left><Right>", {key(0, 0x48), key(0, 0x50), key(0, 0x4B), key(0, 0x4D)}},
      {"<Home><End><PgUp><PgDn><Ins><Del>",
       {key(0, 0x47), key(0, 0x4F), key(0, 0x49), key(0, 0x51), key(0, 0x52), key(0, 0x53)}},
      {"<F1><F4><F10>", {key(0, 0x3B), key(0, 0x3E), key(0, 0x44)}},
      {"<lt><hash>", {key('<', 0x33, L), key('#', 0x04, L)}},
      {"<Alt-X><Alt-H><Alt-C><Alt-x>", {key(0, 0x2D, A), key(0, 0x23, A), key(0, 0x2E, A), key(0, 0x2D, A)}},
      {"<Ctrl-Y>", {key(25, 0x15, C)}},
      {"<LShift-Space><RShift-Space>", {key(' ', 0x39, L), key(' ', 0x39, R)}},
      {"<Shift-r><Shift-N>", {key('R', 0x13, L), key('N', 0x31, L)}},
      {"<->", {key('-', 0x0C)}},
      {"# a comment\nq # another\n", {key('q', 0x10)}},
      {"", {}},
  };
  for (const auto& c : cases) {
    keyscript::Script tokens = parse(c.script);
    // Must stop the test on a mismatch: the loop below indexes c.keys by token number and would
    // run past its end if parse gave more tokens.
    ASSERT_EQ(tokens.size(), c.keys.size()) << c.script;
    for (std::size_t k = 0; k < tokens.size(); ++k) {
      EXPECT_FALSE(tokens[k].is_shot());
      EXPECT_EQ(tokens[k].key, c.keys[k]) << c.script << " #" << k;
    }
  }
}

TEST(KeyScript, ScreenshotsAndWaits) {
  auto tokens = parse("a<shot:out/one.png>b <shot:two.png><wait:1500> <wait:600000>c");
  // a, shot, b, shot, wait, wait, c: the blanks between them add nothing.
  ASSERT_EQ(tokens.size(), 7u);
  EXPECT_FALSE(tokens[0].is_shot());
  EXPECT_FALSE(tokens[0].is_wait());
  // The file name is asked of the script, with the token as the argument, so the script has to be
  // kept as long as its names are needed.
  EXPECT_EQ(tokens.shot(tokens[1]), "out/one.png");
  EXPECT_FALSE(tokens[1].is_wait());
  EXPECT_EQ(tokens.shot(tokens[3]), "two.png");
  EXPECT_EQ(tokens[4].wait_ms(), 1500u);
  EXPECT_FALSE(tokens[4].is_shot());
  // The longest wait accepted; 600001 is refused in ErrorsNameLineAndColumn.
  EXPECT_EQ(tokens[5].wait_ms(), 600'000u);
  EXPECT_EQ(tokens[6].key, key('c', 0x2E));
  // Decimal whatever the leading zeros, as long as the number is in range.
  for (auto [script, ms] : {std::pair{"<wait:000001>", 1u}, {"<wait:0600000>", 600'000u}, {"<wait:010>", 10u}}) {
    // 010 has to give 10; read as octal it would be 8.
    auto waits = parse(script);
    ASSERT_EQ(waits.size(), 1u) << script;
    EXPECT_EQ(waits[0].wait_ms(), ms) << script;
  }
}

// Line and column count from 1, and for a bad tag they point at its '<'. In "a\n\n xy<Alt-Foo>"
// the third line holds a blank, x and y before it, so the column is 4. The text in says need only
// occur somewhere in the message.
struct ErrorCase {
  const char* script;
  int line, column;
  const char* says;
};

TEST(KeyScript, ErrorsNameLineAndColumn) {
  // An unclosed tag is reported where it opens, not where the line ends. 99999999999 does not fit
  // in 32 bits, so it checks that a huge number is refused and not wrapped into range.
  const ErrorCase cases[] = {
      {"ab<Foo>", 1, 3, "unknown key <Foo>"},
      {"a\n  <Enter", 2, 3, "closing"},
      {"a\n\n xy<Alt-Foo>", 3, 4, "unknown key"},
      {"\x01", 1, 1, "control character"},
      {"ab\xc3\xa9", 1, 3, "non-ASCII"},
      {"<>", 1, 1, "empty"},
      {"<shot:>", 1, 1, "file name"},
      {"<wait:>", 1, 1, "milliseconds"},
      {"x <wait:0>", 1, 3, "milliseconds"},
      {"<wait:600001>", 1, 1, "milliseconds"},
      {"<wait:99999999999>", 1, 1, "milliseconds"},
      {"<wait:0600001>", 1, 1, "milliseconds"},
      {"<wait:0x10>", 1, 1, "milliseconds"},
      {"<wait:+5>", 1, 1, "milliseconds"},
      {"<wait:-5>", 1, 1, "milliseconds"},
      {"<wait:1.5>", 1, 1, "milliseconds"},
      {"<LShift>", 1, 1, "modifier"},
      {"한", 1, 1, "non-ASCII"},
  };
  for (const auto& c : cases) {
    try {
      parse(c.script);
      // Reached only when parse accepts the script; it records a failure without leaving the loop,
      // so the remaining cases still run.
      ADD_FAILURE() << "no error for " << c.script;
    } catch (const keyscript::ParseError& e) {
      EXPECT_EQ(e.line(), c.line) << c.script;
      EXPECT_EQ(e.column(), c.column) << c.script;
      EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << c.script << ": " << e.what();
    }
  }
}

TEST(KeyScript, AnUnknownKeyNameIsCutInTheMessage) {
  struct NameCase {
    std::string name, says;
  };
  // Forty characters are shown whole and the forty-first brings the dots, so even a name of 16 MiB
  // gives a short message. The comparison below is exact: what() holds no position, which comes
  // from line() and column() alone.
  const NameCase cases[] = {
      {"Enterr", "unknown key <Enterr>"},
      {std::string(40, 'q'), "unknown key <" + std::string(40, 'q') + ">"},
      {std::string(41, 'q'), "unknown key <" + std::string(40, 'q') + "...>"},
      {std::string(16 << 20, 'q'), "unknown key <" + std::string(40, 'q') + "...>"},
  };
  for (const auto& c : cases) {
    try {
      parse("<" + c.name + ">");
      ADD_FAILURE() << "no error";
    } catch (const keyscript::ParseError& e) {
      EXPECT_EQ(std::string(e.what()), c.says);
    }
  }
}

TEST(KeyScript, OneLongLine) {
  // A million keys on one line, and a '<' far from its '>' on a line that
  // ends first: every byte is looked at a bounded number of times.
  std::string line;
  // Each piece is 10 characters and 4 tokens, so the line has 2,500,000 characters and 1,000,000
  // tokens.
  for (int k = 0; k < 250'000; ++k) line += "ab<Enter>c";
  auto tokens = parse(line);
  ASSERT_EQ(tokens.size(), 1'000'000u);
  EXPECT_EQ(tokens[2].key, key(0x0D, 0x1C));
  EXPECT_EQ(tokens.back().key, key('c', 0x2E));
  std::string unclosed = line + "<" + std::string(100'000, 'x') + "\n>";
  try {
    parse(unclosed);
    ADD_FAILURE() << "no error";
  } catch (const keyscript::ParseError& e) {
    EXPECT_EQ(e.line(), 1);
    EXPECT_EQ(e.column(), static_cast<int>(line.size()) + 1);
  }
}

class KeyScriptFile : public ::testing::Test {
 protected:
  void SetUp() override { dir_ = testing_support::fresh_test_directory("keyscript"); }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::string write(const std::string& name, std::size_t bytes) {
    std::string p = (dir_ / name).string();
    // The stream is a temporary, so the file is flushed and closed by the end of this statement,
    // before a caller reads it.
    std::ofstream(p, std::ios::binary) << std::string(bytes, 'a');
    return p;
  }
  std::filesystem::path dir_;
};

TEST_F(KeyScriptFile, ReadsUpToTheCap) {
  // Starts non-empty to show that reading an empty file clears what the string held. An empty
  // return value means success.
  std::string script = "left over";
  EXPECT_EQ(keyscript::read_file(write("empty.keys", 0), script), "");
  EXPECT_EQ(script, "");
  EXPECT_EQ(keyscript::read_file(write("full.keys", keyscript::kMaxScriptBytes), script), "");
  EXPECT_EQ(script.size(), keyscript::kMaxScriptBytes);
}

TEST_F(KeyScriptFile, ErrorsNameTheFileAndTheReason) {
  // The table is built inside the test body because write() and dir_ need the directory made by
  // SetUp.
  const struct {
    std::string path;
    std::string says;
  } cases[] = {
      {write("big.keys", keyscript::kMaxScriptBytes + 1), "big.keys is larger than 16 MiB"},
      {"/dev/zero", "key script /dev/zero is larger than 16 MiB"},  // endless
      {dir_.string(), "cannot read key script " + dir_.string() + ": Is a directory"},
      {(dir_ / "missing.keys").string(), "missing.keys: No such file or directory"},
  };
  for (const auto& c : cases) {
    std::string script;
    std::string err = keyscript::read_file(c.path, script);
    EXPECT_NE(err.find(c.says), std::string::npos) << c.path << ": " << err;
  }
}

TEST(KeyMap, EveryPrintableCharacterIsTypedByExactlyTheKeyThatYieldsIt) {
  // From '!' to '~', leaving out the space. Each character is looked up as a key plus Shift, then
  // translated back, and must come out unchanged.
  for (int ch = 0x21; ch < 0x7F; ++ch) {
    auto typed = keymap::by_character(static_cast<uint8_t>(ch));
    ASSERT_TRUE(typed) << char(ch);
    auto k = keymap::translate(*typed->key, typed->shift ? pc::shift::kLeftShift : 0);
    ASSERT_TRUE(k);
    EXPECT_EQ(k->ch, ch);
  }
}

TEST(KeyMap, ModifiersAndLocks) {
  const keymap::PhysicalKey* a = keymap::by_dom_code("KeyA");
  const keymap::PhysicalKey* kp7 = keymap::by_dom_code("Numpad7");
  const keymap::PhysicalKey* f1 = keymap::by_hid(0x3A);
  ASSERT_TRUE(a && kp7 && f1);
  EXPECT_EQ(keymap::translate(*a, pc::shift::kCapsLock)->ch, 'A');
  // Shift undoes Caps Lock for a letter, so the two together give lower case.
  EXPECT_EQ(keymap::translate(*a, pc::shift::kCapsLock | pc::shift::kRightShift)->ch, 'a');
  EXPECT_EQ(keymap::translate(*a, pc::shift::kCtrl)->ch, 1);
  EXPECT_EQ(*keymap::translate(*kp7, 0), (pc::Keystroke{0, 0x47}));
  // Num Lock changes only the character, from 0 to '7'; the scan code stays 0x47.
  EXPECT_EQ(*keymap::translate(*kp7, pc::shift::kNumLock), (pc::Keystroke{'7', 0x47}));
  // F1 changes its scan code with the modifier: 0x3B plain, as in the Keystrokes test, 0x68 with
  // Alt and 0x54 with Shift.
  EXPECT_EQ(*keymap::translate(*f1, pc::shift::kAlt), (pc::Keystroke{0, 0x68}));
  EXPECT_EQ(*keymap::translate(*f1, pc::shift::kLeftShift), (pc::Keystroke{0, 0x54}));
  // A modifier pressed by itself yields no keystroke, so the result is empty.
  EXPECT_FALSE(keymap::translate(*keymap::by_dom_code("ShiftLeft"), 0));
}

}  // namespace
