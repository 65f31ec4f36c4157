//===- expr.h - Symbolic expressions: nodes, their order and their text -------===//
//
// An Expr is an immutable expression with exact rational numbers: a rational,
// pi, E, a symbol, a sum, a product, a power, one of fifteen functions
// applied to an argument, complex infinity (zoo) or the undefined value
// (nan). Nodes share their children through reference counts that are not
// atomic: an expression stays on the thread that built it.
//
// Every sum, product, power and function node comes from the canonical
// constructors (zu/symbolic/canonical.h), which keep one normal form so that
// equal expressions built in different ways have the same structure; a debug
// build checks the form of every node as it is made. This header holds the
// node forms, the total order on which sorting and collecting rest, the small
// structural operations the constructors share, and the text form.
//
#pragma once

#include <compare>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <gmpxx.h>

namespace zu {

// The node kinds in their order: the first key of expr_order.
#define ZU_EXPR_KINDS(X) \
  X(Rational)            \
  X(Pi)                  \
  X(E)                   \
  X(Symbol)              \
  X(Sum)                 \
  X(Product)             \
  X(Power)               \
  X(Function)            \
  X(Zoo)                 \
  X(Nan)

enum class ExprKind : std::uint8_t {
#define ZU_X(name) name,
  ZU_EXPR_KINDS(ZU_X)
#undef ZU_X
};

std::string_view expr_kind_name(ExprKind kind);

// The functions of a Function node, by code; expr_order compares the codes.
#define ZU_FUNCTION_KINDS(X) \
  X(Sin, "sin")              \
  X(Cos, "cos")              \
  X(Tan, "tan")              \
  X(Sec, "sec")              \
  X(Csc, "csc")              \
  X(Cot, "cot")              \
  X(Asin, "asin")            \
  X(Acos, "acos")            \
  X(Atan, "atan")            \
  X(Sinh, "sinh")            \
  X(Cosh, "cosh")            \
  X(Tanh, "tanh")            \
  X(Exp, "exp")              \
  X(Log, "log")              \
  X(Abs, "Abs")

enum class FunctionKind : std::uint8_t {
#define ZU_X(name, text) name,
  ZU_FUNCTION_KINDS(ZU_X)
#undef ZU_X
};

inline constexpr int kFunctionKindCount = 15;

// The printed name: "sin", ..., "exp", "log", "Abs".
std::string_view function_name(FunctionKind kind);

// The header of every node; its payload (a rational, a name or the
// children) follows it in the same allocation. Only the symbolic layer
// makes and reads nodes; the header is here so that the handle's hot
// operations inline.
class alignas(8) ExprNode {
 public:
  ExprNode(ExprKind kind, FunctionKind function, std::uint32_t count, std::uint32_t hash)
      : kind_(kind), function_(function), count_(count), hash_(hash) {}
  ExprKind kind() const { return kind_; }
  FunctionKind function() const { return function_; }
  std::uint32_t count() const { return count_; }
  std::uint32_t hash() const { return hash_; }
  void* payload() { return this + 1; }
  const void* payload() const { return this + 1; }

  // Not atomic: a node stays on the thread that made it.
  mutable std::uint32_t refs = 1;

 private:
  ExprKind kind_;
  FunctionKind function_;
  std::uint32_t count_;
  std::uint32_t hash_;  // structural: equal expressions hash equally
};

// Destroys a node whose count reached zero, with its payload.
void expr_node_free(ExprNode* n);

// A shared, immutable expression. A default-made Expr holds no expression
// (valid() is false); every other one holds a node. The accessors check the
// kind only in debug builds.
class Expr {
 public:
  Expr() = default;
  Expr(const Expr& o) noexcept : n_(o.n_) {
    if (n_) ++n_->refs;
  }
  Expr(Expr&& o) noexcept : n_(o.n_) { o.n_ = nullptr; }
  Expr& operator=(const Expr& o) noexcept {
    if (o.n_) ++o.n_->refs;
    release();
    n_ = o.n_;
    return *this;
  }
  Expr& operator=(Expr&& o) noexcept {
    if (this != &o) {
      release();
      n_ = o.n_;
      o.n_ = nullptr;
    }
    return *this;
  }
  ~Expr() { release(); }

  bool valid() const { return n_ != nullptr; }
  ExprKind kind() const { return n_->kind(); }
  bool is(ExprKind k) const { return kind() == k; }
  // A structural hash: equal expressions have equal hashes.
  std::uint32_t hash() const { return n_->hash(); }
  // The same node, not merely an equal one.
  bool same_node(const Expr& o) const { return n_ == o.n_; }

