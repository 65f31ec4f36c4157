#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "zu/civil/model.h"
#include "zu/reader/index.h"
#include "zu/reader/search.h"

// The search runs on every keystroke of the search box: one query per
// typed prefix, finished words and misspellings, on the shared index.
static const std::vector<std::string>& typed_texts() {
  static const std::vector<std::string> texts = {"c",
                                                 "cr",
                                                 "crit",
                                                 "critical de",
                                                 "critical depth rectangular",
                                                 "critcal dpeth rectangluar",
                                                 "infiltraiton rate",
                                                 "manning pipe fricton ",
                                                 "what's the water-table drawdown in a confined aquifer"};
  return texts;
}

static void BM_RankCapabilities(benchmark::State& state) {
  const zu::Model& model = zu::civil::civil_model();
  const std::string& text = typed_texts()[static_cast<std::size_t>(state.range(0))];
  benchmark::DoNotOptimize(zu::rank_capabilities(model, text, 10));  // the index is built before timing
  for (auto _ : state) benchmark::DoNotOptimize(zu::rank_capabilities(model, text, 10));
  state.SetLabel(text);
}
BENCHMARK(BM_RankCapabilities)->DenseRange(0, 8)->Unit(benchmark::kMicrosecond);

// The build that the process-wide cache runs once per model.
static void BM_BuildQuestionIndex(benchmark::State& state) {
  const zu::Model& model = zu::civil::civil_model();
  for (auto _ : state) benchmark::DoNotOptimize(zu::build_question_index(model));
}
BENCHMARK(BM_BuildQuestionIndex)->Unit(benchmark::kMillisecond);
