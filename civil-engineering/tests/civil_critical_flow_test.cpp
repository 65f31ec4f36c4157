//===- civil_critical_flow_test.cpp - Tests of critical depth, Froude number and the jump --===//
//
// Critical depth, Froude number, alternate depth and the hydraulic jump:
// worked values to the last printed digit, refusals in their check order,
// and the physical properties the answers must keep.
// Expected values: tests/data/expected_values.py (CPython, not run by CI).
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <variant>

#include "procedures/hydraulics/critical.h"
#include "dispatch.h"
#include "procedures/hydraulics/jump.h"
#include "zu/runtime/arith.h"
#include "zu/runtime/repr.h"
#include "civil_test_support.h"

namespace zu::civil {
namespace {

using namespace civil::test;

// Every value cleaned to 12 significant digits, keys in declared order.
TEST(CriticalFlow, WorkedValues) {
  const Case cases[] = {
      {"rectangle 8, 3", [] { return critical_depth_rectangular(f(8), f(3)); },
       "{'yc': 0.898302935855, 'Vc': 2.9685605604, 'Emin': 1.34745440378, 'q': 2.66666666667}"},
      {"rectangle 0.5, 1.2", [] { return critical_depth_rectangular(f(0.5), f(1.2)); },
       "{'yc': 0.260597054767, 'Vc': 1.59889246269, 'Emin': 0.39089558215, 'q': 0.416666666667}"},
      {"trapezoid 15, 3, 2", [] { return critical_depth_trapezoidal(f(15), f(3), f(2)); },
       "{'yc': 1.07108002685, 'Ac': 5.5076649284, 'Vc': 2.72347722583, 'Emin': 1.44912937444}"},
      {"triangle 0.8, 0, 1", [] { return critical_depth_trapezoidal(f(0.8), f(0), f(1)); },
       "{'yc': 0.665438911247, 'Ac': 0.442808944601, 'Vc': 1.80664823905, 'Emin': 0.831798639059}"},
      {"circle 0.5, 1", [] { return critical_depth_circular(f(0.5), f(1)); },
       "{'yc': 0.398841268146, 'Ac': 0.292234761101, 'Vc': 1.71095320117, 'Emin': 0.548044166036}"},
      {"circle 0.05, 0.4", [] { return critical_depth_circular(f(0.05), f(0.4)); },
       "{'yc': 0.158554683667, 'Ac': 0.0463731548167, 'Vc': 1.07821001607, 'Emin': 0.217807325805}"},
      {"Froude 12, 4, 0.5", [] { return channel_froude_number(f(12), f(4), f(0.5)); },
       "{'Fr': 2.70914184591, 'V': 6.0, 'regime': 'supercritical'}"},
      {"Froude 3, 2.5, 1.4", [] { return channel_froude_number(f(3), f(2.5), f(1.4)); },
       "{'Fr': 0.231288845784, 'V': 0.857142857143, 'regime': 'subcritical'}"},
      {"alternate of a supercritical depth", [] { return alternate_depth_rectangular(f(6), f(2), f(0.4)); },
       "{'E': 3.26697247706, 'y_alt': 3.22280783816, 'yc': 0.971682767432, 'Fr': 3.7861408301, "
       "'regime': 'supercritical'}"},
      {"alternate of a subcritical depth", [] { return alternate_depth_rectangular(f(6), f(2), f(1.8)); },
       "{'E': 1.94157888776, 'y_alt': 0.58054737008, 'yc': 0.971682767432, 'Fr': 0.396623089702, "
       "'regime': 'subcritical'}"},
      {"jump 3, 1.5, 0.25", [] { return hydraulic_jump_rectangular(f(3), f(1.5), f(0.25)); },
       "{'y2': 1.68541502808, 'Fr1': 5.10840685451, 'Fr2': 0.291833537115, 'dE': 1.75479183224, "
       "'power_loss': 51643.5236227, 'ratio': 6.74166011233}"},
  };
  expect_cases(cases);
}

// The first failing check decides, in the procedure's own order.
TEST(CriticalFlow, RefusalsInCheckOrder) {
  const std::string need_trapezoid = "Value: need b >= 0 and z > 0 (z = 0 is a rectangular channel)";
  const Case cases[] = {
      {"rectangle b = 0", [] { return critical_depth_rectangular(f(8), f(0)); }, "Value: b must be positive"},
      {"rectangle Q infinite", [] { return critical_depth_rectangular(f(kInf), f(-1)); },
       "Value: Q must be a finite number"},
      {"trapezoid z = 0", [] { return critical_depth_trapezoidal(f(15), f(3), f(0)); }, need_trapezoid.c_str()},
      {"trapezoid b = -1", [] { return critical_depth_trapezoidal(f(15), f(-1), f(2)); }, need_trapezoid.c_str()},
      {"trapezoid Q before the channel", [] { return critical_depth_trapezoidal(f(0), f(kNaN), f(0)); },
       "Value: Q must be positive"},
      {"trapezoid b finite before the sign test", [] { return critical_depth_trapezoidal(f(15), f(kInf), f(-1)); },
       "Value: b must be a finite number"},
      {"trapezoid depth above 10000 m", [] { return critical_depth_trapezoidal(f(1e14), f(3), f(2)); },
       "Value: no root in the admissible range"},
      {"circle too small", [] { return critical_depth_circular(f(20), f(1)); },
       "Value: the critical depth would exceed 0.95 D: the conduit is too small for this discharge"},
      {"circle finiteness of both first", [] { return critical_depth_circular(f(-1), f(kNaN)); },
       "Value: D must be a finite number"},
      {"Froude first bad input decides", [] { return channel_froude_number(f(12), f(-1), f(0)); },
       "Value: b must be positive"},
      {"alternate depth of NaN", [] { return alternate_depth_rectangular(f(6), f(2), f(kNaN)); },
       "Value: y must be a finite number"},
      {"alternate below the lowest bracket end", [] { return alternate_depth_rectangular(f(1), f(1), f(1e18)); },
       "Value: no root in the admissible range"},
      {"jump from subcritical flow", [] { return hydraulic_jump_rectangular(f(1), f(2), f(1)); },
       "Value: the upstream flow must be supercritical (Fr1 > 1) for a hydraulic jump"},
      {"jump y1 = 0", [] { return hydraulic_jump_rectangular(f(3), f(1.5), f(0)); }, "Value: y1 must be positive"},
  };
  expect_cases(cases);
}

// A Froude number within 1e-9 of 1 is critical; just outside it is not.
TEST(CriticalFlow, FlowRegimeBand) {
  const struct {
    double Fr;
    const char* regime;
  } cases[] = {{1.0, "critical"},           {1.0 + 5e-10, "critical"},     {1.0 - 5e-10, "critical"},
               {1.0 + 2e-9, "supercritical"}, {1.0 - 2e-9, "subcritical"}, {0.0, "subcritical"},
               {7.5, "supercritical"}};
  for (const auto& c : cases) EXPECT_EQ(outcome_text(flow_regime(f(c.Fr))), std::string("'") + c.regime + "'") << c.Fr;
  // An integer is compared as the runtime compares it.
  EXPECT_EQ(outcome_text(flow_regime(PyValue::from_int(1))), "'critical'");
}

// The depth of Froude number Fr in a channel carrying q = 1 m^2/s.
double depth_of_froude(double Fr) { return std::cbrt(1.0 / (9.81 * Fr * Fr)); }

// Depths whose Froude number lies within 0.001 of 1 have no distinct
// alternate depth; a little further out they do.
TEST(CriticalFlow, AlternateDepthNearCritical) {
  const std::string refused = "Value: the flow is at critical depth: there is no distinct alternate depth";
  const double yc = std::pow(1.0 / 9.81, 1.0 / 3.0);
  EXPECT_EQ(outcome_text(alternate_depth_rectangular(f(1), f(1), f(yc))), refused);
  for (double Fr : {1.0005, 0.9995})
    EXPECT_EQ(outcome_text(alternate_depth_rectangular(f(1), f(1), f(depth_of_froude(Fr)))), refused) << Fr;
  for (double Fr : {1.002, 0.998}) {
    PyResult r = alternate_depth_rectangular(f(1), f(1), f(depth_of_froude(Fr)));
    EXPECT_TRUE(r.ok()) << Fr << " " << outcome_text(r);
  }
}

// The alternate depth lies on the other side of yc, below E, and has the
// same specific energy as the given depth.
TEST(CriticalFlow, AlternateDepthKeepsTheEnergy) {
  const struct {
    double Q, b, y;
  } cases[] = {{6, 2, 0.4}, {6, 2, 1.8}, {7, 2, 0.4}, {6, 3, 0.4}, {6, 2, 0.65}, {0.2, 5, 3.0}, {50, 1, 0.3}};
  for (const auto& c : cases) {
    PyResult r = alternate_depth_rectangular(f(c.Q), f(c.b), f(c.y));
    const double E = float_output(r, "E"), y_alt = float_output(r, "y_alt"), yc = float_output(r, "yc");
    const double q = c.Q / c.b;
    EXPECT_NEAR(y_alt + q * q / (2 * 9.81 * y_alt * y_alt), E, 1e-10 * E) << c.Q << " " << c.b << " " << c.y;
    EXPECT_EQ(c.y < yc, y_alt > yc) << c.y;
    EXPECT_LT(y_alt, E);
  }
}

// Just above Fr1 = 1 the jump is hardly one: y2 near y1 and almost no loss.
TEST(CriticalFlow, WeakJump) {
  const double y1 = depth_of_froude(1.0001);
  PyResult r = hydraulic_jump_rectangular(f(1), f(1), f(y1));
  EXPECT_NEAR(float_output(r, "ratio"), 1.0, 1e-3);
  EXPECT_GE(float_output(r, "dE"), 0.0);
  EXPECT_LT(float_output(r, "dE"), 1e-10);
  EXPECT_GT(float_output(r, "Fr1"), 1.0);
  EXPECT_LT(float_output(r, "Fr2"), 1.0);
}

// The jump's power is gamma_w Q dE and the flow is subcritical after it.
TEST(CriticalFlow, JumpPowerAndDownstreamRegime) {
  for (double Q : {3.0, 10.0, 10.5}) {
    PyResult r = hydraulic_jump_rectangular(f(Q), f(2), f(0.4));
    const double power_loss = float_output(r, "power_loss");
    EXPECT_NEAR(power_loss, 9810.0 * Q * float_output(r, "dE"), 1e-10 * power_loss) << Q;
    EXPECT_LT(float_output(r, "Fr2"), 1.0) << Q;
    EXPECT_NEAR(float_output(r, "ratio"), float_output(r, "y2") / 0.4, 1e-11) << Q;
  }
}

// The trapezoid's answer passes its own check of Q^2 T = g A^3 in the
// finish step.
TEST(CriticalFlow, TrapezoidPassesItsSelfCheck) {
  const struct {
    double Q, b, z;
  } cases[] = {{15, 3, 2}, {0.8, 0, 1}, {15.75, 3, 2}, {0.8, 1, 1}, {500, 10, 0.5}};
  for (const auto& c : cases) {
    InputMap in{{"Q", {TypedValue::Number{c.Q}}}, {"b", {TypedValue::Number{c.b}}}, {"z", {TypedValue::Number{c.z}}}};
    NativeResult r = solve_native("critical_depth_trapezoidal", in);
    ASSERT_TRUE(std::holds_alternative<NativeValues>(r)) << c.Q;
    EXPECT_LE(std::get<NativeValues>(r).residual, 1e-9) << c.Q << " " << c.b << " " << c.z;
  }
}

// The bisections count their arithmetic: under a small work budget they end
// with the runtime's work-limit error, never with a refusal.
TEST(CriticalFlow, BisectionsStopAtTheWorkLimit) {
  const Case cases[] = {
      {"trapezoid", [] { return critical_depth_trapezoidal(f(15), f(3), f(2)); }, "other: work limit"},
      {"circle", [] { return critical_depth_circular(f(0.5), f(1)); }, "other: work limit"},
      {"alternate depth", [] { return alternate_depth_rectangular(f(6), f(2), f(0.4)); }, "other: work limit"},
  };
  for (const Case& c : cases) {
    PyResult r = under_work_limit(200, c.call);
    EXPECT_EQ(outcome_text(r), c.expected) << c.name;
    EXPECT_EQ(r.error().kind, ErrorKind::Unsupported) << c.name;
  }
}

}  // namespace
}  // namespace zu::civil
