//===- resolve_budget_test.cpp - Tests of the figures' re-solve budget ----===//

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "zu/figures/resolve_budget.h"
#include "zu/runtime/work_budget.h"

namespace zu::figures {
namespace {

// A stand-in for a capability: it spends `steps` runtime steps, stopping
// where the work limit refuses one, as a procedure does.
struct StepSolver {
  std::uint64_t steps = 0;
  int calls = 0;
  Answer operator()(std::span<const GivenInput>) {
    ++calls;
    Answer a;
    a.outcome = Outcome::Solved;
    for (std::uint64_t i = 0; i < steps; ++i)
      if (!charge_step().ok()) {
        a.outcome = Outcome::InternalError;
        break;
      }
    return a;
  }
};

// A clock that stands still, so that what the window admits never depends
// on how busy the machine is.
std::chrono::steady_clock::time_point fixed_now() {
  return std::chrono::steady_clock::time_point(std::chrono::hours(1));
}

ResolveBudget budget_with(StepSolver& s) {
  ResolveBudget b;
  b.clock = false;
  b.solve = [&s](std::span<const GivenInput> in) { return s(in); };
  return b;
}

const std::vector<GivenInput> kInputs = {{"q", EngineValue::float_value(1.0)}};

TEST(FigureResolveBudget, CalibratingSolveSetsFirstCost) {
  StepSolver s{500};
  ResolveBudget b = budget_with(s);
  ASSERT_TRUE(resolve_with_inputs(b, kInputs).has_value());
  EXPECT_TRUE(b.first_known);
  EXPECT_EQ(b.first_cost, 2000u);
  EXPECT_EQ(b.used, 2000u);
  EXPECT_EQ(b.started, 1u);
  EXPECT_EQ(b.spent, 0u);
  EXPECT_EQ(b.budgeted, 0u);
  EXPECT_EQ(WorkBudget::current().exhausted(), false);
}

TEST(FigureResolveBudget, DerivedQuantitiesTable) {
  struct Case {
    std::optional<double> ms;
    std::uint64_t first_cost, solve_limit, used;
    std::uint64_t w, cap, allowance;
  } cases[] = {
      // ms 10, first cost 50,000: W = 45 x 50,000; cap 400 even with a limit of 120.
      {10.0, 50000, 120, 0, 2250000, 400, 281250},
      // Without ms: W = 2000 x 400 x 3 / 2; allowance 1.5 first_cost.
      {std::nullopt, 2000, 400, 2000, 1200000, 400, 150000},
      // Near the end of the work the allowance is what is left.
      {std::nullopt, 2000, 400, 1150000, 1200000, 400, 50000},
      // Past the end: at least one step.
      {std::nullopt, 2000, 400, 1300000, 1200000, 400, 1},
      // ms 0.5: 450 / 0.5 = 900 is limited to 400.
      {0.5, 3000, 400, 0, 1200000, 400, 150000},
      // A cheap first solve keeps the request's count limit.
      {10.0, 19999, 120, 0, 899955, 120, 112494},
      // An overflowing product gives 2^63 - 1.
      {std::nullopt, UINT64_MAX / 2, 400, 0, 9223372036854775807u, 400, UINT64_MAX / 2 + UINT64_MAX / 4},
  };
  for (const Case& c : cases) {
    ResolveBudget b;
    b.ms = c.ms;
    b.first_known = true;
    b.first_cost = c.first_cost;
    b.solve_limit = c.solve_limit;
    b.used = c.used;
    EXPECT_EQ(work_total(b), c.w) << c.first_cost;
    EXPECT_EQ(count_cap(b), c.cap) << c.first_cost;
    if (c.first_cost < UINT64_MAX / 4) {
      EXPECT_EQ(resolve_allowance(b), c.allowance) << c.first_cost;
    }
  }
}

TEST(FigureResolveBudget, ExhaustedResolveCountsAndLimitIsClearedAgain) {
  StepSolver s{100};
  ResolveBudget b = budget_with(s);
  ASSERT_TRUE(resolve_with_inputs(b, kInputs));  // calibrates at 2000
  s.steps = 200000;  // more than the allowance, max(1.5 x 2000, 1,200,000 / 8)
  EXPECT_FALSE(resolve_with_inputs(b, kInputs).has_value());
  EXPECT_TRUE(b.exhausted);
  EXPECT_EQ(b.started, 2u);
  EXPECT_EQ(b.budgeted, 1u);
  EXPECT_EQ(b.spent, 150001u);  // the refused step is counted too
  EXPECT_EQ(b.used, 2000u + 150001u);
  EXPECT_FALSE(WorkBudget::current().exhausted());
  // Unlimited again: a long computation outside the budget runs through.
  for (int i = 0; i < 10000; ++i) ASSERT_TRUE(charge_step().ok());
  // The next re-solve within its allowance succeeds and clears the flag.
  s.steps = 10;
  EXPECT_TRUE(resolve_with_inputs(b, kInputs).has_value());
  EXPECT_FALSE(b.exhausted);
}

TEST(FigureResolveBudget, LimitIsClearedWhenTheSolveThrows) {
  ResolveBudget b;
  b.clock = false;
  b.first_known = true;
  b.first_cost = 2000;
  b.solve = [](std::span<const GivenInput>) -> Answer { throw std::runtime_error("boom"); };
  EXPECT_THROW((void)resolve_with_inputs(b, kInputs), std::runtime_error);
  for (int i = 0; i < 10000; ++i) ASSERT_TRUE(charge_step().ok());
}

TEST(FigureResolveBudget, RefusalsDoNotSolveOrCount) {
  StepSolver s{10};
  ResolveBudget b = budget_with(s);
  b.first_known = true;
  b.first_cost = 2000;
  b.used = 1200000;  // W reached
  EXPECT_FALSE(resolve_with_inputs(b, kInputs));
  EXPECT_EQ(s.calls, 0);
  EXPECT_EQ(b.started, 0u);
  EXPECT_EQ(remaining_resolves(b), 0u);

  ResolveBudget c = budget_with(s);
  c.solve_limit = 2;
  EXPECT_EQ(remaining_resolves(c), 2u);  // unknown first cost, clock off: the count alone
  EXPECT_TRUE(resolve_with_inputs(c, kInputs));
  EXPECT_TRUE(resolve_with_inputs(c, kInputs));
  EXPECT_FALSE(resolve_with_inputs(c, kInputs));
  EXPECT_EQ(s.calls, 2);
  EXPECT_EQ(remaining_resolves(c), 0u);

  ResolveBudget late = budget_with(s);
  late.clock = true;
  late.now = fixed_now;
  late.start = fixed_now() - std::chrono::milliseconds(300);
  EXPECT_FALSE(resolve_with_inputs(late, kInputs));
  EXPECT_EQ(late.started, 0u);
  EXPECT_EQ(remaining_resolves(late), 0u);
}

// Asking in advance applies the same three tests as the re-solve itself.
TEST(FigureResolveBudget, AdmissionAskedInAdvance) {
  StepSolver s{10};
  ResolveBudget b = budget_with(s);
  b.solve_limit = 1;
  EXPECT_TRUE(resolve_admitted(b));
  EXPECT_TRUE(resolve_with_inputs(b, kInputs));
  EXPECT_FALSE(resolve_admitted(b));  // the count
  ResolveBudget w = budget_with(s);
  w.first_known = true;
  w.first_cost = 2000;
  w.used = 1199999;
  EXPECT_TRUE(resolve_admitted(w));
  w.used = 1200000;
  EXPECT_FALSE(resolve_admitted(w));  // the work
  ResolveBudget late = budget_with(s);
  late.clock = true;
  late.now = fixed_now;
  late.start = fixed_now() - std::chrono::milliseconds(250);
  EXPECT_FALSE(resolve_admitted(late));  // the clock
  late.clock = false;
  EXPECT_TRUE(resolve_admitted(late));
  EXPECT_EQ(s.calls, 1);
}

// Without a model the outputs are the answer's values as they come.
TEST(FigureResolveBudget, ResolvedOutputsWithoutAModel) {
  ResolveBudget b;
  Answer a;
  a.values = {{"y", EngineValue::float_value(2), "m"}};
  const std::vector<OutputEntry> out = resolved_outputs(b, a);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].name, "y");
  EXPECT_EQ(out[0].unit, "m");
  EXPECT_EQ(out[0].meaning, "");
}

