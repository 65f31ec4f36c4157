//===- civil_float_lane_test.cpp - Tests that the float lanes give what the runtime gives --===//
//
// The bisection's float lane, the normal depths, the Green-Ampt and the
// consolidation residuals in doubles must give exactly what the runtime's
// own operations give: the same float bits, the same errors, the same work
// steps, and the same failure at every possible work limit. The expected
// results come from the rule chains themselves (the function values and the
// bisection without a lane, or the procedure with a parameter that is no
// float), run on the same inputs; the edge values are those the fast paths
// must either follow or leave to the chain: -0.0, NaN, infinities, the
// smallest and largest floats, ints at the 64-bit bounds, big ints and bools.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "procedures/core/common.h"
#include "procedures/core/root_finding.h"
#include "procedures/hydraulics/normal_depth.h"
#include "procedures/hydrology/infiltration.h"
#include "procedures/pipes/pipes.h"
#include "procedures/soils/consolidation.h"
#include "zu/base/num.h"
#include "zu/runtime/arith.h"
#include "zu/runtime/builtins.h"
#include "zu/runtime/repr.h"
#include "zu/runtime/work_budget.h"

namespace zu::civil {
namespace {

const double kNan = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();
const double kMax = std::numeric_limits<double>::max();
const double kTiny = std::numeric_limits<double>::denorm_min();

PyValue f(double x) { return PyValue::from_float(x); }

// A result as text that tells every float bit pattern and error apart.
std::string outcome(const PyResult& r) {
  if (!r.ok()) return std::string("error ") + error_kind_name(r.error().kind) + ": " + r.error().message;
  const PyValue& v = r.value();
  if (v.is_float()) return "float " + std::to_string(std::bit_cast<std::uint64_t>(v.as_float()));
  return value_repr(v);
}

// The outcome, the steps charged and whether the budget ran out, of one
// call under an optional allowance of steps.
struct Outcome {
  std::string out;
  std::uint64_t steps;
  bool exhausted;
  bool operator==(const Outcome&) const = default;
};

template <class F>
Outcome run(F call, std::optional<std::uint64_t> allowance = std::nullopt) {
  WorkBudget& budget = WorkBudget::current();
  const std::uint64_t before = budget.steps();
  budget.clear_exhausted();
  if (allowance) budget.set_limit(before + *allowance);
  std::string out = outcome(call());
  budget.clear_limit();
  Outcome r{std::move(out), budget.steps() - before, budget.exhausted()};
  budget.clear_exhausted();
  return r;
}

std::ostream& operator<<(std::ostream& os, const Outcome& r) {
  return os << r.out << " after " << r.steps << " steps" << (r.exhausted ? " (exhausted)" : "");
}

PyResult call_at(const PyValue& fn, double x) {
  const PyValue arg = f(x);
  return value_call(fn, std::span<const PyValue>(&arg, 1));
}

// A NaN's sign and payload: which operand's NaN an IEEE addition passes on
// is the compiler's choice of operand order, not the runtime's rule, and a
// lane's values only ever meet comparisons, where every NaN is alike.
std::string any_nan(std::string out) {
  const std::string prefix = "float ";
  if (out.rfind(prefix, 0) == 0 && std::isnan(std::bit_cast<double>(std::stoull(out.substr(prefix.size())))))
    return "float nan";
  return out;
}

// The lane value at one depth against the function value's, charges
// included; returns whether the lane gave a value.
bool lane_agrees(const PyValue& fn, const FloatLane& lane, double y, const std::string& what) {
  const std::optional<FloatStep> s = lane(y);
  if (!s) return false;
  Outcome chain = run([&] { return call_at(fn, y); });
  chain.out = any_nan(chain.out);
  EXPECT_EQ(chain, (Outcome{any_nan(outcome(f(s->value))), s->steps, false})) << what << " y=" << float_repr(y);
  return true;
}

TEST(FloatLane, GreenAmptResidualAsTheRuntime) {
  int compared = 0;
  for (double sd : {0.033, 1.0, kTiny, 1e300, -0.5, 0.0, kInf})
    for (double K : {1e-6, 0.0, kTiny, kMax, -2.0})
      for (double t : {3600.0, 1e-300, kMax, kInf})
        for (double F : {0.0, -0.0, 0.01, 1.0, 1e300, kMax, kInf, -kInf, kNan, -0.033, -0.0329, -1.0, kTiny}) {
          const FloatLane lane = green_ampt_residual_lane(f(sd), f(K), f(t));
          if (!lane) continue;
          const std::string what = "sd=" + float_repr(sd) + " K=" + float_repr(K) + " t=" + float_repr(t);
          compared += lane_agrees(green_ampt_residual(f(sd), f(K), f(t)), lane, F, what);
        }
  EXPECT_GT(compared, 1000);
  EXPECT_FALSE(green_ampt_residual_lane(PyValue::from_int(1), f(1e-6), f(3600.0)));
  EXPECT_FALSE(green_ampt_residual_lane(f(0.033), PyValue::from_bool(true), f(3600.0)));
  EXPECT_FALSE(
      green_ampt_residual_lane(f(0.033), f(1e-6), PyValue::from_int(std::numeric_limits<std::int64_t>::max())));
}

TEST(FloatLane, GreenAmptSearchAsTheRuntimeAtEveryLimit) {
  struct Row {
    double sd, K, t, upper;
  };
  const Row rows[] = {{0.033, 1e-6, 3600.0, 0.05}, {1.0, 1e-3, 1.0, 3.0}, {1e-200, 1e-200, 1.0, 1e-199}};
  for (const Row& r : rows) {
    const PyValue residual = green_ampt_residual(f(r.sd), f(r.K), f(r.t));
    const FloatLane lane = green_ampt_residual_lane(f(r.sd), f(r.K), f(r.t));
    ASSERT_TRUE(lane);
    auto chain = [&] { return bisect_root(residual, 0.0, r.upper, 300); };
    auto fast = [&] { return bisect_root(residual, 0.0, r.upper, 300, lane); };
    const Outcome whole = run(chain);
    ASSERT_EQ(run(fast), whole) << float_repr(r.sd);
    for (std::uint64_t allowance = 0; allowance <= whole.steps; ++allowance)
      ASSERT_EQ(run(fast, allowance), run(chain, allowance)) << float_repr(r.sd) << " allowance " << allowance;
  }
}

TEST(FloatLane, ConsolidationResidualAsTheRuntime) {
  int compared = 0;
  for (double U : {0.5, 0.01, 0.99, 1.0, -0.5, kNan, kInf, -0.0})
    for (double Tv : {1e-7, std::nextafter(1e-7, 0.0), 1e-6, 0.001, 0.197, 1.0, 20.0, 1e300, kMax, kInf, -kInf,
                      kNan, -1.0, 0.0, -0.0})
      compared += lane_agrees(degree_residual(f(U)), degree_residual_lane(f(U)), Tv, "U=" + float_repr(U));
  EXPECT_EQ(compared, 72);  // the nine Tv the series takes, for each U
  EXPECT_FALSE(degree_residual_lane(PyValue::from_int(1)));
  EXPECT_FALSE(degree_residual_lane(PyValue::from_bool(false)));
}

TEST(FloatLane, ConsolidationSearchAsTheRuntime) {
  for (double U : {0.5, 0.99, 1.0, kNan}) {
    const PyValue residual = degree_residual(f(U));
    const FloatLane lane = degree_residual_lane(f(U));
    auto chain = [&] { return bisect_root(residual, 1e-7, 20.0, 300); };
    auto fast = [&] { return bisect_root(residual, 1e-7, 20.0, 300, lane); };
    const Outcome whole = run(chain);
    ASSERT_EQ(run(fast), whole) << float_repr(U);
    // Limits in the first terms, then spread over the whole search.
    for (std::uint64_t allowance = 0; allowance <= whole.steps; allowance += allowance < 40 ? 1 : 4999)
      ASSERT_EQ(run(fast, allowance), run(chain, allowance)) << float_repr(U) << " allowance " << allowance;
  }
}

TEST(FloatLane, JunctionBalanceAsTheRuntime) {
  int compared = 0;
  const std::vector<std::vector<double>> levels = {{100, 80, 60}, {0, -0.0, 5}, {kMax, -kMax, 1}, {1e-300, 2e-300, 0}};
  const std::vector<std::vector<double>> resistances = {
      {131.7, 287.4, 1545.2}, {kTiny, 1.0, 1e300}, {kMax, kInf, 2.0}, {-5.0, 1.0, 1.0}};
  for (const std::vector<double>& z : levels)
    for (const std::vector<double>& k : resistances) {
      const std::vector<PyValue> zs = {f(z[0]), f(z[1]), f(z[2])}, ks = {f(k[0]), f(k[1]), f(k[2])};
      const FloatLane lane = junction_balance_lane(zs, ks);
      ASSERT_TRUE(lane);
      for (double h : {80.0, 60.0, 100.0, 71.3, 0.0, -0.0, 1e-300, kTiny, -1e308, kMax, kInf, -kInf, kNan, 1e30})
        compared += lane_agrees(junction_balance(zs, ks), lane, h, "z0=" + float_repr(z[0]) + " k0=" + float_repr(k[0]));
    }
  EXPECT_GT(compared, 90);
  EXPECT_FALSE(junction_balance_lane({f(1), f(2), f(3)}, {f(1), f(0.0), f(1)}));
  EXPECT_FALSE(junction_balance_lane({f(1), PyValue::from_int(2), f(3)}, {f(1), f(1), f(1)}));
}

TEST(FloatLane, ThreeReservoirSearchAsTheRuntimeAtEveryLimit) {
  const std::vector<PyValue> zs = {f(100), f(80), f(60)}, ks = {f(131.7), f(287.4), f(1545.2)};
  const PyValue balance = junction_balance(zs, ks);
  const FloatLane lane = junction_balance_lane(zs, ks);
  auto chain = [&] { return bisect_root(balance, 60.0, 100.0, 300); };
  auto fast = [&] { return bisect_root(balance, 60.0, 100.0, 300, lane); };
  const Outcome whole = run(chain);
  ASSERT_EQ(run(fast), whole);
  for (std::uint64_t allowance = 0; allowance <= whole.steps; ++allowance)
    ASSERT_EQ(run(fast, allowance), run(chain, allowance)) << "allowance " << allowance;
}

// The normal-depth procedures at every work limit they can stop at, against
// the same procedure with some parameters given as ints (big ones and those
// at the 64-bit bound among them): a parameter that is no float leaves the
// discharge (b, z, S or n) or the residual (Q) to the runtime's own
// operations, which must give the same float bits, errors and work steps.
// The runtime side takes the parameters as they are written, the fast side
// each through float(). (A bool is refused as no number by both.)
PyValue whole(double x) {
  if (std::fabs(x) < 0x1p62) return PyValue::from_int(static_cast<std::int64_t>(x));
  return int_normalize(mpz_class(x));
}

PyValue as_float(const PyValue& v) {
  PyResult r = py_float(v);
  EXPECT_TRUE(r.ok()) << value_repr(v);
  return r.ok() ? r.value() : PyValue::none();
}

// The fast side against the runtime side at every limit (every `stride`-th
// after the first forty), the runtime side's values as they are written.
void expect_normal_depth_as_the_runtime(const std::function<PyResult(const std::vector<PyValue>&)>& procedure,
                                        const std::vector<PyValue>& written, std::uint64_t stride,
                                        const std::string& what) {
  std::vector<PyValue> floats;
  for (const PyValue& v : written) floats.push_back(as_float(v));
  auto fast = [&] { return procedure(floats); };
  auto chain = [&] { return procedure(written); };
  const Outcome whole_run = run(chain);
  ASSERT_EQ(run(fast), whole_run) << what;
  for (std::uint64_t allowance = 0; allowance <= whole_run.steps; allowance += allowance < 40 ? 1 : stride)
    ASSERT_EQ(run(fast, allowance), run(chain, allowance)) << what << " allowance " << allowance;
}

TEST(FloatLane, RectangularNormalDepthAsTheRuntimeAtEveryLimit) {
  const PyValue big = int_normalize(mpz_class("123456789012345678901234567890"));
  const PyValue i64max = PyValue::from_int(std::numeric_limits<std::int64_t>::max());
  struct Row {
    PyValue Q, b, S, n;
  };
  const Row rows[] = {
      {f(10.0), whole(4), f(0.0005), f(0.015)},  // the documented question, the discharge at run time
      {whole(10), f(4.0), f(0.0005), f(0.015)},  // the residual at run time
      {f(0.001), whole(3), f(0.01), f(0.013)},
      {whole(500), whole(20), f(0.0001), f(0.035)},
      {f(1e-300), whole(4), f(0.0005), f(0.015)},
      {f(kTiny), whole(1), f(0.5), f(0.005)},
      {f(1e9), whole(4), f(0.0005), f(0.015)},  // more than the channel carries
      {f(0.001), f(0.3), whole(1), f(0.013)},
      {f(10.0), f(kTiny), whole(1), f(0.015)},
      {f(10.0), f(0.5), f(0.0005), whole(1e300)},
      {f(10.0), whole(1e308), f(0.0005), f(0.015)},
      {f(10.0), whole(kMax), f(0.0005), f(0.015)},
      {f(10.0), big, f(0.0005), f(0.015)},
      {f(10.0), i64max, f(0.0005), f(0.015)},
      // Refused before any search.
      {whole(-1), f(4.0), f(0.0005), f(0.015)},
      {whole(0), f(4.0), f(0.0005), f(0.015)},
      {f(kNan), whole(4), f(0.0005), f(0.015)},
      {f(kInf), whole(4), f(0.0005), f(0.015)},
      {f(10.0), whole(4), f(-0.0005), f(0.015)},
      {f(10.0), whole(4), f(0.0005), f(-0.0)},
  };
  for (std::size_t i = 0; i < std::size(rows); ++i) {
    const Row& r = rows[i];
    const std::string what = "Q=" + value_repr(r.Q) + " b=" + value_repr(r.b) + " S=" + value_repr(r.S) +
                             " n=" + value_repr(r.n);
    expect_normal_depth_as_the_runtime(
        [](const std::vector<PyValue>& v) { return normal_depth_rectangular(v[0], v[1], v[2], v[3]); },
        {r.Q, r.b, r.S, r.n}, i == 0 ? 1 : 7, what);
  }
}

TEST(FloatLane, TrapezoidalNormalDepthAsTheRuntimeAtEveryLimit) {
  struct Row {
    PyValue Q, b, z, S, n;
  };
  const Row rows[] = {
      {f(20.0), whole(5), f(2.0), f(0.0004), f(0.025)},
      {f(20.0), f(5.0), whole(2), f(0.0004), f(0.025)},
      {whole(20), f(5.0), f(2.0), f(0.0004), f(0.025)},
      {f(0.01), f(5.0), whole(0), f(0.0004), f(0.025)},
      {f(3e4), whole(5), f(0.5), f(0.0004), f(0.025)},
      {f(kTiny), f(5.0), whole(2), f(0.0004), f(0.025)},
      {f(20.0), whole(1), f(1e200), f(0.0004), f(0.025)},
      {f(20.0), f(kTiny), f(0.5), whole(1), f(0.025)},
      {f(-5.0), whole(5), f(2.0), f(0.0004), f(0.025)},
      {f(20.0), f(5.0), whole(-2), f(0.0004), f(0.025)},
  };
  for (const Row& r : rows) {
    const std::string what = "Q=" + value_repr(r.Q) + " b=" + value_repr(r.b) + " z=" + value_repr(r.z) +
                             " S=" + value_repr(r.S) + " n=" + value_repr(r.n);
    expect_normal_depth_as_the_runtime(
        [](const std::vector<PyValue>& v) { return normal_depth_trapezoidal(v[0], v[1], v[2], v[3], v[4]); },
        {r.Q, r.b, r.z, r.S, r.n}, 7, what);
  }
}

// A function of x in the runtime's operations (one step each for <, - and
// *): x - 3, except that it answers what `odd` gives where that is set.
PyValue test_function(std::function<std::optional<PyValue>(double)> odd) {
  return make_function([odd](std::span<const PyValue> args) -> PyResult {
    const Num x = args[0];
    if (args[0].is_float())
      if (std::optional<PyValue> special = odd(args[0].as_float())) return *special;
    Num d = TRY(x - 3);
    Num r = TRY(d * 1.0);
    return std::move(r).value();
  });
}

// The bisection hands over to the runtime where the lane declines and where
// the function gives something other than a float, at the very halving.
TEST(FloatLane, BisectionHandsOverWhereTheLaneCannotFollow) {
  struct Row {
    const char* name;
    std::function<std::optional<PyValue>(double)> odd;
    std::function<bool(double)> lane_declines;
    double lo, hi;
    PyValue n;
  };
  auto none = [](double) { return std::optional<PyValue>(); };
  auto never = [](double) { return false; };
  const Row rows[] = {
      {"plain", none, never, 0.0, 10.0, PyValue::from_int(300)},
      {"declines above 5", none, [](double x) { return x > 5.0; }, 0.0, 10.0, PyValue::from_int(300)},
      {"declines everywhere", none, [](double) { return true; }, 0.0, 10.0, PyValue::from_int(300)},
      {"an int near the root",
       [](double x) { return x > 2.9 && x < 3.2 ? std::optional<PyValue>(PyValue::from_int(1)) : std::nullopt; },
       [](double x) { return x > 2.9 && x < 3.2; }, 0.0, 10.0, PyValue::from_int(300)},
      {"a bool at the top",
       [](double x) { return x == 10.0 ? std::optional<PyValue>(PyValue::from_bool(true)) : std::nullopt; },
       [](double x) { return x == 10.0; }, 0.0, 10.0, PyValue::from_int(300)},
      {"a big int in the middle",
       [](double x) {
         return x == 5.0 ? std::optional<PyValue>(int_normalize(mpz_class("-100000000000000000000000"))) : std::nullopt;
       },
       [](double x) { return x == 5.0; }, 0.0, 10.0, PyValue::from_int(300)},
      {"a text", [](double x) { return x == 5.0 ? std::optional<PyValue>(make_str("x")) : std::nullopt; },
       [](double x) { return x == 5.0; }, 0.0, 10.0, PyValue::from_int(300)},
      {"exact zero", none, never, 0.0, 6.0, PyValue::from_int(300)},
      {"root at an end", none, never, 3.0, 6.0, PyValue::from_int(300)},
      {"no bracket", none, never, 4.0, 6.0, PyValue::from_int(300)},
      {"NaN end", none, never, kNan, 6.0, PyValue::from_int(300)},
      {"infinite end", none, never, 0.0, kInf, PyValue::from_int(300)},
      {"negative zero end", none, never, -0.0, 6.5, PyValue::from_int(300)},
      {"few halvings", none, never, 0.0, 10.0, PyValue::from_int(3)},
      {"no halvings", none, never, 0.0, 10.0, PyValue::from_int(0)},
      {"negative count", none, never, 0.0, 10.0, PyValue::from_int(std::numeric_limits<std::int64_t>::min())},
      {"count at the bound", none, never, 0.0, 10.0, PyValue::from_int(std::numeric_limits<std::int64_t>::max())},
      {"big count", none, never, 0.0, 10.0, int_normalize(mpz_class("100000000000000000000"))},
      {"float count", none, never, 0.0, 10.0, f(300.0)},
      {"bool count", none, never, 0.0, 10.0, PyValue::from_bool(true)},
  };
  for (const Row& r : rows) {
    const PyValue fn = test_function(r.odd);
    const FloatLane lane = [&r](double x) -> std::optional<FloatStep> {
      if (r.lane_declines(x)) return std::nullopt;
      return FloatStep{(x - 3.0) * 1.0, 2};
    };
    auto chain = [&] { return bisect_root(fn, r.lo, r.hi, r.n); };
    auto fast = [&] { return bisect_root(fn, r.lo, r.hi, r.n, lane); };
    const Outcome whole = run(chain);
    ASSERT_EQ(run(fast), whole) << r.name;
    const std::uint64_t last = std::min<std::uint64_t>(whole.steps, 400);
    for (std::uint64_t allowance = 0; allowance <= last; ++allowance)
      ASSERT_EQ(run(fast, allowance), run(chain, allowance)) << r.name << " allowance " << allowance;
  }
  // Ends that are no floats take the runtime's search whole.
  const PyValue fn = test_function([](double) { return std::optional<PyValue>(); });
  const FloatLane lane = [](double x) { return std::optional<FloatStep>(FloatStep{x - 3.0, 2}); };
  EXPECT_EQ(run([&] { return bisect_root(fn, 0, 10.0, 300, lane); }).out,
            run([&] { return bisect_root(fn, 0, 10.0, 300); }).out);
}

// Several steps at once succeed exactly when as many single charges would,
// and otherwise charge nothing.
TEST(FloatLane, ChargeIfRoomAsSingleCharges) {
  WorkBudget& budget = WorkBudget::current();
  for (std::uint64_t room : {0, 1, 2, 5})
    for (std::uint64_t n : {0, 1, 2, 5, 6}) {
      const std::uint64_t before = budget.steps();
      budget.set_limit(before + room);
      const bool all = budget.charge_if_room(n);
      const std::uint64_t after = budget.steps();
      budget.clear_limit();
      EXPECT_EQ(all, n <= room) << room << " " << n;
      EXPECT_EQ(after - before, all ? n : 0) << room << " " << n;
      EXPECT_FALSE(budget.exhausted());
    }
  // Past the limit already: no step fits, and no step at all still does.
  const std::uint64_t before = budget.steps();
  budget.set_limit(before);
  EXPECT_FALSE(budget.charge().ok());
  EXPECT_FALSE(budget.charge_if_room(1));
  EXPECT_TRUE(budget.charge_if_room(0));
  EXPECT_EQ(budget.steps(), before + 1);
  budget.clear_limit();
  budget.clear_exhausted();
}

} // namespace
} // namespace zu::civil
