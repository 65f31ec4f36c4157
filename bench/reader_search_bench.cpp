//===- reader_search_bench.cpp - Benchmarks of the question reader's search --===//

#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <string>
#include <string_view>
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

// Typing a long question into the search box, one call per keystroke: every
// prefix of a text longer than the 200 characters the search reads, each
// timed on the thread's CPU clock; the counters are the median, the 90th
// percentile and the largest time of one keystroke in microseconds.
static double thread_us() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return 1e6 * static_cast<double>(t.tv_sec) + 1e-3 * static_cast<double>(t.tv_nsec);
}

static void BM_RankCapabilitiesPerKeystroke(benchmark::State& state) {
  const zu::Model& model = zu::civil::civil_model();
  const std::string text =
      "what is the critical depth and the specific energy in a rectangular channel carrying twelve cubic metres "
      "per second, with the water-table drawdown near a pumped well in a confined aquifer after one day of "
      "pumping and the infiltration rate by green ampt for a sandy loam";
  benchmark::DoNotOptimize(zu::rank_capabilities(model, "energy", 10));
  std::vector<double> each;
  for (auto _ : state) {
    for (std::size_t k = 1; k <= text.size(); ++k) {
      const double start = thread_us();
      benchmark::DoNotOptimize(zu::rank_capabilities(model, std::string_view(text).substr(0, k), 10));
      each.push_back(thread_us() - start);
    }
  }
  std::sort(each.begin(), each.end());
  state.counters["keystrokes"] = static_cast<double>(text.size());
  state.counters["median_us"] = each[each.size() / 2];
  state.counters["p90_us"] = each[each.size() * 9 / 10];
  state.counters["max_us"] = each.back();
}
BENCHMARK(BM_RankCapabilitiesPerKeystroke)->Unit(benchmark::kMillisecond);
