//===- civil_finish_test.cpp - Tests of the finish step: refusals, values, self-checks --===//
//
// The finish step: refusals, failures, values and the two self-checks.
#include "procedures/core/finish.h"
#include "procedures/hydraulics/critical.h"
#include "procedures/hydraulics/normal_depth.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

#include "zu/base/num.h"
#include "zu/runtime/arith.h"

namespace zu::civil {
namespace {

PyValue f(double x) { return PyValue::from_float(x); }
PyValue s(const char* t) { return make_str(t); }
PyValue dict(std::vector<PyPair> pairs) { return make_dict(std::move(pairs)); }

// Sets or clears ZU_DEBUG for one test and restores "absent" afterwards.
struct DebugEnv {
  explicit DebugEnv(const char* value) {
    if (value) setenv("ZU_DEBUG", value, 1);
    else unsetenv("ZU_DEBUG");
  }
  ~DebugEnv() { unsetenv("ZU_DEBUG"); }
};

// Runs fn with standard error captured; returns what it wrote.
template <class F>
std::string stderr_of(F fn) {
  testing::internal::CaptureStderr();
  fn();
  return testing::internal::GetCapturedStderr();
}

InputMap number_inputs(std::initializer_list<std::pair<const char*, double>> xs) {
  InputMap m;
  for (auto [k, v] : xs) m.emplace(k, TypedValue{TypedValue::Number{v}});
  return m;
}

// What each kind of procedure result becomes, and what is printed with the
// debug variable set (to the empty value) and without it.
TEST(Finish, OutcomesAndDebugLines) {
  struct Row {
    const char* name;
    PyResult result;
    const char* debug_text;  // written with ZU_DEBUG set
    int variant;             // 0 Values, 1 Refused, 2 Failed
  };
  const Row rows[] = {
      {"refusal", value_error("no root in the admissible range"), "", 1},
      {"type error", type_error("a number is required"), "internal error: Type(\"a number is required\")\n", 2},
      {"zero division", zero_division_error(), "", 1},
      {"overflow", overflow_error(), "", 1},
      {"not a dict", make_list({f(1.0)}), "", 2},
      {"none", PyValue::none(), "", 2},
      {"empty dict", dict({}), "", 0},
  };
  for (const Row& row : rows) {
    for (const char* env : {static_cast<const char*>(nullptr), ""}) {
      DebugEnv debug(env);
      NativeResult r;
      std::string err = stderr_of([&] { r = finish_procedure(row.result, {}); });
      EXPECT_EQ(static_cast<int>(r.index()), row.variant) << row.name;
      EXPECT_EQ(err, env ? row.debug_text : "") << row.name;
    }
  }
  NativeResult refused = finish_procedure(value_error("no root in the admissible range"), {});
  EXPECT_EQ(std::get<NativeRefused>(refused).message, "no root in the admissible range");
}

// Where the arithmetic leaves the range of doubles, the refusal names the
// given input furthest from ordinary magnitudes (list entries included); a
// refusal in a shared routine's words gains that input only when it is far
// from ordinary (beyond a millionth or a million).
TEST(Finish, RefusalsNameTheExtremeInput) {
  InputMap inputs = number_inputs({{"Q", 8e-300}, {"b", 3.0}});
  inputs.emplace("obs", TypedValue{TypedValue::Vector{{1.0, 2e5}}});
  InputMap ordinary = number_inputs({{"Q", 2.5}, {"b", 1e5}});
  InputMap listed = number_inputs({{"Q", 2.5}});
  listed.emplace("obs", TypedValue{TypedValue::Vector{{1.0, 1e300}}});
  const std::string range = "the range of numbers this program can represent (about 1e-308 to 1e308)";
  struct Row {
    const char* name;
    PyResult result;
    const InputMap* inputs;
    std::string message;
  };
  const Row rows[] = {
      {"overflow", overflow_error(), &inputs,
       "with Q = 8e-300, the calculation leaves " + range + "; give Q a value of a more usual size"},
      {"zero division, no inputs", zero_division_error(), nullptr, "with these inputs, the calculation leaves " + range},
      {"infinite list item", dict({{s("DRO"), make_list({f(1.0), f(std::numeric_limits<double>::infinity())})}}),
       &listed, "with obs holding 1e+300, DRO comes out beyond " + range + "; give obs a value of a more usual size"},
      {"NaN output", dict({{s("V"), f(1.0)}, {s("Fr"), f(std::nan(""))}}), &ordinary,
       "with b = 100000.0, Fr comes out beyond " + range + "; give b a value of a more usual size"},
      {"generic words, extreme input", value_error("math domain error"), &inputs,
       "with Q = 8e-300, math domain error"},
      {"generic words, ordinary inputs", value_error("math domain error"), &ordinary, "math domain error"},
      {"own words", value_error("the friction angle must lie between 15 and 50 degrees"), &inputs,
       "the friction angle must lie between 15 and 50 degrees"},
  };
  const InputMap none;
  for (const Row& row : rows) {
    NativeResult r = finish_procedure(row.result, row.inputs ? *row.inputs : none);
    ASSERT_TRUE(std::holds_alternative<NativeRefused>(r)) << row.name;
    EXPECT_EQ(std::get<NativeRefused>(r).message, row.message) << row.name;
  }
}

// Pairs follow the dict's insertion order, undeclared keys included; -0.0
// becomes 0.0. (An infinity or NaN is refused: see the test below.)
TEST(Finish, PairsInDictOrder) {
  PyValue d = dict({{s("V"), f(1.5)},
                    {s("extra"), PyValue::from_int(3)},
                    {s("A"), f(-0.0)},
                    {s("list"), make_list({f(1.0), f(2.5)})},
                    {s("regime"), s("subcritical")}});
  NativeValues v = std::get<NativeValues>(finish_procedure(d, {}));
  EXPECT_EQ(v.residual, 0.0);
  ASSERT_EQ(v.values.size(), 5u);
  const char* names[] = {"V", "extra", "A", "list", "regime"};
  const char* texts[] = {"1.5", "3", "0.0", "[1.0,2.5]", "\"subcritical\""};
  for (std::size_t k = 0; k < 5; ++k) {
    EXPECT_EQ(v.values[k].first, names[k]);
    EXPECT_EQ(json_write(v.values[k].second.json()), texts[k]) << names[k];
  }
}

// relative_residual: the documented table of cases.
TEST(Finish, RelativeResidual) {
  const double inf = std::numeric_limits<double>::infinity();
  struct Row {
    const char* name;
    PyValue a, b;
    double expected;
  };
  const Row rows[] = {
      {"equal", f(2.0), f(2.0), 0.0},
      {"half", f(2.0), f(4.0), 0.5},
      {"opposite", f(-2.0), f(2.0), 2.0},
      {"within 1e-15", f(1.0), f(1.0000000000000002), 0.0},
      {"ints", PyValue::from_int(-2), PyValue::from_int(2), 2.0},
      {"same infinities", f(inf), f(inf), 1.0},
      {"nan", f(std::nan("")), f(1.0), 1.0},
      {"text", s("abc"), f(1.0), 1.0},
      {"numeric text", s("2.0"), f(4.0), 0.5},
      {"none", PyValue::none(), f(1.0), 1.0},
      {"lengths differ", make_list({f(1.0), f(2.0)}), make_list({f(1.0)}), 1.0},
      {"two empty lists", make_list({}), make_list({}), 0.0},
      {"list and tuple", make_list({f(1.0), f(2.0)}), make_tuple({f(1.0), f(4.0)}), 0.5},
      {"list and number", make_list({f(1.0)}), f(1.0), 1.0},
  };
  for (const Row& row : rows) {
    PyResult r = relative_residual(row.a, row.b);
    ASSERT_TRUE(r.ok()) << row.name;
    EXPECT_EQ(r.value().as_float(), row.expected) << row.name;
  }
  // An integer too large for a float is an error, not a disagreement.
  PyValue huge = int_normalize(mpz_class(1) << 2000);
  EXPECT_EQ(relative_residual(huge, f(1.0)).error().kind, ErrorKind::Overflow);
}

// The residual costs what the runtime charges: x - y, d <= 1e-15, the max
// comparison and the quotient.
TEST(Finish, RelativeResidualChargesFourSteps) {
  WorkBudget& budget = WorkBudget::current();
  const std::uint64_t before = budget.steps();
  ASSERT_TRUE(relative_residual(f(2.0), f(4.0)).ok());
  EXPECT_EQ(budget.steps(), before + 4);
}

TEST(Finish, DebugTexts) {
  struct Row {
    PyError error;
    const char* text;
  };
  const Row rows[] = {
      {zero_division_error(), "ZeroDivision"},
      {overflow_error(), "Overflow"},
      {index_error(), "Index"},
      {value_error("plain"), "Value(\"plain\")"},
      {key_error("'yn'"), "Key(\"'yn'\")"},
      {other_error("q\"b\\t\tr\rn\n0"), "Other(\"q\\\"b\\\\t\\tr\\rn\\n0\")"},
      {unsupported_error(std::string("nul\0", 4)), "Unsupported(\"nul\\0\")"},
      {type_error("\x7f\xc2\xa0 e\xcc\x81 \xc3\xa9 \xe2\x80\xa8"), "Type(\"\\u{7f}\\u{a0} e\\u{301} \xc3\xa9 \\u{2028}\")"},
  };
  for (const Row& row : rows) EXPECT_EQ(civil::pyerror_debug(row.error), row.text);
}

// The residual of a failed self-check is shown through the base layer's
// plain decimal writer.
TEST(Finish, PlainDecimal) {
  struct Row {
    double x;
    const char* text;
  };
  const Row rows[] = {{1.0, "1"},   {1.5e-6, "0.0000015"}, {0.5, "0.5"}, {1e20, "100000000000000000000"},
                      {123.25, "123.25"}, {-2.0, "-2"}, {0.0, "0"},        {std::nan(""), "NaN"},
                      {std::numeric_limits<double>::infinity(), "inf"}};
  for (const Row& row : rows) EXPECT_EQ(plain_decimal(row.x), row.text) << row.text;
}

// The rectangle's self-check: a depth that reproduces Q passes; a wrong
// depth gives its relative error; a missing output gives 1.0 and says so.
TEST(Finish, NormalDepthSelfCheck) {
  InputMap in = number_inputs({{"Q", 10.0}, {"b", 4.0}, {"S", 0.0005}, {"n", 0.015}});
  {
    DebugEnv debug("1");
    NativeResult r;
    std::string err = stderr_of([&] { r = finish_checked(dict({{s("yn"), f(1.75441668808)}}), in, &normal_depth_rectangular_check); });
    const NativeValues& v = std::get<NativeValues>(r);
    EXPECT_LE(v.residual, 1e-9);
    EXPECT_EQ(err, "");
  }
  {
    DebugEnv debug(nullptr);
    NativeValues v = std::get<NativeValues>(finish_checked(dict({{s("yn"), f(1.8)}}), in, &normal_depth_rectangular_check));
    EXPECT_GT(v.residual, 0.01);
    EXPECT_LT(v.residual, 0.1);
  }
  {
    DebugEnv debug("");
    NativeResult r;
    std::string err = stderr_of([&] { r = finish_checked(dict({{s("V"), f(1.0)}}), in, &normal_depth_rectangular_check); });
    const NativeValues& v = std::get<NativeValues>(r);
    EXPECT_EQ(v.residual, 1.0);
    ASSERT_EQ(v.values.size(), 1u);
    EXPECT_EQ(err, "check error: Key(\"'yn'\")\ncheck failed: residual 1\n");
  }
  // A refusal stays a refusal; the check never runs.
  EXPECT_EQ(std::get<NativeRefused>(finish_checked(value_error("Q must be positive"), in, &normal_depth_rectangular_check)).message,
            "Q must be positive");
}

// The trapezoid's critical-flow check: Q^2 (b + 2 z yc) = g Ac^3.
TEST(Finish, CriticalDepthSelfCheck) {
  InputMap in = number_inputs({{"Q", 15.0}, {"b", 3.0}, {"z", 2.0}});
  const double yc = 1.07108002685;
  const double Ac = (3.0 + 2.0 * yc) * yc;
  NativeValues v = std::get<NativeValues>(finish_checked(dict({{s("yc"), f(yc)}, {s("Ac"), f(Ac)}}), in, &critical_depth_trapezoidal_check));
  EXPECT_LE(v.residual, 1e-9);
  NativeValues off =
      std::get<NativeValues>(finish_checked(dict({{s("yc"), f(yc)}, {s("Ac"), f(Ac * 1.1)}}), in, &critical_depth_trapezoidal_check));
  EXPECT_GT(off.residual, 0.1);
}

} // namespace
} // namespace zu::civil
