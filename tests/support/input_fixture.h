// Test support for the keyboard Parts: typing key scripts through the
// modelled BIOS keyboard, hosts that let polls go unanswered, and checks of
// glyph cells on the screen.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "frontends/common/keyscript.h"
#include "hangul/display/display.h"
#include "hangul/text/text.h"
#include "tests/support/fixture.h"

namespace testing_support {

// Keystrokes of a key script (screenshots are not used here).
inline std::vector<pc::KeyEvent> script_keys(std::string_view script) {
  std::vector<pc::KeyEvent> keys;
  for (const auto& t : keyscript::parse(script))
    if (!t.is_shot()) keys.push_back(t.key);
  return keys;
}

// A host that answers a poll of the empty keyboard buffer only after
// `idle` unanswered polls per key, and lets a test look at the machine at
// every poll.
class PatientHost : public pc::Host {
 public:
  std::vector<pc::KeyEvent> keys;
  int idle = 0;
  std::function<void(pc::Machine&)> on_poll;
  std::optional<pc::KeyEvent> key_wanted(pc::Machine& m) override {
    if (on_poll) on_poll(m);
    if (++polls_ <= idle) return std::nullopt;
    polls_ = 0;
    if (next_ < keys.size()) return keys[next_++];
    throw OutOfKeys{};
  }

 private:
  int polls_ = 0;
  std::size_t next_ = 0;
};

class InputTest : public MachineTest {
 protected:
  explicit InputTest(pc::Profile p = pc::vga_profile()) : MachineTest(p) {}
  void type(std::string_view script) {
    auto k = script_keys(script);
    host.keys.insert(host.keys.end(), k.begin(), k.end());
  }
  void type_raw(uint8_t ch, uint8_t scan, uint8_t shift = 0) { host.keys.push_back({{ch, scan}, shift}); }

  // True when the cell at byte column x, cell row y, `bytes` wide and 16
  // lines tall, shows `glyph` (bit set: colour ink, clear: colour paper).
  ::testing::AssertionResult cell_is(int x, int y, int bytes, const uint8_t* glyph, int ink, int paper) const {
    for (int line = 0; line < 16; ++line)
      for (int px = 0; px < 8 * bytes; ++px) {
        bool set = (glyph[line * bytes + px / 8] >> (7 - px % 8)) & 1;
        int got = pixel(8 * x + px, 8 * y + line);
        if (got != (set ? ink : paper))
          return ::testing::AssertionFailure() << "pixel (" << px << ", " << line << ") of cell (" << x << ", " << y
                                               << ") is " << got << ", expected " << (set ? ink : paper);
      }
    return ::testing::AssertionSuccess();
  }
  const uint8_t* english(uint8_t c) const { return hgl::fonts.efb->glyphs + 16 * c; }
  const uint8_t* symbol(int n) const { return hgl::fonts.hgfb->glyphs + 32 * n; }
  // The composed glyph of a two-byte character.
  std::vector<uint8_t> composed(uint8_t lead, uint8_t second) const {
    std::vector<uint8_t> g(32, 0);
    if (lead == 0xD4) std::copy(symbol(second - 0x80), symbol(second - 0x80) + 32, g.begin());
    else compose_syllable(lead, second, g.data());
    return g;
  }
};

}  // namespace testing_support
