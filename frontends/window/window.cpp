#include "frontends/window/window.h"

#include <SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <deque>
#include <fstream>
#include <iostream>

#include "frontends/common/key_state.h"
#include "frontends/common/png_io.h"
#include "frontends/common/run.h"
#include "frontends/common/sound.h"
#include "frontends/common/pacer.h"
#include "frontends/common/palette.h"
#include "hangul/transcript.h"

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

uint64_t real_ns() {
  return static_cast<uint64_t>(
      std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch()).count());
}

std::string adapter_title(const std::string& adapter) {
  if (adapter == "vga") return "VGA";
  if (adapter == "vga-mono") return "VGA, monochrome display";
  if (adapter == "ega") return "EGA";
  if (adapter == "ega-mono") return "EGA, monochrome display";
  if (adapter == "hercules") return "Hercules";
  return "no graphics adapter";
}

bool showing_graphics(const pc::Machine& m) {
  if (m.profile().adapter == pc::Adapter::kHercules) return m.hercules().graphics();
  return m.video_mode() != 3 && m.video_mode() != 7;
}

uint8_t lock_bits(SDL_Keymod mod) {
  uint8_t f = 0;
  if (mod & KMOD_CAPS) f |= pc::shift::kCapsLock;
  if (mod & KMOD_NUM) f |= pc::shift::kNumLock;
  if (mod & KMOD_SCROLL) f |= pc::shift::kScrollLock;
  return f;
}

// --- sound -----------------------------------------------------------------------

// Standard error sent to /dev/null for the lifetime of the object.
class QuietStderr {
 public:
  QuietStderr() : saved_(::dup(2)) {
    int null = ::open("/dev/null", O_WRONLY);
    if (saved_ >= 0 && null >= 0) ::dup2(null, 2);
    if (null >= 0) ::close(null);
  }
  ~QuietStderr() {
    if (saved_ >= 0) {
      ::dup2(saved_, 2);
      ::close(saved_);
    }
  }
  QuietStderr(const QuietStderr&) = delete;
  QuietStderr& operator=(const QuietStderr&) = delete;

 private:
  int saved_;
};

class Speaker {
 public:
  Speaker(bool mute, bool record) : record_(record) {
    if (!mute) open();
  }
  ~Speaker() {
    if (device_) SDL_CloseAudioDevice(device_);
  }
  Speaker(const Speaker&) = delete;
  Speaker& operator=(const Speaker&) = delete;

  // Renders up to the machine's present moment and queues it for playing.
  void pump(pc::Machine& m) {
    block_.clear();
    synth_.render_until(m.now_ns(), m.sound_events(), block_);
    if (block_.empty()) return;
    if (record_) recording_.insert(recording_.end(), block_.begin(), block_.end());
    if (!device_) return;
    bool sounding = false;
    for (int16_t s : block_) sounding = sounding || s != 0;
    uint32_t queued = SDL_GetQueuedAudioSize(device_) / 2;
    if (!sounding) {
      // Silence only keeps a playing tail in step; it is not queued up.
      if (queued == 0 || queued > 2 * kCushion) return;
    } else if (queued == 0) {
      // A sound after silence: a little lead so that the device does not
      // run dry between the pieces the program's pace delivers.
      std::vector<int16_t> lead(kCushion, 0);
      SDL_QueueAudio(device_, lead.data(), static_cast<uint32_t>(lead.size() * 2));
    }
    SDL_QueueAudio(device_, block_.data(), static_cast<uint32_t>(block_.size() * 2));
  }

  // Everything rendered, with the sounds still running let to their end.
  const std::vector<int16_t>& finish(pc::Machine& m) {
    uint64_t end = m.now_ns() + kMs;
    synth_.render_until(end, m.sound_events(), recording_);
    synth_.render_until(std::max(end, synth_.quiet_after_ns()) + sound::ToneSynth::kLookaheadNs, m.sound_events(),
                        recording_);
    return recording_;
  }

