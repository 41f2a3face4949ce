/*
 * Runs a program's benchmarks through Google Benchmark and turns the recorded rounds into one
 * table row per declared measure. The Value, Ratio, Compare and Speedup calls only queue rows, so
 * they must come before Run, which fills in default options, runs everything with a Collector as
 * reporter and then looks each figure up by name. The Collector hands the library's output to a
 * normal reporter and keeps each round's value in a map, which Of reduces to best and median.
 * Goals are judged on medians, and a missed goal does not change the exit code.
 */
#include "bench/support/BenchSummary.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <sstream>

namespace oakbench {
namespace {

// Keeps about three significant digits by choosing the format from the magnitude: 123.4 gives
// "123", 12.34 gives "12.3", 1.234 gives "1.23" and 0.01234 gives "0.0123".
std::string Number(double v) {
  char text[32];
  const double a = std::abs(v);
  std::snprintf(text, sizeof text, a >= 100 ? "%.0f" : a >= 10 ? "%.1f" : a >= 1 ? "%.2f" : "%.3g", v);
  return text;
}

const char* UnitName(benchmark::TimeUnit unit) {
  switch (unit) {
    case benchmark::kNanosecond: return "ns";
    case benchmark::kMicrosecond: return "µs";
    case benchmark::kMillisecond: return "ms";
    case benchmark::kSecond: return "s";
  }
  return "";
}

/// Every round's value of every benchmark and counter, as reported; the lines go on to the reporter of
/// the format asked for.
class Collector final : public benchmark::BenchmarkReporter {
 public:
  explicit Collector(std::unique_ptr<benchmark::BenchmarkReporter> shown) : m_shown(std::move(shown)) {}

  struct Values {
    std::vector<double> rounds;
    std::string unit;
  };
  std::map<std::string, Values> values;  // key: benchmark name, or name + "#" + counter
  bool failed = false;

  bool ReportContext(const Context& context) override {
    // The shown reporter must write to the same streams as this one, so it gets them before it
    // prints its first line.
    m_shown->SetOutputStream(&GetOutputStream());
    m_shown->SetErrorStream(&GetErrorStream());
    return m_shown->ReportContext(context);
  }
  void Finalize() override { m_shown->Finalize(); }

  void ReportRuns(const std::vector<Run>& runs) override {
    m_shown->ReportRuns(runs);
    for (const Run& run : runs) {
      // With repetitions the library also reports mean, median and deviation rows; counted as
      // rounds, they would distort the statistics taken in Of.
      if (run.run_type != Run::RT_Iteration) continue;
      // An errored run has no usable time. It contributes no round, but makes Run return 1 in the
      // end.
      if (run.error_occurred) {
        failed = true;
        continue;
      }
      // Named by function and arguments ("BM_FightFrame/20"), without the options of the run.
      const std::string name = run.run_name.function_name + (run.run_name.args.empty() ? "" : "/" + run.run_name.args);
      // The reference stays valid while the counters below add entries, because inserting into a
      // std::map does not move existing ones.
      Values& time = values[name];
      time.rounds.push_back(run.GetAdjustedRealTime());
      time.unit = UnitName(run.time_unit);
      // Counters carry no unit here; the Figure that asks for one names it.
      for (const auto& [counter, c] : run.counters) values[name + "#" + counter].rounds.push_back(c.value);
    }
  }

