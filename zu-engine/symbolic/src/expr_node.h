//===- expr_node.h - The node layout of expressions and direct makers ---------===//
//
// One allocation per node: a header (reference count, kind, function code,
// child count) followed by the payload: an mpq_class, a std::string, or the
// children as an array of Expr. Private to the symbolic layer.
//
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include <gmpxx.h>

#include "zu/symbolic/expr.h"

namespace zu {

static_assert(sizeof(ExprNode) == 16);

struct ExprAccess {
  static ExprNode* node(const Expr& e) { return e.n_; }
  static Expr adopt(ExprNode* n) { return Expr(n); }
};

// The makers the constructors use once a node is known canonical. Debug
// builds check the form of every Sum, Product, Power and Function made
// (a failure panics).
Expr make_list_node(ExprKind kind, std::span<const Expr> items);
Expr make_list_node(ExprKind kind, std::vector<Expr>&& items);
// The list [front, rest...] of pointed-to expressions (no front when null).
Expr make_list_node_from(ExprKind kind, const Expr* front, std::span<const Expr* const> rest);
// The list [front, rest...].
Expr make_list_node_with_front(ExprKind kind, const Expr& front, std::span<const Expr> rest);
Expr make_power_node(const Expr& base, const Expr& exponent);
Expr make_function_node(FunctionKind f, const Expr& argument);

// The hash a Sum, Product, Power or Function node of these children has
// (the rest of a sum term hashes as the product of its factors).
std::uint32_t list_hash(ExprKind kind, FunctionKind f, std::span<const Expr> items);

// expr_sum and expr_product over borrowed arguments.
Expr sum_of(std::span<const Expr> terms);
Expr product_of(std::span<const Expr> factors);

// A rational node from a number already in lowest terms (the result of
// rational arithmetic); expr_rational also puts it there.
Expr rational_node(mpq_class q);

// The thread's shared small integers (-16 to 64) and 1/2, -1/2.
Expr small_integer(long n);
const mpq_class& mpq_one();

// The base and exponent a factor contributes to a product: exp(a) gives
// (E, a), a power its base and exponent, anything else (itself, 1).
struct BaseExp {
  const Expr* base;
  const Expr* exponent;  // null: the rational 1
};
BaseExp factor_base_exp(const Expr& f);

// The rewriting rules of expr_pow and expr_apply before the node is made;
// none when they make the node as it is.
std::optional<Expr> power_rewrite(const Expr& b, const Expr& e);
std::optional<Expr> function_rewrite(FunctionKind f, const Expr& a);
// Whether the rational power b**e (both rationals) stays a Power node as it
// is: rational_pow declines it, or it is one of the surds rational_pow makes.
bool rational_power_is_canonical(const mpq_class& b, const mpq_class& e);

// A number whose order agrees with expr_order where it differs: a key below
// another's means the expression orders first; equal keys decide nothing.
// From the kind, a symbol's first bytes, a power's base, a function's code.
std::uint64_t order_key(const Expr& e);

// The rest of a sum term after its rational coefficient, without making it:
// one expression, or the factors of a product.
struct TermRest {
  const mpq_class* coefficient;  // points into the term, or at mpq_one()
  const Expr* single;            // the rest is this expression ...
  std::span<const Expr> factors; // ... or a product of these (two or more)
};
TermRest term_rest(const Expr& t);
std::strong_ordering rest_order(const TermRest& a, const TermRest& b);
bool rest_equal(const TermRest& a, const TermRest& b);
std::uint32_t rest_hash(const TermRest& r);
// The rest as an expression (a product of the factors made directly).
Expr rest_expr(const TermRest& r);

}  // namespace zu
