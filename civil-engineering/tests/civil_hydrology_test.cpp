//===- civil_hydrology_test.cpp - Tests of risk, runoff, infiltration and routing --===//
//
// Hydrology: the risk of exceedance and the design return period, storm
// runoff and the time of concentration, losses and infiltration, Muskingum
// routing and the efficiency scores. Worked values, every check in its order
// with its message, the edges that matter, and the rainfall depths that the
// curve-number and phi-index methods take in millimetres reaching them the
// same way whatever unit they were stated in.
// Expected values: tests/data/hydrology_expected.py (CPython, not run by CI).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "civil_test_support.h"
#include "procedures/core/common.h"
#include "procedures/hydrology/efficiency.h"
#include "procedures/hydrology/infiltration.h"
#include "procedures/hydrology/risk.h"
#include "procedures/hydrology/routing.h"
#include "procedures/hydrology/runoff.h"
#include "zu/base/json.h"
#include "zu/civil/model.h"
#include "zu/runtime/builtins.h"
#include "zu/runtime/order.h"
#include "zu/runtime/repr.h"

namespace zu::civil {
namespace {

using namespace civil::test;

// A depth stated in millimetres, in metres as the engine reads "x mm".
PyValue mm(double x) { return f(x * 0.001); }
// Builds a runtime int from decimal digits through GMP. 2**70 has 22 digits and fits no built-in
// C++ integer literal, so the design-life check can be shown an int beyond 64 bits only by this
// road.
PyValue big(const char* digits) { return int_normalize(mpz_class(digits)); }

// [SECTION] Risk and return period

TEST(HydrologyRisk, WorkedValues) {
  // The risk follows from p = 1/T and p_none = (1 - p)^n: for T 100 and n 50, 0.99^50 = 0.605006,
  // so the risk is 0.394994. The second procedure runs this backwards, p = 1 - (1 - R)^(1/n) and T
  // = 1/p: for R 0.25 and n 1, p = 0.25 and T = 4. With T just above 1, p_none is about 1e-21 and
  // is reported as 0.0. A True for n counts as one year, although n 10.0 is refused below.
  const Case cases[] = {
      {"T 100, n 50", [] { return flood_exceedance_risk(f(100), i(50)); },
       "{'risk': 0.394993932862, 'p_annual': 0.01, 'p_none': 0.605006067138}"},
      {"T 25, n 10", [] { return flood_exceedance_risk(f(25), i(10)); },
       "{'risk': 0.335167364008, 'p_annual': 0.04, 'p_none': 0.664832635992}"},
      // With one year of life the risk is the annual probability.
      {"one year of life", [] { return flood_exceedance_risk(f(20), i(1)); },
       "{'risk': 0.05, 'p_annual': 0.05, 'p_none': 0.95}"},
      {"a thousand years", [] { return flood_exceedance_risk(f(500), i(1000)); },
       "{'risk': 0.864935477553, 'p_annual': 0.002, 'p_none': 0.135064522447}"},
      {"T just above 1", [] { return flood_exceedance_risk(f(1.0000001), i(3)); },
       "{'risk': 1.0, 'p_annual': 0.9999999, 'p_none': 0.0}"},
      // 1 - 1/T rounds to 1.0.
      {"T 1e300", [] { return flood_exceedance_risk(f(1e300), i(50)); },
       "{'risk': 0.0, 'p_annual': 1e-300, 'p_none': 1.0}"},
      {"n True", [] { return flood_exceedance_risk(f(20), PyValue::from_bool(true)); },
       "{'risk': 0.05, 'p_annual': 0.05, 'p_none': 0.95}"},
      {"R 0.1, n 50", [] { return design_return_period_for_risk(f(0.1), i(50)); },
       "{'T': 475.061254652, 'p_annual': 0.00210499170414}"},
      {"R 0.05, n 25", [] { return design_return_period_for_risk(f(0.05), i(25)); },
       "{'T': 487.893314633, 'p_annual': 0.00204962841262}"},
      {"R 0.5, n 10", [] { return design_return_period_for_risk(f(0.5), i(10)); },
       "{'T': 14.9327261729, 'p_annual': 0.0669670084632}"},
      {"R 0.25, n 1", [] { return design_return_period_for_risk(f(0.25), i(1)); }, "{'T': 4.0, 'p_annual': 0.25}"},
      {"R 0.999, n 1000", [] { return design_return_period_for_risk(f(0.999), i(1000)); },
       "{'T': 145.265402947, 'p_annual': 0.00688395157907}"},
  };
  expect_cases(cases);
}

// A row with two faults pins the order of the checks, because the message tells which one ran
// first: T 1 with n 0 reports the period, and R 1.5 with n 0 reports the fraction. Swapping two
// checks in a procedure leaves the single-fault rows passing and breaks these.
TEST(HydrologyRisk, ChecksAndTheirOrder) {
  // T = 1 is refused along with anything below it, since it would mean an annual probability of 1.
  // The row with T 1.0000001 among the worked values holds the other side of this bound.
  const char* period = "Value: the return period must exceed 1 year";
  // Both ends are allowed: n 1 and n 1000 have worked values above, and n 0 and n 1001 are refused
  // here. The value must also be an int, so 10.0 gets this same message and not one about
  // finiteness.
  const char* life = "Value: the design life must be a whole number of years, 1 to 1000";
  // The interval is open at both ends. R 0 and R -0.0 would ask for an infinite return period, and
  // R 1 for an annual probability of 1.
  const char* fraction = "Value: the acceptable risk must be a fraction between 0 and 1";
  // This is a separate refusal from the range check: R lies inside (0, 1), but the arithmetic
  // loses it. For R 1e-14 and n 1000 the root differs from 1 by about 1e-17, less than half the
  // spacing of doubles just below 1.
  const char* too_small = "Value: the acceptable risk is too small to compute with";
  // T and R are tested for finiteness before their range, so NaN and infinity get their own
  // message instead of the one about the period or the fraction.
  const Case cases[] = {
      {"T 0.5", [] { return flood_exceedance_risk(f(0.5), i(10)); }, period},
      {"T 1", [] { return flood_exceedance_risk(f(1), i(10)); }, period},
      {"T infinite", [] { return flood_exceedance_risk(f(kInf), i(10)); }, "Value: T must be a finite number"},
      {"T NaN", [] { return flood_exceedance_risk(f(kNaN), i(10)); }, "Value: T must be a finite number"},
      {"n 0", [] { return flood_exceedance_risk(f(100), i(0)); }, life},
      {"n 1001", [] { return flood_exceedance_risk(f(100), i(1001)); }, life},
      {"n -5", [] { return flood_exceedance_risk(f(100), i(-5)); }, life},
      // A float is no whole number of years, even a whole one.
      {"n 10.0", [] { return flood_exceedance_risk(f(100), f(10.0)); }, life},
      {"n 2**70", [] { return flood_exceedance_risk(f(100), big("1180591620717411303424")); }, life},
      {"T before n", [] { return flood_exceedance_risk(f(1), i(0)); }, period},
      {"R 1.5", [] { return design_return_period_for_risk(f(1.5), i(10)); }, fraction},
      {"R 0", [] { return design_return_period_for_risk(f(0), i(10)); }, fraction},
      {"R 1", [] { return design_return_period_for_risk(f(1), i(10)); }, fraction},
      {"R -0.0", [] { return design_return_period_for_risk(f(-0.0), i(10)); }, fraction},
      {"R NaN", [] { return design_return_period_for_risk(f(kNaN), i(10)); }, "Value: R must be a finite number"},
      {"R before n", [] { return design_return_period_for_risk(f(1.5), i(0)); }, fraction},
      {"R 0.5, n 0", [] { return design_return_period_for_risk(f(0.5), i(0)); }, life},
      // (1 - R)^(1/n) rounds to 1: no annual chance is left to divide by.
      {"R 1e-14, n 1000", [] { return design_return_period_for_risk(f(1e-14), i(1000)); }, too_small},
      {"R 5e-324, n 50", [] { return design_return_period_for_risk(f(5e-324), i(50)); }, too_small},
  };
  expect_cases(cases);
}

// [SECTION] Runoff and time of concentration

// The documented rainfall intensities as the model data holds them.
constexpr double kI50 = 1.3888888888888888e-05;   // 50 mm/h
// Intensities are held in m/s: 0.12 m over 3600 s is 3.3333e-05. The rational method multiplies
// them by an area in m^2 to get m^3/s with no further factor.
constexpr double kI120 = 3.333333333333333e-05;   // 120 mm/h

// The depth goes in as metres and the depths come out in millimetres. For 100 mm and CN 80, S =
// 25400/80 - 254 = 63.5 and Ia = 0.2 * 63.5 = 12.7, so Q = 87.3^2 / (87.3 + 63.5) = 50.539 and C =
// Q/P = 0.50539.
TEST(HydrologyRunoff, CurveNumberWorkedValues) {
  // The rows cover both branches of the method. With CN 30, Ia is 118.5 mm, more than the 100 mm
  // of rain, and Q is 0; with CN 100, S is 0 and all the rain runs off. P 0 must give C = 0.0
  // instead of dividing 0 by 0. At 12.71 mm the rain exceeds Ia by 0.01 mm, and 0.01^2 / 63.51 =
  // 1.57e-06.
  const Case cases[] = {
      {"P 100 mm, CN 80", [] { return scs_curve_number_runoff(mm(100), f(80), f(0.2)); },
       "{'Q': 50.5390583554, 'S': 63.5, 'Ia': 12.7, 'C': 0.505390583554}"},
      {"P 60 mm, CN 70, lam 0.05", [] { return scs_curve_number_runoff(mm(60), f(70), f(0.05)); },
       "{'Q': 18.2143306733, 'S': 108.857142857, 'Ia': 5.44285714286, 'C': 0.303572177888}"},
      {"P 0.1 m, CN 80", [] { return scs_curve_number_runoff(f(0.1), f(80), f(0.2)); },
       "{'Q': 50.5390583554, 'S': 63.5, 'Ia': 12.7, 'C': 0.505390583554}"},
      {"CN 30", [] { return scs_curve_number_runoff(mm(100), f(30), f(0.2)); },
       "{'Q': 0.0, 'S': 592.666666667, 'Ia': 118.533333333, 'C': 0.0}"},
      {"CN 100", [] { return scs_curve_number_runoff(mm(100), f(100), f(0.2)); },
       "{'Q': 100.0, 'S': 0.0, 'Ia': 0.0, 'C': 1.0}"},
      {"lam 0", [] { return scs_curve_number_runoff(mm(100), f(80), f(0)); },
       "{'Q': 61.1620795107, 'S': 63.5, 'Ia': 0.0, 'C': 0.611620795107}"},
      {"lam 0.3", [] { return scs_curve_number_runoff(mm(100), f(80), f(0.3)); },
       "{'Q': 45.3645032883, 'S': 63.5, 'Ia': 19.05, 'C': 0.453645032883}"},
      {"P 0", [] { return scs_curve_number_runoff(f(0), f(80), f(0.2)); },
       "{'Q': 0.0, 'S': 63.5, 'Ia': 12.7, 'C': 0.0}"},
      // Ia computes to 12.700000000000001, not below P; cleaning shows 12.7.
      {"P 12.7 mm", [] { return scs_curve_number_runoff(mm(12.7), f(80), f(0.2)); },
       "{'Q': 0.0, 'S': 63.5, 'Ia': 12.7, 'C': 0.0}"},
      {"P 12.71 mm", [] { return scs_curve_number_runoff(mm(12.71), f(80), f(0.2)); },
       "{'Q': 1.57455518816e-06, 'S': 63.5, 'Ia': 12.7, 'C': 1.23883177668e-07}"},
  };
  expect_cases(cases);
}

// P, CN and lam are each tested for finiteness before a range is looked at, and the rows with two
// faults hold that order. The last two rows sit on either side of the overflow of the squared
// depth.
TEST(HydrologyRunoff, CurveNumberChecksAndTheirOrder) {
  // Both limits are allowed: CN 30 and CN 100 have worked values in the test above, and 29.99 is
  // refused here.
  const char* cn = "Value: the curve number must lie between 30 and 100";
  // Both limits are allowed here too: lam 0 and lam 0.3 solve above, while -0.01 and 0.31 are
  // refused.
  const char* lam = "Value: the initial-abstraction ratio must lie between 0 and 0.3";
  // At 1e150 mm the square is 1e300 and still fits a double. S and Ia are then far below the
  // rounding of P, so Q equals P and C is 1. At 1e300 mm the square would be 1e600, and the
  // procedure must refuse it instead of returning an infinite runoff.
  const Case cases[] = {
      {"CN 120", [] { return scs_curve_number_runoff(mm(100), f(120), f(0.2)); }, cn},
      {"CN 29.99", [] { return scs_curve_number_runoff(mm(100), f(29.99), f(0.2)); }, cn},
      {"lam 0.31", [] { return scs_curve_number_runoff(mm(100), f(80), f(0.31)); }, lam},
      {"lam -0.01", [] { return scs_curve_number_runoff(mm(100), f(80), f(-0.01)); }, lam},
      {"P -1 mm", [] { return scs_curve_number_runoff(mm(-1), f(80), f(0.2)); },
       "Value: the rainfall depth must be zero or positive"},
      {"P NaN", [] { return scs_curve_number_runoff(f(kNaN), f(80), f(0.2)); }, "Value: P must be a finite number"},
      // Every input's finiteness before any range.
      {"CN infinite before a negative P", [] { return scs_curve_number_runoff(mm(-5), f(kInf), f(0.2)); },
       "Value: CN must be a finite number"},
      {"lam NaN before CN 120", [] { return scs_curve_number_runoff(mm(100), f(120), f(kNaN)); },
       "Value: lam must be a finite number"},
      // 1e308 m has no millimetre figure in floating point.
      {"P beyond the float range in mm", [] { return scs_curve_number_runoff(f(1e308), f(80), f(0.2)); },
       "Value: P must be a finite number"},
      // A value that is no number is refused, not converted.
      {"P a bool", [] { return scs_curve_number_runoff(PyValue::from_bool(true), f(80), f(0.2)); },
       "Value: P must be a finite number"},
      // (P - Ia)^2 overflows beyond about 1e154 mm.
      {"P 1e300 mm", [] { return scs_curve_number_runoff(mm(1e300), f(80), f(0.2)); },
       "Value: the rainfall depth is too large to compute with"},
      {"P 1e150 mm", [] { return scs_curve_number_runoff(mm(1e150), f(80), f(0.2)); },
       "{'Q': 1e+150, 'S': 63.5, 'Ia': 12.7, 'C': 1.0}"},
  };
  expect_cases(cases);
}

// The rational method is Q = C i A in SI units: 0.6 * 1.38889e-05 * 200000 = 1.66667 m^3/s,
// repeated in litres per second as Q_Ls. The Kirpich result is one time in three units: 1469.77 s
// is 24.496 min or 0.40827 h.
TEST(HydrologyRunoff, RationalMethodAndKirpich) {
  // 800 ha is 8000000 m^2 and is still allowed. The row just above it uses the next double after
  // 8000000, so a change from "at most" to "less than", or a tolerance in the comparison, shows up
  // in one of the two rows.
  const char* small = "Value: the rational method is for small catchments (at most 800 ha here)";
  // The interval is closed at 1 and open at 0: C 1 is used in the 800 ha row and solves, and C 0
  // is refused.
  const char* coefficient = "Value: the runoff coefficient must lie in (0, 1]";
  // Rows with two faults fix the order for the rational method: finiteness of i and A, then the
  // sign of i, then the sign of A, then the range of C. For Kirpich, S must be finite before the
  // sign of L is judged, and the upper limit of the slope comes before that of the length. The
  // values just above 1 and 100000 are the next doubles, so both limits are tested as inclusive.
  const Case cases[] = {
      {"C 0.6, 50 mm/h, 20 ha", [] { return rational_method_peak_runoff(f(0.6), f(kI50), f(200000)); },
       "{'Q': 1.66666666667, 'Q_Ls': 1666.66666667}"},
      {"C 0.85, 120 mm/h, 2.5 ha", [] { return rational_method_peak_runoff(f(0.85), f(kI120), f(25000)); },
       "{'Q': 0.708333333333, 'Q_Ls': 708.333333333}"},
      {"800 ha", [] { return rational_method_peak_runoff(f(1), f(kI50), f(8000000)); },
       "{'Q': 111.111111111, 'Q_Ls': 111111.111111}"},
      {"above 800 ha", [] { return rational_method_peak_runoff(f(1), f(kI50), f(8000000.000000001)); }, small},
      {"C 1.5", [] { return rational_method_peak_runoff(f(1.5), f(kI50), f(200000)); }, coefficient},
      {"C 0", [] { return rational_method_peak_runoff(f(0), f(kI50), f(200000)); }, coefficient},
      {"C NaN", [] { return rational_method_peak_runoff(f(kNaN), f(kI50), f(200000)); },
       "Value: C must be a finite number"},
      {"i 0", [] { return rational_method_peak_runoff(f(0.6), f(0), f(200000)); }, "Value: i must be positive"},
      // Both finiteness tests before either sign test.
      {"C 0.5, i -1, A infinite", [] { return rational_method_peak_runoff(f(0.5), f(-1), f(kInf)); },
       "Value: A must be a finite number"},
      {"i -1 before A 0", [] { return rational_method_peak_runoff(f(0.5), f(-1), f(0)); },
       "Value: i must be positive"},
      {"C 2 after the positivity of A", [] { return rational_method_peak_runoff(f(2), f(kI50), f(-3)); },
       "Value: A must be positive"},
      {"L 1500 m, S 0.02", [] { return kirpich_time_of_concentration(f(1500), f(0.02)); },
       "{'tc': 1469.76551371, 'tc_min': 24.4960918952, 'tc_h': 0.408268198253}"},
      {"L 300 m, S 0.05", [] { return kirpich_time_of_concentration(f(300), f(0.05)); },
       "{'tc': 299.112282071, 'tc_min': 4.98520470118, 'tc_h': 0.0830867450197}"},
      {"S 1, L 100 km", [] { return kirpich_time_of_concentration(f(100000), f(1)); },
       "{'tc': 8270.92974437, 'tc_min': 137.848829073, 'tc_h': 2.29748048455}"},
      {"S -0.02", [] { return kirpich_time_of_concentration(f(1500), f(-0.02)); }, "Value: S must be positive"},
      {"S 0", [] { return kirpich_time_of_concentration(f(1500), f(0)); }, "Value: S must be positive"},
      {"S above 1", [] { return kirpich_time_of_concentration(f(1500), f(1.0000000000000002)); },
       "Value: the slope must be at most 1 (m/m)"},
      {"L above 100 km", [] { return kirpich_time_of_concentration(f(100000.00000000001), f(0.5)); },
       "Value: the flow length must be at most 100 km"},
      {"L 0 before S infinite", [] { return kirpich_time_of_concentration(f(0), f(kInf)); },
       "Value: S must be a finite number"},
      {"slope before length", [] { return kirpich_time_of_concentration(f(200000), f(2)); },
       "Value: the slope must be at most 1 (m/m)"},
  };
  expect_cases(cases);
}

// [SECTION] Losses and infiltration

PyValue storm1() { return fl({4, 9, 18, 12, 3, 1}); }
// Depths per interval are in millimetres, unlike the runoff R, which is passed in metres. This
// storm adds up to 28.5 mm and the first one to 47 mm; the total is the bound that the runoff must
// stay below.
PyValue storm2() { return fl({2.5, 7.5, 12, 5, 1.5}); }

TEST(HydrologyInfiltration, PhiIndex) {
  // Both ends are refused: a runoff of 0 and one equal to the total of 47 mm get this message, as
  // does a negative one. NaN is caught earlier, by the finiteness test of R.
  const char* runoff = "Value: the runoff depth must be positive and less than the total rainfall";
  // The checks run from rainfall to dt to runoff, which the row with dt -1 and a NaN runoff holds.
  // The two tiny intervals differ in hours: 5e-324 s over 3600 rounds to zero, which leaves
  // nothing to divide by, while 1e-308 s stays above zero and the quotient overflows.
  const Case cases[] = {
      {"storm 1, 1 h, 20 mm", [] { return phi_index(storm1(), f(3600), mm(20)); },
       "{'phi': 6.33333333333, 'excess': [0.0, 2.66666666667, 11.6666666667, 5.66666666667, 0.0, 0.0], "
       "'contributing': 3}"},
      {"storm 2, 0.5 h, 9 mm", [] { return phi_index(storm2(), f(1800), mm(9)); },
       "{'phi': 10.5, 'excess': [0.0, 2.25, 6.75, 0.0, 0.0], 'contributing': 2}"},
      // The loss per interval does not depend on dt; the rate does.
      {"storm 1, 2 h", [] { return phi_index(storm1(), f(7200), mm(20)); },
       "{'phi': 3.16666666667, 'excess': [0.0, 2.66666666667, 11.6666666667, 5.66666666667, 0.0, 0.0], "
       "'contributing': 3}"},
      {"storm 1, 0.02 m", [] { return phi_index(storm1(), f(3600), f(0.02)); },
       "{'phi': 6.33333333333, 'excess': [0.0, 2.66666666667, 11.6666666667, 5.66666666667, 0.0, 0.0], "
       "'contributing': 3}"},
      {"one interval", [] { return phi_index(fl({10}), f(3600), mm(4)); },
       "{'phi': 6.0, 'excess': [4.0], 'contributing': 1}"},
      // An excess within 1e-12 of the largest depth is no excess.
      {"one interval, a trace of runoff", [] { return phi_index(fl({10}), f(3600), mm(1e-13)); },
       "{'phi': 10.0, 'excess': [0.0], 'contributing': 0}"},
      {"dry intervals", [] { return phi_index(fl({0, 0, 10}), f(3600), mm(5)); },
       "{'phi': 5.0, 'excess': [0.0, 0.0, 5.0], 'contributing': 1}"},
      {"equal depths", [] { return phi_index(fl({5, 5}), f(3600), mm(2)); },
       "{'phi': 4.0, 'excess': [1.0, 1.0], 'contributing': 2}"},
      {"runoff = total", [] { return phi_index(storm1(), f(3600), mm(47)); }, runoff},
      {"runoff 0", [] { return phi_index(storm1(), f(3600), f(0)); }, runoff},
      {"runoff negative", [] { return phi_index(storm1(), f(3600), mm(-3)); }, runoff},
      {"runoff NaN", [] { return phi_index(storm1(), f(3600), f(kNaN)); }, "Value: R must be a finite number"},
      {"no intervals", [] { return phi_index(fl({}), f(3600), mm(20)); }, "Value: rainfall must be a list of numbers"},
      {"a negative interval", [] { return phi_index(fl({4, -1, 18}), f(3600), mm(5)); },
       "Value: every entry of rainfall must be zero or positive"},
      {"an infinite interval before a negative one", [] { return phi_index(fl({4, kInf, -1}), f(3600), mm(5)); },
       "Value: rainfall must hold finite numbers"},
      {"a bool interval",
       [] { return phi_index(make_list({f(4), PyValue::from_bool(true), f(18)}), f(3600), mm(5)); },
       "Value: rainfall must hold finite numbers"},
      {"not a list", [] { return phi_index(f(4), f(3600), mm(5)); }, "Value: rainfall must be a list of numbers"},
      {"dt 0", [] { return phi_index(storm1(), f(0), mm(20)); }, "Value: dt must be positive"},
      {"dt before the runoff", [] { return phi_index(storm1(), f(-1), f(kNaN)); }, "Value: dt must be positive"},
      {"dt 5e-324", [] { return phi_index(storm1(), f(5e-324), mm(20)); },
       "Value: the interval dt is too small to compute with"},
      // The rate overflows to infinity, which the engine does not report
      // as solved.
      {"dt 1e-308", [] { return phi_index(storm1(), f(1e-308), mm(20)); },
       "{'phi': inf, 'excess': [0.0, 2.66666666667, 11.6666666667, 5.66666666667, 0.0, 0.0], 'contributing': 3}"},
  };
  expect_cases(cases);
}

// The count of contributing intervals stays an int; a tuple of ints is a
// rainfall list like any other.
TEST(HydrologyInfiltration, PhiIndexContributingIsAnInt) {
  // The depths are those of storm 1 as ints in a tuple, so a difference in the outcome can come
  // only from the types of the input.
  PyResult r = phi_index(make_tuple({i(4), i(9), i(18), i(12), i(3), i(1)}), f(3600), mm(20));
  ASSERT_TRUE(r.ok());
  // The count is read from the result itself, because its type is the point here.
  PyResult contributing = subscript_get(r.value(), make_str("contributing"));
  ASSERT_TRUE(contributing.ok());
  EXPECT_TRUE(contributing.value().is_int());
  // Comparing the full texts also shows that int depths do not leak into the excess list: an int
  // there would print as 0 where the float list prints 0.0.
  EXPECT_EQ(outcome_text(r), outcome_text(phi_index(storm1(), f(3600), mm(20))));
}

// A long storm takes time in proportion to its length: each count of
// intervals reuses the sum of the counts before it.
TEST(HydrologyInfiltration, PhiIndexOfALongStorm) {
  // The depths are all equal, so every interval contributes and the search has to go through all
  // 20000 counts. Summing afresh for each count would take about 200 million additions; carrying
  // the sum along takes 20000.
  std::vector<double> rain(20000, 2.0);
  // The runoff is 20000 mm, half of the 40000 mm that fell. The loss is therefore (40000 - 20000)
  // / 20000 = 1 mm per interval of one hour, and phi is 1.0.
  PyResult r = phi_index(fl(rain), f(3600), mm(20000.0));
  ASSERT_TRUE(r.ok()) << outcome_text(r);
  // The whole-number depths keep the sums exact, so the text can be compared with 1.0 without a
  // tolerance.
  EXPECT_EQ(value_repr(subscript_get(r.value(), make_str("phi")).value()), "1.0");
  EXPECT_EQ(value_repr(subscript_get(r.value(), make_str("contributing")).value()), "20000");
}

// The documented Horton and Green-Ampt inputs as the model data holds them.
PyResult horton(double f0, double fc, double k, double t) { return horton_infiltration(f(f0), f(fc), f(k), f(t)); }
// In SI units: 75 mm/h is 0.075 m over 3600 s, 10 mm/h is 0.01 m over 3600 s, and a decay of 4 per
// hour is 4/3600 per second. The digits are written out so that the tests use these exact doubles.
constexpr double kF0 = 2.0833333333333333e-05, kFc = 2.7777777777777775e-06, kK4 = 0.0011111111111111111;
// The conductivity is 10.9 mm/h in m/s, and the suction head is 110.1 mm in metres.
constexpr double kGaK = 3.0277777777777776e-06, kGaPsi = 0.1101;

// With k t = 4 and e^-4 = 0.0183156, the rate is 10 + 65 * 0.0183156 = 11.1905 mm/h, and the depth
// is 10 * 1 + (65/4) * (1 - 0.0183156) = 25.952 mm. The results come in SI units and again in
// millimetres. At t 0 the rate is f0 and the depth is 0.
TEST(HydrologyInfiltration, Horton) {
  // The lower bound is inclusive and the upper one strict: fc 0 solves below, while fc equal to f0
  // is refused.
  const char* rates = "Value: need 0 <= fc < f0";
  // The order is not simply finiteness first: a NaN k is reported before a negative f0, yet a
  // negative f0 is reported before a NaN fc. So f0 and k are dealt with before fc is looked at. At
  // t 1e9 the exponential is zero to working precision, and the depth is the steady 2777777.78 mm
  // plus the constant 65/4 = 16.25 mm.
  const Case cases[] = {
      {"Horton 75/10 mm/h, 4 1/h, 1 h", [] { return horton(kF0, kFc, kK4, 3600); },
       "{'f': 3.10847681327e-06, 'F': 0.0259523708681, 'f_mm_h': 11.1905165278, 'F_mm': 25.9523708681}"},
      {"Horton 50/6 mm/h, 2.5 1/h, 0.5 h",
       [] { return horton(1.3888888888888888e-05, 1.6666666666666667e-06, 0.0006944444444444445, 1800); },
       "{'f': 5.16839196162e-06, 'F': 0.0155575155753, 'f_mm_h': 18.6062110618, 'F_mm': 15.5575155753}"},
      {"Horton t 0", [] { return horton(kF0, kFc, kK4, 0); },
       "{'f': 2.08333333333e-05, 'F': 0.0, 'f_mm_h': 75.0, 'F_mm': 0.0}"},
      {"Horton fc 0", [] { return horton(kF0, 0, kK4, 3600); },
       "{'f': 3.81575810182e-07, 'F': 0.0184065817708, 'f_mm_h': 1.37367291666, 'F_mm': 18.4065817708}"},
      {"Horton t 1e9", [] { return horton(kF0, kFc, kK4, 1e9); },
       "{'f': 2.77777777778e-06, 'F': 2777.79402778, 'f_mm_h': 10.0, 'F_mm': 2777794.02778}"},
      {"Horton fc > f0", [] { return horton(kFc, kF0, kK4, 3600); }, rates},
      {"Horton fc = f0", [] { return horton(kF0, kF0, kK4, 3600); }, rates},
      {"Horton fc < 0", [] { return horton(kF0, -kFc, kK4, 3600); }, rates},
      {"Horton t < 0", [] { return horton(kF0, kFc, kK4, -1); }, "Value: the time must be zero or positive"},
      {"Horton k 0", [] { return horton(kF0, kFc, 0, 3600); }, "Value: k must be positive"},
      {"Horton k NaN before f0 < 0", [] { return horton(-kF0, kFc, kNaN, 3600); }, "Value: k must be a finite number"},
      {"Horton f0 < 0 before fc NaN", [] { return horton(-kF0, kNaN, kK4, 3600); }, "Value: f0 must be positive"},
      {"Horton t infinite", [] { return horton(kF0, kFc, kK4, kInf); }, "Value: t must be a finite number"},
  };
  expect_cases(cases);
}

TEST(HydrologyInfiltration, GreenAmpt) {
  // One message serves both products. 5e-324 is the smallest positive double, so K 5e-324 times t
  // 0.5, or psi 5e-324 times dtheta 0.247, rounds to zero although each factor passes its own
  // check for being positive.
  const char* underflow = "Value: K t or psi dtheta is too small to compute with";
  // The deficit limit is strict: 0.999 solves and 1 is refused. K is tested for finiteness before
  // the sign of psi, and psi for its sign before the range of dtheta. The underflow check comes on
  // top of these, since it concerns products of inputs that are valid one by one.
  const Case cases[] = {
      {"Green-Ampt 10.9 mm/h, 110.1 mm, 0.247, 1 h",
       [] { return green_ampt_infiltration(f(kGaK), f(kGaPsi), f(0.247), f(3600)); },
       "{'F': 0.0320966925154, 'f': 5.59313582187e-06, 'F_mm': 32.0966925154, 'f_mm_h': 20.1352889587}"},
      {"Green-Ampt 3.4 mm/h, 166.8 mm, 0.34, 2 h",
       [] { return green_ampt_infiltration(f(9.444444444444443e-07), f(0.1668), f(0.34), f(7200)); },
       "{'F': 0.0324786453565, 'f': 2.59356905372e-06, 'F_mm': 32.4786453565, 'f_mm_h': 9.33684859338}"},
      {"Green-Ampt dtheta 0.999", [] { return green_ampt_infiltration(f(kGaK), f(kGaPsi), f(0.999), f(3600)); },
       "{'F': 0.0564878718156, 'f': 8.92329064269e-06, 'F_mm': 56.4878718156, 'f_mm_h': 32.1238463137}"},
      {"Green-Ampt dtheta 1", [] { return green_ampt_infiltration(f(kGaK), f(kGaPsi), f(1), f(3600)); },
       "Value: the moisture deficit is a fraction below 1"},
      {"Green-Ampt dtheta 0", [] { return green_ampt_infiltration(f(kGaK), f(kGaPsi), f(0), f(3600)); },
       "Value: dtheta must be positive"},
      {"Green-Ampt t 0", [] { return green_ampt_infiltration(f(kGaK), f(kGaPsi), f(0.247), f(0)); },
       "Value: t must be positive"},
      {"Green-Ampt K NaN before psi 0", [] { return green_ampt_infiltration(f(kNaN), f(0), f(0.247), f(3600)); },
       "Value: K must be a finite number"},
      {"Green-Ampt psi 0 before dtheta 2", [] { return green_ampt_infiltration(f(kGaK), f(0), f(2), f(3600)); },
       "Value: psi must be positive"},
      // K t underflowing to zero would put the root at F = 0, where
      // f = K (1 + sd/F) divides by zero; psi dtheta underflowing leaves the
      // residual nothing to divide by.
      {"Green-Ampt t 5e-324", [] { return green_ampt_infiltration(f(kGaK), f(kGaPsi), f(0.247), f(5e-324)); },
       underflow},
      {"Green-Ampt K 5e-324, t 0.5", [] { return green_ampt_infiltration(f(5e-324), f(kGaPsi), f(0.247), f(0.5)); },
       underflow},
      {"Green-Ampt psi 5e-324", [] { return green_ampt_infiltration(f(kGaK), f(5e-324), f(0.247), f(3600)); },
       underflow},
      {"Green-Ampt t 1e-300", [] { return green_ampt_infiltration(f(kGaK), f(kGaPsi), f(0.247), f(1e-300)); },
       "{'F': 4.26981933862e-18, 'f': 19284073119.6, 'F_mm': 4.26981933862e-15, 'f_mm_h': 6.94226632305e+16}"},
  };
  expect_cases(cases);
}

// [SECTION] Routing

PyValue flood1() { return fl({10, 30, 68, 50, 40, 31, 23, 15, 10}); }
// These are the first four ordinates of the longer flood. They still include its peak of 68, from
// which the attenuation is measured, so short rows keep a peak to compare with.
PyValue short_flood() { return fl({10, 30, 68, 50}); }

// With D = 2K(1 - X) + dt the coefficients are C0 = (dt - 2KX)/D, C1 = (dt + 2KX)/D and C2 = (2K(1
// - X) - dt)/D, and they add up to 1. For K 12 h, X 0.2 and dt 6 h, D is 25.2 h and they are
// 1.2/25.2, 10.8/25.2 and 13.2/25.2. Each outflow is C0 times the new inflow plus C1 times the
// previous inflow plus C2 times the previous outflow: 0.0476 * 30 + 0.4286 * 10 + 0.5238 * 10 =
// 10.952.
TEST(HydrologyRouting, Muskingum) {
  // For K 12 h and X 0.2 the allowed interval runs from 4.8 h to 19.2 h. An interval of 30 h makes
  // C2 negative, and one of 10000 s, below 17280 s, makes C0 negative; both rows get this message.
  const char* negative = "Value: a routing coefficient is negative: choose 2 K X <= dt <= 2 K (1 - X)";
  // Both ends are allowed: X 0 and X 0.5 have worked rows below.
  const char* weighting = "Value: the weighting factor X must lie between 0 and 0.5";
  // The last argument is the first outflow. With none it is taken from the first inflow, 10 here;
  // a 0 is a real value and starts the outflow at 0. It counts towards the peak, so a start of 100
  // against an inflow peak of 68 gives an attenuation of -32. The list and its signs are checked
  // first, then K and dt, then X, and the count of ordinates after X.
  const Case cases[] = {
      {"K 12 h, X 0.2, dt 6 h", [] { return muskingum_routing(flood1(), f(43200), f(0.2), f(21600), none()); },
       "{'outflow': [10.0, 10.9523809524, 21.8321995465, 42.959723572, 45.8360456806, 42.6284048803, "
       "36.7101168421, 29.8005373935, 22.5145672061], 'C0': 0.047619047619, 'C1': 0.428571428571, "
       "'C2': 0.52380952381, 'peak_outflow': 45.8360456806, 'attenuation': 22.1639543194}"},
      // dt = 2KX exactly: C0 is 0.
      {"K 8 h, X 0.25, dt 4 h",
       [] {
         // With C0 = 0 and C1 = C2 = 0.5 a new inflow is felt one step late. The second outflow is
         // still 20 although the inflow has risen to 80, and the third is 0.5 * 80 + 0.5 * 20 =
         // 50. The attenuation is 240 - 187.5 = 52.5.
         return muskingum_routing(fl({20, 80, 210, 240, 190, 130, 80, 45, 30, 22}), f(28800), f(0.25), f(14400),
                                  none());
       },
       "{'outflow': [20.0, 20.0, 50.0, 130.0, 185.0, 187.5, 158.75, 119.375, 82.1875, 56.09375], 'C0': 0.0, "
       "'C1': 0.5, 'C2': 0.5, 'peak_outflow': 187.5, 'attenuation': 52.5}"},
      {"K 2 h, X 0, dt 1 h", [] { return muskingum_routing(fl({0, 20, 50, 30, 10}), f(7200), f(0), f(3600), none()); },
       "{'outflow': [0.0, 4.0, 16.4, 25.84, 23.504], 'C0': 0.2, 'C1': 0.2, 'C2': 0.6, 'peak_outflow': 25.84, "
       "'attenuation': 24.16}"},
      // Rounding leaves C0 a hair below zero, within the tolerance.
      {"C0 a hair below zero", [] { return muskingum_routing(short_flood(), f(3), f(0.1), f(0.6), none()); },
       "{'outflow': [10.0, 10.0, 14.0, 24.8], 'C0': -1.85037170771e-17, 'C1': 0.2, 'C2': 0.8, "
       "'peak_outflow': 24.8, 'attenuation': 43.2}"},
      {"X 0.5, dt = K", [] { return muskingum_routing(short_flood(), f(43200), f(0.5), f(43200), none()); },
       "{'outflow': [10.0, 10.0, 30.0, 68.0], 'C0': 0.0, 'C1': 1.0, 'C2': 0.0, 'peak_outflow': 68.0, "
       "'attenuation': 0.0}"},
      {"O1 0", [] { return muskingum_routing(short_flood(), f(43200), f(0.2), f(21600), f(0)); },
       "{'outflow': [0.0, 5.71428571429, 19.0884353741, 41.5225137674], 'C0': 0.047619047619, "
       "'C1': 0.428571428571, 'C2': 0.52380952381, 'peak_outflow': 41.5225137674, 'attenuation': 26.4774862326}"},
      {"O1 above the peak", [] { return muskingum_routing(short_flood(), f(43200), f(0.2), f(21600), f(100)); },
       "{'outflow': [100.0, 58.0952380952, 46.5260770975, 55.894611813], 'C0': 0.047619047619, "
       "'C1': 0.428571428571, 'C2': 0.52380952381, 'peak_outflow': 100.0, 'attenuation': -32.0}"},
      {"constant 10",
       [] { return muskingum_routing(fl({10, 10, 10, 10, 10}), f(43200), f(0.2), f(21600), none()); },
       "{'outflow': [10.0, 10.0, 10.0, 10.0, 10.0], 'C0': 0.047619047619, 'C1': 0.428571428571, "
       "'C2': 0.52380952381, 'peak_outflow': 10.0, 'attenuation': 0.0}"},
      // No snapping hides the rounding of a constant flow.
      {"constant 7.3",
       [] { return muskingum_routing(fl({7.3, 7.3, 7.3, 7.3, 7.3, 7.3}), f(28800), f(0.1), f(14400), none()); },
       "{'outflow': [7.3, 7.3, 7.3, 7.3, 7.3, 7.3], 'C0': 0.130434782609, 'C1': 0.304347826087, "
       "'C2': 0.565217391304, 'peak_outflow': 7.3, 'attenuation': -8.881784197e-16}"},
      {"dt 30 h", [] { return muskingum_routing(short_flood(), f(43200), f(0.2), f(108000), none()); }, negative},
      {"dt below 2KX", [] { return muskingum_routing(short_flood(), f(43200), f(0.2), f(10000), none()); }, negative},
      {"X 0.6", [] { return muskingum_routing(short_flood(), f(43200), f(0.6), f(21600), none()); }, weighting},
      {"X -0.1", [] { return muskingum_routing(short_flood(), f(43200), f(-0.1), f(21600), none()); }, weighting},
      {"X NaN", [] { return muskingum_routing(short_flood(), f(43200), f(kNaN), f(21600), none()); },
       "Value: X must be a finite number"},
      {"one ordinate", [] { return muskingum_routing(fl({10}), f(43200), f(0.2), f(21600), none()); },
       "Value: give at least two inflow ordinates"},
      {"X before the ordinate count", [] { return muskingum_routing(fl({10}), f(43200), f(0.6), f(21600), none()); },
       weighting},
      {"a negative ordinate first", [] { return muskingum_routing(fl({10, -1}), f(0), f(0.6), f(21600), none()); },
       "Value: every entry of inflow must be zero or positive"},
      {"K 0", [] { return muskingum_routing(short_flood(), f(0), f(0.2), f(0), none()); }, "Value: K must be positive"},
      {"dt NaN before K 0", [] { return muskingum_routing(short_flood(), f(0), f(0.2), f(kNaN), none()); },
       "Value: dt must be a finite number"},
      {"dt 0", [] { return muskingum_routing(short_flood(), f(43200), f(0.2), f(0), none()); },
       "Value: dt must be positive"},
      {"no ordinates", [] { return muskingum_routing(fl({}), f(43200), f(0.2), f(21600), none()); },
       "Value: inflow must be a list of numbers"},
  };
  expect_cases(cases);
}

// max(range(n), key=...) over the total-flow ordinates: the first of equal
// peaks wins; the key reads the very list it was made over.
TEST(HydrologyRouting, PeakOrdinateKey) {
  // The value 9 stands at positions 1 and 2, so the expected answer 1 fails if a later equal value
  // replaces an earlier one. The list is kept in a variable because the end of the test appends to
  // it.
  PyValue totals = fl({5, 9, 9, 4});
  PyValue key = dro_ordinate_key(totals);
  // The candidates are the positions 0 to 3, and the key turns each into its ordinate. The result
  // is therefore a position, not a flow.
  PyResult peak = py_min_max_key(range_list(0, 4, 1), key);
  ASSERT_TRUE(peak.ok());
  EXPECT_EQ(value_repr(peak.value()), "1");
  // With a single ordinate there is nothing to compare, and its position 0 comes back.
  PyResult single = py_min_max_key(range_list(0, 1, 1), dro_ordinate_key(fl({3})));
  ASSERT_TRUE(single.ok());
  EXPECT_EQ(value_repr(single.value()), "0");

  // Calls the key directly with arguments of choice, which the search over a range cannot do: that
  // one passes valid positions only.
  auto call = [&](std::vector<PyValue> args) { return value_call(key, std::span<const PyValue>(args)); };
  // A negative position counts from the end, as in Python indexing, so -1 reads the last ordinate,
  // 4.
  EXPECT_EQ(outcome_text(call({i(-1)})), "4.0");
  EXPECT_EQ(outcome_text(call({i(2), make_str("ignored")})), "9.0");
  // Position 4 is one past the end of four ordinates and gives an index error. The kinds are
  // compared, not the messages. A float position is a type error even when it is whole, and so is
  // a call without an argument.
  EXPECT_EQ(call({i(4)}).error().kind, ErrorKind::Index);
  EXPECT_EQ(call({f(1.0)}).error().kind, ErrorKind::Type);
  EXPECT_EQ(call({}).error().kind, ErrorKind::Type);
  // An ordinate appended afterwards is seen through the key.
  totals.as_list().items.push_back(f(12));
  // The same call with position 4 failed above and now succeeds, which shows that the key shares
  // the list and does not hold a snapshot of it.
  EXPECT_EQ(outcome_text(call({i(4)})), "12.0");
}

// [SECTION] Efficiency scores

PyValue obs1() { return fl({12, 30, 55, 41, 22, 15}); }
// Both series add up to 175, so the bias is exactly 0 and beta is 1 although no ordinate agrees.
// What the scores lose here comes from the shape alone.
PyValue sim1() { return fl({10, 34, 50, 44, 20, 17}); }
PyValue obs2() { return fl({3.2, 4.1, 8.7, 15.2, 9.4, 5.5, 4}); }
PyValue sim2() { return fl({3, 4.5, 7.9, 13.8, 10.1, 6, 3.6}); }

using Score = PyResult (*)(PyValue, PyValue);

// The checks both scores share, through require_pairs, in its order.
TEST(HydrologyEfficiency, SharedChecks) {
  // The rows hold values and no calls, so that the same inputs can be given to either score. In
  // the second and third rows the lengths differ as well, which shows that non-finite entries are
  // reported before the count, and the observed series before the simulated one.
  const struct {
    const char* name;
    PyValue obs, sim;
    const char* expected;
  } rows[] = {
      {"six against five", obs1(), fl({10, 34, 50, 44, 20}), "Value: simulated must have 6 entries"},
      {"non-finite simulated before the count", obs1(), fl({1, kNaN}), "Value: simulated must hold finite numbers"},
      {"observed before simulated", fl({1, kInf, 3}), fl({}), "Value: observed must hold finite numbers"},
      {"empty observed", fl({}), sim1(), "Value: observed must be a list of numbers"},
      {"two pairs", fl({1, 2}), fl({1, 3}), "Value: give at least three pairs"},
      {"squares beyond the float range", fl({1e200, 0, 1}), fl({0, 1, 2}),
       "Value: the values are too large to compute with"},
  };
  // Both scores must give the same text for each row. A check added to one of them ahead of the
  // shared ones would show up here as a difference.
  for (Score score : {Score{&nash_sutcliffe_efficiency}, Score{&kling_gupta_efficiency}})
    for (const auto& row : rows) EXPECT_EQ(outcome_text(score(row.obs, row.sim)), row.expected) << row.name;
}

// NSE is 1 minus the sum of squared errors over the sum of squared deviations of the observed
// series from its mean. In the first row the errors 2, -4, 5, -3, 2, -2 give 62 and the deviations
// 1354.83, so NSE = 1 - 0.04576 = 0.95424 and RMSE = sqrt(62/6) = 3.2146.
TEST(HydrologyEfficiency, NashSutcliffe) {
  // Two divisors need a refusal: the observed total, for the bias, and the spread of the observed
  // series, for NSE. The spread is tested as it is computed. For 0.1 three times it is about
  // 5.8e-34, not zero, and the squared errors of 0.05 over it give the huge negative score.
  // Simulating the observed mean throughout gives 0, the mark between better and worse than the
  // mean.
  const Case cases[] = {
      {"NSE documented 1", [] { return nash_sutcliffe_efficiency(obs1(), sim1()); },
       "{'NSE': 0.954237913643, 'RMSE': 3.21455025366, 'PBIAS': 0.0}"},
      {"NSE documented 2", [] { return nash_sutcliffe_efficiency(obs2(), sim2()); },
       "{'NSE': 0.966307628265, 'RMSE': 0.72702918, 'PBIAS': 2.39520958084}"},
      {"NSE perfect", [] { return nash_sutcliffe_efficiency(obs1(), obs1()); },
       "{'NSE': 1.0, 'RMSE': 0.0, 'PBIAS': 0.0}"},
      {"NSE negative values", [] { return nash_sutcliffe_efficiency(fl({-2, 5, 1}), fl({-1, 4, 2})); },
       "{'NSE': 0.878378378378, 'RMSE': 1.0, 'PBIAS': -25.0}"},
      {"NSE mean as simulation", [] { return nash_sutcliffe_efficiency(fl({1, 2, 3, 4}), fl({2.5, 2.5, 2.5, 2.5})); },
       "{'NSE': 0.0, 'RMSE': 1.11803398875, 'PBIAS': 0.0}"},
      {"NSE total zero", [] { return nash_sutcliffe_efficiency(fl({-1, 0, 1}), fl({1, 2, 3})); },
       "Value: the observed total must not be zero"},
      {"NSE constant observed", [] { return nash_sutcliffe_efficiency(fl({5, 5, 5}), fl({1, 2, 3})); },
       "Value: the observed series must vary"},
      // The mean of three 0.1 is 0.10000000000000002: the series varies.
      {"NSE 0.1 three times", [] { return nash_sutcliffe_efficiency(fl({0.1, 0.1, 0.1}), fl({0.1, 0.2, 0.3})); },
       "{'NSE': -8.65382809756e+31, 'RMSE': 0.129099444874, 'PBIAS': -100.0}"},
      {"NSE three pairs", [] { return nash_sutcliffe_efficiency(fl({1, 2, 4}), fl({1, 3, 4})); },
       "{'NSE': 0.785714285714, 'RMSE': 0.57735026919, 'PBIAS': -14.2857142857}"},
      // Both totals 17.5 as typed: the floats' differences add up to
      // -4.4e-16, rounding of values of a few units, so there is no bias.
      {"NSE equal totals a tenth of documented 1",
       [] { return nash_sutcliffe_efficiency(fl({1.2, 3, 5.5, 4.1, 2.2, 1.5}), fl({1, 3.4, 5, 4.4, 2, 1.7})); },
       "{'NSE': 0.954237913643, 'RMSE': 0.321455025366, 'PBIAS': 0.0}"},
      // A bias far below the values yet far above their rounding stays.
      {"NSE totals 1e-9 apart", [] { return nash_sutcliffe_efficiency(fl({1, 2, 4}), fl({1, 2, 4.000000001})); },
       "{'NSE': 1.0, 'RMSE': 5.7735031696e-10, 'PBIAS': -1.42857154677e-08}"},
  };
  expect_cases(cases);
}

// KGE is 1 minus the distance of (r, alpha, beta) from (1, 1, 1), where alpha is the ratio of the
// standard deviations and beta the ratio of the means, simulated over observed. In the row with
// three pairs, r - 1 = -0.0714, alpha - 1 = 0 and beta - 1 = 1/7, so KGE = 1 - 0.1597 = 0.8403.
TEST(HydrologyEfficiency, KlingGupta) {
  // Both series must vary here, because the correlation divides by both spreads. The constant
  // simulation that scores 0 under NSE is therefore refused. A negative observed total would turn
  // the sign of beta, but only a total of zero is refused.
  const Case cases[] = {
      {"KGE documented 1", [] { return kling_gupta_efficiency(obs1(), sim1()); },
       "{'KGE': 0.962739163589, 'r': 0.976869955561, 'alpha': 0.970787485998, 'beta': 1.0}"},
      {"KGE documented 2", [] { return kling_gupta_efficiency(obs2(), sim2()); },
       "{'KGE': 0.908454547122, 'r': 0.986748450849, 'alpha': 0.912642896716, 'beta': 0.976047904192}"},
      {"KGE perfect", [] { return kling_gupta_efficiency(obs1(), obs1()); },
       "{'KGE': 1.0, 'r': 1.0, 'alpha': 1.0, 'beta': 1.0}"},
      {"KGE negative values", [] { return kling_gupta_efficiency(fl({-2, 5, 1}), fl({-1, 4, 2})); },
       "{'KGE': 0.621592287589, 'r': 0.980608572326, 'alpha': 0.716598572084, 'beta': 1.25}"},
      {"KGE mean as simulation", [] { return kling_gupta_efficiency(fl({1, 2, 3, 4}), fl({2.5, 2.5, 2.5, 2.5})); },
       "Value: both series must vary"},
      {"KGE total zero", [] { return kling_gupta_efficiency(fl({-1, 0, 1}), fl({1, 2, 3})); },
       "Value: the observed total must not be zero"},
      {"KGE constant observed", [] { return kling_gupta_efficiency(fl({5, 5, 5}), fl({1, 2, 3})); },
       "Value: both series must vary"},
      {"KGE 0.1 three times", [] { return kling_gupta_efficiency(fl({0.1, 0.1, 0.1}), fl({0.1, 0.2, 0.3})); },
       "{'KGE': -5883477916180000.0, 'r': -2.26623325918e-16, 'alpha': 5883477916180000.0, 'beta': 2.0}"},
      {"KGE three pairs", [] { return kling_gupta_efficiency(fl({1, 2, 4}), fl({1, 3, 4})); },
       "{'KGE': 0.84028085875, 'r': 0.928571428571, 'alpha': 1.0, 'beta': 1.14285714286}"},
      {"KGE equal totals a tenth of documented 1",
       [] { return kling_gupta_efficiency(fl({1.2, 3, 5.5, 4.1, 2.2, 1.5}), fl({1, 3.4, 5, 4.4, 2, 1.7})); },
       "{'KGE': 0.962739163589, 'r': 0.976869955561, 'alpha': 0.970787485998, 'beta': 1.0}"},
      {"KGE totals 1e-9 apart", [] { return kling_gupta_efficiency(fl({1, 2, 4}), fl({1, 2, 4.000000001})); },
       "{'KGE': 0.999999999615, 'r': 1.0, 'alpha': 1.00000000036, 'beta': 1.00000000014}"},
  };
  expect_cases(cases);
}

// [SECTION] Through the engine

// The SOLVED documented questions of a capability, as request objects.
std::vector<JsonValue> documented_requests(const std::string& key) {
  // The forms are taken in the order of the model. The callers rely on that order: they use the
  // first entry as the storm they already test and the second as another worked case.
  std::vector<JsonValue> out;
  for (const JsonValue& form : civil_model().forms) {
    const JsonValue* k = form.find("key");
    // A form without a key, or whose key is not a string, is passed over, so the string comparison
    // is made on strings only.
    if (!k || !k->is_string() || k->as_string() != key) continue;
    // Only the key and the inputs are copied. A form may hold more than a request needs, and the
    // rest stays out of what is sent to the engine.
    JsonValue request = JsonValue::object();
    request.set("key", *k);
    request.set("inputs", *form.find("inputs"));
    out.push_back(std::move(request));
  }
  return out;
}

// A rainfall depth of 100 mm gives the same runoff however it is written:
// as the form or a request states it with its unit, in metres, as a bare
// number in the kind's unit (metres), and as the documented question and
// the structured example record it.
TEST(HydrologySolve, CurveNumberRainfallOnEveryRoad) {
  // The requests vary the spelling and not the storm: three units, a bare number, and CN as a
  // number or as text. lam is given in one and left out in the others, so the equal results also
  // show that a missing lam is taken as 0.2.
  const char* kRequests[] = {
      R"({"key": "scs_curve_number_runoff", "inputs": {"P": "100 mm", "CN": 80}})",
      R"({"key": "scs_curve_number_runoff", "inputs": {"P": "0.1 m", "CN": 80}})",
      R"({"key": "scs_curve_number_runoff", "inputs": {"P": "10 cm", "CN": "80", "lam": 0.2}})",
      R"({"key": "scs_curve_number_runoff", "inputs": {"P": 0.1, "CN": 80}})",
  };
  std::vector<JsonValue> requests;
  for (const char* text : kRequests) requests.push_back(json_parse(text).value());
  const std::vector<JsonValue> documented = documented_requests("scs_curve_number_runoff");
  // The count is asserted, not just expected, because both entries are read by position below. A
  // question added to or removed from the model stops the test here.
  ASSERT_EQ(documented.size(), 2u);
  // The first documented question describes the same storm, so it joins the loop and must give the
  // same three figures.
  requests.push_back(documented[0]);
  for (const JsonValue& request : requests) {
    Reply r = solve_request(request);
    // The request is printed with the failure, since the loop alone would not tell which spelling
    // went wrong.
    EXPECT_EQ(r.outcome, "SOLVED") << json_write(request) << "\n" << r.message;
    EXPECT_EQ(r.output("Q"), "50.5390583554") << json_write(request);
    EXPECT_EQ(r.output("Ia"), "12.7") << json_write(request);
    EXPECT_EQ(r.output("C"), "0.505390583554") << json_write(request);
  }
  // The second question is a different storm with its own figures, those of the worked row with 60
  // mm, CN 70 and lam 0.05, so it stays out of the loop.
  Reply second = solve_request(documented[1]);
  EXPECT_EQ(second.output("Q"), "18.2143306733");
  EXPECT_EQ(second.output("S"), "108.857142857");
  // The example the engine shows with a missing input states the same storm.
  const Capability* cap = find_capability(civil_model().procedures, "scs_curve_number_runoff");
  // This has to end the test on failure, because the pointer is followed on the next line.
  ASSERT_NE(cap, nullptr);
  // The text is compared in full. Its P carries a unit, which matters because a bare number is
  // read as metres.
  EXPECT_EQ(cap->structured_example, "solve('scs_curve_number_runoff', P='0.1 m', CN=80)");
  // A depth of 100 m is what a bare 100 states, and is computed as such.
  const Reply bare = solve_request(R"({"key": "scs_curve_number_runoff", "inputs": {"P": 100, "CN": 80}})");
  // Ia depends on CN and lam alone, so it is still 12.7 for a depth of 100 m. Q is about 99924 mm
  // in that case, which is how a mix-up of metres and millimetres would be noticed.
  EXPECT_EQ(bare.output("Ia"), "12.7");
  EXPECT_NE(bare.output("Q"), "50.5390583554");
}

// The depths of the intervals stay bare numbers in millimetres on each road, while the runoff is
// read as a length and the interval as a time. 20 mm, 0.02 m and a bare 0.02 must all arrive as
// the same runoff.
TEST(HydrologySolve, PhiIndexRunoffOnEveryRoad) {
  // The rain is given as a list and as text with commas, and the interval of one hour as "1 h",
  // 3600 and "60 min".
  const char* kRequests[] = {
      R"({"key": "phi_index", "inputs": {"rain": [4, 9, 18, 12, 3, 1], "dt": "1 h", "R": "20 mm"}})",
      R"({"key": "phi_index", "inputs": {"rain": "4, 9, 18, 12, 3, 1", "dt": 3600, "R": "0.02 m"}})",
      R"({"key": "phi_index", "inputs": {"rain": [4, 9, 18, 12, 3, 1], "dt": "60 min", "R": 0.02}})",
  };
  std::vector<JsonValue> requests;
  for (const char* text : kRequests) requests.push_back(json_parse(text).value());
  const std::vector<JsonValue> documented = documented_requests("phi_index");
  // Both positions are read below, so a different number of documented questions must stop the
  // test.
  ASSERT_EQ(documented.size(), 2u);
  requests.push_back(documented[0]);
  // phi and the count of intervals are enough to tell a wrong unit: a runoff of 20 m would exceed
  // the 47 mm of rain and be refused, and an interval off by a factor would change phi in
  // proportion.
  for (const JsonValue& request : requests) {
    Reply r = solve_request(request);
    EXPECT_EQ(r.outcome, "SOLVED") << json_write(request) << "\n" << r.message;
    EXPECT_EQ(r.output("phi"), "6.33333333333") << json_write(request);
    EXPECT_EQ(r.output("contributing"), "3") << json_write(request);
  }
  Reply second = solve_request(documented[1]);
  // These are the figures of the second storm above, with 9 mm of runoff in half-hour intervals.
  // The engine writes the list without spaces, unlike the texts the procedures are compared with.
  EXPECT_EQ(second.output("phi"), "10.5");
  EXPECT_EQ(second.output("excess"), "[0.0,2.25,6.75,0.0,0.0]");
}

// The documented questions that do not solve, as their stated SI values
// reach the engine: each is refused by its procedure with the capability's
// name and the check's message.
TEST(HydrologySolve, DocumentedRefusals) {
  // The expected text is the name of the capability, a colon, the message of the check and a full
  // stop. Rewording a check or renaming a capability therefore breaks the rows here as well as
  // those of the direct calls. In the Horton row the two rates are swapped, so fc exceeds f0.
  const RefusedRequest rows[] = {
      {R"({"key": "flood_exceedance_risk", "inputs": {"T": 0.5, "n": 10}})",
       "Risk of exceedance over a design life: the return period must exceed 1 year."},
      {R"({"key": "design_return_period_for_risk", "inputs": {"R": 1.5, "n": 10}})",
       "Return period for an acceptable risk over a design life: the acceptable risk must be a fraction between 0 "
       "and 1."},
      {R"({"key": "scs_curve_number_runoff", "inputs": {"P": "100 mm", "CN": 120}})",
       "SCS curve-number runoff depth: the curve number must lie between 30 and 100."},
      {R"({"key": "rational_method_peak_runoff", "inputs": {"C": 1.5, "i": "50 mm/h", "A": "200000 m^2"}})",
       "Peak runoff by the rational method: the runoff coefficient must lie in (0, 1]."},
      {R"({"key": "kirpich_time_of_concentration", "inputs": {"L": "1500 m", "S": -0.02}})",
       "Time of concentration by the Kirpich formula: S must be positive."},
      {R"({"key": "horton_infiltration",
           "inputs": {"f0": "10 mm/h", "fc": "75 mm/h", "k": 0.0011111111111111111, "t": "1 h"}})",
       "Horton infiltration rate and cumulative infiltration: need 0 <= fc < f0."},
      {R"({"key": "muskingum_routing",
           "inputs": {"inflow": [10, 30, 68, 50], "K": "12 h", "X": 0.2, "dt": "30 h"}})",
       "Muskingum flood routing: a routing coefficient is negative: choose 2 K X <= dt <= 2 K (1 - X)."},
  };
  expect_refusals(rows);
}