 private:
  static constexpr uint32_t kCushion = 2048;  // samples, about 46 ms

  void open() {
    SDL_AudioSpec want{};
    want.freq = sound::kSampleRate;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = 512;
    {
      // Without a sound card the audio libraries SDL tries print their own
      // complaints on standard error; the one line below says it instead.
      QuietStderr quiet;
      if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) device_ = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
    }
    if (!device_) {
      // No sound card: the dummy driver keeps the same timing, silently.
      std::cerr << "ossendra: no sound device (" << SDL_GetError() << "); running silent\n";
      SDL_AudioQuit();
      if (SDL_AudioInit("dummy") == 0) device_ = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
    }
    if (device_) SDL_PauseAudioDevice(device_, 0);
  }

  bool record_;
  SDL_AudioDeviceID device_ = 0;
  sound::ToneSynth synth_;
  std::vector<int16_t> block_, recording_;
};

// --- picture ------------------------------------------------------------------------

class Screen {
 public:
  Screen(SDL_Window* w, const Options& o) : window_(w), aspect_(o.aspect), scale_(o.scale) {
    for (int k = 0; k < 16; ++k) {
      const auto& c = frontend::kPalette[static_cast<std::size_t>(k)];
      colours_[static_cast<std::size_t>(k)] = static_cast<uint32_t>(c.r << 16 | c.g << 8 | c.b);
    }
    hercules_lit_ = phosphor_rgb(o.phosphor);
  }

  // Shows what changed since the last call. Until the program has entered
  // a graphics mode or waits for a key (`waiting`) the window stays hidden,
  // so that it opens at the size of the picture the program uses.
  void present(pc::Machine& m, bool waiting) {
    pending_ = m.take_frame_dirty() || pending_;
    if (!pending_ && !full_) return;
    if (!shown_ && !showing_graphics(m) && !waiting) return;
    pc::Machine::Frame f = m.visible_frame();
    if (!shown_) show(f);
    SDL_Surface* s = SDL_GetWindowSurface(window_);
    if (!s) return;
    if (f.width != width_ || f.height != height_) full_ = true;

    std::array<uint32_t, 16> palette;
    bool hercules = m.profile().adapter == pc::Adapter::kHercules;
    for (std::size_t k = 0; k < 16; ++k) {
      uint32_t rgb = hercules ? (k == 15 ? hercules_lit_ : 0) : colours_[k];
      palette[k] = SDL_MapRGB(s->format, static_cast<uint8_t>(rgb >> 16), static_cast<uint8_t>(rgb >> 8),
                              static_cast<uint8_t>(rgb));
    }
    Rect pic = letterbox(f.width, f.height, s->w, s->h, aspect_);
    SDL_Surface* target = s;
    if (s->format->BytesPerPixel != 4) {
      // An unusual display depth: draw in 32 bits and let SDL convert.
      if (!shadow_ || shadow_->w != s->w || shadow_->h != s->h) {
        if (shadow_) SDL_FreeSurface(shadow_);
        shadow_ = SDL_CreateRGBSurfaceWithFormat(0, s->w, s->h, 32, SDL_PIXELFORMAT_XRGB8888);
        full_ = true;
      }
      if (!shadow_) return;
      for (std::size_t k = 0; k < 16; ++k) {
        uint32_t rgb = hercules ? (k == 15 ? hercules_lit_ : 0) : colours_[k];
        palette[k] = 0xFF000000u | rgb;
      }
      target = shadow_;
    }

    Rect updated;
    if (SDL_MUSTLOCK(target)) SDL_LockSurface(target);
    if (full_) {
      SDL_FillRect(target, nullptr, SDL_MapRGB(target->format, 0, 0, 0));
      Scaler::draw(f.pixels.data(), f.width, f.height, palette, static_cast<uint32_t*>(target->pixels),
                   target->pitch / 4, pic, 0, 0, f.width, f.height);
      updated = Rect{0, 0, s->w, s->h};
    } else {
      Rect c = changed_region(previous_, f.pixels, f.width, f.height);
      if (!c.empty())
        updated = Scaler::draw(f.pixels.data(), f.width, f.height, palette, static_cast<uint32_t*>(target->pixels),
                               target->pitch / 4, pic, c.x, c.y, c.x + c.w, c.y + c.h);
    }
    if (SDL_MUSTLOCK(target)) SDL_UnlockSurface(target);
    if (!updated.empty()) {
      SDL_Rect r{updated.x, updated.y, updated.w, updated.h};
      if (target != s) SDL_BlitSurface(target, &r, s, &r);
      SDL_UpdateWindowSurfaceRects(window_, &r, 1);
    }
    previous_ = std::move(f.pixels);
    width_ = f.width;
    height_ = f.height;
    pending_ = full_ = false;
  }

