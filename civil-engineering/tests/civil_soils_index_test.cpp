//===- civil_soils_index_test.cpp - Tests of Atterberg indices, compaction and grading --===//
//
// Atterberg indices, the compaction optimum, the liquid-limit flow curve and
// the grading sizes: worked values, optional inputs left out or examined
// last, list validation, and every refusal in the order of its checks.
// Expected values: tests/data/soils_expected.py (CPython, not run by CI).
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "procedures/soils/index_tests.h"
#include "civil_test_support.h"

namespace zu::civil {
namespace {

using namespace civil::test;

// The values follow PI = LL - PL, A_line_PI = 0.73 (LL - 20), LI = (w - PL) / PI and CI = (LL - w)
// / PI. For 45, 22, 30 that is 23, 0.73 * 25 = 18.25, 8 / 23 = 0.3478 and 15 / 23 = 0.6522.
// Nothing is clamped: LL 5 gives 0.73 * -15 = -10.95, and w 0 gives a negative LI with a CI above
// 1.
TEST(SoilsIndex, AtterbergIndices) {
  // LL is judged before PL: the row with LL 2000 and PL -5 breaks both rules and must report this
  // one. The rows at 4.9 and 1000.1 sit just outside the bounds, which are themselves accepted.
  const char* liquid = "Value: give the liquid limit in percent (5 to 1000)";
  // One message serves both ends of the range 0 <= PL < LL, so a PL of -0.1 gets it although it
  // does lie below LL. Equality is refused because PI would be 0 and LI and CI divide by it.
  const char* plastic = "Value: the plastic limit must lie below the liquid limit";
  // The water content is optional and examined last. Left out, it drops the LI and CI keys from
  // the result; given as NaN beside a PL above LL, it must not hide the error of the limits. A
  // finite w outside 0 to 2000 gets this message, while NaN gets the general finiteness one.
  const char* water = "Value: give the natural water content in percent";
  // Each row holds a label, a call wrapped in a lambda and the exact text expected. The texts fix
  // the key order and the printed digits as well as the values, so reordering the output keys
  // breaks these rows.
  const Case cases[] = {
      {"documented with w", [] { return plasticity_liquidity_index(f(45), f(22), f(30)); },
       "{'PI': 23.0, 'A_line_PI': 18.25, 'LI': 0.347826086957, 'CI': 0.652173913043}"},
      {"documented without w", [] { return plasticity_liquidity_index(f(62), f(28), none()); },
       "{'PI': 34.0, 'A_line_PI': 30.66}"},
      {"LL 5, PL 0: A-line below zero", [] { return plasticity_liquidity_index(f(5), f(0), none()); },
       "{'PI': 5.0, 'A_line_PI': -10.95}"},
      {"w 0", [] { return plasticity_liquidity_index(f(45), f(22), f(0)); },
       "{'PI': 23.0, 'A_line_PI': 18.25, 'LI': -0.95652173913, 'CI': 1.95652173913}"},
      {"w = PL", [] { return plasticity_liquidity_index(f(45), f(22), f(22)); },
       "{'PI': 23.0, 'A_line_PI': 18.25, 'LI': 0.0, 'CI': 1.0}"},
      {"w = LL", [] { return plasticity_liquidity_index(f(45), f(22), f(45)); },
       "{'PI': 23.0, 'A_line_PI': 18.25, 'LI': 1.0, 'CI': 0.0}"},
      {"LL NaN", [] { return plasticity_liquidity_index(f(kNaN), f(22), f(30)); }, "Value: LL must be a finite number"},
      {"PL infinite", [] { return plasticity_liquidity_index(f(45), f(-kInf), f(30)); },
       "Value: PL must be a finite number"},
      {"LL 4.9", [] { return plasticity_liquidity_index(f(4.9), f(1), none()); }, liquid},
      {"LL 1000.1", [] { return plasticity_liquidity_index(f(1000.1), f(22), none()); }, liquid},
      {"LL before PL", [] { return plasticity_liquidity_index(f(2000), f(-5), none()); }, liquid},
      {"documented PL above LL", [] { return plasticity_liquidity_index(f(30), f(35), none()); }, plastic},
      {"PL = LL", [] { return plasticity_liquidity_index(f(45), f(45), none()); }, plastic},
      {"PL negative", [] { return plasticity_liquidity_index(f(45), f(-0.1), none()); }, plastic},
      {"limits before w", [] { return plasticity_liquidity_index(f(30), f(35), f(kNaN)); }, plastic},
      {"w NaN", [] { return plasticity_liquidity_index(f(45), f(22), f(kNaN)); }, "Value: w must be a finite number"},
      {"w negative", [] { return plasticity_liquidity_index(f(45), f(22), f(-1)); }, water},
      {"w above 2000", [] { return plasticity_liquidity_index(f(45), f(22), f(2000.5)); }, water},
  };
  expect_cases(cases);
  // The inclusive bounds.
  EXPECT_TRUE(plasticity_liquidity_index(f(1000), f(22), f(2000)).ok());
  // The lower bounds of all three inputs at once, passed as ints to show that they are admitted
  // like floats. PI is 5 here, so the division is still sound with PL and w at 0.
  EXPECT_TRUE(plasticity_liquidity_index(i(5), i(0), i(0)).ok());
}

// LI + CI = (w - PL + LL - w) / PI = 1 for every admitted input.
TEST(SoilsIndex, LiquidityAndConsistencyAddToOne) {
  // The plastic limit is taken as a share of LL below 1, which keeps PL < LL and PI above 0 in
  // every combination. The share 0.99 makes PI very small: LL 5 gives PL 4.95 and PI 0.05, so w
  // 2000 drives LI to about 39901 and CI to about -39900.
  for (double LL : {5.0, 20.0, 45.0, 333.3, 1000.0})
    for (double PL_share : {0.0, 0.3, 0.99})
      for (double w : {0.0, 17.0, 250.0, 2000.0}) {
        PyResult r = plasticity_liquidity_index(f(LL), f(LL * PL_share), f(w));
        // A fatal assertion, since the lines below read the value of r, which a refused input
        // would not have.
        ASSERT_TRUE(r.ok()) << LL << " " << w;
        const auto& pairs = r.value().as_dict().items;
        // Read by position, in the order PI, A_line_PI, LI, CI that the table above fixes.
        // Positions 2 and 3 exist only because w is passed in each call; a new key placed before
        // LI would shift them.
        const double LI = pairs[2].second.as_float(), CI = pairs[3].second.as_float();
        // The tolerance grows with the two terms because they are rounded for output before they
        // are added. With LI near 39901 and CI near -39900 it is about 8e-5, whereas a fixed 1e-9
        // would be finer than the digits that survive the rounding.
        EXPECT_NEAR(LI + CI, 1.0, 1e-9 * (std::fabs(LI) + std::fabs(CI))) << LL << " " << PL_share << " " << w;
      }
}

// A least-squares parabola is fitted to density against water content and its vertex is the
// optimum. For 1.80, 1.84, 1.80 at 10, 12, 14 the curvature is (1.80 - 2 * 1.84 + 1.80) / 8 =
// -0.01 and the vertex is 12 with 1.84. Then rho_zav = Gs / (1 + w_opt Gs / 100), so Gs 2.7 gives
// 2.7 / 1.324 = 2.0393.
TEST(SoilsIndex, CompactionOptimum) {
  // The densities 1.80, 1.75, 1.80 at 8, 10, 12 give a curvature of +0.1 / 8 = 0.0125, so the
  // vertex is a minimum and no optimum exists.
  const char* peak = "Value: the points do not form a peak (the fitted parabola opens upward)";
  // A true maximum is still refused if it has to be extrapolated: 1.70, 1.78, 1.82 at 8, 10, 12
  // has curvature -0.005 and slope 0.03 at 10, which puts the vertex at 10 + 0.03 / 0.01 = 13,
  // past the wettest point. The straight line, whose curvature is zero but for rounding, must end
  // in this message too and not in the one about the peak.
  const char* outside = "Value: the fitted optimum lies outside the tested water contents";
  // Gs is looked at only once the fit has succeeded, so a Gs of 1.9 beside an upward parabola
  // reports the parabola. Both 2.0 and 3.0 are admitted.
  const char* gs = "Value: the specific gravity must lie between 2.0 and 3.0";
  // The refusal rows fix the order of the list checks: the water contents in full, then the
  // entries of the densities, then equal length, then the minimum of three points. Thus densities
  // {1.8, -1} against three water contents report the negative entry, not the missing one. An
  // empty list is refused in the same words as a value that is no list.
  const Case cases[] = {
      {"documented five points",
       [] { return proctor_compaction_optimum(fl({8, 10, 12, 14, 16}), fl({1.72, 1.8, 1.84, 1.82, 1.76}), f(2.68)); },
       "{'w_opt': 12.4117647059, 'rho_dmax': 1.83760084034, 'rho_zav': 2.01105284531}"},
      {"documented six points without Gs",
       [] {
         // The fit smooths the data and does not pass through the highest point: the best test is
         // 1.69 at 18 %, while the parabola peaks at 1.6872 near 17.42 %. With no Gs the rho_zav
         // key is absent.
         return proctor_compaction_optimum(fl({12, 14, 16, 18, 20, 22}), fl({1.58, 1.64, 1.68, 1.69, 1.66, 1.61}),
                                           none());
       },
       "{'w_opt': 17.4240963855, 'rho_dmax': 1.68722893718}"},
      {"points in reverse order",
       [] { return proctor_compaction_optimum(fl({16, 14, 12, 10, 8}), fl({1.76, 1.82, 1.84, 1.8, 1.72}), f(2.68)); },
       "{'w_opt': 12.4117647059, 'rho_dmax': 1.83760084034, 'rho_zav': 2.01105284531}"},
      {"three points on a parabola",
       [] { return proctor_compaction_optimum(fl({10, 12, 14}), fl({1.80, 1.84, 1.80}), f(2.7)); },
       "{'w_opt': 12.0, 'rho_dmax': 1.84, 'rho_zav': 2.03927492447}"},
      {"Gs 2.0", [] { return proctor_compaction_optimum(fl({10, 12, 14}), fl({1.80, 1.84, 1.80}), f(2.0)); },
       "{'w_opt': 12.0, 'rho_dmax': 1.84, 'rho_zav': 1.61290322581}"},
      {"Gs 3.0", [] { return proctor_compaction_optimum(fl({10, 12, 14}), fl({1.80, 1.84, 1.80}), f(3.0)); },
       "{'w_opt': 12.0, 'rho_dmax': 1.84, 'rho_zav': 2.20588235294}"},
      {"upward parabola", [] { return proctor_compaction_optimum(fl({8, 10, 12}), fl({1.80, 1.75, 1.80}), none()); },
       peak},
      {"vertex beyond the wettest point",
       [] { return proctor_compaction_optimum(fl({8, 10, 12}), fl({1.70, 1.78, 1.82}), none()); }, outside},
      {"a sloping straight line",
       [] { return proctor_compaction_optimum(fl({8, 10, 12}), fl({1.70, 1.75, 1.80}), none()); },
       outside},
      {"one water content thrice",
       [] { return proctor_compaction_optimum(fl({10, 10, 10}), fl({1.70, 1.75, 1.80}), none()); },
       "Value: singular loop system"},
      // A fourth power past the float range refuses the data instead of
      // failing inside the fit.
      {"a water content of 1e200 %",
       [] { return proctor_compaction_optimum(fl({10, 12, 1e200}), fl({1.8, 1.84, 1.8}), none()); },
       "Value: the water contents are too large to fit a parabola"},
      {"Gs 1.9 after a good fit",
       [] { return proctor_compaction_optimum(fl({10, 12, 14}), fl({1.80, 1.84, 1.80}), f(1.9)); },
       gs},
      {"the fit before Gs", [] { return proctor_compaction_optimum(fl({8, 10, 12}), fl({1.80, 1.75, 1.80}), f(1.9)); },
       peak},
      {"Gs NaN", [] { return proctor_compaction_optimum(fl({10, 12, 14}), fl({1.80, 1.84, 1.80}), f(kNaN)); },
       "Value: Gs must be a finite number"},
      {"water contents not a list", [] { return proctor_compaction_optimum(f(12), fl({1.80, 1.84, 1.80}), none()); },
       "Value: water contents must be a list of numbers"},
      {"water contents empty", [] { return proctor_compaction_optimum(fl({}), fl({1.80, 1.84, 1.80}), none()); },
       "Value: water contents must be a list of numbers"},
      {"a water content NaN",
       [] { return proctor_compaction_optimum(fl({10, kNaN, 14}), fl({1.8, 1.84, 1.8}), none()); },
       "Value: water contents must hold finite numbers"},
      {"a water content 0", [] { return proctor_compaction_optimum(fl({0, 12, 14}), fl({1.8, 1.84, 1.8}), none()); },
       "Value: every entry of water contents must be positive"},
      {"water contents before densities", [] { return proctor_compaction_optimum(fl({0, 12, 14}), fl({-1}), none()); },
       "Value: every entry of water contents must be positive"},
      {"a density 0", [] { return proctor_compaction_optimum(fl({10, 12, 14}), fl({1.8, 0, 1.8}), none()); },
       "Value: every entry of dry densities must be positive"},
      {"entries before the count", [] { return proctor_compaction_optimum(fl({10, 12, 14}), fl({1.8, -1}), none()); },
       "Value: every entry of dry densities must be positive"},
      {"fewer densities",
       [] { return proctor_compaction_optimum(fl({8, 10, 12, 14, 16}), fl({1.8, 1.84, 1.8}), none()); },
       "Value: dry densities must have 5 entries"},
      {"two points", [] { return proctor_compaction_optimum(fl({10, 12}), fl({1.8, 1.84}), none()); },
       "Value: give at least three compaction points"},
  };
  expect_cases(cases);
}

// Water content is fitted as a straight line in log10 of the blows; flow_index is the fall per
// tenfold increase and LL the value at 25 blows. From (10, 50) and (40, 44) the index is 6 /
// log10(4) = 9.9658 and LL is 50 - 9.9658 * log10(2.5) = 46.0342.
TEST(SoilsIndex, FlowCurve) {
  // A zero slope counts as not falling, so a constant water content is refused, and this comes
  // before PL is examined. Equal blow counts fail earlier, with their own message, because they
  // give the line no slope at all.
  const char* falls = "Value: the water content must fall as the number of blows rises";
  const char* plastic = "Value: the plastic limit must lie below the liquid limit";
  // LL of the two tests below before cleaning.
  const double unrounded_LL = 46.034215715337915;
  // The two PL rows around the unrounded LL tell a check on the full value from one on the printed
  // value. The printed 46.0342157153 is about 3.8e-11 lower, so a check against it would refuse
  // the PL one float below LL. That PL must pass, leaving a PI of one float step at this size,
  // 2^-47 = 7.105e-15; the equal PL must fail.
  const Case cases[] = {
      {"four tests with PL",
       [] { return liquid_limit_flow_curve(fl({15, 22, 30, 38}), fl({42.1, 40.3, 38.7, 37.6}), f(21)); },
       "{'LL': 39.6291715543, 'flow_index': 11.2178600879, 'PI': 18.6291715543}"},
      {"no PL: no PI key",
       [] { return liquid_limit_flow_curve(fl({12, 20, 28, 35}), fl({58, 54.6, 52.1, 50.5}), none()); },
       "{'LL': 52.9097336937, 'flow_index': 16.1629507349}"},
      {"two tests", [] { return liquid_limit_flow_curve(fl({10, 40}), fl({50, 44}), none()); },
       "{'LL': 46.0342157153, 'flow_index': 9.96578428466}"},
      {"PL 0", [] { return liquid_limit_flow_curve(fl({10, 40}), fl({50, 44}), f(0)); },
       "{'LL': 46.0342157153, 'flow_index': 9.96578428466, 'PI': 46.0342157153}"},
      // Against the unrounded LL, not the 12-digit one shown.
      {"PL one step below the unrounded LL",
       [=] { return liquid_limit_flow_curve(fl({10, 40}), fl({50, 44}), f(std::nextafter(unrounded_LL, 0.0))); },
       "{'LL': 46.0342157153, 'flow_index': 9.96578428466, 'PI': 7.1054273576e-15}"},
      {"PL equal to the unrounded LL",
       [=] { return liquid_limit_flow_curve(fl({10, 40}), fl({50, 44}), f(unrounded_LL)); },
       plastic},
      {"PL negative", [] { return liquid_limit_flow_curve(fl({10, 40}), fl({50, 44}), f(-1)); }, plastic},
      {"PL NaN", [] { return liquid_limit_flow_curve(fl({10, 40}), fl({50, 44}), f(kNaN)); },
       "Value: PL must be a finite number"},
      {"equal blow counts", [] { return liquid_limit_flow_curve(fl({20, 20, 20}), fl({40, 41, 42}), none()); },
       "Value: the times must not all be equal"},
      {"water rising with the blows",
       [] { return liquid_limit_flow_curve(fl({15, 25, 35}), fl({38, 40, 42}), none()); },
       falls},
      {"constant water content", [] { return liquid_limit_flow_curve(fl({15, 25, 35}), fl({40, 40, 40}), none()); },
       falls},
      {"the slope before PL",
       [] { return liquid_limit_flow_curve(fl({15, 25, 35}), fl({40, 40, 40}), f(kNaN)); }, falls},
      {"one test", [] { return liquid_limit_flow_curve(fl({25}), fl({40}), none()); },
       "Value: give at least two cup tests"},
      {"four blows, three water contents",
       [] { return liquid_limit_flow_curve(fl({15, 22, 30, 38}), fl({42, 40, 38}), none()); },
       "Value: water contents must have 4 entries"},
      {"a blow count 0", [] { return liquid_limit_flow_curve(fl({15, 0, 30}), fl({42, 40, 38}), none()); },
       "Value: every entry of blows must be positive"},
      {"blows not a list", [] { return liquid_limit_flow_curve(none(), fl({42, 40, 38}), none()); },
       "Value: blows must be a list of numbers"},
      {"a blow count infinite", [] { return liquid_limit_flow_curve(fl({kInf, 0}), fl({42, 40}), none()); },
       "Value: blows must hold finite numbers"},
      {"a water content 0", [] { return liquid_limit_flow_curve(fl({15, 30}), fl({42, 0}), none()); },
       "Value: every entry of water contents must be positive"},
      {"water contents empty", [] { return liquid_limit_flow_curve(fl({15, 30}), fl({}), none()); },
       "Value: water contents must be a list of numbers"},
  };
  expect_cases(cases);
}

// Sizes are interpolated linearly in percent and logarithmically in size, then Cu = D60 / D10 and
// Cc = D30^2 / (D10 D60). Between 1 at 10 % and 10 at 60 %, D30 is 10^(20 / 50) = 2.5119, so Cu is
// 10 and Cc is 6.3096 / 10 = 0.63096.
TEST(SoilsIndex, GradingSizes) {
  // Strictness is needed in both columns: a repeated size would give one sieve two percentages,
  // and equal percentages would give a segment of zero width to divide by when interpolating.
  const char* rising =
      "Value: the percent passing must rise strictly with sieve size (no repeated sizes or equal percentages)";
  // The ends are inclusive: a finest sieve at exactly 10 % gives D10 as its own size, and a
  // coarsest one at exactly 60 % gives D60 likewise. Beyond the ends nothing is extrapolated.
  const char* span = "Value: the curve must span 10% to 60% passing";
  // Checked after the span, so 50, 30, -5 reports the missing 60 % and not the negative entry. The
  // rows for this message therefore use curves that do span 10 to 60 %, such as 70, 30, -2.
  const char* range = "Value: percentages must lie between 0 and 100";
  // Sieves and percentages belong together by index. The first row finds D10 halfway between 14 %
  // at 0.15 and 6 % at 0.075, which on the log scale is sqrt(0.15 * 0.075) = 0.10607.
  const std::vector<double> sieves = {4.75, 2.0, 0.85, 0.425, 0.25, 0.15, 0.075};
  const std::vector<double> passed = {95, 82, 64, 43, 27, 14, 6};
  // The lambdas with [&] refer to the two vectors above, so the table must be run within this
  // test. The single sieve at 50 % could not span the curve either; its row shows that the count
  // is checked first.
  const Case cases[] = {
      {"worked sieve analysis", [&] { return grain_size_coefficients(fl(sieves), fl(passed)); },
       "{'D10': 0.106066017178, 'D30': 0.276152628571, 'D60': 0.744868963576, 'Cu': 7.02269193653, "
       "'Cc': 0.965255361788}"},
      {"a coarse soil",
       [] {
         // The coarsest sieve passes 100 %, the inclusive upper limit. D10 lies 6 / 7 of the way
         // from 4 % at 0.15 to 11 % at 0.3, so it is 0.15 * 2^(6 / 7) = 0.2717.
         return grain_size_coefficients(fl({19, 9.5, 4.75, 2.36, 1.18, 0.6, 0.3, 0.15}),
                                        fl({100, 88, 70, 52, 36, 22, 11, 4}));
       },
       "{'D10': 0.271717099279, 'D30': 0.883074607981, 'D60': 3.22052036949, 'Cu': 11.8524758951, "
       "'Cc': 0.891151975954}"},
      {"one segment from 10 to 60 %", [] { return grain_size_coefficients(fl({1, 10}), fl({10, 60})); },
       "{'D10': 1.0, 'D30': 2.51188643151, 'D60': 10.0, 'Cu': 10.0, 'Cc': 0.63095734448}"},
      {"finest sieve at 10 %", [] { return grain_size_coefficients(fl({4.75, 2, 1}), fl({95, 50, 10})); },
       "{'D10': 1.0, 'D30': 1.41421356237, 'D60': 2.42387823373, 'Cu': 2.42387823373, 'Cc': 0.825123957206}"},
      {"coarsest sieve at 60 %", [] { return grain_size_coefficients(fl({4.75, 2, 1}), fl({60, 30, 5})); },
       "{'D10': 1.148698355, 'D30': 2.0, 'D60': 4.75, 'Cu': 4.13511517566, 'Cc': 0.733095211197}"},
      {"a repeated size", [] { return grain_size_coefficients(fl({2, 2, 1}), fl({80, 60, 5})); }, rising},
      {"two equal percentages", [] { return grain_size_coefficients(fl({4.75, 2, 1}), fl({80, 5, 5})); }, rising},
      {"a percentage falling with size", [] { return grain_size_coefficients(fl({4.75, 2, 1}), fl({60, 80, 5})); },
       rising},
      {"finest sieve above 10 %", [] { return grain_size_coefficients(fl({4.75, 2, 1}), fl({95, 50, 15})); }, span},
      {"coarsest sieve below 60 %", [] { return grain_size_coefficients(fl({4.75, 2, 1}), fl({55, 30, 5})); }, span},
      {"span before range", [] { return grain_size_coefficients(fl({4.75, 2, 1}), fl({50, 30, -5})); }, span},
      {"from -2 % to 70 %", [] { return grain_size_coefficients(fl({4.75, 2, 1}), fl({70, 30, -2})); }, range},
      {"from 5 % to 101 %", [] { return grain_size_coefficients(fl({4.75, 2, 1}), fl({101, 30, 5})); }, range},
      {"seven sizes, six percentages",
       [&] { return grain_size_coefficients(fl(sieves), fl({95, 82, 64, 43, 27, 14})); },
       "Value: percent passing must have 7 entries"},
      {"a size 0", [] { return grain_size_coefficients(fl({4.75, 0, 1}), fl({95, 50, 5})); },
       "Value: every entry of sizes must be positive"},
      {"sizes empty", [] { return grain_size_coefficients(fl({}), fl({95, 50, 5})); },
       "Value: sizes must be a list of numbers"},
      {"a percentage NaN", [] { return grain_size_coefficients(fl({4.75, 2, 1}), fl({95, kNaN, 5})); },
       "Value: percent passing must hold finite numbers"},
      {"one sieve", [] { return grain_size_coefficients(fl({2}), fl({50})); }, "Value: give at least two sieves"},
  };
  expect_cases(cases);
}

// The curve is sorted by size first, so the order of the sieves does not
// matter: descending, ascending and shuffled give the same numbers.
TEST(SoilsIndex, SieveOrderDoesNotMatter) {
  const std::string expected = outcome_text(grain_size_coefficients(
      fl({4.75, 2.0, 0.85, 0.425, 0.25, 0.15, 0.075}), fl({95, 82, 64, 43, 27, 14, 6})));
  // The reference itself is pinned to literal numbers; comparing the three orders only with each
  // other would let them agree on a wrong result.
  EXPECT_EQ(expected,
            "{'D10': 0.106066017178, 'D30': 0.276152628571, 'D60': 0.744868963576, 'Cu': 7.02269193653, "
            "'Cc': 0.965255361788}");
  EXPECT_EQ(outcome_text(grain_size_coefficients(fl({0.075, 0.15, 0.25, 0.425, 0.85, 2.0, 4.75}),
                                                 fl({6, 14, 27, 43, 64, 82, 95}))),
            expected);
  // Each percentage must travel with its size in the sort. If the sizes alone were sorted, the
  // percentages would stay 6, 95, 43 and so on, and the curve would be refused as not rising.
  EXPECT_EQ(outcome_text(grain_size_coefficients(fl({0.075, 4.75, 0.425, 2.0, 0.15, 0.85, 0.25}),
                                                 fl({6, 95, 43, 82, 14, 64, 27}))),
            expected);
}

}  // namespace
}  // namespace zu::civil
