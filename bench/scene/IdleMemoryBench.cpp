// Peak resident memory of an idle headless run (the sample scene for two seconds). Target: under 40 MB.

#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

extern char** environ;

namespace {

void BM_IdleHeadlessPeakMemory(benchmark::State& state) {
  long peakKb = 0;
  for (auto _ : state) {
    std::string data = "/tmp/oak-bench-idle";
    const char* argv[] = {OAKRILL_BINARY, "--headless", "--quiet", "--seconds", "2", "--content", OAK_CONTENT_DIR,
                          "--data-dir", data.c_str(), nullptr};
    pid_t pid = 0;
    if (posix_spawn(&pid, OAKRILL_BINARY, nullptr, nullptr, const_cast<char**>(argv), environ) != 0) {
      state.SkipWithError("cannot start oakrill");
      return;
    }
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) state.SkipWithError("the run failed");
    peakKb = std::max(peakKb, usage.ru_maxrss);
  }
  state.counters["peak_MB"] = static_cast<double>(peakKb) / 1024.0;
}
BENCHMARK(BM_IdleHeadlessPeakMemory)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
