// Pacing the program against real time (frontends/common/pacer.h), and the
// palette expansion the window and the page draw with.
#include <gtest/gtest.h>

#include "frontends/common/pacer.h"
#include "frontends/common/palette.h"
#include "frontends/common/png_io.h"

namespace {

using frontend::Pacer;
constexpr uint64_t kMs = 1'000'000;

// A program that spends `cost_ns` of virtual time per step (a keyboard poll,
// a run of video accesses) on a host that sleeps as the pacer says and
// costs `host_ns` of real time per step.
struct Simulation {
  Pacer pacer;
  uint64_t virtual_ns = 0;
  uint64_t real_ns = 5'000 * kMs;  // the clocks start far apart
  uint64_t slept_ns = 0;
  int yields = 0;
  bool waiting = false;

  void run(uint64_t cost_ns, uint64_t host_ns, uint64_t until_real_ns) {
    while (real_ns < until_real_ns) {
      virtual_ns += cost_ns;
      real_ns += host_ns;
      Pacer::Step s = pacer.step(virtual_ns, real_ns, waiting);
      if (!s.yield) continue;
      ++yields;
      real_ns += s.sleep_ns;
      slept_ns += s.sleep_ns;
      pacer.yielded(real_ns);
    }
  }
};

TEST(Pacing, FirstStepTiesTheClocksTogether) {
  Pacer p;
  Pacer::Step s = p.step(123 * kMs, 9'000 * kMs);
  EXPECT_FALSE(s.yield);
  EXPECT_TRUE(p.started());
  EXPECT_EQ(p.real_for(123 * kMs), 9'000 * kMs);
  EXPECT_EQ(p.real_for(223 * kMs), 9'100 * kMs);
}

struct StepCase {
  const char* what;
  uint64_t virtual_later_ns, real_later_ns;  // after the first step at (0, 1000 ms)
  bool waiting;
  bool yield;
  uint64_t sleep_ns;
};

TEST(Pacing, SleepsUntilRealTimeCatchesUp) {
  const StepCase cases[] = {
      {"ahead by less than the least sleep", 9 * kMs, 0, false, false, 0},
      {"ahead by the least sleep", 10 * kMs, 0, false, true, 10 * kMs},
      {"ahead, partly caught up", 40 * kMs, 15 * kMs, false, true, 25 * kMs},
      {"level, but running too long without a turn", 50 * kMs, 50 * kMs, false, true, 0},
      {"behind, within the lag allowed", 10 * kMs, 200 * kMs, false, true, 0},
      {"waiting for a key: 10 ms ahead is not yet worth a sleep", 10 * kMs, 0, true, false, 0},
      {"waiting for a key, ahead by its least sleep", 30 * kMs, 0, true, true, 30 * kMs},
  };
  for (const auto& c : cases) {
    Pacer p;
    p.step(0, 1'000 * kMs);
    Pacer::Step s = p.step(c.virtual_later_ns, 1'000 * kMs + c.real_later_ns, c.waiting);
    EXPECT_EQ(s.yield, c.yield) << c.what;
    EXPECT_EQ(s.sleep_ns, c.sleep_ns) << c.what;
  }
}

TEST(Pacing, DebtBeyondTheLagIsDroppedNotRaced) {
  Pacer p;
  p.step(0, 1'000 * kMs);
  // The tab was stopped for two seconds: the program is far behind.
  Pacer::Step s = p.step(5 * kMs, 3'000 * kMs);
  EXPECT_EQ(s.sleep_ns, 0u);
  p.yielded(3'000 * kMs);
  // From now on the program's time runs at real pace again: 20 ms of
  // program time ahead is 20 ms of sleep, not 20 ms minus the old debt.
  s = p.step(25 * kMs, 3'000 * kMs);
  EXPECT_TRUE(s.yield);
  EXPECT_EQ(s.sleep_ns, 20 * kMs);
  EXPECT_EQ(p.real_for(25 * kMs), 3'020 * kMs);
}

TEST(Pacing, WaitingProgramKeepsRealPaceAndMostlySleeps) {
  // Ten seconds of a program polling an empty keyboard (220 us per poll) on
  // a fast host: program time follows real time, and the host sleeps in
  // steps of about 30 ms instead of spinning.
  Simulation sim;
  sim.waiting = true;
  sim.pacer.step(0, sim.real_ns);
  uint64_t start = sim.real_ns;
  sim.run(220'000, 2'000, start + 10'000 * kMs);
  uint64_t real_elapsed = sim.real_ns - start;
  EXPECT_NEAR(static_cast<double>(sim.virtual_ns), static_cast<double>(real_elapsed), 31.0 * kMs);
  EXPECT_GT(sim.slept_ns, real_elapsed * 95 / 100);
  EXPECT_GE(sim.yields, 300);
  EXPECT_LE(sim.yields, 334);
}

TEST(Pacing, SlowHostStillGetsTurns) {
  // The host is slower than the modelled PC: no sleeping, but a turn for the
  // browser's events at least every 50 ms of real time.
  Simulation sim;
  sim.pacer.step(0, sim.real_ns);
  uint64_t start = sim.real_ns;
  sim.run(100'000, 1 * kMs, start + 1'000 * kMs);
  EXPECT_EQ(sim.slept_ns, 0u);
  EXPECT_GE(sim.yields, 19);
  EXPECT_LE(sim.yields, 21);
}

TEST(Palette, ExpandsEveryIndexToItsColour) {
  pc::Machine::Frame f;
  f.width = 17;
  f.height = 2;
  for (int k = 0; k < f.width * f.height; ++k) f.pixels.push_back(static_cast<uint8_t>(k % 16));
  f.pixels[16] = 0x1C;                 // the attribute controller uses the low four bits
  std::vector<uint8_t> rgba(3, 0xEE);  // resized, not appended to
  frontend::to_rgba(f, rgba);
  ASSERT_EQ(rgba.size(), 17u * 2 * 4);
  for (int k = 0; k < f.width * f.height; ++k) {
    const auto& c = png_io::kPalette[f.pixels[k] & 15];
    EXPECT_EQ(rgba[4 * k], c.r) << k;
    EXPECT_EQ(rgba[4 * k + 1], c.g) << k;
    EXPECT_EQ(rgba[4 * k + 2], c.b) << k;
    EXPECT_EQ(rgba[4 * k + 3], 255) << k;
  }
  // The colours the screenshots and the page share.
  EXPECT_EQ(rgba[4 * 6 + 0], 0xAA);
  EXPECT_EQ(rgba[4 * 6 + 1], 0x55);
  EXPECT_EQ(rgba[4 * 6 + 2], 0x00);
  EXPECT_EQ(rgba[4 * 16 + 0], 0xFF);  // index 0x1C shows as 12, FF5555
  EXPECT_EQ(rgba[4 * 16 + 1], 0x55);
}

TEST(Pacing, AheadForHostsThatChooseTheirOwnMoments) {
  // The window asks how far ahead the program is and sleeps at its own
  // thresholds (sooner while drawing than while polling for a key).
  Pacer p;
  EXPECT_EQ(p.ahead_ns(1'000 * kMs, 50 * kMs), 0u);        // ties the clocks
  EXPECT_EQ(p.ahead_ns(1'030 * kMs, 50 * kMs), 30 * kMs);  // 30 ms drawn at once
  EXPECT_EQ(p.ahead_ns(1'030 * kMs, 80 * kMs), 0u);        // slept it off
  EXPECT_EQ(p.ahead_ns(1'040 * kMs, 85 * kMs), 5 * kMs);
  EXPECT_EQ(p.ahead_ns(1'040 * kMs, 200 * kMs), 0u);        // behind within the lag: no sleep...
  EXPECT_EQ(p.ahead_ns(1'160 * kMs, 200 * kMs), 10 * kMs);  // ...and the debt is made good
  EXPECT_EQ(p.ahead_ns(1'160 * kMs, 2'000 * kMs), 0u);      // far behind: dropped
  EXPECT_EQ(p.ahead_ns(1'170 * kMs, 2'000 * kMs), 10 * kMs);
  // Levelled after an unpaced burst: nothing to sleep off.
  p.level(9'000 * kMs, 2'010 * kMs);
  EXPECT_EQ(p.ahead_ns(9'000 * kMs, 2'010 * kMs), 0u);
  EXPECT_EQ(p.ahead_ns(9'004 * kMs, 2'010 * kMs), 4 * kMs);
}

}  // namespace
