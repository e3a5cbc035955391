// Key-script parsing: a script of many keys on one line against the same
// keys one per line, so that a parser slowing with the line's length shows.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/ratios.h"
#include "frontends/common/keyscript.h"

namespace {

constexpr int kKeys = 100'000;

std::string script(const char* between) {
  std::string s;
  for (int k = 0; k < kKeys / 4; ++k) s += std::string("ab<Enter>c") + between;
  return s;
}

void BM_KeyScriptOneLine(benchmark::State& state) {
  const std::string s = script("");
  for (auto _ : state) benchmark::DoNotOptimize(keyscript::parse(s));
}
BENCHMARK(BM_KeyScriptOneLine)->Unit(benchmark::kMillisecond);

void BM_KeyScriptShortLines(benchmark::State& state) {
  const std::string s = script("\n");
  for (auto _ : state) benchmark::DoNotOptimize(keyscript::parse(s));
}
BENCHMARK(BM_KeyScriptShortLines)->Unit(benchmark::kMillisecond);

BENCH_RATIO("BM_KeyScriptOneLine", "BM_KeyScriptShortLines", 1.5, "time in proportion to length, not to line length");

}  // namespace
