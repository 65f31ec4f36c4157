//===- calculus.h - Derivatives and substitution of expressions ---------------===//
//
// Two walks that rebuild an expression through the canonical constructors,
// so their results are canonical. Neither fails: zoo and nan have rules
// like every other node. Both recurse once per level of nesting; the
// readers of expression text bound that depth.
//
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "zu/symbolic/expr.h"

namespace zu {

// de/dv, v matched against symbol names byte for byte. "Zero" in the rules
// is the exact rational 0: a term whose derivative is 0 drops out, anything
// else stays even when it would simplify to 0.
Expr expr_diff(const Expr& e, std::string_view variable);

// Every symbol named in pairs replaced by its expression at once (the first
// pair of a name wins; replacements are not substituted again, so x -> y,
// y -> x swaps the two).
Expr expr_substitute_names(const Expr& e, const std::vector<std::pair<std::string, Expr>>& pairs);

} // namespace zu
