// The window's keyboard: SDL scancodes through the one key table give the
// same BIOS keystrokes, with the same shift-flag bytes, as key scripts.
#include <SDL_keyboard.h>
#include <gtest/gtest.h>

#include <vector>

#include "frontends/common/key_state.h"
#include "frontends/common/keyscript.h"

namespace {

using keymap::KeyState;

// Feeds SDL scancodes to a KeyState and checks the events and flag bytes it gives, against parsed
// key scripts or against literal values. Scancodes are turned into table entries through key(), or
// through keymap::by_hid() where a null result is itself checked. The helper type() plays one
// complete keystroke, and the tests look at what it returns. A KeyState remembers held modifiers
// and locks between calls, so a test either starts a fresh one or depends on the order of its
// steps.
const keymap::PhysicalKey& key(SDL_Scancode sc) {
  const keymap::PhysicalKey* k = keymap::by_hid(static_cast<uint16_t>(sc));
  EXPECT_NE(k, nullptr) << "scancode " << sc << " is not in the key table";
  // EXPECT lets the test go on after a miss, and a reference must still be returned. The empty
  // entry is static so that the reference outlives the call.
  static const keymap::PhysicalKey none{};
  return k ? *k : none;
}

// Presses the modifiers, the key, and releases them again, as a person does.
std::vector<pc::KeyEvent> type(KeyState& s, std::vector<SDL_Scancode> modifiers, SDL_Scancode sc) {
  std::vector<pc::KeyEvent> out;
  // Modifiers go down first so that the key's press sees them. Each must yield no event of its
  // own.
  for (auto m : modifiers) EXPECT_FALSE(s.press(key(m)));
  // At most one event is collected. An empty result means the key gave no keystroke under these
  // modifiers.
  if (auto e = s.press(key(sc))) out.push_back(*e);
  // Releasing everything lets one KeyState serve several calls in a row: held modifiers are gone,
  // while locks stay as they were.
  s.release(key(sc));
  for (auto m : modifiers) s.release(key(m));
  return out;
}

// One row: a script that must parse to exactly one key, and the physical keys that must produce
// the same event.
struct Case {
  const char* script;
  std::vector<SDL_Scancode> modifiers;
  SDL_Scancode key;
};

TEST(WindowKeys, ScancodesTypeWhatKeyScriptsType) {
  using M = std::vector<SDL_Scancode>;
  // Left and right Shift are separate because some scripts name the side, as <LShift-Space> and
  // <RShift-Space> do.
  const M none, lshift{SDL_SCANCODE_LSHIFT}, rshift{SDL_SCANCODE_RSHIFT}, alt{SDL_SCANCODE_LALT},
      ctrl{SDL_SCANCODE_LCTRL};
  // A scancode names a physical key, not a character, so shifted characters need their modifier
  // spelled out: "_" is left Shift with the minus key.
  const Case cases[] = {
      {"a", none, SDL_SCANCODE_A},
      {"z", none, SDL_SCANCODE_Z},
      {"A", lshift, SDL_SCANCODE_A},
      {"<Shift-r>", lshift, SDL_SCANCODE_R},
      {"1", none, SDL_SCANCODE_1},
      {"0", none, SDL_SCANCODE_0},
      {"!", lshift, SDL_SCANCODE_1},
      {")", lshift, SDL_SCANCODE_0},
      {"-", none, SDL_SCANCODE_MINUS},
      {"_", lshift, SDL_SCANCODE_MINUS},
      {"=", none, SDL_SCANCODE_EQUALS},
      {"[", none, SDL_SCANCODE_LEFTBRACKET},
      {"]", none, SDL_SCANCODE_RIGHTBRACKET},
      {"\\", none, SDL_SCANCODE_BACKSLASH},
      {";", none, SDL_SCANCODE_SEMICOLON},
      {"'", none, SDL_SCANCODE_APOSTROPHE},
      {"`", none, SDL_SCANCODE_GRAVE},
      {",", none, SDL_SCANCODE_COMMA},
      {".", none, SDL_SCANCODE_PERIOD},
      {"/", none, SDL_SCANCODE_SLASH},
      {"<lt>", lshift, SDL_SCANCODE_COMMA},
      {"<hash>", lshift, SDL_SCANCODE_3},
      {"<Enter>", none, SDL_SCANCODE_RETURN},
      {"<Esc>", none, SDL_SCANCODE_ESCAPE},
      {"<Backspace>", none, SDL_SCANCODE_BACKSPACE},
      {"<Tab>", none, SDL_SCANCODE_TAB},
      {"<Space>", none, SDL_SCANCODE_SPACE},
      {"<Up>", none, SDL_SCANCODE_UP},
      {"<Down>", none, SDL_SCANCODE_DOWN},
      {"<Left>", none, SDL_SCANCODE_LEFT},
      {"<Right>", none, SDL_SCANCODE_RIGHT},
      {"<Home>", none, SDL_SCANCODE_HOME},
      {"<End>", none, SDL_SCANCODE_END},
      {"<PgUp>", none, SDL_SCANCODE_PAGEUP},
      {"<PgDn>", none, SDL_SCANCODE_PAGEDOWN},
      {"<Ins>", none, SDL_SCANCODE_INSERT},
      {"<Del>", none, SDL_SCANCODE_DELETE},
      {"<F1>", none, SDL_SCANCODE_F1},
      {"<F4>", none, SDL_SCANCODE_F4},
      {"<F10>", none, SDL_SCANCODE_F10},
      {"<Alt-X>", alt, SDL_SCANCODE_X},
      {"<Alt-H>", alt, SDL_SCANCODE_H},
      {"<Alt-C>", alt, SDL_SCANCODE_C},
      {"<Alt-1>", alt, SDL_SCANCODE_1},
      {"<Ctrl-Y>", ctrl, SDL_SCANCODE_Y},
      {"<Ctrl-Left>", ctrl, SDL_SCANCODE_LEFT},
      {"<LShift-Space>", lshift, SDL_SCANCODE_SPACE},
      {"<RShift-Space>", rshift, SDL_SCANCODE_SPACE},
      {"<Shift-Tab>", lshift, SDL_SCANCODE_TAB},
      {"<Shift-F1>", lshift, SDL_SCANCODE_F1},
      {"<Kp5>", none, SDL_SCANCODE_KP_5},
      {"<KpEnter>", none, SDL_SCANCODE_KP_ENTER},
      {"<KpMinus>", none, SDL_SCANCODE_KP_MINUS},
  };
  for (const auto& c : cases) {
    auto script = keyscript::parse(c.script);
    ASSERT_EQ(script.size(), 1u) << c.script;
    // A fresh state for each row, so no lock or held key carries over from the row before.
    KeyState s;
    auto typed = type(s, c.modifiers, c.key);
    // Fatal, because the next line reads element 0.
    ASSERT_EQ(typed.size(), 1u) << c.script;
    // Both sides are whole KeyEvents, not just the Keystroke inside them.
    EXPECT_EQ(typed[0], script[0].key) << c.script;
  }
}

TEST(WindowKeys, EveryKeyOfTheTableIsItsSdlScancode) {
  // The table's hid column is what SDL reports: a key found by its SDL
  // name is the key of that name in the table.
  struct Named {
    const char* sdl_name;
    std::string_view dom_code;
  };
  // The two naming schemes often differ, so each pair is written out: SDL's "Return" is "Enter" in
  // the table, and "Keypad 7" is "Numpad7".
  const Named named[] = {{"A", "KeyA"},
                         {"Q", "KeyQ"},
                         {"1", "Digit1"},
                         {"Return", "Enter"},
                         {"Escape", "Escape"},
                         {"Left Shift", "ShiftLeft"},
                         {"Right Shift", "ShiftRight"},
                         {"Left Ctrl", "ControlLeft"},
                         {"Left Alt", "AltLeft"},
                         {"CapsLock", "CapsLock"},
                         {"Numlock", "NumLock"},
                         {"ScrollLock", "ScrollLock"},
                         {"Keypad 7", "Numpad7"},
                         {"F10", "F10"},
                         {"PageDown", "PageDown"},
                         {"Delete", "Delete"}};
  for (const auto& n : named) {
    SDL_Scancode sc = SDL_GetScancodeFromName(n.sdl_name);
    // SDL answers SDL_SCANCODE_UNKNOWN for a name it does not have, so a misspelt row stops here
    // and is not mistaken for a gap in the table.
    ASSERT_NE(sc, SDL_SCANCODE_UNKNOWN) << n.sdl_name;
    const keymap::PhysicalKey* k = keymap::by_hid(static_cast<uint16_t>(sc));
    ASSERT_NE(k, nullptr) << n.sdl_name;
    EXPECT_EQ(k->dom_code, n.dom_code) << n.sdl_name;
  }
  // The window's own keys are not the program's.
  EXPECT_EQ(keymap::by_hid(SDL_SCANCODE_F11), nullptr);
  EXPECT_EQ(keymap::by_hid(SDL_SCANCODE_F12), nullptr);
}

TEST(WindowKeys, ShiftFlagsFollowEachModifierKey) {
  using namespace pc::shift;
  // One state runs through all the steps, so each expected value includes what earlier rows left
  // behind. Adding or moving a row changes the rows after it.
  KeyState s;
  struct Step {
    SDL_Scancode sc;
    bool down;
    uint8_t flags;
  };
  // Both Ctrl keys share one flag, which clears only when the second is released. A lock changes
  // on the press and not on the release: the last row presses Caps Lock again, and only kNumLock |
  // kScrollLock remain.
  const Step steps[] = {
      {SDL_SCANCODE_LSHIFT, true, kLeftShift},
      {SDL_SCANCODE_RSHIFT, true, kLeftShift | kRightShift},
      {SDL_SCANCODE_LSHIFT, false, kRightShift},
      {SDL_SCANCODE_RSHIFT, false, 0},
      {SDL_SCANCODE_LCTRL, true, kCtrl},
      {SDL_SCANCODE_RCTRL, true, kCtrl},
      {SDL_SCANCODE_LCTRL, false, kCtrl},  // the other Ctrl is still held
      {SDL_SCANCODE_RCTRL, false, 0},
      {SDL_SCANCODE_RALT, true, kAlt},
      {SDL_SCANCODE_RALT, false, 0},
      {SDL_SCANCODE_CAPSLOCK, true, kCapsLock},
      {SDL_SCANCODE_CAPSLOCK, false, kCapsLock},
      {SDL_SCANCODE_NUMLOCKCLEAR, true, kCapsLock | kNumLock},
      {SDL_SCANCODE_SCROLLLOCK, true, kCapsLock | kNumLock | kScrollLock},
      {SDL_SCANCODE_CAPSLOCK, true, kNumLock | kScrollLock},
  };
  for (const auto& st : steps) {
    if (st.down) s.press(key(st.sc));
    else s.release(key(st.sc));
    EXPECT_EQ(s.flags(), st.flags) << SDL_GetScancodeName(st.sc) << (st.down ? " down" : " up");
  }
}

TEST(WindowKeys, LocksAndFocusChangeWhatKeysYield) {
  KeyState s;
  // Caps Lock: letters upper case, Shift makes them lower; digits unchanged.
  s.set_locks(pc::shift::kCapsLock);
  // The second number belongs to the key and stays 0x22 for both 'G' and 'g'; only the character
  // follows Caps Lock and Shift.
  EXPECT_EQ(type(s, {}, SDL_SCANCODE_G)[0].key, (pc::Keystroke{'G', 0x22}));
  EXPECT_EQ(type(s, {SDL_SCANCODE_LSHIFT}, SDL_SCANCODE_G)[0].key, (pc::Keystroke{'g', 0x22}));
  EXPECT_EQ(type(s, {}, SDL_SCANCODE_5)[0].key, (pc::Keystroke{'5', 0x06}));
  // Num Lock turns the keypad from cursor keys into digits.
  s.set_locks(0);
  EXPECT_EQ(type(s, {}, SDL_SCANCODE_KP_8)[0].key, (pc::Keystroke{0, 0x48}));
  s.set_locks(pc::shift::kNumLock);
  // The same key as before with the same 0x48; Num Lock only changes the character from 0 to '8'.
  EXPECT_EQ(type(s, {}, SDL_SCANCODE_KP_8)[0].key, (pc::Keystroke{'8', 0x48}));
  // Auto-repeat of a lock key does not toggle it again.
  s.press(key(SDL_SCANCODE_CAPSLOCK));
  // The second argument marks the press as a repeat. The first press turned Caps Lock on, and the
  // check below finds it still on.
  s.press(key(SDL_SCANCODE_CAPSLOCK), true);
  EXPECT_EQ(s.flags(), pc::shift::kNumLock | pc::shift::kCapsLock);
  // Losing the focus forgets held modifiers but keeps the locks.
  s.press(key(SDL_SCANCODE_LALT));
  s.press(key(SDL_SCANCODE_RSHIFT));
  // Alt and right Shift are both down here, so their flags must go while the two locks survive.
  s.release_all();
  EXPECT_EQ(s.flags(), pc::shift::kNumLock | pc::shift::kCapsLock);
  // Alt with a key a PC ignores yields nothing.
  KeyState t;
  // A new state, since s still has its locks on.
  EXPECT_TRUE(type(t, {SDL_SCANCODE_LALT}, SDL_SCANCODE_SPACE).empty());
}

}  // namespace
