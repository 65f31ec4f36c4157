//===- expr_read_compile.cpp - A typed formula's parse tree compiled into an Expr --===//
//
// A parse tree of a typed formula compiled into a canonical Expr. It knows
// four variables, two constants and nineteen function names; numbers become
// exact rationals; everything else is refused with a message.
#include "zu/symbolic/expr_read.h"

#include <cmath>
#include <optional>

#include "zu/base/num.h"
#include "zu/symbolic/canonical.h"
#include "zu/symbolic/expr_eval.h"
#include "expr_read_functions.h"

namespace zu {

namespace {

// The variables a formula may use, as the unknown-name message lists them.
constexpr std::string_view kVariables = "x, y, z, t";

// The exact value of the shortest decimal text that reads back as x (x
// finite and not negative), as Python's Fraction(repr(x)): 0.1 gives 1/10,
// not the binary value of the double.
mpq_class shortest_decimal_rational(double x) {
  if (x == 0.0) return 0;
  const ShortestDigits d = shortest_digits(x);
  mpz_class digits(d.digits, 10);
  // x = d1.d2...dk * 10^exponent, the digits read as one integer.
  const long shift = static_cast<long>(d.exponent) - static_cast<long>(d.digits.size()) + 1;
  mpz_class scale;
  mpz_ui_pow_ui(scale.get_mpz_t(), 10, static_cast<unsigned long>(shift < 0 ? -shift : shift));
  mpq_class q = shift < 0 ? mpq_class(digits, scale) : mpq_class(digits * scale);
  q.canonicalize();
  return std::signbit(x) ? mpq_class(-q) : q;
}

class Compiler {
 public:
  Compiler(std::string_view input, TextRepr repr) : input_(input), repr_(repr) {}

  TextResult<Expr> compile(const ParseNode& node) {
    switch (node.kind) {
      case ParseKind::Integer: return expr_rational(mpq_class(node.integer));
      case ParseKind::Decimal:
        if (!std::isfinite(node.decimal)) return unsupported();
        return expr_rational(shortest_decimal_rational(node.decimal));
      case ParseKind::Constant: return unsupported();
      case ParseKind::Name: return name(node.text);
      case ParseKind::Infix: return infix(node);
      case ParseKind::Unary: {
        Expr operand = TRY(compile(*node.children[0]));
        return node.op == ParseOp::Subtract ? expr_neg(operand) : operand;
      }
      case ParseKind::Call: return call(node);
      case ParseKind::Opaque: return unsupported();
    }
    return unsupported();
  }

 private:
  ErrorText unsupported() const { return error_text("unsupported syntax in " + repr_(input_)); }

  TextResult<Expr> name(const std::string& text) const {
    if (text == "x" || text == "y" || text == "z" || text == "t") return expr_symbol(text);
    if (text == "pi") return expr_constant(ExprKind::Pi);
    if (text == "e") return expr_constant(ExprKind::E);
    return error_text("unknown name " + repr_(text) + " (this capability uses " + std::string(kVariables) + ")");
  }

  TextResult<Expr> infix(const ParseNode& node) {
    Expr left = TRY(compile(*node.children[0]));
    Expr right = TRY(compile(*node.children[1]));
    switch (node.op) {
      case ParseOp::Add: return expr_add(left, right);
      case ParseOp::Subtract: return expr_sub(left, right);
      case ParseOp::Multiply: return expr_mul(left, right);
      case ParseOp::Divide:
        if (right.is(ExprKind::Rational) && sgn(right.rational()) == 0)
          return error_text("division by zero in the expression");
        return expr_div(left, right);
      case ParseOp::Power: {
        // Only a constant exponent is measured; one with symbols, or one
        // without a real value, is built as it is.
        std::vector<std::string> names;
        expr_symbols(right, names);
        if (names.empty()) {
          const Expected<double, FloatFailure> v = expr_eval_float(right);
          if (v.ok() && std::fabs(v.value()) > kExprExponentLimit)
            return error_text("exponents are limited to 64 in size");
        }
        return expr_pow(left, right);
      }
    }
    return unsupported();
  }

  // One function of the table, one plain argument, no keywords; the
  // argument of a refused call is never compiled.
  TextResult<Expr> call(const ParseNode& node) {
    const FormulaFunction* f = find_formula_function(node.text);
    if (f == nullptr || node.children.size() != 1 || node.keyword_weight != 0) return unsupported();
    Expr argument = TRY(compile(*node.children[0]));
    if (!f->kind) return expr_sqrt(argument);
    return expr_apply(*f->kind, argument);
  }

  std::string_view input_;
  TextRepr repr_;
};

}  // namespace

TextResult<Expr> expr_compile(const ParseNode& node, std::string_view input, TextRepr repr) {
  return Compiler(input, repr).compile(node);
}

} // namespace zu
