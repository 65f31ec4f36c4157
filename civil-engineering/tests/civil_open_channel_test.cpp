//===- civil_open_channel_test.cpp - Tests of channel sections, Manning, Chezy, normal depth --===//
//
// Channel sections, Manning and Chezy flow and normal depth: worked values,
// refusals in check order, and the errors that stay internal failures.
// Expected values: tests/data/expected_values.py (CPython, not run by CI).
#include <gtest/gtest.h>

#include <limits>
#include <span>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "procedures/hydraulics/channels.h"
#include "dispatch.h"
#include "procedures/hydraulics/manning.h"
#include "procedures/hydraulics/normal_depth.h"
#include "zu/civil/model.h"
#include "zu/base/json.h"
#include "zu/runtime/arith.h"
#include "zu/engine/solve_json.h"
#include "civil_test_support.h"

namespace zu::civil {
namespace {

using namespace civil::test;

using Inputs = std::vector<std::pair<const char*, double>>;

NativeResult solve(const char* key, const Inputs& given) {
  InputMap inputs;
  for (auto [symbol, x] : given) inputs.emplace(symbol, TypedValue{TypedValue::Number{x}});
  return solve_native(key, inputs);
}

// "A 3.6, P 5.4" from the answer's pairs, numbers as the engine writes them.
std::string outputs_text(const NativeResult& r) {
  if (auto* refused = std::get_if<NativeRefused>(&r)) return "refused: " + refused->message;
  if (std::holds_alternative<NativeFailed>(r)) return "failed";
  std::string text;
  for (const auto& [name, value] : std::get<NativeValues>(r).values) {
    if (!text.empty()) text += ", ";
    text += name + " " + (value.is_json() && value.json().is_number() ? value.json().number_text() : "?");
  }
  return text;
}

// Every output to the last printed digit, in the order the user sees.
TEST(CivilOpenChannel, WorkedValues) {
  struct Row {
    const char* key;
    Inputs inputs;
    const char* expected;
  };
  const Row rows[] = {
      {"rectangular_channel_section", {{"b", 3}, {"y", 1.2}}, "A 3.6, P 5.4, R 0.666666666667, T 3.0, Dh 1.2"},
      {"rectangular_channel_section", {{"b", 0.6}, {"y", 0.25}}, "A 0.15, P 1.1, R 0.136363636364, T 0.6, Dh 0.25"},
      {"trapezoidal_channel_section", {{"b", 4}, {"y", 1.5}, {"z", 2}},
       "A 10.5, P 10.7082039325, R 0.98055659625, T 10.0, Dh 1.05"},
      // A triangle, and a trapezoid without side slope, which is the rectangle.
      {"trapezoidal_channel_section", {{"b", 0}, {"y", 0.8}, {"z", 1}},
       "A 0.64, P 2.2627416998, R 0.282842712475, T 1.6, Dh 0.4"},
      {"trapezoidal_channel_section", {{"b", 3}, {"y", 1.2}, {"z", 0}}, "A 3.6, P 5.4, R 0.666666666667, T 3.0, Dh 1.2"},
      {"circular_channel_section", {{"D", 1}, {"y", 0.6}},
       "A 0.492028356752, P 1.77215424759, R 0.277644204743, T 0.979795897113, Dh 0.502174338759, theta 203.073918066"},
      {"circular_channel_section", {{"D", 0.45}, {"y", 0.1}},
       "A 0.0263165125095, P 0.44179441046, R 0.0595673278936, T 0.374165738677, Dh 0.0703338381608, "
       "theta 112.502022808"},
      {"circular_channel_section", {{"D", 1}, {"y", 0.5}},
       "A 0.392699081699, P 1.57079632679, R 0.25, T 1.0, Dh 0.392699081699, theta 180.0"},
      {"manning_velocity", {{"R", 0.8}, {"S", 0.0005}, {"n", 0.015}}, "V 1.28465664533"},
      // Both bounds of Manning's n are admissible.
      {"manning_velocity", {{"R", 1}, {"S", 0.0004}, {"n", 0.2}}, "V 0.1"},
      {"manning_velocity", {{"R", 1}, {"S", 0.0004}, {"n", 0.005}}, "V 4.0"},
      {"manning_rectangular_discharge", {{"b", 3}, {"y", 1.2}, {"S", 0.001}, {"n", 0.013}},
       "Q 6.68290020277, V 1.85636116744, A 3.6, R 0.666666666667"},
      {"manning_trapezoidal_discharge", {{"b", 4}, {"y", 1.5}, {"z", 2}, {"S", 0.0008}, {"n", 0.025}},
       "Q 11.7249066655, V 1.11665777767, A 10.5, R 0.98055659625"},
      // The ratio divides the cleaned Q by the unrounded capacity.
      {"manning_partially_full_pipe", {{"D", 0.6}, {"y", 0.3}, {"S", 0.005}, {"n", 0.013}},
       "Q 0.217085862993, V 1.53556836314, A 0.141371669412, R 0.15, Q_full 0.434171725987, ratio 0.499999999999"},
      // Running full: the whole circle, so Q is the capacity.
      {"manning_partially_full_pipe", {{"D", 0.6}, {"y", 0.6}, {"S", 0.005}, {"n", 0.013}},
       "Q 0.434171725987, V 1.53556836314, A 0.282743338823, R 0.15, Q_full 0.434171725987, ratio 1.0"},
      {"manning_from_chezy", {{"C", 60}, {"R", 1.2}}, "n 0.0171808886814"},
      {"chezy_velocity", {{"C", 55}, {"R", 1.1}, {"S", 0.0004}}, "V 1.15368973299"},
      {"chezy_from_manning", {{"n", 0.013}, {"R", 0.75}}, "C 73.3218686921"},
      {"normal_depth_rectangular", {{"Q", 10}, {"b", 4}, {"S", 0.0005}, {"n", 0.015}},
       "yn 1.75441668808, V 1.42497504554, Fr 0.3434838961"},
      {"normal_depth_trapezoidal", {{"Q", 20}, {"b", 5}, {"z", 2}, {"S", 0.0004}, {"n", 0.025}},
       "yn 2.1655840504, V 0.989735022071, A 20.2074288108, Fr 0.259831254317"},
  };
  for (const Row& row : rows) EXPECT_EQ(outputs_text(solve(row.key, row.inputs)), row.expected) << row.key;
}

// The first failing check decides, in each procedure's own order.
TEST(CivilOpenChannel, RefusalsInCheckOrder) {
  struct Row {
    const char* key;
    Inputs inputs;
    const char* message;
  };
  const Row rows[] = {
      {"rectangular_channel_section", {{"b", 3}, {"y", -1}}, "y must be positive"},
      {"rectangular_channel_section", {{"b", 0}, {"y", 1}}, "b must be positive"},
      {"rectangular_channel_section", {{"b", -1}, {"y", kNaN}}, "y must be a finite number"},
      // The depth before the width and side slope; finiteness before signs.
      {"trapezoidal_channel_section", {{"b", -1}, {"y", 0}, {"z", 1}}, "y must be positive"},
      {"trapezoidal_channel_section", {{"b", -1}, {"y", 1}, {"z", kInf}}, "z must be a finite number"},
      {"trapezoidal_channel_section", {{"b", 0}, {"y", 1.5}, {"z", 0}}, "need b >= 0, z >= 0 and not both zero"},
      {"trapezoidal_channel_section", {{"b", 4}, {"y", 1.5}, {"z", -1}}, "need b >= 0, z >= 0 and not both zero"},
      {"trapezoidal_channel_section", {{"b", -1}, {"y", 1.5}, {"z", 2}}, "need b >= 0, z >= 0 and not both zero"},
      {"circular_channel_section", {{"D", 1}, {"y", 1.2}}, "the depth must be below the diameter (a part-full section)"},
      {"circular_channel_section", {{"D", 1}, {"y", 1}}, "the depth must be below the diameter (a part-full section)"},
      {"circular_channel_section", {{"D", -1}, {"y", kInf}}, "y must be a finite number"},
      {"manning_velocity", {{"R", 0.8}, {"S", 0.0005}, {"n", 0.5}}, "Manning's n must lie between 0.005 and 0.2"},
      {"manning_velocity", {{"R", 0.8}, {"S", 0.0005}, {"n", 0.0049}}, "Manning's n must lie between 0.005 and 0.2"},
      {"manning_velocity", {{"R", 0.8}, {"S", 0.0005}, {"n", 0.2001}}, "Manning's n must lie between 0.005 and 0.2"},
      {"manning_velocity", {{"R", 0.8}, {"S", 1}, {"n", 0.015}}, "the slope S is a fraction (m/m) below 1"},
      {"manning_velocity", {{"R", 0.8}, {"S", 0}, {"n", 0.015}}, "S must be positive"},
      {"manning_velocity", {{"R", 0.8}, {"S", -1}, {"n", kInf}}, "n must be a finite number"},
      {"manning_velocity", {{"R", 0}, {"S", -1}, {"n", kInf}}, "R must be positive"},
      {"manning_rectangular_discharge", {{"b", 3}, {"y", 0}, {"S", 2}, {"n", 0.013}}, "y must be positive"},
      {"manning_rectangular_discharge", {{"b", 3}, {"y", 1}, {"S", 2}, {"n", 0.013}},
       "the slope S is a fraction (m/m) below 1"},
      {"manning_trapezoidal_discharge", {{"b", 0}, {"y", 1.5}, {"z", 0}, {"S", 2}, {"n", 0.025}},
       "need b >= 0, z >= 0 and not both zero"},
      {"manning_partially_full_pipe", {{"D", 0.6}, {"y", 0.8}, {"S", 0.005}, {"n", 0.013}},
       "the depth cannot exceed the diameter"},
      {"manning_partially_full_pipe", {{"D", 0.6}, {"y", 0.3}, {"S", 0.005}, {"n", 0.3}},
       "Manning's n must lie between 0.005 and 0.2"},
      {"manning_from_chezy", {{"C", 1}, {"R", 1}}, "the equivalent Manning n falls outside 0.005 to 0.2"},
      {"manning_from_chezy", {{"C", -1}, {"R", kNaN}}, "R must be a finite number"},
      {"chezy_velocity", {{"C", 55}, {"R", 1.1}, {"S", 1}}, "the slope S is a fraction (m/m) below 1"},
      {"chezy_velocity", {{"C", 0}, {"R", 1.1}, {"S", kInf}}, "S must be a finite number"},
      // No slope input, yet the shared checks of n apply.
      {"chezy_from_manning", {{"n", 0.3}, {"R", 0.75}}, "Manning's n must lie between 0.005 and 0.2"},
      {"chezy_from_manning", {{"n", 0}, {"R", 0}}, "R must be positive"},
      {"normal_depth_rectangular", {{"Q", 100000}, {"b", 4}, {"S", 0.0005}, {"n", 0.015}},
       "the discharge exceeds what the channel can carry below the depth limit"},
      {"normal_depth_rectangular", {{"Q", 0}, {"b", 0}, {"S", 1}, {"n", 0.015}}, "Q must be positive"},
      {"normal_depth_rectangular", {{"Q", 10}, {"b", 4}, {"S", 1}, {"n", 0.015}},
       "the slope S is a fraction (m/m) below 1"},
      {"normal_depth_trapezoidal", {{"Q", 20}, {"b", 0}, {"z", 0}, {"S", 0.0004}, {"n", 0.025}},
       "need b >= 0, z >= 0 and not both zero"},
      {"normal_depth_trapezoidal", {{"Q", 1e12}, {"b", 5}, {"z", 2}, {"S", 0.0004}, {"n", 0.025}},
       "the discharge exceeds what the channel can carry below the depth limit"},
  };
  for (const Row& row : rows)
    EXPECT_EQ(outputs_text(solve(row.key, row.inputs)), std::string("refused: ") + row.message) << row.key;
}

// Just inside the limits everything computes: a slope just below 1, a
// discharge the channel carries near the depth limit, a triangular channel.
TEST(CivilOpenChannel, AdmissibleNearTheLimits) {
  const std::pair<const char*, Inputs> rows[] = {
      {"manning_velocity", {{"R", 0.8}, {"S", 0.9999999}, {"n", 0.015}}},
      {"normal_depth_rectangular", {{"Q", 90000}, {"b", 4}, {"S", 0.0005}, {"n", 0.015}}},
      {"normal_depth_trapezoidal", {{"Q", 1.2}, {"b", 0}, {"z", 1}, {"S", 0.003}, {"n", 0.018}}},
      {"manning_trapezoidal_discharge", {{"b", 0}, {"y", 0.8}, {"z", 1}, {"S", 0.003}, {"n", 0.018}}},
  };
  for (const auto& [key, inputs] : rows)
    EXPECT_TRUE(std::holds_alternative<NativeValues>(solve(key, inputs))) << key << ": " << outputs_text(solve(key, inputs));
}

// A depth so small that 1 - 2y/D is exactly 1 gives an empty segment and a
// division by zero: the depth is refused by name, never an internal failure.
TEST(CivilOpenChannel, EmptySegmentRefusesTheDepth) {
  EXPECT_EQ(outputs_text(solve("circular_channel_section", {{"D", 1}, {"y", 1e-17}})),
            "refused: with y = 1e-17, the calculation leaves the range of numbers this program can represent "
            "(about 1e-308 to 1e308); give y a value of a more usual size");
}

// The geometry routines check nothing: their callers keep 0 <= y <= D.
TEST(CivilOpenChannel, CircularSegmentOutsideItsRange) {
  auto above = circular_segment(1.0, 1.5);
  ASSERT_FALSE(above.ok());
  EXPECT_EQ(above.error().kind, ErrorKind::Value);
  EXPECT_EQ(above.error().message, "math domain error");
  auto no_pipe = circular_segment(0.0, 0.5);
  ASSERT_FALSE(no_pipe.ok());
  EXPECT_EQ(no_pipe.error().kind, ErrorKind::ZeroDivision);
  // A full circle: the whole area, perimeter pi D, no top width to speak of.
  auto full = circular_segment(2.0, 2.0);
  ASSERT_TRUE(full.ok());
  EXPECT_DOUBLE_EQ(full.value().A.value().as_float(), 3.141592653589793);
  EXPECT_DOUBLE_EQ(full.value().P.value().as_float(), 2 * 3.141592653589793);
}

// The self-check of the rectangular normal depth finds Manning's discharge
// at the reported depth equal to Q.
TEST(CivilOpenChannel, NormalDepthSelfCheckAgrees) {
  for (double Q : {10.0, 2.5, 90000.0}) {
    NativeResult r = solve("normal_depth_rectangular", {{"Q", Q}, {"b", 4}, {"S", 0.0005}, {"n", 0.015}});
    ASSERT_TRUE(std::holds_alternative<NativeValues>(r)) << Q;
    EXPECT_LE(std::get<NativeValues>(r).residual, 1e-9) << Q;
  }
}

// The bisection stops once the bracket is two adjacent floats, long before
// its 300th halving: one discharge evaluation costs a handful of steps.
TEST(CivilOpenChannel, NormalDepthStopsAtFloatResolution) {
  WorkBudget& budget = WorkBudget::current();
  const std::uint64_t before = budget.steps();
  NativeResult r = solve("normal_depth_rectangular", {{"Q", 10}, {"b", 4}, {"S", 0.0005}, {"n", 0.015}});
  ASSERT_TRUE(std::holds_alternative<NativeValues>(r));
  const std::uint64_t used = budget.steps() - before;
  EXPECT_LT(used, 100u * 10u);
}

// Under a work limit the search ends with the runtime's "work limit", which
// is an internal failure, never a refusal.
TEST(CivilOpenChannel, WorkLimitIsAnInternalFailure) {
  NativeResult r = under_work_limit(50, [] {
    return solve("normal_depth_trapezoidal", {{"Q", 20}, {"b", 5}, {"z", 2}, {"S", 0.0004}, {"n", 0.025}});
  });
  EXPECT_EQ(outputs_text(r), "failed");
}

// The residual the shared solver bisects is f(y) - Q for any discharge
// function, and a Q equal to the capacity at the limit is refused.
TEST(CivilOpenChannel, NormalDepthSolveOnAPlainFunction) {
  // A discharge growing as y^2, capacity 100 at the limit 10.
  PyValue square = make_function([](std::span<const PyValue> args) -> PyResult {
    Num y = args[0];
    return TRY(y * y).value();
  });
  PyResult root = normal_depth_solve(square, 49.0, 10.0);
  ASSERT_TRUE(root.ok());
  EXPECT_DOUBLE_EQ(root.value().as_float(), 7.0);
  PyResult at_capacity = normal_depth_solve(square, 100.0, 10.0);
  ASSERT_FALSE(at_capacity.ok());
  EXPECT_EQ(at_capacity.error().message, "the discharge exceeds what the channel can carry below the depth limit");
  PyValue residual = target_residual(square, PyValue::from_float(49.0));
  PyValue three = PyValue::from_float(3.0);
  PyResult r = value_call(residual, std::span<const PyValue>(&three, 1));
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(r.value().as_float(), -40.0);
}

}  // namespace
}  // namespace zu::civil