// Inputs at the ends of the float range are refused, never answered as an
// internal error: squares that overflow, and products or quotients that
// underflow to the zero a formula would divide by.
TEST(HydrologySolve, ExtremeInputsAreRefused) {
  // For the two scores the reply also names the input and the entry at fault, as in "with obs
  // holding 1e+308", while the other rows carry the plain message. The Green-Ampt check is reached
  // by both of its products: K t underflows in one row and psi dtheta in the other.
  const RefusedRequest rows[] = {
      {R"({"key": "nash_sutcliffe_efficiency", "inputs": {"obs": [1e308, 0, 3], "sim": [1, 2, 3]}})",
       "Nash-Sutcliffe efficiency, RMSE and percent bias: with obs holding 1e+308, the values are too large to "
       "compute with."},
      {R"({"key": "kling_gupta_efficiency", "inputs": {"obs": [1, 2, 3], "sim": [1e200, 0, 3]}})",
       "Kling-Gupta efficiency: with sim holding 1e+200, the values are too large to compute with."},
      {R"({"key": "scs_curve_number_runoff", "inputs": {"P": "1e300 mm", "CN": 80}})",
       "SCS curve-number runoff depth: the rainfall depth is too large to compute with."},
      {R"({"key": "design_return_period_for_risk", "inputs": {"R": 1e-308, "n": 50}})",
       "Return period for an acceptable risk over a design life: the acceptable risk is too small to compute "
       "with."},
      {R"({"key": "phi_index", "inputs": {"rain": [4, 9, 18, 12, 3, 1], "dt": 5e-324, "R": 0.02}})",
       "Phi-index of a storm: the interval dt is too small to compute with."},
      {R"({"key": "green_ampt_infiltration", "inputs": {"K": 5e-324, "psi": 0.1101, "dtheta": 0.247, "t": 0.5}})",
       "Green-Ampt cumulative infiltration under ponding: K t or psi dtheta is too small to compute with."},
      {R"({"key": "green_ampt_infiltration", "inputs": {"K": 3e-6, "psi": 0.1101, "dtheta": 5e-324, "t": 3600}})",
       "Green-Ampt cumulative infiltration under ponding: K t or psi dtheta is too small to compute with."},
  };
  expect_refusals(rows);
}

}  // namespace
}  // namespace zu::civil
