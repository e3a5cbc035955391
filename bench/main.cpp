// Runs the benchmarks, then prints each registered ratio beside its figures
// and how the time per unit of work changes as the work grows.
//
//   ossendra-bench                 every benchmark, five repetitions in random interleaved order (so
//                                  that a slow spell of the machine falls on a routine and on its
//                                  reference alike); the tables use medians
//   ossendra-bench --quick         every benchmark once, briefly: only checks that each runs
//   ossendra-bench --host=recorder the routines under a recording's host (by default under one that
//                                  asks for the machine at each 60 Hz frame of virtual time, as the
//                                  window does)
//   ossendra-bench --plot=PREFIX   also draws PREFIX-editor.png and PREFIX-sessions.png: time per
//                                  unit of work against the amount of work
//
// Google Benchmark's own flags (--benchmark_filter=..., --benchmark_repetitions=...) still apply.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "bench/fixture.h"
#include "bench/plot.h"
#include "bench/ratios.h"

namespace bench {

std::vector<Ratio>& ratios() {
  static std::vector<Ratio> r;
  return r;
}

namespace {

// Keeps each benchmark's time per iteration in ns: the median of the
// repetitions when there are several, the single run otherwise.
class RecordingReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const auto& r : runs) {
      if (r.error_occurred) {
        ++errors_;
        continue;
      }
      double ns = r.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(r.time_unit) * 1e9;
      if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "median") median_[r.run_name.str()] = ns;
      else if (r.run_type == Run::RT_Iteration) single_[r.run_name.str()] = ns;
    }
    ConsoleReporter::ReportRuns(runs);
  }
  const double* ns(const std::string& name) const {
    if (auto m = median_.find(name); m != median_.end()) return &m->second;
    if (auto s = single_.find(name); s != single_.end()) return &s->second;
    return nullptr;
  }
  // Every "prefix/N" measured, as (N, ns per iteration), in order of N.
  std::vector<std::pair<double, double>> family(const std::string& prefix) const {
    std::map<double, double> out;
    for (const auto* table : {&single_, &median_})
      for (const auto& [name, t] : *table)
        if (name.rfind(prefix + "/", 0) == 0) out[std::stod(name.substr(prefix.size() + 1))] = t;
    return {out.begin(), out.end()};
  }
  int errors() const { return errors_; }

 private:
  std::map<std::string, double> median_, single_;
  int errors_ = 0;
};

void print_ratios(const RecordingReporter& reporter) {
  std::printf("\n%-34s %12s   %-26s %12s %8s %6s\n", "benchmark (median, ns)", "time", "reference", "time", "ratio",
              "goal");
  for (const auto& r : ratios()) {
    const double* s = reporter.ns(r.subject);
    if (!s) continue;
    std::string note = r.note.empty() ? "" : "  " + r.note;
    if (r.reference.empty()) {
      std::printf("%-34s %12.1f   %-26s %12s %8s %5.0fns %s%s\n", r.subject.c_str(), *s, "(absolute)", "", "", r.goal,
                  *s <= r.goal ? "met" : "MISSED", note.c_str());
      continue;
    }
    const double* ref = reporter.ns(r.reference);
    if (!ref) continue;
    double ratio = *s / *ref;
    std::printf("%-34s %12.1f   %-26s %12.1f %7.2fx %5.2fx %s%s\n", r.subject.c_str(), *s, r.reference.c_str(), *ref,
                ratio, r.goal, ratio <= r.goal ? "met" : "MISSED", note.c_str());
  }
}

