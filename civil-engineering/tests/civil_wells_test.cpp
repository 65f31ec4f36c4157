//===- civil_wells_test.cpp - Tests of Theis and Thiem wells and well fields --===//
//
// Groundwater wells: the Theis well function, the Theis drawdown of one
// well and of a well field by superposition, and the Thiem steady pumping
// tests. Worked values, every check in its order with its message, and the
// edges that matter: W(u) on both sides of u = 1, u = 50 exactly and just
// above it, a point 5 cm from a well, an injection well, an optional
// thickness that is checked only when given.
// Expected values: tests/data/hydrology_wells_expected.py (CPython, W(u)
// confirmed by mpmath.e1; not run by CI).
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "civil_test_support.h"
#include "procedures/core/common.h"
#include "procedures/groundwater/theis.h"
#include "procedures/groundwater/thiem.h"
#include "zu/runtime/repr.h"

namespace zu::civil {
namespace {

using namespace civil::test;

// The repr of a float rounded to 12 significant digits, as outputs show it.
std::string shown12(const PyResult& r) {
  if (!r.ok()) return outcome_text(r);
  return value_repr(clean_outputs(r.value()).value());
}

// [SECTION] The well function

TEST(WellsTheisFunction, SeriesUpToOneFractionAbove) {
  const struct {
    double u;
    const char* W;
  } cases[] = {
      {1e-10, "22.4486352651"},
      {0.0001, "8.63322470457"},
      {0.001, "6.33153936414"},
      {0.01, "4.03792957654"},
      {0.048, "2.5067686923"},
      {0.1, "1.82292395842"},
      {0.5, "0.559773594776"},
      {1.0, "0.219383934396"},  // the series, u = 1 included
      // The continued fraction joins the series without a step.
      {1.0000001, "0.219383897608"},
      {1.5, "0.100019582407"},
      {2.0, "0.0489005107081"},
      {5.0, "0.00114829559128"},
      {10.0, "4.15696892969e-06"},
      {20.0, "9.83552529065e-11"},
      {50.0, "3.78326402955e-24"},
  };
  for (const auto& c : cases) EXPECT_EQ(shown12(theis_well_function(f(c.u))), c.W) << c.u;
}

// The function checks nothing: a zero or negative u meets the logarithm.
TEST(WellsTheisFunction, NoPositiveArgumentMeetsTheLogarithm) {
  EXPECT_EQ(outcome_text(theis_well_function(f(0.0))), "Value: math domain error");
  EXPECT_EQ(outcome_text(theis_well_function(f(-0.5))), "Value: math domain error");
}

// [SECTION] Theis drawdown

TEST(WellsTheisDrawdown, WorkedValues) {
  const Case cases[] = {
      {"documented 1", [] { return theis_drawdown(f(2500 / kDay), f(500 / kDay), f(0.0002), f(100), f(86400)); },
       "{'s': 2.51923946796, 'u': 0.001, 'W': 6.33153936414}"},
      {"documented 2", [] { return theis_drawdown(f(1000 / kDay), f(150 / kDay), f(0.001), f(60), f(10800)); },
       "{'s': 1.32988209522, 'u': 0.048, 'W': 2.5067686923}"},
      {"u = 50 exactly", [] { return theis_drawdown(f(1), f(0.25), f(0.5), f(10), f(1)); },
       "{'s': 1.20425034265e-24, 'u': 50.0, 'W': 3.78326402955e-24}"},
      {"u 4: the continued fraction", [] { return theis_drawdown(f(1), f(0.25), f(0.01), f(20.000001), f(1)); },
       "{'s': 0.00120300465242, 'u': 4.0000004, 'W': 0.00377935057829}"},
      {"S 0.999", [] { return theis_drawdown(f(1), f(0.25), f(0.999), f(1), f(1)); },
       "{'s': 0.0699492920484, 'u': 0.999, 'W': 0.219752182023}"},
  };
  expect_cases(cases);
}

TEST(WellsTheisDrawdown, ChecksAndTheirOrder) {
  const Case cases[] = {
      {"u just above 50", [] { return theis_drawdown(f(1), f(0.25), f(0.5), f(10.000001), f(1)); },
       "Value: u exceeds 50: the drawdown is negligible (below 1e-23 of Q/(4 pi T))"},
      {"S 1", [] { return theis_drawdown(f(1), f(0.25), f(1.0), f(10), f(1)); },
       "Value: the storativity is a fraction below 1"},
      // Finiteness of the whole group before any sign.
      {"finiteness first", [] { return theis_drawdown(f(1), f(-0.25), f(0.5), f(kNaN), f(1)); },
       "Value: r must be a finite number"},
      {"Q zero", [] { return theis_drawdown(f(0.0), f(0.25), f(0.5), f(10), f(1)); }, "Value: Q must be positive"},
      {"t negative", [] { return theis_drawdown(f(1), f(0.25), f(0.5), f(10), f(-1)); }, "Value: t must be positive"},
      {"S infinite", [] { return theis_drawdown(f(1), f(0.25), f(kInf), f(10), f(1)); },
       "Value: S must be a finite number"},
      {"T a bool", [] { return theis_drawdown(f(1), PyValue::from_bool(true), f(0.5), f(10), f(1)); },
       "Value: T must be a finite number"},
      // r^2 S and 4 T t both infinite: u is NaN, and u <= 50 fails.
      {"u NaN", [] { return theis_drawdown(f(1), f(1e308), f(0.5), f(1e308), f(1e308)); },
       "Value: u exceeds 50: the drawdown is negligible (below 1e-23 of Q/(4 pi T))"},
  };
  expect_cases(cases);
}

// 4 T t underflowing to zero leaves an exact zero to divide by: an internal
// failure on inputs at the edge of the float range.
TEST(WellsTheisDrawdown, TransmissivityTimesTimeUnderflowingIsInternal) {
  EXPECT_EQ(outcome(theis_drawdown(f(1), f(5e-324), f(0.5), f(10), f(1e-308))), "ZeroDivision");
}

// [SECTION] Well fields

TEST(WellsField, WorkedValues) {
  const Case cases[] = {
      {"documented 1",
       [] { return well_field_drawdown(fl({0, 200}), fl({0, 0}), fl({2000, 1500}), f(400 / kDay), f(0.0003), f(432000), f(100), f(50)); },
       "{'s': 4.93587802703, 'parts': [2.82050172973, 2.1153762973]}"},
      // The injection well gives a negative share.
      {"documented 2",
       [] {
         return well_field_drawdown(fl({-150, 150, 0}), fl({0, 0, 200}), fl({1800, -1000, 1200}), f(800 / kDay),
                                    f(0.0001), f(172800), f(0), f(0));
       },
       "{'s': 1.3988136812, 'parts': [1.32071407719, -0.733730042886, 0.811829646889]}"},
      // Unlike the single well, u > 50 gives a zero share and no refusal.
      {"u just above 50: no share",
       [] { return well_field_drawdown(fl({0}), fl({0}), fl({86400}), f(0.25), f(0.5), f(1), f(10.000001), f(0)); },
       "{'s': 0.0, 'parts': [0.0]}"},
      {"a point 0.05 m away",
       [] { return well_field_drawdown(fl({0}), fl({0}), fl({86400}), f(0.25), f(0.5), f(1), f(0.05), f(0)); },
       "{'s': 1.94444230867, 'parts': [1.94444230867]}"},
      {"a well far and one near",
       [] { return well_field_drawdown(fl({0, 1000}), fl({0, 0}), fl({500, 500}), f(0.001), f(0.2), f(3600), f(10), f(0)); },
       "{'s': 0.0544309953241, 'parts': [0.0544309953241, 0.0]}"},
      {"negative coordinates",
       [] { return well_field_drawdown(fl({-30.5}), fl({-40.25}), fl({1000}), f(0.005), f(0.0002), f(86400), f(-10), f(5)); },
       "{'s': 1.39700750478, 'parts': [1.39700750478]}"},
  };
  expect_cases(cases);
}

TEST(WellsField, ChecksAndTheirOrder) {
  const Case cases[] = {
      {"a point 0.049 m away",
       [] { return well_field_drawdown(fl({0}), fl({0}), fl({86400}), f(0.25), f(0.5), f(1), f(0.049), f(0)); },
       "Value: the point is at (or within 5 cm of) a well: give a point away from the wells"},
      // The far first well gives u > 50; the second, 1 cm away, stops it.
      {"the first near well stops it",
       [] { return well_field_drawdown(fl({0, 1000}), fl({0, 0}), fl({1, 1}), f(0.25), f(0.5), f(1), f(1000), f(0.01)); },
       "Value: the point is at (or within 5 cm of) a well: give a point away from the wells"},
      {"one rate for two wells",
       [] { return well_field_drawdown(fl({0, 200}), fl({0, 0}), fl({2000}), f(0.005), f(0.0003), f(432000), f(100), f(50)); },
       "Value: pumping rates must have 2 entries"},
      {"empty wells",
       [] { return well_field_drawdown(fl({}), fl({}), fl({}), f(0.005), f(0.0003), f(432000), f(100), f(50)); },
       "Value: well x must be a list of numbers"},
      {"well y short",
       [] { return well_field_drawdown(fl({0, 200}), fl({0}), fl({2000, 1500}), f(0.005), f(0.0003), f(432000), f(100), f(50)); },
       "Value: well y must have 2 entries"},
      {"well y NaN before its count",
       [] { return well_field_drawdown(fl({0, 200}), fl({kNaN}), fl({1}), f(0.005), f(0.0003), f(432000), f(100), f(50)); },
       "Value: well y must hold finite numbers"},
      {"rates infinite",
       [] { return well_field_drawdown(fl({0}), fl({0}), fl({kInf}), f(0.005), f(0.0003), f(432000), f(100), f(50)); },
       "Value: pumping rates must hold finite numbers"},
      {"lists before scalars",
       [] { return well_field_drawdown(fl({0}), fl({0}), fl({1, 2}), f(-1.0), f(0.0003), f(432000), f(100), f(50)); },
       "Value: pumping rates must have 1 entries"},
      {"T zero",
       [] { return well_field_drawdown(fl({0}), fl({0}), fl({1}), f(0.0), f(0.0003), f(432000), f(100), f(50)); },
       "Value: T must be positive"},
      {"S 1", [] { return well_field_drawdown(fl({0}), fl({0}), fl({1}), f(0.005), f(1.0), f(432000), f(100), f(50)); },
       "Value: the storativity is a fraction below 1"},
      {"storativity before the point",
       [] { return well_field_drawdown(fl({0}), fl({0}), fl({1}), f(0.005), f(1.5), f(432000), f(kNaN), f(50)); },
       "Value: the storativity is a fraction below 1"},
      {"y0 infinite",
       [] { return well_field_drawdown(fl({0}), fl({0}), fl({1}), f(0.005), f(0.0003), f(432000), f(100), f(kInf)); },
       "Value: y0 must be a finite number"},
  };
  expect_cases(cases);
}

// Under a work limit the superposition ends with the runtime's "work
// limit", an internal failure and never a refusal.
TEST(WellsField, WorkLimitIsNotARefusal) {
  expect_work_limit(40, [] {
    return well_field_drawdown(fl({0, 200}), fl({0, 0}), fl({2000, 1500}), f(400 / kDay), f(0.0003), f(432000),
                               f(100), f(50));
  });
}

// [SECTION] Thiem

TEST(WellsThiem, ConfinedTransmissivity) {
  const PyValue none = PyValue::none();
  const Case cases[] = {
      // Without a thickness there is no K.
      {"documented 1", [=] { return thiem_confined_transmissivity(f(2500 / kDay), f(15), f(60), f(2.8), f(1.1), none); },
       "{'T': 0.00375537173462, 'T_m2_d': 324.464117872}"},
      {"documented 2", [] { return thiem_confined_transmissivity(f(1200 / kDay), f(10), f(100), f(4.2), f(0.9), f(20)); },
       "{'T': 0.00154237289326, 'T_m2_d': 133.261017978, 'K': 7.71186446632e-05}"},
      {"s2 zero", [=] { return thiem_confined_transmissivity(f(0.01), f(10), f(50), f(1.5), f(0.0), none); },
       "{'T': 0.00170766666242, 'T_m2_d': 147.542399633}"},
      {"documented invalid", [=] { return thiem_confined_transmissivity(f(2500 / kDay), f(60), f(15), f(2.8), f(1.1), none); },
       "Value: the second observation well must be farther from the pumped well: r2 > r1"},
      {"r1 = r2", [=] { return thiem_confined_transmissivity(f(0.01), f(20), f(20), f(2.8), f(1.1), none); },
       "Value: the second observation well must be farther from the pumped well: r2 > r1"},
      {"s2 negative", [=] { return thiem_confined_transmissivity(f(0.01), f(10), f(50), f(1.5), f(-0.1), none); },
       "Value: the drawdown must decrease with distance: s1 > s2 >= 0"},
      {"s1 = s2", [=] { return thiem_confined_transmissivity(f(0.01), f(10), f(50), f(1.5), f(1.5), none); },
       "Value: the drawdown must decrease with distance: s1 > s2 >= 0"},
      // The thickness is looked at after T, and refuses the whole answer.
      {"b zero after T", [] { return thiem_confined_transmissivity(f(0.01), f(10), f(50), f(1.5), f(0.5), f(0.0)); },
       "Value: b must be positive"},
      {"b NaN", [] { return thiem_confined_transmissivity(f(0.01), f(10), f(50), f(1.5), f(0.5), f(kNaN)); },
       "Value: b must be a finite number"},
      {"b zero after the radii", [] { return thiem_confined_transmissivity(f(0.01), f(50), f(10), f(1.5), f(0.5), f(0.0)); },
       "Value: the second observation well must be farther from the pumped well: r2 > r1"},
      {"radii before drawdowns", [=] { return thiem_confined_transmissivity(f(0.01), f(50), f(10), f(0.5), f(1.5), none); },
       "Value: the second observation well must be farther from the pumped well: r2 > r1"},
      {"drawdowns finite before radii compared",
       [=] { return thiem_confined_transmissivity(f(0.01), f(50), f(10), f(kNaN), f(1.5), none); },
       "Value: s1 must be a finite number"},
      {"r2 zero before s1 NaN", [=] { return thiem_confined_transmissivity(f(0.01), f(10), f(0.0), f(kNaN), f(1.5), none); },
       "Value: r2 must be positive"},
      {"Q NaN before r1 zero", [=] { return thiem_confined_transmissivity(f(kNaN), f(0.0), f(50), f(1.5), f(0.5), none); },
       "Value: Q must be a finite number"},
  };
  expect_cases(cases);
}

TEST(WellsThiem, UnconfinedConductivity) {
  const Case cases[] = {
      {"documented 1", [] { return thiem_unconfined_conductivity(f(1500 / kDay), f(20), f(80), f(18.2), f(19.6)); },
       "{'K': 0.0001447648968, 'K_m_d': 12.5076870835}"},
      {"documented 2", [] { return thiem_unconfined_conductivity(f(800 / kDay), f(12), f(45), f(9.5), f(11)); },
       "{'K': 0.000126687127669, 'K_m_d': 10.9457678306}"},
      {"radii reversed", [] { return thiem_unconfined_conductivity(f(0.01), f(100), f(10), f(9.5), f(11)); },
       "Value: need r2 > r1"},
      {"h1 = h2", [] { return thiem_unconfined_conductivity(f(0.01), f(10), f(100), f(11), f(11)); },
       "Value: the saturated thickness must rise with distance: h2 > h1"},
      {"h1 zero first", [] { return thiem_unconfined_conductivity(f(0.01), f(100), f(10), f(0.0), f(0.0)); },
       "Value: h1 must be positive"},
      {"radii before heads", [] { return thiem_unconfined_conductivity(f(0.01), f(100), f(10), f(12), f(11)); },
       "Value: need r2 > r1"},
  };
  expect_cases(cases);
}

}  // namespace
}  // namespace zu::civil
