// The browser front end: the same program on the same modelled PC, shown in
// a <canvas> of the page (frontends/web/page.js does the page's side).
//
// The program's key reads block deep inside the library, as on a PC. Built
// with Asyncify, the host's waits (page_wait) unwind the whole stack to the
// browser's event loop and rewind it when the wait is over, so the program
// stays the plain blocking code it is, while the page keeps handling events
// and painting. Keys arrive in the page's queue and are taken here, one per
// poll of an empty keyboard buffer, as the key scripts are.
#include <emscripten.h>

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "frontends/common/input_mode.h"
#include "frontends/common/key_state.h"
#include "frontends/common/keymap.h"
#include "frontends/common/pacer.h"
#include "frontends/common/palette.h"
#include "frontends/common/run.h"
#include "frontends/common/screen_text.h"
#include "hangul/input/input.h"
#include "hangul/text/text.h"
#include "questionnaire/program.h"
#include "questionnaire/screens.h"

// --- the page's side (page.js keeps its state in window.ossendraPage) -----------

// The bodies below are JavaScript, which the C++ formatter must not touch.
// clang-format off
// The key table, one entry per physical key in keymap's order: DOM code, kind
// and shift-flag bit. The page maps KeyboardEvent.code through it to the
// index it queues, so the page, the window and the key scripts share one
// table.
// `queued` is a cell the page keeps at the length of its key queue, so that
// the program's polls look at memory instead of calling out; the queue holds
// no more than the BIOS buffer did (`capacity`). `quick` is a cell the page
// sets while the program is to run unpaced (a session replayed after a
// reload, or boxes opened at once). The palette (16 RGB
// triples) is the one the screenshots are written with.
EM_JS(void, page_setup, (const char* keys_json, const char* palette_json, int* queued, int capacity, int* quick), {
  ossendraPage.setup(UTF8ToString(keys_json), UTF8ToString(palette_json), function(n) { HEAP32[queued >> 2] = n; },
                     capacity, function(on) { HEAP32[quick >> 2] = on ? 1 : 0; });
});
// The prompt the program is about to wait at, as the program names it.
EM_JS(void, page_prompt, (const char* name), { ossendraPage.prompt(UTF8ToString(name)); });
// Next queued key event (see PageHost::next_key), or -1.
EM_JS(int, page_take_key, (), { return ossendraPage.takeKey(); });
EM_JS(void, page_present, (const uint8_t* rgba, int width, int height), {
  ossendraPage.present(HEAPU8.subarray(rgba, rgba + width * height * 4), width, height);
});
// A speaker change or a bell, due `delay_ms` from now (negative: overdue).
EM_JS(void, page_sound, (double delay_ms, int hz, int bell, double length_ms), {
  ossendraPage.sound(delay_ms, hz, bell !== 0, length_ms);
});
EM_JS(void, page_output, (const char* bytes, int length, int stream), {
  ossendraPage.output(HEAPU8.slice(bytes, bytes + length), stream);
});
// The program waits for a key and every key the page queued has been taken;
// `virtual_ms` is the program's own time.
EM_JS(void, page_idle, (double virtual_ms), { ossendraPage.idle(virtual_ms); });
// What the screen says, for the page's text layer: its text in reading
// order, the whole report as text while a report page is shown (else
// empty), and the input mode the editors left (0 English, 2 or 3 the
// Hangul layout).
EM_JS(void, page_screen, (const char* text, const char* report, int input_mode), {
  ossendraPage.screen(UTF8ToString(text), UTF8ToString(report), input_mode);
});
EM_JS(void, page_keystroke, (int ch, int scan, int flags), { ossendraPage.keystroke(ch, scan, flags); });
EM_JS(void, page_finished, (int status), { ossendraPage.finished(status); });
// Returns after `ms` milliseconds, or sooner when a key arrives.
EM_ASYNC_JS(void, page_wait, (double ms), { await ossendraPage.wait(ms); });
// Returns when the person asks to start again.
EM_ASYNC_JS(void, page_wait_restart, (), { await ossendraPage.waitRestart(); });
// clang-format on

namespace {

// Keys waiting in the page's queue, and whether to run unpaced (both
// written by the page, see page_setup).
volatile int g_keys_queued = 0;
volatile int g_quick = 0;

uint64_t real_ns() { return static_cast<uint64_t>(emscripten_get_now() * 1e6); }

std::string palette_json() {
  std::string json = "[";
  for (const auto& c : frontend::kPalette) {
    if (json.size() > 1) json += ',';
    json += "[" + std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + "]";
  }
  return json + "]";
}

std::string key_table_json() {
  std::string json = "[";
  for (const auto& k : keymap::keys()) {
    if (json.size() > 1) json += ',';
    json += "[\"" + std::string(k.dom_code) + "\"," + std::to_string(static_cast<int>(k.kind)) + "," +
            std::to_string(k.flag) + "]";
  }
  return json + "]";
}

class PageHost : public pc::Host {
 public:
  PageHost(bool max_speed, frontend::ScreenText* text) : max_speed_(max_speed), text_(text) {}

