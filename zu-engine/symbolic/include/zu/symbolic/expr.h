//===- expr.h - Symbolic expressions and polynomials: the data ----------------===//
//
// The node forms that the runtime reads and compares. The symbolic layer
// builds, simplifies and prints them; until it is present, the runtime
// refuses to compute with them (Unsupported) rather than pretend.
//
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gmpxx.h>

namespace zu {

enum class ExprKind : std::uint8_t {
  Rational,
  Pi,
  E,
  Symbol,
  Sum,
  Product,
  Power,
  Function,
  ComplexInfinity,
  NaN,
};

// Which function an application node calls; the symbolic layer names them.
using FunctionId = std::uint16_t;

class Expr;

struct ExprNode {
  ExprKind kind = ExprKind::Rational;
  mpq_class rational;          // Rational
  std::string name;            // Symbol
  std::vector<Expr> args;      // Sum terms, Product factors, Power {base, exp}, Function {arg}
  FunctionId function = 0;     // Function
};

// An immutable expression whose sub-expressions are shared.
class Expr {
 public:
  Expr() = default;
  explicit Expr(std::shared_ptr<const ExprNode> node) : node_(std::move(node)) {}

  const ExprNode& node() const { return *node_; }
  ExprKind kind() const { return node_->kind; }
  bool valid() const { return node_ != nullptr; }
  bool same_node(const Expr& o) const { return node_ == o.node_; }

 private:
  std::shared_ptr<const ExprNode> node_;
};

Expr expr_rational(mpq_class q);
Expr expr_symbol(std::string name);
Expr expr_constant(ExprKind kind);  // Pi, E, ComplexInfinity or NaN
// A node built from already-canonical parts (the symbolic layer's job).
Expr expr_node(ExprKind kind, std::vector<Expr> args, FunctionId function = 0);

bool expr_is_zero(const Expr& e);
// Structural equality: same node kinds and equal parts.
bool expr_equal(const Expr& x, const Expr& y);

// The expression's text. FIXME: a plain printer; the symbolic layer brings the
// canonical printing of sums, products and function names.
std::string expr_print(const Expr& e);

// A dense polynomial in one named generator: rational coefficients, lowest
// degree first, trailing zeros dropped (the zero polynomial has none).
struct Poly {
  std::vector<mpq_class> coeffs;
  std::shared_ptr<const std::string> generator;
  std::shared_ptr<const std::vector<Expr>> irrational;  // optional
};

// The polynomial as a sum of its terms (coefficient times generator power).
Expr poly_terms_expr(const Poly& p);

} // namespace zu
