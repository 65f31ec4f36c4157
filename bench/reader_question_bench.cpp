//===- reader_question_bench.cpp - Benchmarks of the question reader ------===//

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <iterator>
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

// The same questions as an engineer writes them, with sentences of the
// values of other things around their own: the statements before and
// after each value are judged by what they are said of.
static std::vector<std::string> questions_among_other_things() {
  static constexpr const char* kOthers[] = {
      "The access road beside it is 7 m wide.",
      "A storage tank nearby is 12 m in diameter and 6 m high.",
      "The site office's floor area is 40 m2, and its wall is 0.2 m thick.",
      "The survey van, which is 5.5 m long, was parked 30 m away.",
      "The old culvert under the track was 1.2 m in diameter.",
  };
  std::vector<std::string> out;
  std::size_t k = 0;
  for (const zu::JsonValue& form : zu::civil::civil_model().forms) {
    const zu::JsonValue* q = form.find("q");
    if (!q || !q->is_string()) continue;
    std::string text = q->as_string();
    const std::size_t with = text.find(" with ");
    if (with == std::string::npos) continue;
    if (text.back() == '.') text.pop_back();
    const std::string other = kOthers[k++ % std::size(kOthers)];
    const std::string asked = "What is the " + text.substr(0, with) + "?";
    const std::string given = "Given " + text.substr(with + 6) + ".";
    out.push_back(k % 2 == 0 ? other + " " + given + " " + asked : given + " " + other + " " + asked);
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

static void BM_ReadQuestionsAmongOtherThings(benchmark::State& state) { read_all(state, questions_among_other_things()); }
BENCHMARK(BM_ReadQuestionsAmongOtherThings)->Unit(benchmark::kMillisecond);
