//===- formula_tree.h - Formula trees of model data and their JSON reader -----===//
//
// Model data may write a formula (an output's expression, a condition's
// difference, the sides of an equation, a relation's forms and residuals) as
// a tree of small JSON objects with one-character keys. This module reads such
// a tree into a FormulaNode; it only checks the form. A FormulaNode is not a
// symbolic Expr: its leaves are doubles, it has no canonical form and it knows
// Lambert W with a branch.
//
// The tree's depth is bounded by the JSON reader's nesting limit, so every
// walk over a tree that was read may recurse once per level.
//
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "zu/base/json.h"
#include "zu/base/text_result.h"

namespace zu {

enum class FormulaKind : std::uint8_t { Number, Rational, Complex, Symbol, Sum, Product, Power, Function };

// The codes are part of the tree's meaning: Lambert W takes two codes, one per
// branch, so that a node never needs to look at its arguments for the branch.
enum class FormulaFn : std::uint8_t {
  Sin = 0, Cos = 1, Tan = 2, Asin = 3, Acos = 4, Atan = 5, Exp = 6, Expm1 = 7,
  Log = 8, Log1p = 9, Abs = 10, Sinh = 11, Cosh = 12, Tanh = 13,
  LambertW0 = 14,      // principal branch
  LambertWMinus1 = 15, // lower branch
};

// One node of a formula tree. Built once by the reader and never changed;
// every node owns its children.
struct FormulaNode {
  FormulaKind kind = FormulaKind::Number;
  // Number: a. Rational: a / b (kept unreduced). Complex: a + b i.
  double a = 0;
  double b = 0;
  std::string name;                   // Symbol
  std::vector<FormulaNode> children;  // Sum terms, Product factors,
                                      // Power {base, exponent}, Function arguments
  FormulaFn fn = FormulaFn::Sin;      // Function

  static FormulaNode number(double x);
  static FormulaNode rational(double p, double q);
  static FormulaNode complex(double re, double im);
  static FormulaNode symbol(std::string name);
  static FormulaNode sum(std::vector<FormulaNode> terms);
  static FormulaNode product(std::vector<FormulaNode> factors);
  static FormulaNode power(FormulaNode base, FormulaNode exponent);
  static FormulaNode function(FormulaFn fn, std::vector<FormulaNode> args);

  // Structural equality; doubles compare with ==.
  friend bool operator==(const FormulaNode&, const FormulaNode&) = default;
};

// The name the JSON form uses for a function ("LambertW" for both branches).
std::string_view formula_fn_name(FormulaFn fn);

// One tree. Fails with one of: "an expression node must be an object",
// "bad number", "unknown constant {}", "bad complex", "bad symbol",
// "bad list", "bad power", "unknown expression node",
// "unsupported function {}", "bad LambertW arguments", "bad LambertW branch",
// "unsupported LambertW branch {}".
TextResult<FormulaNode> read_formula(const JsonValue& v);

// Every element in order; the first failure is the result.
TextResult<std::vector<FormulaNode>> read_formula_list(std::span<const JsonValue> items);

// read_formula_list of an array's elements; "bad list" for any other value.
// Kept as part of the formula reader's interface, though only the tests call it.
TextResult<std::vector<FormulaNode>> read_formula_array(const JsonValue& v);

} // namespace zu
