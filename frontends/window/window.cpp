#include "frontends/window/window.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <deque>
#include <fstream>
#include <iostream>

#include "frontends/common/input_mode.h"
#include "frontends/common/key_state.h"
#include "frontends/common/pacer.h"
#include "frontends/common/recording.h"
#include "frontends/common/run.h"
#include "frontends/common/sound.h"
#include "frontends/common/text_console.h"
#include "frontends/common/video_recording.h"
#include "frontends/window/controls.h"
#include "frontends/window/quiet_stderr.h"
#include "frontends/window/screen.h"
#include "frontends/window/speaker.h"
#include "hangul/input/input.h"
#include "questionnaire/program.h"

namespace window {

uint32_t phosphor_rgb(Phosphor p) {
  switch (p) {
    case Phosphor::kWhite: return 0xFFFFFF;
    case Phosphor::kPaperWhite: return 0xE8EEFF;  // the bluish white of paper-white tubes
    case Phosphor::kAmber: return 0xFFB000;
    case Phosphor::kGreen: return 0x33FF66;
  }
  return 0xFFFFFF;
}

namespace {

constexpr uint64_t kMs = 1'000'000;
// The program may run ahead of real time by this much before it is made to
// wait: short while it draws, so that each step of an animation is shown,
// longer while it polls for a key, so that the process sleeps in few, long
// waits.
constexpr uint64_t kDrawSlackNs = 4 * kMs;
constexpr uint64_t kKeySlackNs = 20 * kMs;
// However the program runs, events are taken in and the screen shown at
// least this often.
constexpr uint64_t kServiceNs = 16 * kMs;
// The machine is asked for at each frame of a 60 Hz display, in virtual
// time: what it holds then is what the frame shows.
constexpr uint64_t kFrameNs = 1'000'000'000 / 60;

uint64_t real_ns() {
  return static_cast<uint64_t>(
      std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
          .count());
}

uint8_t lock_bits(SDL_Keymod mod) {
  uint8_t f = 0;
  if (mod & KMOD_CAPS) f |= pc::shift::kCapsLock;
  if (mod & KMOD_NUM) f |= pc::shift::kNumLock;
  if (mod & KMOD_SCROLL) f |= pc::shift::kScrollLock;
  return f;
}

// ossendra-YYYYMMDD-HHMMSS.EXT in the current folder, numbered if taken.
std::string timestamped_name(const char* ext) {
  std::time_t t = std::time(nullptr);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", std::localtime(&t));
  std::string base = std::string("ossendra-") + stamp;
  std::string name = base + ext;
  for (int k = 2; std::ifstream(name).good(); ++k) name = base + "-" + std::to_string(k) + ext;
  return name;
}

// --- the host -------------------------------------------------------------------------

class WindowHost : public pc::Host {
 public:
  WindowHost(SDL_Window* window, Screen& screen, Speaker& speaker, bool max_speed, frontend::Rgb phosphor,
             RecordFormat record_format)
      : window_(window),
        screen_(screen),
        speaker_(speaker),
        max_speed_(max_speed),
        phosphor_(phosphor),
        record_format_(record_format) {
    keys_.set_locks(lock_bits(SDL_GetModState()));
  }

  // When the program has ended: saves the recording Shift+F12 started, if
  // it still runs (the key records nothing after). An error text when a
  // recording could not be written, now or earlier.
  std::string finish_recordings(pc::Machine& m) {
    if (by_key_) stop_recording(m);
    run_over_ = true;
    return record_error_;
  }

  // The program's standard output goes to the process's, and what it
  // writes in text mode also to the console screen the window ends on.
  void standard_output(pc::Machine& m, std::string_view bytes) override {
    pc::Host::standard_output(m, bytes);
    if (frontend::in_text_mode(m)) {
      if (m.video_mode() != console_mode_ || !console_used_) console_.clear();  // a mode set clears the screen
      console_used_ = true;
      console_mode_ = m.video_mode();
      console_.write(bytes);
    } else {
      console_used_ = false;
    }
  }

  bool closed() const { return quit_; }