  void invalidate() { full_ = true; }

  void toggle_fullscreen() {
    fullscreen_ = !fullscreen_;
    SDL_SetWindowFullscreen(window_, fullscreen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    full_ = true;
  }

  ~Screen() {
    if (shadow_) SDL_FreeSurface(shadow_);
  }
  Screen(const Screen&) = delete;
  Screen& operator=(const Screen&) = delete;

 private:
  void show(const pc::Machine::Frame& f) {
    int scale = scale_;
    if (scale <= 0) {
      SDL_Rect desk{0, 0, 1280, 960};
      if (SDL_GetDisplayUsableBounds(0, &desk) != 0) SDL_GetDisplayBounds(0, &desk);
      scale = default_scale(f.width, f.height, desk.w, desk.h, aspect_);
    }
    Rect p = picture_size(f.width, f.height, scale, aspect_);
    SDL_SetWindowSize(window_, p.w, p.h);
    SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
    SDL_ShowWindow(window_);
    SDL_RaiseWindow(window_);
    shown_ = true;
    full_ = true;
  }

  SDL_Window* window_;
  Aspect aspect_;
  int scale_;
  std::array<uint32_t, 16> colours_{};
  uint32_t hercules_lit_ = 0xFFFFFF;
  SDL_Surface* shadow_ = nullptr;
  std::vector<uint8_t> previous_;
  int width_ = 0, height_ = 0;
  bool pending_ = true, full_ = true, shown_ = false, fullscreen_ = false;
};

std::string screenshot_name() {
  std::time_t t = std::time(nullptr);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", std::localtime(&t));
  std::string base = std::string("ossendra-") + stamp;
  std::string name = base + ".png";
  for (int k = 2; std::ifstream(name).good(); ++k) name = base + "-" + std::to_string(k) + ".png";
  return name;
}

// --- the host -------------------------------------------------------------------------

class WindowHost : public pc::Host {
 public:
  WindowHost(Screen& screen, Speaker& speaker, bool max_speed)
      : screen_(screen), speaker_(speaker), max_speed_(max_speed) {
    keys_.set_locks(lock_bits(SDL_GetModState()));
  }

