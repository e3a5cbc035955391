// libFuzzer target: arbitrary keystroke streams, shift states, field sizes
// and default texts into HE_GETS, ENG_GETS and the symbol picker, on a
// planar and a Hercules machine. Every buffer the code may touch is its own
// host allocation of exactly the documented size, so AddressSanitizer sees
// any write past it.
//
// Input layout:
//   byte 0   bits 0-1 what to run (0, 3 HE_GETS, 1 ENG_GETS, 2 the picker),
//            bit 2 Hercules, bit 3 insert mode, bit 4 Hangul input,
//            bit 5 3-set layout, bit 6 a layout value other than 2 and 3,
//            bit 7 Gc from byte 2
//   byte 1   the field's capacity: 1 + byte % 254
//   byte 2   length of the default text (taken modulo what the field
//            admits), and Gc when bit 7 of byte 0 is set
//   then     the default text's bytes (zeros become 'a'), then keystrokes
//            of three bytes each: character byte, scan code, shift flags
//            (bit 7 of the flags: the program polls once in vain before
//            the key arrives, so that the cursor blinks); the first 128
//            keys count (a default text fills the larger fields).
// When the stream ends, Esc is typed until the call returns.
//
// Before every key (and after the call) the edited text is checked: it is
// terminated within the edit buffer and no longer than the field admits,
// (in_max bytes, in_max + 1 for HE_GETS and the picker, whose last character
// may be a two-byte one begun on the last cell) and, when the default text
// was well-formed Johab within that, so is the text: every two-byte
// character a valid code, no lead byte alone.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <type_traits>
#include <vector>

#include "fuzz/editor_checks.h"
#include "hangul/display/detail/raster.h"
#include "hangul/display/display.h"
#include "hangul/input/detail/automaton.h"
#include "hangul/input/input.h"
#include "hangul/library.h"
#include "hangul/library_state.h"
#include "hangul/text/text.h"
#include "platform/machine.h"

namespace {

constexpr std::size_t kMaxKeys = 128;

using editor_checks::check_text;
using editor_checks::fail;
using editor_checks::TextRule;
using editor_checks::well_formed;

class FuzzHost : public pc::Host {
 public:
  FuzzHost(const uint8_t* keys, std::size_t n, TextRule rule, const uint8_t* own_text)
      : keys_(keys), n_(n), rule_(rule), own_text_(own_text) {}
  void loosen() { rule_.johab = false; }
  const TextRule& rule() const { return rule_; }
  std::optional<pc::KeyEvent> key_wanted(pc::Machine&) override {
    // The cursor may stand one byte past the field, never further.
    if (hgl::edit.pos < 0 || hgl::edit.pos > hgl::edit.in_max + 1) fail("cursor outside the field");
    // The text as the last key left it: the editor's own copy while an
    // editor runs, else the buffer the picker edits.
    if (const uint8_t* text = hgl::edit.edit_view.text ? hgl::edit.edit_view.text : own_text_)
      check_text(text, kEditBufferSize, rule_);
    if (next_ + 3 > n_ || next_ / 3 >= kMaxKeys) return pc::KeyEvent{{27, 0x01}, 0};
    const uint8_t* k = keys_ + next_;
    if ((k[2] & 0x80) && !waited_) {
      waited_ = true;
      return std::nullopt;
    }
    waited_ = false;
    next_ += 3;
    // FUZZ_TRACE=1 lists the keys as they are handed over, with the cursor.
    static const bool trace = std::getenv("FUZZ_TRACE") != nullptr;
    if (trace) {
      std::fprintf(stderr, "pos %d key %02x %02x %02x  text", hgl::edit.pos, k[0], k[1], k[2]);
      if (const uint8_t* t = hgl::edit.edit_view.text ? hgl::edit.edit_view.text : own_text_)
        for (std::size_t i = 0; t[i] && i < kEditBufferSize; ++i) std::fprintf(stderr, " %02x", t[i]);
      std::fprintf(stderr, "\n");
    }
    return pc::KeyEvent{{k[0], k[1]}, static_cast<uint8_t>(k[2] & 0x7F)};
  }

