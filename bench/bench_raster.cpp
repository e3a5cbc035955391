// Raster routines on the modelled adapters, beside plain memory operations
// of the same byte counts.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "bench/fixture.h"
#include "bench/ratios.h"
#include "hangul/display/detail/raster.h"
#include "hangul/display/display.h"
#include "hangul/library.h"
#include "platform/machine.h"

namespace {

using bench::VgaMachine;

void BM_BOX_FILL_fullscreen(benchmark::State& state) {
  VgaMachine vm;
  // The colour cycles through 0 to 15, so consecutive fills never write the same one.
  i16 c = 0;
  for (auto _ : state) {
    BOX_FILL(0, 0, 80, 60, c);
    c = static_cast<i16>((c + 1) & 15);
    benchmark::DoNotOptimize(vm.machine.planar().memory());
  }
  // 80 columns by 60 rows of 8 lines is 38400 bytes a plane, or 153600 over four planes, the same
  // count the memset reference uses.
  state.SetBytesProcessed(state.iterations() * 153600);
}
BENCHMARK(BM_BOX_FILL_fullscreen);

void BM_memset_153600(benchmark::State& state) {
  std::vector<uint8_t> buf(153600);
  int c = 0;
  for (auto _ : state) {
    std::memset(buf.data(), c++, buf.size());
    benchmark::DoNotOptimize(buf.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * 153600);
}
BENCHMARK(BM_memset_153600);
// The report looks both names up as strings and skips the row if either has no result, so renaming
// a benchmark means changing it here too. The goal is met when the first time is at most 0.9 of
// the second.
BENCH_RATIO("BM_BOX_FILL_fullscreen", "BM_memset_153600", 0.9, "full-screen fill vs memset of four planes");

void BM_HORZ_LINE(benchmark::State& state) {
  VgaMachine vm;
  for (auto _ : state) {
    // y takes 0, 8, ... 472, which makes the 60 lines counted as items below.
    for (i16 y = 0; y < 480; y += 8) HORZ_LINE(3, y, 630, 14);
    benchmark::DoNotOptimize(vm.machine.planar().memory());
  }
  state.SetItemsProcessed(state.iterations() * 60);
}
BENCHMARK(BM_HORZ_LINE);

void BM_FNT_OUT_32(benchmark::State& state) {
  VgaMachine vm;
  uint8_t glyph[32];
  // A fixed pattern, cut to a byte (11, 48, 85, ...), so that every run draws the same glyph.
  for (int k = 0; k < 32; ++k) glyph[k] = static_cast<uint8_t>(k * 37 + 11);
  i16 x = 0;
  for (auto _ : state) {
    FNT_OUT(x, 20, glyph, 32, 15);
    // x steps through the even values 0 to 76 and then wraps, since (76 + 2) % 78 is 0.
    x = static_cast<i16>((x + 2) % 78);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FNT_OUT_32);
BENCH_ABSOLUTE("BM_FNT_OUT_32", 15.0, "one 16 x 16 glyph, transparent");

// The question window (columns 0..79, rows 16..51) shifted up one text line,
// as a line feed at its bottom does.
void BM_UP_S_question_window(benchmark::State& state) {
  VgaMachine vm;
  for (auto _ : state) {
    // Rows 16 to 51 are 36 * 8 = 288 lines. A text line takes 16 of them, so 272 move up and 16
    // are cleared.
    UP_V(0, 16, 80, 52, 1, 0, hgl::display.Y_TABLE[16]);
    benchmark::DoNotOptimize(vm.machine.planar().memory());
  }
}
BENCHMARK(BM_UP_S_question_window);

void BM_memmove_question_window(benchmark::State& state) {
  // The same bytes: 272 lines of 80 four-plane cells moved, 16 lines filled.
  std::vector<uint32_t> mem(0x10000);
  for (auto _ : state) {
    uint32_t* base = mem.data() + 16 * 640;
    // The lines must go from the top down: each source lies 16 lines below its target and has to
    // be read before a later step overwrites it.
    for (int l = 0; l < 272; ++l) std::memmove(base + l * 80, base + (l + 16) * 80, 80 * 4);
    for (int l = 272; l < 288; ++l) std::memset(base + l * 80, 0, 80 * 4);
    benchmark::DoNotOptimize(mem.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_memmove_question_window);
BENCH_RATIO("BM_UP_S_question_window", "BM_memmove_question_window", 1.1, "latch-copy shift vs memmove");

// Save and restore of the overlay region (10, 18, 67, 47), all four planes:
// IMAGE_GET and IMAGE_PUT as the program calls them, into buffers of the
// program's format (a plane's bytes each).
void BM_save_restore_overlay(benchmark::State& state) {
  VgaMachine vm;
  const int w = 57, lines = 8 * 29;
  std::vector<uint8_t> planes(4 * w * lines);
  IMAGE_BUF buf{};
  // The planes lie end to end, 57 * 232 = 13224 bytes each. buf only points into the vector, which
  // must therefore outlive it.
  for (int k = 0; k < 4; ++k) buf.plane[k] = planes.data() + k * w * lines;
  for (auto _ : state) {
    IMAGE_GET(10, 18, 67, 47, &buf);
    IMAGE_PUT(10, 18, 67, 47, &buf);
    benchmark::DoNotOptimize(planes.data());
  }
  state.SetBytesProcessed(state.iterations() * 2 * 4 * w * lines);
}
BENCHMARK(BM_save_restore_overlay);

void BM_memcpy_overlay(benchmark::State& state) {
  const int w = 57, lines = 8 * 29;
  std::vector<uint8_t> planes(4 * w * lines), screen(4 * 80 * 480);
  for (auto _ : state) {
    for (int k = 0; k < 4; ++k)
      for (int l = 0; l < lines; ++l)
        std::memcpy(&planes[k * w * lines + l * w], &screen[k * 38400 + (144 + l) * 80 + 10], w);
    for (int k = 0; k < 4; ++k)
      for (int l = 0; l < lines; ++l)
        std::memcpy(&screen[k * 38400 + (144 + l) * 80 + 10], &planes[k * w * lines + l * w], w);
    benchmark::DoNotOptimize(planes.data());
    benchmark::ClobberMemory();
  }
  // The factor 2 counts the save and the restore, as in the benchmark above.
  state.SetBytesProcessed(state.iterations() * 2 * 4 * w * lines);
}
BENCHMARK(BM_memcpy_overlay);
BENCH_RATIO("BM_save_restore_overlay", "BM_memcpy_overlay", 1.5, "four-plane save/restore vs memcpy");

}  // namespace
