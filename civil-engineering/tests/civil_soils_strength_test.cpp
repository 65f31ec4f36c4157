//===- civil_soils_strength_test.cpp - Tests of shear strength, effective stress and slopes --===//
//
// Shear strength, effective stress and the infinite slope: worked values,
// every refusal with its message and in its order, and the edges of each
// check (inclusive and exclusive bounds, snapped intercepts, layer
// boundaries, the submerged slope).
// Expected values: tests/data/soils_foundations_expected.py (CPython, not run
// by CI).
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "procedures/soils/effective_stress.h"
#include "procedures/soils/infinite_slope.h"
#include "procedures/soils/shear_strength.h"
#include "civil_test_support.h"

namespace zu::civil {
namespace {

using namespace civil::test;

// [SECTION] Triaxial tests

TEST(SoilsShearStrength, TriaxialWorkedValues) {
  // Computed at run time so that the inputs of the phi 30 row carry full double precision; the
  // row's lambda has to capture it.
  const double root3 = std::sqrt(3.0);
  // Each test becomes a point p = (s1 + s3)/2, q = (s1 - s3)/2, and a line q = a + p tan(alpha) is
  // fitted. Then sin(phi) = tan(alpha) and c = a/cos(phi). Second question: the points (130, 80)
  // and (315, 165) give a slope of 85/185 = 0.4595, so phi = 27.35, and a = 20.27 gives c =
  // 20.27/0.888 = 22.82. The cohesion comes out in the unit of the stresses given.
  const Case cases[] = {
      {"first question", [] { return triaxial_strength_parameters(fl({100, 200, 300}), fl({330, 590, 860})); },
       "{'phi': 26.8777955081, 'c': 19.4378163835, 'alpha': 24.3272056837}"},
      {"second question", [] { return triaxial_strength_parameters(fl({50, 150}), fl({210, 480})); },
       "{'phi': 27.3522329091, 'c': 22.8217732294, 'alpha': 24.6768631703}"},
      // s1 = 3 s3 + 20 sqrt(3) lies on q = p/2 + 5 sqrt(3): phi 30, c 10.
      {"phi 30 and c 10",
       [root3] {
         // Built backwards from the answer: s1 = s3 N + 2 c sqrt(N) with N = tan^2(60) = 3 and c =
         // 10. For s3 = 100, s1 = 334.64, so p = 217.32 and q = 117.32 = 108.66 + 8.66, a point on
         // the line named above.
         return triaxial_strength_parameters(
             fl({100, 200, 300}), fl({3 * 100.0 + 20 * root3, 3 * 200.0 + 20 * root3, 3 * 300.0 + 20 * root3}));
       },
       "{'phi': 30.0, 'c': 10.0, 'alpha': 26.5650511771}"},
      {"an unconfined test", [] { return triaxial_strength_parameters(fl({0, 100, 200}), fl({150, 420, 700})); },
       "{'phi': 27.8201866289, 'c': 44.7156758695, 'alpha': 25.0183803671}"},
      {"a line through the origin", [] { return triaxial_strength_parameters(fl({10, 30, 70}), fl({30, 90, 210})); },
       "{'phi': 30.0, 'c': 0.0, 'alpha': 26.5650511771}"},
      // s1 = 4 s3: the fit leaves an intercept of -3.6e-14, within 1e-9 of
      // the largest q, which becomes 0.0 ...
      {"a tiny negative intercept",
       [] { return triaxial_strength_parameters(fl({35.4, 228.3, 141.7}), fl({141.6, 913.2, 566.8})); },
       "{'phi': 36.8698976458, 'c': 0.0, 'alpha': 30.9637565321}"},
      // ... while a tiny positive one is kept as it is.
      {"a tiny positive intercept",
       [] { return triaxial_strength_parameters(fl({236.6, 28.2, 8.5}), fl({946.4, 112.8, 34.0})); },
       "{'phi': 36.8698976458, 'c': 3.5527136788e-14, 'alpha': 30.9637565321}"},
      // Ints are numbers like any other.
      {"ints", [] { return triaxial_strength_parameters(make_list({i(50), i(150)}), make_list({i(210), i(480)})); },
       "{'phi': 27.3522329091, 'c': 22.8217732294, 'alpha': 24.6768631703}"},
  };
  expect_cases(cases);
}

// The lists are examined before anything is computed from them: s3 entry by entry, then s1 entry
// by entry, then their lengths, the number of tests and each pair. Only then come the refusals
// that depend on the fit.
TEST(SoilsShearStrength, TriaxialRefusalsInOrder) {
  // sin(phi) is the fitted slope, so the slope must lie strictly between 0 and 1. Points (250, 50)
  // and (300, 200) give slope 3, which has no arcsine; points (250, 150) and (300, 100) give slope
  // -1.
  const char* friction = "Value: the stress points do not define a friction angle between 0 and 90 degrees";
  // An empty list gets the same answer as a value that is not a list. s1 has no sign check of its
  // own: -330 is refused only because it does not exceed its s3, which cannot be negative. In the
  // coincident row both tests have p = 250, so no slope can be fitted. In the last row the points
  // (150, 50) and (350, 150) give slope 0.5 and intercept -25, far beyond what is snapped to zero.
  const Case cases[] = {
      {"s3 not a list", [] { return triaxial_strength_parameters(f(100), fl({330})); },
       "Value: s3 must be a list of numbers"},
      {"s3 empty", [] { return triaxial_strength_parameters(fl({}), fl({})); }, "Value: s3 must be a list of numbers"},
      {"s3 with NaN", [] { return triaxial_strength_parameters(fl({100, kNaN}), fl({330, 590})); },
       "Value: s3 must hold finite numbers"},
      {"s3 with a bool", [] { return triaxial_strength_parameters(make_list({f(100), yes()}), fl({330, 590})); },
       "Value: s3 must hold finite numbers"},
      {"s3 negative", [] { return triaxial_strength_parameters(fl({-1, 200}), fl({330, 590})); },
       "Value: every entry of s3 must be zero or positive"},
      // Entry by entry: the negative first entry before the NaN after it.
      {"negative before NaN", [] { return triaxial_strength_parameters(fl({-1, kNaN}), fl({330, 590})); },
       "Value: every entry of s3 must be zero or positive"},
      {"s1 not a list", [] { return triaxial_strength_parameters(fl({100, 200}), text("330")); },
       "Value: s1 must be a list of numbers"},
      // Every entry before the count.
      {"s1 short with infinity", [] { return triaxial_strength_parameters(fl({100, 200, 300}), fl({330, kInf})); },
       "Value: s1 must hold finite numbers"},
      {"s1 shorter", [] { return triaxial_strength_parameters(fl({100, 200, 300}), fl({330, 590})); },
       "Value: s1 must have 3 entries"},
      {"one test", [] { return triaxial_strength_parameters(fl({100}), fl({330})); },
       "Value: give at least two tests"},
      {"s1 equal to s3", [] { return triaxial_strength_parameters(fl({100, 200}), fl({330, 200})); },
       "Value: each s1 must exceed its s3"},
      {"s1 below s3", [] { return triaxial_strength_parameters(fl({100, 200}), fl({-330, 590})); },
       "Value: each s1 must exceed its s3"},
      // The shared line fit's message, passed on as it is.
      {"coincident p", [] { return triaxial_strength_parameters(fl({100, 200}), fl({400, 300})); },
       "Value: the times must not all be equal"},
      {"slope above 1", [] { return triaxial_strength_parameters(fl({200, 100}), fl({300, 500})); }, friction},
      {"falling q", [] { return triaxial_strength_parameters(fl({100, 200}), fl({400, 400})); }, friction},
      {"negative cohesion", [] { return triaxial_strength_parameters(fl({100, 200}), fl({200, 500})); },
       "Value: the fitted cohesion is negative: the data do not fit Mohr-Coulomb with c >= 0"},
  };
  expect_cases(cases);
}

// [SECTION] Failure stress

TEST(SoilsShearStrength, MohrCoulombWorkedValues) {
  // With N = tan^2(45 + phi/2), s1 = s3 N + 2 c sqrt(N). For phi 30 and c 0, N = 3 and s1 =
  // 300000. The circle then has centre 200000 and radius 100000, so on the failure plane sigma_f =
  // 200000 - 100000 sin(30) = 150000 and tau_f = 100000 cos(30) = 86602.5. Zero stress and zero
  // cohesion together are a valid input and give zeros, with theta still defined.
  const Case cases[] = {
      {"first question", [] { return mohr_coulomb_failure_stress(f(100000), f(15000), f(28)); },
       "{'s1': 326911.004008, 'sigma_f': 160191.370171, 'tau_f': 100175.262391, 'theta': 59.0}"},
      {"second question", [] { return mohr_coulomb_failure_stress(f(200000), f(0), f(35)); },
       "{'s1': 738034.466429, 'sigma_f': 314715.28727, 'tau_f': 220366.016536, 'theta': 62.5}"},
      {"phi 30 without cohesion", [] { return mohr_coulomb_failure_stress(f(100000), f(0), f(30)); },
       "{'s1': 300000.0, 'sigma_f': 150000.0, 'tau_f': 86602.5403784, 'theta': 60.0}"},
      {"nothing to carry", [] { return mohr_coulomb_failure_stress(f(0), f(0), f(30)); },
       "{'s1': 0.0, 'sigma_f': 0.0, 'tau_f': 0.0, 'theta': 60.0}"},
  };
  expect_cases(cases);
}

// The three arguments are tested for finiteness in their declared order, then the signs of s3 and
// c, then the range of phi; rows with a second fault, such as s3 -1 with phi 75, hold that order.
TEST(SoilsShearStrength, MohrCoulombRefusalsInOrder) {
  // One message covers both arguments, so it does not tell which of the two was negative. Zero is
  // allowed for each.
  const char* stresses = "Value: s3 and c must be zero or positive";
  // Both ends are excluded here, unlike infinite_slope_factor_of_safety, which accepts a friction
  // angle of 0.
  const char* angle = "Value: the friction angle must lie between 0 and 60 degrees";
  // s3 infinite with c NaN reports s3, and c NaN with s3 -1 and phi 75 reports c: the first
  // non-finite argument wins, ahead of any sign or range.
  const Case cases[] = {
      {"s3 infinite", [] { return mohr_coulomb_failure_stress(f(kInf), f(kNaN), f(28)); },
       "Value: s3 must be a finite number"},
      {"c NaN", [] { return mohr_coulomb_failure_stress(f(-1), f(kNaN), f(75)); }, "Value: c must be a finite number"},
      {"phi NaN", [] { return mohr_coulomb_failure_stress(f(-1), f(0), f(kNaN)); }, "Value: phi must be a finite number"},
      {"phi a bool", [] { return mohr_coulomb_failure_stress(f(1), f(0), yes()); }, "Value: phi must be a finite number"},
      {"s3 negative before phi", [] { return mohr_coulomb_failure_stress(f(-1), f(0), f(75)); }, stresses},
      {"c negative", [] { return mohr_coulomb_failure_stress(f(100000), f(-1), f(28)); }, stresses},
      {"phi 0", [] { return mohr_coulomb_failure_stress(f(100000), f(0), f(0)); }, angle},
      {"phi 60", [] { return mohr_coulomb_failure_stress(f(100000), f(0), f(60)); }, angle},
      {"phi 75", [] { return mohr_coulomb_failure_stress(f(100000), f(15000), f(75)); }, angle},
  };
  expect_cases(cases);
  // Just inside the open bounds.
  EXPECT_TRUE(mohr_coulomb_failure_stress(f(100000), f(0), f(0.001)).ok());
  // Only success is asserted near the bounds, not the numbers. Together with the refusals at
  // exactly 0 and 60 this fixes both comparisons as strict.
  EXPECT_TRUE(mohr_coulomb_failure_stress(f(100000), f(0), f(59.999)).ok());
}

// The failure plane's angle is 45 + phi/2 whatever the stresses.
TEST(SoilsShearStrength, MohrCoulombThetaDependsOnPhiOnly) {
  // Six combinations, among them no stress and no cohesion at all, where an angle worked out from
  // the stresses themselves would be undefined.
  for (double s3 : {0.0, 1.0, 250000.0})
    for (double c : {0.0, 20000.0}) {
      const std::string r = outcome_text(mohr_coulomb_failure_stress(f(s3), f(c), f(33)));
      // For phi 33 the angle is 45 + 16.5 = 61.5. The closing brace in the search text matters: it
      // stops a longer number such as 61.53 from matching and also requires theta to be the last
      // key.
      EXPECT_NE(r.find("'theta': 61.5}"), std::string::npos) << r;
    }
}

// [SECTION] Direct shear

TEST(SoilsShearStrength, DirectShearWorkedValues) {
  // Here the line is fitted straight through tau = c + sigma tan(phi), with no change to p and q.
  // First example: the means are 116.67 and 83, the slope is 6700/11666.67 = 0.5743, and c = 83 -
  // 0.5743 x 116.67 = 16. The snap to zero is tighter than in the triaxial fit, 1e-12 of the
  // largest shear stress against 1e-9 of the largest q, and a clearly negative intercept, which
  // that procedure refuses, is returned.
  const Case cases[] = {
      {"first worked example", [] { return direct_shear_strength_parameters(fl({50, 100, 200}), fl({45, 73, 131})); },
       "{'phi': 29.8681357032, 'c': 16.0, 'tan_phi': 0.574285714286}"},
      {"second worked example",
       [] { return direct_shear_strength_parameters(fl({100, 200, 300, 400}), fl({68, 132, 195, 262})); },
       "{'phi': 32.8220160762, 'c': 3.0, 'tan_phi': 0.645}"},
      // The fitted intercept is about 1.8e-15, below 1e-12 x 21.
      {"intercept snapped to zero", [] { return direct_shear_strength_parameters(fl({10, 30, 70}), fl({3, 9, 21})); },
       "{'phi': 16.699244234, 'c': 0.0, 'tan_phi': 0.3}"},
      {"zero normal stress", [] { return direct_shear_strength_parameters(fl({0, 100}), fl({10, 110})); },
       "{'phi': 45.0, 'c': 10.0, 'tan_phi': 1.0}"},
      // A clearly negative intercept is reported, not refused.
      {"negative intercept", [] { return direct_shear_strength_parameters(fl({100, 200}), fl({50, 150})); },
       "{'phi': 45.0, 'c': -50.0, 'tan_phi': 1.0}"},
  };
  expect_cases(cases);
}

// Messages name the lists as "normal stresses" and "shear stresses", so these words are part of
// what callers see and of what the table compares.
TEST(SoilsShearStrength, DirectShearRefusalsInOrder) {
  // The slope must be strictly positive: a level line, which would mean phi 0, is refused like a
  // falling one.
  const char* rise = "Value: the shear strength must rise with normal stress";
  // The lists differ in what they admit: a normal stress of 0 is valid and appears in the worked
  // values, while a shear stress of 0 is refused. Both lists are checked entry by entry before
  // their lengths are compared, which the short list holding a zero shows. Equal normal stresses
  // leave the fit without a slope, and the refusal uses the wording of the line fit shared with
  // the triaxial procedure.
  const Case cases[] = {
      {"sigma not a list", [] { return direct_shear_strength_parameters(f(50), f(45)); },
       "Value: normal stresses must be a list of numbers"},
      {"sigma with infinity", [] { return direct_shear_strength_parameters(fl({50, kInf}), fl({45, 73})); },
       "Value: normal stresses must hold finite numbers"},
      {"sigma negative", [] { return direct_shear_strength_parameters(fl({50, -1}), fl({45, 73})); },
       "Value: every entry of normal stresses must be zero or positive"},
      {"tau empty", [] { return direct_shear_strength_parameters(fl({50, 100}), fl({})); },
       "Value: shear stresses must be a list of numbers"},
      {"tau with NaN", [] { return direct_shear_strength_parameters(fl({50, 100}), fl({45, kNaN})); },
       "Value: shear stresses must hold finite numbers"},
      {"tau zero", [] { return direct_shear_strength_parameters(fl({50, 100}), fl({0, 73})); },
       "Value: every entry of shear stresses must be positive"},
      // The entries before the count.
      {"tau short and zero", [] { return direct_shear_strength_parameters(fl({50, 100, 200}), fl({45, 0})); },
       "Value: every entry of shear stresses must be positive"},
      {"tau short", [] { return direct_shear_strength_parameters(fl({50, 100, 200}), fl({45, 73})); },
       "Value: shear stresses must have 3 entries"},
      {"one test", [] { return direct_shear_strength_parameters(fl({50}), fl({45})); },
       "Value: give at least two tests"},
      {"equal normal stresses", [] { return direct_shear_strength_parameters(fl({100, 100}), fl({45, 73})); },
       "Value: the times must not all be equal"},
      {"falling", [] { return direct_shear_strength_parameters(fl({50, 100, 200}), fl({131, 73, 45})); }, rise},
      {"level", [] { return direct_shear_strength_parameters(fl({50, 100, 200}), fl({60, 60, 60})); }, rise},
  };
  expect_cases(cases);
}

// [SECTION] Effective stress

TEST(SoilsEffectiveStress, WorkedValues) {
  // Unit weights go in as kN/m^3 and depths as m, while the stresses come out in Pa, with a kPa
  // copy of the last. First row: sigma = 3 x 17.5 + 5 x 19.5 = 150 kPa, u = 9.81 x (8 - 3) = 49.05
  // kPa, difference 100.95 kPa. In the three-layer row only 3 m of the 6 m bottom layer count:
  // 33.6 + 75.6 + 60.3 = 169.5 kPa. With the water table below the point u is 0.0, not a negative
  // suction.
  const Case cases[] = {
      {"first worked example", [] { return effective_stress_at_depth(fl({3, 5}), fl({17.5, 19.5}), f(3), f(8)); },
       "{'sigma': 150000.0, 'u': 49050.0, 'sigma_eff': 100950.0, 'sigma_eff_kPa': 100.95}"},
      {"three layers",
       [] { return effective_stress_at_depth(fl({2, 4, 6}), fl({16.8, 18.9, 20.1}), f(1.5), f(9)); },
       "{'sigma': 169500.0, 'u': 73575.0, 'sigma_eff': 95925.0, 'sigma_eff_kPa': 95.925}"},
      {"water table below the point",
       [] { return effective_stress_at_depth(fl({3, 5}), fl({17.5, 19.5}), f(10), f(8)); },
       "{'sigma': 150000.0, 'u': 0.0, 'sigma_eff': 150000.0, 'sigma_eff_kPa': 150.0}"},
      // A point on a boundary carries the layer above and nothing below.
      {"on a boundary", [] { return effective_stress_at_depth(fl({3, 5}), fl({17.5, 19.5}), f(0), f(3)); },
       "{'sigma': 52500.0, 'u': 29430.0, 'sigma_eff': 23070.0, 'sigma_eff_kPa': 23.07}"},
      {"inside the first layer", [] { return effective_stress_at_depth(fl({3, 5}), fl({17.5, 19.5}), f(1), f(2)); },
       "{'sigma': 35000.0, 'u': 9810.0, 'sigma_eff': 25190.0, 'sigma_eff_kPa': 25.19}"},
      // Up to 1e-12 m past the deepest layer counts as its base.
      {"a hair below the layers",
       [] { return effective_stress_at_depth(fl({3, 5}), fl({17.5, 19.5}), f(3), f(8 + 1e-12)); },
       "{'sigma': 150000.0, 'u': 49050.0, 'sigma_eff': 100950.0, 'sigma_eff_kPa': 100.95}"},
  };
  expect_cases(cases);
}

// The layer lists are settled first, then zw and z. A non-finite thickness is reported even though
// the unit weights beside it are not a list at all.
TEST(SoilsEffectiveStress, RefusalsInOrder) {
  // The surface itself is outside the range and the base inside it: z 0 is refused, z 8 in 8 m of
  // soil is a worked value. The tolerance at the base only absorbs rounding, so 8.00001 is
  // refused.
  const char* depth = "Value: the depth must lie within the layers";
  // The row with one infinite unit weight for two layers reports the entry and not the count, so
  // entries are checked before lengths. With zw -0.1 and z -2 the water table is reported, so its
  // sign is checked before the depth is compared with the layers.
  const Case cases[] = {
      {"thicknesses not a list", [] { return effective_stress_at_depth(f(3), fl({17.5}), f(3), f(2)); },
       "Value: thicknesses must be a list of numbers"},
      {"thickness NaN", [] { return effective_stress_at_depth(fl({kNaN}), f(17.5), f(3), f(kInf)); },
       "Value: thicknesses must hold finite numbers"},
      {"thickness zero", [] { return effective_stress_at_depth(fl({3, 0}), fl({17.5, 19.5}), f(3), f(2)); },
       "Value: every entry of thicknesses must be positive"},
      {"unit weights empty", [] { return effective_stress_at_depth(fl({3, 5}), fl({}), f(3), f(2)); },
       "Value: unit weights must be a list of numbers"},
      {"unit weight infinite", [] { return effective_stress_at_depth(fl({3, 5}), fl({kInf}), f(3), f(2)); },
       "Value: unit weights must hold finite numbers"},
      {"unit weight negative", [] { return effective_stress_at_depth(fl({3, 5}), fl({17.5, -19.5}), f(3), f(2)); },
       "Value: every entry of unit weights must be positive"},
      {"three unit weights for two layers",
       [] { return effective_stress_at_depth(fl({3, 5}), fl({17.5, 19.5, 20}), f(3), f(2)); },
       "Value: unit weights must have 2 entries"},
      {"zw NaN", [] { return effective_stress_at_depth(fl({3, 5}), fl({17.5, 19.5}), f(kNaN), f(kNaN)); },
       "Value: zw must be a finite number"},
      // Both finite before the water table's sign.
      {"z infinite", [] { return effective_stress_at_depth(fl({3, 5}), fl({17.5, 19.5}), f(-0.1), f(kInf)); },
       "Value: z must be a finite number"},
      {"zw above the surface", [] { return effective_stress_at_depth(fl({3, 5}), fl({17.5, 19.5}), f(-0.1), f(-2)); },
       "Value: the water table depth must be zero or positive"},
      {"z at the surface", [] { return effective_stress_at_depth(fl({3, 5}), fl({17.5, 19.5}), f(3), f(0)); }, depth},
      {"z negative", [] { return effective_stress_at_depth(fl({3, 5}), fl({17.5, 19.5}), f(3), f(-1)); }, depth},
      {"z below the layers", [] { return effective_stress_at_depth(fl({3, 5}), fl({17.5, 19.5}), f(3), f(8.00001)); },
       depth},
      {"z 12 m in 8 m of soil", [] { return effective_stress_at_depth(fl({3, 5}), fl({17.5, 19.5}), f(3), f(12)); },
       depth},
  };
  expect_cases(cases);
}

// [SECTION] Infinite slope

TEST(SoilsInfiniteSlope, WorkedValues) {
  // tau = gam z sin(beta) cos(beta), sigma_eff = (gam - 9810 m) z cos^2(beta) and FS = (c +
  // sigma_eff tan(phi))/tau. First row: 54000 x 0.3830 = 20683 and 54000 x 0.8214 = 44355, so FS =
  // (5000 + 25609)/20683 = 1.48. With m = 1 the effective weight in the second row falls from
  // 20000 to 10190. A factor below 1 is a result and not a refusal, as two of these rows show.
  const Case cases[] = {
      {"worked example", [] { return infinite_slope_factor_of_safety(f(5000), f(30), f(18000), f(3), f(25), f(0)); },
       "{'FS': 1.47987373845, 'tau': 20683.1999642, 'sigma_eff': 44355.2654615}"},
      {"water table at the surface",
       [] { return infinite_slope_factor_of_safety(f(0), f(32), f(20000), f(2), f(20), f(1)); },
       "{'FS': 0.874716954368, 'tau': 12855.7521937, 'sigma_eff': 17995.9928754}"},
      // A dry cohesionless slope at its friction angle is just stable.
      {"beta equal to phi", [] { return infinite_slope_factor_of_safety(f(0), f(30), f(18000), f(3), f(30), f(0)); },
       "{'FS': 1.0, 'tau': 23382.6859022, 'sigma_eff': 40500.0}"},
      // Without friction FS = c / tau.
      {"no friction", [] { return infinite_slope_factor_of_safety(f(5000), f(0), f(18000), f(3), f(25), f(0)); },
       "{'FS': 0.241742090617, 'tau': 20683.1999642, 'sigma_eff': 44355.2654615}"},
      {"half submerged", [] { return infinite_slope_factor_of_safety(f(5000), f(30), f(9811), f(3), f(25), f(0.5)); },
       "{'FS': 1.06264718126, 'tau': 11273.4930472, 'sigma_eff': 12089.2740197}"},
  };
  expect_cases(cases);
}

// The order does not follow the argument list: c, phi, beta and m are tested for finiteness first,
// then gam and z for finiteness and sign, and only then the ranges of c, phi, beta and m, with the
// unit weight against water last.
TEST(SoilsInfiniteSlope, RefusalsInOrder) {
  // The bracket forms are exact: phi 0 is accepted, leaving cohesion alone to resist, and 60 is
  // refused.
  const char* phi_range = "Value: the friction angle must lie in [0, 60) degrees";
  // Both bounds are included, as the checks at 1 and 80 at the end of this test show. Staying away
  // from 0 and 90 degrees also keeps tau, the divisor of FS, above zero.
  const char* beta_range = "Value: the slope angle must lie between 1 and 80 degrees";
  // Both ends are valid: the worked values use m 0 and m 1.
  const char* m_range = "Value: the water-table ratio m must lie between 0 (dry) and 1 (at the surface)";
  // This applies only when m is above 0, and does not depend on how large m is. At gam 9000 and m
  // 0.5 the effective weight would still be positive, 9000 - 4905, but a gam at or below 9810 is
  // refused for any wet slope tried here.
  const char* submerged = "Value: a submerged slope needs a unit weight above that of water";
  // Most rows carry a second fault further down the order. For example, m infinite comes with gam
  // 0 and c -1 and still reports m; gam 0 comes with z -3 and reports gam; phi -1 comes with beta
  // 85 and reports phi; beta 0.5 comes with m 2 and reports beta.
  const Case cases[] = {
      {"c NaN", [] { return infinite_slope_factor_of_safety(f(kNaN), f(kNaN), f(0), f(3), f(25), f(0)); },
       "Value: c must be a finite number"},
      {"phi infinite", [] { return infinite_slope_factor_of_safety(f(-1), f(kInf), f(0), f(3), f(25), f(0)); },
       "Value: phi must be a finite number"},
      {"beta NaN", [] { return infinite_slope_factor_of_safety(f(-1), f(30), f(0), f(3), f(kNaN), f(kNaN)); },
       "Value: beta must be a finite number"},
      {"m infinite", [] { return infinite_slope_factor_of_safety(f(-1), f(30), f(0), f(3), f(25), f(kInf)); },
       "Value: m must be a finite number"},
      // gam and z: both finite before either sign.
      {"z infinite", [] { return infinite_slope_factor_of_safety(f(-1), f(30), f(0), f(kInf), f(25), f(0)); },
       "Value: z must be a finite number"},
      {"gam zero", [] { return infinite_slope_factor_of_safety(f(-1), f(30), f(0), f(-3), f(25), f(0)); },
       "Value: gam must be positive"},
      {"z zero", [] { return infinite_slope_factor_of_safety(f(-1), f(30), f(18000), f(0), f(25), f(0)); },
       "Value: z must be positive"},
      {"c negative", [] { return infinite_slope_factor_of_safety(f(-1), f(75), f(18000), f(3), f(25), f(0)); },
       "Value: the cohesion must be zero or positive"},
      {"phi negative", [] { return infinite_slope_factor_of_safety(f(0), f(-1), f(18000), f(3), f(85), f(0)); },
       phi_range},
      {"phi 60", [] { return infinite_slope_factor_of_safety(f(0), f(60), f(18000), f(3), f(25), f(0)); }, phi_range},
      {"beta 0.5", [] { return infinite_slope_factor_of_safety(f(0), f(30), f(18000), f(3), f(0.5), f(2)); },
       beta_range},
      {"beta 80.5", [] { return infinite_slope_factor_of_safety(f(0), f(30), f(18000), f(3), f(80.5), f(0)); },
       beta_range},
      {"beta 85", [] { return infinite_slope_factor_of_safety(f(5000), f(30), f(18000), f(3), f(85), f(0)); },
       beta_range},
      {"m negative", [] { return infinite_slope_factor_of_safety(f(0), f(30), f(9000), f(3), f(25), f(-0.1)); },
       m_range},
      {"m above 1", [] { return infinite_slope_factor_of_safety(f(0), f(30), f(18000), f(3), f(25), f(1.5)); },
       m_range},
      {"as heavy as water", [] { return infinite_slope_factor_of_safety(f(0), f(30), f(9810), f(3), f(25), f(0.5)); },
       submerged},
      {"lighter than water", [] { return infinite_slope_factor_of_safety(f(0), f(30), f(9000), f(3), f(25), f(1)); },
       submerged},
  };
  expect_cases(cases);
  // The admitted edges: phi just under 60, beta at both bounds, a dry slope
  // of any weight, a submerged one just heavier than water.
  EXPECT_TRUE(infinite_slope_factor_of_safety(f(0), f(59.9), f(18000), f(3), f(25), f(0)).ok());
  // The lower bound of beta is accepted, whereas 0.5 is refused in the table.
  EXPECT_TRUE(infinite_slope_factor_of_safety(f(0), f(30), f(18000), f(3), f(1), f(0)).ok());
  // The upper bound is accepted as well, whereas 80.5 is refused.
  EXPECT_TRUE(infinite_slope_factor_of_safety(f(0), f(30), f(18000), f(3), f(80), f(0)).ok());
  // The same 9000 is refused in the table with m 1. Here m is 0, so the weight of water does not
  // enter the result and the comparison with it is skipped.
  EXPECT_TRUE(infinite_slope_factor_of_safety(f(0), f(30), f(9000), f(3), f(25), f(0)).ok());
  // 1 N/m^3 above the 9810 of water is enough, while exactly 9810 is refused with the same m, so
  // the comparison is strict and has no margin.
  EXPECT_TRUE(infinite_slope_factor_of_safety(f(0), f(30), f(9811), f(3), f(25), f(0.5)).ok());
}

}  // namespace
}  // namespace zu::civil