 private:
  std::unique_ptr<benchmark::BenchmarkReporter> m_shown;
};

// Any format other than "csv" or "json" falls back to the console reporter.
std::unique_ptr<benchmark::BenchmarkReporter> ReporterFor(const std::string& format) {
  // Still the format tools/nrbf/bench_vs_mono.sh reads, deprecated or not.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
  if (format == "csv") return std::make_unique<benchmark::CSVReporter>();
#pragma GCC diagnostic pop
  if (format == "json") return std::make_unique<benchmark::JSONReporter>();
  return std::make_unique<benchmark::ConsoleReporter>();
}

struct Stats {
  bool ok = false;
  double best = 0;
  double median = 0;
  std::string unit;
};

// Reduces the rounds of one figure to best and median. `ok` stays false if nothing was recorded
// under the name, for instance when a filter left the benchmark out.
Stats Of(const Collector& c, const Figure& f) {
  Stats s;
  auto it = c.values.find(f.counter.empty() ? f.benchmark : f.benchmark + "#" + f.counter);
  if (it == c.values.end() || it->second.rounds.empty()) return s;
  // Works on a copy, since several rows may use the same benchmark with different scales.
  std::vector<double> v = it->second.rounds;
  for (double& x : v) x *= f.scale;
  std::sort(v.begin(), v.end());
  s.ok = true;
  s.best = v.front();
  // Five rounds give v[2]; four give the mean of v[1] and v[2].
  s.median = v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
  // The figure's unit is only a label and converts nothing: a Time figure in "ms" needs a
  // benchmark that reports milliseconds.
  s.unit = f.unit.empty() ? it->second.unit : f.unit;
  return s;
}

std::string Pair(double best, double median, const std::string& unit) {
  return Number(best) + " / " + Number(median) + (unit.empty() ? "" : " " + unit);
}

}  // namespace

// Without a unit the limit is shown as a ratio: 4.5 becomes "<= 4.50x", while 5 with "ms" becomes
// "<= 5.00 ms". The limit itself counts as met.
Goal AtMost(double limit, const std::string& unit) {
  return {"<= " + Number(limit) + (unit.empty() ? "x" : " " + unit), [limit](double v) { return v <= limit; }};
}
Goal AtLeast(double limit, const std::string& unit) {
  return {">= " + Number(limit) + (unit.empty() ? "x" : " " + unit), [limit](double v) { return v >= limit; }};
}
Goal Within(double fraction) {
  return {"1 ± " + Number(fraction * 100) + "%", [fraction](double v) { return std::abs(v - 1) <= fraction; }};
}
// The null function is what Run tests to show "-" instead of yes or no.
Goal NoGoal() { return {"", nullptr}; }

Figure Time(std::string benchmark, std::string unit) { return {std::move(benchmark), "", 1, std::move(unit)}; }
Figure Counter(std::string benchmark, std::string counter, std::string unit, double scale) {
  return {std::move(benchmark), std::move(counter), scale, std::move(unit)};
}

void Summary::Value(std::string measure, Figure figure, Goal goal) {
  // The two flags are `speedup` and `judgeFigure`, in that order; the empty baseline makes Run
  // skip the ratio.
  m_rows.push_back({std::move(measure), std::move(figure), {}, false, true, std::move(goal)});
}
void Summary::Ratio(std::string measure, Figure figure, Figure baseline, Goal goal) {
  m_rows.push_back({std::move(measure), std::move(figure), std::move(baseline), false, false, std::move(goal)});
}
void Summary::Compare(std::string measure, Figure figure, Figure baseline, Goal goal) {
  m_rows.push_back({std::move(measure), std::move(figure), std::move(baseline), false, true, std::move(goal)});
}
void Summary::Speedup(std::string measure, Figure figure, Figure baseline, Goal goal) {
  m_rows.push_back({std::move(measure), std::move(figure), std::move(baseline), true, false, std::move(goal)});
}

int Summary::Run(int argc, char** argv) {
  // Interleaved rounds unless asked otherwise.
  std::vector<char*> args(argv, argv + argc);
  bool repetitions = false, interleaving = false;
  std::string format = "console";
  for (int i = 1; i < argc; ++i) {
    repetitions = repetitions || std::strncmp(argv[i], "--benchmark_repetitions", 23) == 0;
    interleaving = interleaving || std::strncmp(argv[i], "--benchmark_enable_random_interleaving", 38) == 0;
    if (std::strncmp(argv[i], "--benchmark_format=", 19) == 0) format = argv[i] + 19;
  }
  // Initialize takes non-const char pointers, so the defaults are writable arrays, static so that
  // they outlive the call.
  static char kRepetitions[] = "--benchmark_repetitions=5";
  static char kInterleaving[] = "--benchmark_enable_random_interleaving=true";
  if (!repetitions) args.push_back(kRepetitions);
  if (!interleaving) args.push_back(kInterleaving);
  // argv ends in a null pointer by convention; `count` leaves it out.
  args.push_back(nullptr);
  int count = static_cast<int>(args.size()) - 1;
  benchmark::Initialize(&count, args.data());
  if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;
  Collector collector(ReporterFor(format));
  benchmark::RunSpecifiedBenchmarks(&collector);
  benchmark::Shutdown();

  std::string table;
  char line[512];
  std::snprintf(line, sizeof line, "\n%-52s %-22s %-22s %-16s %-12s %s\n", "measure (best / median)", "figure", "baseline",
                "ratio", "goal", "met");
  table += line;
  std::ostringstream rows;
  for (const Row& row : m_rows) {
    const Stats f = Of(collector, row.figure);
    if (!f.ok) continue;  // filtered out, or failed (Google Benchmark has said why)
    std::string baseline = "-", ratio = "-", met = row.goal.met ? "no" : "-";
    double judged = f.median;
    if (!row.baseline.benchmark.empty()) {
      const Stats b = Of(collector, row.baseline);
      // A row whose baseline is missing is dropped whole, not shown without its ratio.
      if (!b.ok) continue;
      baseline = Pair(b.best, b.median, b.unit);
      // Best is compared with best and median with median. Medians of 6 for the figure and 3 for
      // the baseline give 2, or 0.5 for a speedup.
      const double bestRatio = row.speedup ? b.best / f.best : f.best / b.best;
      const double medianRatio = row.speedup ? b.median / f.median : f.median / b.median;
      ratio = Pair(bestRatio, medianRatio, "x");
      if (!row.judgeFigure) judged = medianRatio;
    }
    if (row.goal.met && row.goal.met(judged)) met = "yes";
    const std::string figure = Pair(f.best, f.median, f.unit);
    std::snprintf(line, sizeof line, "%-52s %-22s %-22s %-16s %-12s %s\n", row.measure.c_str(), figure.c_str(),
                  baseline.c_str(), ratio.c_str(), row.goal.text.c_str(), met.c_str());
    table += line;
    // The same cells without padding, separated by tabs and with no header line, so rows of
    // several programs can follow each other in one file.
    rows << row.measure << '\t' << figure << '\t' << baseline << '\t' << ratio << '\t' << row.goal.text << '\t' << met
         << '\n';
  }
  // The table is for people; machine formats are left as they are.
  if (format == "console") std::fputs(table.c_str(), stdout);
  if (const char* file = std::getenv("OAK_BENCH_SUMMARY"); file && *file)
    if (FILE* out = std::fopen(file, "a")) {
      std::fputs(rows.str().c_str(), out);
      std::fclose(out);
    }
  return collector.failed ? 1 : 0;
}

}  // namespace oakbench
