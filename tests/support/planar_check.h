// Comparing two planar adapters run from the same start, one through a fast
// path and one a register write and access at a time.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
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

// The registers that choose a write path, set through the ports.
struct RegisterPreset {
  uint8_t mode = 0, set_reset = 0, enable = 0, function = 0, bit_mask = 0xFF, map_mask = 0x0F;
};
inline void apply(pc::PlanarAdapter& a, const RegisterPreset& p) {
  a.out_word(0x3CE, static_cast<uint16_t>(p.mode << 8 | pc::GraphicsController::kGraphicsMode));
  a.out_word(0x3CE, static_cast<uint16_t>(p.set_reset << 8 | pc::GraphicsController::kSetReset));
  a.out_word(0x3CE, static_cast<uint16_t>(p.enable << 8 | pc::GraphicsController::kEnableSetReset));
  a.out_word(0x3CE, static_cast<uint16_t>(p.function << 8 | pc::GraphicsController::kDataRotate));
  a.out_word(0x3CE, static_cast<uint16_t>(p.bit_mask << 8 | pc::GraphicsController::kBitMask));
  a.out_word(0x3C4, static_cast<uint16_t>(p.map_mask << 8 | pc::Sequencer::kMapMask));
}

// A test of the adapter's batched operations: its random numbers, and the
// adapters compared (made once per test: each holds its video memory).
class PlanarOps : public ::testing::Test {
 protected:
  uint8_t byte() { return static_cast<uint8_t>(rng()); }
  // Both adapters as the random one, in the register state `p`, the
  // latches loaded from one cell.
  void restart(const RegisterPreset& p) {
    adapters.restart();
    for (pc::PlanarAdapter* a : {&fast, &slow}) {
      apply(*a, p);
      a->read(0x4000);
    }
  }
  std::mt19937 rng{1234};
  ComparedAdapters adapters{rng};
  pc::PlanarAdapter& fast = adapters.fast;
  pc::PlanarAdapter& slow = adapters.slow;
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
  if (fast.bus_ns() != slow.bus_ns())
    return testing::AssertionFailure() << "bus time " << fast.bus_ns() << " against " << slow.bus_ns();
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
// the host (nullptr: none), then makes `usual` the host again.
inline PlanarOutcome draw_watched(pc::Machine& machine, const pc::PlanarAdapter& before, pc::Host* watcher,
                                  pc::Host* usual, const std::function<void()>& what) {
  machine.planar() = before;
  machine.set_host(watcher);
  const uint64_t t0 = machine.now_ns();
  what();
  machine.set_host(usual);
  return PlanarOutcome{machine.planar(), machine.now_ns() - t0};
}

// A host that asks for the machine every `period_ns` of virtual time from
// when it is installed, and notes at each of its instants the time the
// machine reached it and, when asked to, a digest of the planar adapter.
// With `every_access` it asks for the machine at every access and OUT (so
// that every batched operation goes as its single accesses) and notes the
// same instants as a host of that period would.
class RateHost : public pc::Host {
 public:
  RateHost(uint64_t start_ns, uint64_t period_ns, bool digests, bool every_access = false)
      : period_ns_(period_ns), next_ns_(start_ns + period_ns), digests_(digests), every_access_(every_access) {}
  uint64_t next_instant(const pc::Machine& m) override { return every_access_ ? m.now_ns() + 1 : next_ns_; }
  void tick(pc::Machine& m) override {
    if (m.now_ns() < next_ns_) return;
    seen.push_back({m.now_ns(), digests_ ? digest(m.planar()) : 0});
    late_ns = std::max(late_ns, m.now_ns() - next_ns_);
    while (next_ns_ <= m.now_ns()) next_ns_ += period_ns_;
  }
  std::optional<pc::KeyEvent> key_wanted(pc::Machine&) override { return std::nullopt; }
  struct Seen {
    uint64_t ns, digest;
    bool operator==(const Seen&) const = default;
  };
  std::vector<Seen> seen;
  uint64_t late_ns = 0;  // the most a tick came after its instant

  static uint64_t digest(const pc::PlanarAdapter& a) {
    uint64_t h = 0x9E3779B97F4A7C15ull ^ a.latches();
    const uint32_t* mem = a.memory();
    for (std::size_t k = 0; k < 0x10000; ++k) h = (h ^ mem[k]) * 0x100000001B3ull;
    for (uint8_t i = 0; i < 9; ++i) h = (h ^ a.gc(i)) * 0x100000001B3ull;
    return (h ^ a.seq(2)) * 0x100000001B3ull;
  }

 private:
  uint64_t period_ns_, next_ns_;
  bool digests_, every_access_;
};

// `what` drawn from `before` with no host and with hosts asking for the
// machine at several rates: the same end state and clock every time, each
// instant reached within one OUT of its time. With `digests`, what each
// rate's host saw at its instants is also what a host at every access (the
// single accesses) saw there.
inline testing::AssertionResult same_under_hosts(pc::Machine& machine, const pc::PlanarAdapter& before, pc::Host* usual,
                                                 const std::function<void()>& what, bool digests = false) {
  const PlanarOutcome alone = draw_watched(machine, before, nullptr, usual, what);
  for (uint64_t period : {uint64_t{7'000}, uint64_t{333'000}, uint64_t{1'000'000'000 / 60}}) {
    machine.planar() = before;
    RateHost host(machine.now_ns(), period, digests);
    const PlanarOutcome watched = draw_watched(machine, before, &host, usual, what);
    if (watched.ns != alone.ns)
      return testing::AssertionFailure() << "period " << period << ": " << watched.ns << " ns against " << alone.ns;
    if (auto same = same_state(watched.vga, alone.vga); !same) return same << " (period " << period << ")";
    if (host.late_ns >= 2'000)
      return testing::AssertionFailure() << "period " << period << ": an instant reached " << host.late_ns
                                         << " ns late";
    if (!digests) continue;
    machine.planar() = before;
    RateHost steps(machine.now_ns(), period, true, true);
    draw_watched(machine, before, &steps, usual, what);
    if (steps.seen != host.seen)
      return testing::AssertionFailure() << "period " << period << ": the " << host.seen.size()
                                         << " instants saw other states than the single accesses (" << steps.seen.size()
                                         << " instants)";
  }
  return testing::AssertionSuccess();
}

}  // namespace testing_support
