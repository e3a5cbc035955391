// The opening animation of a question box and the pager's wipe of the
// question window on the modelled VGA, each beside the same memory work done
// on a plain array of four-plane cells.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "bench/fixture.h"
#include "bench/ratios.h"
#include "hangul/display/display.h"
#include "hangul/library.h"
#include "hangul/text/text.h"
#include "platform/machine.h"

namespace {

using bench::VgaMachine;

// SCROLL_BOX(12, 20, 65, 45, 0, 2, 1, 15): 25 style-2 boxes from the centre.
void BM_SCROLL_BOX_question(benchmark::State& state) {
  VgaMachine vm;
  for (auto _ : state) {
    SCROLL_BOX(12, 20, 65, 45, 0, 2, 1, 15);
    benchmark::DoNotOptimize(vm.machine.planar().memory());
  }
  state.SetItemsProcessed(state.iterations() * 25);
}
BENCHMARK(BM_SCROLL_BOX_question);

// The same bytes per step in plain memory: the fill stored line by line,
// the rings' horizontal lines stored, their vertical lines and every byte of
// the shadow patterns read, changed and written back one at a time.
void BM_memory_SCROLL_BOX_question(benchmark::State& state) {
  std::vector<uint32_t> mem(0x10000);
  auto rmw = [&](int off, uint32_t v) {
    uint32_t& c = mem[static_cast<uint16_t>(off)];
    benchmark::DoNotOptimize(c);
    c = (c & 0x7F7F7F7Fu) | v;
  };
  for (auto _ : state) {
    int h = 24, v = 10;
    for (;;) {
      int x1 = 12 + h, y1 = 20 + v, x2 = 65 - h, y2 = 45 - v;
      uint32_t* base = mem.data();
      for (int line = 8 * y1 - 2; line <= 8 * y2 + 1; ++line) {
        // Ring bytes at both sides of every line, two vertical lines each.
        for (int k = 0; k < 2; ++k) rmw(line * 80 + x1 - 1, 0x80808080u);
        for (int k = 0; k < 2; ++k) rmw(line * 80 + x2, 0x80808080u);
      }
      for (int line : {8 * y1 - 2, 8 * y1 - 1, 8 * y2, 8 * y2 + 1})
        std::fill(base + line * 80 + x1 - 1, base + line * 80 + x2 + 1, 0x0F0F0F0Fu);
      for (int line = 8 * y1; line < 8 * y2; ++line)
        std::fill(base + line * 80 + x1, base + line * 80 + x2, 0x01010101u);
      for (int x = x1 + 1; x < x2; ++x)
        for (int l = 0; l < 8; ++l) rmw((8 * y2 + l) * 80 + x, 0x55555555u);
      for (int y = y1 + 1; y <= y2 + 1; ++y)
        for (int l = 0; l < 8; ++l) rmw((8 * y + l) * 80 + x2, 0x2A2A2A2Au);
      if (h < 1 && v < 1) break;
      if (h >= 1) --h;
      if (v >= 1) --v;
    }
    benchmark::DoNotOptimize(mem.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * 25);
}
BENCHMARK(BM_memory_SCROLL_BOX_question);
BENCH_RATIO("BM_SCROLL_BOX_question", "BM_memory_SCROLL_BOX_question", 1.2,
            "question box animation vs the same stores in memory");

// The pager's wipe: 25 line feeds from the question window's line 16, of
// which the last 24 shift the window (1, 16, 80, 52) up one text line each.
void BM_pager_wipe(benchmark::State& state) {
  VgaMachine vm;
  for (auto _ : state) {
    SET_WINDOW(1, 16, 80, 52);
    SET_WINDOW_Y(16);
    for (int q = 0; q < 25; ++q) WHE_OUTS("\n");
    benchmark::DoNotOptimize(vm.machine.planar().memory());
  }
  state.SetItemsProcessed(state.iterations() * 24);
}
BENCHMARK(BM_pager_wipe);

// The same bytes: 24 times 272 lines of 79 four-plane cells moved up 16
// lines, then 16 lines of 79 cells filled.
void BM_memmove_pager_wipe(benchmark::State& state) {
  std::vector<uint32_t> mem(0x10000);
  for (auto _ : state) {
    uint32_t* base = mem.data() + 16 * 640 + 1;
    for (int q = 0; q < 24; ++q) {
      for (int l = 0; l < 272; ++l) std::memmove(base + l * 80, base + (l + 16) * 80, 79 * sizeof(uint32_t));
      for (int l = 272; l < 288; ++l) std::fill(base + l * 80, base + l * 80 + 79, 0u);
    }
    benchmark::DoNotOptimize(mem.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * 24);
}
BENCHMARK(BM_memmove_pager_wipe);
BENCH_RATIO("BM_pager_wipe", "BM_memmove_pager_wipe", 1.1, "24 window scrolls vs memmove of the same lines");

}  // namespace
