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

// One step of a script: a keystroke, a screenshot (shot not empty) or a
// wait (wait_ms not 0).
struct Token {
  pc::KeyEvent key;
  std::string shot;
  uint32_t wait_ms = 0;
  bool is_shot() const { return !shot.empty(); }
  bool is_wait() const { return wait_ms != 0; }
  bool operator==(const Token&) const = default;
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
std::vector<Token> parse(std::string_view script);

// The longest <wait:MS>: ten minutes.
constexpr uint32_t kMaxWaitMs = 600'000;

// The most a key script file may hold.
constexpr std::size_t kMaxScriptBytes = std::size_t{16} << 20;

// Reads a key script file into out. Gives "" on success, else a message
// naming the file and the reason: it cannot be opened or read (a directory,
// say), or it holds more than kMaxScriptBytes.
std::string read_file(const std::string& path, std::string& out);

}  // namespace keyscript
