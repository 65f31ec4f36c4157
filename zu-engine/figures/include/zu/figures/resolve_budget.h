//===- resolve_budget.h - Re-solves of a figure request under the work budget -===//
//
// Every generic figure solves the answer's capability again through
// resolve_with_inputs, which admits a re-solve only while a count of solves,
// a total of work steps and (with the clock on) 250 ms hold, and runs each
// admitted re-solve with an allowance on the thread's WorkBudget so that one
// runaway procedure cannot eat the whole budget. The first solve calibrates:
// its step count, at least 2000, is the unit of everything else.
//
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "zu/engine/answer.h"
#include "zu/engine/model.h"
#include "zu/engine/solve.h"
#include "zu/figures/answer_facts.h"

namespace zu::figures {

// Solves the request's capability at other inputs; the engine's solve by
// default (make_resolve_budget), another function in tests.
using ResolveFn = std::function<Answer(std::span<const GivenInput>)>;

struct ResolveBudget {
  std::optional<double> ms;  // only a positive finite "ms"
  bool first_known = false;
  std::uint64_t first_cost = 0;
  // The monotonic clock the time window is read on; tests hand in their own.
  std::chrono::steady_clock::time_point (*now)() = &std::chrono::steady_clock::now;
  std::chrono::steady_clock::time_point start = now();
  ResolveFn solve;
  // What the re-solves solve: the answer's outputs are read against this
  // model's capability (answer_outputs); absent in tests that solve with a
  // stand-in function and read the values as they come.
  const Model* model = nullptr;
  std::string key;
  std::optional<std::string> target;
  std::uint64_t started = 0;
  std::uint64_t solve_limit = 400;
  std::uint64_t spent = 0;
  std::uint64_t budgeted = 0;
  std::uint64_t used = 0;
  bool exhausted = false;
  // The chooser sets it from the request; a budget built by hand runs
  // without the time window, so what it admits depends on counts alone.
  bool clock = false;
};

// A budget whose re-solves call the engine's solve(model, key, inputs, target).
// The model must outlive the budget.
ResolveBudget make_resolve_budget(const Model& model, std::string key, std::optional<std::string> target);

// The work total W, the count cap and one budgeted re-solve's allowance.
std::uint64_t work_total(const ResolveBudget& b);
std::uint64_t count_cap(const ResolveBudget& b);
std::uint64_t resolve_allowance(const ResolveBudget& b);

// The three admission tests (count, work and, with the clock on, time) that
// resolve_with_inputs applies first; builders ask in advance with it.
bool resolve_admitted(const ResolveBudget& b);

// The answer when admitted and "SOLVED" within its allowance; nothing
// otherwise (b.exhausted tells that the allowance ran out). The thread's
// work limit is unlimited again on every way out.
std::optional<Answer> resolve_with_inputs(ResolveBudget& b, std::span<const GivenInput> inputs);

// The output entries of a re-solved answer (answer_outputs over the
// budget's model and key; without a model, the values with no meanings).
std::vector<OutputEntry> resolved_outputs(const ResolveBudget& b, const Answer& answer);

// How many more re-solves the budget would still admit, by count, by work at
// the average cost so far, and by the time left at the average time so far.
std::uint64_t remaining_resolves(const ResolveBudget& b);

// A copy of the inputs in which every input of that name is given as the text.
std::vector<GivenInput> replace_input_text(std::span<const GivenInput> inputs, std::string_view name,
                                           std::string_view text);

} // namespace zu::figures
