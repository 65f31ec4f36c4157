//===- mpmath_callable.h - Expression callables, derivatives and Taylor series ===//
//
// A function value made from an expression and its argument names evaluates
// the expression at its arguments: as an mpf above 53 bits of working
// precision, as a float otherwise. Each is recorded in the thread's registry
// (a weak reference, so the record never keeps the value alive) so that
// "diff" and "taylor" can recover the expression behind a function value and
// differentiate it exactly rather than numerically.
//
// "diff" of any other function value is numerical and of first order in one
// variable only: Ridders' extrapolation of central differences in floats up
// to 53 bits, one central difference at twice the precision above.
//
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "zu/symbolic/derivatives.h"
#include "zu/symbolic/expr.h"
#include "zu/symbolic/expr_eval.h"
#include "zu/runtime/mpmath.h"
#include "zu/runtime/value.h"

namespace zu {

// [SECTION] Callables

// The registry holds at most this many live callables; a callable made
// when it is full works but is not found by "diff" and "taylor".
inline constexpr std::size_t kCallableRegistryLimit = 4096;

// Fails with Value "unexpected variable <name>" when e has a symbol outside
// the names, and "cannot evaluate ComplexInfinity" (or "NaN") when it holds
// zoo (or nan).
PyResult expr_to_mpf_callable(const Expr& e, std::vector<std::string> names);

// "ComplexInfinity" or "NaN" for the first zoo or nan met depth first, or
// none.
std::optional<std::string> expr_unevaluable_atom(const Expr& e);

struct CallableExpr {
  Expr expr;
  std::vector<std::string> names;
};
// The expression and names behind a live registered function value.
std::optional<CallableExpr> callable_expr_lookup(const PyValue& f);
// The entries the registry holds now, dead ones included (until the next
// registration removes them).
std::size_t callable_registry_size();

// [SECTION] Failures as runtime errors

// The failure of a jet: ZeroDivision without text for a division by zero,
// Value "the expression is not defined there (OverflowError)" or
// "(ValueError)", or Value "the expression is not real there".
PyError eval_failure_error(EvalFailure f);

// [SECTION] Derivatives

// Orders read from runtime values: each converted to a float and truncated
// to a count (negative and NaN give 0, from 2**64 the largest count). The
// first conversion error is the result.
Result<std::vector<std::uint64_t>> orders_from_values(std::span<const PyValue> values);

// The runtime form of the mixed derivative at a point: an evaluation failure
// mapped by eval_failure_error, a point too large or singular as Unsupported.
Result<double> expr_eval_at_point_value(const Expr& e, std::span<const std::string> names,
                                        std::span<const double> point, std::span<const std::uint64_t> orders);

// f called with one float argument, its result converted to a float; Type
// "object is not callable" when f is no function.
Result<double> call_float(const PyValue& f, double x);
// f'(x) by Ridders' method: twelve central differences from the step
// 0.1 * max(|x|, 1) divided by 1.4 each time, extrapolated.
Result<double> ridders_derivative(const PyValue& f, double x);

// mpmath.diff(f, x[, n]) with the keyword "n" read when there is no third
// positional argument; mpmath.taylor(f, x0, n).
PyResult mp_diff(std::span<const PyValue> args, std::span<const MpKeyword> kwargs);
PyResult mp_taylor(std::span<const PyValue> args);

} // namespace zu
