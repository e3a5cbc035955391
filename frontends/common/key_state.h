// A live keyboard: which modifier keys are held and which locks are on, and
// the BIOS keystroke each key press yields, for front ends that get key
// down/up events from a real keyboard (by physical key, from the one table
// in keymap.h).
#pragma once

#include <cstdint>
#include <optional>

#include "frontends/common/keymap.h"
#include "platform/machine.h"

namespace keymap {

class KeyState {
 public:
  // A key went down (`repeat` for the host's auto-repeat). Returns the
  // keystroke with the shift-flag byte in force as it was pressed, or
  // nothing for modifiers, locks and combinations a PC keyboard ignores.
  std::optional<pc::KeyEvent> press(const PhysicalKey& key, bool repeat = false);
  void release(const PhysicalKey& key);
  // The shift-flag byte now: held modifiers and the lock states.
  uint8_t flags() const;
  // Lock states as the host reports them (Caps, Num, Scroll Lock bits).
  void set_locks(uint8_t lock_bits);
  // Forget held modifiers (the window lost the keyboard focus).
  void release_all() {
    held_ = 0;
    right_alt_ = left_alt_ = right_ctrl_ = left_ctrl_ = false;
  }

 private:
  uint8_t held_ = 0;   // Shift bits, kept per side
  uint8_t locks_ = 0;  // Caps, Num, Scroll Lock bits
  // Both Ctrl keys (and both Alt keys) set one bit; it stays while either is held.
  bool left_ctrl_ = false, right_ctrl_ = false, left_alt_ = false, right_alt_ = false;
};

}  // namespace keymap
