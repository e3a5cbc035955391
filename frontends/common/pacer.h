// Pacing the program against real time. The program's own time is the
// machine's virtual clock; a front end that shows it to a person lets it run
// no faster than real time by sleeping whenever virtual time has got ahead,
// so that opening animations and the blinking cursor keep a human pace and
// a program waiting for a key costs (almost) nothing.
//
// The pacer only decides; the front end sleeps (SDL_Delay, an asynchronous
// wait in the browser) and reports the times. All times are nanoseconds.
#pragma once

#include <cstdint>

namespace frontend {

class Pacer {
 public:
  struct Config {
    // Sleep only once virtual time is this far ahead: fewer, longer sleeps
    // (a browser timer fires no sooner than a few milliseconds).
    uint64_t min_sleep_ns = 10'000'000;
    // The same while the program waits for a key: a key ends the sleep at
    // once, so only the cursor's blink may come this much early.
    uint64_t min_sleep_waiting_ns = 30'000'000;
    // Give the host a turn (events, painting) at least this often even when
    // the program is behind and never needs to sleep.
    uint64_t max_run_ns = 50'000'000;
    // When the program falls this far behind real time (a slow host, a
    // stopped tab), the debt is dropped instead of racing to catch up.
    uint64_t max_lag_ns = 250'000'000;
  };

  Pacer() = default;
  explicit Pacer(Config config) : config_(config) {}

  struct Step {
    bool yield = false;     // let the host run now (sleep `sleep_ns`, possibly 0)
    uint64_t sleep_ns = 0;  // how long until real time reaches the program's time
  };
  // What to do at virtual time `virtual_ns`, real time `real_ns`, with the
  // program `waiting` for a key or not. The first call ties the two clocks
  // together.
  Step step(uint64_t virtual_ns, uint64_t real_ns, bool waiting = false);
  // How far the program's time is ahead of real time (0 when it is not),
  // for a host that picks its own moments to sleep: the window sleeps
  // sooner while the program draws than while it polls for a key. Ties the
  // clocks on the first call and drops a debt beyond max_lag_ns, as step does.
  uint64_t ahead_ns(uint64_t virtual_ns, uint64_t real_ns);
  // Takes `virtual_ns` and `real_ns` as the same moment from now on (a host
  // that runs the program unpaced for a while).
  void level(uint64_t virtual_ns, uint64_t real_ns) {
    started_ = true;
    offset_ = static_cast<int64_t>(real_ns) - static_cast<int64_t>(virtual_ns);
  }
  // The host has had its turn; `real_ns` is the time it got control back.
  void yielded(uint64_t real_ns) { last_yield_ns_ = real_ns; }

  // The real time at which virtual time `virtual_ns` is due (for scheduling
  // sounds); before the first step, `virtual_ns` itself.
  uint64_t real_for(uint64_t virtual_ns) const;
  bool started() const { return started_; }

 private:
  Config config_;
  bool started_ = false;
  // Real time = virtual time + offset_ (both may be large; the offset is signed).
  int64_t offset_ = 0;
  uint64_t last_yield_ns_ = 0;
};

}  // namespace frontend
