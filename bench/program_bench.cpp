//===- program_bench.cpp - Benchmarks of whole runs: self-test time, window memory --===//
//
// What a user waits for in a whole run of the program: the self-test on two
// processors, and the memory of the window once a capability with figures
// is open and drawn. Each iteration is one run of the program (see
// program_run.h for which build); the time is the run's wall time.
//
//   xvfb-run -a -s "-screen 0 1920x1080x24" build/bench/zu-bench --benchmark_filter='Selftest|PageMemory'
#include <benchmark/benchmark.h>

#include <sys/stat.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "program_run.h"

namespace {

using zu::bench::ProgramOptions;
using zu::bench::ProgramRun;

std::string scratch_folder() {
  static const std::string folder = [] {
    std::string pattern = "/tmp/zu-bench-XXXXXX";
    const char* made = ::mkdtemp(pattern.data());
    return made ? std::string(made) : std::string("/tmp");
  }();
  return folder;
}

void report(benchmark::State& state, const std::vector<ProgramRun>& runs) {
  double peak = 0.0;
  for (const ProgramRun& r : runs) peak = std::max(peak, r.peak_resident_mb);
  state.counters["VmHWM_MB"] = peak;
}

// `--selftest` pinned to two of the processors it may use.
void BM_SelftestTwoCores(benchmark::State& state) {
  ProgramOptions options;
  options.args = {"--selftest"};
  options.cpus = 2;
  options.environment = {"XDG_DATA_HOME=" + scratch_folder()};
  std::vector<ProgramRun> runs;
  for (auto _ : state) {
    const std::optional<ProgramRun> run = zu::bench::run_program(options);
    if (!run || run->status != 0) {
      state.SkipWithError("the self-test did not pass");
      return;
    }
    state.SetIterationTime(run->seconds);
    runs.push_back(*run);
  }
  report(state, runs);
}
BENCHMARK(BM_SelftestTwoCores)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

// The window opened on a capability with figures until every figure of its
// answer is drawn (a screenshot waits for that), then closed: the run's
// resident high-water mark. Argument 0: Vulkan, 1: OpenGL.
void BM_CapabilityPageMemory(benchmark::State& state) {
  if (std::getenv("DISPLAY") == nullptr) {
    state.SkipWithError("needs a display (run under xvfb-run)");
    return;
  }
  const char* renderer = state.range(0) == 0 ? "vulkan" : "gl";
  ProgramOptions options;
  options.args = {"--size", "1320x860", "--renderer", renderer, "--open",
                  "civil_engineering/manning_rectangular_discharge", "--screenshot", scratch_folder() + "/page.png"};
  options.environment = {"XDG_DATA_HOME=" + scratch_folder()};
  std::vector<ProgramRun> runs;
  for (auto _ : state) {
    const std::optional<ProgramRun> run = zu::bench::run_program(options);
    if (!run || run->status != 0) {
      state.SkipWithError("the window run failed");
      return;
    }
    state.SetIterationTime(run->seconds);
    runs.push_back(*run);
  }
  report(state, runs);
  state.SetLabel(renderer);
}
BENCHMARK(BM_CapabilityPageMemory)->Arg(0)->Arg(1)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace
