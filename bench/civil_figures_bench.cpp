//===- civil_figures_bench.cpp - Benchmarks of the civil figures of documented answers --===//

#include <benchmark/benchmark.h>

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "compute/rasterize.h"
#include "documented_requests.h"
#include "zu/base/json.h"
#include "zu/civil/model.h"
#include "zu/engine/answer.h"
#include "zu/engine/solve_json.h"
#include "zu/figures/figure_request.h"

// The full figure set of every SOLVED documented question of the civil
// model, as the window gets it: the compute's request text solves (filling
// the thread's answer cache, not timed), then the same text as a figure
// request: the model's figure hook and up to four generic figures, with the
// clock on. One benchmark per question, named by key and its number among
// that key's questions, and one over all of them. Target: every answer's
// figures under 30 ms.
//
// A last benchmark rasterises every figure of the set as the self-test does
// (scale 1) and counts the images without a single drawn pixel that differs
// from the first one ("blank"); it should stay 0.

namespace {

struct Question {
  std::string key;
  std::string request;
};

const std::vector<Question>& questions() {
  static const std::vector<Question> all = [] {
    std::vector<Question> out;
    for (const zu::JsonValue& form : zu::civil::civil_model().forms)
      if (std::optional<std::string> request = documented_request_of(form))
        out.push_back({form.find("key")->as_string(), std::move(*request)});
    return out;
  }();
  return all;
}

std::size_t figure_count(const std::string& list) {
  const zu::JsonRead parsed = zu::json_parse(list);
  return parsed.ok() && parsed.value().is_array() ? parsed.value().items().size() : 0;
}

void BM_CivilFiguresOfOneAnswer(benchmark::State& state, const std::string& request) {
  const zu::Model& model = zu::civil::civil_model();
  std::size_t figures = 0;
  for (auto _ : state) {
    state.PauseTiming();
    benchmark::DoNotOptimize(zu::solve_json(model, request));
    state.ResumeTiming();
    const std::string list = zu::figures::figure_request(model, request);
    benchmark::DoNotOptimize(list.data());
    state.PauseTiming();
    figures = figure_count(list);
    state.ResumeTiming();
  }
  state.counters["figures"] = static_cast<double>(figures);
}

void BM_CivilFiguresOfEveryAnswer(benchmark::State& state) {
  const zu::Model& model = zu::civil::civil_model();
  std::size_t figures = 0;
  for (auto _ : state) {
    figures = 0;
    for (const Question& q : questions()) {
      state.PauseTiming();
      benchmark::DoNotOptimize(zu::solve_json(model, q.request));
      state.ResumeTiming();
      const std::string list = zu::figures::figure_request(model, q.request);
      benchmark::DoNotOptimize(list.data());
      state.PauseTiming();
      figures += figure_count(list);
      state.ResumeTiming();
    }
  }
  state.counters["answers"] = static_cast<double>(questions().size());
  state.counters["figures"] = static_cast<double>(figures);
}

bool blank(const zu::desktop::RasterImage& image) {
  const std::vector<std::uint8_t>& p = image.pixels;
  for (std::size_t i = 4; i + 3 < p.size(); i += 4)
    if (p[i] != p[0] || p[i + 1] != p[1] || p[i + 2] != p[2] || p[i + 3] != p[3]) return false;
  return true;
}

void BM_CivilFigureRasters(benchmark::State& state) {
  std::vector<std::string> svgs;
  for (const Question& q : questions()) {
    benchmark::DoNotOptimize(zu::solve_json(zu::civil::civil_model(), q.request));
    const zu::JsonRead parsed = zu::json_parse(zu::figures::figure_request(zu::civil::civil_model(), q.request));
    if (!parsed.ok() || !parsed.value().is_array()) continue;
    for (const zu::JsonValue& f : parsed.value().items())
      if (const zu::JsonValue* svg = f.find("svg"); svg && svg->is_string()) svgs.push_back(svg->as_string());
  }
  std::size_t blanks = 0, failed = 0;
  for (auto _ : state) {
    blanks = failed = 0;
    for (const std::string& svg : svgs) {
      const std::optional<zu::desktop::RasterImage> image = zu::desktop::rasterize_figure(svg, false, 1.0f);
      if (!image)
        ++failed;
      else if (blank(*image))
        ++blanks;
    }
  }
  state.counters["figures"] = static_cast<double>(svgs.size());
  state.counters["blank"] = static_cast<double>(blanks);
  state.counters["unread"] = static_cast<double>(failed);
}

const bool registered = [] {
  std::vector<std::string> seen;
  for (const Question& q : questions()) {
    std::size_t n = 1;
    for (const std::string& k : seen) n += k == q.key ? 1 : 0;
    seen.push_back(q.key);
    benchmark::RegisterBenchmark(("BM_CivilFiguresOfOneAnswer/" + q.key + "/" + std::to_string(n)).c_str(),
                                 BM_CivilFiguresOfOneAnswer, q.request)
        ->Unit(benchmark::kMillisecond);
  }
  benchmark::RegisterBenchmark("BM_CivilFiguresOfEveryAnswer", BM_CivilFiguresOfEveryAnswer)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("BM_CivilFigureRasters", BM_CivilFigureRasters)
      ->Unit(benchmark::kMillisecond)
      ->Iterations(1);
  return true;
}();

} // namespace
