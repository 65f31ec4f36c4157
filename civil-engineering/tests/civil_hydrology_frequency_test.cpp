//===- civil_hydrology_frequency_test.cpp - Tests of flood frequency and unit hydrograph derivation --===//
//
// Hydrology: the T-year flood by Gumbel and by log-Pearson III, the gamma
// quantile behind the Pearson frequency factor, and the unit hydrograph
// derived from one storm by least squares. Worked values, every check in
// its order with its message, and the edges that matter: the return period
// just above 1, a skew too small to count, a Newton step whose density
// underflows, the working precision after every way out, excess depths too
// small for the normal equations.
// Expected values: tests/data/hydrology_wells_expected.py (CPython with
// mpmath, not run by CI).
#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <cstdint>
#include <string>

#include "civil_test_support.h"
#include "zu/base/num.h"
#include "zu/runtime/work_budget.h"
#include "procedures/hydrology/flood_frequency.h"
#include "procedures/core/common.h"
#include "procedures/core/linalg.h"
#include "procedures/hydrology/unit_hydrograph_derivation.h"
#include "zu/runtime/arith.h"
#include "zu/runtime/iteration.h"
#include "zu/runtime/repr.h"
#include "zu/runtime/mpf_bridge.h"

namespace zu::civil {
namespace {

using namespace civil::test;

PyValue peaks_10() { return fl({420, 380, 510, 290, 640, 455, 370, 520, 600, 330}); }
PyValue peaks_12() { return fl({1200, 980, 1450, 1100, 860, 1600, 1320, 1010, 940, 1250, 1380, 1150}); }
PyValue lp3_12() { return fl({420, 380, 510, 290, 640, 455, 370, 520, 600, 330, 880, 410}); }
PyValue lp3_14() { return fl({1200, 980, 1450, 1100, 860, 1600, 1320, 1010, 940, 1250, 1380, 1150, 2400, 1050}); }
// 1000 - q/2 of lp3_12: the same spread with the skew turned negative.
PyValue lp3_mirrored() { return fl({790, 810, 745, 855, 680, 772.5, 815, 740, 700, 835, 560, 795}); }
// lp3_12 with a low outlier of 160 in place of its last peak.
PyValue lp3_low_outlier() { return fl({420, 380, 510, 290, 640, 455, 370, 520, 600, 330, 880, 160}); }
// 10 ** y for y = 1.7, 1.8, 1.9, 1.95, 2, 2, 2.05, 2.1, 2.2, 2.3: logarithms
// symmetric about 2, so the skew is rounding noise.
PyValue lp3_flat() {
  return fl({50.11872336272722, 63.09573444801933, 79.43282347242814, 89.12509381337455, 100.0, 100.0,
             112.2018454301963, 125.89254117941675, 158.48931924611142, 199.52623149688787});
}

// [SECTION] Gumbel

TEST(HydrologyGumbel, WorkedValues) {
  const Case cases[] = {
      {"documented 1", [] { return gumbel_design_flood(peaks_10(), f(100)); },
       "{'Q_T': 812.637120024, 'K_T': 3.13666842977, 'mean': 451.5, 'std': 115.133979925}"},
      {"documented 2", [] { return gumbel_design_flood(peaks_12(), f(50)); },
       "{'Q_T': 1766.24691075, 'K_T': 2.59227588266, 'mean': 1186.66666667, 'std': 223.579692253}"},
      {"five peaks, T 10", [] { return gumbel_design_flood(fl({100, 120, 140, 160, 180}), f(10)); },
       "{'Q_T': 181.253524812, 'K_T': 1.30455099916, 'mean': 140.0, 'std': 31.6227766017}"},
      // K_T changes sign near T = 2.3276, where Q_T is the mean to six digits.
      {"T 2.3276, Q_T near the mean", [] { return gumbel_design_flood(peaks_10(), f(2.3276)); },
       "{'Q_T': 451.499135121, 'K_T': -7.51193655783e-06, 'mean': 451.5, 'std': 115.133979925}"},
      {"T 1.5, negative K_T", [] { return gumbel_design_flood(peaks_10(), f(1.5)); },
       "{'Q_T': 391.240947561, 'K_T': -0.523381997901, 'mean': 451.5, 'std': 115.133979925}"},
      {"T just above 1", [] { return gumbel_design_flood(peaks_10(), f(1.0001)); },
       "{'Q_T': 200.364768344, 'K_T': -2.18124338115, 'mean': 451.5, 'std': 115.133979925}"},
      {"ints and a tuple", [] { return gumbel_design_flood(make_tuple({i(1), i(2), i(3), i(4), i(6)}), i(20)); },
       "{'Q_T': 6.78893512519, 'K_T': 1.86579852717, 'mean': 3.2, 'std': 1.92353840617}"},
  };
  expect_cases(cases);
}

TEST(HydrologyGumbel, ChecksAndTheirOrder) {
  const Case cases[] = {
      {"not a list", [] { return gumbel_design_flood(f(5.0), f(10)); }, "Value: peaks must be a list of numbers"},
      {"empty", [] { return gumbel_design_flood(fl({}), f(10)); }, "Value: peaks must be a list of numbers"},
      {"a NaN peak", [] { return gumbel_design_flood(fl({1, 2, kNaN, 4, 5}), f(10)); },
       "Value: peaks must hold finite numbers"},
      {"a bool peak",
       [] { return gumbel_design_flood(make_list({f(1), f(2), PyValue::from_bool(true), f(4), f(5)}), f(10)); },
       "Value: peaks must hold finite numbers"},
      {"a zero peak", [] { return gumbel_design_flood(fl({1, 2, 0, 4, 5}), f(10)); },
       "Value: every entry of peaks must be positive"},
      {"zero peak before the count", [] { return gumbel_design_flood(fl({0, 2}), f(10)); },
       "Value: every entry of peaks must be positive"},
      {"four peaks", [] { return gumbel_design_flood(fl({1, 2, 3, 4}), f(10)); },
       "Value: give at least five annual maxima"},
      {"count before T", [] { return gumbel_design_flood(fl({1, 2, 3, 4}), f(kNaN)); },
       "Value: give at least five annual maxima"},
      {"T NaN", [] { return gumbel_design_flood(peaks_10(), f(kNaN)); }, "Value: T must be a finite number"},
      {"T infinite", [] { return gumbel_design_flood(peaks_10(), f(kInf)); }, "Value: T must be a finite number"},
      {"T a bool", [] { return gumbel_design_flood(peaks_10(), PyValue::from_bool(true)); },
       "Value: T must be a finite number"},
      {"T 1", [] { return gumbel_design_flood(peaks_10(), i(1)); }, "Value: the return period must exceed 1 year"},
      {"T 0.5", [] { return gumbel_design_flood(peaks_10(), f(0.5)); },
       "Value: the return period must exceed 1 year"},
      {"equal peaks", [] { return gumbel_design_flood(fl({250, 250, 250, 250, 250}), f(10)); },
       "Value: the annual maxima must not all be equal"},
      // T / (T - 1) rounds to 1, and the outer logarithm meets 0: the
      // runtime's own Value error, reported as a refusal.
      {"T 1e16", [] { return gumbel_design_flood(peaks_10(), f(1e16)); }, "Value: math domain error"},
  };
  expect_cases(cases);
}

// [SECTION] Log-Pearson type III

TEST(HydrologyLogPearson, WorkedValues) {
  const Case cases[] = {
      {"documented 1", [] { return log_pearson_iii_design_flood(lp3_12(), f(100)); },
       "{'Q_T': 1083.77060547, 'K_T': 2.75390768385, 'mean_log': 2.66461076821, 'std_log': 0.134473134908, "
       "'skew': 0.598210843972}"},
      {"documented 2", [] { return log_pearson_iii_design_flood(lp3_14(), f(50)); },
       "{'Q_T': 2446.88722986, 'K_T': 2.65404891292, 'mean_log': 3.08633550587, 'std_log': 0.113893322411, "
       "'skew': 1.26855684609}"},
      // The quantile at 1 - P: K_T below the normal 2.326348, still positive.
      {"negative skew", [] { return log_pearson_iii_design_flood(lp3_mirrored(), f(100)); },
       "{'Q_T': 863.624536835, 'K_T': 1.17320935132, 'mean_log': 2.87719757484, 'std_log': 0.0503979940762, "
       "'skew': -1.64119357482}"},
      {"T 1.0002", [] { return log_pearson_iii_design_flood(lp3_12(), f(1.0002)); },
       "{'Q_T': 215.669876037, 'K_T': -2.46012915314, 'mean_log': 2.66461076821, 'std_log': 0.134473134908, "
       "'skew': 0.598210843972}"},
      {"T 2", [] { return log_pearson_iii_design_flood(lp3_12(), i(2)); },
       "{'Q_T': 447.998923083, 'K_T': -0.0991558513968, 'mean_log': 2.66461076821, 'std_log': 0.134473134908, "
       "'skew': 0.598210843972}"},
      {"T 1000", [] { return log_pearson_iii_design_flood(lp3_12(), f(1000)); },
       "{'Q_T': 1571.06357831, 'K_T': 3.95307949594, 'mean_log': 2.66461076821, 'std_log': 0.134473134908, "
       "'skew': 0.598210843972}"},
      {"skew below 1.6e-05: the normal quantile", [] { return log_pearson_iii_design_flood(lp3_flat(), f(100)); },
       "{'Q_T': 259.403981845, 'K_T': 2.32634787404, 'mean_log': 2.0, 'std_log': 0.177951304201, "
       "'skew': -9.38621685624e-16}"},
      {"negative skew at T 1e15", [] { return log_pearson_iii_design_flood(lp3_mirrored(), f(1e15)); },
       "{'Q_T': 868.1881326, 'K_T': 1.21862529232, 'mean_log': 2.87719757484, 'std_log': 0.0503979940762, "
       "'skew': -1.64119357482}"},
  };
  expect_cases(cases);
}

// A low outlier gives a moderate negative skew; at T = 1e15 the quantile
// sits near P = 1e-15, and the first Newton step overshoots so far that the
// density at the next point underflows to 0. Dividing by it would end the
// request as an internal failure on ordinary peaks; the quantile is found by
// the bisection instead.
TEST(HydrologyLogPearson, UnderflowingDensityFallsBackToBisection) {
  EXPECT_EQ(outcome_text(log_pearson_iii_design_flood(lp3_low_outlier(), f(1e15))),
            "{'Q_T': 1477.5762694, 'K_T': 2.8466443758, 'mean_log': 2.63055544537, 'std_log': 0.18934379957, "
            "'skew': -0.697629884297}");
}

TEST(HydrologyLogPearson, ChecksAndTheirOrder) {
  const Case cases[] = {
      {"T 1.0001", [] { return log_pearson_iii_design_flood(lp3_12(), f(1.0001)); },
       "Value: the return period must exceed 1 year"},
      {"T 1", [] { return log_pearson_iii_design_flood(lp3_12(), i(1)); },
       "Value: the return period must exceed 1 year"},
      {"T NaN", [] { return log_pearson_iii_design_flood(lp3_12(), f(kNaN)); }, "Value: T must be a finite number"},
      // 1 - 1/T rounds to 1: the normal quantile refuses it.
      {"T 2 ** 54", [] { return log_pearson_iii_design_flood(lp3_12(), f(18014398509481984.0)); },
       "Value: p must be in the range 0.0 < p < 1.0"},
      {"nine peaks", [] { return log_pearson_iii_design_flood(fl({420, 380, 510, 290, 640, 455, 370, 520, 600}), f(100)); },
       "Value: give at least ten annual maxima"},
      {"count before T", [] { return log_pearson_iii_design_flood(fl({420, 380}), f(kNaN)); },
       "Value: give at least ten annual maxima"},
      {"a negative peak",
       [] { return log_pearson_iii_design_flood(fl({420, 380, 510, 290, 640, 455, 370, 520, 600, 330, 880, -1}), f(100)); },
       "Value: every entry of peaks must be positive"},
      {"not a list", [] { return log_pearson_iii_design_flood(PyValue::none(), f(100)); },
       "Value: peaks must be a list of numbers"},
      {"equal peaks", [] { return log_pearson_iii_design_flood(fl({300, 300, 300, 300, 300, 300, 300, 300, 300, 300}), f(100)); },
       "Value: the annual maxima must not all be equal"},
  };
  expect_cases(cases);
}

// [SECTION] The gamma quantile

// P(a, x) = p; the exact quantiles are mpmath's at 40 digits. A double
// P(a, x) carries its rounding into x magnified about 1/a times (x^a moves
// P), so the small shape gets a wider tolerance.
TEST(HydrologyGammaQuantile, MatchesTheExactQuantile) {
  const struct {
    double a, p, x, tolerance;
  } cases[] = {
      {1.0, 0.5, 0.6931471805599453, 1e-15},  // ln 2, the median of the unit exponential
      {11.177, 0.99, 20.383911402068637, 1e-14},
      {0.5, 0.1, 0.007895387046715613, 1e-14},
      {2.5, 1e-6, 0.006448080103248548, 1e-14},
      {400.0, 0.999, 464.6644601732239, 1e-14},
      {0.01, 0.9, 1.5035936230702948e-05, 1e-13},
  };
  for (const auto& c : cases) {
    PyResult r = gamma_quantile(f(c.a), f(c.p));
    ASSERT_TRUE(r.ok()) << c.a << " " << c.p << ": " << outcome_text(r);
    ASSERT_TRUE(r.value().is_float());
    EXPECT_LE(std::fabs(r.value().as_float() - c.x), c.tolerance * c.x) << c.a << " " << c.p;
  }
}

// 30 digits while it runs; the thread's own precision once it returns, by
// a result or by an error of its arithmetic or of the work budget.
TEST(HydrologyGammaQuantile, RestoresTheWorkingPrecision) {
  const std::uint64_t before = mp_precision();
  set_mp_precision(100);
  EXPECT_TRUE(gamma_quantile(f(11.177), f(0.99)).ok());
  EXPECT_EQ(mp_precision(), 100u);
  EXPECT_EQ(outcome_text(gamma_quantile(f(2.0), f(1.0))), "Value: p must be in the range 0.0 < p < 1.0");
  EXPECT_EQ(mp_precision(), 100u);
  EXPECT_EQ(outcome_text(gamma_quantile(f(-1.0), f(0.5))), "Value: math domain error");
  EXPECT_EQ(mp_precision(), 100u);
  EXPECT_TRUE(log_pearson_iii_design_flood(lp3_low_outlier(), f(1e15)).ok());
  EXPECT_EQ(mp_precision(), 100u);

  PyResult r = under_work_limit(50, [] { return log_pearson_iii_design_flood(lp3_12(), f(100)); });
  ASSERT_FALSE(r.ok());
  EXPECT_NE(r.error().kind, ErrorKind::Value);
  EXPECT_EQ(mp_precision(), 100u);
  set_mp_precision(before);
}

// [SECTION] Unit hydrograph derivation

TEST(HydrologyUnitHydrographDerivation, WorkedValues) {
  const Case cases[] = {
      // The first ordinate comes out negative and is reported as it is.
      {"documented 1", [] { return unit_hydrograph_derivation(fl({0, 15, 61, 77, 52, 29, 11, 3}), fl({1.5, 2})); },
       "{'uh': [-0.502834815065, 11.0475725314, 25.6537253747, 17.3404996047, 11.3869004489, 4.27012446017, "
       "1.55034025912], 'rms_residual': 0.4011393048, 'peak': 25.6537253747}"},
      {"documented 2",
       [] { return unit_hydrograph_derivation(fl({2, 20, 70, 105, 85, 50, 25, 9, 2}), fl({1, 2.5, 0.8})); },
       "{'uh': [1.69772696982, 15.8984865275, 28.8271810427, 20.2485690516, 11.2920123639, 5.60453828918, "
       "1.88161822656], 'rms_residual': 0.212071972897, 'peak': 28.8271810427}"},
      // The convolution of [1, 3, 2] with [1, 2] comes back exactly.
      {"an exact convolution", [] { return unit_hydrograph_derivation(fl({1, 5, 8, 4}), fl({1, 2})); },
       "{'uh': [1.0, 3.0, 2.0], 'rms_residual': 0.0, 'peak': 3.0}"},
      {"a leading period without excess", [] { return unit_hydrograph_derivation(fl({1, 2, 3}), fl({0, 1})); },
       "{'uh': [2.0, 3.0], 'rms_residual': 0.57735026919, 'peak': 3.0}"},
      {"one period of excess", [] { return unit_hydrograph_derivation(fl({0, 3, 6, 2}), fl({2})); },
       "{'uh': [0.0, 1.5, 3.0, 1.0], 'rms_residual': 0.0, 'peak': 3.0}"},
      {"all-zero runoff", [] { return unit_hydrograph_derivation(fl({0, 0, 0}), fl({1})); },
       "{'uh': [0.0, 0.0, 0.0], 'rms_residual': 0.0, 'peak': 0.0}"},
      {"negative ordinates pass", [] { return unit_hydrograph_derivation(fl({-1, 4, 2, -0.5}), fl({1, 0.5})); },
       "{'uh': [-1.03529411765, 4.58823529412, -0.435294117647], 'rms_residual': 0.162697843364, "
       "'peak': 4.58823529412}"},
      {"three ordinates, two periods", [] { return unit_hydrograph_derivation(fl({4, 9, 2}), fl({1, 2})); },
       "{'uh': [4.0, 1.0], 'rms_residual': 0.0, 'peak': 4.0}"},
  };
  expect_cases(cases);
}

TEST(HydrologyUnitHydrographDerivation, ChecksAndTheirOrder) {
  const Case cases[] = {
      {"two ordinates, two periods", [] { return unit_hydrograph_derivation(fl({4, 9}), fl({1, 2})); },
       "Value: the runoff hydrograph must have at least n + 1 ordinates for n excess periods"},
      {"excess all zero", [] { return unit_hydrograph_derivation(fl({1, 2, 3}), fl({0, 0})); },
       "Value: the excess rainfall must not be all zero"},
      {"a negative excess", [] { return unit_hydrograph_derivation(fl({1, 2, 3}), fl({1, -1})); },
       "Value: every entry of excess must be zero or positive"},
      // Its square underflows: the normal equations have a vanishing pivot.
      {"excess 1e-200", [] { return unit_hydrograph_derivation(fl({1, 2}), fl({1e-200})); },
       "Value: singular loop system"},
      {"dro not a list", [] { return unit_hydrograph_derivation(f(3.0), fl({1})); },
       "Value: dro must be a list of numbers"},
      {"dro empty before excess", [] { return unit_hydrograph_derivation(fl({}), fl({-1})); },
       "Value: dro must be a list of numbers"},
      {"dro infinite", [] { return unit_hydrograph_derivation(fl({1, kInf, 2}), fl({1})); },
       "Value: dro must hold finite numbers"},
      {"excess empty", [] { return unit_hydrograph_derivation(fl({1, 2}), fl({})); },
       "Value: excess must be a list of numbers"},
      {"excess NaN", [] { return unit_hydrograph_derivation(fl({1, 2}), fl({kNaN})); },
       "Value: excess must hold finite numbers"},
      {"negative excess before the count", [] { return unit_hydrograph_derivation(fl({1}), fl({-1, 1})); },
       "Value: every entry of excess must be zero or positive"},
      {"count before the all-zero test", [] { return unit_hydrograph_derivation(fl({1}), fl({0})); },
       "Value: the runoff hydrograph must have at least n + 1 ordinates for n excess periods"},
  };
  expect_cases(cases);
}

// Under a work limit the derivation ends with the runtime's "work limit", an
// internal failure and never a refusal.
TEST(HydrologyUnitHydrographDerivation, WorkLimitIsNotARefusal) {
  expect_work_limit(100, [] {
    return unit_hydrograph_derivation(fl({2, 20, 70, 105, 85, 50, 25, 9, 2}), fl({1, 2.5, 0.8}));
  });
}

// The ordinates from the band of the normal equations are those of the
// dense equations solved by the shared linear solver (every product and
// sum on runtime values), for excess of one to five periods with zero and
// uneven depths and runoff of any sign.
TEST(HydrologyUnitHydrographDerivation, BandAgreesWithTheDenseEquations) {
  std::uint64_t state = 0x2545F4914F6CDD1Du;
  auto next = [&state] {
    state ^= state << 13, state ^= state >> 7, state ^= state << 17;
    return static_cast<double>(state >> 11) * 0x1.0p-53;
  };
  for (int trial = 0; trial < 40; ++trial) {
    const std::size_t n = 1 + static_cast<std::size_t>(trial % 5), N = n + 1 + static_cast<std::size_t>(next() * 30);
    std::vector<double> P(n), Q(N);
    for (double& p : P) p = next() < 0.2 ? 0.0 : 0.05 + 3 * next();
    P[trial % n] = 1.0 + next();
    for (double& q : Q) q = 100 * next() - 20;
    const std::size_t m = N - n + 1;
    // The dense equations on runtime values.
    std::vector<PyValue> G_rows, c;
    for (std::size_t i = 0; i < m; ++i) {
      std::vector<PyValue> row;
      for (std::size_t j = 0; j < m; ++j) {
        std::vector<PyValue> products;
        for (std::size_t k = 0; k < N; ++k) {
          const double a = k >= i && k - i < n ? P[k - i] : 0.0, b = k >= j && k - j < n ? P[k - j] : 0.0;
          products.push_back(binary_mul(f(a), f(b)).value());
        }
        row.push_back(py_sum(make_list(std::move(products))).value());
      }
      G_rows.push_back(make_list(std::move(row)));
      std::vector<PyValue> products;
      for (std::size_t k = 0; k < N; ++k)
        products.push_back(binary_mul(f(k >= i && k - i < n ? P[k - i] : 0.0), f(Q[k])).value());
      c.push_back(py_sum(make_list(std::move(products))).value());
    }
    const PyResult dense = solve_linear_system(make_list(std::move(G_rows)), make_list(std::move(c)));
    const PyResult r = unit_hydrograph_derivation(fl(Q), fl(P));
    ASSERT_EQ(dense.ok(), r.ok()) << "trial " << trial << ": " << outcome_text(r);
    if (!r.ok()) continue;
    double scale = 0;
    for (double q : Q) scale = std::max(scale, std::fabs(q));
    std::vector<PyValue> want;
    for (const PyValue& u : dense.value().as_list().items) want.push_back(snap_to_zero(u, f(scale)).value());
    EXPECT_EQ(value_repr(output_of(r, "uh")), value_repr(clean_outputs(make_list(std::move(want))).value()))
        << "trial " << trial;
  }
}

// Only the entries near the diagonal of the normal equations are computed:
// a hydrograph of 3000 ordinates solves within the solve's work budget and
// gives back the unit hydrograph it was made from; under a small work limit
// the derivation fails as single charges would, the counter one past the
// limit and the flag set.
TEST(HydrologyUnitHydrographDerivation, LongHydrographsWithinTheBudget) {
  const std::vector<double> excess = {1.5, 2.0};
  std::vector<double> uh(2999), dro(3000, 0.0);
  for (std::size_t j = 0; j < uh.size(); ++j) uh[j] = static_cast<double>((j * 37) % 101);
  for (std::size_t i = 0; i < excess.size(); ++i)
    for (std::size_t j = 0; j < uh.size(); ++j) dro[i + j] += excess[i] * uh[j];
  std::string list;
  for (double q : dro) list += (list.empty() ? "" : ", ") + float_repr(q);
  const Reply reply =
      solve_request(R"({"key": "unit_hydrograph_derivation", "inputs": {"dro": [)" + list + R"(], "excess": [1.5, 2.0]}})");
  ASSERT_EQ(reply.outcome, "SOLVED") << reply.message;
  EXPECT_EQ(reply.output("rms_residual"), "0.0");
  EXPECT_EQ(reply.output("peak"), "100.0");

  WorkBudget& budget = WorkBudget::current();
  const std::uint64_t c0 = budget.steps();
  budget.set_limit(c0 + 1000);
  budget.clear_exhausted();
  const PyResult r = unit_hydrograph_derivation(fl(dro), fl(excess));
  budget.clear_limit();
  EXPECT_EQ(outcome_text(r), "other: work limit");
  EXPECT_EQ(budget.steps(), c0 + 1001);
  EXPECT_TRUE(budget.exhausted());
  budget.clear_exhausted();
}

}  // namespace
}  // namespace zu::civil
