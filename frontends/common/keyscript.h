// Key scripts: the text form of a person's typing used by headless runs.
//
//   abc          one keystroke per printable ASCII character (upper case and
//                shifted symbols with Left Shift held)
//   <Enter>      a named key; <lt> and <hash> type '<' and '#'
//   <Alt-X>      modifiers (Alt, Ctrl, Shift = LShift, LShift, RShift) before a name or character
//   <shot:PATH>  a screenshot when the program next waits with an empty buffer
//   <wait:MS>    no key for MS milliseconds of virtual time from then (the
//                program keeps waiting: a cursor blinks, a recording shows it)
//   # ...        a comment to the end of the line; white space is ignored
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/machine.h"

namespace keyscript {

// One step of a script, in eight bytes: a keystroke, a screenshot or a
// wait. A script of millions of keystrokes is held in a few times its size.
struct Token {
  enum class Kind : uint8_t { kKey, kShot, kWait };
  pc::KeyEvent key;
  Kind kind = Kind::kKey;
  uint32_t value = 0;  // a wait's milliseconds; a screenshot's index in Script::shots
  bool is_shot() const { return kind == Kind::kShot; }
  bool is_wait() const { return kind == Kind::kWait; }
  uint32_t wait_ms() const { return is_wait() ? value : 0; }
  bool operator==(const Token&) const = default;
};
static_assert(sizeof(Token) == 8);

// A parsed script: its steps in order, and the screenshots' paths beside
// them. Walked as the sequence of its tokens.
struct Script {
  std::vector<Token> tokens;
  std::vector<std::string> shots;
  const std::string& shot(const Token& t) const { return shots[t.value]; }
  std::size_t size() const { return tokens.size(); }
  const Token& operator[](std::size_t i) const { return tokens[i]; }
  const Token& back() const { return tokens.back(); }
  std::vector<Token>::const_iterator begin() const { return tokens.begin(); }
  std::vector<Token>::const_iterator end() const { return tokens.end(); }
  bool operator==(const Script&) const = default;
};

class ParseError : public std::runtime_error {
 public:
  ParseError(int line, int column, const std::string& what) : std::runtime_error(what), line_(line), column_(column) {}
  int line() const { return line_; }
  int column() const { return column_; }

 private:
  int line_, column_;
};

// Throws ParseError naming the line and column (both from 1) of the fault.
// Takes time in proportion to the script's length.
Script parse(std::string_view script);

// The longest <wait:MS>: ten minutes.
constexpr uint32_t kMaxWaitMs = 600'000;

// The most a key script file may hold.
constexpr std::size_t kMaxScriptBytes = std::size_t{16} << 20;

// Reads a key script file into out. Gives "" on success, else a message
// naming the file and the reason: it cannot be opened or read (a directory,
// say), or it holds more than kMaxScriptBytes.
std::string read_file(const std::string& path, std::string& out);

}  // namespace keyscript
