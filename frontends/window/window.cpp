#include "frontends/window/window.h"

#include <SDL.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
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
#include "frontends/window/notice.h"
#include "frontends/window/quiet_stderr.h"
#include "frontends/window/screen.h"
#include "frontends/window/settings.h"
#include "frontends/window/shot_folder.h"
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
// How long a notice stays over the picture.
constexpr uint64_t kNoticeNs = 4000 * kMs;

// The line under the farewell, while the window waits for its last key.
constexpr const char* kCloseHint = "아무 키나 누르면 창이 닫힙니다 · Press any key to close";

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

// FOLDER/ossendra-YYYYMMDD-HHMMSS.EXT, numbered if taken.
std::string timestamped_name(const std::string& folder, const char* ext) {
  std::time_t t = std::time(nullptr);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", std::localtime(&t));
  std::string base = folder + "/ossendra-" + stamp;
  std::string name = base + ext;
  for (int k = 2; std::ifstream(name).good(); ++k) name = base + "-" + std::to_string(k) + ext;
  return name;
}

// --- the host -------------------------------------------------------------------------

class WindowHost : public pc::Host {
 public:
  WindowHost(SDL_Window* window, Screen& screen, Speaker& speaker, const Options& o)
      : window_(window),
        screen_(screen),
        speaker_(speaker),
        max_speed_(o.max_speed),
        phosphor_(frontend::phosphor_colour(o.phosphor)),
        shot_dir_(o.shot_dir),
        no_sound_(o.mute),
        volume_(o.volume),
        muted_(o.muted) {
    record_format_ = record_format_for(o);
    keys_.set_locks(lock_bits(SDL_GetModState()));
  }

  // A notice over the picture for a few seconds (and the same on standard
  // error, for a terminal or a log).
  void notify(const std::string& text, const std::string& log_line = {}) {
    if (!log_line.empty()) std::cerr << log_line << "\n";
    notice_ = text;
    notice_until_ = real_ns() + kNoticeNs;
    show_overlay();
  }

  int volume() const { return volume_; }
  bool muted() const { return muted_; }

  // When the program has ended: saves the recording Shift+F12 started, if
  // it still runs (the key records nothing after). An error text when a
  // recording could not be written, now or earlier.
  std::string finish_recordings(pc::Machine& m) {
    if (by_key_) stop_recording(m);
    run_over_ = true;
    return record_error_;
  }