TEST(FigureResolveBudget, UnsolvedAnswerCountsButGivesNothing) {
  ResolveBudget b;
  b.clock = false;
  b.solve = [](std::span<const GivenInput>) {
    Answer a;
    a.outcome = Outcome::InvalidInput;
    return a;
  };
  EXPECT_FALSE(resolve_with_inputs(b, kInputs));
  EXPECT_EQ(b.started, 1u);
}

TEST(FigureResolveBudget, RemainingByWorkAndTime) {
  ResolveBudget b;
  b.clock = false;
  b.first_known = true;
  b.first_cost = 2000;
  b.solve_limit = 400;
  b.used = 2000 + 100000;
  b.spent = 100000;
  b.budgeted = 10;
  b.started = 11;
  // (1,200,000 - 102,000) / 10,000 = 109, below the count room of 389.
  EXPECT_EQ(remaining_resolves(b), 109u);
  // With the clock on, 100 ms elapsed and 10 started: (250,000 - 100,000) / 10,000 = 15.
  ResolveBudget t;
  t.clock = true;
  t.now = fixed_now;
  t.first_known = false;
  t.started = 10;
  t.start = fixed_now() - std::chrono::milliseconds(100);
  EXPECT_EQ(remaining_resolves(t), 15u);
  t.start = fixed_now() - std::chrono::microseconds(100001);
  EXPECT_EQ(remaining_resolves(t), 14u);
}

TEST(FigureResolveBudget, ReplaceInputText) {
  const std::vector<GivenInput> in = {{"a", EngineValue::int_value(1)},
                                      {"b", EngineValue::float_value(2.5)},
                                      {"a", EngineValue::text("x")}};
  const auto out = replace_input_text(in, "a", "p & q");
  ASSERT_EQ(out.size(), 3u);
  EXPECT_EQ(out[0].second, EngineValue::text("p & q"));
  EXPECT_EQ(out[1].second, in[1].second);
  EXPECT_EQ(out[2].second, EngineValue::text("p & q"));
  EXPECT_EQ(replace_input_text(in, "zz", "t"), in);
}

} // namespace
} // namespace zu::figures
