// Cost as the work grows: whole sessions in one process, and the line
// editor over ever longer runs of keys (the time per key should stay flat);
// and what recording a whole session costs beside the session.
#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "bench/fixture.h"
#include "bench/ratios.h"
#include "frontends/common/keyscript.h"
#include "frontends/common/recording.h"
#include "frontends/common/run.h"
#include "hangul/input/detail/automaton.h"
#include "hangul/input/input.h"
#include "platform/machine.h"

namespace {

// Keys from a fixed list, then Enter; the run is stopped when the list and
// the Enter are used up.
class ListHost : public pc::Host {
 public:
  ListHost(const std::vector<pc::KeyEvent>& keys, std::size_t count, pc::KeyEvent last)
      : keys_(keys), count_(count), last_(last) {}
  std::optional<pc::KeyEvent> key_wanted(pc::Machine&) override {
    if (given_ < count_) return keys_[given_++ % keys_.size()];
    if (given_++ == count_) return last_;
    throw frontend::HostStop{3, "out of keys"};
  }
  void standard_output(pc::Machine&, std::string_view) override {}
  void standard_error(pc::Machine&, std::string_view) override {}

 private:
  const std::vector<pc::KeyEvent>& keys_;
  std::size_t count_, given_ = 0;
  pc::KeyEvent last_;
};

std::vector<pc::KeyEvent> keys_of(std::string_view script) {
  std::vector<pc::KeyEvent> keys;
  for (const auto& t : keyscript::parse(script))
    if (!t.is_shot() && !t.is_wait()) keys.push_back(t.key);
  return keys;
}

// The whole test taken by one person, from the title to N, without its
// screenshots: the first full-session script of the test suite.
const std::vector<pc::KeyEvent>& session_keys() {
  static const std::vector<pc::KeyEvent> keys = [] {
    std::ifstream in(std::string(OSSENDRA_SOURCE_DIR) + "/tests/scripts/full-session.keys");
    std::ostringstream ss;
    ss << in.rdbuf();
    return keys_of(ss.str());
  }();
  return keys;
}

// Sessions one after another in one process, each on a fresh machine as a
// new process would find it: the time per session should not grow.
void BM_whole_session(benchmark::State& state) {
  const auto& keys = session_keys();
  if (keys.empty()) {
    state.SkipWithError("no session script");
    return;
  }
  const auto sessions = state.range(0);
  for (auto _ : state) {
    for (int64_t n = 0; n < sessions; ++n) {
      pc::Machine machine{pc::vga_profile()};
      ListHost host(keys, keys.size() - 1, keys.back());
      std::string message;
      int status = frontend::run_program(machine, host, &message);
      if (status != 0) state.SkipWithError("the session did not end with N");
      benchmark::DoNotOptimize(status);
    }
  }
  state.SetItemsProcessed(state.iterations() * sessions);
}
BENCHMARK(BM_whole_session)->RangeMultiplier(10)->Range(1, 100)->Unit(benchmark::kMillisecond);

// The session of BM_whole_session/1 recorded as --record records it: the
// picture sampled at every tick, the file made at the end. The frames are
// compressed on worker threads, so the time is the wall clock's.
class RecordingHost : public ListHost {
 public:
  using ListHost::ListHost;
  uint64_t next_instant(const pc::Machine&) override { return recording.next_instant(); }
  void tick(pc::Machine& m) override { recording.sample(m); }
  recorder::Recording recording;
};

void BM_whole_session_recorded(benchmark::State& state) {
  const auto& keys = session_keys();
  if (keys.empty()) {
    state.SkipWithError("no session script");
    return;
  }
  std::size_t bytes = 0;
  for (auto _ : state) {
    pc::Machine machine{pc::vga_profile()};
    RecordingHost host(keys, keys.size() - 1, keys.back());
    std::string message;
    if (frontend::run_program(machine, host, &message) != 0) state.SkipWithError("the session did not end with N");
    std::vector<uint8_t> file = host.recording.finish(machine);
    bytes = file.size();
    benchmark::DoNotOptimize(file.data());
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_whole_session_recorded)->Unit(benchmark::kMillisecond)->UseRealTime();
// The figures people see: a whole headless session, and one recorded.
BENCH_ABSOLUTE("BM_whole_session/1", 5e6, "the whole headless session, one person, VGA");
BENCH_ABSOLUTE("BM_whole_session_recorded/real_time", 150e6, "the same session recorded as --record does");
BENCH_RATIO("BM_whole_session_recorded/real_time", "BM_whole_session/1", 20.0,
            "a session recorded vs the session: giflib's LZW on worker threads, repeats reused");

// Two syllables typed into the name field in 2-set Hangul, then enough
// Backspaces to empty it: the field never fills, so every count of keys
// does the same work per key.
void BM_editor_keys(benchmark::State& state) {
  static const std::vector<pc::KeyEvent> cycle =
      keys_of("gksrmf<Backspace><Backspace><Backspace><Backspace><Backspace><Backspace><Backspace><Backspace>");
  static const pc::KeyEvent enter = keys_of("<Enter>").front();
  const auto count = static_cast<std::size_t>(state.range(0));
  bench::VgaMachine vga;
  for (auto _ : state) {
    ListHost host(cycle, count, enter);
    vga.machine.set_host(&host);
    char buffer[40] = {};
    SET_HANMODE();
    benchmark::DoNotOptimize(HE_GETS(10, 10, 1, 15, 20, buffer));
    vga.machine.set_host(&vga.host);
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * count));
}
BENCHMARK(BM_editor_keys)->RangeMultiplier(10)->Range(1000, 1000000)->Unit(benchmark::kMillisecond);

}  // namespace