  // Rational: the number, in lowest terms with a positive denominator.
  const mpq_class& rational() const;
  // Symbol: the name.
  const std::string& name() const;
  // Sum: the terms; Product: the factors; Power: {base, exponent};
  // Function: {argument}; every other kind: none.
  std::span<const Expr> args() const;
  // Function: which one.
  FunctionKind function() const;
  const Expr& base() const { return args()[0]; }
  const Expr& exponent() const { return args()[1]; }
  const Expr& argument() const { return args()[0]; }

 private:
  friend struct ExprAccess;
  explicit Expr(ExprNode* adopted) noexcept : n_(adopted) {}
  void release() noexcept {
    if (n_ && --n_->refs == 0) expr_node_free(n_);
  }
  ExprNode* n_ = nullptr;
};

// [SECTION] Leaves

// A rational node; q is put in lowest terms with a positive denominator.
Expr expr_rational(mpq_class q);
Expr expr_integer(long n);
Expr expr_symbol(std::string name);
// Pi, E, Zoo or Nan.
Expr expr_constant(ExprKind kind);

// A rational from a numerator and a nonzero denominator, in lowest terms.
mpq_class rational_new(std::int64_t numerator, std::uint64_t denominator);

// [SECTION] Order and structure

// The total order: kinds first (in the order of ExprKind), then by kind:
// rationals by value; symbols by the bytes of their names, a prefix first;
// sums and products element by element, a prefix first; powers by base,
// then exponent; functions by code, then argument. Equal means
// structurally identical.
std::strong_ordering expr_order(const Expr& a, const Expr& b);
// Structural equality (expr_order gives equal).
bool expr_equal(const Expr& x, const Expr& y);
bool expr_is_zero(const Expr& e);
// True when e is the rational r.
bool expr_is_rational(const Expr& e, long r);

// (coefficient, rest): a rational r gives (r, 1); a product whose first
// factor is a rational c gives (c, the other factors: the second factor
// itself when it is alone); anything else gives (1, e).
// Kept as part of the symbolic layer's interface, though only the tests call it.
std::pair<mpq_class, Expr> expr_split_coefficient(const Expr& e);

// Appends to names every symbol name of e not already there, depth first
// (sum and product elements in order, base before exponent).
void expr_symbols(const Expr& e, std::vector<std::string>& names);
// True when e holds no symbol.
bool expr_is_constant(const Expr& e);

// [SECTION] Canonical form

// Whether the node itself has the canonical form (its children are assumed
// canonical): the shape rules of sums, products, powers and function
// applications that the constructors guarantee. Debug builds check every
// node made; a failure is a panic naming the node.
bool expr_is_canonical(const Expr& e);
// The same check over every node of the tree.
bool expr_is_canonical_tree(const Expr& e);

// [SECTION] Text

// The text form: powers with "**", square roots as sqrt, fractions with a
// slash, minus signs folded into sums, sum terms by falling degree.
std::string expr_print(const Expr& e);
// The print degree of a sum term: 1 for a symbol, r for a symbol to the
// rational power r, the sum of its factors' degrees for a product, else 0.
mpq_class term_degree(const Expr& e);

// [SECTION] Polynomials

// A dense polynomial in one named generator: rational coefficients, lowest
// degree first, trailing zeros dropped (the zero polynomial has none).
struct Poly {
  std::vector<mpq_class> coeffs;
  std::shared_ptr<const std::string> generator;
  std::shared_ptr<const std::vector<Expr>> irrational;  // optional
};

// The canonical sum of c_k * g**k over the nonzero coefficients; 0 for none.
Expr poly_to_expr(std::string_view generator, std::span<const mpq_class> coeffs);
// poly_to_expr of the polynomial's rational coefficients (generator "x"
// when it has none).
Expr poly_terms_expr(const Poly& p);

// [SECTION] Made directly

namespace detail {
// A node made directly from parts the caller guarantees canonical; debug
// builds panic when the node is not. For tests that prove the check and
// for the constructors themselves.
Expr expr_node(ExprKind kind, std::vector<Expr> args, FunctionKind function = FunctionKind::Sin);
// The same without the check: only tests that need a broken node use it.
Expr expr_node_unchecked(ExprKind kind, std::vector<Expr> args, FunctionKind function = FunctionKind::Sin);
}  // namespace detail

} // namespace zu
