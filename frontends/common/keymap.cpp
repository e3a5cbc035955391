/*
 * Holds the table of a US keyboard's keys and works out what pressing one yields. The lookups scan
 * the table by HID usage, DOM code, script name or character and hand out pointers into it, which
 * stay valid because the table is constant and static. translate takes such a key with a
 * shift-flag byte and gives the character byte and scan code. Nothing is remembered between calls,
 * so the caller supplies held modifiers and lock states in that byte.
 */
#include "frontends/common/keymap.h"

namespace keymap {

namespace {

using K = Kind;
// A scan code does not identify a key here: Home and Numpad7 share 0x47, Slash and NumpadDivide
// share 0x35. The HID usage, DOM code and non-empty names are unique, so the lookups by them can
// stop at the first match.
constexpr PhysicalKey kTable[] = {
    // name, DOM code, HID, scan, normal, shifted, kind, flag
    {"", "KeyA", 0x04, 0x1E, 'a', 'A', K::kCharacter, 0},
    {"", "KeyB", 0x05, 0x30, 'b', 'B', K::kCharacter, 0},
    {"", "KeyC", 0x06, 0x2E, 'c', 'C', K::kCharacter, 0},
    {"", "KeyD", 0x07, 0x20, 'd', 'D', K::kCharacter, 0},
    {"", "KeyE", 0x08, 0x12, 'e', 'E', K::kCharacter, 0},
    {"", "KeyF", 0x09, 0x21, 'f', 'F', K::kCharacter, 0},
    {"", "KeyG", 0x0A, 0x22, 'g', 'G', K::kCharacter, 0},
    {"", "KeyH", 0x0B, 0x23, 'h', 'H', K::kCharacter, 0},
    {"", "KeyI", 0x0C, 0x17, 'i', 'I', K::kCharacter, 0},
    {"", "KeyJ", 0x0D, 0x24, 'j', 'J', K::kCharacter, 0},
    {"", "KeyK", 0x0E, 0x25, 'k', 'K', K::kCharacter, 0},
    {"", "KeyL", 0x0F, 0x26, 'l', 'L', K::kCharacter, 0},
    {"", "KeyM", 0x10, 0x32, 'm', 'M', K::kCharacter, 0},
    {"", "KeyN", 0x11, 0x31, 'n', 'N', K::kCharacter, 0},
    {"", "KeyO", 0x12, 0x18, 'o', 'O', K::kCharacter, 0},
    {"", "KeyP", 0x13, 0x19, 'p', 'P', K::kCharacter, 0},
    {"", "KeyQ", 0x14, 0x10, 'q', 'Q', K::kCharacter, 0},
    {"", "KeyR", 0x15, 0x13, 'r', 'R', K::kCharacter, 0},
    {"", "KeyS", 0x16, 0x1F, 's', 'S', K::kCharacter, 0},
    {"", "KeyT", 0x17, 0x14, 't', 'T', K::kCharacter, 0},
    {"", "KeyU", 0x18, 0x16, 'u', 'U', K::kCharacter, 0},
    {"", "KeyV", 0x19, 0x2F, 'v', 'V', K::kCharacter, 0},
    {"", "KeyW", 0x1A, 0x11, 'w', 'W', K::kCharacter, 0},
    {"", "KeyX", 0x1B, 0x2D, 'x', 'X', K::kCharacter, 0},
    {"", "KeyY", 0x1C, 0x15, 'y', 'Y', K::kCharacter, 0},
    {"", "KeyZ", 0x1D, 0x2C, 'z', 'Z', K::kCharacter, 0},
    {"", "Digit1", 0x1E, 0x02, '1', '!', K::kCharacter, 0},
    {"", "Digit2", 0x1F, 0x03, '2', '@', K::kCharacter, 0},
    {"", "Digit3", 0x20, 0x04, '3', '#', K::kCharacter, 0},
    {"", "Digit4", 0x21, 0x05, '4', '$', K::kCharacter, 0},
    {"", "Digit5", 0x22, 0x06, '5', '%', K::kCharacter, 0},
    {"", "Digit6", 0x23, 0x07, '6', '^', K::kCharacter, 0},
    {"", "Digit7", 0x24, 0x08, '7', '&', K::kCharacter, 0},
    {"", "Digit8", 0x25, 0x09, '8', '*', K::kCharacter, 0},
    {"", "Digit9", 0x26, 0x0A, '9', '(', K::kCharacter, 0},
    {"", "Digit0", 0x27, 0x0B, '0', ')', K::kCharacter, 0},
    {"Enter", "Enter", 0x28, 0x1C, 0x0D, 0x0D, K::kCharacter, 0},
    {"Esc", "Escape", 0x29, 0x01, 0x1B, 0x1B, K::kCharacter, 0},
    {"Backspace", "Backspace", 0x2A, 0x0E, 0x08, 0x08, K::kCharacter, 0},
    {"Tab", "Tab", 0x2B, 0x0F, 0x09, 0x00, K::kCharacter, 0},
    {"Space", "Space", 0x2C, 0x39, ' ', ' ', K::kCharacter, 0},
    {"", "Minus", 0x2D, 0x0C, '-', '_', K::kCharacter, 0},
    {"", "Equal", 0x2E, 0x0D, '=', '+', K::kCharacter, 0},
    {"", "BracketLeft", 0x2F, 0x1A, '[', '{', K::kCharacter, 0},
    {"", "BracketRight", 0x30, 0x1B, ']', '}', K::kCharacter, 0},
    {"", "Backslash", 0x31, 0x2B, '\\', '|', K::kCharacter, 0},
    {"", "Semicolon", 0x33, 0x27, ';', ':', K::kCharacter, 0},
    {"", "Quote", 0x34, 0x28, '\'', '"', K::kCharacter, 0},
    {"", "Backquote", 0x35, 0x29, '`', '~', K::kCharacter, 0},
    {"", "Comma", 0x36, 0x33, ',', '<', K::kCharacter, 0},
    {"", "Period", 0x37, 0x34, '.', '>', K::kCharacter, 0},
    {"", "Slash", 0x38, 0x35, '/', '?', K::kCharacter, 0},
    {"CapsLock", "CapsLock", 0x39, 0x3A, 0, 0, K::kToggle, pc::shift::kCapsLock},
    {"F1", "F1", 0x3A, 0x3B, 0, 0, K::kExtended, 0},
    {"F2", "F2", 0x3B, 0x3C, 0, 0, K::kExtended, 0},
    {"F3", "F3", 0x3C, 0x3D, 0, 0, K::kExtended, 0},
    {"F4", "F4", 0x3D, 0x3E, 0, 0, K::kExtended, 0},
    {"F5", "F5", 0x3E, 0x3F, 0, 0, K::kExtended, 0},
    {"F6", "F6", 0x3F, 0x40, 0, 0, K::kExtended, 0},
    {"F7", "F7", 0x40, 0x41, 0, 0, K::kExtended, 0},
    {"F8", "F8", 0x41, 0x42, 0, 0, K::kExtended, 0},
    {"F9", "F9", 0x42, 0x43, 0, 0, K::kExtended, 0},
    {"F10", "F10", 0x43, 0x44, 0, 0, K::kExtended, 0},
    {"ScrollLock", "ScrollLock", 0x47, 0x46, 0, 0, K::kToggle, pc::shift::kScrollLock},
    {"Ins", "Insert", 0x49, 0x52, 0, 0, K::kExtended, 0},
    {"Home", "Home", 0x4A, 0x47, 0, 0, K::kExtended, 0},
    {"PgUp", "PageUp", 0x4B, 0x49, 0, 0, K::kExtended, 0},
    {"Del", "Delete", 0x4C, 0x53, 0, 0, K::kExtended, 0},
    {"End", "End", 0x4D, 0x4F, 0, 0, K::kExtended, 0},
    {"PgDn", "PageDown", 0x4E, 0x51, 0, 0, K::kExtended, 0},
    {"Right", "ArrowRight", 0x4F, 0x4D, 0, 0, K::kExtended, 0},
    {"Left", "ArrowLeft", 0x50, 0x4B, 0, 0, K::kExtended, 0},
    {"Down", "ArrowDown", 0x51, 0x50, 0, 0, K::kExtended, 0},
    {"Up", "ArrowUp", 0x52, 0x48, 0, 0, K::kExtended, 0},
    {"NumLock", "NumLock", 0x53, 0x45, 0, 0, K::kToggle, pc::shift::kNumLock},
    {"KpDivide", "NumpadDivide", 0x54, 0x35, '/', '/', K::kCharacter, 0},
    {"KpMultiply", "NumpadMultiply", 0x55, 0x37, '*', '*', K::kCharacter, 0},
    {"KpMinus", "NumpadSubtract", 0x56, 0x4A, '-', '-', K::kCharacter, 0},
    {"KpPlus", "NumpadAdd", 0x57, 0x4E, '+', '+', K::kCharacter, 0},
    {"KpEnter", "NumpadEnter", 0x58, 0x1C, 0x0D, 0x0D, K::kCharacter, 0},
    {"Kp1", "Numpad1", 0x59, 0x4F, '1', '1', K::kKeypad, 0},
    {"Kp2", "Numpad2", 0x5A, 0x50, '2', '2', K::kKeypad, 0},
    {"Kp3", "Numpad3", 0x5B, 0x51, '3', '3', K::kKeypad, 0},
    {"Kp4", "Numpad4", 0x5C, 0x4B, '4', '4', K::kKeypad, 0},
    {"Kp5", "Numpad5", 0x5D, 0x4C, '5', '5', K::kKeypad, 0},
    {"Kp6", "Numpad6", 0x5E, 0x4D, '6', '6', K::kKeypad, 0},
    {"Kp7", "Numpad7", 0x5F, 0x47, '7', '7', K::kKeypad, 0},
    {"Kp8", "Numpad8", 0x60, 0x48, '8', '8', K::kKeypad, 0},
    {"Kp9", "Numpad9", 0x61, 0x49, '9', '9', K::kKeypad, 0},
    {"Kp0", "Numpad0", 0x62, 0x52, '0', '0', K::kKeypad, 0},
    {"KpPeriod", "NumpadDecimal", 0x63, 0x53, '.', '.', K::kKeypad, 0},
    {"LCtrl", "ControlLeft", 0xE0, 0x1D, 0, 0, K::kModifier, pc::shift::kCtrl},
    {"LShift", "ShiftLeft", 0xE1, 0x2A, 0, 0, K::kModifier, pc::shift::kLeftShift},
    {"LAlt", "AltLeft", 0xE2, 0x38, 0, 0, K::kModifier, pc::shift::kAlt},
    {"RCtrl", "ControlRight", 0xE4, 0x1D, 0, 0, K::kModifier, pc::shift::kCtrl},
    {"RShift", "ShiftRight", 0xE5, 0x36, 0, 0, K::kModifier, pc::shift::kRightShift},
    {"RAlt", "AltRight", 0xE6, 0x38, 0, 0, K::kModifier, pc::shift::kAlt},
};

// Expects a key's unshifted byte, which is lower case for letters; an upper-case byte gives false.
bool is_letter(uint8_t c) { return c >= 'a' && c <= 'z'; }

}  // namespace

std::span<const PhysicalKey> keys() { return kTable; }

const PhysicalKey* by_hid(uint16_t hid) {
  for (const auto& k : kTable)
    if (k.hid == hid) return &k;
  return nullptr;
}

const PhysicalKey* by_dom_code(std::string_view code) {
  for (const auto& k : kTable)
    if (k.dom_code == code) return &k;
  return nullptr;
}

const PhysicalKey* by_name(std::string_view name) {
  // Keys typed as their own character have an empty name, so without this test an empty name would
  // find KeyA.
  if (name.empty()) return nullptr;
  for (const auto& k : kTable)
    if (k.name == name) return &k;
  return nullptr;
}

std::optional<Typed> by_character(uint8_t ch) {
  // Main-block keys first, so that '1' is the digit row's and '*' is Shift-8.
  for (const auto& k : kTable) {
    // Keypad digits drop out by their kind. The keypad's operators and Enter are of kind
    // kCharacter, so their Kp name has to exclude them: '+' is then Shift with Equal, not KpPlus.
    if (k.kind != Kind::kCharacter || k.name.starts_with("Kp")) continue;
    // The unshifted byte is tried first, so a key with the same byte in both states, such as
    // Space, is reported without Shift.
    if (k.normal == ch) return Typed{&k, false};
    if (k.shifted == ch) return Typed{&k, true};
  }
  return std::nullopt;
}

// Alt takes precedence over Ctrl, and Ctrl over Shift, for function and character keys alike.
// Either Shift bit counts as Shift.
std::optional<pc::Keystroke> translate(const PhysicalKey& key, uint8_t flags) {
  using namespace pc::shift;
  bool shift = flags & (kLeftShift | kRightShift);
  bool ctrl = flags & kCtrl;
  bool alt = flags & kAlt;
  switch (key.kind) {
    case Kind::kModifier:
    case Kind::kToggle: return std::nullopt;
    case Kind::kExtended: {
      uint8_t scan = key.scan;
      if (scan >= 0x3B && scan <= 0x44) {  // F1..F10 and their shifted forms
        // Each modifier moves the ten keys to their own run of codes, in the same order. Alt-F3 is
        // 0x3D - 0x3B + 0x68 = 0x6A, and Shift-F10 is 0x44 - 0x3B + 0x54 = 0x5D.
        if (alt) scan = static_cast<uint8_t>(scan - 0x3B + 0x68);
        else if (ctrl) scan = static_cast<uint8_t>(scan - 0x3B + 0x5E);
        else if (shift) scan = static_cast<uint8_t>(scan - 0x3B + 0x54);
      } else if (ctrl) {
        // The Ctrl codes follow no common offset, so they are listed. Ins, Del, Up and Down are
        // not in the list and keep their plain scan code, as the whole cursor group does under
        // Shift or Alt alone.
        switch (scan) {
          case 0x47: scan = 0x77; break;  // Ctrl-Home
          case 0x49: scan = 0x84; break;  // Ctrl-PgUp
          case 0x4B: scan = 0x73; break;  // Ctrl-Left
          case 0x4D: scan = 0x74; break;  // Ctrl-Right
          case 0x4F: scan = 0x75; break;  // Ctrl-End
          case 0x51: scan = 0x76; break;  // Ctrl-PgDn
          default: break;
        }
      }
      // The zero character byte marks the keystroke as an extended one, to be told apart by its
      // scan code.
      return pc::Keystroke{0, scan};
    }
    case Kind::kKeypad: {
      // Shift reverses Num Lock while held: with Num Lock on, Kp7 gives '7' and Shift-Kp7 gives
      // Home's keystroke, 0 with 0x47; with it off, the two change places.
      bool digits = (flags & kNumLock) ? !shift : shift;
      // With Alt or Ctrl held, the digit is dropped whatever Num Lock says, and the plain scan
      // code is returned with character byte 0.
      if (digits && !alt && !ctrl) return pc::Keystroke{key.normal, key.scan};
      return pc::Keystroke{0, key.scan};
    }
    case Kind::kCharacter: break;
  }
  if (alt) {
    // The digit row, with Minus and Equal, moves up to 0x78..0x83, which keeps it clear of the
    // codes used by other keys: Alt-1 is 0x78, Alt-0 is 0x81 and Alt-Equal is 0x83.
    if (key.scan >= 0x02 && key.scan <= 0x0D) return pc::Keystroke{0, static_cast<uint8_t>(key.scan - 0x02 + 0x78)};
    // Letters and the punctuation keys keep their scan code and lose their character. The scan
    // codes listed are the brackets, Semicolon, Quote, Backquote, Backslash, Comma, Period and
    // Slash; KpDivide passes too, as it shares Slash's code.
    if (is_letter(key.normal) || key.scan == 0x1A || key.scan == 0x1B || key.scan == 0x27 || key.scan == 0x28 ||
        key.scan == 0x29 || key.scan == 0x2B || (key.scan >= 0x33 && key.scan <= 0x35))
      return pc::Keystroke{0, key.scan};
    return std::nullopt;  // Alt with Space, Enter and the like yields nothing on a PC
  }
  if (ctrl) {
    // The low five bits turn a letter into its control code: 'c' is 0x63 and becomes 0x03. The
    // unshifted byte is used, so Shift and Caps Lock make no difference.
    if (is_letter(key.normal)) return pc::Keystroke{static_cast<uint8_t>(key.normal & 0x1F), key.scan};
    // Matching by scan code lets KpEnter behave like Enter. Keys not listed yield nothing under
    // Ctrl: Ctrl-2 and Ctrl-6 give a keystroke, but Ctrl-1 does not.
    switch (key.scan) {
      case 0x1C: return pc::Keystroke{0x0A, key.scan};  // Ctrl-Enter
      case 0x0E: return pc::Keystroke{0x7F, key.scan};  // Ctrl-Backspace
      case 0x01: return pc::Keystroke{0x1B, key.scan};
      case 0x39: return pc::Keystroke{0x20, key.scan};
      case 0x1A: return pc::Keystroke{0x1B, key.scan};
      case 0x1B: return pc::Keystroke{0x1D, key.scan};
      case 0x2B: return pc::Keystroke{0x1C, key.scan};
      case 0x0C: return pc::Keystroke{0x1F, key.scan};
      // Ctrl-2 is a real keystroke whose character byte is 0, so a caller must check the optional
      // and not the byte.
      case 0x03: return pc::Keystroke{0x00, key.scan};
      case 0x07: return pc::Keystroke{0x1E, key.scan};
      default: return std::nullopt;
    }
  }
  if (key.scan == 0x0F && shift) return pc::Keystroke{0, 0x0F};  // Shift-Tab
  uint8_t ch = shift ? key.shifted : key.normal;
  // Caps Lock reverses Shift for letters alone: with it on, KeyA gives 'A' and Shift-KeyA gives
  // 'a', while Digit1 still gives '1'.
  if (is_letter(key.normal) && (flags & kCapsLock)) ch = shift ? key.normal : key.shifted;
  return pc::Keystroke{ch, key.scan};
}

}  // namespace keymap
