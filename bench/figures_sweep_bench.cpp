//===- figures_sweep_bench.cpp - Benchmarks of sweep figures and line charts --===//

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "zu/civil/model.h"
#include "zu/engine/solve.h"
#include "zu/figures/line_chart.h"
#include "zu/figures/svg.h"
#include "zu/figures/sweep_figure.h"
#include "zu/figures/sweep_variables.h"
#include "zu/runtime/work_budget.h"

// The first generic figure of an answer as the figure chooser makes it: the
// sweep variables collected and probed, then the sweep of the strongest one
// (41 samples at most), over the civil model's own capabilities. The clock is
// off so that every sample is solved: the time is the whole cost, which the
// 250 ms allowance must cover. Also the line chart alone at 41 points.

namespace {

using zu::Answer;
using zu::GivenInput;
using zu::Model;
using namespace zu::figures;

// The chooser's reading of an answer: the primary output plotted with the
// outputs of its unit and size, the first word output, the primary's label.
AnswerFacts facts_of(const Model& m, const std::string& key, const Answer& a, const std::vector<GivenInput>& given) {
  AnswerFacts f;
  const zu::Capability* cap = zu::find_capability(m.procedures, key);
  f.primary_name = cap ? cap->primary : a.solved_for.value_or("");
  f.outputs = answer_outputs(m, key, a);
  std::vector<std::pair<const OutputEntry*, double>> numeric;
  for (const OutputEntry& e : f.outputs)
    if (const auto x = plotted_value(f.outputs, PlottedQuantity{e.name, std::nullopt})) numeric.emplace_back(&e, *x);
  if (!numeric.empty()) {
    auto main = numeric.front();
    for (const auto& n : numeric)
      if (n.first->name == f.primary_name) main = n;
    f.plotted.push_back({main.first->name, std::nullopt});
    const bool unitless = main.first->unit.empty() || main.first->unit == "1";
    for (const auto& n : numeric) {
      if (unitless || f.plotted.size() >= 3) break;
      if (n.first == main.first || n.first->unit != main.first->unit || n.second == 0 || main.second == 0) continue;
      if (std::max(std::fabs(n.second / main.second), std::fabs(main.second / n.second)) <= 30)
        f.plotted.push_back({n.first->name, std::nullopt});
    }
  }
  for (const OutputEntry& e : f.outputs)
    if (choice_word(e.value) && !e.name.ends_with("_exact") && e.name.find("form") == std::string::npos) {
      f.word_output = e.name;
      break;
    }
  for (const OutputEntry& e : f.outputs)
    if (e.name == f.primary_name)
      if (const auto l = entry_label(f.outputs, e)) f.answer_label = truncate_text(*l, 64);
  f.input_specs = capability_input_specs(m, key);
  f.given = given;
  return f;
}

struct Question {
  std::string key;
  std::vector<GivenInput> given;
  AnswerFacts facts;
  std::uint64_t cost = 0;
};

std::optional<Question> question(const Model& m, const std::string& key, std::vector<GivenInput> given) {
  const std::uint64_t s0 = zu::WorkBudget::current().steps();
  const Answer a = zu::solve(m, key, given, std::nullopt);
  if (a.outcome != zu::Outcome::Solved) return std::nullopt;
  Question q{key, given, facts_of(m, key, a, given), zu::WorkBudget::current().steps() - s0};
  return q;
}

// Ranking and first sweep; the number of re-solves made.
std::uint64_t first_sweep(const Model& m, const Question& q, bool& drawn) {
  ResolveBudget b = make_resolve_budget(m, q.key, std::nullopt);
  b.clock = false;
  b.first_known = true;
  b.first_cost = std::max<std::uint64_t>(q.cost, 2000);
  const std::vector<RankedVariable> ranked = sweep_variables(b, q.facts);
  drawn = false;
  if (ranked.empty()) return b.started;
  const std::uint64_t r = remaining_resolves(b);
  const std::size_t n = std::min<std::uint64_t>(std::max<std::uint64_t>(r * 4 / 10, std::min<std::uint64_t>(r, 9)), 41);
  const std::optional<FigureDraft> d = sweep_figure(b, q.facts, ranked.front().variable, n);
  drawn = d.has_value();
  benchmark::DoNotOptimize(d);
  return b.started;
}

void BM_ManningFirstSweep(benchmark::State& state) {
  const Model& m = zu::civil::civil_model();
  const auto q = question(m, "manning_velocity",
                          {{"R", zu::EngineValue::text("0.8 m")}, {"S", zu::EngineValue::float_value(0.0005)},
                           {"n", zu::EngineValue::float_value(0.015)}});
  if (!q) {
    state.SkipWithError("the worked example does not solve");
    return;
  }
  std::uint64_t resolves = 0;
  for (auto _ : state) {
    bool drawn = false;
    resolves = first_sweep(m, *q, drawn);
  }
  state.counters["resolves"] = static_cast<double>(resolves);
}
BENCHMARK(BM_ManningFirstSweep)->Unit(benchmark::kMillisecond);

// Every SOLVED documented question of the hydraulics topics, one after the
// other: the time per iteration is that of all of them.
void BM_HydraulicsFirstSweeps(benchmark::State& state) {
  const Model& m = zu::civil::civil_model();
  std::vector<Question> questions;
  for (const zu::JsonValue& form : m.forms) {
    const zu::JsonValue* key = form.find("key");
    if (zu::outcome_member(form) != zu::Outcome::Solved || !key || !key->is_string()) continue;
    const zu::Capability* cap = zu::find_capability(m.procedures, key->as_string());
    if (!cap || (cap->topic != "open-channel hydraulics" && cap->topic != "pipe flow and water networks")) continue;
    std::vector<GivenInput> given;
    for (const zu::JsonMember& mem : form.find("inputs")->members())
      given.emplace_back(mem.key, zu::json_to_engine_value(mem.value));
    if (auto q = question(m, key->as_string(), std::move(given))) questions.push_back(std::move(*q));
  }
  std::uint64_t resolves = 0;
  std::size_t drawn_count = 0;
  for (auto _ : state) {
    resolves = 0;
    drawn_count = 0;
    for (const Question& q : questions) {
      bool drawn = false;
      resolves += first_sweep(m, q, drawn);
      drawn_count += drawn ? 1 : 0;
    }
  }
  state.counters["questions"] = static_cast<double>(questions.size());
  state.counters["figures"] = static_cast<double>(drawn_count);
  state.counters["resolves"] = static_cast<double>(resolves);
  state.counters["ms_per_question"] = benchmark::Counter(
      static_cast<double>(questions.size()), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_HydraulicsFirstSweeps)->Unit(benchmark::kMillisecond);

void BM_LineChart41Points(benchmark::State& state) {
  ChartSeries s;
  s.name = "V";
  for (int i = 0; i < 41; ++i) s.points.push_back(ChartPoint{true, 0.005 + i * 0.0005, 1 / (0.005 + i * 0.0005)});
  const std::vector<ChartSeries> series = {s};
  for (auto _ : state) {
    std::string body = line_chart(series, {}, "Manning roughness coefficient", 0.005, 0.025, "Mean velocity (m/s)",
                                  std::pair{0.015, 1 / 0.015}, "V = 66.67 at n = 0.015", "V = 66.67 m/s", {});
    benchmark::DoNotOptimize(body);
  }
}
BENCHMARK(BM_LineChart41Points);

} // namespace
