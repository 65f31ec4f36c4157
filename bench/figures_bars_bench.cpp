//===- figures_bars_bench.cpp - Benchmarks of bar charts, heat maps and series figures --===//

#include <benchmark/benchmark.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "zu/base/json.h"
#include "zu/base/num.h"
#include "zu/figures/bar_chart.h"
#include "zu/figures/heat_map.h"
#include "zu/figures/series_figure.h"

// The chart bodies at the largest sizes their figures draw: 40 bars with
// labels thinned, a 40 by 40 matrix of cells (no numbers), a series figure of
// three related lists of 400 entries (a line chart), the same lists against a
// rising one, and a 30 by 30 heat map as the civil field maps use it.

namespace {

using namespace zu::figures;

void BM_BarChart40(benchmark::State& state) {
  std::vector<std::string> labels;
  BarSeries s{"v", {}};
  for (int i = 0; i < 40; ++i) {
    labels.push_back("entry " + std::to_string(i));
    s.values.emplace_back(std::sin(i) * 10);
  }
  const std::vector<BarSeries> series = {s};
  for (auto _ : state) benchmark::DoNotOptimize(bar_chart(labels, series, {}, "Entry", "Value (m)", "v = 1 m"));
}
BENCHMARK(BM_BarChart40);

void BM_HeatCells40x40(benchmark::State& state) {
  std::vector<std::vector<double>> rows(40, std::vector<double>(40));
  std::vector<std::string> names;
  for (int i = 0; i < 40; ++i) {
    names.push_back(std::to_string(i + 1));
    for (int j = 0; j < 40; ++j) rows[i][j] = std::cos(i * 0.3) * (j - 20);
  }
  for (auto _ : state) benchmark::DoNotOptimize(heat_cells(rows, names, names, "K = [[...]]"));
}
BENCHMARK(BM_HeatCells40x40);

zu::EngineValue list_value(int n, double scale, double shift) {
  std::vector<zu::JsonValue> items;
  for (int i = 0; i < n; ++i) items.push_back(zu::JsonValue::number(zu::json_double_text(scale * i + shift + 0.5)));
  return zu::EngineValue(zu::JsonValue::array(std::move(items)));
}

void BM_SeriesFigure(benchmark::State& state) {
  const bool against = state.range(0) == 1;
  AnswerFacts facts;
  facts.answer_label = "q_in = [0.5, 1.5, ...] m";
  if (against) facts.outputs.push_back(OutputEntry{"t", "s", "time", list_value(400, 1, -0.5)});
  for (const char* name : {"q_in", "q_out", "q_net"})
    facts.outputs.push_back(OutputEntry{name, "m", "", list_value(400, 0.25, name[2] == 'i' ? 0 : 1)});
  for (auto _ : state) benchmark::DoNotOptimize(series_figure(facts));
}
BENCHMARK(BM_SeriesFigure)->Arg(0)->Arg(1);

void BM_HeatMap30x30(benchmark::State& state) {
  const std::vector<double> xs = sample_range(30, true, 0.1, 100), ys = sample_range(30, false, 0, 5);
  std::vector<std::vector<std::optional<double>>> columns(30, std::vector<std::optional<double>>(30));
  for (int i = 0; i < 30; ++i)
    for (int j = 0; j < 30; ++j)
      if ((i + j) % 7) columns[i][j] = xs[i] * ys[j];
  for (auto _ : state)
    benchmark::DoNotOptimize(heat_map(xs, ys, columns, 1, 2.5, "Flow (m^3/s)", "Depth (m)", "Q = 1", true, false));
}
BENCHMARK(BM_HeatMap30x30);

} // namespace
