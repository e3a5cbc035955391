// The composition automaton beside libhangul on the same long random 2-set
// key sequence, typed in pieces of one field each.
#include <benchmark/benchmark.h>
#include <hangul.h>

#include <cstring>
#include <random>
#include <string>

#include "bench/ratios.h"
#include "hangul/input/detail/automaton.h"
#include "hangul/input/input.h"
#include "hangul/library.h"

namespace {

constexpr int kFieldKeys = 48;  // keys typed into one field before it is cleared

// Syllables of initial, vowel and optional final keys, as a person types them.
const std::string& random_2set_keys() {
  static const std::string keys = [] {
    const char* initials[] = {"r", "R", "s", "e", "E", "f", "a", "q", "Q", "t",
                              "T", "d", "w", "W", "c", "z", "x", "v", "g"};
    const char* vowels[] = {"k", "o", "i", "j", "p", "u", "h", "hk", "y", "n", "nj", "nl", "b", "m", "ml", "l"};
    const char* finals[] = {"", "", "", "r", "s", "f", "a", "q", "t", "d", "w", "c", "g", "fr", "fa", "rt", "qt", "sg"};
    std::mt19937 rng(7);
    std::string k;
    while (k.size() < 64 * 1024) {
      k += initials[rng() % std::size(initials)];
      k += vowels[rng() % std::size(vowels)];
      k += finals[rng() % std::size(finals)];
    }
    return k;
  }();
  return keys;
}

void BM_automaton_2set(benchmark::State& state) {
  reset_library_state();
  const std::string& keys = random_2set_keys();
  uint8_t buf[256];
  SET_HANKBD2BUL();
  SET_HANMODE();
  for (auto _ : state) {
    for (std::size_t i = 0; i < keys.size(); i += kFieldKeys) {
      std::memset(buf, 0, sizeof buf);
      hgl::edit.in_max = 254;
      hgl::edit.pos = 0;
      initCode();
      std::size_t end = std::min(keys.size(), i + kFieldKeys);
      for (std::size_t k = i; k < end; ++k) {
        char c = keys[k];
        LayoutKey a = layout_key(c, c >= 'A' && c <= 'Z');
        jamo_store(buf, a.value);
      }
      benchmark::DoNotOptimize(buf);
    }
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * keys.size()));
}
BENCHMARK(BM_automaton_2set);

void BM_libhangul_2set(benchmark::State& state) {
  const std::string& keys = random_2set_keys();
  HangulInputContext* hic = hangul_ic_new("2");
  for (auto _ : state) {
    for (std::size_t i = 0; i < keys.size(); i += kFieldKeys) {
      hangul_ic_reset(hic);
      std::size_t end = std::min(keys.size(), i + kFieldKeys);
      for (std::size_t k = i; k < end; ++k) {
        hangul_ic_process(hic, keys[k]);
        benchmark::DoNotOptimize(hangul_ic_get_commit_string(hic));
      }
      benchmark::DoNotOptimize(hangul_ic_flush(hic));
    }
  }
  hangul_ic_delete(hic);
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * keys.size()));
}
BENCHMARK(BM_libhangul_2set);
BENCH_RATIO("BM_automaton_2set", "BM_libhangul_2set", 0.08, "per keystroke, same 2-set sequence");

}  // namespace
