//===- reader_question_bench.cpp - Benchmarks of the question reader ------===//

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "zu/civil/model.h"
#include "zu/reader/read_question.h"

// The ask box reads the question as the user types: the documented
// questions word for word (the documented road), and the same questions
// asked freely ("What is the ... for ...?"), which miss every documented
// form and go through scoring, binding and choosing.
static std::vector<std::string> questions(bool free_form) {
  std::vector<std::string> out;
  for (const zu::JsonValue& form : zu::civil::civil_model().forms) {
    const zu::JsonValue* q = form.find("q");
    if (!q || !q->is_string()) continue;
    std::string text = q->as_string();
    if (free_form) {
      const std::size_t with = text.find(" with ");
      if (with == std::string::npos) continue;
      if (text.back() == '.') text.pop_back();
      text = "What is the " + text.substr(0, with) + " for " + text.substr(with + 6) + "?";
    }
    out.push_back(std::move(text));
  }
  return out;
}

// Each question timed on its own: the median and the 90th percentile over
// the set, besides the mean that the library reports.
static void read_all(benchmark::State& state, const std::vector<std::string>& texts) {
  const zu::Model& model = zu::civil::civil_model();
  benchmark::DoNotOptimize(zu::read_question(model, texts.front()));  // the index is built before timing
  std::vector<double> micros;
  for (auto _ : state) {
    for (const std::string& t : texts) {
      const auto start = std::chrono::steady_clock::now();
      benchmark::DoNotOptimize(zu::read_question(model, t));
      micros.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
    }
  }
  std::sort(micros.begin(), micros.end());
  state.counters["median_us"] = micros[micros.size() / 2];
  state.counters["p90_us"] = micros[micros.size() * 9 / 10];
  state.counters["questions"] = static_cast<double>(texts.size());
}

static void BM_ReadDocumentedQuestions(benchmark::State& state) { read_all(state, questions(false)); }
BENCHMARK(BM_ReadDocumentedQuestions)->Unit(benchmark::kMillisecond);

static void BM_ReadFreeFormQuestions(benchmark::State& state) { read_all(state, questions(true)); }
BENCHMARK(BM_ReadFreeFormQuestions)->Unit(benchmark::kMillisecond);
