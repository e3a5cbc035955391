// libFuzzer target: the library's text output operations with any bytes,
// on every display adapter, with a transcript installed.
//
// Input layout:
//   byte 0   the adapter: VGA, EGA, EGA on a mono monitor, Hercules (byte % 4)
//   then     up to 8 operations of 9 bytes and a text:
//              operation (byte % 11), x and y (16 bits each, little-endian,
//              any value), colour, background, an extra byte (a character,
//              a width, scales, attributes), the text's length (at most 80;
//              6 for the enlarged text, at scales 1 to 3), then the text's
//              bytes (a zero ends the text early).
//
// Invariants after every operation: each transcript line (one per
// operation) is well-formed UTF-8 with no control characters, names the
// operation, and there is exactly one; the library's heap holds what it held;
// the library left its colours and write operation as they were. The
// adapters address video memory by 16-bit offsets into their own arrays;
// AddressSanitizer watches every other write, the text being an allocation
// of exactly its bytes and the zero.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "hangul/display/display.h"
#include "hangul/library.h"
#include "hangul/text/text.h"
#include "platform/machine.h"

namespace {

constexpr std::size_t kMaxOperations = 8;
constexpr std::size_t kMaxText = 80;
constexpr std::size_t kMaxScaledText = 6;

[[noreturn]] void fail(const char* what, std::string_view line = {}) {
  std::fprintf(stderr, "invariant broken: %s: '%.*s'\n", what, static_cast<int>(line.size()), line.data());
  std::abort();
}

// Well-formed UTF-8, no C0 control character and no DEL.
bool clean_utf8(std::string_view s) {
  for (std::size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (c < 0x20 || c == 0x7F) return false;
    if (c < 0x80) {
      ++i;
      continue;
    }
    const std::size_t n = c >= 0xC2 && c < 0xE0 ? 2 : c >= 0xE0 && c < 0xF0 ? 3 : c >= 0xF0 && c < 0xF5 ? 4 : 0;
    if (n == 0 || i + n > s.size()) return false;
    char32_t cp = c & (n == 2 ? 0x1F : n == 3 ? 0x0F : 0x07);
    for (std::size_t k = 1; k < n; ++k) {
      const auto b = static_cast<unsigned char>(s[i + k]);
      if ((b & 0xC0) != 0x80) return false;
      cp = cp << 6 | (b & 0x3F);
    }
    const char32_t least = n == 2 ? 0x80 : n == 3 ? 0x800 : 0x10000;
    if (cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    if (cp >= 0x80 && cp < 0xA0) return false;  // C1 controls
    i += n;
  }
  return true;
}

class CheckingTranscript : public TranscriptSink {
 public:
  void line(std::string_view text) override {
    ++lines;
    if (!clean_utf8(text)) fail("transcript line not clean UTF-8", text);
    if (!expected.empty() && text.substr(0, expected.size() + 1) != expected + " ")
      fail("transcript line of another operation", text);
  }
  int lines = 0;
  std::string expected;
};

pc::Machine& machine_for(int which) {
  static const char* const kNames[] = {"vga", "ega", "ega-mono", "hercules"};
  static std::unique_ptr<pc::Machine> machines[4];
  if (!machines[which]) machines[which] = std::make_unique<pc::Machine>(*pc::profile_by_name(kNames[which]));
  return *machines[which];
}

i16 word(const uint8_t* p) { return static_cast<i16>(p[0] | p[1] << 8); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  pc::Machine& m = machine_for(data[0] % 4);
  pc::MachineScope scope(m);
  reset_library_state();
  if (INIT_MODE(0) != 0) fail("mode setup");
  CheckingTranscript transcript;
  hgl::transcript.sink = &transcript;
  const std::size_t blocks = m.heap().blocks();

  std::size_t at = 1;
  for (std::size_t op = 0; op < kMaxOperations && at + 9 <= size; ++op) {
    const uint8_t* h = data + at;
    const int what = h[0] % 11;
    const i16 x = word(h + 1), y = word(h + 3);
    const i16 colour = static_cast<int8_t>(h[5]), background = static_cast<int8_t>(h[6]);
    const uint8_t extra = h[7];
    std::size_t length = h[8] % (kMaxText + 1);
    at += 9;
    if (length > size - at) length = size - at;
    // The text in its own allocation of exactly its length and the zero.
    std::unique_ptr<char[]> text(new char[length + 1]);
    std::memcpy(text.get(), data + at, length);
    text[length] = '\0';
    at += length;

    const i16 method = hgl::display.METHOD, text_colour = hgl::display.COLORT, back_colour = hgl::display.COLORB;
    static const char* const kNames[] = {"HE_OUTS",      "ENG_OUT",         "ENG_OUTS",    "HE_OUTS_BK",
                                         "ENG_OUTS_BK",  "HE_OUTS_F",       "ENG_OUTS_F",  "HE_OUTS_LEN",
                                         "ENG_OUTS_LEN", "HE_OUTS_SIZE_XY", "HE_OUTS_ATTR"};
    transcript.expected = kNames[what];
    transcript.lines = 0;
    const char* t = text.get();
    switch (what) {
      case 0: HE_OUTS(x, y, colour, t); break;
      case 1: ENG_OUT(x, y, colour, static_cast<i16>(extra | (length ? static_cast<uint8_t>(t[0]) << 8 : 0))); break;
      case 2: ENG_OUTS(x, y, colour, t); break;
      case 3: HE_OUTS_BK(x, y, background, colour, t); break;
      case 4: ENG_OUTS_BK(x, y, background, colour, t); break;
      case 5: HE_OUTS_F(x, y, colour, "%s", t); break;
      case 6: ENG_OUTS_F(x, y, colour, "%s", t); break;
      case 7: HE_OUTS_LEN(x, y, colour, static_cast<int8_t>(extra), t); break;
      case 8: ENG_OUTS_LEN(x, y, colour, static_cast<int8_t>(extra), t); break;
      case 9:  // enlarged: every pixel drawn one by one, so a short text and scales up to 3
        if (length > kMaxScaledText) text[kMaxScaledText] = '\0';
        HE_OUTS_SIZE_XY(x, y, static_cast<i16>(1 + (extra & 3) % 3), static_cast<i16>(1 + (extra >> 2 & 3) % 3), colour,
                        t);
        break;
      default: HE_OUTS_ATTR(x, y, extra, colour, t); break;
    }
    if (transcript.lines > 1) fail("more than one transcript line for one operation");
    if (m.heap().blocks() != blocks) fail("heap blocks left behind");
    if (hgl::display.METHOD != method || hgl::display.COLORT != text_colour || hgl::display.COLORB != back_colour)
      fail("colours or write operation changed");
  }
  hgl::transcript.sink = nullptr;
  return 0;
}
