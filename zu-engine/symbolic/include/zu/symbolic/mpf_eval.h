//===- mpf_eval.h - Expressions evaluated at the working precision -------------===//
//
// The value of an expression as an mpf at the thread's working precision w,
// read once when the evaluation starts: every node is computed and rounded
// at w except rational constants, which are converted at the precision p
// the caller names (the precision in force when the caller was made).
// Failures are EvalFailure codes, never raised; the first failing term of a
// sum or product ends the evaluation. Recurses once per level of nesting.
//
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "zu/base/result.h"
#include "zu/symbolic/expr.h"
#include "zu/symbolic/expr_eval.h"
#include "zu/symbolic/mpf.h"

namespace zu {

// Symbol values paired with names by position; the first equal name wins. A
// name whose position lies beyond the values is unbound.
struct MpfEnv {
  std::span<const std::string> names;
  std::span<const Mpf> values;
};

Expected<Mpf, EvalFailure> mpf_eval(const Expr& e, MpfEnv env, std::uint64_t rational_precision);

// One function kind at x and precision w, not yet rounded to w. sin, cos
// (and through them sec, csc, cot) and exp use the fixed-point kernels when
// they accept the argument, MPFR's functions otherwise. Holds MPFR's
// constant cache for its whole duration.
Expected<Mpf, EvalFailure> mpf_apply(FunctionKind kind, const Mpf& x, std::uint64_t w);

} // namespace zu
