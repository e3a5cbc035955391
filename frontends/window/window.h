// The window front end: the program in an SDL2 window with the keyboard,
// the speaker and the pace of a PC of the time.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include <vector>

#include "frontends/common/palette.h"
#include "frontends/window/layout.h"
#include "frontends/window/settings.h"

namespace window {

using Phosphor = frontend::Phosphor;

// The listening volume a window starts at, in percent of the tones' own
// level: square waves are harsh, half of it is comfortable.
inline constexpr int kDefaultVolume = 50;

struct Options {
  std::string adapter = "vga";
  int scale = 0;                   // --scale=N: the picture at most N times the frame, the window opening at N
  Fill fill = Fill::kAuto;         // the rule the picture fills the window by
  int window_w = 0, window_h = 0;  // the size the window opens at (0: the largest whole scale that fits)
  bool fullscreen = false;         // opens full screen
  Aspect aspect = Aspect::k4x3;
  Phosphor phosphor = Phosphor::kWhite;
  bool max_speed = false;                  // draw unpaced (key waits still follow real time)
  bool mute = false;                       // no sound device at all
  int volume = kDefaultVolume;             // percent, of the tones' own level (--audio-out keeps that level)
  std::optional<std::string> audio_out;    // WAV of every tone and bell
  std::optional<std::string> shot_at_end;  // PNG of the screen when the run ends
  std::optional<std::string> transcript;   // every drawn text operation
  std::optional<std::string> record;       // the picture over the run: GIF, MP4 or MKV by its name
  bool muted = false;                      // sound off until the mute key turns it on
  std::string shot_dir;                    // --shot-dir, empty: the pictures folder (shot_folder.h)
  // The settings file (empty: none is kept), what it held, the line that
  // says why it could not be used, and the keys the command line set for
  // this run (which are left in the file as they were).
  std::string settings_file;
  Settings settings;
  std::string settings_warning;
  std::vector<std::string> given;
};

// The id the desktop entry, the AppStream metainfo and the window's class
// share.
inline constexpr const char* kAppId = "org.ossendra.ossendra";

// What Shift+F12 records: the format --record names, or else the one kept
// in the settings (the format chosen last; a GIF at first).
enum class RecordFormat : uint8_t { kGif, kMp4, kMkv };
RecordFormat record_format_for(const Options& o);
// The settings' name of a format ("gif", "mp4", "mkv").
const char* record_format_name(RecordFormat f);

// The colour a lit Hercules pixel shows in.
uint32_t phosphor_rgb(Phosphor p);

// Runs the program in a window and returns the process exit status: the
// program's own, 1 when the window was closed (or the process interrupted),
// 2 when no window can be opened or the options are unusable. When the
// program ends by itself, the window keeps showing the text screen it ended
// on (its farewell on the first line) until a key is pressed or the window
// is closed.
int run(const Options& options);

inline constexpr const char* kNoWindowHint = "run with --headless to use scripted keys";

}  // namespace window
