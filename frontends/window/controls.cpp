/*
 * Maps scancodes, colours, volumes and input modes to the window's actions and texts. The
 * functions keep no state, so the current phosphor and volume have to be passed in for each step.
 */
#include "frontends/window/controls.h"

#include <algorithm>

namespace window {

HostKey host_key(SDL_Scancode scancode, uint16_t modifiers) {
  // Each KMOD mask covers the left and the right key, so either side counts.
  bool ctrl = modifiers & KMOD_CTRL;
  bool shift = modifiers & KMOD_SHIFT;
  bool alt = modifiers & KMOD_ALT;
  switch (scancode) {
    case SDL_SCANCODE_F11:
      // Ctrl+Shift has to be tested before Ctrl alone, or F11 could not reach mute.
      return ctrl && shift ? HostKey::kMute
             : ctrl        ? HostKey::kVolumeDown
             : alt         ? HostKey::kAspect
             : shift       ? HostKey::kScaleRule
                           : HostKey::kFullscreen;
    case SDL_SCANCODE_F12:
      // Ctrl wins over Alt and Alt over Shift, so Ctrl+Shift+F12 still means louder.
      return ctrl ? HostKey::kVolumeUp : alt ? HostKey::kPhosphor : shift ? HostKey::kRecord : HostKey::kScreenshot;
    case SDL_SCANCODE_VOLUMEDOWN: return HostKey::kVolumeDown;
    case SDL_SCANCODE_VOLUMEUP: return HostKey::kVolumeUp;
    case SDL_SCANCODE_MUTE:
    case SDL_SCANCODE_AUDIOMUTE: return HostKey::kMute;
    default: return HostKey::kNone;
  }
}

KoreanKey korean_key(SDL_Scancode scancode) {
  switch (scancode) {
    case SDL_SCANCODE_LANG1: return KoreanKey::kHangulEnglish;
    case SDL_SCANCODE_LANG2: return KoreanKey::kHanja;
    default: return KoreanKey::kNone;
  }
}

frontend::Phosphor next_phosphor(frontend::Phosphor p) {
  using frontend::Phosphor;
  switch (p) {
    case Phosphor::kWhite: return Phosphor::kPaperWhite;
    case Phosphor::kPaperWhite: return Phosphor::kAmber;
    case Phosphor::kAmber: return Phosphor::kGreen;
    case Phosphor::kGreen: return Phosphor::kWhite;
  }
  // Reached only by a value that is none of the enumerators.
  return Phosphor::kWhite;
}

const char* phosphor_name(frontend::Phosphor p) {
  using frontend::Phosphor;
  switch (p) {
    case Phosphor::kWhite: return "white";
    case Phosphor::kPaperWhite: return "paperwhite";
    case Phosphor::kAmber: return "amber";
    case Phosphor::kGreen: return "green";
  }
  return "white";
}

int step_volume(int volume, int direction) { return std::clamp(volume + direction * kVolumeStep, 0, 100); }

// The product is formed in int, so a full-scale sample times 100 does not overflow. The division
// drops the fraction: -5 at 50 percent gives -2.
int16_t at_volume(int16_t sample, int volume) { return static_cast<int16_t>(sample * volume / 100); }

std::string window_title(int hangul, int layout, int volume, bool recording) {
  // Korean, as the questionnaire is: the mode first, then the two switches
  // by the names Korean keyboards give them.
  // Short enough to stand whole in the title bar of a 640-pixel window.
  std::string mode = hangul != 1 ? "영문" : layout == 3 ? "한글 세벌식" : "한글 두벌식";
  std::string title = "ossendra — " + mode + " · 한/영 전환: 왼쪽 Shift+Space · 자판 전환: 오른쪽 Shift+Space";
  // A volume of 0 is still shown; only a negative one is left out.
  if (volume >= 0) title += " · 음량 " + std::to_string(volume) + "%";
  if (recording) title += " · 녹화 중";
  return title;
}

}  // namespace window
