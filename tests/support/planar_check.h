// Comparing two planar adapters run from the same start, one through a fast
// path and one a register write and access at a time.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <random>
#include <vector>

#include "platform/machine.h"
#include "platform/planar_adapter.h"

namespace testing_support {

// An adapter whose four planes hold random bytes, so that every write shows.
inline std::unique_ptr<pc::PlanarAdapter> random_planes(std::mt19937& rng) {
  auto filled = std::make_unique<pc::PlanarAdapter>();
  for (int k = 0; k < 4; ++k)
    for (uint32_t off = 0; off < 0x10000; ++off)
      filled->set_plane_byte(k, static_cast<uint16_t>(off), static_cast<uint8_t>(rng()));
  return filled;
}

// A random adapter and two to start from it again and again: `fast` for the
// path under test, `slow` for single accesses (on the heap: each holds its
// video memory).
struct ComparedAdapters {
  explicit ComparedAdapters(std::mt19937& rng) : filled_owner(random_planes(rng)) {}
  std::unique_ptr<pc::PlanarAdapter> filled_owner, fast_owner = std::make_unique<pc::PlanarAdapter>(),
                                                   slow_owner = std::make_unique<pc::PlanarAdapter>();
  pc::PlanarAdapter& filled = *filled_owner;
  pc::PlanarAdapter& fast = *fast_owner;
  pc::PlanarAdapter& slow = *slow_owner;
  // Both as the random adapter.
  void restart() {
    fast = filled;
    slow = filled;
  }
};

// Every vector path of the memory operations this host can run, the
// widest last.
inline std::vector<pc::PlanarAdapter::VectorStores> host_vector_paths() {
  using V = pc::PlanarAdapter::VectorStores;
  std::vector<V> paths;
  for (V v : {V::kScalar, V::kAvx2, V::kAvx512})
    if (v <= pc::PlanarAdapter::host_vector_stores()) paths.push_back(v);
  return paths;
}

// The same video memory, latches and access count.
inline testing::AssertionResult same_memory(const pc::PlanarAdapter& fast, const pc::PlanarAdapter& slow) {
  if (fast.latches() != slow.latches()) return testing::AssertionFailure() << "latches differ";
  if (std::memcmp(fast.memory(), slow.memory(), 0x10000 * sizeof(uint32_t)) != 0)
    return testing::AssertionFailure() << "memory differs";
  if (fast.accesses() != slow.accesses())
    return testing::AssertionFailure() << "accesses " << fast.accesses() << " against " << slow.accesses();
  return testing::AssertionSuccess();
}

// The same memory, and the same registers (every index the ports decode,
// the unassigned ones too) and index registers.
inline testing::AssertionResult same_state(const pc::PlanarAdapter& fast, const pc::PlanarAdapter& slow) {
  if (auto memory = same_memory(fast, slow); !memory) return memory;
  for (uint8_t i = 0; i < 16; ++i)
    if (fast.gc(i) != slow.gc(i)) return testing::AssertionFailure() << "graphics register " << int(i) << " differs";
  for (uint8_t i = 0; i < 8; ++i)
    if (fast.seq(i) != slow.seq(i)) return testing::AssertionFailure() << "sequencer register " << int(i) << " differs";
  for (uint16_t port : {uint16_t{0x3CE}, uint16_t{0x3C4}})
    if (fast.in(port) != slow.in(port)) return testing::AssertionFailure() << "index register " << port << " differs";
  return testing::AssertionSuccess();
}

// What a drawing left behind: the adapter and the virtual time it took.
struct PlanarOutcome {
  pc::PlanarAdapter vga;
  uint64_t ns;
};

// Puts the machine's adapter back to `before`, runs `what` with `watcher` as
// the host (nullptr: none, so that the paths for an unwatched machine may
// run), then makes `usual` the host again.
inline PlanarOutcome draw_watched(pc::Machine& machine, const pc::PlanarAdapter& before, pc::Host* watcher,
                                  pc::Host* usual, const std::function<void()>& what) {
  machine.planar() = before;
  machine.set_host(watcher);
  const uint64_t t0 = machine.now_ns();
  what();
  machine.set_host(usual);
  return PlanarOutcome{machine.planar(), machine.now_ns() - t0};
}

}  // namespace testing_support
