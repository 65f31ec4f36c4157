//===- expr_read.h - Reading a typed formula into an expression ----------------===//
//
// expr_parse reads a short formula typed by a person: Python syntax plus the
// habits of hand-written formulas ("^" for powers, the Unicode minus,
// middle dot and times signs, pi and theta letters, superscript squares and
// cubes, any kind of bracket, sin**2(x) for the square of a sine, and
// implicit products such as 2x, 3(x+1), (x+1)(x-1) and xy). The text is
// rewritten in fixed steps, tokenized and parsed (zu/symbolic/expr_parse.h),
// limited in size, compiled into a canonical Expr and refused when the result
// holds zoo or nan. The only names that survive are x, y, z, t, pi, e and the
// nineteen function names.
//
// Failures are messages for a person; a text inside one is quoted in
// Python's repr form by the caller's TextRepr (the runtime's str_repr), since
// the quoting of texts belongs to the runtime above this layer.
//
#pragma once

#include <string>
#include <string_view>

#include "zu/base/text_result.h"
#include "zu/symbolic/expr.h"
#include "zu/symbolic/expr_parse.h"

namespace zu {

// Python's repr() of a str.
using TextRepr = std::string (*)(std::string_view);

// The longest formula read, in characters, surrounding blanks included.
inline constexpr std::size_t kExprTextLimit = 300;
// How many sin**2(...) rewrites one formula gets.
inline constexpr int kFunctionPowerRewrites = 4;
// The largest parse tree compiled, in nodes: x+x+...+x of 40 terms (158).
inline constexpr std::uint64_t kExprTreeLimit = 159;
// The largest constant exponent, in magnitude: it keeps exact powers and
// their later expansion small.
inline constexpr double kExprExponentLimit = 64.0;

// The Expr of a parse tree, built by the canonical constructors, or the
// message that refuses it. Children compile depth first, the left one first;
// the first message ends the walk. `input` is the reader's whole text, which
// "unsupported syntax in {}" quotes.
TextResult<Expr> expr_compile(const ParseNode& node, std::string_view input, TextRepr repr);

// The text rewrites of a typed formula, applied to the trimmed text before it
// is tokenized: character replacements, brackets to parentheses, function
// powers, splitting of words into products, digits before letters and
// parentheses before operands. Never fails.
std::string expr_rewrite_text(std::string_view trimmed);

// The typed formula as a canonical Expr, or one of the messages
// "the expression is missing or too long", "cannot read the expression {}",
// "the expression is too complex", "unknown name {} (this capability uses
// x, y, z, t)", "unsupported syntax in {}", "division by zero in the
// expression", "exponents are limited to 64 in size" and "the expression is
// undefined".
TextResult<Expr> expr_parse(std::string_view text, TextRepr repr);

} // namespace zu
