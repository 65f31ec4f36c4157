//===- mpf_eval.cpp - Expressions evaluated at the working precision ------===//

#include "zu/symbolic/mpf_eval.h"

#include <cmath>
#include <limits>

#include "zu/symbolic/fixed_point.h"

namespace zu {

namespace {

using MpfResult = Expected<Mpf, EvalFailure>;

// The result of one MPFR operation at w bits.
template <class Op>
Mpf at(std::uint64_t w, Op op) {
  // The target's own precision sets where MPFR rounds, so op rounds once, to w bits. The target is
  // always a fresh number, so op may read an operand that the caller then overwrites with the
  // result.
  Mpf r(w);
  op(r.get());
  return r;
}

// NaN is tested first because mpfr_sgn has no sign to give for it. Negative zero counts as not
// negative; minus infinity counts as negative.
bool is_negative(const Mpf& x) { return !mpfr_nan_p(x.get()) && mpfr_sgn(x.get()) < 0; }

// B ** n for a 64-bit integer n at w: the unsigned power, then one
// reciprocal of a negative n. NaN and infinite bases take this path too.
Mpf integer_power(const Mpf& base, std::int64_t n, std::uint64_t w) {
  // Negated in unsigned arithmetic, since -n would overflow for the least 64-bit integer; here
  // that gives 2^63, and n = -3 gives 3.
  const std::uint64_t magnitude = n < 0 ? std::uint64_t{0} - static_cast<std::uint64_t>(n) : static_cast<std::uint64_t>(n);
  Mpf r = at(w, [&](mpfr_ptr out) { mpfr_pow_ui(out, base.get(), static_cast<unsigned long>(magnitude), MPFR_RNDN); });
  if (n >= 0) return r;
  const Mpf one = mpf_from_int(1, w);
  // A negative n is rounded twice, once in the power and once here: 2 ** -3 is 8, then 1/8.
  return at(w, [&](mpfr_ptr out) { mpfr_div(out, one.get(), r.get(), MPFR_RNDN); });
}

// A double truncated to a signed 64-bit integer, saturating; NaN gives 0.
std::int64_t truncate_saturating(double v) {
  if (std::isnan(v)) return 0;
  // The bounds come before the cast, which is undefined out of range. The largest 64-bit integer,
  // 2^63 - 1, is no double, so the test is against 2^63 itself, with >=.
  if (v >= 9223372036854775808.0) return std::numeric_limits<std::int64_t>::max();
  if (v <= -9223372036854775808.0) return std::numeric_limits<std::int64_t>::min();
  return static_cast<std::int64_t>(v);
}

// p is the precision that rational literals are rounded to, w the one each operation rounds to.
// The first failure met ends the evaluation and is returned as it is.
MpfResult eval(const Expr& e, MpfEnv env, std::uint64_t p, std::uint64_t w);

MpfResult eval_power(const Expr& e, MpfEnv env, std::uint64_t p, std::uint64_t w) {
  // The base.
  MpfResult b = eval(e.base(), env, p, w);
  if (!b.ok()) return b;
  const Mpf& B = b.value();
  const Expr& exponent = e.exponent();
  // A whole exponent.
  if (exponent.is(ExprKind::Rational) && exponent.rational().get_den() == 1) {
    const mpz_class& n = exponent.rational().get_num();
    // The exponent passes through long here and unsigned long in integer_power, so it must fit a
    // long, and a long must have 64 bits.
    if (!mpz_fits_slong_p(n.get_mpz_t()) || sizeof(long) < 8) return EvalFailure::Overflow;
    const std::int64_t k = n.get_si();
    // Tested before the power is taken, where 1 / 0 would give an infinity instead of a failure. A
    // zero exponent goes on and gives 1.
    if (mpfr_zero_p(B.get()) && k < 0) return EvalFailure::DivisionByZero;
    return integer_power(B, k, w);
  }
  // The square root.
  if (exponent.is(ExprKind::Rational) && exponent.rational() == mpq_class(1, 2)) {
    if (is_negative(B)) return EvalFailure::NotReal;
    return at(w, [&](mpfr_ptr out) { mpfr_sqrt(out, B.get(), MPFR_RNDN); });
  }
  // Any other exponent.
  MpfResult x = eval(exponent, env, p, w);
  // Only now is the exponent evaluated, so a failing base is reported ahead of a failing exponent.
  if (!x.ok()) return x;
  const Mpf& X = x.value();
  // Zero to a power: 1 for a zero exponent, 0 for any other that is not
  // negative (NaN and +inf included).
  if (mpfr_zero_p(B.get())) {
    if (is_negative(X)) return EvalFailure::DivisionByZero;
    return mpf_from_int(mpfr_zero_p(X.get()) ? 1 : 0, w);
  }
  // A NaN base.
  if (mpfr_nan_p(B.get())) return mpf_round(mp_pow(B, X, w), w);
  // A negative base takes only a whole exponent.
  if (is_negative(B)) {
    // Infinities and NaN are not integers to MPFR, so they end here too. A symbol bound to 3
    // passes: -2 to that power is -8.
    if (!mpfr_integer_p(X.get())) return EvalFailure::NotReal;
    return integer_power(B, truncate_saturating(mpf_to_float(X)), w);
  }
  // A positive base.
  return mpf_round(mp_pow(B, X, w), w);
}

// A sum or product: terms in their stored order, each step rounded to w.
MpfResult eval_fold(const Expr& e, MpfEnv env, std::uint64_t p, std::uint64_t w) {
  const bool sum = e.is(ExprKind::Sum);
  const auto items = e.args();
  MpfResult first = eval(items[0], env, p, w);
  if (!first.ok()) return first;
  // Starting from the first item, not from 0 or 1, leaves a lone operand unrounded. The list must
  // not be empty.
  Mpf total = std::move(first).value();
  for (std::size_t i = 1; i < items.size(); ++i) {
    MpfResult x = eval(items[i], env, p, w);
    if (!x.ok()) return x;
    total = at(w, [&](mpfr_ptr out) {
      if (sum) mpfr_add(out, total.get(), x.value().get(), MPFR_RNDN);
      else mpfr_mul(out, total.get(), x.value().get(), MPFR_RNDN);
    });
  }
  return total;
}

MpfResult eval(const Expr& e, MpfEnv env, std::uint64_t p, std::uint64_t w) {
  switch (e.kind()) {
    // Rounded to p, not w: with p = 53 and w = 100, 1/3 enters the later operations with only 53
    // bits.
    case ExprKind::Rational: return rational_to_mpf(e.rational(), p, w);
    case ExprKind::Pi: return mpf_round(mp_pi(w), w);
    case ExprKind::E: return mpf_round(mp_e(w), w);
    case ExprKind::Symbol: {
      for (std::size_t i = 0; i < env.names.size(); ++i) {
        if (env.names[i] != e.name()) continue;
        // The first matching name decides; one without a value at its index is undefined. A bound
        // value keeps its own precision.
        if (i >= env.values.size()) return EvalFailure::Undefined;
        return env.values[i];
      }
      return EvalFailure::Undefined;
    }
    case ExprKind::Sum:
    case ExprKind::Product: return eval_fold(e, env, p, w);
    case ExprKind::Power: return eval_power(e, env, p, w);
    case ExprKind::Function: {
      // The argument must be complete before mpf_apply starts: mpf_apply holds the constant cache,
      // and mp_pi, mp_e or mp_pow inside the argument would panic on a second hold.
      MpfResult x = eval(e.argument(), env, p, w);
      if (!x.ok()) return x;
      MpfResult r = mpf_apply(e.function(), x.value(), w);
      if (!r.ok()) return r;
      // Needed where mpf_apply answers at the precision of its argument, as Abs does.
      return mpf_round(r.value(), w);
    }
    case ExprKind::Zoo:
    case ExprKind::Nan: return EvalFailure::Undefined;
  }
  return EvalFailure::Undefined;
}

// The kernel sine or cosine, MPFR's where the kernel declines.
Mpf sine_or_cosine(const Mpf& x, std::uint64_t w, SinCosShift shift) {
  if (std::optional<Mpf> k = fixed_sin_cos(x, w, shift)) return std::move(*k);
  return at(w, [&](mpfr_ptr out) {
    if (shift == SinCosShift::Sine) mpfr_sin(out, x.get(), MPFR_RNDN);
    else mpfr_cos(out, x.get(), MPFR_RNDN);
  });
}

Mpf divide(const Mpf& a, const Mpf& b, std::uint64_t w) {
  return at(w, [&](mpfr_ptr out) { mpfr_div(out, a.get(), b.get(), MPFR_RNDN); });
}

using MpfrUnary = int (*)(mpfr_ptr, mpfr_srcptr, mpfr_rnd_t);

Mpf platform(MpfrUnary f, const Mpf& x, std::uint64_t w) {
  return at(w, [&](mpfr_ptr out) { f(out, x.get(), MPFR_RNDN); });
}

}  // namespace

Expected<Mpf, EvalFailure> mpf_eval(const Expr& e, MpfEnv env, std::uint64_t rational_precision) {
  // The thread's working precision is read once, so the whole tree uses the same w.
  return eval(e, env, rational_precision, mp_precision());
}

Expected<Mpf, EvalFailure> mpf_apply(FunctionKind kind, const Mpf& x, std::uint64_t w) {
  // Held until return, so the caller must not already hold the cache on this thread.
  MpConstantsHold hold;
  switch (kind) {
    case FunctionKind::Sin: return sine_or_cosine(x, w, SinCosShift::Sine);
    case FunctionKind::Cos: return sine_or_cosine(x, w, SinCosShift::Cosine);
    case FunctionKind::Tan: return platform(mpfr_tan, x, w);
    case FunctionKind::Sec: return divide(mpf_from_int(1, w), sine_or_cosine(x, w, SinCosShift::Cosine), w);
    case FunctionKind::Csc:
    case FunctionKind::Cot: {
      const Mpf s = sine_or_cosine(x, w, SinCosShift::Sine);
      // The sine is zero at x = 0, where the division would yield an infinity instead of a
      // failure.
      if (mpfr_zero_p(s.get())) return EvalFailure::DivisionByZero;
      if (kind == FunctionKind::Csc) return divide(mpf_from_int(1, w), s, w);
      return divide(sine_or_cosine(x, w, SinCosShift::Cosine), s, w);
    }
    case FunctionKind::Asin:
    case FunctionKind::Acos: {
      // Judged on the nearest double: a value rounding to 1.0 passes.
      if (std::fabs(mpf_to_float(x)) > 1.0) return EvalFailure::NotReal;
      return platform(kind == FunctionKind::Asin ? mpfr_asin : mpfr_acos, x, w);
    }
    case FunctionKind::Atan: return platform(mpfr_atan, x, w);
    case FunctionKind::Sinh: return platform(mpfr_sinh, x, w);
    case FunctionKind::Cosh: return platform(mpfr_cosh, x, w);
    case FunctionKind::Tanh: return platform(mpfr_tanh, x, w);
    case FunctionKind::Exp: {
      if (std::optional<Mpf> k = fixed_exp(x, w)) return std::move(*k);
      return platform(mpfr_exp, x, w);
    }
    case FunctionKind::Log: {
      // Returned before the sign test, which cannot tell NaN from zero.
      if (mpfr_nan_p(x.get())) return x;
      if (mpfr_sgn(x.get()) < 0) return EvalFailure::NotReal;
      // The logarithm of zero is a value, minus infinity, while a negative argument is a failure.
      if (mpfr_zero_p(x.get())) return at(w, [](mpfr_ptr out) { mpfr_set_inf(out, -1); });
      return platform(mpfr_log, x, w);
    }
    case FunctionKind::Abs: {
      // With as many bits as x the absolute value is exact; w plays no part here.
      Mpf r(x.precision());
      mpfr_abs(r.get(), x.get(), MPFR_RNDN);
      return r;
    }
  }
  return EvalFailure::Undefined;
}

} // namespace zu
