// What the window does for the person at it, apart from the modelled PC:
// the keys it keeps for itself (the PC never sees them), the listening
// volume, and the title that tells which input mode the editors are in.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <string>

#include "frontends/common/palette.h"

namespace window {

enum class HostKey {
  kNone,
  kFullscreen,
  kScaleRule,
  kAspect,
  kScreenshot,
  kRecord,
  kPhosphor,
  kVolumeDown,
  kVolumeUp,
  kMute
};

// The window's own keys: F11 full screen, Shift+F11 the next rule the
// picture fills the window by, F12 screenshot, Shift+F12 starts and stops
// a recording, Ctrl+F11 and Ctrl+F12 (or the keyboard's own volume keys)
// quieter and louder, Ctrl+Shift+F11 (or the keyboard's mute key) sound
// off and on, Alt+F11 the aspect (4:3 or square pixels), Alt+F12 the next
// phosphor colour (Hercules). F11 and F12 do not exist on the modelled PC's
// keyboard, so none of them is ever a key for the program.
HostKey host_key(SDL_Scancode scancode, uint16_t modifiers);

// The keys of a Korean keyboard that the modelled PC's keyboard lacks: 한/영
// does what Left Shift+Space does in the editors (Hangul or English), 한자
// what Right Shift+Space does (the 2-set or the 3-set layout).
enum class KoreanKey { kNone, kHangulEnglish, kHanja };
KoreanKey korean_key(SDL_Scancode scancode);

// The phosphors in the order Alt+F12 steps through them, and their names
// in the settings and on the command line.
frontend::Phosphor next_phosphor(frontend::Phosphor p);
const char* phosphor_name(frontend::Phosphor p);

inline constexpr int kVolumeStep = 10;  // percent a volume key changes

// The volume after one step down (-1) or up (+1), kept within 0..100.
int step_volume(int volume, int direction);
// A sample at `volume` percent.
int16_t at_volume(int16_t sample, int volume);

// The window's title for the editors' input switches (the library's `mode`:
// 1 Hangul, 0 English; `HANMETHOD`: 2 or 3), with the keys that change them,
// and the volume once it has been changed (-1: not shown), and whether a
// recording runs.
std::string window_title(int hangul, int layout, int volume = -1, bool recording = false);

// Sets the title of an X11 window in UTF-8 (nothing on other systems).
void set_x11_title(SDL_Window* window, const std::string& title);

}  // namespace window
