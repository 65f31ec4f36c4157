//===- hook_allowance_test.cpp - Tests of the allowance on a figure hook's re-solves --===//
//
// The allowance that bounds a figure hook's re-solves: what it refuses
// before admission (a non-finite override, a context at its solve limit)
// neither solves, nor counts, nor calibrates; what it admits counts once in
// the context and once in the budget; allowances nest. Expected values are
// counts, and the Froude numbers solved come from data/hook_allowance_expected.py.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "figures/chooser_support.h"
#include "zu/figure_helpers/hook_allowance.h"

namespace zu::figure_helpers {
namespace {

// The calls that reached the model's procedure on this thread.
thread_local int g_hook_calls = 0;

NativeResult counting_hook(std::string_view key, const InputMap& in) {
  ++g_hook_calls;
  return figures::testing::flow_regime_hook(key, in);
}

struct Fixture {
  Model model = figures::testing::flow_regime_model();
  figures::FigureContext ctx;

  explicit Fixture(std::uint64_t solve_limit, std::uint64_t solves_used = 0) {
    g_hook_calls = 0;
    model.compute = counting_hook;
    ctx.model = &model;
    ctx.key = "flow_regime";
    ctx.inputs = {{"V", EngineValue::text("2.5 m/s")}, {"h", EngineValue::text("0.6 m")}};
    ctx.solve_limit = solve_limit;
    ctx.solves_used = solves_used;
  }
};

using Overrides = std::vector<std::pair<std::string, double>>;

std::optional<double> froude(const std::optional<Answer>& a) {
  if (!a) return std::nullopt;
  return figures::answer_number(*a, "Fr");
}

// [SECTION] Refused before admission

// A non-finite override is refused before the budget sees it: the budget's
// first re-solve, which calibrates it, is still to come.
TEST(HookAllowance, NonFiniteOverridesAreRefusedBeforeAdmission) {
  const double inf = std::numeric_limits<double>::infinity();
  const std::vector<std::pair<const char*, Overrides>> cases = {
      {"NaN depth", {{"h", std::nan("")}}},
      {"infinite depth", {{"h", inf}}},
      {"minus infinite speed", {{"V", -inf}}},
      {"finite, then NaN", {{"V", 3.0}, {"h", std::nan("")}}},
  };
  for (const auto& [name, overrides] : cases) {
    Fixture f(10);
    HookAllowance allowance(f.ctx);
    EXPECT_FALSE(bounded_resolve(f.ctx, overrides)) << name;
    EXPECT_EQ(g_hook_calls, 0) << name;
    EXPECT_EQ(f.ctx.solves_used, 0u) << name;
    EXPECT_EQ(allowance.budget().started, 0u) << name;
    EXPECT_FALSE(allowance.budget().first_known) << name;
  }
}

// A context whose solve count is spent is refused before admission by both
// entries; one solve short of it, the re-solve runs and spends the last one.
TEST(HookAllowance, TheContextsSolveLimitIsAppliedBeforeAdmission) {
  struct Row {
    const char* name;
    std::uint64_t limit, used;
    bool solves;
  };
  const std::vector<Row> rows = {
      {"none used of none", 0, 0, false},
      {"at the limit", 3, 3, false},
      {"past the limit", 3, 5, false},
      {"one left", 3, 2, true},
      {"all left", 3, 0, true},
  };
  // Fr at V = 2.5 m/s, h = 0.6 m: 2.5 / sqrt(9.80665 * 0.6).
  const double fr = 1.0306330037984788;
  const std::vector<GivenInput> other = {{"V", EngineValue::text("2.5 m/s")}, {"h", EngineValue::text("0.6 m")}};
  for (const Row& r : rows) {
    for (const bool other_entry : {false, true}) {
      const std::string name = std::string(r.name) + (other_entry ? " (solve_other)" : " (resolve)");
      Fixture f(r.limit, r.used);
      HookAllowance allowance(f.ctx);
      const std::optional<Answer> a =
          other_entry ? bounded_solve_other(f.ctx, "flow_regime", other) : bounded_resolve(f.ctx, Overrides{});
      ASSERT_EQ(a.has_value(), r.solves) << name;
      EXPECT_EQ(g_hook_calls, r.solves ? 1 : 0) << name;
      EXPECT_EQ(f.ctx.solves_used, r.used + (r.solves ? 1 : 0)) << name;
      EXPECT_EQ(allowance.budget().started, r.solves ? 1u : 0u) << name;
      if (r.solves) {
        EXPECT_DOUBLE_EQ(*froude(a), fr) << name;
      }
    }
  }
}

// [SECTION] Admitted

// A re-solve the procedure refuses gives nothing, yet it was admitted: it
// counts in the context and in the budget, and it calibrated the budget.
TEST(HookAllowance, ARefusedReSolveCountsOnceInEach) {
  Fixture f(10);
  HookAllowance allowance(f.ctx);
  EXPECT_FALSE(bounded_resolve(f.ctx, Overrides{{"h", -1.0}}));
  EXPECT_EQ(g_hook_calls, 1);
  EXPECT_EQ(f.ctx.solves_used, 1u);
  EXPECT_EQ(allowance.budget().started, 1u);
  EXPECT_TRUE(allowance.budget().first_known);
  // The next one is budgeted, and solves: Fr = 2.5 / sqrt(9.80665 * 0.25).
  EXPECT_DOUBLE_EQ(*froude(bounded_resolve(f.ctx, Overrides{{"h", 0.25}})), 1.5966497839052936);
  EXPECT_EQ(allowance.budget().started, 2u);
  EXPECT_EQ(allowance.budget().budgeted, 1u);
}

// Without an open allowance only the context's count applies.
TEST(HookAllowance, WithoutAnAllowanceTheContextAloneCounts) {
  Fixture f(2);
  ASSERT_EQ(HookAllowance::current(), nullptr);
  EXPECT_TRUE(bounded_resolve(f.ctx, Overrides{}));
  EXPECT_TRUE(bounded_solve_other(f.ctx, "flow_regime", f.ctx.inputs));
  EXPECT_FALSE(bounded_resolve(f.ctx, Overrides{}));
  EXPECT_EQ(g_hook_calls, 2);
  EXPECT_EQ(f.ctx.solves_used, 2u);
}

// [SECTION] Nesting

// The innermost allowance applies; closing it opens the outer one again, and
// closing that leaves none.
TEST(HookAllowance, AllowancesNest) {
  Fixture f(10);
  {
    HookAllowance outer(f.ctx);
    EXPECT_EQ(HookAllowance::current(), &outer);
    {
      HookAllowance inner(f.ctx);
      EXPECT_EQ(HookAllowance::current(), &inner);
      EXPECT_TRUE(bounded_resolve(f.ctx, Overrides{}));
      EXPECT_EQ(inner.budget().started, 1u);
      EXPECT_EQ(outer.budget().started, 0u);
    }
    EXPECT_EQ(HookAllowance::current(), &outer);
    EXPECT_TRUE(bounded_solve_other(f.ctx, "flow_regime", f.ctx.inputs));
    EXPECT_EQ(outer.budget().started, 1u);
    // The outer budget's count cap is the context's limit, not a default.
    outer.budget().started = 10;
    EXPECT_FALSE(bounded_resolve(f.ctx, Overrides{}));
    EXPECT_EQ(g_hook_calls, 2);
  }
  EXPECT_EQ(HookAllowance::current(), nullptr);
}

} // namespace
} // namespace zu::figure_helpers
