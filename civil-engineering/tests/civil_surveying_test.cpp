//===- civil_surveying_test.cpp - Tests of levelling, curves, areas and the traverse --===//
//
// Surveying: levelling by rise and fall, the horizontal circular and the
// vertical parabolic curve, areas from offsets and earthwork volumes, and the
// closed traverse adjusted by the compass rule. Worked values, refusals in
// their order, the edges of each rule, and the answers through the JSON
// exchange.
// Expected values: tests/data/surveying_expected.py (CPython, not run by CI).
#include <gtest/gtest.h>

#include <span>
#include <string>
#include <vector>

#include "procedures/surveying/areas.h"
#include "procedures/surveying/curves.h"
#include "procedures/surveying/levelling.h"
#include "procedures/surveying/traverse.h"
#include "zu/runtime/repr.h"
#include "civil_test_support.h"

namespace zu::civil {
namespace {

using namespace civil::test;

// Wraps a C string as the text value the procedures take. Besides the sight lists it also serves
// to hand over text where a list of numbers is expected, as in the offsets refusal further down.
PyValue s(const char* text) { return make_str(text); }

// [SECTION] Levelling by rise and fall

TEST(Levelling, ReducedLevels) {
  // The cases that need these five readings capture the vector by reference, so it has to stay in
  // scope until expect_cases has run them.
  const std::vector<double> run1 = {1.525, 2.105, 1.64, 0.985, 2.32};
  // Each sight is reduced against the reading before it. Worked case: 1.525 to 2.105 falls 0.58,
  // giving 99.42; 2.105 to 1.64 rises 0.465, giving 99.885; the BS of 0.985 restarts at the same
  // point and adds no level; 0.985 to 2.32 falls 1.335, giving 98.55. Five readings therefore
  // yield four levels. The check is the BS sum less the FS sum, 2.51 - 3.96 = -1.45, which equals
  // rise less fall, 0.465 - 1.915.
  const Case cases[] = {
      {"worked", [&] { return levelling_rise_and_fall(fl(run1), s("BS, IS, FS, BS, FS"), f(100)); },
       "{'RL': [100.0, 99.42, 99.885, 98.55], 'rise': 0.465, 'fall': 1.915, 'last_RL': 98.55, 'check': -1.45}"},
      {"two intermediate sights",
       [] { return levelling_rise_and_fall(fl({2.15, 1.725, 0.98, 1.315, 2.64, 1.105}), s("BS, IS, IS, FS, BS, FS"),
                                           f(52.75)); },
       "{'RL': [52.75, 53.175, 53.92, 53.585, 55.12], 'rise': 2.705, 'fall': 0.335, 'last_RL': 55.12, 'check': 2.37}"},
      {"a documented check",
       [] { return levelling_rise_and_fall(fl({1.525, 2.105, 1.64, 0.985, 2.436}), s("BS, IS, FS, BS, FS"), f(100)); },
       "{'RL': [100.0, 99.42, 99.885, 98.434], 'rise': 0.465, 'fall': 2.031, 'last_RL': 98.434, 'check': -1.566}"},
      // A level run: a zero difference is a rise of nothing.
      {"level run", [] { return levelling_rise_and_fall(fl({1.5, 1.5}), s("BS, FS"), f(20)); },
       "{'RL': [20.0, 20.0], 'rise': 0.0, 'fall': 0.0, 'last_RL': 20.0, 'check': 0.0}"},
      // An IS right after an FS is reduced against that FS and breaks the
      // equality of the check with rise - fall.
      {"IS after FS", [] { return levelling_rise_and_fall(fl({1, 2, 3, 4}), s("BS, FS, IS, FS"), f(10)); },
       "{'RL': [10.0, 9.0, 8.0, 7.0], 'rise': 0.0, 'fall': 3.0, 'last_RL': 7.0, 'check': -5.0}"},
      {"zero reading and level", [] { return levelling_rise_and_fall(fl({0, 2.5}), s("BS FS"), f(0)); },
       "{'RL': [0.0, -2.5], 'rise': 0.0, 'fall': 2.5, 'last_RL': -2.5, 'check': -2.5}"},
  };
  expect_cases(cases);
}

// Words split at runs of white space, commas and semicolons, trimmed and
// upper-cased as text is in Python: empty pieces at the ends are dropped.
TEST(Levelling, SightTexts) {
  // From level 10, reading 1.2 then 1.5 falls 0.3 to 9.7, and 1.5 then 0.9 rises 0.6 to 10.3. The
  // check of 0.3 is 1.2 - 0.9, since the IS takes no part in it.
  const char* three = "{'RL': [10.0, 9.7, 10.3], 'rise': 0.6, 'fall': 0.3, 'last_RL': 10.3, 'check': 0.3}";
  // Without the IS, the same end readings give a single rise of 0.3: the last level and the check
  // stay as they were, but rise and fall no longer show the dip to 9.7.
  const char* two = "{'RL': [10.0, 10.3], 'rise': 0.3, 'fall': 0.0, 'last_RL': 10.3, 'check': 0.3}";
  // Named vectors rather than temporaries, because the rows below hold references to them and are
  // read later, in the loop.
  const std::vector<double> three_readings = {1.2, 1.5, 0.9}, two_readings = {1.2, 0.9};
  const struct {
    const char* sights;
    // A reference, so a row does not own its readings. Their count has to match the number of
    // words in the sight text, or the call ends in the count refusal instead of testing the
    // splitting.
    const std::vector<double>& readings;
    const char* expected;
  } cases[] = {
      {"bs;is  fs", three_readings, three},
      {", BS IS FS ", three_readings, three},
      {"BS,,;IS\t\nFS", three_readings, three},
      {"Bs, iS, fS", three_readings, three},
      // Unicode white space separates, and a long s upper-cases to S.
      {"BS\u00a0FS", two_readings, two},
      {"b\u017f fs", two_readings, two},
  };
  // The starting level is 10 for each row, so rows with the same readings must give the very same
  // text whatever separators or letter case they use. The sight text is printed on failure to tell
  // the rows apart.
  for (const auto& c : cases)
    EXPECT_EQ(outcome_text(levelling_rise_and_fall(fl(c.readings), s(c.sights), f(10))), c.expected) << c.sights;
}

// Many of these inputs break two rules at once, and the message shows which rule is tested first.
// The order they fix is: the readings as a list, finite, then not negative; the sight words; their
// count; the types at the two ends; then the sequence, word by word. RL0 is checked after the
// ends, as the NaN level with sights BS BS shows. Moving a check in the procedure changes which
// message the user gets, and fails here.
TEST(Levelling, RefusalsInTheirOrder) {
  const std::vector<double> run1 = {1.525, 2.105, 1.64, 0.985, 2.32};
  // One message covers an empty text, a text of separators alone and an unknown word. Brackets are
  // not separators, so in a bracketed list the first word is read as "[BS" and refused.
  const char* words = "Value: sights are BS, IS or FS, in reading order";
  // A BS restarts the reduction at a point whose level an FS has just fixed. After a BS or an IS
  // there is no such point, so BS BS FS and BS IS BS FS are both refused with this text.
  const char* change_point = "Value: a BS (after the first) must follow an FS at the same change point";
  // Two pairs are easy to misread. "BS, FX" has two words for five readings, yet the bad word is
  // reported, not the count. "BS FS FS IS BS" has two FS in a row, yet the wrong last sight is
  // reported, because the ends are tested before the sequence; with a valid FS at the end, the two
  // FS are what is reported.
  const Case cases[] = {
      {"no readings", [] { return levelling_rise_and_fall(fl({}), s("BS FS"), f(100)); },
       "Value: readings must be a list of numbers"},
      {"not a list", [] { return levelling_rise_and_fall(f(1.5), s("BS FS"), f(100)); },
       "Value: readings must be a list of numbers"},
      {"NaN reading before a negative one", [] { return levelling_rise_and_fall(fl({1, kNaN, -2}), s("x"), f(100)); },
       "Value: readings must hold finite numbers"},
      {"a bool reading", [] { return levelling_rise_and_fall(make_list({f(1), PyValue::from_bool(true)}), s("BS FS"),
                                                             f(100)); },
       "Value: readings must hold finite numbers"},
      {"negative reading before the sights", [] { return levelling_rise_and_fall(fl({1, -2, 3}), s("nonsense"), f(100)); },
       "Value: every entry of readings must be zero or positive"},
      {"empty sights", [&] { return levelling_rise_and_fall(fl(run1), s(""), f(100)); }, words},
      {"separators only", [&] { return levelling_rise_and_fall(fl(run1), s(" ,; "), f(100)); }, words},
      {"in brackets", [&] { return levelling_rise_and_fall(fl(run1), s("[BS, IS, FS, BS, FS]"), f(100)); }, words},
      {"another word", [&] { return levelling_rise_and_fall(fl(run1), s("BS, IS, FS, BS, XS"), f(100)); }, words},
      {"a bad word before the count", [&] { return levelling_rise_and_fall(fl(run1), s("BS, FX"), f(100)); }, words},
      {"four words for five readings", [&] { return levelling_rise_and_fall(fl(run1), s("BS, IS, FS, FS"), f(100)); },
       "Value: give one sight type per reading"},
      {"count before the ends", [&] { return levelling_rise_and_fall(fl(run1), s("FS, IS, BS"), f(100)); },
       "Value: give one sight type per reading"},
      {"one reading", [] { return levelling_rise_and_fall(fl({1.5}), s("BS"), f(100)); },
       "Value: the first reading is a BS and the last an FS"},
      {"ends with IS", [] { return levelling_rise_and_fall(fl({1, 2}), s("BS IS"), f(100)); },
       "Value: the first reading is a BS and the last an FS"},
      {"BS BS FS", [] { return levelling_rise_and_fall(fl({1, 2, 3}), s("BS, BS, FS"), f(100)); }, change_point},
      {"BS IS BS FS", [] { return levelling_rise_and_fall(fl({1, 2, 3, 4}), s("BS, IS, BS, FS"), f(100)); },
       change_point},
      {"BS FS FS", [] { return levelling_rise_and_fall(fl({1, 2, 3}), s("BS, FS, FS"), f(100)); },
       "Value: two FS readings in a row"},
      // Position by position: the BS rule at the third word comes before the
      // FS rule at the fifth.
      {"first fault wins", [] { return levelling_rise_and_fall(fl({1, 2, 3, 4, 5, 6}), s("BS IS BS FS FS FS"), f(100)); },
       change_point},
      {"FS FS before a later BS", [] { return levelling_rise_and_fall(fl({1, 2, 3, 4, 5}), s("BS FS FS IS BS"), f(100)); },
       "Value: the first reading is a BS and the last an FS"},
      {"FS FS before a later BS fault", [] { return levelling_rise_and_fall(fl({1, 2, 3, 4, 5}), s("BS FS FS BS FS"),
                                                                         f(100)); },
       "Value: two FS readings in a row"},
      {"RL0 infinite", [] { return levelling_rise_and_fall(fl({1, 2}), s("BS FS"), f(kInf)); },
       "Value: RL0 must be a finite number"},
      {"RL0 last", [] { return levelling_rise_and_fall(fl({1, 2}), s("BS BS"), f(kNaN)); },
       "Value: the first reading is a BS and the last an FS"},
  };
  expect_cases(cases);
}

// [SECTION] Horizontal circular curve

TEST(HorizontalCurve, Elements) {
  // For R 300 and 40 degrees the half angle is 20 degrees: T = R tan 20 = 109.191, L = R times the
  // angle in radians = 209.440, LC = 2R sin 20 = 205.212, E = R(1/cos 20 - 1) = 19.253 and M = R(1
  // - cos 20) = 18.092. PC is PI - T = 1140.809. PT is measured along the arc, PC + L = 1350.248,
  // and not PI + T, which would be 1359.191.
  const Case cases[] = {
      {"R 300, 40 degrees, PI 1250", [] { return horizontal_circular_curve(f(300), f(40), f(1250)); },
       "{'T': 109.19107028, 'L': 209.439510239, 'LC': 205.212085995, 'E': 19.2533317428, 'M': 18.0922137642, "
       "'PC': 1140.80892972, 'PT': 1350.24843996}"},
      {"PI at chainage 0", [] { return horizontal_circular_curve(f(300), f(40), f(0.0)); },
       "{'T': 109.19107028, 'L': 209.439510239, 'LC': 205.212085995, 'E': 19.2533317428, 'M': 18.0922137642, "
       "'PC': -109.19107028, 'PT': 100.248439959}"},
      {"R 600, 25.5 degrees, PI 3420.5", [] { return horizontal_circular_curve(f(600), f(25.5), f(3420.5)); },
       "{'T': 135.766138953, 'L': 267.035375555, 'LC': 264.836922026, 'E': 15.1686309348, 'M': 14.7946076949, "
       "'PC': 3284.73386105, 'PT': 3551.7692366}"},
      // Nearly a U-turn: the long chord is the diameter.
      {"179.9999 degrees", [] { return horizontal_circular_curve(f(300), f(179.9999), f(0.0)); },
       "{'T': 343774677.095, 'L': 942.477272478, 'LC': 600.0, 'E': 343774377.095, 'M': 299.999738201, "
       "'PC': -343774677.095, 'PT': -343773734.617}"},
  };
  expect_cases(cases);
}

// The three inputs are shown to be finite before the angle's range is tested: an angle of 400 with
// a NaN PI reports PI. An R of 0 also comes ahead of an angle of 190.
TEST(HorizontalCurve, RefusalsInTheirOrder) {
  // Both limits are excluded. At 0 degrees there is no curve, and at 180 the tangents are parallel
  // and never meet, so T has no finite value; 179.9999 is still accepted in the test above, with a
  // T of some 3.4e8.
  const char* angle = "Value: the deflection angle must lie between 0 and 180 degrees";
  const Case cases[] = {
      {"Delta 0", [] { return horizontal_circular_curve(f(300), f(0), f(0.0)); }, angle},
      {"Delta 180", [] { return horizontal_circular_curve(f(300), f(180), f(0.0)); }, angle},
      {"Delta 190", [] { return horizontal_circular_curve(f(300), f(190), f(1250)); }, angle},
      {"Delta negative", [] { return horizontal_circular_curve(f(300), f(-40), f(1250)); }, angle},
      {"R 0 before the angle", [] { return horizontal_circular_curve(f(0), f(190), f(1250)); },
       "Value: R must be positive"},
      {"R infinite", [] { return horizontal_circular_curve(f(kInf), f(40), f(0.0)); },
       "Value: R must be a finite number"},
      {"Delta NaN before PI", [] { return horizontal_circular_curve(f(300), f(kNaN), f(kInf)); },
       "Value: Delta must be a finite number"},
      {"PI infinite", [] { return horizontal_circular_curve(f(300), f(40), f(-kInf)); },
       "Value: PI must be a finite number"},
      {"PI before the angle", [] { return horizontal_circular_curve(f(300), f(400), f(kNaN)); },
       "Value: PI must be a finite number"},
  };
  expect_cases(cases);
}

// [SECTION] Areas from offsets and earthwork volumes

TEST(EqualIntervalTotals, TrapezoidalAndSimpson) {
  // Areas and offsets follow the same two rules. Five sections at 20 apart: half the ends, 14.15,
  // plus the inner 63.9 gives 78.05, times 20 is 1561. Simpson weighs them 1, 4, 2, 4, 1: 28.3 +
  // 153.2 + 51.2 = 232.7, times 20/3 is 1551.333. Simpson's rule needs an even number of
  // intervals, so with an even count of values its key is left out of the result altogether,
  // rather than shown as zero or refused.
  const Case cases[] = {
      {"five sections", [] { return earthwork_volume_end_areas(fl({12.5, 18.2, 25.6, 20.1, 15.8}), f(20)); },
       "{'V_end_area': 1561.0, 'V_prismoidal': 1551.33333333}"},
      {"four sections: no prismoidal volume", [] { return earthwork_volume_end_areas(fl({30, 42, 51, 47}), f(25)); },
       "{'V_end_area': 3287.5}"},
      {"a zero section", [] { return earthwork_volume_end_areas(fl({0, 10, 0}), f(10)); },
       "{'V_end_area': 100.0, 'V_prismoidal': 133.333333333}"},
      {"seven offsets", [] { return area_from_offsets(fl({0, 2.5, 3.5, 5, 4.6, 3.2, 0}), f(10)); },
       "{'A_trapezoidal': 188.0, 'A_simpson': 196.666666667}"},
      {"six offsets: no Simpson area", [] { return area_from_offsets(fl({3.2, 5.1, 6.8, 7.5, 6.2, 4.9}), f(15)); },
       "{'A_trapezoidal': 444.75}"},
      // Three values: no inner value of weight 2.
      {"three offsets", [] { return area_from_offsets(fl({1, 2, 3}), f(1)); },
       "{'A_trapezoidal': 4.0, 'A_simpson': 4.0}"},
      {"two offsets", [] { return area_from_offsets(fl({4, 4}), f(2)); }, "{'A_trapezoidal': 8.0}"},
  };
  expect_cases(cases);
}

// The list is judged before the spacing: a negative area is reported although d is 0, and a single
// offset is reported although d is -1. An empty list counts as no list of numbers, while a list of
// one gets the message about needing two, which is worded separately for areas and offsets.
TEST(EqualIntervalTotals, RefusalsInTheirOrder) {
  const Case cases[] = {
      {"one area", [] { return earthwork_volume_end_areas(fl({5}), f(10)); },
       "Value: give at least two cross-section areas"},
      {"one offset", [] { return area_from_offsets(fl({5}), f(10)); }, "Value: give at least two offsets"},
      {"no areas", [] { return earthwork_volume_end_areas(fl({}), f(10)); }, "Value: areas must be a list of numbers"},
      {"offsets not a list", [] { return area_from_offsets(s("1 2 3"), f(10)); },
       "Value: offsets must be a list of numbers"},
      {"negative offset", [] { return area_from_offsets(fl({1, -1, 2}), f(10)); },
       "Value: every entry of offsets must be zero or positive"},
      {"NaN before a negative entry", [] { return area_from_offsets(fl({1, kNaN, -2}), f(10)); },
       "Value: offsets must hold finite numbers"},
      {"negative area", [] { return earthwork_volume_end_areas(fl({1, 2, -0.5}), f(0)); },
       "Value: every entry of areas must be zero or positive"},
      {"d 0", [] { return earthwork_volume_end_areas(fl({1, 2}), f(0)); }, "Value: d must be positive"},
      {"short list before d", [] { return area_from_offsets(fl({1}), f(-1)); }, "Value: give at least two offsets"},
      {"d infinite", [] { return earthwork_volume_end_areas(fl({1, 2}), f(kInf)); },
       "Value: d must be a finite number"},
  };
  expect_cases(cases);
}

// [SECTION] Vertical parabolic curve

PyResult vertical(double g1, double g2, double L, double PVI, double elev_PVI, double x) {
  // All six arguments are plain doubles, so a swapped pair would still compile; the order is the
  // procedure's own. PVI and x are chainages along the line, not distances from the start of the
  // curve, and the grades are fractions, 0.03 for 3 %.
  return vertical_parabolic_curve(f(g1), f(g2), f(L), f(PVI), f(elev_PVI), f(x));
}

TEST(VerticalCurve, ElevationsAndTurningPoints) {
  // First case: the BVC lies L/2 before the PVI, at 1400, and 0.03 times 100 lower, at 117. At x =
  // 1450, s = 50 and the elevation is 117 + 0.03 * 50 - 0.05 / 400 * 50² = 118.1875. The grade
  // reaches zero at s = 0.03 / 0.00025 = 120, hence x_turn 1520 and 117 + 3.6 - 1.8 = 118.8. The r
  // shown is the change of grade per 100 m, -0.05 / 200 * 100 = -0.025.
  const Case cases[] = {
      {"crest, documented", [] { return vertical(0.03, -0.02, 200, 1500, 120, 1450); },
       "{'elev': 118.1875, 'x_turn': 1520.0, 'elev_turn': 118.8, 'r': -0.025, 'BVC': 1400.0, 'elev_BVC': 117.0}"},
      {"sag at its low point", [] { return vertical(-0.025, 0.015, 160, 820, 64.2, 840); },
       "{'elev': 64.95, 'x_turn': 840.0, 'elev_turn': 64.95, 'r': 0.025, 'BVC': 740.0, 'elev_BVC': 66.2}"},
      {"sag through its PVI", [] { return vertical(-0.02, 0.04, 300, 1000, 50, 1000); },
       "{'elev': 52.25, 'x_turn': 950.0, 'elev_turn': 52.0, 'r': 0.02, 'BVC': 850.0, 'elev_BVC': 53.0}"},
      // Vertex off the curve: the higher end of a crest, the lower of a sag.
      {"crest rising throughout", [] { return vertical(0.03, 0.01, 200, 1500, 120, 1500); },
       "{'elev': 119.5, 'x_turn': 1600.0, 'elev_turn': 121.0, 'r': -0.01, 'BVC': 1400.0, 'elev_BVC': 117.0}"},
      {"sag falling throughout", [] { return vertical(-0.03, -0.01, 200, 1500, 120, 1500); },
       "{'elev': 120.5, 'x_turn': 1600.0, 'elev_turn': 119.0, 'r': 0.01, 'BVC': 1400.0, 'elev_BVC': 123.0}"},
      {"sag rising throughout", [] { return vertical(0.01, 0.03, 200, 1500, 120, 1500); },
       "{'elev': 120.5, 'x_turn': 1400.0, 'elev_turn': 119.0, 'r': 0.01, 'BVC': 1400.0, 'elev_BVC': 119.0}"},
      // A vertex exactly at an end is not inside; the end rule finds it.
      {"crest from a level grade", [] { return vertical(0.0, -0.02, 200, 1500, 120, 1400); },
       "{'elev': 120.0, 'x_turn': 1400.0, 'elev_turn': 120.0, 'r': -0.01, 'BVC': 1400.0, 'elev_BVC': 120.0}"},
      {"sag from a level grade", [] { return vertical(0.0, 0.02, 200, 1500, 120, 1400); },
       "{'elev': 120.0, 'x_turn': 1400.0, 'elev_turn': 120.0, 'r': 0.01, 'BVC': 1400.0, 'elev_BVC': 120.0}"},
      {"crest to a level grade", [] { return vertical(0.02, 0.0, 200, 1500, 120, 1600); },
       "{'elev': 120.0, 'x_turn': 1600.0, 'elev_turn': 120.0, 'r': -0.01, 'BVC': 1400.0, 'elev_BVC': 118.0}"},
      // Elevations that are differences of terms of a few metres: what is
      // left below 1e-12 of those terms is rounding, and the elevation 0
      // (not -4.4e-16 m at the turn, 1.1e-16 m at the BVC).
      {"crest turning at 0 m", [] { return vertical(0.03, -0.02, 200, 1500, 1.2, 1450); },
       "{'elev': -0.6125, 'x_turn': 1520.0, 'elev_turn': 0.0, 'r': -0.025, 'BVC': 1400.0, 'elev_BVC': -1.8}"},
      {"BVC at 0 m", [] { return vertical(0.009, -0.02, 200, 1500, 0.9, 1500); },
       "{'elev': 0.175, 'x_turn': 1462.06896552, 'elev_turn': 0.279310344828, 'r': -0.0145, 'BVC': 1400.0, "
       "'elev_BVC': 0.0}"},
      {"steepest grade", [] { return vertical(0.2999, -0.02, 200, 1500, 120, 1450); },
       "{'elev': 103.005625, 'x_turn': 1587.49609253, 'elev_turn': 118.125039075, 'r': -0.15995, 'BVC': 1400.0, "
       "'elev_BVC': 90.01}"},
      // A change of grade that underflows to zero leaves no vertex: the
      // grade keeps its sign, and the ends decide as for a vertex off the
      // curve (equal ends: the EVC on a crest, the BVC on a sag).
      {"grade change underflows, crest", [] { return vertical(5e-324, 0.0, 200, 1500, 120, 1450); },
       "{'elev': 120.0, 'x_turn': 1600.0, 'elev_turn': 120.0, 'r': 0.0, 'BVC': 1400.0, 'elev_BVC': 120.0}"},
      {"grade change underflows, sag", [] { return vertical(-5e-324, 0.0, 200, 1500, 120, 1450); },
       "{'elev': 120.0, 'x_turn': 1400.0, 'elev_turn': 120.0, 'r': 0.0, 'BVC': 1400.0, 'elev_BVC': 120.0}"},
  };
  expect_cases(cases);
}

// The station may lie 1e-9 m beyond either end, no further.
TEST(VerticalCurve, StationAtTheEnds) {
  // The limit is tried from both sides at each end: 5e-10 m outside is accepted and 2e-9 m is
  // refused. Doubles near 1600 lie about 2e-13 apart, so both offsets survive being added to the
  // chainage.
  const char* off = "Value: the station must lie on the curve (between BVC and EVC)";
  // At the EVC the elevation can be checked from the second tangent alone: 120 - 0.02 * 100 = 118.
  // Half a nanometre beyond the BVC on a 2 % grade moves the elevation by 1e-11 m, below the
  // twelve significant digits of the expected texts, so those cases read exactly as at the end
  // itself.
  const Case cases[] = {
      {"at the BVC", [] { return vertical(0.03, -0.02, 200, 1500, 120, 1400); },
       "{'elev': 117.0, 'x_turn': 1520.0, 'elev_turn': 118.8, 'r': -0.025, 'BVC': 1400.0, 'elev_BVC': 117.0}"},
      {"at the EVC", [] { return vertical(0.03, -0.02, 200, 1500, 120, 1600); },
       "{'elev': 118.0, 'x_turn': 1520.0, 'elev_turn': 118.8, 'r': -0.025, 'BVC': 1400.0, 'elev_BVC': 117.0}"},
      {"5e-10 before the BVC", [] { return vertical(-0.02, 0.04, 300, 1000, 50, 850 - 5e-10); },
       "{'elev': 53.0, 'x_turn': 950.0, 'elev_turn': 52.0, 'r': 0.02, 'BVC': 850.0, 'elev_BVC': 53.0}"},
      {"5e-10 after the EVC", [] { return vertical(-0.02, 0.04, 300, 1000, 50, 1150 + 5e-10); },
       "{'elev': 56.0, 'x_turn': 950.0, 'elev_turn': 52.0, 'r': 0.02, 'BVC': 850.0, 'elev_BVC': 53.0}"},
      {"2e-9 before the BVC", [] { return vertical(-0.02, 0.04, 300, 1000, 50, 850 - 2e-9); }, off},
      {"2e-9 after the EVC", [] { return vertical(-0.02, 0.04, 300, 1000, 50, 1150 + 2e-9); }, off},
      {"2e-9 before the crest's BVC", [] { return vertical(0.03, -0.02, 200, 1500, 120, 1400 - 2e-9); }, off},
      {"2e-9 after the crest's EVC", [] { return vertical(0.03, -0.02, 200, 1500, 120, 1600 + 2e-9); }, off},
      {"station 1700", [] { return vertical(0.03, -0.02, 200, 1500, 120, 1700); }, off},
  };
  expect_cases(cases);
}

// Finiteness comes first, in argument order except for L, then the sign of L, then the grades, and
// the station last: equal grades are reported even with x at 9999. The station can only be judged
// once L is known to be usable, because both ends of the curve are derived from it.
TEST(VerticalCurve, RefusalsInTheirOrder) {
  // The limit itself is refused, for either grade and either sign, while 0.2999 passes in the
  // elevations test. A plain 3 meant as 3 % is refused too, not divided by 100.
  const char* grades = "Value: grades are fractions (or %) below 30%";
  // Grades are compared by value, so 0.0 and -0.0 count as equal. The smallest subnormal, 5e-324,
  // does differ from 0.0, which is why the underflow cases above get past this check and on to the
  // turning point.
  const Case cases[] = {
      {"grade 0.3", [] { return vertical(0.3, -0.02, 200, 1500, 120, 1450); }, grades},
      {"grade -0.3", [] { return vertical(0.03, -0.3, 200, 1500, 120, 1450); }, grades},
      {"3 for 3 %", [] { return vertical(3.0, -0.02, 200, 1500, 120, 1450); }, grades},
      {"equal grades", [] { return vertical(0.02, 0.02, 200, 1500, 120, 1450); }, "Value: the grades must differ"},
      {"zeros of both signs", [] { return vertical(0.0, -0.0, 200, 1500, 120, 1450); },
       "Value: the grades must differ"},
      {"grades before the station", [] { return vertical(0.02, 0.02, 200, 1500, 120, 9999); },
       "Value: the grades must differ"},
      {"L 0", [] { return vertical(0.03, -0.02, 0, 1500, 120, 1450); }, "Value: L must be positive"},
      {"L before the grades", [] { return vertical(3.0, 3.0, -1, 1500, 120, 1450); }, "Value: L must be positive"},
      {"L NaN", [] { return vertical(0.03, -0.02, kNaN, 1500, 120, 1450); }, "Value: L must be a finite number"},
      // L is tested only after the other five are known to be finite.
      {"x before L", [] { return vertical(0.03, -0.02, kNaN, 1500, 120, kInf); }, "Value: x must be a finite number"},
      {"g1 first", [] { return vertical(kNaN, kNaN, kNaN, kNaN, kNaN, kNaN); }, "Value: g1 must be a finite number"},
      {"elev_PVI before x", [] { return vertical(0.03, -0.02, 200, 1500, -kInf, kNaN); },
       "Value: elev_PVI must be a finite number"},
  };
  expect_cases(cases);
}

TEST(VerticalCurve, ElevationFunction) {
  // The result is itself a callable value, with the curve bound into it: elevation at the BVC,
  // first grade, chainage of the BVC and rate of change of grade. The rate is per metre, (-0.02 -
  // 0.03) / 200 = -0.00025, not the r per 100 m of the result dictionary, and it is halved in the
  // square term: 117 + 1.5 - 0.000125 * 2500 = 118.1875.
  const PyValue y = parabolic_curve_elevation(f(117), f(0.03), f(1400), f(-0.00025));
  const struct {
    double station;
    const char* elevation;
  } cases[] = {{1450, "118.1875"}, {1400, "117.0"}};
  for (const auto& c : cases) {
    // Held in a local variable because the span below only points at it; the span's length of 1
    // makes it the single argument of the call.
    const PyValue station = f(c.station);
    // The same function serves one station after another.
    for (int call = 0; call < 2; ++call)
      EXPECT_EQ(outcome_text(value_call(y, std::span<const PyValue>(&station, 1))), c.elevation) << c.station;
  }
}

// [SECTION] Closed traverse

PyResult traverse(std::vector<double> az, std::vector<double> d, double E0 = 0.0, double N0 = 0.0) {
  // The vectors are taken by value so that a braced list can be written in each case, and are then
  // moved on. Leaving out E0 and N0 starts the loop at the origin, which this helper passes
  // explicitly; the defaults of the JSON exchange are tested separately below.
  return traverse_bowditch_adjustment(fl(std::move(az)), fl(std::move(d)), f(E0), f(N0));
}

TEST(Traverse, Adjustment) {
  // The misclosures are the sums of d sin(az) and d cos(az), and each leg takes a share of them in
  // proportion to its length. Documented case: leg 1 has 100 of the 400 m, so its departure
  // 70.71068 loses 0.0159394 / 4 and becomes 70.70669. The precision is total length over linear
  // misclosure, 400 / 0.0201595 = 19841.7, and is given as 0.0 when the loop closes. In the
  // 359.999 case three legs close by themselves, so the fourth is the whole misclosure: 30.5 / 0.5
  // = 61.
  const Case cases[] = {
      {"documented", [] { return traverse({45, 135.01, 225, 315}, {100, 100.02, 99.98, 100}); },
       "{'misclosure_E': 0.0159393843463, 'misclosure_N': -0.0123427324999, 'linear_misclosure': 0.0201595391541, "
       "'precision': 19841.7234116, 'E': [0.0, 70.7066932726, 141.415182997, 70.7146629647], "
       "'N': [0.0, 70.7137638018, -0.020312884737, -70.7137638018], 'area': 9999.99976748}"},
      {"documented with a start",
       [] { return traverse({30.5, 112.25, 201.75, 290.1}, {250.4, 310.25, 280.9, 240.55}, 1000, 2000); },
       "{'misclosure_E': 84.2478409189, 'misclosure_N': -79.9590556282, 'linear_misclosure': 116.151406692, "
       "'precision': 9.31628837585, 'E': [1000.0, 1107.59249531, 1370.58665187, 1244.62735276], "
       "'N': [2000.0, 2234.25461947, 2139.70402872, 1899.55782373], 'area': 71589.2432916}"},
      // A loop that closes: misclosures below 1e-12 of its length are none.
      {"square from a start", [] { return traverse({0, 90, 180, 270}, {50, 50, 50, 50}, 500, 800); },
       "{'misclosure_E': 0.0, 'misclosure_N': 0.0, 'linear_misclosure': 0.0, 'precision': 0.0, "
       "'E': [500.0, 500.0, 550.0, 550.0], 'N': [800.0, 850.0, 850.0, 800.0], 'area': 2500.0}"},
      // Start coordinates so large that no leg can move a station: every
      // digit the legs would add is lost, so nothing is shown.
      {"eastings beyond the legs", [] { return traverse({0, 90, 180, 270}, {50, 50, 50, 50}, 1e20, 800); },
       "Value: E0 is so large that the legs no longer change the eastings; give the start coordinates on a local "
       "grid, nearer the size of the legs"},
      {"northings at the top of the range",
       [] { return traverse({0, 120, 240}, {100, 100, 100}, 0, 1.7976931348623157e308); },
       "Value: N0 is so large that the legs no longer change the northings; give the start coordinates on a local "
       "grid, nearer the size of the legs"},
      // Run clockwise from the origin; the coordinates keep the residues
      // that the compensated sums of the departures and latitudes leave.
      {"square clockwise", [] { return traverse({90, 180, 270, 0}, {10, 10, 10, 10}); },
       "{'misclosure_E': 0.0, 'misclosure_N': 0.0, 'linear_misclosure': 0.0, 'precision': 0.0, "
       "'E': [0.0, 10.0, 10.0, 1.47019513961e-15], 'N': [0.0, 9.18485099361e-16, -10.0, -10.0], 'area': 100.0}"},
      {"azimuth 359.999", [] { return traverse({0, 120, 240, 359.999}, {10, 10, 10, 0.5}); },
       "{'misclosure_E': -8.72664625596e-06, 'misclosure_N': 0.499999999924, 'linear_misclosure': 0.5, "
       "'precision': 61.0, 'E': [0.0, 2.86119549376e-06, 8.66025976024, 8.58358648504e-06], "
       "'N': [0.0, 9.8360655738, 4.67213114759, -0.491803278614], 'area': 44.7210268836}"},
  };
  expect_cases(cases);
}

// Lists come first, each entry by entry, then their lengths against each other, then the minimum
// of three legs. The start coordinates follow, and the range of the azimuths is last: an azimuth
// of 400 with an infinite E0 reports E0. The number of azimuths sets how many distances are
// expected, so the count message names the distances.
TEST(Traverse, RefusalsInTheirOrder) {
  // The range is half open: 0 is a valid bearing and 360 is refused rather than folded to 0.
  // Negative bearings are not wrapped round either, while 359.999 is accepted in the adjustment
  // test.
  const char* bearing = "Value: azimuths are whole-circle bearings from 0 to 360 degrees";
  const Case cases[] = {
      {"azimuth 360", [] { return traverse({0, 120, 360}, {10, 10, 10}); }, bearing},
      {"azimuth below 0", [] { return traverse({0, -120, 240}, {10, 10, 10}); }, bearing},
      {"no azimuths", [] { return traverse({}, {10, 10, 10}); }, "Value: azimuths must be a list of numbers"},
      {"azimuth infinite", [] { return traverse({0, kInf, 240}, {10, 10, 10}); },
       "Value: azimuths must hold finite numbers"},
      {"length 0", [] { return traverse({0, 120, 240}, {10, 0, 10}); },
       "Value: every entry of distances must be positive"},
      {"NaN length before a negative one", [] { return traverse({0, 120, 240}, {kNaN, -1, 10}); },
       "Value: distances must hold finite numbers"},
      {"four azimuths, three lengths", [] { return traverse({0, 90, 180, 270}, {10, 10, 10}); },
       "Value: distances must have 4 entries"},
      {"bad length before the count", [] { return traverse({0, 90, 180, 270}, {10, -10, 10}); },
       "Value: every entry of distances must be positive"},
      {"two legs", [] { return traverse({0, 180}, {10, 10}); }, "Value: a closed traverse needs at least three legs"},
      {"E0 before the range", [] { return traverse({0, 400, 240}, {10, 10, 10}, kInf, 0); },
       "Value: E0 must be a finite number"},
      {"N0 NaN", [] { return traverse({0, 120, 240}, {10, 10, 10}, 0, kNaN); }, "Value: N0 must be a finite number"},
  };
  expect_cases(cases);
}

// As many adjusted stations as legs, the start given exactly.
TEST(Traverse, StationsAndStart) {
  // The counts cover odd and even loops, beginning with the fewest legs a traverse may have.
  for (std::size_t n : {3u, 5u, 8u}) {
    std::vector<double> az, d;
    for (std::size_t i = 0; i < n; ++i) {
      // Evenly spread bearings turned by 1.5 degrees. The largest, for eight legs, is 315 + 1.5 =
      // 316.5, so the azimuth range is kept for each count used here.
      az.push_back(360.0 * static_cast<double>(i) / static_cast<double>(n) + 1.5);
      // Unequal lengths keep the loop from closing. There is then a real misclosure to distribute,
      // and the start would move if a correction were wrongly applied to it.
      d.push_back(100.0 + static_cast<double>(i));
    }
    // Kept in a named variable because the references taken below reach into its value.
    PyResult r = traverse(az, d, 1234.5, -678.25);
    // An assertion that stops the test, since a refusal has no value to read in the lines that
    // follow.
    ASSERT_TRUE(r.ok()) << n;
    const auto& pairs = r.value().as_dict().items;
    // The entries are picked by position, so the dictionary's order is part of what is tested: two
    // misclosures, the linear misclosure and the precision at 0 to 3, then E at 4, N at 5 and the
    // area at 6. Inserting a key before E shifts both lists.
    ASSERT_EQ(pairs.size(), 7u);
    const auto& E = pairs[4].second.as_list().items;
    const auto& N = pairs[5].second.as_list().items;
    EXPECT_EQ(E.size(), n);
    EXPECT_EQ(N.size(), n);
    // Compared without tolerance. 1234.5 and -678.25 are exact in binary, so even the smallest
    // correction or rounding of the first station would show.
    EXPECT_EQ(E[0].as_float(), 1234.5);
    EXPECT_EQ(N[0].as_float(), -678.25);
  }
}

// [SECTION] Through the JSON exchange

// Refusals as the user reads them, the documented invalid questions among
// them, with the capability's name in front.
TEST(SurveyingSolve, RefusalsAsTheUserReadsThem) {
  // The text differs from the direct calls above: the capability's title replaces the "Value"
  // prefix and a full stop closes the sentence. The numbers arrive as JSON integers in most
  // places, and the traverse inputs are called az and d although the messages speak of azimuths
  // and distances.
  const RefusedRequest rows[] = {
      {R"({"key": "horizontal_circular_curve", "inputs": {"R": 300, "Delta": 190, "PI": 1250}})",
       "Elements of a simple horizontal circular curve: the deflection angle must lie between 0 and 180 degrees."},
      {R"({"key": "vertical_parabolic_curve", "inputs": {"g1": 0.03, "g2": -0.02, "L": 200, "PVI": 1500,
           "elev_PVI": 120, "x": 1700}})",
       "Elevations on a vertical parabolic curve: the station must lie on the curve (between BVC and EVC)."},
      {R"({"key": "levelling_rise_and_fall", "inputs": {"readings": [1, 2, 3], "sights": "BS, FS, FS", "RL0": 100}})",
       "Reduced levels by the rise-and-fall method: two FS readings in a row."},
      {R"({"key": "traverse_bowditch_adjustment", "inputs": {"az": [0, 120, 360], "d": [10, 10, 10]}})",
       "Closed traverse: misclosure and Bowditch (compass rule) adjustment: azimuths are whole-circle bearings from 0 "
       "to 360 degrees."},
      {R"({"key": "area_from_offsets", "inputs": {"offsets": [1, -2, 3], "d": 10}})",
       "Area between a survey line and a boundary from offsets: every entry of offsets must be zero or positive."},
      {R"({"key": "earthwork_volume_end_areas", "inputs": {"areas": [12.5, 18.2], "d": 0}})",
       "Earthwork volume from cross-section areas: d must be positive."},
  };
  expect_refusals(rows);
}