  // After the program has ended by itself: the text screen it left, until a
  // key is pressed or the window is closed (the window's own keys still
  // work meanwhile).
  void show_end(pc::Machine& m) {
    if (!console_used_ || !frontend::in_text_mode(m)) console_.clear();
    bool lit_only = m.profile().adapter == pc::Adapter::kHercules;
    pc::Machine::Frame f = console_.frame(lit_only ? 15 : 7);
    screen_.present_frame(f, lit_only);
    update_title();
    for (;;) {
      SDL_Event e;
      if (frontend::interrupted()) return;
      if (!SDL_WaitEventTimeout(&e, 100)) continue;
      if (e.type == SDL_QUIT) return;
      if (e.type == SDL_KEYDOWN && !e.key.repeat) {
        HostKey k = host_key(e.key.keysym.scancode, static_cast<uint16_t>(e.key.keysym.mod));
        if (k == HostKey::kNone) {
          if (!keymap::by_hid(static_cast<uint16_t>(e.key.keysym.scancode)) ||
              keymap::by_hid(static_cast<uint16_t>(e.key.keysym.scancode))->kind != keymap::Kind::kModifier)
            return;
        } else {
          host_action(m, k);
        }
      }
      if (e.type == SDL_WINDOWEVENT) {
        screen_.invalidate();
        screen_.present_frame(f, lit_only);
      } else if (e.type == SDL_KEYDOWN) {
        screen_.present_frame(f, lit_only);
      }
    }
  }

  std::optional<pc::KeyEvent> key_wanted(pc::Machine& m) override {
    polled_at_ = m.now_ns();
    if (by_key_) by_key_->sample(m);
    update_title();
    if (auto k = next_key()) return k;
    // Between keystrokes the flag byte shows the keys held now.
    m.keyboard().shift_flags = keys_.flags();
    speaker_.pump(m);
    screen_.present(m, true);
    uint64_t r = real_ns();
    uint64_t ahead = pacer_.ahead_ns(m.now_ns(), r);
    if (ahead > kKeySlackNs) {
      wait(m, ahead, true);
    } else if (r - last_service_ >= kServiceNs) {
      take_events(m);
      last_service_ = r;
    }
    return next_key();
  }

  uint64_t next_instant(const pc::Machine&) override {
    return by_key_ ? std::min(next_frame_ns_, by_key_->next_instant()) : next_frame_ns_;
  }

  void tick(pc::Machine& m) override {
    if (m.now_ns() >= next_frame_ns_) next_frame_ns_ = m.now_ns() + kFrameNs;
    // The tick that follows a keyboard poll: key_wanted has paced it.
    if (m.now_ns() == polled_at_) return;
    if (by_key_) by_key_->sample(m);
    speaker_.pump(m);
    uint64_t r = real_ns();
    if (max_speed_) {
      // Unpaced: the clocks are kept level, so that key waits after a burst
      // of drawing do not sleep off the time it would have taken.
      pacer_.level(m.now_ns(), r);
    } else if (uint64_t ahead = pacer_.ahead_ns(m.now_ns(), r); ahead > kDrawSlackNs) {
      screen_.present(m, false);
      wait(m, ahead, false);
      return;
    }
    if (r - last_service_ >= kServiceNs) {
      take_events(m);
      screen_.present(m, false);
      last_service_ = r;
    }
  }

 private:
  std::optional<pc::KeyEvent> next_key() {
    if (queue_.empty()) return std::nullopt;
    pc::KeyEvent e = queue_.front();
    queue_.pop_front();
    return e;
  }

  void take_events(pc::Machine& m) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) handle(m, e);
    after_events(m);
  }

  // Sleeps until real time has caught up by `ns`, taking in events as they
  // come (and, if `until_key`, returning as soon as a keystroke is queued).
  void wait(pc::Machine& m, uint64_t ns, bool until_key) {
    uint64_t deadline = real_ns() + ns;
    for (;;) {
      uint64_t now = real_ns();
      if (now + kMs > deadline) break;
      SDL_Event e;
      if (SDL_WaitEventTimeout(&e, static_cast<int>((deadline - now) / kMs))) {
        handle(m, e);
        while (SDL_PollEvent(&e)) handle(m, e);
        after_events(m);
        if (until_key && !queue_.empty()) break;
      }
    }
    after_events(m);
    last_service_ = real_ns();
  }

  // The title follows the editors' input switches.
  void update_title() {
    const int input = frontend::input_mode();
    const int hangul = input != 0 ? 1 : 0, layout = input != 0 ? input : hgl::automaton.HANMETHOD;
    const bool recording = by_key_.has_value();
    if (hangul == shown_mode_ && layout == shown_layout_ && volume_shown_ == shown_volume_ &&
        recording == shown_recording_)
      return;
    shown_mode_ = hangul;
    shown_layout_ = layout;
    shown_volume_ = volume_shown_;
    shown_recording_ = recording;
    const std::string title = window_title(hangul, layout, volume_shown_, recording);
    SDL_SetWindowTitle(window_, title.c_str());
    set_x11_title(window_, title);
  }

