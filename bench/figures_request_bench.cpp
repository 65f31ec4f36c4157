//===- figures_request_bench.cpp - Benchmarks of the figure request of one answer --===//

#include <benchmark/benchmark.h>

#include <string>

#include "documented_requests.h"
#include "zu/base/json.h"
#include "zu/civil/model.h"
#include "zu/engine/solve_json.h"
#include "zu/figures/figure_request.h"

// The figures of one answer as the window gets them: the compute's request
// text solves (filling the thread's answer cache, not timed), then the same
// text as a figure request: the model's figure hook and up to four generic
// figures, with the clock on as in the window. The question is the first
// documented one of the capability. Target: under 30 ms each on one core.

namespace {

void BM_FiguresOfOneAnswer(benchmark::State& state, const std::string& key) {
  const zu::Model& model = zu::civil::civil_model();
  const std::string request = documented_request(key);
  std::size_t figures = 0;
  for (auto _ : state) {
    state.PauseTiming();
    benchmark::DoNotOptimize(zu::solve_json(model, request));
    state.ResumeTiming();
    const std::string list = zu::figures::figure_request(model, request);
    benchmark::DoNotOptimize(list.data());
    state.PauseTiming();
    const zu::JsonRead parsed = zu::json_parse(list);
    figures = parsed.ok() ? parsed.value().items().size() : 0;
    state.ResumeTiming();
  }
  state.counters["figures"] = static_cast<double>(figures);
}

BENCHMARK_CAPTURE(BM_FiguresOfOneAnswer, manning_velocity, std::string("manning_velocity"))
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FiguresOfOneAnswer, normal_depth_rectangular, std::string("normal_depth_rectangular"))
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FiguresOfOneAnswer, hardy_cross_network, std::string("hardy_cross_network"))
    ->Unit(benchmark::kMillisecond);

} // namespace
