//===- mpmath_diff_test.cpp - Tests of mpmath.diff and mpmath.taylor ------===//
//
// mpmath.diff and mpmath.taylor: exact derivatives of function values made
// from expressions (floats through Taylor jets, mpf values through symbolic
// derivatives above 53 bits), numerical ones of other function values
// (Ridders' method, a central difference at raised precision), their
// refusals with exact texts, and the working precision restored on every
// way out. Expected values: data/mpmath_diff_cases.py (sympy and mpmath,
// not run by CI).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "runtime/test_values.h"
#include "zu/symbolic/canonical.h"
#include "zu/runtime/arith.h"
#include "zu/runtime/compare.h"
#include "zu/runtime/mpmath.h"
#include "zu/runtime/mpmath_callable.h"

namespace zu::mpdiff {
namespace {

// The value makers of the runtime's tests, all but F (a float here is Fl):
// F names the function kinds, as in the generated table.
using test::I;
using test::kNan;
using test::L;
using test::S;
using test::show;
using test::T;
inline PyValue Fl(double v) { return PyValue::from_float(v); }

// Expressions written as in Python, as the generated table writes them.
using F = FunctionKind;
inline Expr sym(const char* name) { return expr_symbol(name); }
inline Expr R(long n, long d = 1) { return expr_rational(mpq_class(n, d)); }
inline Expr add(const Expr& a, const Expr& b) { return expr_add(a, b); }
inline Expr mul(const Expr& a, const Expr& b) { return expr_mul(a, b); }
inline Expr pw(const Expr& a, const Expr& b) { return expr_pow(a, b); }
inline Expr pw(const Expr& a, long n) { return expr_pow(a, R(n)); }
inline Expr fn(F f, const Expr& a) { return expr_apply(f, a); }
inline std::string P(const Expr& e) { return expr_print(e); }


struct DiffCase {
  Expr (*make)();
  double x0;
  const char* taylor[6];
  const char* d1;
  const char* d2;
};

struct OrdinaryCase {
  const char* name;
  double (*f)(double);
  double x0;
  const char* d1;
};

#include "runtime/data/mpmath_diff_cases.inc"

struct Precision {
  std::uint64_t old;
  explicit Precision(std::uint64_t bits) : old(mp_precision()) { set_mp_precision(bits); }
  ~Precision() { set_mp_precision(old); }
};

const Expr x = sym("x");
const Expr y = sym("y");

double num(const char* s) { return std::strtod(s, nullptr); }

PyValue callable(const Expr& e, std::vector<std::string> names) { return expr_to_mpf_callable(e, std::move(names)).value(); }

// An ordinary function value of one float argument.
PyValue ordinary(std::function<double(double)> f) {
  return make_function([f](std::span<const PyValue> args) -> PyResult {
    return Fl(f(TRY(value_to_float(args[0]))));
  });
}

// x**3 on runtime values, so that mpf arguments stay mpf values.
PyValue runtime_cube() {
  return make_function([](std::span<const PyValue> args) -> PyResult {
    const PyValue sq = TRY(binary_mul(args[0], args[0]));
    return binary_mul(sq, args[0]);
  });
}

std::string diff(std::vector<PyValue> args, std::vector<MpKeyword> kwargs = {}) {
  return show(mpmath_call("diff", args, kwargs));
}

TEST(MpmathDiff, OrdinaryFunctionValues) {
  const PyValue cube = ordinary([](double v) { return v * v * v; });
  const PyResult d = mpmath_call("diff", {cube, I(2)});
  ASSERT_TRUE(d.ok() && d.value().is_float()) << show(d);
  EXPECT_NEAR(d.value().as_float(), 12.0, 1e-9);
  EXPECT_EQ(diff({cube, I(2), I(0)}), "float 8.0");
  EXPECT_EQ(diff({cube, I(2), I(2)}), "Unsupported: mpmath.diff of higher order of a function with no expression");
  EXPECT_EQ(diff({cube, L({I(1), I(2)})}),
            "Unsupported: mpmath.diff of higher order of a function with no expression");
  EXPECT_EQ(diff({cube, L({I(1), I(2)}), L({I(1), I(0)})}),
            "Unsupported: mpmath.diff of higher order of a function with no expression");
  EXPECT_EQ(diff({cube, L({I(1), I(2)}), I(1)}), "Type: diff(): the orders do not match the point");
  EXPECT_EQ(diff({I(5), Fl(1.0)}), "Type: object is not callable");
  EXPECT_EQ(diff({cube, S("a")}).substr(0, 6), "Type: ");
  EXPECT_EQ(diff({cube}), "Type: diff() missing an argument");
  // Orders of -1 and NaN count as 0; the keyword "n" is read only without
  // a third positional argument.
  EXPECT_EQ(diff({cube, I(2), I(-1)}), "float 8.0");
  EXPECT_EQ(diff({cube, I(2), Fl(kNan)}), "float 8.0");
  EXPECT_EQ(diff({cube, I(2)}, {{"n", I(0)}}), "float 8.0");
  EXPECT_EQ(diff({cube, I(2), I(0)}, {{"n", I(1)}}), "float 8.0");
  EXPECT_EQ(diff({cube, I(2)}, {{"n", I(5)}}),
            "Unsupported: mpmath.diff of higher order of a function with no expression");
  // An error of f comes back unchanged.
  const PyValue failing = make_function([](std::span<const PyValue>) -> PyResult { return key_error("k"); });
  EXPECT_EQ(diff({failing, Fl(1.0)}), "Key: k");
}

TEST(MpmathDiff, RiddersAgreesWithSympy) {
  for (const OrdinaryCase& c : kOrdinaryCases) {
    const PyResult d = mpmath_call("diff", {ordinary(c.f), Fl(c.x0)});
    ASSERT_TRUE(d.ok()) << c.name << " at " << c.x0 << ": " << show(d);
    const double want = num(c.d1);
    EXPECT_NEAR(d.value().as_float(), want, 1e-9 * std::fmax(1.0, std::fabs(want))) << c.name << " at " << c.x0;
  }
}

// Inside a workdps 30 scope: one central difference at 2p + 40 bits, the
// result an mpf at the scope's precision, and the scope's precision after
// the call, also when f fails.
TEST(MpmathDiff, CentralDifferenceAtRaisedPrecision) {
  const std::uint64_t before = mp_precision();
  const std::uint64_t scope = mp_precision_enter("workdps", I(30)).value();
  MpPrecisionRestore restore(scope);
  const std::uint64_t p = mp_precision();
  ASSERT_EQ(p, 103u);
  const PyResult d = mpmath_call("diff", {runtime_cube(), I(2)});
  ASSERT_TRUE(d.ok() && d.value().is_mpf()) << show(d);
  // (x+h)**3 - (x-h)**3 over 2h is 3x**2 + h**2 exactly; rounded to p bits, 12.
  EXPECT_EQ(mpfr_cmp_ui(d.value().as_mpf().get(), 12), 0);
  EXPECT_EQ(d.value().as_mpf().precision(), p);
  EXPECT_EQ(mp_precision(), p);
  std::uint64_t seen = 0;
  const PyValue failing = make_function([&seen](std::span<const PyValue>) -> PyResult {
    seen = mp_precision();
    return value_error("inside");
  });
  EXPECT_EQ(diff({failing, I(1)}), "Value: inside");
  EXPECT_EQ(seen, 2 * p + 40);
  EXPECT_EQ(mp_precision(), p);
  // A float point still reaches f as mpf values at the raised precision.
  std::vector<std::uint64_t> precisions;
  const PyValue records = make_function([&precisions](std::span<const PyValue> args) -> PyResult {
    precisions.push_back(args[0].is_mpf() ? args[0].as_mpf().precision() : 0);
    return args[0];
  });
  const PyResult identity = mpmath_call("diff", {records, Fl(1.0)});
  ASSERT_TRUE(identity.ok()) << show(identity);
  EXPECT_EQ(mpfr_cmp_ui(identity.value().as_mpf().get(), 1), 0);
  EXPECT_EQ(precisions, (std::vector<std::uint64_t>{2 * p + 40, 2 * p + 40}));
  EXPECT_EQ(mp_precision(), p);
  (void)before;
}

TEST(MpmathDiff, ExpressionsAtFiftyThreeBits) {
  const PyValue cube = callable(pw(x, 3), {"x"});
  EXPECT_EQ(diff({cube, I(2)}), "float 12.0");
  EXPECT_EQ(diff({cube, I(2), I(2)}), "float 12.0");
  EXPECT_EQ(diff({cube, I(2), I(3)}), "float 6.0");
  EXPECT_EQ(diff({cube, I(2), I(0)}), "float 8.0");
  const PyValue xy = callable(mul(pw(x, 2), y), {"x", "y"});
  const PyResult mixed = mpmath_call("diff", {xy, L({I(1), I(3)}), T({I(1), I(1)})});
  ASSERT_TRUE(mixed.ok()) << show(mixed);
  EXPECT_NEAR(mixed.value().as_float(), 2.0, 1e-12);
  EXPECT_EQ(diff({xy, L({I(1), I(3)})}), "float 6.0");  // orders [1, 0]
  // A point of another length: the numerical paths, which call f with one
  // argument and so leave y unbound.
  EXPECT_EQ(diff({xy, I(1)}), "Value: the expression is not defined there (ValueError)");
  EXPECT_EQ(diff({callable(pw(x, -1), {"x"}), I(0)}), "ZeroDivision: ");
  EXPECT_EQ(diff({callable(fn(F::Log, x), {"x"}), I(-1)}), "Value: the expression is not real there");
  EXPECT_EQ(diff({xy, L({I(1), I(3)}), L({I(7), I(3)})}),
            "Unsupported: mpmath.diff of a mixed derivative of too high an order to separate");
}

TEST(MpmathDiff, ExpressionsAboveFiftyThreeBits) {
  Precision p(100);
  const PyValue cube = callable(pw(x, 3), {"x"});
  const PyResult d = mpmath_call("diff", {cube, I(2)});
  ASSERT_TRUE(d.ok() && d.value().is_mpf()) << show(d);
  EXPECT_EQ(mpfr_cmp_ui(d.value().as_mpf().get(), 12), 0);
  const PyValue xy = callable(mul(pw(x, 2), y), {"x", "y"});
  const PyResult mixed = mpmath_call("diff", {xy, T({Fl(1.5), I(3)}), L({I(1), I(1)})});
  ASSERT_TRUE(mixed.ok() && mixed.value().is_mpf()) << show(mixed);
  EXPECT_EQ(mpfr_cmp_ui(mixed.value().as_mpf().get(), 3), 0);
  // Errors of the derivative's callable are its own texts.
  EXPECT_EQ(diff({callable(pw(x, -1), {"x"}), I(0)}), "Value: the expression is not defined there (ZeroDivisionError)");
  EXPECT_EQ(diff({cube, I(2), I(300)}), "Unsupported: mpmath.diff of order above 256 at raised precision");
  // Each rebuild of exp(x**2)'s derivative doubles its size: refused once
  // it passes the bound, not left to grow.
  const PyValue grows = callable(fn(F::Exp, mul(pw(x, 2), fn(F::Sin, x))), {"x"});
  EXPECT_EQ(diff({grows, I(1), I(200)}), "Unsupported: mpmath.diff of a derivative beyond 20000 nodes");
}

TEST(MpmathDiff, AgreesWithSympy) {
  const std::vector<std::string> names = {"x"};
  for (const DiffCase& c : kDiffCases) {
    const Expr e = c.make();
    const PyValue f = callable(e, names);
    for (int order = 1; order <= 2; ++order) {
      const double want = num(order == 1 ? c.d1 : c.d2);
      const PyResult d = mpmath_call("diff", {f, Fl(c.x0), I(order)});
      ASSERT_TRUE(d.ok()) << P(e) << ": " << show(d);
      EXPECT_NEAR(d.value().as_float(), want, 1e-11 * std::fmax(1.0, std::fabs(want))) << P(e) << " order " << order;
      // Above 53 bits: the symbolic derivative at 100 bits.
      Precision p(100);
      const PyResult m = mpmath_call("diff", {f, Fl(c.x0), I(order)});
      ASSERT_TRUE(m.ok() && m.value().is_mpf()) << P(e) << ": " << show(m);
      Mpf expected = mpf_parse(order == 1 ? c.d1 : c.d2, 200);
      Mpf gap(200);
      mpfr_sub(gap.get(), m.value().as_mpf().get(), expected.get(), MPFR_RNDN);
      const double scale = std::fmax(std::fabs(want), 1e-30);
      EXPECT_LE(std::fabs(mpf_to_float(gap)), scale * std::ldexp(1.0, -84)) << P(e) << " order " << order;
    }
  }
}

TEST(MpmathTaylor, AgreesWithSympy) {
  for (const DiffCase& c : kDiffCases) {
    const Expr e = c.make();
    const PyResult t = mpmath_call("taylor", {callable(e, {"x"}), Fl(c.x0), I(5)});
    ASSERT_TRUE(t.ok() && t.value().is_list()) << P(e) << ": " << show(t);
    const auto& items = t.value().as_list().items;
    ASSERT_EQ(items.size(), 6u);
    double scale = 1.0;
    for (const char* v : c.taylor) scale = std::fmax(scale, std::fabs(num(v)));
    for (std::size_t k = 0; k < 6; ++k)
      EXPECT_NEAR(items[k].as_float(), num(c.taylor[k]), 1e-11 * scale) << P(e) << " c" << k;
  }
}

TEST(MpmathTaylor, Refusals) {
  const PyValue sq = callable(pw(x, 2), {"x"});
  EXPECT_EQ(show(mpmath_call("taylor", {sq, I(3), I(2)})), "list [9.0, 6.0, 1.0]");
  EXPECT_EQ(show(mpmath_call("taylor", {sq, I(3), Fl(2.9)})), "list [9.0, 6.0, 1.0]");
  EXPECT_EQ(show(mpmath_call("taylor", {sq, I(3), I(-1)})), "list [9.0]");
  EXPECT_EQ(show(mpmath_call("taylor", {sq, I(3)})), "Type: taylor() needs an order");
  EXPECT_EQ(show(mpmath_call("taylor", {ordinary([](double v) { return v; }), I(3), I(2)})),
            "Unsupported: mpmath.taylor of a function with no expression");
  EXPECT_EQ(show(mpmath_call("taylor", {callable(x, {"x", "y"}), I(3), I(2)})),
            "Unsupported: mpmath.taylor of several variables");
  EXPECT_EQ(show(mpmath_call("taylor", {callable(pw(x, -1), {"x"}), I(0), I(2)})), "ZeroDivision: ");
  EXPECT_EQ(show(mpmath_call("taylor", {sq, I(3), I(5000)})),
            "Value: the expression is not defined there (OverflowError)");
  // The working precision plays no part.
  Precision p(200);
  EXPECT_EQ(show(mpmath_call("taylor", {sq, I(3), I(2)})), "list [9.0, 6.0, 1.0]");
}

// Orders, counts and precisions from input end in a clear error at once,
// never in work without bound.
TEST(MpmathDiff, HostileSizes) {
  const PyValue sq = callable(pw(sym("x"), 2), {"x"});
  const PyValue xy = callable(mul(sym("x"), sym("y")), {"x", "y"});
  const char* overflow = "Value: the expression is not defined there (OverflowError)";
  EXPECT_EQ(diff({sq, I(1), Fl(1e300)}), overflow);
  EXPECT_EQ(diff({xy, L({I(1), I(2)}), L({Fl(1e300), Fl(1e300)})}), overflow);
  const PyValue xyz = callable(mul(mul(sym("x"), sym("y")), sym("z")), {"x", "y", "z"});
  EXPECT_EQ(diff({xyz, L({I(1), I(2), I(3)}), L({I(10), I(3), I(2)})}),  // C(17, 2) = 136 terms
            "Unsupported: mpmath.diff of a mixed derivative beyond 6 variables or 128 terms");
  EXPECT_EQ(show(mpmath_call("taylor", {sq, I(1), Fl(1e300)})), overflow);
  {
    Precision p(100);
    EXPECT_EQ(diff({sq, I(1), Fl(1e300)}), "Unsupported: mpmath.diff of order above 256 at raised precision");
  }
  // The raised precision of the central difference beyond the runtime's
  // bound is refused, and the working precision is left as it was.
  Precision p(3000000);
  EXPECT_EQ(diff({runtime_cube(), I(2)}), "Unsupported: a working precision beyond 4194304 bits");
  EXPECT_EQ(mp_precision(), 3000000u);
}

// The mpf result of fsum shows as its nearest double; the float sum of the
// same items rounds each step and shows otherwise.
TEST(MpfValues, FsumAtOneHundredBits) {
  const PyValue items = L({Fl(0.1), Fl(0.2), Fl(0.3)});
  {
    Precision p(100);
    EXPECT_EQ(show(mpmath_call("fsum", {items})), "mpf mpf('0.6')");
  }
  const PyResult sum = binary_add(binary_add(Fl(0.1), Fl(0.2)).value(), Fl(0.3));
  EXPECT_EQ(show(sum), "float 0.6000000000000001");
}

} // namespace
} // namespace zu::mpdiff