  std::optional<pc::KeyEvent> key_wanted(pc::Machine& m) override {
    polled_at_ = m.now_ns();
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

  void tick(pc::Machine& m) override {
    // The tick that follows a keyboard poll: key_wanted has paced it.
    if (m.now_ns() == polled_at_) return;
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

  void after_events(pc::Machine& m) {
    if (quit_) throw frontend::HostStop{1, ""};
    if (redraw_) {
      screen_.present(m, true);
      redraw_ = false;
    }
  }

  void handle(pc::Machine& m, const SDL_Event& e) {
    switch (e.type) {
      case SDL_QUIT:
        quit_ = true;
        break;
      case SDL_KEYDOWN: {
        SDL_Scancode sc = e.key.keysym.scancode;
        if (sc == SDL_SCANCODE_F11) {
          if (!e.key.repeat) screen_.toggle_fullscreen(), redraw_ = true;
          break;
        }
        if (sc == SDL_SCANCODE_F12) {
          if (!e.key.repeat) screenshot(m);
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
          case SDL_WINDOWEVENT_FOCUS_LOST:
            keys_.release_all();
            break;
          case SDL_WINDOWEVENT_FOCUS_GAINED:
            keys_.release_all();
            keys_.set_locks(lock_bits(SDL_GetModState()));
            break;
          default:
            break;
        }
        break;
      default:
        break;
    }
  }

  void screenshot(pc::Machine& m) {
    std::string name = screenshot_name();
    std::string err = png_io::write(name, png_io::from_frame(m.visible_frame()));
    if (err.empty()) std::cerr << "ossendra: screenshot saved as " << name << "\n";
    else std::cerr << "ossendra: " << err << "\n";
  }

  Screen& screen_;
  Speaker& speaker_;
  bool max_speed_;
  frontend::Pacer pacer_;
  keymap::KeyState keys_;
  std::deque<pc::KeyEvent> queue_;  // unbounded: typing ahead never loses a key
  uint64_t last_service_ = 0;
  uint64_t polled_at_ = ~uint64_t{0};  // virtual time of the latest keyboard poll
  bool quit_ = false, redraw_ = false;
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
  return "no display that SDL can use";
}

}  // namespace

int run(const Options& o) {
  auto profile = pc::profile_by_name(o.adapter);
  if (!profile) {
    std::cerr << "ossendra: unknown adapter '" << o.adapter << "' (vga, vga-mono, ega, ega-mono, hercules, none)\n";
    return 2;
  }
  std::ofstream transcript_file;
  std::optional<frontend::FileTranscript> transcript;
  if (o.transcript) {
    transcript_file.open(*o.transcript, std::ios::binary | std::ios::trunc);
    if (!transcript_file) {
      std::cerr << "ossendra: cannot write transcript " << *o.transcript << "\n";
      return 2;
    }
    transcript.emplace(transcript_file);
  }

  // Without a display SDL would try every driver it has (and some print
  // their own complaints); say it plainly instead, unless a driver was named.
  if (!std::getenv("SDL_VIDEODRIVER") && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
    std::cerr << "ossendra: cannot open a window: no display (DISPLAY is not set); " << kNoWindowHint << "\n";
    return 2;
  }
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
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
  if (std::string(SDL_GetCurrentVideoDriver()) == "x11") SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
  std::string title = "ossendra \xE2\x80\x94 " + adapter_title(o.adapter);
  SDL_Window* win = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 1280, 960,
                                     SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE);
  if (!win) {
    std::cerr << "ossendra: cannot open a window: " << SDL_GetError() << "; " << kNoWindowHint << "\n";
    SDL_Quit();
    return 2;
  }
  SDL_StopTextInput();  // keys by their physical position, no input method

  int status;
  std::string message;
  {
    Screen screen(win, o);
    Speaker speaker(o.mute, o.audio_out.has_value());
    WindowHost host(screen, speaker, o.max_speed);
    pc::Machine machine(*profile);
    if (transcript) g_transcript = &*transcript;
    status = frontend::run_program(machine, host, &message);
    g_transcript = nullptr;
    if (!message.empty()) std::cerr << "ossendra: " << message << "\n";
    if (o.shot_at_end) {
      std::string err = png_io::write(*o.shot_at_end, png_io::from_frame(machine.visible_frame()));
      if (!err.empty()) std::cerr << "ossendra: " << err << "\n";
    }
    if (o.audio_out) {
      std::string err = sound::write_wav(*o.audio_out, speaker.finish(machine));
      if (!err.empty()) std::cerr << "ossendra: " << err << "\n";
    }
  }
  SDL_DestroyWindow(win);
  SDL_Quit();
  return status;
}

}  // namespace window
