/*
 * Keystrokes queue in a ring: push writes at head_ + count_ modulo 15, so with head_ 13 and count_
 * 4 the slot is 2.
 */
#include "platform/keyboard.h"

namespace pc {

bool KeyboardBuffer::push(Keystroke k) {
  if (full()) return false;
  ring_[(head_ + count_) % kCapacity] = k;
  ++count_;
  return true;
}

std::optional<Keystroke> KeyboardBuffer::peek() const {
  if (empty()) return std::nullopt;
  return ring_[head_];
}

std::optional<Keystroke> KeyboardBuffer::pop() {
  if (empty()) return std::nullopt;
  Keystroke k = ring_[head_];
  head_ = (head_ + 1) % kCapacity;
  --count_;
  return k;
}

}  // namespace pc
