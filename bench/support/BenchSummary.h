#pragma once
// What every benchmark program of bench/ reports beside Google Benchmark's own lines: each measure with
// its baseline, the ratio between them, and the goal it is held to, from interleaved rounds (every
// benchmark of the program runs several times in a shuffled order, so that a machine that is busy for a
// while weighs on all of them alike). Best is the fastest round, median the middle one.
//
//   int main(int argc, char** argv) {
//     oakbench::Summary summary;
//     summary.Ratio("10,000 routines waiting a frame", "BM_Routines", "BM_VirtualCalls", oakbench::AtMost(2));
//     return summary.Run(argc, argv);
//   }
//
// The table goes to stdout at the end; with OAK_BENCH_SUMMARY set, its rows are also appended to that
// file (tab-separated), from which `./oak bench` prints one table for all programs.

#include <functional>
#include <string>
#include <vector>

namespace oakbench {

/// What a measure must reach: at most or at least a value (a time in the measure's unit, or a ratio), or
/// within a band. `text` is how the table shows it.
struct Goal {
  std::string text;
  std::function<bool(double)> met;
};
Goal AtMost(double limit, const std::string& unit = "");
Goal AtLeast(double limit, const std::string& unit = "");
/// Within `fraction` of 1 (a ratio): 0.2 for ±20%.
Goal Within(double fraction);
/// No goal: the row is shown for information.
Goal NoGoal();

/// A number one benchmark reports: its time per iteration (in its own unit) or one of its counters,
/// times `scale`.
struct Figure {
  std::string benchmark;
  std::string counter;  ///< empty for the time per iteration
  double scale = 1;
  std::string unit;     ///< for the table ("ms", "µs", "ns", "MiB")
};
/// The time per iteration of `benchmark`, as the benchmark reports it (its unit).
Figure Time(std::string benchmark, std::string unit);
/// Counter `counter` of `benchmark`.
Figure Counter(std::string benchmark, std::string counter, std::string unit, double scale = 1);

class Summary {
 public:
  /// A figure on its own, held to `goal` (AtMost / AtLeast in the figure's unit).
  void Value(std::string measure, Figure figure, Goal goal);
  /// A figure against a baseline, held to `goal` on the ratio figure / baseline.
  void Ratio(std::string measure, Figure figure, Figure baseline, Goal goal);
  /// A figure shown against a baseline, held to `goal` on the figure itself.
  void Compare(std::string measure, Figure figure, Figure baseline, Goal goal);
  /// A baseline that is faster where the figure is slower: held to `goal` on baseline / figure (how many
  /// times faster the figure is).
  void Speedup(std::string measure, Figure figure, Figure baseline, Goal goal);

  /// Runs the benchmarks (with --benchmark_repetitions=5 and random interleaving unless the arguments say
  /// otherwise), prints the table and returns the program's exit code.
  int Run(int argc, char** argv);

 private:
  struct Row {
    std::string measure;
    Figure figure;
    Figure baseline;  ///< empty benchmark for none
    bool speedup = false;
    bool judgeFigure = false;  ///< the goal is on the figure, not on the ratio
    Goal goal;
  };
  std::vector<Row> m_rows;
};

}  // namespace oakbench