// Optional inputs left out take their defaults: PI at chainage 0, the
// traverse starting at the origin; a sight text reaches the procedure as
// written.
TEST(SurveyingSolve, DefaultsAndTexts) {
  // PI is missing here. With chainage 0 assumed, PC is -109.191 and PT is -109.191 + 209.440 =
  // 100.248.
  Reply curve = solve_request(R"({"key": "horizontal_circular_curve", "inputs": {"R": 300, "Delta": 40}})");
  EXPECT_EQ(curve.outcome, "SOLVED") << curve.message;
  // The minus sign matters in this search: T has the same digits without it, so only PC can match.
  EXPECT_NE(curve.values.find("-109.19107028"), std::string::npos) << curve.values;
  EXPECT_NE(curve.values.find("100.248439959"), std::string::npos) << curve.values;

  // E0 and N0 are missing; a first easting of 0.0 shows that the origin was assumed.
  Reply loop = solve_request(R"({"key": "traverse_bowditch_adjustment", "inputs": {"az": [90, 180, 270, 0],
                         "d": [10, 10, 10, 10]}})");
  EXPECT_EQ(loop.outcome, "SOLVED") << loop.message;
  // The values come without blanks after the commas, unlike the texts of the direct calls. The
  // search stops after the third easting because the fourth is a rounding residue near 1.5e-15,
  // not a clean zero.
  EXPECT_NE(loop.values.find("[0.0,10.0,10.0,"), std::string::npos) << loop.values;

  // The mixed separators and lower case of the direct sight test, sent through JSON. The same
  // levels come back only if the exchange hands the text on without splitting or altering it into
  // something the procedure refuses.
  Reply level = solve_request(R"({"key": "levelling_rise_and_fall", "inputs": {"readings": [1.2, 1.5, 0.9],
                          "sights": "bs;is  fs", "RL0": 10}})");
  EXPECT_EQ(level.outcome, "SOLVED") << level.message;
  EXPECT_NE(level.values.find("[10.0,9.7,10.3]"), std::string::npos) << level.values;
}

}  // namespace
}  // namespace zu::civil
