//===- expr_eval.cpp - Expressions evaluated in doubles, and Taylor jets --===//

#include "zu/symbolic/expr_eval.h"

#include <mpfr.h>

#include <cmath>
#include <limits>

#include "zu/symbolic/canonical.h"

namespace zu {

namespace {

// Evaluates a symbolic expression at a point, either to a double or to a jet, a truncated Taylor
// series whose entry k is the coefficient of t**k. Each evaluator recurses over the node kinds and
// stops at the first failure. The two for doubles differ in their failure rules:
// expr_eval_float_env passes infinities on as values, while expr_eval_float reports most
// non-finite results as Undefined. Jets are built from the leaves up by the series operations at
// the end, which expect operands of equal length with at least one entry.
constexpr double kPi = 3.141592653589793;
constexpr double kE = 2.718281828459045;

// Binary powering over the bits of |n|, then one reciprocal for n < 0: the
// rounding of the platform's integer power, which both evaluators follow.
double powi(double b, std::int64_t n) {
  const bool recip = n < 0;
  // Negating in unsigned arithmetic gives the right magnitude even for the lowest int64, whose
  // signed negation would overflow.
  std::uint64_t m = recip ? std::uint64_t(0) - static_cast<std::uint64_t>(n) : static_cast<std::uint64_t>(n);
  double r = 1.0;
  while (true) {
    if (m & 1) r *= b;
    m >>= 1;
    // For n = -3, m runs 3, 1, 0: r becomes b, then b * b**2, and the result is 1 / b**3. Stopping
    // here skips a squaring that no remaining bit needs.
    if (m == 0) break;
    b *= b;
  }
  return recip ? 1.0 / r : r;
}

bool is_whole_rational(const Expr& e) { return e.is(ExprKind::Rational) && e.rational().get_den() == 1; }

bool is_one_half(const Expr& e) {
  return e.is(ExprKind::Rational) && e.rational().get_num() == 1 && e.rational().get_den() == 2;
}

// [SECTION] Values with an environment

using EnvResult = Expected<double, EvalFailure>;

// The base is evaluated first, so its failure is reported ahead of the exponent's. Whole exponents
// and exactly 1/2 are recognised on the exact rational; others, -1/2 included, go through
// std::pow.
EnvResult env_power(const Expr& e, FloatEnv env) {
  auto base = expr_eval_float_env(e.base(), env);
  if (!base.ok()) return base;
  const double b = base.value();
  const Expr& p = e.exponent();
  if (is_whole_rational(p)) {
    // Clamped to the signed 32-bit range: 1**(10**12) is 1.
    const mpz_class& z = p.rational().get_num();
    std::int64_t n;
    if (z > std::numeric_limits<std::int32_t>::max()) n = std::numeric_limits<std::int32_t>::max();
    else if (z < std::numeric_limits<std::int32_t>::min()) n = std::numeric_limits<std::int32_t>::min();
    else n = z.get_si();
    if (b == 0.0 && n < 0) return EvalFailure::DivisionByZero;
    return powi(b, n);
  }
  if (is_one_half(p)) {
    if (b < 0) return EvalFailure::NotReal;
    return std::sqrt(b);
  }
  auto exponent = expr_eval_float_env(p, env);
  if (!exponent.ok()) return exponent;
  const double x = exponent.value();
  if (b == 0.0 && x < 0) return EvalFailure::DivisionByZero;
  // The finiteness test lets a NaN exponent through to std::pow. NaN is unequal to its own
  // truncation, so a negative base would otherwise report NotReal.
  if (std::isfinite(x) && x != std::trunc(x) && b < 0) return EvalFailure::NotReal;
  return std::pow(b, x);
}

EnvResult env_function(FunctionKind f, double x) {
  switch (f) {
    case FunctionKind::Sin: return std::sin(x);
    case FunctionKind::Cos: return std::cos(x);
    case FunctionKind::Tan: return std::tan(x);
    case FunctionKind::Sec: return 1.0 / std::cos(x);
    case FunctionKind::Csc:
    case FunctionKind::Cot: {
      const double s = std::sin(x);
      if (s == 0.0) return EvalFailure::DivisionByZero;
      return f == FunctionKind::Csc ? 1.0 / s : std::cos(x) / s;
    }
    case FunctionKind::Asin:
    case FunctionKind::Acos:
      if (std::fabs(x) > 1) return EvalFailure::NotReal;
      return f == FunctionKind::Asin ? std::asin(x) : std::acos(x);
    case FunctionKind::Atan: return std::atan(x);
    case FunctionKind::Sinh: return std::sinh(x);
    case FunctionKind::Cosh: return std::cosh(x);
    case FunctionKind::Tanh: return std::tanh(x);
    case FunctionKind::Exp: return std::exp(x);
    case FunctionKind::Log:
      if (x < 0) return EvalFailure::NotReal;
      // The logarithm of zero is a value in this evaluator, whereas float_function reports
      // Undefined for it.
      if (x == 0) return -std::numeric_limits<double>::infinity();
      return std::log(x);
    case FunctionKind::Abs: return std::fabs(x);
  }
  return EvalFailure::Undefined;
}

// [SECTION] The runtime's value

using FloatResult = Expected<double, FloatFailure>;

// Differs from env_function at poles: csc and cot divide without a test, so x = 0 yields an
// infinity that float_value then turns into Undefined.
FloatResult float_function(FunctionKind f, double x) {
  switch (f) {
    case FunctionKind::Sec: return 1.0 / std::cos(x);
    case FunctionKind::Csc: return 1.0 / std::sin(x);
    case FunctionKind::Cot: return std::cos(x) / std::sin(x);
    case FunctionKind::Log:
      if (x < 0) return FloatFailure::NotReal;
      if (x == 0) return FloatFailure::Undefined;
      return std::log(x);
    default: {
      auto r = env_function(f, x);
      if (!r.ok()) return FloatFailure::NotReal;  // only asin and acos fail here
      return r.value();
    }
  }
}

FloatResult float_value(const Expr& e, FloatLookup lookup);

// Whole and square-root powers are returned as they are (tested is set
// false): an overflowing whole power is an infinity, not a failure.
FloatResult float_power(const Expr& e, FloatLookup lookup, bool& tested) {
  auto base = float_value(e.base(), lookup);
  if (!base.ok()) return base;
  const double b = base.value();
  const Expr& p = e.exponent();
  if (is_whole_rational(p)) {
    tested = false;
    const mpz_class& m = p.rational().get_num();
    // Exponents out of range fail instead of being clamped as in env_power: x**(10**12) at x = 1
    // is Undefined here and 1 there.
    if (m < std::numeric_limits<std::int32_t>::min() || m > std::numeric_limits<std::int32_t>::max())
      return FloatFailure::Undefined;
    const long n = m.get_si();
    if (b == 0.0 && n < 0) return FloatFailure::Undefined;
    return powi(b, n);
  }
  if (is_one_half(p)) {
    tested = false;
    if (b < 0) return FloatFailure::NotReal;
    return std::sqrt(b);
  }
  auto exponent = float_value(p, lookup);
  if (!exponent.ok()) return exponent;
  const double x = exponent.value();
  if (b < 0 && x != std::trunc(x)) return FloatFailure::NotReal;
  if (b == 0.0 && x < 0) return FloatFailure::Undefined;
  return std::pow(b, x);
}

FloatResult float_value(const Expr& e, FloatLookup lookup) {
  double r = 0.0;
  switch (e.kind()) {
    case ExprKind::Rational: r = rational_to_nearest_double(e.rational()); break;
    case ExprKind::Pi: r = kPi; break;
    case ExprKind::E: r = kE; break;
    case ExprKind::Symbol: {
      auto v = lookup(e.name());
      if (!v) return FloatFailure::Undefined;
      r = *v;
      break;
    }
    case ExprKind::Sum:
    case ExprKind::Product: {
      const bool sum = e.is(ExprKind::Sum);
      r = sum ? 0.0 : 1.0;
      for (const Expr& c : e.args()) {
        auto x = float_value(c, lookup);
        if (!x.ok()) return x;
        r = sum ? r + x.value() : r * x.value();
      }
      break;
    }
    case ExprKind::Power: {
      bool tested = true;
      auto x = float_power(e, lookup, tested);
      // An untested power leaves before the finiteness check below. With x = 10, x**400 alone
      // yields an infinity, while in x**400 + 1 the enclosing sum is tested and the result is
      // Undefined.
      if (!x.ok() || !tested) return x;
      r = x.value();
      break;
    }
    case ExprKind::Function: {
      auto a = float_value(e.argument(), lookup);
      if (!a.ok()) return a;
      auto x = float_function(e.function(), a.value());
      if (!x.ok()) return x;
      r = x.value();
      break;
    }
    case ExprKind::Zoo:
    case ExprKind::Nan: return FloatFailure::Undefined;
  }
  if (!std::isfinite(r)) return FloatFailure::Undefined;
  return r;
}

// [SECTION] Jets

using JetResult = Expected<Jet, EvalFailure>;

// Small exponents multiply by b one at a time; larger ones use repeated squaring, about log2(m)
// rounds instead of m. The two routes can round differently, so moving the limit may change last
// digits. m = 0 gives the constant 1.
Jet jet_whole_power(const Jet& b, std::uint64_t m) {
  Jet r = jet_constant(1.0, b.size() - 1);
  if (m <= kJetRepeatedPowerLimit) {
    for (std::uint64_t k = 0; k < m; ++k) r = jet_product(r, b);
    return r;
  }
  Jet square = b;
  while (true) {
    if (m & 1) r = jet_product(r, square);
    m >>= 1;
    if (m == 0) break;
    square = jet_product(square, square);
  }
  return r;
}

JetResult jet_of(const Expr& e, JetEnv env, std::size_t n);

// The base is expanded first on every route, so its failure is the one reported, even for a
// non-rational exponent, where its jet is not used afterwards.
JetResult jet_power_node(const Expr& e, JetEnv env, std::size_t n) {
  auto base = jet_of(e.base(), env, n);
  if (!base.ok()) return base;
  const Expr& p = e.exponent();
  if (!p.is(ExprKind::Rational)) {
    // b**p as exp(p log b).
    auto log_base = jet_of(expr_apply(FunctionKind::Log, e.base()), env, n);
    if (!log_base.ok()) return log_base;
    auto exponent = jet_of(p, env, n);
    if (!exponent.ok()) return exponent;
    return jet_exp(jet_product(exponent.value(), log_base.value()));
  }
  const mpq_class& q = p.rational();
  if (q.get_den() == 1) {
    const mpz_class m = abs(q.get_num());
    // The bound keeps the magnitude within 32 bits, so get_ui loses nothing where unsigned long is
    // that narrow.
    if (m >= mpz_class(1) << 32) return EvalFailure::Overflow;
    Jet r = jet_whole_power(base.value(), m.get_ui());
    if (sgn(q) >= 0) return r;
    return jet_reciprocal(r);
  }
  // The leading coefficient, the value at the expansion point, decides whether the power is real.
  // Zero passes this test and is refused by jet_power.
  if (base.value()[0] < 0) return EvalFailure::NotReal;
  return jet_power(base.value(), rational_to_nearest_double(q));
}

JetResult jet_function(FunctionKind f, const Jet& a) {
  const std::size_t n = a.size() - 1;
  switch (f) {
    case FunctionKind::Sin: return jet_sin_cos(a, false).first;
    case FunctionKind::Cos: return jet_sin_cos(a, false).second;
    case FunctionKind::Tan:
    case FunctionKind::Sec:
    case FunctionKind::Csc:
    case FunctionKind::Cot: {
      auto [s, c] = jet_sin_cos(a, false);
      const bool over_sin = f == FunctionKind::Csc || f == FunctionKind::Cot;
      auto r = jet_reciprocal(over_sin ? s : c);
      if (!r.ok()) return r;
      if (f == FunctionKind::Tan) return jet_product(s, r.value());
      if (f == FunctionKind::Cot) return jet_product(c, r.value());
      return r;
    }
    case FunctionKind::Sinh: return jet_sin_cos(a, true).first;
    case FunctionKind::Cosh: return jet_sin_cos(a, true).second;
    case FunctionKind::Tanh: {
      auto [s, c] = jet_sin_cos(a, true);
      auto r = jet_reciprocal(c);
      if (!r.ok()) return r;
      return jet_product(s, r.value());
    }
    case FunctionKind::Exp: return jet_exp(a);
    case FunctionKind::Log: {
      if (a[0] == 0) return EvalFailure::DivisionByZero;
      // Written as a negated comparison so that NaN fails too.
      if (!(a[0] > 0)) return EvalFailure::NotReal;
      auto r = jet_reciprocal(a);
      if (!r.ok()) return r;
      return jet_integral(std::log(a[0]), a, r.value());
    }
    case FunctionKind::Atan: {
      Jet sq = jet_product(a, a);
      sq[0] += 1.0;
      auto r = jet_reciprocal(sq);
      if (!r.ok()) return r;
      return jet_integral(std::atan(a[0]), a, r.value());
    }
    case FunctionKind::Asin:
    case FunctionKind::Acos: {
      // The endpoints -1 and 1 are refused although asin has values there: 1 - a**2 would start at
      // 0, where the power -1/2 has no series.
      if (!(std::fabs(a[0]) < 1)) return EvalFailure::NotReal;
      Jet one_minus = jet_constant(1.0, n);
      const Jet sq = jet_product(a, a);
      for (std::size_t k = 0; k <= n; ++k) one_minus[k] -= sq[k];
      auto r = jet_power(one_minus, -0.5);
      if (!r.ok()) return r;
      Jet j = jet_integral(std::asin(a[0]), a, r.value());
      if (f == FunctionKind::Asin) return j;
      // acos is pi/2 - asin, so the coefficients from 1 up change sign and the leading one is
      // computed directly.
      for (std::size_t k = 1; k <= n; ++k) j[k] = -j[k];
      j[0] = std::acos(a[0]);
      return j;
    }
    case FunctionKind::Abs: {
      // Abs has a corner at 0 and no Taylor series there. Elsewhere it equals a or -a near the
      // point, so scaling by the sign is enough.
      if (a[0] == 0) return EvalFailure::Undefined;
      const double sign = a[0] > 0 ? 1.0 : a[0] < 0 ? -1.0 : std::numeric_limits<double>::quiet_NaN();
      return jet_scale(a, sign);
    }
  }
  return EvalFailure::Undefined;
}

JetResult jet_of(const Expr& e, JetEnv env, std::size_t n) {
  switch (e.kind()) {
    case ExprKind::Rational: return jet_constant(rational_to_nearest_double(e.rational()), n);
    case ExprKind::Pi: return jet_constant(kPi, n);
    case ExprKind::E: return jet_constant(kE, n);
    case ExprKind::Symbol: {
      auto v = env(e.name());
      if (!v) return EvalFailure::Undefined;
      Jet j = jet_constant(v->first, n);
      // A symbol moves along a line: the pair (3, 1) stands for 3 + t, with entries 3, 1, 0 and so
      // on. At order 0 there is no slot for the slope.
      if (n >= 1) j[1] = v->second;
      return j;
    }
    case ExprKind::Sum: {
      Jet acc(n + 1, 0.0);
      for (const Expr& t : e.args()) {
        auto j = jet_of(t, env, n);
        if (!j.ok()) return j;
        for (std::size_t k = 0; k <= n; ++k) acc[k] += j.value()[k];
      }
      return acc;
    }
    case ExprKind::Product: {
      Jet acc = jet_constant(1.0, n);
      for (const Expr& f : e.args()) {
        auto j = jet_of(f, env, n);
        if (!j.ok()) return j;
        acc = jet_product(acc, j.value());
      }
      return acc;
    }
    case ExprKind::Power: return jet_power_node(e, env, n);
    case ExprKind::Function: {
      auto a = jet_of(e.argument(), env, n);
      if (!a.ok()) return a;
      return jet_function(e.function(), a.value());
    }
    case ExprKind::Zoo:
    case ExprKind::Nan: return EvalFailure::Undefined;
  }
  return EvalFailure::Undefined;
}

}  // namespace

Expected<double, EvalFailure> expr_eval_float_env(const Expr& e, FloatEnv env) {
  switch (e.kind()) {
    case ExprKind::Rational: return rational_to_nearest_double(e.rational());
    case ExprKind::Pi: return kPi;
    case ExprKind::E: return kE;
    case ExprKind::Symbol: {
      auto v = env(e.name());
      if (!v) return EvalFailure::Undefined;
      return *v;
    }
    case ExprKind::Sum:
    case ExprKind::Product: {
      const bool sum = e.is(ExprKind::Sum);
      const auto items = e.args();
      // The fold starts from the first operand, so a sum or product must have at least one.
      auto first = expr_eval_float_env(items[0], env);
      if (!first.ok()) return first;
      double acc = first.value();
      for (std::size_t i = 1; i < items.size(); ++i) {
        auto x = expr_eval_float_env(items[i], env);
        if (!x.ok()) return x;
        acc = sum ? acc + x.value() : acc * x.value();
      }
      return acc;
    }
    case ExprKind::Power: return env_power(e, env);
    case ExprKind::Function: {
      auto x = expr_eval_float_env(e.argument(), env);
      if (!x.ok()) return x;
      return env_function(e.function(), x.value());
    }
    case ExprKind::Zoo:
    case ExprKind::Nan: return EvalFailure::Undefined;
  }
  return EvalFailure::Undefined;
}

// A lookup that knows no name: evaluation with it fails with Undefined as soon as a symbol is
// reached.
std::optional<double> no_symbol_value(std::string_view) { return std::nullopt; }

Expected<double, FloatFailure> expr_eval_float(const Expr& e, FloatLookup lookup) { return float_value(e, lookup); }

Expected<Jet, EvalFailure> expr_jet(const Expr& e, JetEnv env, std::uint64_t order) {
  // Tested before the cast to size_t and before any jet of order + 1 entries is allocated.
  if (order > kJetOrderLimit) return EvalFailure::Overflow;
  return jet_of(e, env, static_cast<std::size_t>(order));
}

// [SECTION] Series operations

Jet jet_constant(double c, std::size_t order) {
  Jet j(order + 1, 0.0);
  j[0] = c;
  return j;
}

// Entry k is the sum of a[i] * b[k - i], cut off at the order of a: [1, 2] times [3, 4] gives [3,
// 1*4 + 2*3] = [3, 10]. Entry 0 is set apart because its first and last terms are the same product
// and would count twice.
Jet jet_product(const Jet& a, const Jet& b) {
  Jet c(a.size(), 0.0);
  c[0] = a[0] * b[0];
  for (std::size_t k = 1; k < a.size(); ++k) {
    double s = a[0] * b[k];
    for (std::size_t i = 1; i < k; ++i) s += a[i] * b[k - i];
    c[k] = s + a[k] * b[0];
  }
  return c;
}

// Solves a * c = 1 one coefficient at a time; each needs the earlier ones and a division by a[0],
// hence the zero test. For [1, 1, 0] the result is [1, -1, 1], the start of 1 / (1 + t).
Expected<Jet, EvalFailure> jet_reciprocal(const Jet& a) {
  if (a[0] == 0) return EvalFailure::DivisionByZero;
  Jet c(a.size(), 0.0);
  c[0] = 1.0 / a[0];
  for (std::size_t k = 1; k < a.size(); ++k) {
    double s = 0.0;
    for (std::size_t j = 1; j <= k; ++j) s += a[j] * c[k - j];
    c[k] = -s / a[0];
  }
  return c;
}

// With c = a**p, a * c' = p * a' * c gives c[k] from the lower entries without expanding a
// logarithm. For a = [4, 1] and p = 0.5, c[0] is 2 and c[1] is 0.5 * 1 * 2 / (1 * 4) = 0.25.
// Callers must rule out a negative a[0] for fractional p.
Expected<Jet, EvalFailure> jet_power(const Jet& a, double p) {
  if (a[0] == 0) return EvalFailure::DivisionByZero;
  Jet c(a.size(), 0.0);
  c[0] = std::pow(a[0], p);
  for (std::size_t k = 1; k < a.size(); ++k) {
    double s = 0.0;
    for (std::size_t j = 1; j <= k; ++j)
      s += (static_cast<double>(j) * p - static_cast<double>(k - j)) * a[j] * c[k - j];
    c[k] = s / (static_cast<double>(k) * a[0]);
  }
  return c;
}

// Integrates a' * b term by term, with c0 as the constant. For log(2 + t), a is [2, 1, 0] and b
// its reciprocal [0.5, -0.25, 0.125], so c[1] = 0.5 and c[2] = -0.25 / 2 = -0.125.
Jet jet_integral(double c0, const Jet& a, const Jet& b) {
  Jet c(a.size(), 0.0);
  c[0] = c0;
  for (std::size_t k = 1; k < a.size(); ++k) {
    double s = 0.0;
    for (std::size_t j = 1; j <= k; ++j) s += static_cast<double>(j) * a[j] * b[k - j];
    c[k] = s / static_cast<double>(k);
  }
  return c;
}

// Both series advance in one loop because s' = a' * c and c' = -a' * s, or +a' * s if hyperbolic,
// so entry k of each needs the lower entries of the other. For a = [0, 1, 0], s is [0, 1, 0] and c
// is [1, 0, -0.5], or [1, 0, 0.5] if hyperbolic.
std::pair<Jet, Jet> jet_sin_cos(const Jet& a, bool hyperbolic) {
  Jet s(a.size(), 0.0), c(a.size(), 0.0);
  s[0] = hyperbolic ? std::sinh(a[0]) : std::sin(a[0]);
  c[0] = hyperbolic ? std::cosh(a[0]) : std::cos(a[0]);
  for (std::size_t k = 1; k < a.size(); ++k) {
    double ss = 0.0, cs = 0.0;
    for (std::size_t j = 1; j <= k; ++j) {
      ss += static_cast<double>(j) * a[j] * c[k - j];
      cs += static_cast<double>(j) * a[j] * s[k - j];
    }
    s[k] = ss / static_cast<double>(k);
    c[k] = (hyperbolic ? cs : -cs) / static_cast<double>(k);
  }
  return {std::move(s), std::move(c)};
}

// Uses r' = a' * r, so entry k rests on the entries of r already found: a = [0, 1, 0] gives [1, 1,
// 0.5].
Jet jet_exp(const Jet& a) {
  Jet r(a.size(), 0.0);
  r[0] = std::exp(a[0]);
  for (std::size_t k = 1; k < a.size(); ++k) {
    double s = 0.0;
    for (std::size_t j = 1; j <= k; ++j) s += static_cast<double>(j) * a[j] * r[k - j];
    r[k] = s / static_cast<double>(k);
  }
  return r;
}

Jet jet_scale(Jet a, double s) {
  for (double& x : a) x *= s;
  return a;
}

} // namespace zu
