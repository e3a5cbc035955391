// libFuzzer target: any bytes as a key script.
//
// Invariants: the parser either gives tokens or a ParseError whose line and
// column name a place inside the script (line 1 to the number of lines,
// column 1 to the number of characters on that line, each malformed UTF-8
// byte counting as one); a parsed script holds no more keystrokes than it
// has bytes, every screenshot names a file; and a comment line added at the
// end changes nothing (the same tokens, or the same error at the same place).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "frontends/common/keyscript.h"

namespace {

[[noreturn]] void fail(const char* what, int line = 0, int column = 0) {
  std::fprintf(stderr, "invariant broken: %s (line %d, column %d)\n", what, line, column);
  std::abort();
}

// Length in bytes of the well-formed UTF-8 sequence at s[i], or 1 for a
// byte that does not begin one.
std::size_t sequence_length(std::string_view s, std::size_t i) {
  const auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned c = b(i);
  std::size_t n = c >= 0xF0 && c <= 0xF4 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 && c < 0xE0 ? 2 : 1;
  if (c >= 0xF5 || n == 1 || i + n > s.size()) return 1;
  for (std::size_t k = 1; k < n; ++k)
    if ((b(i + k) & 0xC0) != 0x80) return 1;
  const unsigned second = b(i + 1);
  if ((c == 0xE0 && second < 0xA0) || (c == 0xED && second >= 0xA0) || (c == 0xF0 && second < 0x90) ||
      (c == 0xF4 && second >= 0x90))
    return 1;  // overlong, surrogate or past U+10FFFF
  return n;
}

// Characters on each line (a line ends at '\n', which is not counted).
std::vector<int> line_widths(std::string_view s) {
  std::vector<int> widths{0};
  for (std::size_t i = 0; i < s.size();) {
    if (s[i] == '\n') {
      widths.push_back(0);
      ++i;
      continue;
    }
    ++widths.back();
    i += sequence_length(s, i);
  }
  return widths;
}

struct Outcome {
  bool ok = false;
  keyscript::Script tokens;
  int line = 0, column = 0;
};

Outcome parse(std::string_view s) {
  Outcome o;
  try {
    o.tokens = keyscript::parse(s);
    o.ok = true;
  } catch (const keyscript::ParseError& e) {
    o.line = e.line();
    o.column = e.column();
    if (std::string_view(e.what()).empty()) fail("an error without a message", o.line, o.column);
  }
  return o;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string_view script(reinterpret_cast<const char*>(data), size);
  const Outcome o = parse(script);
  if (o.ok) {
    if (o.tokens.size() > size) fail("more keystrokes than bytes");
    for (const auto& t : o.tokens)
      if (t.is_shot() && (t.value >= o.tokens.shots.size() || o.tokens.shot(t).empty()))
        fail("a screenshot without a file");
  } else {
    const std::vector<int> widths = line_widths(script);
    if (o.line < 1 || o.line > static_cast<int>(widths.size()))
      fail("error on a line outside the script", o.line, o.column);
    if (o.column < 1 || o.column > widths[static_cast<std::size_t>(o.line - 1)])
      fail("error at a column outside its line", o.line, o.column);
  }
  std::string more(script);
  more += "\n# the end\n";
  const Outcome p = parse(more);
  if (p.ok != o.ok || p.tokens != o.tokens || p.line != o.line || p.column != o.column)
    fail("a comment line at the end changed the outcome", p.line, p.column);
  return 0;
}
