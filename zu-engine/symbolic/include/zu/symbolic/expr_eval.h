//===- expr_eval.h - Expressions evaluated in doubles, and Taylor jets --------===//
//
// Three evaluators of an Expr in IEEE doubles, each with its own rules:
// - expr_eval_float_env: the value with symbols from an environment, or the
//   EvalFailure code that says why there is no real value;
// - expr_eval_float: the value the runtime converts an expression to, which
//   also refuses non-finite results (an overflowing whole power excepted);
// - expr_jet: the Taylor coefficients c0 ... cn of f(x0 + t), the point and
//   the direction of t coming from the environment.
// None raises; the first failure met is the result. All recurse once per
// level of nesting; the readers of expression text bound that depth.
//
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include <gmpxx.h>

#include "zu/base/result.h"
#include "zu/symbolic/callable.h"
#include "zu/symbolic/expr.h"
#include "zu/symbolic/nearest_double.h"

namespace zu {

// Why a numeric evaluator has no value; the codes are shared by every
// numeric evaluator of expressions.
enum class EvalFailure : std::uint8_t {
  DivisionByZero = 0,
  Overflow = 1,
  Undefined = 2,  // an unbound symbol, zoo or nan
  NotReal = 3,
};

// A symbol's value by name, or none.
using FloatEnv = numeric::FunctionRef<std::optional<double>(std::string_view)>;
Expected<double, EvalFailure> expr_eval_float_env(const Expr& e, FloatEnv env);

// The two reasons expr_eval_float gives no value.
enum class FloatFailure : std::uint8_t { Undefined, NotReal };
using FloatLookup = std::optional<double> (*)(std::string_view name);
// The lookup that binds no name.
std::optional<double> no_symbol_value(std::string_view name);
Expected<double, FloatFailure> expr_eval_float(const Expr& e, FloatLookup lookup = no_symbol_value);

// [SECTION] Taylor jets

using Jet = std::vector<double>;
// A symbol's point and rate: (v, s) gives the jet [v, s, 0, ...].
using JetEnv = numeric::FunctionRef<std::optional<std::pair<double, double>>(std::string_view)>;

// The longest jet made: an order beyond it fails with Overflow before any
// work, since every node costs order**2.
inline constexpr std::uint64_t kJetOrderLimit = 4096;
// Whole powers up to this exponent are repeated products, one per unit of
// the exponent; larger ones (up to 2**32 - 1) square and multiply, so their
// cost grows with the exponent's bits.
inline constexpr std::uint64_t kJetRepeatedPowerLimit = 1024;

// The n + 1 Taylor coefficients of e about the environment's point.
Expected<Jet, EvalFailure> expr_jet(const Expr& e, JetEnv env, std::uint64_t order);

// The series operations on jets of one length.
Jet jet_constant(double c, std::size_t order);
Jet jet_product(const Jet& a, const Jet& b);
Expected<Jet, EvalFailure> jet_reciprocal(const Jet& a);
Expected<Jet, EvalFailure> jet_power(const Jet& a, double p);
// The jet with constant term c0 whose derivative is b * a'.
Jet jet_integral(double c0, const Jet& a, const Jet& b);
// (sin a, cos a), or (sinh a, cosh a).
std::pair<Jet, Jet> jet_sin_cos(const Jet& a, bool hyperbolic);
Jet jet_exp(const Jet& a);
Jet jet_scale(Jet a, double s);

} // namespace zu
