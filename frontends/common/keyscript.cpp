#include "frontends/common/keyscript.h"

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>

#include "frontends/common/decimal.h"
#include "frontends/common/keymap.h"
#include "frontends/common/output_file.h"

namespace keyscript {

namespace {

class Parser {
 public:
  // Keeps a view and not a copy, so the script text must outlive the parser.
  explicit Parser(std::string_view s) : s_(s) {}

  Script run() {
    Script out;
    // At most a step a byte: room for all of them at once (eight bytes a
    // byte of the script at most), with no copy of a half-grown array
    // beside the grown one.
    out.tokens.reserve(s_.size());
    while (pos_ < s_.size()) {
      unsigned char c = static_cast<unsigned char>(s_[pos_]);
      if (c == '\n') {
        advance();
        continue;
      }
      if (c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v') {
        advance();
        continue;
      }
      if (c == '#') {
        while (pos_ < s_.size() && s_[pos_] != '\n') advance();
        continue;
      }
      if (c == '<') {
        out.tokens.push_back(bracket(out.shots));
        continue;
      }
      if (c < 0x20 || c > 0x7E) fail(line_, col_, describe_byte(c) + " is not a key (type it as a named key in <...>)");
      const std::optional<keymap::Typed>& typed = typed_by(c);
      if (!typed) fail(line_, col_, "no key types '" + std::string(1, static_cast<char>(c)) + "'");
      out.tokens.push_back(Token{event(*typed->key, typed->shift ? pc::shift::kLeftShift : 0, line_, col_)});
      advance();
    }
    return out;
  }

 private:
  // The key each printable character is typed with, looked up once.
  static const std::optional<keymap::Typed>& typed_by(unsigned char c) {
    // Built on the first call and shared by later parsers, so a long script does not search the
    // key table for each character.
    static const std::array<std::optional<keymap::Typed>, 0x80> table = [] {
      std::array<std::optional<keymap::Typed>, 0x80> t{};
      for (unsigned ch = 0x20; ch < 0x7F; ++ch) t[ch] = keymap::by_character(static_cast<uint8_t>(ch));
      return t;
    }();
    return table[c & 0x7F];
  }

  [[noreturn]] static void fail(int line, int col, const std::string& msg) { throw ParseError(line, col, msg); }

  static std::string describe_byte(unsigned char c) {
    char buf[32];
    if (c >= 0x80) std::snprintf(buf, sizeof buf, "the non-ASCII byte %02Xh", c);
    else std::snprintf(buf, sizeof buf, "the control character %02Xh", c);
    return buf;
  }

  void advance() {
    if (s_[pos_] == '\n') {
      ++line_;
      // UTF-8 continuation bytes (10xxxxxx) do not move the column, so it counts characters and
      // not bytes, as inside a comment in Hangul.
      col_ = 1;
    } else if ((static_cast<unsigned char>(s_[pos_]) & 0xC0) != 0x80) ++col_;
    ++pos_;
  }

  static pc::KeyEvent event(const keymap::PhysicalKey& key, uint8_t flags, int line, int col) {
    auto k = keymap::translate(key, flags);
    if (!k) fail(line, col, "this key combination yields no keystroke on a PC keyboard");
    return pc::KeyEvent{*k, flags};
  }

  Token bracket(std::vector<std::string>& shots) {
    int line = line_, col = col_;
    std::size_t start = pos_ + 1;
    // The search stops at the line's end, so that every byte is looked at a
    // bounded number of times however long the line.
    std::size_t end = s_.find_first_of(">\n", start);
    if (end == std::string_view::npos || s_[end] == '\n')
      fail(line, col, "'<' without its closing '>' on the same line (type '<' as <lt>)");
    std::string_view body = s_.substr(start, end - start);
    while (pos_ <= end) advance();

    if (body.starts_with("shot:")) {
      if (body.size() == 5) fail(line, col, "<shot:...> needs a file name");
      shots.emplace_back(body.substr(5));
      return Token{{}, Token::Kind::kShot, static_cast<uint32_t>(shots.size() - 1)};
    }
    if (body.starts_with("wait:")) {
      const auto ms = frontend::decimal(body.substr(5), 1, kMaxWaitMs);
      if (!ms) fail(line, col, "<wait:MS> needs a whole number of milliseconds from 1 to 600000");
      return Token{{}, Token::Kind::kWait, *ms};
    }
    if (body.empty()) fail(line, col, "empty <>");

    uint8_t flags = 0;
    // Modifier prefixes, each ending in '-'; what follows the last one is a
    // key name or a single character (which may itself be '-').
    for (;;) {
      std::size_t dash = body.find('-');
      if (dash == std::string_view::npos || dash + 1 >= body.size()) break;
      std::string_view mod = body.substr(0, dash);
      uint8_t bit = 0;
      if (mod == "Alt") bit = pc::shift::kAlt;
      else if (mod == "Ctrl") bit = pc::shift::kCtrl;
      else if (mod == "Shift" || mod == "LShift") bit = pc::shift::kLeftShift;
      else if (mod == "RShift") bit = pc::shift::kRightShift;
      else break;
      flags |= bit;
      body.remove_prefix(dash + 1);
    }

    std::string_view name = body;
    if (name == "lt") name = "<";
    else if (name == "hash") name = "#";
    if (const keymap::PhysicalKey* key = keymap::by_name(name)) {
      if (key->kind == keymap::Kind::kModifier || key->kind == keymap::Kind::kToggle)
        fail(line, col, "<" + std::string(body) + "> is a modifier, not a keystroke");
      return Token{event(*key, flags, line, col)};
    }
    if (name.size() == 1) {
      unsigned char c = static_cast<unsigned char>(name[0]);
      // After a modifier a letter names its key, whatever its case.
      if (flags && c >= 'A' && c <= 'Z') c = static_cast<unsigned char>(c - 'A' + 'a');
      if (auto typed = keymap::by_character(c)) {
        uint8_t f = flags;
        if (typed->shift) f |= pc::shift::kLeftShift;
        return Token{event(*typed->key, f, line, col)};
      }
    }
    // A name is echoed up to a length any real one stays within.
    constexpr std::size_t kShownName = 40;
    fail(line, col,
         "unknown key <" + std::string(body.substr(0, kShownName)) + (body.size() > kShownName ? "...>" : ">"));
  }

  std::string_view s_;
  std::size_t pos_ = 0;
  int line_ = 1, col_ = 1;
};

}  // namespace

Script parse(std::string_view script) { return Parser(script).run(); }

std::string read_file(const std::string& path, std::string& out) {
  out.clear();
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> f(std::fopen(path.c_str(), "rb"), &std::fclose);
  if (!f) return "cannot read key script " + frontend::shown_path(path) + ": " + std::strerror(errno);
  // Read in pieces up to the cap, so that an endless source (a device, a
  // pipe that never closes) ends in a message rather than exhausting memory.
  std::array<char, 1 << 16> chunk;
  for (;;) {
    std::size_t n = std::fread(chunk.data(), 1, chunk.size(), f.get());
    if (n > kMaxScriptBytes - out.size())
      return "key script " + frontend::shown_path(path) + " is larger than " + std::to_string(kMaxScriptBytes >> 20) +
             " MiB";
    out.append(chunk.data(), n);
    if (n == chunk.size()) continue;
    // A directory opens but cannot be read (EISDIR): an error, not an empty script.
    if (std::ferror(f.get()))
      return "cannot read key script " + frontend::shown_path(path) + ": " + std::strerror(errno);
    return {};
  }
}

}  // namespace keyscript
