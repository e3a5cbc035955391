// Ratios printed after the run: a benchmark against the reference measured
// beside it in the same run, with the goal it should stay within.
#pragma once

#include <string>
#include <vector>

namespace bench {

struct Ratio {
  std::string subject;    // benchmark name
  std::string reference;  // benchmark name; empty for an absolute goal
  double goal;            // subject / reference should be at most this (per iteration time),
                          // or, without a reference, the time in ns per iteration
  std::string note;
};

std::vector<Ratio>& ratios();

struct RatioRegistrar {
  RatioRegistrar(std::string subject, std::string reference, double goal, std::string note = {}) {
    ratios().push_back({std::move(subject), std::move(reference), goal, std::move(note)});
  }
};

}  // namespace bench

#define BENCH_CONCAT2(a, b) a##b
#define BENCH_CONCAT(a, b) BENCH_CONCAT2(a, b)
#define BENCH_RATIO(subject, reference, goal, note) \
  static ::bench::RatioRegistrar BENCH_CONCAT(bench_ratio_, __LINE__)(subject, reference, goal, note)
#define BENCH_ABSOLUTE(subject, goal_ns, note) \
  static ::bench::RatioRegistrar BENCH_CONCAT(bench_ratio_, __LINE__)(subject, "", goal_ns, note)
