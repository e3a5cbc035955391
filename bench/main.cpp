// Runs the benchmarks, then prints each registered ratio beside its figures.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>

#include "bench/ratios.h"

namespace bench {

std::vector<Ratio>& ratios() {
  static std::vector<Ratio> r;
  return r;
}

namespace {

class RecordingReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const auto& r : runs)
      if (!r.error_occurred && r.run_type == Run::RT_Iteration) ns_[r.benchmark_name()] = r.GetAdjustedRealTime();
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> ns_;
};

}  // namespace
}  // namespace bench

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  bench::RecordingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\n%-34s %12s   %-26s %12s %8s %6s\n", "benchmark", "time", "reference", "time", "ratio", "goal");
  for (const auto& r : bench::ratios()) {
    auto s = reporter.ns_.find(r.subject), ref = reporter.ns_.find(r.reference);
    if (s == reporter.ns_.end()) continue;
    if (r.reference.empty()) {
      std::printf("%-34s %12.1f   %-26s %12s %8s %5.0fns %s%s\n", r.subject.c_str(), s->second, "(absolute)", "", "",
                  r.goal, s->second <= r.goal ? "met" : "MISSED", r.note.empty() ? "" : ("  " + r.note).c_str());
      continue;
    }
    if (ref == reporter.ns_.end()) continue;
    double ratio = s->second / ref->second;
    std::printf("%-34s %12.1f   %-26s %12.1f %7.2fx %5.1fx %s%s\n", r.subject.c_str(), s->second, r.reference.c_str(),
                ref->second, ratio, r.goal, ratio <= r.goal ? "met" : "MISSED",
                r.note.empty() ? "" : ("  " + r.note).c_str());
  }
  benchmark::Shutdown();
  return 0;
}
