//===- civil_gradually_varied_flow_test.cpp - Tests of the gradually varied flow length --===//
//
// Gradually varied flow length: the six profiles with their lengths to the
// last printed digit, refusals in their check order, the 2% band's edges,
// the sign of L, and the working precision after every way out.
// Expected values: tests/data/gradually_varied_flow_expected.py (CPython with
// mpmath at 30 digits for the integral, not run by CI).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>

#include "procedures/hydraulics/gradually_varied_flow.h"
#include "zu/runtime/mpf_bridge.h"
#include "zu/runtime/work_budget.h"
#include "civil_test_support.h"

namespace zu::civil {
namespace {

using namespace civil::test;

PyResult gvf(double Q, double b, double S0, double n, double y1, double y2) {
  return gradually_varied_flow_length(f(Q), f(b), f(S0), f(n), f(y1), f(y2));
}

// The depth whose 0.98 is exactly the normal depth of the first channel,
// and the double just below it (gradually_varied_flow_expected.py).
constexpr double kAtBandEdge = 2.616146801439669;
constexpr double kInsideBand = 2.6161468014396685;

TEST(GraduallyVariedFlow, Profiles) {
  const Case cases[] = {
      {"mild, above both: M1", [] { return gvf(20, 5, 0.0004, 0.015, 4, 3); },
       "{'L': -4594.58618746, 'yn': 2.56382386541, 'yc': 1.17710984427, 'profile': 'M1'}"},
      {"mild, swapped", [] { return gvf(20, 5, 0.0004, 0.015, 3, 4); },
       "{'L': 4594.58618746, 'yn': 2.56382386541, 'yc': 1.17710984427, 'profile': 'M1'}"},
      {"mild, between: M2", [] { return gvf(20, 5, 0.0004, 0.015, 2.4, 1.6); },
       "{'L': 2438.48632369, 'yn': 2.56382386541, 'yc': 1.17710984427, 'profile': 'M2'}"},
      {"mild, below both: M3", [] { return gvf(20, 5, 0.0004, 0.015, 0.5, 0.9); },
       "{'L': 91.2867458398, 'yn': 2.56382386541, 'yc': 1.17710984427, 'profile': 'M3'}"},
      {"steep, above both: S1", [] { return gvf(20, 5, 0.01, 0.015, 1.6, 2.5); },
       "{'L': 77.1854325614, 'yn': 0.824952461873, 'yc': 1.17710984427, 'profile': 'S1'}"},
      {"steep, between: S2", [] { return gvf(20, 5, 0.01, 0.015, 1.1, 0.9); },
       "{'L': 37.1053387401, 'yn': 0.824952461873, 'yc': 1.17710984427, 'profile': 'S2'}"},
      {"steep, below both: S3", [] { return gvf(20, 5, 0.01, 0.015, 0.3, 0.55); },
       "{'L': 76.5796949137, 'yn': 0.824952461873, 'yc': 1.17710984427, 'profile': 'S3'}"},
      {"documented check Q 21", [] { return gvf(21, 5, 0.0004, 0.015, 4, 3); },
       "{'L': -5103.98375508, 'yn': 2.6599118306, 'yc': 1.21602692512, 'profile': 'M1'}"},
      {"small channel", [] { return gvf(0.35, 0.8, 0.002, 0.013, 0.9, 0.6); },
       "{'L': -174.993377032, 'yn': 0.378778621302, 'yc': 0.269212798403, 'profile': 'M1'}"},
      {"depths 5e-6 apart", [] { return gvf(20, 5, 0.0004, 0.015, 4, 4 - 5e-6); },
       "{'L': -0.0178278774632, 'yn': 2.56382386541, 'yc': 1.17710984427, 'profile': 'M1'}"},
      {"normal depth exactly at 0.98 of the smaller depth", [] { return gvf(20, 5, 0.0004, 0.015, kAtBandEdge, 4); },
       "{'L': 9948.39204645, 'yn': 2.56382386541, 'yc': 1.17710984427, 'profile': 'M1'}"},
  };
  expect_cases(cases);
}

// The first failing check decides, in the procedure's order.
TEST(GraduallyVariedFlow, RefusalsInCheckOrder) {
  const std::string normal = "Value: the depths must stay on one side of (and 2% away from) the normal depth";
  const std::string critical = "Value: the depths must stay on one side of (and 2% away from) the critical depth";
  const Case cases[] = {
      {"Q infinite", [] { return gvf(kInf, 5, 0.0004, 0.015, 4, 3); }, "Value: Q must be a finite number"},
      // Finiteness of all four before the sign of any.
      {"y2 NaN after Q negative", [] { return gvf(-1, 5, 0.0004, 0.015, 4, kNaN); },
       "Value: y2 must be a finite number"},
      {"b zero", [] { return gvf(20, 0, 0.0004, 0.015, 4, 3); }, "Value: b must be positive"},
      {"y1 negative", [] { return gvf(20, 5, 0.0004, 0.015, -4, 3); }, "Value: y1 must be positive"},
      // The depths before the slope and roughness.
      {"y2 zero before a bad slope", [] { return gvf(20, 5, -1, 0.015, 4, 0); }, "Value: y2 must be positive"},
      // The slope goes by the name S.
      {"slope NaN", [] { return gvf(20, 5, kNaN, 0.015, 4, 3); }, "Value: S must be a finite number"},
      {"slope zero", [] { return gvf(20, 5, 0, 0.015, 4, 3); }, "Value: S must be positive"},
      {"slope zero before n negative", [] { return gvf(20, 5, 0, -1, 4, 3); }, "Value: S must be positive"},
      {"n infinite before slope zero", [] { return gvf(20, 5, 0, kInf, 4, 3); }, "Value: n must be a finite number"},
      {"slope 1", [] { return gvf(20, 5, 1, 0.015, 4, 3); }, "Value: the slope S is a fraction (m/m) below 1"},
      {"n 0.3", [] { return gvf(20, 5, 0.0004, 0.3, 4, 3); }, "Value: Manning's n must lie between 0.005 and 0.2"},
      {"n 0.004", [] { return gvf(20, 5, 0.0004, 0.004, 4, 3); },
       "Value: Manning's n must lie between 0.005 and 0.2"},
      {"equal depths", [] { return gvf(20, 5, 0.0004, 0.015, 4, 4); }, "Value: the two depths must differ"},
      {"depths 3e-6 apart", [] { return gvf(20, 5, 0.0004, 0.015, 4, 4 - 3e-6); },
       "Value: the two depths must differ"},
      // Before the normal depth is sought.
      {"equal depths in a channel too small", [] { return gvf(1e9, 0.1, 0.0004, 0.015, 4, 4); },
       "Value: the two depths must differ"},
      {"a channel too small", [] { return gvf(1e9, 0.1, 0.0004, 0.015, 4, 3); },
       "Value: no root in the admissible range"},
      {"depths across the normal depth", [] { return gvf(20, 5, 0.0004, 0.015, 3, 2); }, normal.c_str()},
      {"depths near the critical depth", [] { return gvf(20, 5, 0.0004, 0.015, 1.2, 1.0); }, critical.c_str()},
      {"both depths in the band: normal named", [] { return gvf(20, 5, 0.0004, 0.015, 1, 3); }, normal.c_str()},
      {"normal depth just inside the band", [] { return gvf(20, 5, 0.0004, 0.015, kInsideBand, 4); },
       normal.c_str()},
  };
  expect_cases(cases);
}

// Swapping the depths negates L bit for bit and changes nothing else.
TEST(GraduallyVariedFlow, SwappingTheDepthsNegatesL) {
  const double pairs[][2] = {{4, 3}, {2.4, 1.6}, {0.5, 0.9}, {4, 3.5}};
  for (const auto& p : pairs) {
    const PyResult there = gvf(20, 5, 0.0004, 0.015, p[0], p[1]);
    const PyResult back = gvf(20, 5, 0.0004, 0.015, p[1], p[0]);
    ASSERT_TRUE(there.ok() && back.ok()) << p[0] << ", " << p[1];
    const auto& a = there.value().as_dict().items;
    const auto& b = back.value().as_dict().items;
    EXPECT_EQ(a[0].second.as_float(), -b[0].second.as_float()) << p[0];
    for (std::size_t k = 1; k < a.size(); ++k) EXPECT_EQ(value_repr(a[k].second), value_repr(b[k].second)) << k;
  }
}

// The thread's working precision is the one it had before, after a result,
// a refusal before the quadrature and a failure inside it.
TEST(GraduallyVariedFlow, WorkingPrecisionRestored) {
  const std::uint64_t before = mp_precision();
  set_mp_precision(100);
  EXPECT_TRUE(gvf(20, 5, 0.0004, 0.015, 4, 3).ok());
  EXPECT_EQ(mp_precision(), 100u);
  EXPECT_FALSE(gvf(20, 5, 0.0004, 0.015, 3, 2).ok());
  EXPECT_EQ(mp_precision(), 100u);
  // A work limit that runs out inside the quadrature: the run up to it
  // (checks and bisection) costs far fewer steps than the integral.
  WorkBudget& budget = WorkBudget::current();
  const std::uint64_t start = budget.steps();
  EXPECT_TRUE(gvf(20, 5, 0.0004, 0.015, 4, 3).ok());
  const std::uint64_t whole = budget.steps() - start;
  const PyResult cut = under_work_limit(whole - 50, [] { return gvf(20, 5, 0.0004, 0.015, 4, 3); });
  EXPECT_EQ(outcome_text(cut), "other: work limit");
  EXPECT_EQ(mp_precision(), 100u);
  set_mp_precision(before);
  EXPECT_TRUE(gvf(20, 5, 0.0004, 0.015, 4, 3).ok());
  EXPECT_EQ(mp_precision(), before);
}

} // namespace
} // namespace zu::civil
