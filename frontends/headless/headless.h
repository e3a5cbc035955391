// The headless front end: scripted keys, PNG screenshots, a transcript.
#pragma once

#include <optional>
#include <string>

#include "frontends/common/palette.h"

namespace headless {

struct Options {
  std::string adapter = "vga";
  std::optional<std::string> keys_file;
  std::optional<std::string> keys_text;
  std::optional<std::string> shot_at_end;
  std::optional<std::string> transcript;
  std::optional<std::string> audio_out;             // WAV of every tone and bell
  std::optional<std::string> record;                // GIF of the picture over the run
  frontend::Rgb phosphor = frontend::kPalette[15];  // lit pixels on Hercules, in a recording
};

// Runs the program and returns the process exit status (the program's own,
// 2 for bad input, 3 when the script ran out while the program waited).
int run(const Options& options);

inline constexpr const char* kScriptEnded = "key script ended while the program was waiting for a key";

}  // namespace headless