  // Shift+F12: a recording of its own (apart from --record's), from now,
  // in the format chosen last.
  void start_recording(pc::Machine& m) {
    by_key_name_ = timestamped_name(record_format_ == RecordFormat::kGif   ? ".gif"
                                    : record_format_ == RecordFormat::kMp4 ? ".mp4"
                                                                           : ".mkv");
    by_key_.emplace();
    if (record_format_ == RecordFormat::kGif) {
      by_key_->gif.emplace(phosphor_, pc::Machine::FrameReader::kSecondRecording);
      by_key_->gif->start(m);
    } else {
      by_key_->file = std::make_unique<frontend::OutputFile>(by_key_name_, "recording");
      if (!by_key_->file->open()) {
        std::cerr << "ossendra: " << by_key_->file->error() << "\n";
        by_key_.reset();
        return;
      }
      by_key_->video = std::make_unique<video::VideoRecording>(
          record_format_ == RecordFormat::kMp4 ? video::Container::kMp4 : video::Container::kMkv, phosphor_,
          *by_key_->file, pc::Machine::FrameReader::kSecondRecording);
      by_key_->video->start(m);
    }
    update_title();
    std::cerr << "ossendra: recording to " << by_key_name_ << " (Shift+F12 stops)\n";
  }

  void stop_recording(pc::Machine& m) {
    std::string err = by_key_->gif ? recorder::save(*by_key_->gif, m, by_key_name_)
                                   : by_key_->video->finish(m, video::captions_path(by_key_name_));
    by_key_.reset();
    update_title();
    if (err.empty()) {
      std::cerr << "ossendra: recording saved as " << by_key_name_ << "\n";
    } else {
      std::cerr << "ossendra: " << err << "\n";
      record_error_ = err;
    }
  }

  void host_action(pc::Machine& m, HostKey k) {
    switch (k) {
      case HostKey::kFullscreen:
        screen_.toggle_fullscreen();
        redraw_ = true;
        break;
      case HostKey::kScreenshot: screenshot(m); break;
      case HostKey::kRecord:
        if (run_over_) break;
        if (by_key_) stop_recording(m);
        else start_recording(m);
        break;
      case HostKey::kVolumeDown:
      case HostKey::kVolumeUp:
        speaker_.set_volume(step_volume(speaker_.volume(), k == HostKey::kVolumeUp ? 1 : -1));
        volume_shown_ = speaker_.volume();
        update_title();
        break;
      case HostKey::kNone: break;
    }
  }

  void after_events(pc::Machine& m) {
    update_title();
    if (quit_) throw frontend::HostStop{1, ""};
    if (redraw_) {
      screen_.present(m, true);
      redraw_ = false;
    }
  }

  void handle(pc::Machine& m, const SDL_Event& e) {
    switch (e.type) {
      case SDL_QUIT: quit_ = true; break;
      case SDL_KEYDOWN: {
        SDL_Scancode sc = e.key.keysym.scancode;
        if (HostKey k = host_key(sc, static_cast<uint16_t>(e.key.keysym.mod)); k != HostKey::kNone) {
          if (!e.key.repeat) host_action(m, k);
          break;
        }
        if (const keymap::PhysicalKey* k = keymap::by_hid(static_cast<uint16_t>(sc)))
          if (auto ev = keys_.press(*k, e.key.repeat != 0)) queue_.push_back(*ev);
        break;
      }
      case SDL_KEYUP:
        if (const keymap::PhysicalKey* k = keymap::by_hid(static_cast<uint16_t>(e.key.keysym.scancode)))
          keys_.release(*k);
        break;
      case SDL_WINDOWEVENT:
        switch (e.window.event) {
          case SDL_WINDOWEVENT_EXPOSED:
          case SDL_WINDOWEVENT_SIZE_CHANGED:
          case SDL_WINDOWEVENT_RESTORED:
          case SDL_WINDOWEVENT_SHOWN:
            screen_.invalidate();
            redraw_ = true;
            break;
          case SDL_WINDOWEVENT_FOCUS_LOST: keys_.release_all(); break;
          case SDL_WINDOWEVENT_FOCUS_GAINED:
            keys_.release_all();
            keys_.set_locks(lock_bits(SDL_GetModState()));
            break;
          default: break;
        }
        break;
      default: break;
    }
  }

  void screenshot(pc::Machine& m) {
    std::string name = timestamped_name(".png");
    std::string err = frontend::write_screenshot(name, m);
    if (err.empty()) std::cerr << "ossendra: screenshot saved as " << name << "\n";
    else std::cerr << "ossendra: " << err << "\n";
  }

