//===- page_history_bench.cpp - Benchmarks of a page's history over a long run --===//
//
// Five pages driven on the application's state without a window (sets,
// what-ifs, questions' values, resets and the pages left and opened again),
// timed one step at a time at the start of a run and after 10,000 steps,
// when every page's history stands at its bound: a step costs the same,
// and the bytes the histories hold ("history_bytes", the five pages' kept
// steps, what "undo all" brings back and the settled values) stay bounded.
// A step is an action of the history's own ("action"), or a sentence read
// on the window's state report and its actions applied, as the step runner
// does ("sentence").
#include <benchmark/benchmark.h>

#include <imgui.h>

#include <random>
#include <string>

#include <fmt/format.h>

#include "app/apply_action.h"
#include "app/app_state.h"
#include "app/page_history.h"
#include "app/start_work.h"
#include "automation/state_report.h"
#include "intent/interpret.h"
#include "window_bench_support.h"
#include "zu/base/num.h"

namespace {

using namespace zu::desktop;
using bench::NoHost;

constexpr const char* kPages[] = {"manning_rectangular_discharge", "theis_drawdown", "rectangular_weir_discharge",
                                  "consolidation_settlement_nc", "hazen_williams_head_loss"};

std::size_t text_bytes(const std::string& s) { return s.capacity() > 15 ? s.capacity() + 1 : 0; }

std::size_t values_bytes(const FormValues& v) {
  std::size_t bytes = v.fields.capacity() * sizeof(v.fields.front());
  for (const auto& [value, unit] : v.fields) bytes += text_bytes(value) + text_bytes(unit);
  return bytes;
}

// What a page's history holds, in bytes.
std::size_t history_bytes(const PageHistory& h) {
  std::size_t bytes = sizeof(PageHistory) + h.steps.capacity() * sizeof(HistoryStep) + values_bytes(h.settled);
  for (const HistoryStep& s : h.steps) bytes += values_bytes(s.before);
  if (h.dropped_own) bytes += values_bytes(*h.dropped_own);
  return bytes;
}

class HistoryRun {
 public:
  HistoryRun() {
    ctx_ = ImGui::CreateContext();
    ImGui::GetIO().IniFilename = nullptr;
    // No compute runs: the history is what is timed.
    app_ = create_app(AppStart{}, std::make_shared<NoHost>(), [](std::function<void()>) { return true; });
    for (const char* key : kPages) open_capability(*app_, kCivilModelId, key, false);
  }
  ~HistoryRun() {
    app_.reset();
    ImGui::DestroyContext(ctx_);
  }

  // One step on the open page: its kind and its value drawn from the run.
  void step(bool sentence) {
    const std::uint32_t op = rng_() % 20;
    if (op == 0) {
      open_capability(*app_, kCivilModelId, kPages[rng_() % std::size(kPages)], false);
      return;
    }
    CapabilityPage* page = app_->page();
    std::vector<const FormField*> numbers;
    for (const FormField& f : page->form.fields)
      if (f.type == "number" && zu::parse_float_text(f.value).value_or(0.0) > 0.0) numbers.push_back(&f);
    const FormField& f = *numbers[rng_() % numbers.size()];
    const std::string value = fmt::format("{:.4g}", *zu::parse_float_text(f.value) * (0.8 + 0.05 * (rng_() % 9)));
    const std::string with_unit = f.unit.empty() ? value : value + " " + f.unit;
    if (!sentence) {
      const StepKind kind = op < 3 ? StepKind::Reset : op < 11 ? StepKind::WhatIf : StepKind::Change;
      next_change_group(*app_, kind);
      if (kind == StepKind::Reset) {
        (void)apply_action(*app_, action::Reset{});
      } else {
        (void)apply_action(*app_, action::Set{f.symbol, value, f.unit.empty() ? std::nullopt : std::optional(f.unit)});
      }
      return;
    }
    const std::string said = op < 3    ? std::string("reset")
                             : op < 7  ? fmt::format("what if {} were {}", f.symbol, with_unit)
                             : op < 11 ? fmt::format("what is the answer if {} is {}?", f.symbol, with_unit)
                                       : fmt::format("set {} to {}", f.symbol, with_unit);
    intent::SentenceOutcome o = intent::interpret_sentence(said, state_report(*app_, window_context()));
    if (const auto* plan = std::get_if<intent::SentencePlan>(&o)) {
      next_change_group(*app_, plan->what_if ? StepKind::WhatIf : StepKind::Change);
      for (const action::Action& a : plan->actions) (void)apply_action(*app_, a);
    }
  }

  // Of the five pages: the open one's history, and those the others left.
  template <class F>
  std::size_t over_pages(F&& of) const {
    const CapabilityPage* page = app_->page();
    std::size_t total = page != nullptr ? of(page->history) : 0;
    for (const auto& [key, left] : app_->left_pages)
      if (page == nullptr || key != page->key) total += of(left.history);
    return total;
  }
  std::size_t bytes() const { return over_pages(history_bytes); }
  std::size_t steps_kept() const {
    return over_pages([](const PageHistory& h) { return h.steps.size(); });
  }

 private:
  ImGuiContext* ctx_ = nullptr;
  std::unique_ptr<DesktopApp> app_;
  std::mt19937 rng_{20260157};
};

// range(0): 0 at the start of a run, 1 after 10,000 steps (the histories at
// their bound); range(1): 1 for sentences, 0 for the history's own actions.
void BM_PageHistoryStep(benchmark::State& state) {
  HistoryRun run;
  const bool sentence = state.range(1) == 1;
  if (state.range(0) == 1)
    for (int i = 0; i < 10000; ++i) run.step(sentence);
  const std::size_t before = run.bytes();
  for (auto _ : state) run.step(sentence);
  state.counters["history_bytes"] = static_cast<double>(run.bytes());
  state.counters["bytes_before"] = static_cast<double>(before);
  state.counters["steps_kept"] = static_cast<double>(run.steps_kept());
}
BENCHMARK(BM_PageHistoryStep)
    ->ArgNames({"after_10000", "sentence"})
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({0, 1})
    ->Args({1, 1})
    ->Iterations(1000)
    ->Unit(benchmark::kMicrosecond);

} // namespace