 private:
  const uint8_t* keys_;
  std::size_t n_;
  std::size_t next_ = 0;
  bool waited_ = false;
  TextRule rule_;
  const uint8_t* own_text_;
};

// The display state compares byte for byte: it has no padding.
static_assert(std::has_unique_object_representations_v<hgl::DisplayState>);
bool same_display(const hgl::DisplayState& a, const hgl::DisplayState& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// A machine, and the library's state right after the first mode setup on it.
struct Bench {
  pc::Machine machine;
  std::optional<hgl::LibraryState> set_up;
  bool as_set_up = false;  // the last input on it left the display state as the setup made it
  explicit Bench(const pc::Profile& p) : machine(p) {}
  void input_done() { as_set_up = set_up && same_display(hgl::display, set_up->display); }
};

Bench& bench_for(bool hercules) {
  static Bench vga(pc::vga_profile());
  static Bench herc(*pc::profile_by_name("hercules"));
  return hercules ? herc : vga;
}

// The library as a fresh process finds it after INIT_MODE(0). The mode
// setup runs on a machine's first input, and again whenever the last input
// on it left the display state other than the setup made it; otherwise the
// state the setup left is put back whole and the adapter's registers as a
// mode switch leaves them: the same library state at a fraction of the cost
// (a mode setup clears and fills all of video memory). Video memory keeps
// what the last input drew: no editor's course depends on it.
void fresh_library(Bench& b) {
  if (b.as_set_up) {
    b.set_up->restore();
    b.machine.planar().reset_registers();
    return;
  }
  reset_library_state();
  if (INIT_MODE(0) != 0) fail("mode setup");
  b.set_up = hgl::LibraryState::now();
}

bool documented_result(i16 r) { return r == 13 || r == 27 || r == 328 || r == 329 || r == 336 || r == 337; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size < 3) return 0;
  const uint8_t flags = data[0];
  const int what = flags & 3;
  const bool hercules = flags & 4;
  const i16 max = static_cast<i16>(1 + data[1] % 254);

  Bench& bench = bench_for(hercules);
  pc::Machine& m = bench.machine;
  pc::MachineScope scope(m);
  m.keyboard().clear();
  fresh_library(bench);
  hgl::edit.ins_flag = (flags & 8) ? 1 : 0;
  hgl::automaton.mode = (flags & 16) ? 1 : 0;
  hgl::automaton.HANMETHOD = (flags & 64) ? 7 : (flags & 32) ? 3 : 2;
  if (flags & 128) hgl::picker.Gc = static_cast<i16>(data[2] & 127);

  // The default text: what the call admits (HE_GETS: a two-byte character
  // may begin on the last byte; the picker needs room for one more).
  const std::size_t admitted = what == 1 ? max : what == 2 ? (max > 1 ? max - 1 : 0) : max + 1;
  std::size_t length = data[2] % (admitted + 1);
  if (length > size - 3) length = size - 3;
  const uint8_t* text = data + 3;
  const uint8_t* keys = text + length;
  uint8_t default_text[kEditBufferSize] = {};
  for (std::size_t i = 0; i < length; ++i) default_text[i] = text[i] ? text[i] : 'a';
  hgl::edit.in_max = max;
  TextRule rule;
  rule.english = what == 1;
  rule.johab = !rule.english && length <= static_cast<std::size_t>(max) + 1 && well_formed(default_text, length);
  // The picker edits the fuzzer's buffer, of the editors' size.
  std::unique_ptr<uint8_t[]> edit(what == 2 ? new uint8_t[kEditBufferSize]() : nullptr);
  FuzzHost host(keys, size - 3 - length, rule, edit.get());
  m.set_host(&host);
  const std::size_t blocks = m.heap().blocks();
  const i16 method = hgl::display.METHOD, background = hgl::display.COLORB, text_colour = hgl::display.COLORT;

  if (what == 2) {
    // The picker, cursor within the text.
    std::memcpy(edit.get(), default_text, length);
    hgl::edit.pos = static_cast<i16>(length ? data[2] % (length + 1) : 0);
    // A cursor inside a two-byte character is no Johab text's cursor.
    std::size_t at = 0;
    while (at < static_cast<std::size_t>(hgl::edit.pos)) at += default_text[at] >= 0x80 ? 2 : 1;
    if (at != static_cast<std::size_t>(hgl::edit.pos)) host.loosen();
    hgl::edit.Xpos = 0;
    hgl::edit.Ypos = 10;
    if (hgl::display.MODE_FLAG == 0) GRAPH_C_V(edit.get());
    else GRAPH_C_H(edit.get());
    if (std::strlen(reinterpret_cast<char*>(edit.get())) > length + 2) fail("the picker added more than a symbol");
    if (hgl::picker.Gc < 0 || hgl::picker.Gc > 127) fail("symbol number");
    check_text(edit.get(), kEditBufferSize, host.rule());
  } else {
    // The caller's buffer, exactly as large as documented.
    const std::size_t capacity = what == 1 ? max + 1 : max + 2;
    std::unique_ptr<char[]> buffer(new char[capacity]());
    std::memcpy(buffer.get(), default_text, length);
    std::vector<char> before(buffer.get(), buffer.get() + capacity);
    i16 r = what == 1 ? ENG_GETS(2, 10, 1, 14, max, buffer.get()) : HE_GETS(2, 10, 1, 14, max, buffer.get());
    if (!documented_result(r)) fail("result key");
    hgl::edit.in_max = max;
    check_text(reinterpret_cast<const uint8_t*>(buffer.get()), capacity, rule);
    if (hgl::edit.edit_view.text) fail("the editor's text still in view after the call");
    if (r == 27 && std::memcmp(before.data(), buffer.get(), capacity) != 0) fail("Esc changed the caller's buffer");
    if (what == 1 && hgl::automaton.mode != 0) fail("English editor left Hangul input on");
  }
  if (m.heap().blocks() != blocks) fail("heap blocks left behind");
  if (hgl::display.METHOD != method || hgl::display.COLORB != background || hgl::display.COLORT != text_colour)
    fail("colours or write operation not restored");
  m.set_host(nullptr);
  bench.input_done();
  return 0;
}