  SDL_Window* window_;
  Screen& screen_;
  Speaker& speaker_;
  bool max_speed_;
  frontend::TextConsole console_;
  bool console_used_ = false;  // written to since the last mode set
  int console_mode_ = -1;
  int shown_mode_ = -1, shown_layout_ = -1, shown_volume_ = -1, volume_shown_ = -1;
  frontend::Pacer pacer_;
  keymap::KeyState keys_;
  std::deque<pc::KeyEvent> queue_;  // unbounded: typing ahead never loses a key
  uint64_t last_service_ = 0;
  uint64_t polled_at_ = ~uint64_t{0};  // virtual time of the latest keyboard poll
  uint64_t next_frame_ns_ = 0;         // the next frame's instant
  bool quit_ = false, redraw_ = false;
  frontend::Rgb phosphor_;
  // Shift+F12's recording: a GIF, or a video into its file.
  struct ByKey {
    std::optional<recorder::Recording> gif;
    std::unique_ptr<frontend::OutputFile> file;
    std::unique_ptr<video::VideoRecording> video;
    void sample(pc::Machine& m) {
      if (gif) gif->sample(m);
      else video->sample(m);
    }
    uint64_t next_instant() const { return gif ? gif->next_instant() : video->next_instant(); }
  };
  std::optional<ByKey> by_key_;
  RecordFormat record_format_;
  std::string by_key_name_;
  std::string record_error_;  // the first recording that could not be written
  bool shown_recording_ = false;
  bool run_over_ = false;  // the program has ended
};

// SDL falls back to an invisible driver when there is no display; that is no
// window a person can see, unless it was asked for by name.
std::string no_display_reason() {
  const char* driver = SDL_GetCurrentVideoDriver();
  if (!driver) return "no video driver";
  std::string d = driver;
  if (d != "offscreen" && d != "dummy" && d != "evdev") return {};
  const char* asked = std::getenv("SDL_VIDEODRIVER");
  if (asked && d == asked) return {};
  if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) return "no display (DISPLAY is not set)";
  if (const char* display = std::getenv("DISPLAY")) return std::string("cannot connect to the display ") + display;
  return "no display that SDL can use";
}

}  // namespace

RecordFormat record_format_for(const Options& o) {
  if (!o.record) return RecordFormat::kGif;
  auto container = video::container_for(*o.record);
  if (!container) return RecordFormat::kGif;
  return *container == video::Container::kMp4 ? RecordFormat::kMp4 : RecordFormat::kMkv;
}

int run(const Options& o) {
  // Usage errors come before the display is looked for; no output file is
  // touched until the window is there.
  const frontend::OutputPaths paths{o.shot_at_end, o.transcript, o.audio_out, o.record,
                                    frontend::phosphor_colour(o.phosphor)};
  frontend::Ending usage;
  auto profile = frontend::check_usage(o.adapter, frontend::outputs_for(paths), {}, usage);
  if (!profile) return frontend::report(usage);

  // Without a display SDL would try every driver it has (and some print
  // their own complaints); say it plainly instead, unless a driver was named.
  if (!std::getenv("SDL_VIDEODRIVER") && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
    std::cerr << "ossendra: cannot open a window: no display (DISPLAY is not set); " << kNoWindowHint << "\n";
    return 2;
  }
  int init;
  {
    QuietStderr quiet;
    init = SDL_Init(SDL_INIT_VIDEO);
  }
  if (init != 0) {
    std::cerr << "ossendra: cannot open a window: " << SDL_GetError() << "; " << kNoWindowHint << "\n";
    return 2;
  }
  if (std::string why = no_display_reason(); !why.empty()) {
    std::cerr << "ossendra: cannot open a window: " << why << "; " << kNoWindowHint << "\n";
    SDL_Quit();
    return 2;
  }
  // On X11 the window's own shared-memory picture is the cheapest way to
  // show a small change (a blinking cursor): only that rectangle is sent.
  if (std::string(SDL_GetCurrentVideoDriver()) == "x11")
    SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
  SDL_Window* win = SDL_CreateWindow("ossendra", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 1280, 960,
                                     SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE);
  if (!win) {
    std::cerr << "ossendra: cannot open a window: " << SDL_GetError() << "; " << kNoWindowHint << "\n";
    SDL_Quit();
    return 2;
  }
  SDL_StopTextInput();  // keys by their physical position, no input method

  frontend::Ending end;
  {
    Screen screen(win, o);
    Speaker speaker(o.mute, o.volume);
    WindowHost host(win, screen, speaker, o.max_speed, paths.phosphor, record_format_for(o));
    pc::Machine machine(*profile);
    // The WAV holds the samples the window plays: the same rendering of
    // the same log, written as the run goes.
    frontend::Outputs outputs = frontend::outputs_for(paths);
    end = frontend::run(machine, host, program_main, outputs);
    // Shift+F12's recording ends where the program did.
    if (!host.finish_recordings(machine).empty()) end.status = 2;
    // Said at once, while the last screen waits for its key.
    for (const auto& line : end.messages) std::cerr << line << '\n';
    end.messages.clear();
    // (An output that could not be begun: there is no run to show the end of.)
    if (end.ran && !host.closed() && !frontend::interrupted()) host.show_end(machine);
  }
  SDL_DestroyWindow(win);
  SDL_Quit();
  return frontend::report(end);
}

}  // namespace window
