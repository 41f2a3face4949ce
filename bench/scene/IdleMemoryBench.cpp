// Peak resident memory of whole runs of the game: idle and headless (the sample scene for two seconds),
// and in a window playing a level (the schoolyard fight of level 1, six seconds; with no display SDL
// draws offscreen, on Mesa's llvmpipe). The headless run is the baseline of the window's: what the
// window, the GL driver and the pictures add. Goals: 40 MB idle, 80 MiB in a level with a window.

#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/support/BenchSummary.h"

extern char** environ;

namespace {

/// Runs oakrill with `args` and returns its peak resident set in KiB, or -1.
long PeakKb(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(OAKRILL_BINARY));
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawn(&pid, OAKRILL_BINARY, nullptr, nullptr, argv.data(), environ) != 0) return -1;
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
  return usage.ru_maxrss;
}

void Measure(benchmark::State& state, const std::vector<std::string>& args) {
  long peakKb = 0;
  for (auto _ : state) {
    const long kb = PeakKb(args);
    if (kb < 0) return state.SkipWithError("the run failed");
    peakKb = std::max(peakKb, kb);
  }
  state.counters["peak_MiB"] = static_cast<double>(peakKb) / 1024.0;
}

void BM_IdleHeadlessPeakMemory(benchmark::State& state) {
  Measure(state, {"--headless", "--quiet", "--seconds", "2", "--content", OAK_CONTENT_DIR, "--data-dir", "/tmp/oak-bench-idle"});
}
BENCHMARK(BM_IdleHeadlessPeakMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_WindowLevelPeakMemory(benchmark::State& state) {
  const std::filesystem::path data = "/tmp/oak-bench-window-level";
  std::filesystem::create_directories(data);
  std::ofstream(data / "prefs.json") << R"({"Activity": 1, "UnlockLevel": 1, "TotalLevels": 10})";
  Measure(state, {"--quiet", "--seconds", "6", "--scene", "GameplaySchoolyard", "--content", OAK_CONTENT_DIR,
                  "--data-dir", data.string()});
}
BENCHMARK(BM_WindowLevelPeakMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  using namespace oakbench;
  Summary summary;
  summary.Value("idle headless process, peak memory", Counter("BM_IdleHeadlessPeakMemory", "peak_MiB", "MiB"),
                AtMost(40, "MiB"));
  summary.Compare("window process in a level, peak memory", Counter("BM_WindowLevelPeakMemory", "peak_MiB", "MiB"),
                  Counter("BM_IdleHeadlessPeakMemory", "peak_MiB", "MiB"), AtMost(80, "MiB"));
  return summary.Run(argc, argv);
}
