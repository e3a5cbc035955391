/*
 * Follows a keyboard's key down and up events and turns presses into BIOS keystrokes. Modifiers
 * and locks only change the stored state; other keys are translated under the flag byte built from
 * it, so events must be passed in the order they happen.
 */
#include "frontends/common/key_state.h"

namespace keymap {

namespace {
constexpr uint8_t kLockBits = pc::shift::kCapsLock | pc::shift::kNumLock | pc::shift::kScrollLock;
}

uint8_t KeyState::flags() const {
  uint8_t f = static_cast<uint8_t>(held_ | locks_);
  if (left_ctrl_ || right_ctrl_) f |= pc::shift::kCtrl;
  if (left_alt_ || right_alt_) f |= pc::shift::kAlt;
  return f;
}

// The mask keeps modifier bits out of locks_, where release could not clear them.
void KeyState::set_locks(uint8_t lock_bits) { locks_ = lock_bits & kLockBits; }

std::optional<pc::KeyEvent> KeyState::press(const PhysicalKey& key, bool repeat) {
  switch (key.kind) {
    case Kind::kModifier:
      // The name's first letter tells the side, as in LCtrl and RCtrl.
      if (key.flag == pc::shift::kCtrl) (key.name.starts_with('L') ? left_ctrl_ : right_ctrl_) = true;
      else if (key.flag == pc::shift::kAlt) (key.name.starts_with('L') ? left_alt_ : right_alt_) = true;
      else held_ |= key.flag;
      return std::nullopt;
    case Kind::kToggle:
      // A held lock key must not flip its state with each auto-repeat.
      if (!repeat) locks_ ^= key.flag;
      return std::nullopt;
    default: break;
  }
  uint8_t f = flags();
  auto k = translate(key, f);
  if (!k) return std::nullopt;
  return pc::KeyEvent{*k, f};
}

void KeyState::release(const PhysicalKey& key) {
  if (key.kind != Kind::kModifier) return;
  if (key.flag == pc::shift::kCtrl) (key.name.starts_with('L') ? left_ctrl_ : right_ctrl_) = false;
  else if (key.flag == pc::shift::kAlt) (key.name.starts_with('L') ? left_alt_ : right_alt_) = false;
  else held_ &= static_cast<uint8_t>(~key.flag);
}

}  // namespace keymap