  // What the program says on standard error, kept for a message box when
  // it ends before its window was ever shown (no adapter it can use).
  void standard_error(pc::Machine& m, std::string_view bytes) override {
    pc::Host::standard_error(m, bytes);
    errors_ += bytes;
  }
  const std::string& errors() const { return errors_; }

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
    ending_ = true;
    show_overlay();
    if (!console_used_ || !frontend::in_text_mode(m)) console_.clear();
    bool lit_only = m.profile().adapter == pc::Adapter::kHercules;
    pc::Machine::Frame f = console_.frame(lit_only ? 15 : 7);
    screen_.present_frame(f, lit_only);
    update_title();
    for (;;) {
      SDL_Event e;
      if (frontend::interrupted()) return;
      if (expire_notice()) screen_.present_frame(f, lit_only);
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

  // Space typed with one Shift key held, as the editors' switches are.
  void shift_space(SDL_Scancode shift) {
    const keymap::PhysicalKey* s = keymap::by_hid(static_cast<uint16_t>(shift));
    const keymap::PhysicalKey* space = keymap::by_hid(SDL_SCANCODE_SPACE);
    if (!s || !space) return;
    const bool held = (keys_.flags() & s->flag) != 0;
    keys_.press(*s);
    if (auto ev = keys_.press(*space)) queue_.push_back(*ev);
    keys_.release(*space);
    if (!held) keys_.release(*s);
  }

  // The notice (while it lasts) and, at the end, how to close the window.
  void show_overlay() {
    Overlay o;
    if (!notice_.empty()) o.lines.push_back(notice_);
    if (ending_) o.lines.push_back(kCloseHint);
    screen_.set_overlay(std::move(o));
    // Before the window is shown the notice waits for the first picture
    // (drawing it now would open the window at the text mode's size).
    if (screen_.shown()) redraw_ = true;
  }

  // Takes the notice away once its time is up; true when it did.
  bool expire_notice() {
    if (notice_.empty() || real_ns() < notice_until_) return false;
    notice_.clear();
    show_overlay();
    return true;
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

  // Where F12 and Shift+F12 write, made when missing; empty (after a
  // notice) when it cannot be.
  std::string folder_for_files(const char* what) {
    const std::string folder = shot_folder(shot_dir_);
    if (std::string err = make_folders(folder); !err.empty()) {
      notify(std::string(what) + ": " + err, "ossendra: " + err);
      return {};
    }
    return folder;
  }

  // Shift+F12: a recording of its own (apart from --record's), from now,
  // in the format chosen last.
  void start_recording(pc::Machine& m) {
    const std::string folder = folder_for_files("녹화를 시작하지 못했습니다");
    if (folder.empty()) return;
    by_key_name_ = timestamped_name(folder, record_format_ == RecordFormat::kGif   ? ".gif"
                                            : record_format_ == RecordFormat::kMp4 ? ".mp4"
                                                                                   : ".mkv");
    by_key_.emplace();
    if (record_format_ == RecordFormat::kGif) {
      by_key_->gif.emplace(phosphor_, pc::Machine::FrameReader::kSecondRecording);
      by_key_->gif->start(m);
    } else {
      by_key_->file = std::make_unique<frontend::OutputFile>(by_key_name_, "recording");
      if (!by_key_->file->open()) {
        notify("녹화를 시작하지 못했습니다: " + by_key_->file->error(), "ossendra: " + by_key_->file->error());
        by_key_.reset();
        return;
      }
      by_key_->video = std::make_unique<video::VideoRecording>(
          record_format_ == RecordFormat::kMp4 ? video::Container::kMp4 : video::Container::kMkv, phosphor_,
          *by_key_->file, pc::Machine::FrameReader::kSecondRecording);
      by_key_->video->start(m);
    }
    update_title();
    notify("녹화 중 (Shift+F12로 멈춥니다): " + by_key_name_,
           "ossendra: recording to " + by_key_name_ + " (Shift+F12 stops)");
  }

  void stop_recording(pc::Machine& m) {
    std::string err = by_key_->gif ? recorder::save(*by_key_->gif, m, by_key_name_)
                                   : by_key_->video->finish(m, video::captions_path(by_key_name_));
    by_key_.reset();
    update_title();
    if (err.empty()) {
      notify("녹화를 저장했습니다: " + by_key_name_, "ossendra: recording saved as " + by_key_name_);
    } else {
      notify("녹화를 저장하지 못했습니다: " + err, "ossendra: " + err);
      record_error_ = err;
    }
  }

  // The volume the speaker plays at now.
  void apply_volume() {
    speaker_.set_volume(muted_ ? 0 : volume_);
    volume_shown_ = muted_ ? 0 : volume_;
    update_title();
  }

  void host_action(pc::Machine& m, HostKey k) {
    switch (k) {
      case HostKey::kFullscreen:
        screen_.toggle_fullscreen();
        redraw_ = true;
        break;
      case HostKey::kScaleRule: {
        // Whole multiples and any size, with the default between them.
        const Fill next = screen_.fill() == Fill::kAuto      ? Fill::kInteger
                          : screen_.fill() == Fill::kInteger ? Fill::kFit
                                                             : Fill::kAuto;
        screen_.set_fill(next);
        notify(next == Fill::kAuto ? "화면 크기: 자동 (정수배에 가까우면 정수배, 아니면 창에 맞춤)"
               : next == Fill::kInteger ? "화면 크기: 정수배"
                                        : "화면 크기: 창에 맞춤");
        redraw_ = true;
        break;
      }
      case HostKey::kAspect:
        screen_.set_aspect(screen_.aspect() == Aspect::k4x3 ? Aspect::kSquare : Aspect::k4x3);
        notify(screen_.aspect() == Aspect::k4x3 ? "화면 비율: 4:3 (그때의 모니터처럼)" : "화면 비율: 정사각형 화소");
        redraw_ = true;
        break;
      case HostKey::kPhosphor:
        if (m.profile().adapter != pc::Adapter::kHercules) {
          notify("인광색은 허큘리스 화면에서만 바꿀 수 있습니다");
          break;
        }
        screen_.set_phosphor(next_phosphor(screen_.phosphor()));
        phosphor_ = frontend::phosphor_colour(screen_.phosphor());  // Shift+F12's next recording
        notify(std::string("인광색: ") + (screen_.phosphor() == Phosphor::kWhite        ? "흰색"
                                          : screen_.phosphor() == Phosphor::kPaperWhite ? "종이 흰색"
                                          : screen_.phosphor() == Phosphor::kAmber      ? "호박색"
                                                                                        : "초록색"));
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
        if (no_sound_) {
          notify("소리 없이 실행 중입니다 (--mute)");
          break;
        }
        volume_ = step_volume(volume_, k == HostKey::kVolumeUp ? 1 : -1);
        muted_ = false;
        apply_volume();
        notify("음량 " + std::to_string(volume_) + "%");
        break;
      case HostKey::kMute:
        if (no_sound_) {
          notify("소리 없이 실행 중입니다 (--mute)");
          break;
        }
        muted_ = !muted_;
        apply_volume();
        notify(muted_ ? "소리 끔 (Ctrl+Shift+F11로 켭니다)" : "소리 켬 · 음량 " + std::to_string(volume_) + "%");
        break;
      case HostKey::kNone: break;
    }
  }

  void after_events(pc::Machine& m) {
    expire_notice();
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
        if (KoreanKey k = korean_key(sc); k != KoreanKey::kNone) {
          if (!e.key.repeat) shift_space(k == KoreanKey::kHangulEnglish ? SDL_SCANCODE_LSHIFT : SDL_SCANCODE_RSHIFT);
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
    const std::string folder = folder_for_files("스크린샷을 저장하지 못했습니다");
    if (folder.empty()) return;
    std::string name = timestamped_name(folder, ".png");
    std::string err = frontend::write_screenshot(name, m);
    if (err.empty()) notify("스크린샷을 저장했습니다: " + name, "ossendra: screenshot saved as " + name);
    else notify("스크린샷을 저장하지 못했습니다: " + err, "ossendra: " + err);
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
  RecordFormat record_format_ = RecordFormat::kGif;  // what Shift+F12 records
  std::string by_key_name_;
  std::string record_error_;  // the first recording that could not be written
  bool shown_recording_ = false;
  bool run_over_ = false;  // the program has ended
  std::string shot_dir_;   // --shot-dir, empty: the pictures folder
  bool no_sound_;          // --mute: no sound device at all
  int volume_;             // percent, while not muted
  bool muted_;
  std::string notice_;  // over the picture until notice_until_ (real time)
  uint64_t notice_until_ = 0;
  bool ending_ = false;  // the window waits for its last key
  std::string errors_;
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

// Why the program could not start, in a message box as well as on standard
// error when that is no terminal (the program was started from a menu), if
// the desktop can show one.
void message_box(const std::string& text) {
  if (!isatty(STDERR_FILENO)) {
    // The run is over: a signal ends the process at once again rather
    // than waiting on a box nobody may see.
    for (int sig : {SIGINT, SIGTERM, SIGHUP}) std::signal(sig, SIG_DFL);
    QuietStderr quiet;
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "ossendra", text.c_str(), nullptr);
  }
}

// A start that failed before the run: the line, the box, status 2.
int cannot_start(const std::string& line) {
  std::cerr << line << "\n";
  message_box(line);
  return 2;
}

// The settings to keep: what the window was left as, except what the
// command line chose for this run.
void keep_settings(const Options& o, const Screen& screen, const WindowHost& host) {
  if (o.settings_file.empty()) return;
  Settings s = o.settings;
  auto keep = [&](const char* key, auto value) {
    for (const std::string& given : o.given)
      if (given == key) return;
    s.set(key, value);
  };
  const Fill fill = screen.fill();
  keep("scale", screen.fixed_scale() > 0 ? std::to_string(screen.fixed_scale())
                : fill == Fill::kAuto    ? std::string("auto")
                : fill == Fill::kInteger ? std::string("integer")
                                         : std::string("fit"));
  keep("fullscreen", screen.fullscreen());
  keep("aspect", std::string(screen.aspect() == Aspect::k4x3 ? "4:3" : "square"));
  keep("phosphor", std::string(phosphor_name(screen.phosphor())));
  int w = 0, h = 0;
  screen.normal_size(w, h);
  if (w >= 64 && h >= 64) {
    keep("width", w);
    keep("height", h);
  }
  if (!o.mute) {
    keep("volume", host.volume());
    keep("muted", host.muted());
  }
  // --record's format is the one chosen last, kept for Shift+F12.
  s.set("record", std::string(record_format_name(record_format_for(o))));
  if (std::string err = save_settings(o.settings_file, s); !err.empty()) std::cerr << "ossendra: " << err << "\n";
}

}  // namespace

RecordFormat record_format_for(const Options& o) {
  if (o.record) {
    if (auto container = video::container_for(*o.record))
      return *container == video::Container::kMp4 ? RecordFormat::kMp4 : RecordFormat::kMkv;
    return RecordFormat::kGif;
  }
  const std::string& kept = o.settings.get("record");
  return kept == "mp4" ? RecordFormat::kMp4 : kept == "mkv" ? RecordFormat::kMkv : RecordFormat::kGif;
}

const char* record_format_name(RecordFormat f) {
  return f == RecordFormat::kMp4 ? "mp4" : f == RecordFormat::kMkv ? "mkv" : "gif";
}

int run(const Options& o) {
  // Usage errors come before the display is looked for; no output file is
  // touched until the window is there.
  const frontend::OutputPaths paths{o.shot_at_end, o.transcript, o.audio_out, o.record,
                                    frontend::phosphor_colour(o.phosphor)};
  frontend::Ending usage;
  auto profile = frontend::check_usage(o.adapter, frontend::outputs_for(paths), {}, usage);
  if (!profile) return frontend::report(usage);

  // The window's class names the desktop entry it belongs to, so that a
  // dock groups the window with its launcher.
  setenv("SDL_VIDEO_X11_WMCLASS", kAppId, 0);
  setenv("SDL_VIDEO_WAYLAND_WMCLASS", kAppId, 0);
  // Without a display SDL would try every driver it has (and some print
  // their own complaints); say it plainly instead, unless a driver was named.
  if (!std::getenv("SDL_VIDEODRIVER") && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
    return cannot_start(std::string("ossendra: cannot open a window: no display (DISPLAY is not set); ") +
                        kNoWindowHint);
  int init;
  {
    QuietStderr quiet;
    init = SDL_Init(SDL_INIT_VIDEO);
  }
  if (init != 0)
    return cannot_start(std::string("ossendra: cannot open a window: ") + SDL_GetError() + "; " + kNoWindowHint);
  if (std::string why = no_display_reason(); !why.empty()) {
    SDL_Quit();
    return cannot_start("ossendra: cannot open a window: " + why + "; " + kNoWindowHint);
  }
  // On X11 the window's own shared-memory picture is the cheapest way to
  // show a small change (a blinking cursor): only that rectangle is sent.
  if (std::string(SDL_GetCurrentVideoDriver()) == "x11")
    SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
  SDL_Window* win = SDL_CreateWindow("ossendra", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 1280, 960,
                                     SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE);
  if (!win) {
    std::string line = std::string("ossendra: cannot open a window: ") + SDL_GetError() + "; " + kNoWindowHint;
    SDL_Quit();
    return cannot_start(line);
  }
  SDL_StopTextInput();  // keys by their physical position, no input method

  frontend::Ending end;
  std::string failed;  // why the program could not start, for a message box
  {
    Screen screen(win, o);
    Speaker speaker(o.mute, o.muted ? 0 : o.volume);
    WindowHost host(win, screen, speaker, o);
    if (!o.settings_warning.empty()) host.notify("설정을 읽지 못해 기본값으로 시작합니다", o.settings_warning);
    // SDL falls back to its silent driver when no device answers (the
    // speaker has said so on standard error).
    if (const char* driver = SDL_GetCurrentAudioDriver(); !o.mute && driver && std::string(driver) == "dummy") {
      const char* asked = std::getenv("SDL_AUDIODRIVER");
      if (!asked || std::string(asked) != "dummy") host.notify("소리 장치가 없어 소리 없이 실행합니다");
    }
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
    if (!screen.shown() && end.status == 2) {
      // The program could not start (no adapter it can use): there is no
      // screen to show, only what it said.
      failed = host.errors();
      while (!failed.empty() && failed.back() == '\n') failed.pop_back();
    } else if (end.ran && !host.closed() && !frontend::interrupted()) {
      host.show_end(machine);
    }
    keep_settings(o, screen, host);
  }
  SDL_DestroyWindow(win);
  SDL_Quit();
  const int status = frontend::report(end);
  if (!failed.empty()) message_box(failed);
  return status;
}

}  // namespace window
