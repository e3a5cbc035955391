// The window's own keys, the listening volume and the title that names the
// editors' input mode.
#include <gtest/gtest.h>

#include "frontends/common/keymap.h"
#include "frontends/window/controls.h"
#include "frontends/window/window.h"

namespace {

using window::HostKey;

TEST(WindowControls, TheWindowsOwnKeys) {
  struct Case {
    SDL_Scancode key;
    uint16_t mod;
    HostKey want;
  };
  const Case cases[] = {
      {SDL_SCANCODE_F11, KMOD_NONE, HostKey::kFullscreen},
      {SDL_SCANCODE_F12, KMOD_NONE, HostKey::kScreenshot},
      {SDL_SCANCODE_F11, KMOD_LCTRL, HostKey::kVolumeDown},
      {SDL_SCANCODE_F12, KMOD_RCTRL, HostKey::kVolumeUp},
      {SDL_SCANCODE_F11, KMOD_LSHIFT, HostKey::kScaleRule},
      {SDL_SCANCODE_F11, KMOD_RSHIFT, HostKey::kScaleRule},
      {SDL_SCANCODE_F11, KMOD_LCTRL | KMOD_RSHIFT, HostKey::kMute},
      {SDL_SCANCODE_MUTE, KMOD_NONE, HostKey::kMute},
      {SDL_SCANCODE_F11, KMOD_LALT, HostKey::kAspect},
      {SDL_SCANCODE_F12, KMOD_RALT, HostKey::kPhosphor},
      {SDL_SCANCODE_F12, KMOD_LALT | KMOD_LCTRL, HostKey::kVolumeUp},
      {SDL_SCANCODE_AUDIOMUTE, KMOD_NONE, HostKey::kMute},
      {SDL_SCANCODE_VOLUMEDOWN, KMOD_NONE, HostKey::kVolumeDown},
      {SDL_SCANCODE_VOLUMEUP, KMOD_NONE, HostKey::kVolumeUp},
      {SDL_SCANCODE_F10, KMOD_LCTRL, HostKey::kNone},
      {SDL_SCANCODE_MINUS, KMOD_LCTRL, HostKey::kNone},
      {SDL_SCANCODE_KP_PLUS, KMOD_NONE, HostKey::kNone},
      {SDL_SCANCODE_F12, KMOD_LSHIFT, HostKey::kRecord},
      {SDL_SCANCODE_F12, KMOD_RSHIFT, HostKey::kRecord},
      {SDL_SCANCODE_F12, KMOD_LCTRL | KMOD_LSHIFT, HostKey::kVolumeUp},
  };
  for (const auto& c : cases) EXPECT_EQ(window::host_key(c.key, c.mod), c.want) << SDL_GetScancodeName(c.key);
  // None of the keys the window keeps is a key of the modelled PC, so the
  // program can never have wanted one of them.
  for (const auto& c : cases) {
    if (c.want != HostKey::kNone) {
      EXPECT_EQ(keymap::by_hid(static_cast<uint16_t>(c.key)), nullptr) << c.key;
    }
  }
}

// 한/영 and 한자 stand for the two Shift+Space switches; they are no keys of
// the modelled PC (its keyboard never had them), and no other key is one.
TEST(WindowControls, KoreanKeyboardKeys) {
  using window::KoreanKey;
  EXPECT_EQ(window::korean_key(SDL_SCANCODE_LANG1), KoreanKey::kHangulEnglish);
  EXPECT_EQ(window::korean_key(SDL_SCANCODE_LANG2), KoreanKey::kHanja);
  for (SDL_Scancode sc : {SDL_SCANCODE_LANG1, SDL_SCANCODE_LANG2}) {
    EXPECT_EQ(keymap::by_hid(static_cast<uint16_t>(sc)), nullptr) << sc;
    EXPECT_EQ(window::host_key(sc, KMOD_NONE), HostKey::kNone) << sc;
  }
  for (SDL_Scancode sc : {SDL_SCANCODE_SPACE, SDL_SCANCODE_RALT, SDL_SCANCODE_RCTRL, SDL_SCANCODE_LANG3,
                          SDL_SCANCODE_LSHIFT, SDL_SCANCODE_F11})
    EXPECT_EQ(window::korean_key(sc), KoreanKey::kNone) << sc;
}

// Alt+F12 goes through every phosphor and back, and each has the name the
// settings and the command line give it.
TEST(WindowControls, PhosphorsInTurn) {
  using frontend::Phosphor;
  Phosphor p = Phosphor::kWhite;
  std::vector<std::string> names;
  for (int k = 0; k < 4; ++k) {
    names.emplace_back(window::phosphor_name(p));
    p = window::next_phosphor(p);
  }
  EXPECT_EQ(p, Phosphor::kWhite);
  EXPECT_EQ(names, (std::vector<std::string>{"white", "paperwhite", "amber", "green"}));
}

TEST(WindowControls, VolumeStepsStayInRangeAndScaleSamples) {
  EXPECT_EQ(window::step_volume(50, 1), 60);
  EXPECT_EQ(window::step_volume(50, -1), 40);
  EXPECT_EQ(window::step_volume(95, 1), 100);
  EXPECT_EQ(window::step_volume(100, 1), 100);
  EXPECT_EQ(window::step_volume(5, -1), 0);
  EXPECT_EQ(window::step_volume(0, -1), 0);
  EXPECT_EQ(window::at_volume(6000, 50), 3000);
  EXPECT_EQ(window::at_volume(-6000, 20), -1200);
  EXPECT_EQ(window::at_volume(32767, 100), 32767);
  EXPECT_EQ(window::at_volume(-32768, 100), -32768);
  EXPECT_EQ(window::at_volume(12345, 0), 0);
}

TEST(WindowControls, TitleNamesTheInputModeAndTheKeysThatSwitchIt) {
  const std::string keys = " · 한/영 전환: 왼쪽 Shift+Space · 자판 전환: 오른쪽 Shift+Space";
  EXPECT_EQ(window::window_title(1, 2), "ossendra — 한글 두벌식" + keys);
  EXPECT_EQ(window::window_title(1, 3), "ossendra — 한글 세벌식" + keys);
  // In English mode the layout waits unused; the title says English only.
  EXPECT_EQ(window::window_title(0, 2), "ossendra — 영문" + keys);
  EXPECT_EQ(window::window_title(0, 3), "ossendra — 영문" + keys);
  EXPECT_EQ(window::window_title(1, 2, 0), "ossendra — 한글 두벌식" + keys + " · 음량 0%");
  EXPECT_EQ(window::window_title(0, 3, 100), "ossendra — 영문" + keys + " · 음량 100%");
  // While Shift+F12's recording runs, the title says so last.
  EXPECT_EQ(window::window_title(1, 2, -1, true), "ossendra — 한글 두벌식" + keys + " · 녹화 중");
  EXPECT_EQ(window::window_title(0, 3, 40, true), "ossendra — 영문" + keys + " · 음량 40% · 녹화 중");
}

// Shift+F12 records in the format --record names, or else in the one the
// settings kept (chosen last); the settings keep what --record chose.
TEST(WindowControls, TheRecordKeyRecordsInTheFormatChosenLast) {
  struct Case {
    std::optional<std::string> record;
    const char* kept;
    window::RecordFormat want;
  };
  const Case cases[] = {
      {std::nullopt, "gif", window::RecordFormat::kGif},  {std::nullopt, "mp4", window::RecordFormat::kMp4},
      {std::nullopt, "mkv", window::RecordFormat::kMkv},  {"run.gif", "mp4", window::RecordFormat::kGif},
      {"run.mp4", "gif", window::RecordFormat::kMp4},     {"dir.mkv/RUN.MP4", "mkv", window::RecordFormat::kMp4},
      {"archive.MkV", "gif", window::RecordFormat::kMkv}, {"run.webm", "mkv", window::RecordFormat::kGif},
      {"mp4", "mp4", window::RecordFormat::kGif},
  };
  for (const Case& c : cases) {
    window::Options o;
    o.record = c.record;
    o.settings.set("record", std::string(c.kept));
    const window::RecordFormat got = window::record_format_for(o);
    EXPECT_EQ(got, c.want) << c.record.value_or("(none)") << " kept " << c.kept;
    // What is kept next time reads back as the same format.
    o.record.reset();
    o.settings.set("record", std::string(window::record_format_name(got)));
    EXPECT_EQ(window::record_format_for(o), got);
  }
  std::string error;
  EXPECT_EQ(window::parse_settings("record=mp4\n", error).get("record"), "mp4");
  EXPECT_EQ(error, "");
  window::parse_settings("record=webm\n", error);
  EXPECT_EQ(error, "line 1 'record=webm': record is gif, mp4 or mkv (what Shift+F12 records)");
}

}  // namespace
