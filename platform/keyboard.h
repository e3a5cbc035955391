// The BIOS keyboard: a 15-keystroke buffer of (character byte, scan code)
// and the shift-flag byte, as INT 16h sees them.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

namespace pc {

struct Keystroke {
  uint8_t ch = 0;    // character byte (0 for keys without one)
  uint8_t scan = 0;  // scan code
  bool operator==(const Keystroke&) const = default;
};

// Shift-flag byte bits (BIOS data area 0040:0017).
namespace shift {
constexpr uint8_t kRightShift = 0x01;
constexpr uint8_t kLeftShift = 0x02;
constexpr uint8_t kCtrl = 0x04;
constexpr uint8_t kAlt = 0x08;
constexpr uint8_t kScrollLock = 0x10;
constexpr uint8_t kNumLock = 0x20;
constexpr uint8_t kCapsLock = 0x40;
constexpr uint8_t kInsert = 0x80;
}  // namespace shift

class KeyboardBuffer {
 public:
  static constexpr int kCapacity = 15;
  bool empty() const { return count_ == 0; }
  bool full() const { return count_ == kCapacity; }
  int size() const { return count_; }
  // False (and the keystroke dropped, as the BIOS beeps and drops it) when full.
  bool push(Keystroke k);
  std::optional<Keystroke> peek() const;
  std::optional<Keystroke> pop();
  void clear() { head_ = count_ = 0; }

  uint8_t shift_flags = 0;

 private:
  std::array<Keystroke, kCapacity> ring_{};
  int head_ = 0;
  int count_ = 0;
};

}  // namespace pc
