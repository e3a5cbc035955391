// What the window does for the person at it, apart from the modelled PC:
// the keys it keeps for itself (the PC never sees them), the listening
// volume, and the title that tells which input mode the editors are in.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <string>

namespace window {

enum class HostKey { kNone, kFullscreen, kScreenshot, kRecord, kVolumeDown, kVolumeUp };

// The window's own keys: F11 full screen, F12 screenshot, Shift+F12 starts
// and stops a recording, Ctrl+F11 and Ctrl+F12 (or the keyboard's own
// volume keys) quieter and louder. F11 and F12 do not exist on the modelled
// PC's keyboard, so none of them is ever a key for the program.
HostKey host_key(SDL_Scancode scancode, uint16_t modifiers);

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
