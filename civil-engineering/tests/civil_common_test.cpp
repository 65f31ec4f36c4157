//===- civil_common_test.cpp - Tests of validators, root finder and output cleaning --===//
//
// Validators, constants, the root finder, output cleaning and small helpers.
#include "procedures/core/common.h"
#include "procedures/core/root_finding.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <vector>
#include <limits>
#include <string>
#include <thread>

#include "zu/runtime/arith.h"
#include "zu/base/num.h"
#include "zu/runtime/repr.h"
#include "zu/runtime/format.h"
#include "civil_test_support.h"

namespace zu::civil {
namespace {

using namespace civil::test;

// The message of a failed status, or "" when it passed.
template <class R>
std::string refusal(const R& r) {
  if (r.ok()) return "";
  EXPECT_EQ(r.error().kind, ErrorKind::Value) << r.error().message;
  return r.error().message;
}

TEST(Validators, Require) {
  const std::pair<PyValue, bool> rows[] = {
      {f(0.0), false},        {make_str(""), false},   {make_list({}), false}, {PyValue::none(), false},
      {f(std::nan("")), true}, {make_str("x"), true},  {i(-3), true},          {PyValue::from_bool(true), true},
  };
  for (const auto& [condition, passes] : rows)
    EXPECT_EQ(refusal(require(condition, "the message")), passes ? "" : "the message") << value_repr(condition);
}

// The mapping checks: finiteness of every entry before any sign.
TEST(Validators, FiniteAndPositive) {
  EXPECT_EQ(refusal(require_positive({{"Q", f(0.0)}})), "Q must be positive");
  EXPECT_EQ(refusal(require_positive({{"Q", f(-0.0)}})), "Q must be positive");
  EXPECT_EQ(refusal(require_positive({{"Q", f(-1.0)}, {"b", make_str("text")}})), "b must be a finite number");
  EXPECT_EQ(refusal(require_positive({{"n", PyValue::from_bool(true)}})), "n must be a finite number");
  EXPECT_EQ(refusal(require_positive({{"Q", f(5e-324)}, {"b", i(2)}})), "");
  EXPECT_EQ(refusal(require_positive({{"Q", f(1.0)}, {"b", i(0)}})), "b must be positive");
  EXPECT_EQ(refusal(require_finite({{"S", f(kInf)}})), "S must be a finite number");
  EXPECT_EQ(refusal(require_finite({{"S", PyValue::none()}})), "S must be a finite number");
  EXPECT_EQ(refusal(require_finite({})), "");
  // A huge integer cannot be tested for finiteness: an internal failure.
  Status huge = require_finite({{"N", int_normalize(mpz_class(1) << 2000)}});
  EXPECT_EQ(huge.error().kind, ErrorKind::Overflow);
}

TEST(Validators, NumberList) {
  struct Row {
    const char* name;
    PyValue values;
    std::optional<std::int64_t> count;
    EntrySign sign;
    const char* message;  // "" when it passes
  };
  const Row rows[] = {
      {"empty", make_list({}), std::nullopt, kAnySign, "H must be a list of numbers"},
      {"a float", f(5.0), std::nullopt, kAnySign, "H must be a list of numbers"},
      {"a bool entry", make_list({f(1.0), PyValue::from_bool(true)}), std::nullopt, kAnySign, "H must hold finite numbers"},
      {"infinite entry", make_list({f(kInf)}), std::nullopt, kAnySign, "H must hold finite numbers"},
      {"sign before a later text", make_list({f(1.0), f(-2.0), make_str("x")}), std::nullopt, kPositive,
       "every entry of H must be positive"},
      {"zero allowed", make_list({f(1.0), f(0.0)}), std::nullopt, kNonNegative, ""},
      {"zero refused", make_list({f(1.0), f(0.0)}), std::nullopt, kPositive, "every entry of H must be positive"},
      {"negative", make_list({f(-1.0)}), std::nullopt, kNonNegative, "every entry of H must be zero or positive"},
      {"count", make_list({f(1.0), f(2.0)}), 3, kPositive, "H must have 3 entries"},
      {"count tested last", make_list({f(-1.0)}), 3, kPositive, "every entry of H must be positive"},
      {"count matches", make_list({f(1.0), f(2.0)}), 2, kAnySign, ""},
  };
  for (const Row& row : rows) EXPECT_EQ(refusal(require_number_list("H", row.values, row.count, row.sign)), row.message) << row.name;
  // A tuple of an int and a float gives a new list of floats.
  PyValue t = make_tuple({i(1), f(2.5)});
  PyResult r = require_number_list("H", t, std::nullopt, kPositive);
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(value_repr(r.value()), "[1.0, 2.5]");
  EXPECT_EQ(value_repr(t), "(1, 2.5)");
}

// Each thread reads its own instance of the constants.
TEST(Constants, PerThread) {
  EXPECT_EQ(gravity().as_float(), 9.81);
  EXPECT_EQ(water_unit_weight().as_float(), 9810.0);
  EXPECT_EQ(hazen_williams_factor().as_float(), 10.666829500036352);
  double other = 0;
  std::thread t([&] { other = gravity().as_float(); });
  t.join();
  EXPECT_EQ(other, 9.81);
}

// A function value that counts its calls.
PyValue counted(int& calls, std::function<PyResult(const Num&)> body) {
  return make_function([&calls, body](std::span<const PyValue> args) -> PyResult {
    ++calls;
    return body(Num(args[0]));
  });
}

TEST(BisectRoot, Roots) {
  int calls = 0;
  auto square_minus_two = counted(calls, [](const Num& y) -> PyResult {
    Num r = TRY(y * y - 2);
    return std::move(r).value();
  });
  PyResult r = bisect_root(square_minus_two, 0, 2, 300);
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(float_repr(r.value().as_float()), "1.414213562373095");
  EXPECT_EQ(calls, 2 + 53);  // the 54th midpoint equals an end of the bracket

  calls = 0;
  auto minus_two = counted(calls, [](const Num& y) -> PyResult {
    Num r = TRY(y - 2);
    return std::move(r).value();
  });
  EXPECT_EQ(bisect_root(minus_two, 0, 4, 300).value().as_float(), 2.0);  // the first midpoint
  EXPECT_EQ(calls, 3);

  // f(lo) = 0: lo after f(lo) and f(hi), nothing more.
  calls = 0;
  auto zero_at_lo = counted(calls, [](const Num& y) -> PyResult {
    Num r = TRY(y - 1);
    return std::move(r).value();
  });
  PyResult at_lo = bisect_root(zero_at_lo, 1, 3, 300);
  EXPECT_TRUE(at_lo.value().is_int());
  EXPECT_EQ(at_lo.value().as_int(), 1);
  EXPECT_EQ(calls, 2);

  // n = 0: the midpoint of the bracket.
  EXPECT_EQ(bisect_root(square_minus_two, 0, 2, 0).value().as_float(), 1.0);
}

TEST(BisectRoot, Refusals) {
  int calls = 0;
  const double nan = std::nan("");
  auto ends = [&](double at_lo, double at_hi) {
    return counted(calls, [=](const Num& y) -> PyResult { return f(eq(y, 0) ? at_lo : at_hi); });
  };
  EXPECT_EQ(refusal(bisect_root(ends(1.0, 2.0), 0, 1, 300)), "no root in the admissible range");
  EXPECT_EQ(refusal(bisect_root(ends(1.0, nan), 0, 1, 300)), "no root in the admissible range");
  EXPECT_EQ(refusal(bisect_root(ends(nan, -1.0), 0, 1, 300)), "no root in the admissible range");
  // Not a function: the first call fails.
  EXPECT_EQ(bisect_root(f(1.0), 0, 1, 300).error(), type_error("object is not callable"));
  // A failing f(lo) ends the search before f(hi).
  calls = 0;
  auto failing = counted(calls, [](const Num&) -> PyResult { return zero_division_error(); });
  EXPECT_EQ(bisect_root(failing, 0, 1, 300).error().kind, ErrorKind::ZeroDivision);
  EXPECT_EQ(calls, 1);
}

// Under a work limit the search ends with the runtime's error.
TEST(BisectRoot, WorkLimit) {
  int calls = 0;
  auto g = counted(calls, [](const Num& y) -> PyResult {
    Num r = TRY(y * y - 2);
    return std::move(r).value();
  });
  PyResult r = under_work_limit(20, [&] { return bisect_root(g, 0, 2, 300); });
  EXPECT_EQ(r.error(), unsupported_error("work limit"));
}

TEST(CleanOutputs, Values) {
  struct Row {
    PyValue in;
    const char* repr;
  };
  const Row rows[] = {
      {f(0.1 + 0.2), "0.3"},
      {f(2.0 / 3.0), "0.666666666667"},
      {f(-0.0), "0.0"},
      {i(5), "5.0"},
      {PyValue::from_bool(true), "True"},
      {make_str("subcritical"), "'subcritical'"},
      {make_tuple({i(1), f(2.5)}), "[1.0, 2.5]"},
      {f(kInf), "inf"},
      {f(-kInf), "-inf"},
      {f(123456789012345.0), "123456789012000.0"},
      {f(1.23456789012345e-7), "1.23456789012e-07"},
      {make_list({make_list({f(1.0 / 3.0)})}), "[[0.333333333333]]"},
  };
  for (const Row& row : rows) {
    PyResult r = clean_outputs(row.in);
    ASSERT_TRUE(r.ok()) << row.repr;
    EXPECT_EQ(value_repr(r.value()), row.repr);
  }
  EXPECT_EQ(clean_outputs(PyValue::none()).error(), type_error("a number is required"));
  EXPECT_EQ(clean_outputs(make_list({f(1.0), PyValue::none()})).error(), type_error("a number is required"));
  EXPECT_EQ(clean_outputs(make_dict({})).error().kind, ErrorKind::Type);
}

// Cleaning reads the 12-digit rounding without building the ".12g" text; it
// must give the double that text reads back as, with the one step of + 0.0,
// across magnitudes, subnormals, the extremes and halfway digit patterns.
TEST(Cleaning, TwelveDigitsAsTheFormattedText) {
  std::vector<double> xs = {5e-324, 2.2250738585072014e-308, 1.7976931348623157e308, 0.5, 1.0 / 3.0,
                            9.99999999999949e-5, 9.9999999999995e-5, 999999999999.5, 0.1234567890125,
                            1.00000000000050000001, 123456789012345.0, 4.9406564584124654e-320};
  std::uint64_t state = 0x9E3779B97F4A7C15u;
  for (int k = 0; k < 20000; ++k) {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    double x = 0.0;
    std::memcpy(&x, &state, sizeof x);
    if (std::isfinite(x) && x != 0.0) xs.push_back(x);
    // Ordinary magnitudes (most outputs), where two double operations
    // replace the text: a random mantissa at 1e-15 to 1e36.
    const double mantissa = 1.0 + static_cast<double>(state >> 12) * 0x1p-52;
    xs.push_back(mantissa * std::pow(10.0, static_cast<int>(state % 52) - 15));
    // Thirteen digits ending in 5: the halfway texts and their neighbours.
    const double tie = (static_cast<double>(state % 9000000000000u + 1000000000000u) * 10 + 5) / 1e13;
    xs.push_back(tie * std::pow(10.0, static_cast<int>((state >> 20) % 30) - 10));
  }
  for (double x : xs)
    for (double v : {x, -x}) {
      const double expected = *parse_float_text(value_format(f(v), ".12g").value()) + 0.0;
      const std::uint64_t before = WorkBudget::current().steps();
      PyResult r = clean_outputs(f(v));
      ASSERT_TRUE(r.ok());
      EXPECT_EQ(WorkBudget::current().steps(), before + 1);
      ASSERT_TRUE(r.value().is_float());
      EXPECT_EQ(std::bit_cast<std::uint64_t>(r.value().as_float()), std::bit_cast<std::uint64_t>(expected))
          << value_repr(f(v));
    }
}

TEST(SmallHelpers, SnapToZero) {
  EXPECT_EQ(value_repr(snap_to_zero(1e-13, 1.0).value()), "0.0");
  EXPECT_EQ(value_repr(snap_to_zero(-1e-12, 1.0).value()), "0.0");
  EXPECT_EQ(value_repr(snap_to_zero(2e-12, 1.0).value()), "2e-12");
  EXPECT_EQ(value_repr(snap_to_zero(0, 0).value()), "0.0");
  EXPECT_EQ(value_repr(snap_to_zero(3, 1.0).value()), "3");
  EXPECT_EQ(value_repr(snap_to_zero(std::nan(""), 1.0).value()), "nan");
}

TEST(SmallHelpers, RangeList) {
  EXPECT_EQ(value_repr(range_list(2, 5, 1)), "[2, 3, 4]");
  EXPECT_EQ(value_repr(range_list(5, 5, 1)), "[]");
  EXPECT_EQ(value_repr(range_list(0, 7, 3)), "[0, 3, 6]");
  EXPECT_EQ(value_repr(range_list(3, 0, -1)), "[3, 2, 1]");
  EXPECT_EQ(value_repr(range_list(0, 3, 0)), "[]");
  const std::int64_t top = std::numeric_limits<std::int64_t>::max();
  EXPECT_EQ(value_repr(range_list(top - 1, top, 5)), "[9223372036854775806]");
}

TEST(SmallHelpers, SortNumericOrText) {
  auto sorted = [](std::vector<std::string> v) {
    for (std::size_t k = 1; k < v.size(); ++k) sort_numeric_or_text(v, k);
    return v;
  };
  using V = std::vector<std::string>;
  EXPECT_EQ(sorted({"10", "9", "A", "1.5"}), (V{"1.5", "9", "10", "A"}));
  // Equal texts keep their order; a prefix is less; bytes, not letters.
  EXPECT_EQ(sorted({"b", "B", "a", "ab"}), (V{"B", "a", "ab", "b"}));
  // The forms that read as numbers, and those that do not.
  EXPECT_EQ(sorted({"1e1", "+2", ".5", "-inf", "Infinity"}), (V{"-inf", ".5", "+2", "1e1", "Infinity"}));
  EXPECT_EQ(sorted({"3", "1_0", " 2"}), (V{" 2", "1_0", "3"}));  // no underscores or spaces
  EXPECT_EQ(sorted({"5.", "4"}), (V{"4", "5."}));
  EXPECT_EQ(sorted({"1e999", "2"}), (V{"2", "1e999"}));
}

} // namespace
} // namespace zu::civil