  std::optional<pc::KeyEvent> key_wanted(pc::Machine& m) override {
    send_sounds(m);
    if (auto e = next_key()) return e;
    if (!waiting_) {
      // The program has caught up with the typing: show exactly this screen
      // (the one a key script's <shot:...> would record) before anything else.
      present(m, true);
      tell_screen(m);
      page_idle(static_cast<double>(m.now_ns()) / 1e6);
      waiting_ = true;
    }
    // The poll has moved the clock on; the machine's tick() that follows
    // paces (a wait there ends early when a key comes).
    return std::nullopt;
  }

  // The page's animation frames, in virtual time: the machine is asked for
  // at each frame of a 60 Hz display.
  uint64_t next_instant(const pc::Machine&) override { return next_frame_ns_; }
  void tick(pc::Machine& m) override {
    if (m.now_ns() >= next_frame_ns_) next_frame_ns_ = m.now_ns() + kFrameNs;
    send_sounds(m);
    pace(m);
  }

  void prompt(pc::Machine&, std::string_view name) override {
    prompt_ = name;
    page_prompt(prompt_.c_str());
  }

  void standard_output(pc::Machine&, std::string_view bytes) override {
    page_output(bytes.data(), static_cast<int>(bytes.size()), 1);
  }
  void standard_error(pc::Machine&, std::string_view bytes) override {
    page_output(bytes.data(), static_cast<int>(bytes.size()), 2);
  }

  // After the program has ended: its last sounds and its last picture.
  void finish(pc::Machine& m) {
    send_sounds(m);
    present(m, true);
  }

 private:
  // The screen's text, when it or the input mode changed; on a report page
  // (as the program names its prompt) the whole report too.
  void tell_screen(pc::Machine& m) {
    if (!text_) return;
    pc::Machine::Frame f = m.visible_frame();
    std::string text = text_->read(f.pixels.data(), f.width, f.height);
    int input = frontend::input_mode();
    if (text == told_text_ && input == told_input_) return;
    std::string report = prompt_.starts_with("report") ? questionnaire::report_text(questionnaire::session) : "";
    page_screen(text.c_str(), report.c_str(), input);
    told_text_ = std::move(text);
    told_input_ = input;
  }

  // Key events come from the page as they happened, and go through the
  // window's KeyState: the held modifiers, Left and Right Shift apart, the
  // locks as the browser has them, one keystroke per key press.
  std::optional<pc::KeyEvent> next_key() {
    if (g_keys_queued == 0) return std::nullopt;
    auto keys = keymap::keys();
    for (int v; (v = page_take_key()) >= 0;) {
      std::size_t index = static_cast<std::size_t>(v & 0xFF);
      if (index == kReleaseAll) {  // the page lost the focus: nothing is held any more
        keys_.release_all();
        continue;
      }
      if (index >= keys.size()) continue;
      const keymap::PhysicalKey& key = keys[index];
      if (!(v & kDown)) {
        keys_.release(key);
        continue;
      }
      keys_.set_locks(static_cast<uint8_t>(((v >> 10) & 7) << 4));
      forget_released_modifiers(v >> 13);
      if (key.kind == keymap::Kind::kToggle) continue;  // its new state came with the locks
      if (key.kind != keymap::Kind::kModifier) waiting_ = false;
      // Modifiers and the keys a PC gives no keystroke for (Alt-Space) yield nothing.
      if (auto e = keys_.press(key, v & kRepeat)) {
        page_keystroke(e->key.ch, e->key.scan, e->shift_flags);
        return e;
      }
    }
    return std::nullopt;
  }

  // The browser says which of Shift, Ctrl and Alt are down with every key; a
  // modifier released while another window had the keyboard is let go here.
  void forget_released_modifiers(int down) {
    static const std::pair<int, std::string_view> kModifiers[] = {
        {1, "ShiftLeft"}, {1, "ShiftRight"}, {2, "ControlLeft"}, {2, "ControlRight"}, {4, "AltLeft"}, {4, "AltRight"}};
    for (const auto& [bit, code] : kModifiers)
      if (!(down & bit))
        if (const keymap::PhysicalKey* k = keymap::by_dom_code(code)) keys_.release(*k);
  }

  // One key event from the page: table index | down | repeat | lock bits >> 4
  // at bit 10 | Shift, Ctrl, Alt down (1, 2, 4) at bit 13.
  static constexpr int kDown = 1 << 8;
  static constexpr int kRepeat = 1 << 9;
  static constexpr std::size_t kReleaseAll = 0xFF;

