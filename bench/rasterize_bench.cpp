//===- rasterize_bench.cpp - Benchmarks of rasterizing a figure -----------===//

#include <benchmark/benchmark.h>

#include <string>

#include "compute/rasterize.h"
#include "zu/base/json.h"
#include "zu/civil/model.h"
#include "zu/figures/figure_request.h"

// A typical answer figure, the first sweep of the Manning worked example
// (520 x 340 user units), rasterised as the compute worker (scale 2) and the
// self-test (scale 1) do.
static const std::string& typical_figure() {
  static const std::string svg = [] {
    const std::string figures = zu::figures::figure_request(
        zu::civil::civil_model(),
        R"({"key": "manning_velocity", "inputs": {"R": "0.8 m", "S": "0.0005", "n": "0.015"}, "clock": false})");
    zu::JsonRead r = zu::json_parse(figures);
    return r.ok() && r.value().is_array() && !r.value().items().empty()
               ? r.value().items().front().find("svg")->as_string()
               : std::string();
  }();
  return svg;
}

static void BM_RasterizeFigure(benchmark::State& state) {
  const float scale = static_cast<float>(state.range(0));
  const std::string& svg = typical_figure();
  benchmark::DoNotOptimize(zu::desktop::rasterize_figure(svg, false, scale));  // fonts loaded before timing
  for (auto _ : state) benchmark::DoNotOptimize(zu::desktop::rasterize_figure(svg, false, scale));
  state.SetLabel("scale " + std::to_string(state.range(0)));
}
BENCHMARK(BM_RasterizeFigure)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
