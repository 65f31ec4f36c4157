//===- civil_groundwater_test.cpp - Tests of Darcy, Dupuit and Cooper-Jacob groundwater --===//
//
// Groundwater: layered Darcy flow and the falling-head permeameter, Dupuit
// flow with recharge and the Cooper-Jacob straight line. Worked values,
// every check in its order with its message, and the edges that matter:
// the snapped interface heads, a divide at or beyond a water body, a
// zero-drawdown time outside the float range.
// Expected values: tests/data/groundwater_hydrology_expected.py (CPython, not run by CI).
#include <gtest/gtest.h>

#include <cmath>
#include <span>
#include <string>

#include "civil_test_support.h"
#include "procedures/groundwater/cooper_jacob.h"
#include "procedures/groundwater/darcy.h"
#include "procedures/groundwater/dupuit.h"
#include "zu/runtime/repr.h"

namespace zu::civil {
namespace {

using namespace civil::test;

// [SECTION] Layered Darcy flow

TEST(GroundwaterDarcy, WorkedValues) {
  const Case cases[] = {
      {"documented, one layer", [] { return darcy_flow_layered_soil(fl({2.0}), fl({1e-05}), f(10.0), f(0.5)); },
       "{'Q': 2.5e-05, 'q': 2.5e-06, 'Kv': 1e-05, 'Kh': 1e-05, 'heads': [0.0]}"},
      {"documented, three layers",
       [] { return darcy_flow_layered_soil(fl({1.5, 2.0, 1.0}), fl({2e-05, 5e-07, 0.0001}), f(50.0), f(3.0)); },
       "{'Q': 3.67197062424e-05, 'q': 7.34394124847e-07, 'Kv': 1.10159118727e-06, 'Kh': 2.91111111111e-05, "
       "'heads': [2.94492044064, 0.00734394124847]}"},
      // The less permeable layer takes almost all of the head.
      {"two equal layers",
       [] { return darcy_flow_layered_soil(fl({1, 1}), fl({1e-4, 1e-6}), f(1.0), f(1.0)); },
       "{'Q': 9.90099009901e-07, 'q': 9.90099009901e-07, 'Kv': 1.9801980198e-06, 'Kh': 5.05e-05, "
       "'heads': [0.990099009901]}"},
      {"four layers",
       [] { return darcy_flow_layered_soil(fl({0.5, 1.2, 2.0, 0.8}), fl({3e-4, 2e-6, 5e-5, 1e-7}), f(12.5), f(4.0)); },
       "{'Q': 5.78592092575e-06, 'q': 4.6287367406e-07, 'Kv': 5.20732883317e-07, 'Kh': 5.61066666667e-05, "
       "'heads': [3.99922854388, 3.72150433944, 3.70298939248]}"},
      // The first layer takes the whole head but for rounding: the face
      // below it is recorded as 0.0 within 1e-12 dh, not just above.
      {"a face within 1e-12 dh of zero",
       [] { return darcy_flow_layered_soil(fl({1, 1}), fl({1e-3, 1e12}), f(1.0), f(1.0)); },
       "{'Q': 0.001, 'q': 0.001, 'Kv': 0.002, 'Kh': 500000000000.0, 'heads': [0.0]}"},
      {"a face just above the snap",
       [] { return darcy_flow_layered_soil(fl({1, 1}), fl({1e-3, 1e8}), f(1.0), f(1.0)); },
       "{'Q': 0.00099999999999, 'q': 0.00099999999999, 'Kv': 0.00199999999998, 'Kh': 50000000.0005, "
       "'heads': [1.00000008274e-11]}"},
      {"ints and a tuple",
       [] { return darcy_flow_layered_soil(make_tuple({i(3), i(1)}), make_list({i(2), i(1)}), i(4), i(2)); },
       "{'Q': 3.2, 'q': 0.8, 'Kv': 1.6, 'Kh': 1.75, 'heads': [0.8]}"},
  };
  expect_cases(cases);
}

TEST(GroundwaterDarcy, ChecksAndTheirOrder) {
  const Case cases[] = {
      {"not a list", [] { return darcy_flow_layered_soil(f(2.0), fl({1e-5}), f(10.0), f(0.5)); },
       "Value: thicknesses must be a list of numbers"},
      {"empty thicknesses", [] { return darcy_flow_layered_soil(fl({}), fl({1e-5}), f(10.0), f(0.5)); },
       "Value: thicknesses must be a list of numbers"},
      {"a bool thickness",
       [] { return darcy_flow_layered_soil(make_list({PyValue::from_bool(true)}), fl({1e-5}), f(10.0), f(0.5)); },
       "Value: thicknesses must hold finite numbers"},
      {"zero thickness",
       [] { return darcy_flow_layered_soil(fl({1, 0}), fl({1e-5, 1e-5}), f(10.0), f(0.5)); },
       "Value: every entry of thicknesses must be positive"},
      {"three thicknesses, two conductivities",
       [] { return darcy_flow_layered_soil(fl({1.5, 2, 1}), fl({2e-5, 5e-7}), f(50.0), f(3.0)); },
       "Value: conductivities must have 3 entries"},
      {"three thicknesses, four conductivities",
       [] { return darcy_flow_layered_soil(fl({1.5, 2, 1}), fl({2e-5, 5e-7, 1e-4, 1e-4}), f(50.0), f(3.0)); },
       "Value: conductivities must have 3 entries"},
      {"zero conductivity before the count",
       [] { return darcy_flow_layered_soil(fl({1.5, 2, 1}), fl({2e-5, 0.0}), f(50.0), f(3.0)); },
       "Value: every entry of conductivities must be positive"},
      {"thicknesses before conductivities",
       [] { return darcy_flow_layered_soil(fl({kNaN}), fl({0.0}), f(50.0), f(3.0)); },
       "Value: thicknesses must hold finite numbers"},
      {"A zero", [] { return darcy_flow_layered_soil(fl({2.0}), fl({1e-5}), f(0.0), f(0.5)); },
       "Value: A must be positive"},
      {"A infinite before dh", [] { return darcy_flow_layered_soil(fl({2.0}), fl({1e-5}), f(kInf), f(kNaN)); },
       "Value: A must be a finite number"},
      {"dh NaN", [] { return darcy_flow_layered_soil(fl({2.0}), fl({1e-5}), f(10.0), f(kNaN)); },
       "Value: dh must be a finite number"},
      {"dh zero", [] { return darcy_flow_layered_soil(fl({2.0}), fl({1e-5}), f(10.0), f(0.0)); },
       "Value: the head difference must be positive"},
      {"dh negative", [] { return darcy_flow_layered_soil(fl({2.0}), fl({1e-5}), f(10.0), f(-0.5)); },
       "Value: the head difference must be positive"},
  };
  expect_cases(cases);
}

// Every H_i/K_i underflowing leaves an exact zero to divide by: an internal
// failure on inputs at the edge of the float range, never a refusal.
TEST(GroundwaterDarcy, ResistancesUnderflowingAllTheWayIsInternal) {
  EXPECT_EQ(outcome(darcy_flow_layered_soil(fl({5e-324}), fl({1e308}), f(10.0), f(0.5))), "ZeroDivision");
}

// n layers give n - 1 interface heads falling from dh toward 0.
TEST(GroundwaterDarcy, InterfaceHeadsFallInFlowOrder) {
  PyResult r = darcy_flow_layered_soil(fl({1, 2, 3, 4, 5}), fl({1e-5, 3e-6, 2e-4, 7e-7, 5e-5}), f(1.0), f(2.0));
  ASSERT_TRUE(r.ok());
  const PyValue heads = lookup(r.value(), "heads").value();
  const auto& h = heads.as_list().items;
  ASSERT_EQ(h.size(), 4u);
  double above = 2.0;
  for (const PyValue& v : h) {
    EXPECT_LT(v.as_float(), above);
    EXPECT_GT(v.as_float(), 0.0);
    above = v.as_float();
  }
}

// [SECTION] Falling-head permeameter

TEST(GroundwaterFallingHead, WorkedValuesAndChecks) {
  const Case cases[] = {
      {"documented 1", [] { return falling_head_permeability(f(0.01), f(0.075), f(0.15), f(1.0), f(0.6), f(600.0)); },
       "{'K': 2.27033610563e-06, 'K_cm_s': 0.000227033610563}"},
      {"documented 2", [] { return falling_head_permeability(f(0.006), f(0.1), f(0.12), f(0.8), f(0.4), f(1800.0)); },
       "{'K': 1.66355323334e-07, 'K_cm_s': 1.66355323334e-05}"},
      // No check relates the two diameters.
      {"standpipe wider than the sample",
       [] { return falling_head_permeability(f(0.1), f(0.075), f(0.15), f(1.0), f(0.6), f(600.0)); },
       "{'K': 0.000227033610563, 'K_cm_s': 0.0227033610563}"},
      {"heads rising", [] { return falling_head_permeability(f(0.01), f(0.075), f(0.15), f(0.6), f(1.0), f(600.0)); },
       "Value: the head must fall: h2 < h1"},
      {"heads equal", [] { return falling_head_permeability(f(0.01), f(0.075), f(0.15), f(1.0), f(1.0), f(600.0)); },
       "Value: the head must fall: h2 < h1"},
      {"t zero", [] { return falling_head_permeability(f(0.01), f(0.075), f(0.15), f(1.0), f(0.6), f(0.0)); },
       "Value: t must be positive"},
      {"h1 infinite before t zero",
       [] { return falling_head_permeability(f(0.01), f(0.075), f(0.15), f(kInf), f(0.6), f(0.0)); },
       "Value: h1 must be a finite number"},
      {"d negative", [] { return falling_head_permeability(f(-0.01), f(0.075), f(0.15), f(1.0), f(0.6), f(600.0)); },
       "Value: d must be positive"},
      {"signs after finiteness",
       [] { return falling_head_permeability(f(-0.01), f(0.075), f(0.15), f(1.0), f(0.6), f(kNaN)); },
       "Value: t must be a finite number"},
      {"D before L", [] { return falling_head_permeability(f(0.01), f(0.0), f(-0.15), f(1.0), f(0.6), f(600.0)); },
       "Value: D must be positive"},
  };
  expect_cases(cases);
}

// [SECTION] Dupuit flow with recharge

TEST(GroundwaterDupuit, WorkedValues) {
  const Case cases[] = {
      // 10 m/d and 300 mm/yr, as the engine converts them.
      {"documented, divide behind the first body",
       [] { return dupuit_flow_with_recharge(f(10 / kDay), f(12.0), f(9.0), f(600.0), f(300 * 0.001 / kYear)); },
       "{'q0': 3.22446098563e-06, 'qL': 8.92831679215e-06, 'x_divide': -339.1875, 'h_max': 12.0}"},
      {"documented, equal heads",
       [] { return dupuit_flow_with_recharge(f(2 / kDay), f(8.0), f(8.0), f(400.0), f(500 * 0.001 / kYear)); },
       "{'q0': -3.1688087814e-06, 'qL': 3.1688087814e-06, 'x_divide': 200.0, 'h_max': 9.55921063014}"},
      {"divide between the bodies",
       [] { return dupuit_flow_with_recharge(f(1e-4), f(10.0), f(8.0), f(1000.0), f(1e-8)); },
       "{'q0': -3.2e-06, 'qL': 6.8e-06, 'x_divide': 320.0, 'h_max': 10.4995237987}"},
      // Both flows keep the sign convention, positive toward x = L.
      {"second head higher", [] { return dupuit_flow_with_recharge(f(1e-4), f(8.0), f(10.0), f(1000.0), f(1e-8)); },
       "{'q0': -6.8e-06, 'qL': 3.2e-06, 'x_divide': 680.0, 'h_max': 10.4995237987}"},
      // At a water body the divide is no divide: h_max is the higher head,
      // and the flow there, zero but for rounding, is exactly 0.0.
      {"divide exactly at 0", [] { return dupuit_flow_with_recharge(f(0.5), f(2.5), f(1.5), f(4.0), f(0.125)); },
       "{'q0': 0.0, 'qL': 0.5, 'x_divide': 0.0, 'h_max': 2.5}"},
      {"divide exactly at L", [] { return dupuit_flow_with_recharge(f(0.5), f(1.5), f(2.5), f(4.0), f(0.125)); },
       "{'q0': -0.5, 'qL': 0.0, 'x_divide': 4.0, 'h_max': 2.5}"},
      {"divide beyond L", [] { return dupuit_flow_with_recharge(f(1e-4), f(9.0), f(12.0), f(600.0), f(1e-9)); },
       "{'q0': -5.55e-06, 'qL': -4.95e-06, 'x_divide': 5550.0, 'h_max': 12.0}"},
      // K G and W L/2 agree but for about 3.5e-18, within 1e-12 of the
      // reference flow |K G| + W L: the flow at x = 0 reads 0.0.
      {"a flow of rounding residue only",
       [] { return dupuit_flow_with_recharge(f(0.3), f(0.2), f(0.1), f(0.3), f(0.1)); },
       "{'q0': 0.0, 'qL': 0.03, 'x_divide': -2.77555756156e-17, 'h_max': 0.2}"},
  };
  expect_cases(cases);
}

TEST(GroundwaterDupuit, ChecksAndTheirOrder) {
  const Case cases[] = {
      {"W zero", [] { return dupuit_flow_with_recharge(f(1e-4), f(12.0), f(9.0), f(600.0), f(0.0)); },
       "Value: W must be positive"},
      {"K NaN", [] { return dupuit_flow_with_recharge(f(kNaN), f(12.0), f(9.0), f(600.0), f(1e-8)); },
       "Value: K must be a finite number"},
      {"finiteness before signs", [] { return dupuit_flow_with_recharge(f(-1.0), f(12.0), f(9.0), f(600.0), f(kInf)); },
       "Value: W must be a finite number"},
      {"h2 negative", [] { return dupuit_flow_with_recharge(f(1e-4), f(12.0), f(-9.0), f(600.0), f(1e-8)); },
       "Value: h2 must be positive"},
      {"L before W", [] { return dupuit_flow_with_recharge(f(1e-4), f(12.0), f(9.0), f(0.0), f(-1e-8)); },
       "Value: L must be positive"},
  };
  expect_cases(cases);
}

// The squared water table meets both heads and peaks at the divide.
TEST(GroundwaterDupuit, HeadSquaredFunction) {
  const PyValue head_squared = dupuit_head_squared(f(10.0), f(8.0), f(1000.0), f(1e-8), f(1e-4));
  const struct {
    double x;
    const char* expected;
  } cases[] = {{0.0, "100.0"}, {320.0, "110.24000000000001"}, {1000.0, "64.0"}};
  for (const auto& c : cases) {
    const PyValue x = f(c.x);
    EXPECT_EQ(outcome(value_call(head_squared, std::span<const PyValue>(&x, 1))), c.expected) << c.x;
  }
}

// [SECTION] Cooper-Jacob straight line

PyValue times_1() { return fl({10.0, 20.0, 50.0, 100.0, 200.0, 500.0}); }
PyValue drawdowns_1() { return fl({0.62, 0.79, 1.02, 1.19, 1.36, 1.59}); }

TEST(GroundwaterCooperJacob, WorkedValues) {
  const Case cases[] = {
      // 2000 and 1500 m^3/d, as the engine converts them.
      {"documented 1", [] { return cooper_jacob_analysis(times_1(), drawdowns_1(), f(2000 / kDay), f(50.0)); },
       "{'T': 0.00743434184031, 'S': 0.000329649220272, 'ds_per_cycle': 0.570634204857, 't0_min': 0.821137273662, "
       "'T_m2_d': 642.327135003}"},
      {"documented 2",
       [] {
         return cooper_jacob_analysis(fl({30.0, 60.0, 120.0, 240.0, 480.0}), fl({1.1, 1.32, 1.55, 1.77, 2.0}),
                                      f(1500 / kDay), f(30.0));
       },
       "{'T': 0.00425685487816, 'S': 0.000650541459489, 'ds_per_cycle': 0.74743382135, 't0_min': 1.01881393362, "
       "'T_m2_d': 367.792261473}"},
      // Two readings: the line runs through both.
      {"two readings",
       [] { return cooper_jacob_analysis(fl({1, 10}), fl({0.5, 1.0}), f(0.01), f(10.0)); },
       "{'T': 0.00366533833941, 'S': 0.00049482067582, 'ds_per_cycle': 0.5, 't0_min': 0.1, 'T_m2_d': 316.685232525}"},
      {"negative and zero drawdowns",
       [] { return cooper_jacob_analysis(fl({1, 10, 100}), fl({-0.2, 0.0, 0.3}), f(0.01), f(10.0)); },
       "{'T': 0.00733067667881, 'S': 0.0728021995027, 'ds_per_cycle': 0.25, 't0_min': 7.3564225446, "
       "'T_m2_d': 633.370465049}"},
      // 10 ** -1000 underflows to 0.0 without error.
      {"zero-drawdown time below the float range",
       [] { return cooper_jacob_analysis(fl({1, 10}), fl({1000.0, 1001.0}), f(0.01), f(10.0)); },
       "{'T': 0.0018326691697, 'S': 0.0, 'ds_per_cycle': 1.0, 't0_min': 0.0, 'T_m2_d': 158.342616262}"},
  };
  expect_cases(cases);
}

TEST(GroundwaterCooperJacob, ChecksAndTheirOrder) {
  const Case cases[] = {
      {"six times, five drawdowns",
       [] { return cooper_jacob_analysis(times_1(), fl({0.62, 0.79, 1.02, 1.19, 1.36}), f(0.01), f(50.0)); },
       "Value: drawdowns must have 6 entries"},
      {"six times, seven drawdowns",
       [] { return cooper_jacob_analysis(times_1(), fl({0.62, 0.79, 1.02, 1.19, 1.36, 1.59, 1.7}), f(0.01), f(50.0)); },
       "Value: drawdowns must have 6 entries"},
      {"a zero time",
       [] { return cooper_jacob_analysis(fl({0.0, 10.0}), fl({0.5, 1.0}), f(0.01), f(10.0)); },
       "Value: every entry of times must be positive"},
      {"a negative time",
       [] { return cooper_jacob_analysis(fl({5.0, -10.0}), fl({0.5, 1.0}), f(0.01), f(10.0)); },
       "Value: every entry of times must be positive"},
      {"times before drawdowns",
       [] { return cooper_jacob_analysis(fl({0.0, 10.0}), fl({kNaN}), f(0.01), f(10.0)); },
       "Value: every entry of times must be positive"},
      {"a drawdown NaN before the count",
       [] { return cooper_jacob_analysis(fl({1, 10, 100}), fl({0.5, kNaN}), f(0.01), f(10.0)); },
       "Value: drawdowns must hold finite numbers"},
      {"one reading", [] { return cooper_jacob_analysis(fl({10.0}), fl({0.5}), f(0.01), f(10.0)); },
       "Value: give at least two readings"},
      {"all times equal",
       [] { return cooper_jacob_analysis(fl({10.0, 10.0, 10.0}), fl({0.5, 0.6, 0.7}), f(0.01), f(10.0)); },
       "Value: the times must not all be equal"},
      {"constant drawdowns",
       [] { return cooper_jacob_analysis(fl({1, 10, 100}), fl({0.5, 0.5, 0.5}), f(0.01), f(10.0)); },
       "Value: the drawdown must increase with time"},
      {"falling drawdowns",
       [] { return cooper_jacob_analysis(fl({1, 10}), fl({1.0, 0.5}), f(0.01), f(10.0)); },
       "Value: the drawdown must increase with time"},
      {"Q zero",
       [] { return cooper_jacob_analysis(fl({1, 10}), fl({0.5, 1.0}), f(0.0), f(10.0)); },
       "Value: Q must be positive"},
      {"r NaN after Q zero",
       [] { return cooper_jacob_analysis(fl({1, 10}), fl({0.5, 1.0}), f(0.0), f(kNaN)); },
       "Value: r must be a finite number"},
      {"r negative",
       [] { return cooper_jacob_analysis(fl({1, 10}), fl({0.5, 1.0}), f(0.01), f(-10.0)); },
       "Value: r must be positive"},
  };
  expect_cases(cases);
}

// Drawdowns far below zero put 10 ** (-a/b) past the float range. The
// power's overflow would end the solve as an internal failure; it is the
// readings that are at fault, so they are refused.
TEST(GroundwaterCooperJacob, ZeroDrawdownTimeBeyondTheFloatRangeIsRefused) {
  const char* refused = "Value: the zero-drawdown time of the fitted line is too large to compute with";
  EXPECT_EQ(outcome_text(cooper_jacob_analysis(fl({1, 10}), fl({-1000.0, -999.0}), f(0.01), f(10.0))), refused);
  EXPECT_EQ(outcome_text(cooper_jacob_analysis(fl({10, 100, 1000}), fl({-350.0, -349.0, -348.0}), f(0.01), f(10.0))),
            refused);
  // 10 ** 308 minutes is a float, but not in seconds.
  EXPECT_EQ(outcome_text(cooper_jacob_analysis(fl({1, 10}), fl({-308.0, -307.0}), f(0.01), f(10.0))), refused);
  EXPECT_EQ(outcome_text(cooper_jacob_analysis(fl({1, 10}), fl({-306.0, -305.0}), f(0.01), f(1e10))),
            "{'T': 0.0018326691697, 'S': 2.4741033791e+285, 'ds_per_cycle': 1.0, 't0_min': 1e+306, "
            "'T_m2_d': 158.342616262}");
}

// r * r underflowing to zero leaves an exact zero to divide by: an internal
// failure on inputs at the edge of the float range.
TEST(GroundwaterCooperJacob, DistanceSquaredUnderflowingIsInternal) {
  EXPECT_EQ(outcome(cooper_jacob_analysis(fl({1, 10}), fl({0.5, 1.0}), f(0.01), f(1e-200))), "ZeroDivision");
}

// Under a work limit the analysis ends with the runtime's "work limit", an
// internal failure and never a refusal.
TEST(GroundwaterCooperJacob, WorkLimitIsNotARefusal) {
  expect_work_limit(10, [] { return cooper_jacob_analysis(times_1(), drawdowns_1(), f(0.02), f(50.0)); });
}

}  // namespace
}  // namespace zu::civil
