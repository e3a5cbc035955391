// The one keyboard table every front end uses: each physical key of a US PC
// keyboard with its USB HID usage (which SDL scancodes are), its DOM
// KeyboardEvent.code, and the BIOS scan code and character bytes it yields.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "platform/machine.h"

namespace keymap {

enum class Kind : uint8_t {
  kCharacter,  // yields a character byte (letters, digits, symbols, Space, Enter, ...)
  kExtended,   // character byte 0 (function and cursor keys)
  kKeypad,     // keypad digit keys: cursor keys without Num Lock, digits with it
  kModifier,   // changes the shift-flag byte only
  kToggle,     // Caps, Num or Scroll Lock
};

struct PhysicalKey {
  std::string_view name;      // key-script name (empty for keys typed as their character)
  std::string_view dom_code;  // KeyboardEvent.code
  uint16_t hid;               // USB HID usage = SDL_Scancode
  uint8_t scan;               // BIOS scan code
  uint8_t normal;             // character byte without Shift (0 for extended keys)
  uint8_t shifted;            // with Shift
  Kind kind;
  uint8_t flag;  // for modifiers and toggles: their shift-flag bit
};

std::span<const PhysicalKey> keys();
const PhysicalKey* by_hid(uint16_t hid);
const PhysicalKey* by_dom_code(std::string_view code);
const PhysicalKey* by_name(std::string_view name);  // case-sensitive script name
// The key that types `ch` and whether Shift is needed for it.
struct Typed {
  const PhysicalKey* key;
  bool shift;
};
std::optional<Typed> by_character(uint8_t ch);

// The BIOS keystroke a key yields under a shift-flag byte, as the keyboard
// interrupt handler computes it; nothing for modifiers and toggles.
std::optional<pc::Keystroke> translate(const PhysicalKey& key, uint8_t shift_flags);

}  // namespace keymap