  void pace(pc::Machine& m) {
    uint64_t r = real_ns();
    // Unpaced (?speed=max, or quick at the page's word): the clocks are kept level while the program
    // works, so it only takes the turns the page needs; key waits still sleep.
    if ((max_speed_ || g_quick) && !waiting_) pacer_.level(m.now_ns(), r);
    frontend::Pacer::Step s = pacer_.step(m.now_ns(), r, waiting_);
    if (!s.yield) return;
    present(m, waiting_);
    // What the program drew after it found no key (an editor shows the
    // syllable under composition then) reaches the text layer too.
    if (waiting_ && text_ && text_->unread()) tell_screen(m);
    page_wait(static_cast<double>(s.sleep_ns) / 1e6);
    pacer_.yielded(real_ns());
  }

  // Draws the frame if it changed; while the program runs flat out, no more
  // often than a display refreshes.
  void present(pc::Machine& m, bool now) {
    uint64_t t = real_ns();
    if (!now && t - last_present_ns_ < 16'000'000) return;
    if (!m.take_frame_dirty()) return;
    last_present_ns_ = t;
    frontend::to_rgba(m.visible_frame(), rgba_);
    page_present(rgba_.data(), m.visible_width(), m.visible_height());
  }

  void send_sounds(pc::Machine& m) {
    const auto& events = m.sound_events();
    if (sounds_sent_ == events.size()) return;
    uint64_t now = real_ns();
    for (; sounds_sent_ < events.size(); ++sounds_sent_) {
      const pc::SoundEvent& e = events[sounds_sent_];
      if (e.bell && e.hz == 0) continue;  // a bell's end: the page plays each bell whole
      double delay_ms =
          pacer_.started() ? (static_cast<double>(pacer_.real_for(e.t_ns)) - static_cast<double>(now)) / 1e6 : 0;
      page_sound(delay_ms, static_cast<int>(e.hz), e.bell, static_cast<double>(pc::kBellNs) / 1e6);
    }
  }

  static constexpr uint64_t kFrameNs = 1'000'000'000 / 60;
  bool max_speed_;
  uint64_t next_frame_ns_ = 0;  // the next animation frame's instant
  frontend::ScreenText* text_;
  std::string prompt_;  // the prompt the program named last
  std::string told_text_;
  int told_input_ = -1;
  frontend::Pacer pacer_;
  keymap::KeyState keys_;
  std::vector<uint8_t> rgba_;
  uint64_t last_present_ns_ = 0;
  std::size_t sounds_sent_ = 0;
  bool waiting_ = false;  // since the last key: the program polls an empty buffer
};

void say(const std::string& text, int stream) { page_output(text.data(), static_cast<int>(text.size()), stream); }

}  // namespace

// Arguments (from the page's URL): --adapter=NAME; --speed=max runs the
// program unpaced; --echo-keys runs no program but reads keys forever, so a
// test can check every key the page delivers.
int main(int argc, char** argv) {
  std::string adapter = "vga";
  bool echo_keys = false;
  bool max_speed = false;
  for (int k = 1; k < argc; ++k) {
    std::string_view a = argv[k];
    if (a.starts_with("--adapter=")) adapter = a.substr(10);
    else if (a == "--echo-keys") echo_keys = true;
    else if (a == "--speed=max") max_speed = true;
  }
  page_setup(key_table_json().c_str(), palette_json().c_str(), const_cast<int*>(&g_keys_queued),
             pc::KeyboardBuffer::kCapacity, const_cast<int*>(&g_quick));

  for (;;) {
    frontend::Outputs none;  // a page writes no files
    frontend::Ending usage;
    auto profile = frontend::check_usage(adapter, none, {}, usage);
    int status = 2;
    if (!profile) {
      for (const auto& line : usage.messages) say(line + "\n", 2);
    } else {
      pc::Machine machine(*profile);
      frontend::ScreenText text;
      pc::Machine::Frame frame;
      text.watch([&] {
        frame = machine.visible_frame();
        return frontend::ScreenText::Picture{frame.pixels.data(), frame.width, frame.height};
      });
      PageHost host(max_speed, echo_keys ? nullptr : &text);
      if (echo_keys) {
        pc::MachineScope scope(machine);
        machine.set_host(&host);
        for (;;) machine.read_key();
      }
      hgl::transcript.sink = &text;  // the screen's text, for screen readers
      frontend::Ending end = frontend::run(machine, host, program_main, none);
      hgl::transcript.sink = nullptr;
      for (const auto& line : end.messages) say(line + "\n", 2);
      status = end.status;
      host.finish(machine);
    }
    page_finished(status);
    page_wait_restart();
  }
}
