//===- mpf_precision_test.cpp - Tests of high-precision values and their evaluation --===//
//
// High-precision values: exact integers and rationals as mpf values, pi and
// e, the working precision, and whole expressions evaluated at it (the
// power, function and failure rules, then random expressions against
// mpmath). Expected values: data/mpf_eval_cases.py (mpmath, not run by CI).
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "symbolic/expr_builders.h"
#include "zu/base/panic.h"
#include "zu/symbolic/mpf.h"
#include "zu/symbolic/mpf_eval.h"

namespace zu::test {
namespace {

struct RationalCase {
  const char* num;
  const char* den;
  std::uint64_t p, w;
  const char* expected;
};

struct ConstantCase {
  std::uint64_t p;
  const char* pi;
  const char* e;
};

struct MpfEvalCase {
  Expr (*make)();
  double x, y;
  std::uint64_t w;
  const char* expected;
};

#include "symbolic/data/mpf_eval_cases.inc"

// The working precision for the life of one scope.
struct Precision {
  std::uint64_t old;
  explicit Precision(std::uint64_t bits) : old(mp_precision()) { set_mp_precision(bits); }
  ~Precision() { set_mp_precision(old); }
};

Mpf text(const char* s, std::uint64_t bits) { return mpf_parse(s, bits); }

Mpf of(double v, std::uint64_t bits = 64) {
  Mpf m(bits);
  mpfr_set_d(m.get(), v, MPFR_RNDN);
  return m;
}

bool equal(const Mpf& a, const Mpf& b) { return mpfr_equal_p(a.get(), b.get()) != 0; }

std::string show(const Mpf& m) {
  char* s = nullptr;
  mpfr_asprintf(&s, "%.40Rg", m.get());
  std::string r(s);
  mpfr_free_str(s);
  return r;
}

// An exact value read at b bits, rounded to p: the correctly rounded value
// when b is well beyond p.
Mpf rounded(const char* s, std::uint64_t b, std::uint64_t p) { return mpf_round(text(s, b), p); }

// Integers within the signed 64-bit range keep all 64 bits; others are read
// from decimal text at the asked precision, half-even.
TEST(IntToMpf, PathsAndRounding) {
  struct Row {
    const char* n;
    std::uint64_t p;
    std::uint64_t precision;  // of the result: 64 on the whole-word path
    const char* value;
  };
  const Row rows[] = {
      {"0", 10, 10, "0"},
      {"-9223372036854775808", 10, 64, "-9223372036854775808"},  // -2**63: the 64-bit path
      {"9223372036854775807", 10, 64, "9223372036854775807"},
      {"9223372036854775808", 10, 10, "9223372036854775808"},     // 2**63: text
      {"-9223372036854775809", 10, 10, "-9223372036854775808"},   // -(2**63 + 1): text, rounded
      {"18446744073709551617", 64, 64, "18446744073709551616"},   // a tie, to even
      {"18446744073709551619", 64, 64, "18446744073709551620"},   // a tie, to even (upward)
      {"12345", 200, 200, "12345"},
  };
  for (const Row& r : rows) {
    const Mpf m = int_to_mpf(mpz_class(r.n), r.p);
    EXPECT_EQ(m.precision(), r.precision) << r.n;
    Mpf want(256);
    mpfr_set_str(want.get(), r.value, 10, MPFR_RNDN);
    EXPECT_TRUE(equal(m, want)) << r.n << " gives " << show(m);
  }
}

// The rational rule: numerator at w rounded to p, the quotient at p + 64
// rounded to p (1/3 at 64 bits is 1/3 at 128 bits, rounded).
TEST(RationalToMpf, AgreesWithTheRuleInMpmath) {
  for (const RationalCase& c : kRationalCases) {
    const Mpf m = rational_to_mpf(mpq_class(mpz_class(c.num), mpz_class(c.den)), c.p, c.w);
    const std::uint64_t p = c.p == 0 ? 1 : c.p;
    // The expected text is within far less than half a unit of the exact
    // binary value: read beyond p and rounded to p, it is that value.
    const Mpf want = rounded(c.expected, p + 256, p);
    EXPECT_TRUE(equal(m, want)) << c.num << "/" << c.den << " p=" << c.p << " w=" << c.w << " gives " << show(m);
    EXPECT_LE(mpfr_min_prec(m.get()), static_cast<mpfr_prec_t>(p)) << c.num << "/" << c.den;
  }
}

// A precision of 0 behaves as 1 bit, here and in every Mpf made.
TEST(RationalToMpf, PrecisionZeroIsOneBit) {
  EXPECT_EQ(Mpf(0).precision(), 1u);
  const Mpf third = rational_to_mpf(mpq_class(1, 3), 0, 53);
  EXPECT_EQ(mpf_to_float(third), 0.25);
  EXPECT_EQ(mpf_to_float(rational_to_mpf(mpq_class(5, 1), 0, 53)), 4.0);  // 101b to one bit, ties to even
}

TEST(MpConstants, PiAndEAreCorrectlyRounded) {
  for (const ConstantCase& c : kConstantCases) {
    EXPECT_TRUE(equal(mp_pi(c.p), rounded(c.pi, c.p + 128, c.p))) << c.p;
    EXPECT_TRUE(equal(mp_e(c.p), rounded(c.e, c.p + 128, c.p))) << c.p;
    EXPECT_EQ(mp_pi(c.p).precision(), c.p);
  }
}

// Holding the constant cache twice on one thread is an internal fault.
TEST(MpConstants, NestedHoldPanics) {
  const std::string message = run_guarded([] {
    MpConstantsHold outer;
    (void)mp_pi(64);
  });
  EXPECT_NE(message.find("mpmath constants"), std::string::npos) << message;
  // Released on the way out: the next operation works.
  EXPECT_EQ(mpf_to_float(mp_pi(64)), 3.141592653589793);
}

// [SECTION] Evaluation rules

const Expr x = sym("x");
const Expr y = sym("y");

// -1 for a value, else the failure code.
struct EvalRow {
  const char* name;
  Expr e;
  std::vector<Mpf> values;  // for x, then y
  int code;
  double want;  // compared as the nearest double; NaN matches NaN
};

Mpf special(double v) { return of(v, 64); }

TEST(MpfEval, PowerFunctionAndFailureRules) {
  constexpr double inf = std::numeric_limits<double>::infinity();
  constexpr double qnan = std::numeric_limits<double>::quiet_NaN();
  Precision prec(100);
  const EvalRow rows[] = {
      {"0**0", pw(x, y), {of(0), of(0)}, -1, 1.0},
      {"0**nan", pw(x, y), {of(0), special(qnan)}, -1, 0.0},
      {"0**inf", pw(x, y), {of(0), special(inf)}, -1, 0.0},
      {"0**-1.5", pw(x, y), {of(0), of(-1.5)}, 0, 0},
      {"0**-inf", pw(x, y), {of(0), special(-inf)}, 0, 0},
      {"x**-1 at 0", pw(x, -1), {of(0)}, 0, 0},
      {"x**-1/2 at 0", pw(x, R(-1, 2)), {of(0)}, 0, 0},
      {"x**(1/3) at -8", pw(x, R(1, 3)), {of(-8)}, 3, 0},
      {"x**3 at -2", pw(x, 3), {of(-2)}, -1, -8.0},
      {"(-2)**y at 3", pw(R(-2), y), {of(0), of(3)}, -1, -8.0},
      {"(-2)**y at 2.5", pw(R(-2), y), {of(0), of(2.5)}, 3, 0},
      {"x**-inf at -2", pw(x, y), {of(-2), special(-inf)}, 3, 0},
      {"x**(1/2) at -1", pw(x, R(1, 2)), {of(-1)}, 3, 0},
      {"x**(1/2) at -inf", pw(x, R(1, 2)), {special(-inf)}, 3, 0},
      {"x**(1/2) at 4", pw(x, R(1, 2)), {of(4)}, -1, 2.0},
      {"nan**y", pw(x, y), {special(qnan), of(0.5)}, -1, qnan},
      {"nan**2", pw(x, 2), {special(qnan)}, -1, qnan},
      {"inf**-1", pw(x, -1), {special(inf)}, -1, 0.0},
      {"log 0", fn(F::Log, x), {of(0)}, -1, -inf},
      {"log -1", fn(F::Log, x), {of(-1)}, 3, 0},
      {"log -inf", fn(F::Log, x), {special(-inf)}, 3, 0},
      {"log nan", fn(F::Log, x), {special(qnan)}, -1, qnan},
      {"log inf", fn(F::Log, x), {special(inf)}, -1, inf},
      {"asin 2", fn(F::Asin, x), {of(2)}, 3, 0},
      {"acos -inf", fn(F::Acos, x), {special(-inf)}, 3, 0},
      {"asin nan", fn(F::Asin, x), {special(qnan)}, -1, qnan},
      {"csc 0", fn(F::Csc, x), {of(0)}, 0, 0},
      {"cot 0", fn(F::Cot, x), {of(0)}, 0, 0},
      {"sec 0", fn(F::Sec, x), {of(0)}, -1, 1.0},
      {"atan inf", fn(F::Atan, x), {special(inf)}, -1, M_PI / 2},
      {"exp -inf", fn(F::Exp, x), {special(-inf)}, -1, 0.0},
      {"exp 0", fn(F::Exp, x), {of(0)}, -1, 1.0},
      {"sin 0", fn(F::Sin, x), {of(0)}, -1, 0.0},
      {"Abs -inf", fn(F::Abs, x), {special(-inf)}, -1, inf},
      {"Abs nan", fn(F::Abs, x), {special(qnan)}, -1, qnan},
      {"unbound y", add(x, y), {of(1)}, 2, 0},
      {"zoo", add(x, zoo()), {of(1)}, 2, 0},
      {"nan", mul(x, nan()), {of(1)}, 2, 0},
      // csc sorts before log: its failure ends the sum before log's.
      {"first failing term", add(fn(F::Log, x), fn(F::Csc, y)), {of(-1), of(0)}, 0, 0},
  };
  const std::vector<std::string> names = {"x", "y"};
  for (const EvalRow& r : rows) {
    const Expected<Mpf, EvalFailure> v = mpf_eval(r.e, MpfEnv{names, r.values}, 100);
    if (r.code >= 0) {
      ASSERT_FALSE(v.ok()) << r.name << " gives " << show(v.value());
      EXPECT_EQ(static_cast<int>(v.error()), r.code) << r.name;
      continue;
    }
    ASSERT_TRUE(v.ok()) << r.name << " fails with " << static_cast<int>(v.error());
    const double got = mpf_to_float(v.value());
    if (std::isnan(r.want)) {
      EXPECT_TRUE(std::isnan(got)) << r.name;
    } else {
      EXPECT_EQ(got, r.want) << r.name;
    }
  }
}

// A whole exponent must fit 64 bits, whatever the base.
TEST(MpfEval, ExponentBeyond64BitsOverflows) {
  Precision prec(80);
  const std::vector<std::string> names = {"x"};
  const std::vector<Mpf> values = {of(1)};
  const Expr big = pw(x, expr_rational(mpq_class(mpz_class(1) << 70)));
  const Expected<Mpf, EvalFailure> v = mpf_eval(big, MpfEnv{names, values}, 80);
  ASSERT_FALSE(v.ok());
  EXPECT_EQ(v.error(), EvalFailure::Overflow);
}

// Names pair with values by position; the first equal name wins; a name past
// the values is unbound; a bare symbol keeps its own precision.
TEST(MpfEval, Environment) {
  Precision prec(64);
  const std::vector<std::string> names = {"x", "x", "y"};
  std::vector<Mpf> values = {of(2), of(3)};
  EXPECT_EQ(mpf_to_float(mpf_eval(x, MpfEnv{names, values}, 64).value()), 2.0);
  EXPECT_EQ(mpf_eval(y, MpfEnv{names, values}, 64).error(), EvalFailure::Undefined);
  values = {of(1.0 / 3.0, 300)};
  EXPECT_EQ(mpf_eval(x, MpfEnv{names, values}, 64).value().precision(), 300u);
  // An operation on it rounds to w.
  EXPECT_EQ(mpf_eval(mul(R(2), x), MpfEnv{names, values}, 64).value().precision(), 64u);
}

// sec(1) at 60 bits is 1 / cos(1) with both steps rounded to 60 bits.
TEST(MpfEval, SecantAtSixtyBits) {
  Precision prec(60);
  const std::vector<std::string> names = {"x"};
  const std::vector<Mpf> values = {of(1)};
  const Mpf got = mpf_eval(fn(F::Sec, x), MpfEnv{names, values}, 60).value();
  Mpf c(60), want(60);
  mpfr_cos(c.get(), values[0].get(), MPFR_RNDN);
  mpfr_ui_div(want.get(), 1, c.get(), MPFR_RNDN);
  EXPECT_TRUE(equal(got, want)) << show(got);
}

// Random expressions at 64 to 1024 bits: every node rounds to w, so the
// value is held to a few units of 2**-w relative to mpmath's exact value.
TEST(MpfEval, AgreesWithMpmath) {
  const std::vector<std::string> names = {"x", "y"};
  for (const MpfEvalCase& c : kMpfEvalCases) {
    Precision prec(c.w);
    const Expr e = c.make();
    const std::vector<Mpf> values = {of(c.x), of(c.y)};
    const Expected<Mpf, EvalFailure> v = mpf_eval(e, MpfEnv{names, values}, c.w);
    ASSERT_TRUE(v.ok()) << P(e) << " fails with " << static_cast<int>(v.error());
    const Mpf want = text(c.expected, 2 * c.w + 128);
    Mpf diff(2 * c.w + 128);
    mpfr_sub(diff.get(), v.value().get(), want.get(), MPFR_RNDN);
    mpfr_div(diff.get(), diff.get(), want.get(), MPFR_RNDN);
    mpfr_abs(diff.get(), diff.get(), MPFR_RNDN);
    // log2 of the relative error.
    const double error_bits = mpfr_zero_p(diff.get()) ? -1e9 : std::log2(mpf_to_float(diff));
    EXPECT_LE(error_bits, -static_cast<double>(c.w) + 10) << P(e) << " at w=" << c.w << ": " << show(v.value());
    EXPECT_LE(v.value().precision(), std::max<std::uint64_t>(c.w, 64)) << P(e);
  }
}

} // namespace
} // namespace zu::test