// Time per unit of work for each size of a benchmark family ("NAME/N"), and
// the largest over the smallest: about 1 when the cost per unit does not grow
// with the work.
std::vector<PlotPoint> print_scaling(const RecordingReporter& reporter, const char* family, const char* what,
                                     const char* unit, double scale) {
  std::vector<PlotPoint> points;
  auto runs = reporter.family(family);
  if (runs.empty()) return points;
  std::printf("\n%-34s %12s %14s\n", what, "work", unit);
  double lo = 0, hi = 0;
  for (auto [n, t] : runs) {
    double per = t / n / scale;
    std::printf("%-34s %12.0f %14.3f\n", "", n, per);
    points.push_back({n, per});
    lo = lo == 0 ? per : std::min(lo, per);
    hi = std::max(hi, per);
  }
  std::printf("%-34s %27.2fx (largest / smallest)\n", "", hi / lo);
  return points;
}

}  // namespace
}  // namespace bench

int main(int argc, char** argv) {
  std::vector<char*> args(argv, argv + argc);
  bool quick = false, repetitions_given = false, interleaving_given = false;
  std::string plot;
  for (auto it = args.begin() + 1; it != args.end();) {
    if (std::strcmp(*it, "--quick") == 0) {
      quick = true;
      it = args.erase(it);
    } else if (std::strcmp(*it, "--host=recorder") == 0 || std::strcmp(*it, "--host=frames") == 0) {
      bench::host_kind() =
          std::strcmp(*it, "--host=recorder") == 0 ? bench::HostKind::kRecorder : bench::HostKind::kFrames;
      it = args.erase(it);
    } else if (std::strncmp(*it, "--plot=", 7) == 0) {
      plot = *it + 7;
      it = args.erase(it);
    } else {
      if (std::strncmp(*it, "--benchmark_repetitions", 23) == 0) repetitions_given = true;
      if (std::strncmp(*it, "--benchmark_enable_random_interleaving", 38) == 0) interleaving_given = true;
      ++it;
    }
  }
  static char once[] = "--benchmark_min_time=0.000001", one[] = "--benchmark_repetitions=1";
  static char five[] = "--benchmark_repetitions=5", aggregates[] = "--benchmark_report_aggregates_only=true";
  static char interleaved[] = "--benchmark_enable_random_interleaving=true";
  if (quick) {
    args.insert(args.begin() + 1, {once, one});
  } else {
    if (!repetitions_given) args.insert(args.begin() + 1, {five, aggregates});
    // This machine has spells of a second or so in which everything runs up
    // to twice as slow. Run one benchmark's repetitions after another's and
    // a spell may fall on a routine and miss its reference; interleaved,
    // both meet the same spells and their ratio holds.
    if (!interleaving_given) args.insert(args.begin() + 1, interleaved);
  }
  int count = static_cast<int>(args.size());
  args.push_back(nullptr);
  benchmark::Initialize(&count, args.data());
  if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;
  bench::RecordingReporter reporter;
  std::size_t ran = benchmark::RunSpecifiedBenchmarks(&reporter);
  if (!quick) {
    std::printf("\nhost: %s\n", bench::host_name(bench::host_kind()));
    bench::print_ratios(reporter);
  }
  auto keys = bench::print_scaling(reporter, "BM_editor_keys", "line editor, keys into one field", "ns per key", 1);
  auto sessions =
      bench::print_scaling(reporter, "BM_whole_session", "whole sessions in one process", "ms per session", 1e6);
  if (!plot.empty()) {
    std::string err;
    if (!keys.empty())
      err = bench::write_plot(plot + "-editor.png", "line editor: time per key as the keys grow",
                              "keys typed into one field", "ns per key", keys);
    if (err.empty() && !sessions.empty())
      err = bench::write_plot(plot + "-sessions.png", "whole sessions: time per session as they grow",
                              "sessions in one process (VGA, unpaced)", "ms per session", sessions);
    if (!err.empty()) {
      std::fprintf(stderr, "ossendra-bench: %s: %s\n", plot.c_str(), err.c_str());
      return 2;
    }
  }
  benchmark::Shutdown();
  if (ran == 0 || reporter.errors() > 0) {
    std::fprintf(stderr, "ossendra-bench: %zu benchmarks ran, %d failed\n", ran, reporter.errors());
    return 1;
  }
  return 0;
}
