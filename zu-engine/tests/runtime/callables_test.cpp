//===- callables_test.cpp - Tests of function values made from expressions --===//
//
// Function values made from expressions: their values in floats and as mpf
// values by the working precision, the checks when one is made, the failure
// texts of a call, and the registry that finds the expression behind a live
// value and forgets it after its last reference.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/test_values.h"
#include "zu/symbolic/canonical.h"
#include "zu/runtime/mpmath.h"
#include "zu/runtime/mpmath_callable.h"

namespace zu::callables {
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

struct Precision {
  std::uint64_t old;
  explicit Precision(std::uint64_t bits) : old(mp_precision()) { set_mp_precision(bits); }
  ~Precision() { set_mp_precision(old); }
};

const Expr x = sym("x");
const Expr y = sym("y");

PyValue callable(const Expr& e, std::vector<std::string> names) {
  PyResult r = expr_to_mpf_callable(e, std::move(names));
  EXPECT_TRUE(r.ok()) << show(r);
  return r.value();
}

std::string call(const PyValue& f, std::vector<PyValue> args) { return show(value_call(f, args)); }

TEST(MpfCallable, FloatsAtFiftyThreeBitsAndMpfAbove) {
  const PyValue f = callable(mul(x, y), {"x", "y"});
  EXPECT_EQ(call(f, {I(2), I(3)}), "float 6.0");
  {
    Precision p(100);
    const PyResult r = value_call(f, std::vector<PyValue>{I(2), I(3)});
    ASSERT_TRUE(r.ok() && r.value().is_mpf()) << show(r);
    EXPECT_EQ(mpfr_cmp_ui(r.value().as_mpf().get(), 6), 0);
    EXPECT_EQ(r.value().as_mpf().precision(), 100u);
    // A non-number on the mpf path.
    EXPECT_EQ(call(f, {S("2"), I(3)}), "Type: a number is required");
  }
  // A missing argument leaves its name unbound; an extra one is ignored.
  EXPECT_EQ(call(f, {I(2)}), "Value: the expression is not defined there (ValueError)");
  EXPECT_EQ(call(f, {I(2), I(3), I(4)}), "float 6.0");
  EXPECT_EQ(call(f, {S("a"), I(3)}).substr(0, 6), "Type: ");
}

// The rational constants keep the precision the callable was made at; the
// result is rounded to the precision of the call.
TEST(MpfCallable, CapturedPrecisionOfConstants) {
  PyValue third;
  {
    Precision p(64);
    third = callable(mul(R(1, 3), x), {"x"});
  }
  Precision p(200);
  const PyResult r = value_call(third, std::vector<PyValue>{I(1)});
  ASSERT_TRUE(r.ok() && r.value().is_mpf());
  // 1/3 at 64 bits (from 128), times 1 at 200 bits: 64 significant bits.
  EXPECT_LE(mpfr_min_prec(r.value().as_mpf().get()), 64);
  EXPECT_EQ(r.value().as_mpf().precision(), 200u);
}

TEST(MpfCallable, FailureTexts) {
  struct Row {
    const char* name;
    Expr e;
    double at;
    std::uint64_t bits;
    const char* want;
  };
  const Row rows[] = {
      {"1/x at 0, floats", pw(x, -1), 0.0, 53, "Value: the expression is not defined there (ZeroDivisionError)"},
      {"1/x at 0, mpf", pw(x, -1), 0.0, 80, "Value: the expression is not defined there (ZeroDivisionError)"},
      {"log -1, floats", fn(F::Log, x), -1.0, 53, "Value: the expression is not real there"},
      {"sqrt -1, mpf", pw(x, R(1, 2)), -1.0, 80, "Value: the expression is not real there"},
      {"x**2**70, mpf", pw(x, expr_rational(mpq_class(mpz_class(1) << 70))), 1.0, 80,
       "Value: the expression is not defined there (OverflowError)"},
  };
  for (const Row& r : rows) {
    const PyValue f = callable(r.e, {"x"});
    Precision p(r.bits);
    EXPECT_EQ(call(f, {Fl(r.at)}), r.want) << r.name;
  }
}

TEST(MpfCallable, RefusedWhenMade) {
  EXPECT_EQ(show(expr_to_mpf_callable(add(x, sym("z")), {"x"})), "Value: unexpected variable z");
  EXPECT_EQ(show(expr_to_mpf_callable(add(x, expr_constant(ExprKind::Zoo)), {"x"})), "Value: cannot evaluate ComplexInfinity");
  EXPECT_EQ(show(expr_to_mpf_callable(mul(x, expr_constant(ExprKind::Nan)), {"x"})), "Value: cannot evaluate NaN");
  // The symbol check comes first.
  EXPECT_EQ(show(expr_to_mpf_callable(pw(sym("w"), fn(F::Log, expr_constant(ExprKind::Zoo))), {"x"})),
            "Value: unexpected variable w");
  EXPECT_EQ(expr_unevaluable_atom(add(x, fn(F::Sin, pw(x, expr_constant(ExprKind::Zoo))))), "ComplexInfinity");
  EXPECT_EQ(expr_unevaluable_atom(fn(F::Sin, x)), std::nullopt);
}

// Registered values are found while alive, never after; a copy of a value
// is the same value.
TEST(CallableRegistry, LifetimeOfEntries) {
  const Expr e = add(pw(x, 2), R(1));
  std::optional<CallableExpr> found;
  {
    const PyValue f = callable(e, {"x"});
    const PyValue copy = f;
    found = callable_expr_lookup(copy);
    ASSERT_TRUE(found);
    EXPECT_TRUE(expr_equal(found->expr, e));
    EXPECT_EQ(found->names, (std::vector<std::string>{"x"}));
  }
  // A new value does not answer for a dropped one, and an ordinary function
  // value has no expression.
  const PyValue g = callable(x, {"x"});
  EXPECT_TRUE(expr_equal(callable_expr_lookup(g)->expr, x));
  EXPECT_FALSE(callable_expr_lookup(make_function([](std::span<const PyValue>) -> PyResult { return I(1); })));
  EXPECT_FALSE(callable_expr_lookup(I(3)));
}

// Dead entries are removed at the next registration; past 4096 live values
// a new one works but is not found ("taylor" refuses it).
TEST(CallableRegistry, BoundOfLiveEntries) {
  // The first registration removes what earlier cases left dead: then
  // every entry is one of these live values.
  std::vector<PyValue> live;
  for (std::size_t i = 0; i < kCallableRegistryLimit; ++i)
    live.push_back(callable(mul(R(static_cast<long>(i) + 2), x), {"x"}));
  for (int i = 0; i < 10; ++i) (void)callable(x, {"x"});  // dropped at once, never registered
  const PyValue late = callable(pw(x, 3), {"x"});
  EXPECT_EQ(callable_registry_size(), kCallableRegistryLimit);
  EXPECT_FALSE(callable_expr_lookup(late));
  EXPECT_EQ(call(late, {I(2)}), "float 8.0");
  EXPECT_EQ(show(mpmath_call("taylor", {late, Fl(1.0), I(2)})),
            "Unsupported: mpmath.taylor of a function with no expression");
  EXPECT_TRUE(callable_expr_lookup(live.front()));
  // Dropping one makes room at the next registration.
  live.erase(live.begin());
  const PyValue next = callable(pw(x, 3), {"x"});
  EXPECT_TRUE(callable_expr_lookup(next));
  EXPECT_EQ(callable_registry_size(), kCallableRegistryLimit);
  live.clear();
  (void)callable(x, {"x"});
  EXPECT_EQ(callable_registry_size(), 2u);  // `next` and the value just dropped
}

} // namespace
} // namespace zu::callables
