//===- civil_soils_phase_test.cpp - Tests of phase relations and relative density --===//
//
// Phase relations, a weighed sample and relative density: worked values,
// the saturation tolerances, and every refusal in the order of its checks.
// Expected values: tests/data/soils_expected.py (CPython, not run by CI).
#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "procedures/soils/phase_relations.h"
#include "procedures/soils/soil_constants.h"
#include "civil_test_support.h"

namespace zu::civil {
namespace {

using namespace civil::test;

// Every output cleaned to 12 significant digits, keys in declared order.
TEST(SoilsPhase, WorkedValues) {
  // Masses are in kg, volumes in m^3 and unit weights in N/m^3, and a water content is a ratio, so
  // 18 % goes in as 0.18. For Gs 2.7, e 0.8, w 0.2: n = 0.8/1.8 = 0.444, S = 0.2 x 2.7/0.8 =
  // 0.675, gamma_d = 2.7 x 9810/1.8 = 14715, gamma = 1.2 x 14715 = 17658, gamma_sat = 3.5 x
  // 9810/1.8 = 19075, and gamma_sub is that less 9810. The comparison is on text, so key order and
  // digits count as well as values.
  const Case cases[] = {
      {"documented 2.7, 0.65, 18 %", [] { return soil_phase_relations(f(2.7), f(0.65), f(0.18)); },
       "{'n': 0.393939393939, 'S': 0.747692307692, 'gamma_d': 16052.7272727, 'gamma': 18942.2181818, "
       "'gamma_sat': 19917.2727273, 'gamma_sub': 10107.2727273}"},
      {"documented 2.65, 0.9, 30 %", [] { return soil_phase_relations(f(2.65), f(0.9), f(0.3)); },
       "{'n': 0.473684210526, 'S': 0.883333333333, 'gamma_d': 13682.3684211, 'gamma': 17787.0789474, "
       "'gamma_sat': 18329.2105263, 'gamma_sub': 8519.21052632}"},
      {"2.7, 0.8, 0.2", [] { return soil_phase_relations(f(2.7), f(0.8), f(0.2)); },
       "{'n': 0.444444444444, 'S': 0.675, 'gamma_d': 14715.0, 'gamma': 17658.0, 'gamma_sat': 19075.0, "
       "'gamma_sub': 9265.0}"},
      {"w Gs equal to e", [] { return soil_phase_relations(f(2.5), f(1.0), f(0.4)); },
       "{'n': 0.5, 'S': 1.0, 'gamma_d': 12262.5, 'gamma': 17167.5, 'gamma_sat': 17167.5, 'gamma_sub': 7357.5}"},
      {"dry soil: gamma is gamma_d", [] { return soil_phase_relations(f(2.7), f(0.65), f(0.0)); },
       "{'n': 0.393939393939, 'S': 0.0, 'gamma_d': 16052.7272727, 'gamma': 16052.7272727, "
       "'gamma_sat': 19917.2727273, 'gamma_sub': 10107.2727273}"},
      {"Gs 2.0 and e 4 on their bounds", [] { return soil_phase_relations(f(2.0), i(4), f(0.1)); },
       "{'n': 0.8, 'S': 0.05, 'gamma_d': 3924.0, 'gamma': 4316.4, 'gamma_sat': 11772.0, 'gamma_sub': 1962.0}"},
      {"S one ulp above 1", [] { return soil_phase_relations(f(2.5), f(0.7), f(0.28)); },
       "{'n': 0.411764705882, 'S': 1.0, 'gamma_d': 14426.4705882, 'gamma': 18465.8823529, "
       "'gamma_sat': 18465.8823529, 'gamma_sub': 8655.88235294}"},
      {"S 5e-13 above 1", [] { return soil_phase_relations(f(2.5), f(0.7), f(0.28 * (1 + 0.5e-12))); },
       "{'n': 0.411764705882, 'S': 1.0, 'gamma_d': 14426.4705882, 'gamma': 18465.8823529, "
       "'gamma_sat': 18465.8823529, 'gamma_sub': 8655.88235294}"},
      {"documented sample 1850 g", [] { return soil_phase_from_lab_masses(f(1.85), f(1.6), f(0.001), f(2.7)); },
       "{'w': 0.15625, 'rho': 1850.0, 'rho_d': 1600.0, 'e': 0.6875, 'n': 0.407407407407, 'S': 0.613636363636, "
       "'gamma': 18148.5, 'gamma_d': 15696.0}"},
      {"documented sample 205 g", [] { return soil_phase_from_lab_masses(f(0.205), f(0.178), f(0.000105), f(2.68)); },
       "{'w': 0.151685393258, 'rho': 1952.38095238, 'rho_d': 1695.23809524, 'e': 0.580898876404, "
       "'n': 0.367448471926, 'S': 0.699806576402, 'gamma': 19152.8571429, 'gamma_d': 16630.2857143}"},
      {"equal masses", [] { return soil_phase_from_lab_masses(f(1.6), f(1.6), f(0.001), f(2.7)); },
       "{'w': 0.0, 'rho': 1600.0, 'rho_d': 1600.0, 'e': 0.6875, 'n': 0.407407407407, 'S': 0.0, 'gamma': 15696.0, "
       "'gamma_d': 15696.0}"},
      {"Gs 3.0 on its bound", [] { return soil_phase_from_lab_masses(f(1.85), f(1.6), f(0.001), f(3.0)); },
       "{'w': 0.15625, 'rho': 1850.0, 'rho_d': 1600.0, 'e': 0.875, 'n': 0.466666666667, 'S': 0.535714285714, "
       "'gamma': 18148.5, 'gamma_d': 15696.0}"},
      // Measured masses may imply a saturation a little above 1: shown as
      // computed, not capped.
      {"S within 1e-9 above 1", [] { return soil_phase_from_lab_masses(f(2.0074074076), f(1.6), f(0.001), f(2.7)); },
       "{'w': 0.25462962975, 'rho': 2007.4074076, 'rho_d': 1600.0, 'e': 0.6875, 'n': 0.407407407407, "
       "'S': 1.00000000047, 'gamma': 19692.6666686, 'gamma_d': 15696.0}"},
      {"documented Dr 16.2 kN/m^3", [] { return relative_density_from_unit_weights(f(16200), f(14500), f(17800)); },
       "{'Dr': 0.566030677142, 'Dr_percent': 56.6030677142}"},
      {"documented Dr 15 kN/m^3", [] { return relative_density_from_unit_weights(f(15000), f(13800), f(18100)); },
       "{'Dr': 0.336744186047, 'Dr_percent': 33.6744186047}"},
      {"gd at the minimum", [] { return relative_density_from_unit_weights(f(14500), f(14500), f(17800)); },
       "{'Dr': 0.0, 'Dr_percent': 0.0}"},
      {"gd at the maximum", [] { return relative_density_from_unit_weights(f(17800), f(14500), f(17800)); },
       "{'Dr': 1.0, 'Dr_percent': 100.0}"},
  };
  expect_cases(cases);
}

// The order of checks is pinned by giving a call two faults and expecting the message of the
// earlier check. Gs 5 with an infinite w reports w, so finiteness is tested for the arguments
// before any range. Gs 3.01 with e 0 and w -1 reports Gs, and e -0.5 with w -1 reports e.
// Reordering checks in the procedure breaks these rows even if each check stays correct.
TEST(SoilsPhase, RelationsChecksInOrder) {
  // Both bounds belong to the range: the worked values accept Gs 2.0 here and Gs 3.0 in the
  // lab-mass procedure, which refuses with the same words.
  const char* gs = "Value: the specific gravity of solids must lie between 2.0 and 3.0";
  // The lower bound is excluded and the upper one included: e 0 is refused, since S = w Gs/e would
  // divide by it, while e 4 is a worked value.
  const char* voids = "Value: the void ratio must lie between 0 and 4";
  // Zero is allowed and means dry soil, with S 0 and gamma equal to gamma_d.
  const char* water = "Value: the water content must be zero or positive";
  // For Gs 2.7, e 0.5, w 0.4 the water would fill 1.08 against a void ratio of 0.5, so S would be
  // 2.16. The excess is judged with a small tolerance: 5e-13 above 1 passes in the worked values
  // and 2e-12 is refused here.
  const char* saturated = "Value: w Gs exceeds e: the soil would be more than saturated";
  // A bool is refused with the finiteness message, not converted to 0 or 1, although an int such
  // as the e of 4 in the worked values is accepted.
  const Case cases[] = {
      {"Gs NaN", [] { return soil_phase_relations(f(kNaN), f(0.65), f(0.18)); }, "Value: Gs must be a finite number"},
      {"w infinite after a bad Gs range", [] { return soil_phase_relations(f(5), f(0.65), f(kInf)); },
       "Value: w must be a finite number"},
      {"e a bool", [] { return soil_phase_relations(f(2.7), yes(), f(0.18)); }, "Value: e must be a finite number"},
      {"Gs 1.99", [] { return soil_phase_relations(f(1.99), f(0.65), f(0.18)); }, gs},
      {"Gs 3.01", [] { return soil_phase_relations(f(3.01), f(0.65), f(0.18)); }, gs},
      {"Gs before e", [] { return soil_phase_relations(f(3.01), f(0), f(-1)); }, gs},
      {"e 0", [] { return soil_phase_relations(f(2.7), f(0), f(0.18)); }, voids},
      {"e 4.01", [] { return soil_phase_relations(f(2.7), f(4.01), f(0.18)); }, voids},
      {"e before w", [] { return soil_phase_relations(f(2.7), f(-0.5), f(-1)); }, voids},
      {"w negative", [] { return soil_phase_relations(f(2.7), f(0.65), f(-0.01)); }, water},
      {"documented oversaturated", [] { return soil_phase_relations(f(2.7), f(0.5), f(0.4)); }, saturated},
      {"2e-12 above saturation", [] { return soil_phase_relations(f(2.5), f(0.7), f(0.28 * (1 + 2e-12))); },
       saturated},
  };
  expect_cases(cases);
}

// After the mass checks the procedure derives a void ratio and a saturation, and each can refuse
// in turn. Those last refusals blame the masses and volume together, because the fault lies in
// their combination and not in one argument.
TEST(SoilsPhase, LabMassesChecksInOrder) {
  // Only a wet mass strictly below the dry one is refused. Equal masses are a dry sample and give
  // w 0.0 and S 0.0 in the worked values.
  const char* masses = "Value: the wet mass cannot be less than the dry mass";
  // The void ratio is e = Gs x 1000/rho_d - 1, so a dry density of 2800 against solids of 2700
  // makes it negative, and 2700 against 2700 makes it 0, which S = w Gs/e cannot divide by; both
  // are refused. The saturation limit is wider than in soil_phase_relations: M 2.0074074076 gives
  // S about 4.7e-10 above 1 and passes, M 2.00740741 gives about 6.4e-9 above 1 and is refused.
  const Case cases[] = {
      // Finiteness of M, Md and V before the sign of any of them.
      {"M negative, Md NaN", [] { return soil_phase_from_lab_masses(f(-1), f(kNaN), f(0.001), f(2.7)); },
       "Value: Md must be a finite number"},
      {"M zero", [] { return soil_phase_from_lab_masses(f(0), f(1.6), f(0.001), f(2.7)); },
       "Value: M must be positive"},
      {"V negative", [] { return soil_phase_from_lab_masses(f(1.85), f(1.6), f(-0.001), f(2.7)); },
       "Value: V must be positive"},
      {"Gs NaN after positive masses", [] { return soil_phase_from_lab_masses(f(1.85), f(1.6), f(0.001), f(kNaN)); },
       "Value: Gs must be a finite number"},
      {"documented wet below dry", [] { return soil_phase_from_lab_masses(f(1.5), f(1.6), f(0.001), f(2.7)); },
       masses},
      {"masses before Gs", [] { return soil_phase_from_lab_masses(f(1.5), f(1.6), f(0.001), f(1.5)); }, masses},
      {"Gs 3.5", [] { return soil_phase_from_lab_masses(f(1.85), f(1.6), f(0.001), f(3.5)); },
       "Value: the specific gravity of solids must lie between 2.0 and 3.0"},
      {"dry density above the solids'", [] { return soil_phase_from_lab_masses(f(3.0), f(2.8), f(0.001), f(2.7)); },
       "Value: the dry density exceeds that of the solids: check the masses and volume"},
      {"dry density equal to the solids'", [] { return soil_phase_from_lab_masses(f(3000), f(2700), f(1), f(2.7)); },
       "Value: the dry density exceeds that of the solids: check the masses and volume"},
      {"oversaturated", [] { return soil_phase_from_lab_masses(f(2.2), f(1.6), f(0.001), f(2.7)); },
       "Value: the data imply more than full saturation: check the masses and volume"},
      {"S beyond 1e-9 above 1", [] { return soil_phase_from_lab_masses(f(2.00740741), f(1.6), f(0.001), f(2.7)); },
       "Value: the data imply more than full saturation: check the masses and volume"},
  };
  expect_cases(cases);
}

// Signs are checked before the three values are compared with each other: gd 30000 lies above the
// maximum, yet the message is about the negative gd_min.
TEST(SoilsPhase, RelativeDensityChecksInOrder) {
  // Equality is refused too, because Dr = (gd - gd_min)/(gd_max - gd_min) x gd_max/gd would divide
  // by zero. For 16200, 14500, 17800 it gives 1700/3300 x 17800/16200 = 0.566.
  const char* order = "Value: the minimum dry unit weight must be below the maximum";
  // Both ends are admitted: gd at the minimum gives Dr 0.0 and at the maximum 1.0, as the worked
  // values show.
  const char* between = "Value: the dry unit weight must lie between the minimum and the maximum";
  // With all three at 16000, gd does lie within the closed range, so that row can only be caught
  // by the comparison of minimum and maximum.
  const Case cases[] = {
      {"gd_max infinite", [] { return relative_density_from_unit_weights(f(-5), f(14500), f(kInf)); },
       "Value: gd_max must be a finite number"},
      {"gd zero", [] { return relative_density_from_unit_weights(f(0), f(14500), f(17800)); },
       "Value: gd must be positive"},
      {"gd_min negative before the range", [] { return relative_density_from_unit_weights(f(30000), f(-1), f(17800)); },
       "Value: gd_min must be positive"},
      {"equal minimum and maximum", [] { return relative_density_from_unit_weights(f(16000), f(16000), f(16000)); },
       order},
      {"minimum above maximum", [] { return relative_density_from_unit_weights(f(16000), f(17800), f(14500)); },
       order},
      {"documented gd above the maximum",
       [] { return relative_density_from_unit_weights(f(19000), f(14500), f(17800)); },
       between},
      {"gd below the minimum", [] { return relative_density_from_unit_weights(f(14000), f(14500), f(17800)); },
       between},
  };
  expect_cases(cases);
}

// The two ways to a unit weight agree for the same water: rho_w g is 9810.
TEST(SoilsPhase, WaterDensityIsOnePerThreadConstant) {
  // This first call makes sure the calling thread already holds its value before the second thread
  // asks for its own.
  EXPECT_EQ(outcome_text(water_density()), "1000.0");
  std::string other;
  // The text is made inside the new thread, so only a std::string crosses back and no value is
  // shared between threads. Capturing by reference is sound because join() ends the thread before
  // the string is read or goes out of scope.
  std::thread([&other] { other = outcome_text(water_density()); }).join();
  EXPECT_EQ(other, "1000.0");
}

}  // namespace
}  // namespace zu::civil
