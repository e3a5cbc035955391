// The composition automaton beside libhangul on the same long random 2-set
// key sequence, typed in pieces of one field each.
#include <benchmark/benchmark.h>
#include <hangul.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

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

// The same keys as the keyboard hands them to the editor: the character
// with the Shift state it was typed with.
struct Keystroke {
  char key;
  bool shifted;
};
const std::vector<Keystroke>& random_2set_keystrokes() {
  static const std::vector<Keystroke> strokes = [] {
    std::vector<Keystroke> v;
    for (char c : random_2set_keys()) v.push_back({c, c >= 'A' && c <= 'Z'});
    return v;
  }();
  return strokes;
}

void BM_automaton_2set(benchmark::State& state) {
  reset_library_state();
  const std::vector<Keystroke>& keys = random_2set_keystrokes();
  // A field of kFieldKeys keys writes at most two bytes a key and the two
  // after its last syllable; the rest of the buffer stays zero.
  constexpr std::size_t kFieldBytes = 2 * kFieldKeys + 2;
  uint8_t buf[256] = {};
  SET_HANKBD2BUL();
  SET_HANMODE();
  for (auto _ : state) {
    for (std::size_t i = 0; i < keys.size(); i += kFieldKeys) {
      std::memset(buf, 0, kFieldBytes);
      hgl::edit.in_max = 254;
      hgl::edit.pos = 0;
      initCode();
      const Keystroke* k = keys.data() + i;
      const Keystroke* end = keys.data() + std::min(keys.size(), i + kFieldKeys);
      for (; k != end; ++k) {
        LayoutKey a = layout_key(k->key, k->shifted);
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
BENCH_RATIO("BM_automaton_2set", "BM_libhangul_2set", 0.1, "per keystroke, same 2-set sequence");

}  // namespace
