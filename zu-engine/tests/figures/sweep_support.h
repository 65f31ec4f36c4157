//===- sweep_support.h - Stand-in capabilities and budgets for the sweep tests --===//
//
// Stand-in capabilities for the sweep tests: a function of the given inputs
// answers like a solve, and a budget counts its re-solves without a clock.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "zu/base/json.h"
#include "zu/figures/answer_facts.h"
#include "zu/figures/resolve_budget.h"
#include "zu/figures/values.h"

namespace zu::figures::testing {

inline EngineValue number_value(double x) { return EngineValue(JsonValue::number(json_double_text(x))); }

// The number a given input holds, as the sweep wrote it ("2.0 m", "3").
inline double input_number(std::span<const GivenInput> inputs, const std::string& name) {
  for (const GivenInput& g : inputs) {
    if (g.first != name) continue;
    if (g.second.is_int()) return static_cast<double>(g.second.as_int());
    if (g.second.is_float()) return g.second.as_float();
    if (g.second.is_text())
      if (const auto nu = number_and_unit(g.second.as_text())) return nu->value;
  }
  return std::numeric_limits<double>::quiet_NaN();
}

// A SOLVED answer with the given outputs (name, value) and no units.
inline Answer solved(const std::vector<std::pair<std::string, EngineValue>>& outputs) {
  Answer a;
  a.outcome = Outcome::Solved;
  for (const auto& [name, value] : outputs) a.values.push_back(OutputValue{name, value, ""});
  return a;
}

inline Answer refused() {
  Answer a;
  a.outcome = Outcome::InvalidInput;
  a.message = "refused";
  return a;
}

// A budget of `limit` re-solves, the cost of one solve known, no clock: its
// remaining re-solves are exactly the count left.
inline ResolveBudget counted_budget(std::uint64_t limit, ResolveFn fn) {
  ResolveBudget b;
  b.clock = false;
  b.first_known = true;
  b.first_cost = 2000;
  b.solve_limit = limit;
  b.solve = std::move(fn);
  return b;
}

inline InputSpec number_spec(const std::string& symbol, const std::string& type = "number",
                             const std::string& meaning = "") {
  InputSpec s;
  s.symbol = symbol;
  s.kind = "number";
  s.type = type;
  s.meaning = meaning;
  return s;
}

} // namespace zu::figures::testing
