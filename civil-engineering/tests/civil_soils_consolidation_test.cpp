//===- civil_soils_consolidation_test.cpp - Tests of Terzaghi consolidation --===//
//
// Terzaghi consolidation: the series U(Tv) to the last digit of the float
// sum, its inverse by bisection, the guard that keeps the series finite,
// and the four procedures with their bounds and refusals in check order.
// Expected values: tests/data/soils_expected.py (CPython, not run by CI;
// mpmath there confirms the series against its exact value).
#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "procedures/soils/consolidation.h"
#include "civil_test_support.h"

namespace zu::civil {
namespace {

using namespace civil::test;

// The float sum, whose last digits at small Tv come from the cancellation
// in 1 - sum (the exact U(1e-7) is 0.000356824823223993...).
TEST(SoilsConsolidation, SeriesValues) {
  const struct {
    double Tv;
    const char* U;
  } cases[] = {
      {1e-7, "0.00035682482323773357"},  {1e-4, "0.011283791670954724"}, {0.001, "0.0356824823230556"},
      {0.01, "0.11283791670955134"},     {0.1, "0.35682340045245386"},   {0.2, "0.5040878202025485"},
      {0.197, "0.5003381228248266"},     {0.5, "0.7639503307438489"},    {1, "0.9312596784633337"},
      {2, "0.9941704789261604"},         {5, "0.9999964445315505"},      {20.0, "1.0"},
  };
  for (const auto& c : cases) EXPECT_EQ(outcome_text(consolidation_degree(f(c.Tv))), c.U) << c.Tv;
  // An int time factor is summed as its float.
  EXPECT_EQ(outcome_text(consolidation_degree(i(20))), "1.0");
}

// Below 1e-7 the terms would take some 4.5e8 steps to fall under 1e-18 (at
// Tv = 0) or never fall (a negative or NaN Tv): refused instead of summed.
TEST(SoilsConsolidation, SeriesRefusesTimeFactorsItCannotFinish) {
  const char* low = "Value: the time factor must be at least 1e-7";
  for (double Tv : {0.0, -0.0, -1.0, 9.99e-8, kNaN, -kInf})
    EXPECT_EQ(outcome_text(consolidation_degree(f(Tv))), low) << Tv;
  // An infinite time factor: every exponential is 0, one term.
  EXPECT_EQ(outcome_text(consolidation_degree(f(kInf))), "1.0");
  // Not a number at all: the comparison's own error, not a refusal.
  PyResult r = consolidation_degree(none());
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error().kind, ErrorKind::Type);
}

TEST(SoilsConsolidation, InverseSeries) {
  const struct {
    double U;
    const char* Tv;
  } cases[] = {
      {0.01, "7.853981633974965e-05"},
      {0.1, "0.007853981633974522"},
      {0.5, "0.196730739523705"},
      {0.9, "0.8480854080460257"},
      {0.99, "1.7812879938669122"},
      // U(20.0) is exactly 1.0, so the upper end is a root.
      {1.0, "20.0"},
      // The lower end's own U: its residual is exactly 0.
      {0.00035682482323773357, "1e-07"},
      {0.0003, "Value: no root in the admissible range"},
      {1.0000001, "Value: no root in the admissible range"},
  };
  for (const auto& c : cases) EXPECT_EQ(outcome_text(time_factor_for_degree(f(c.U))), c.Tv) << c.U;
}

TEST(SoilsConsolidation, SecondsPerYearOnEveryThread) {
  EXPECT_EQ(outcome_text(seconds_per_year()), "31557600.0");
  std::string other;
  std::thread([&other] { other = outcome_text(seconds_per_year()); }).join();
  EXPECT_EQ(other, "31557600.0");
}

TEST(SoilsConsolidation, DegreeOfConsolidation) {
  const char* range = "Value: the time factor must lie between 1e-4 and 5";
  const Case cases[] = {
      {"structured example", [] { return degree_of_consolidation(f(7.92202e-08), f(3.15576e+07), f(3), none()); },
       "{'Tv': 0.27777770928, 'U': 0.591370147952, 'U_percent': 59.1370147952}"},
      {"rounded cv with Sc", [] { return degree_of_consolidation(f(1.26752e-07), f(1.57788e+07), f(2.5), f(0.18)); },
       "{'Tv': 0.319999113216, 'U': 0.631893774019, 'U_percent': 63.1893774019, 'St': 0.113740879323}"},
      {"4 m^2/yr for half a year",
       [] { return degree_of_consolidation(f(4 / kYear), f(0.5 * kYear), f(2.5), f(0.18)); },
       "{'Tv': 0.32, 'U': 0.631894580746, 'U_percent': 63.1894580746, 'St': 0.113741024534}"},
      {"Tv 1e-4 on its bound", [] { return degree_of_consolidation(f(1e-4), f(1), f(1), none()); },
       "{'Tv': 0.0001, 'U': 0.011283791671, 'U_percent': 1.1283791671}"},
      {"Tv 5 on its bound", [] { return degree_of_consolidation(f(5), f(1), f(1), none()); },
       "{'Tv': 5.0, 'U': 0.999996444532, 'U_percent': 99.9996444532}"},
      {"Tv 9.9e-5", [] { return degree_of_consolidation(f(9.9e-5), f(1), f(1), none()); }, range},
      {"Tv 5.01", [] { return degree_of_consolidation(f(5.01), f(1), f(1), none()); }, range},
      // Finiteness of the whole mapping before any sign.
      {"cv -1, t NaN", [] { return degree_of_consolidation(f(-1), f(kNaN), f(1), none()); },
       "Value: t must be a finite number"},
      {"t negative", [] { return degree_of_consolidation(f(1e-7), f(-5), f(1), none()); },
       "Value: t must be positive"},
      {"Hdr zero", [] { return degree_of_consolidation(f(1e-7), f(5), f(0), none()); },
       "Value: Hdr must be positive"},
      // Sc only after the series and the first outputs.
      {"Sc 0", [] { return degree_of_consolidation(f(4 / kYear), f(0.5 * kYear), f(2.5), f(0)); },
       "Value: Sc must be positive"},
      {"Sc NaN", [] { return degree_of_consolidation(f(4 / kYear), f(0.5 * kYear), f(2.5), f(kNaN)); },
       "Value: Sc must be a finite number"},
      {"the range before Sc", [] { return degree_of_consolidation(f(9.9e-5), f(1), f(1), f(0)); }, range},
      // Hdr^2 underflows to 0: a time factor beyond every float, refused
      // like an infinite one rather than divided by zero.
      {"Hdr 1e-200", [] { return degree_of_consolidation(f(1e-7), f(1), f(1e-200), none()); }, range},
  };
  expect_cases(cases);
}

TEST(SoilsConsolidation, TimeAndCoefficient) {
  const char* range = "Value: the degree of consolidation must lie between 1% and 99%";
  const Case cases[] = {
      {"structured example", [] { return consolidation_time(f(9.50643e-08), f(2.5), f(0.9)); },
       "{'Tv': 0.848085408046, 't': 55757353.7099, 't_days': 645.339742013}"},
      {"U 0.01 on its bound", [] { return consolidation_time(f(1), f(1), f(0.01)); },
       "{'Tv': 7.85398163397e-05, 't': 7.85398163397e-05, 't_days': 9.0902565208e-10}"},
      {"U 0.99 on its bound", [] { return consolidation_time(f(1), f(1), f(0.99)); },
       "{'Tv': 1.78128799387, 't': 1.78128799387, 't_days': 2.06167591883e-05}"},
      {"U 0.0099", [] { return consolidation_time(f(1), f(1), f(0.0099)); }, range},
      {"U 0.991", [] { return consolidation_time(f(1), f(1), f(0.991)); }, range},
      {"documented U 100 %", [] { return consolidation_time(f(9.50643e-08), f(2.5), f(1.0)); }, range},
      {"U NaN", [] { return consolidation_time(f(1), f(1), f(kNaN)); }, "Value: U must be a finite number"},
      {"cv and Hdr before U", [] { return consolidation_time(f(0), f(1), f(kNaN)); }, "Value: cv must be positive"},
      {"Hdr infinite", [] { return consolidation_time(f(-1), f(kInf), f(0.5)); }, "Value: Hdr must be a finite number"},
      {"structured cv example", [] { return coefficient_of_consolidation(f(0.01), f(750), f(0.5)); },
       "{'cv': 2.62307652698e-08, 'Tv': 0.196730739524, 'cv_m2_yr': 0.827779998079}"},
      {"documented 9.5 mm, 48 min, 90 %", [] { return coefficient_of_consolidation(f(0.0095), f(2880), f(0.9)); },
       "{'cv': 2.65762875264e-08, 'Tv': 0.848085408046, 'cv_m2_yr': 0.838683851244}"},
      {"cv: U 1.0", [] { return coefficient_of_consolidation(f(0.01), f(750), f(1.0)); }, range},
      {"cv: U a bool", [] { return coefficient_of_consolidation(f(0.01), f(750), PyValue::from_bool(true)); },
       "Value: U must be a finite number"},
      {"cv: t zero", [] { return coefficient_of_consolidation(f(0.01), f(0), f(0.5)); }, "Value: t must be positive"},
  };
  expect_cases(cases);
}

TEST(SoilsConsolidation, PorePressureIsochrone) {
  const char* depth = "Value: the depth must lie between 0 and 2 Hdr (the drainage faces)";
  const char* range = "Value: the time factor must lie between 0.001 and 3";
  const Case cases[] = {
      {"structured example, z 1.5 m",
       [] { return excess_pore_pressure_isochrone(f(1e5), f(6.33762e-08), f(3.15576e+07), f(3), f(1.5)); },
       "{'u': 52247.3222783, 'Uz': 0.477526777217, 'Tv': 0.22222230768}"},
      {"mid-depth", [] { return excess_pore_pressure_isochrone(f(1e5), f(6.33762e-08), f(3.15576e+07), f(3), f(3)); },
       "{'u': 73278.463625, 'Uz': 0.26721536375, 'Tv': 0.22222230768}"},
      // At the drainage faces the float noise of the sines snaps to 0.
      {"top face", [] { return excess_pore_pressure_isochrone(f(1e5), f(6.33762e-08), f(3.15576e+07), f(3), f(0)); },
       "{'u': 0.0, 'Uz': 1.0, 'Tv': 0.22222230768}"},
      {"bottom face", [] { return excess_pore_pressure_isochrone(f(1e5), f(6.33762e-08), f(3.15576e+07), f(3), f(6)); },
       "{'u': 0.0, 'Uz': 1.0, 'Tv': 0.22222230768}"},
      {"Tv 0.001: the series sums to 1 within float error",
       [] { return excess_pore_pressure_isochrone(f(1e5), f(0.001), f(1), f(1), f(0.5)); },
       "{'u': 100000.0, 'Uz': 4.4408920985e-16, 'Tv': 0.001}"},
      {"Tv 3", [] { return excess_pore_pressure_isochrone(f(1e5), f(3), f(1), f(1), f(0.5)); },
       "{'u': 54.9109646593, 'Uz': 0.999450890353, 'Tv': 3.0}"},
      {"z just below 0", [] { return excess_pore_pressure_isochrone(f(1e5), f(0.1), f(1), f(1), f(-1e-12)); }, depth},
      {"z just beyond 2 Hdr", [] { return excess_pore_pressure_isochrone(f(1e5), f(0.1), f(1), f(1), f(2.000001)); },
       depth},
      {"Tv 0.00099", [] { return excess_pore_pressure_isochrone(f(1e5), f(0.00099), f(1), f(1), f(0.5)); }, range},
      {"Tv 3.01", [] { return excess_pore_pressure_isochrone(f(1e5), f(3.01), f(1), f(1), f(0.5)); }, range},
      {"Hdr 1e-200", [] { return excess_pore_pressure_isochrone(f(1e5), f(1e-7), f(1), f(1e-200), f(0)); }, range},
      {"the depth before Tv", [] { return excess_pore_pressure_isochrone(f(1e5), f(50), f(1), f(1), f(3)); }, depth},
      {"z NaN", [] { return excess_pore_pressure_isochrone(f(1e5), f(0.1), f(1), f(1), f(kNaN)); },
       "Value: z must be a finite number"},
      {"u0 zero before z", [] { return excess_pore_pressure_isochrone(f(0), f(0.1), f(1), f(1), f(kNaN)); },
       "Value: u0 must be positive"},
  };
  expect_cases(cases);
}

}  // namespace
}  // namespace zu::civil
