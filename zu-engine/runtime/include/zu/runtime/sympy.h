//===- sympy.h - The runtime's sympy module -----------------------------------===//
//
// The sympy functions a procedure calls by name (N, S, the elementary
// functions, sqrt, sign, diff, Poly, prod) over runtime values, and the
// helpers the Expr and Poly methods share with them. Arguments are borrowed
// and never changed; every failure is a PyError, and arguments beyond those
// a function reads are ignored, as the procedures' sympy calls allow.
//
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "zu/runtime/value.h"
#include "zu/symbolic/expr.h"

namespace zu {

namespace msg {
// The sympy module's own messages.
inline constexpr const char* kSympyUnknown = "sympy.{}";
inline constexpr const char* kSympyMissingArgument = "sympy.{}() missing an argument";
inline constexpr const char* kDiffNeedsVariable = "diff() needs a variable";
inline constexpr const char* kVariableExpected = "a variable is expected";
inline constexpr const char* kPolyWithoutGenerator = "Poly without a generator";
inline constexpr const char* kPolynomialError = "PolynomialError";
inline constexpr const char* kSignOfValue = "sign() of this value";
inline constexpr const char* kSign = "sign";
inline constexpr const char* kSubsArguments = "subs() arguments";
inline constexpr const char* kEvalNeedsPoint = "eval() needs a point";
inline constexpr const char* kDerivativeBeyond = "a derivative of order beyond 64";
} // namespace msg

// The most differentiation steps one "diff" call takes. Repeated derivatives
// of most expressions grow without simplifying (tan, products of powers), so
// a large order is refused instead of running for minutes. Orders that end in
// zero (polynomials) or come round to an earlier derivative (sin, cos, exp,
// sinh, cosh) are answered for any count, however large.
inline constexpr std::uint64_t kDiffStepLimit = 64;

// Calls the sympy function `name` (matched exactly, case-sensitive).
// A name outside the module is Unsupported "sympy.NAME"; a call without an
// argument is Type "sympy.NAME() missing an argument".
PyResult sympy_call(std::string_view name, std::span<const PyValue> args);

// A str is a variable name, a symbol gives its name; anything else is Type
// "a variable is expected".
Result<std::string> expect_variable(const PyValue& v);

// Whether p occurs in e: e itself, or inside a power's base or exponent, a
// function's argument, or a term or factor of a sum or product.
bool expr_contains(const Expr& e, const Expr& p);

} // namespace zu
