/*
 * Decides when the host should sleep by tying virtual to real time with a signed offset. ahead_ns
 * sets and moves it, and step and real_for build on it. The host must report its turns through
 * yielded, because step does not restart the max_run_ns count itself.
 */
#include "frontends/common/pacer.h"

namespace frontend {

uint64_t Pacer::ahead_ns(uint64_t virtual_ns, uint64_t real_ns) {
  if (!started_) {
    started_ = true;
    offset_ = static_cast<int64_t>(real_ns) - static_cast<int64_t>(virtual_ns);
    last_yield_ns_ = real_ns;
  }
  int64_t due = static_cast<int64_t>(virtual_ns) + offset_;
  int64_t ahead = due - static_cast<int64_t>(real_ns);
  // With the default limit, 300 ms behind resets the offset, while 200 ms behind stays owed.
  if (ahead < -static_cast<int64_t>(config_.max_lag_ns)) {
    // Behind by too much: from here on, the program's present is now.
    offset_ = static_cast<int64_t>(real_ns) - static_cast<int64_t>(virtual_ns);
    ahead = 0;
  }
  return ahead > 0 ? static_cast<uint64_t>(ahead) : 0;
}

Pacer::Step Pacer::step(uint64_t virtual_ns, uint64_t real_ns, bool waiting) {
  int64_t ahead = static_cast<int64_t>(ahead_ns(virtual_ns, real_ns));
  Step s;
  uint64_t min_sleep = waiting ? config_.min_sleep_waiting_ns : config_.min_sleep_ns;
  if (ahead >= static_cast<int64_t>(min_sleep)) {
    s.yield = true;
    s.sleep_ns = static_cast<uint64_t>(ahead);
  } else if (real_ns - last_yield_ns_ >= config_.max_run_ns) {
    s.yield = true;
    s.sleep_ns = static_cast<uint64_t>(ahead);
  }
  return s;
}

uint64_t Pacer::real_for(uint64_t virtual_ns) const {
  int64_t t = static_cast<int64_t>(virtual_ns) + offset_;
  return t < 0 ? 0 : static_cast<uint64_t>(t);
}

}  // namespace frontend
