// Where a video device's bus time makes it call the machine: the stop (the
// host's next instant on the device's clock) and the hook to call there.
#pragma once

#include <cstdint>

namespace pc {

// A device's stop and hook belong to the machine that set them, so a
// device copied from another (a test's snapshot) keeps its own and a copy
// begins without one.
struct BusStop {
  using Hook = void (*)(void* context);
  uint64_t stop_ns = UINT64_MAX;  // UINT64_MAX: never
  Hook hook = nullptr;
  void* context = nullptr;
  BusStop() = default;
  BusStop(const BusStop&) {}
  BusStop& operator=(const BusStop&) { return *this; }
};

}  // namespace pc
