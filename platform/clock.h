// The virtual clock. Time passes only through what the program does: video
// memory accesses, keyboard polls, BIOS calls and delays. Costs are those of
// an AT-class PC with an 8-bit video card, so that animations and the editor
// cursor's blink come out at the pace people saw on such machines.
#pragma once

#include <cstdint>

namespace pc {

struct ClockCosts {
  uint64_t video_access_ns = 1'000;     // one byte read or written over the ISA bus
  uint64_t keyboard_poll_ns = 220'000;  // INT 16h 01h on an empty buffer
  uint64_t bios_call_ns = 20'000;       // any other BIOS service
  uint64_t port_write_ns = 1'000;       // one OUT
};

class Clock {
 public:
  explicit Clock(ClockCosts costs = {}) : costs_(costs) {}
  // Current virtual time in nanoseconds; `bus_ns` is the adapters' running
  // bus time (their accesses and the OUTs they answer), which they keep
  // themselves so that their memory paths stay a counter.
  uint64_t now(uint64_t bus_ns) const { return base_ns_ + bus_ns; }
  void advance(uint64_t ns) { base_ns_ += ns; }
  const ClockCosts& costs() const { return costs_; }

 private:
  ClockCosts costs_;
  uint64_t base_ns_ = 0;
};

}  // namespace pc
