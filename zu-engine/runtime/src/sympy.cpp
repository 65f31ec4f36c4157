//===- sympy.cpp - The runtime's sympy module -----------------------------===//

#include "zu/runtime/sympy.h"

#include <array>
#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "zu/runtime/arith.h"
#include "zu/runtime/compare.h"
#include "zu/runtime/error.h"
#include "zu/runtime/expr_text.h"
#include "zu/runtime/messages.h"
#include "zu/symbolic/calculus.h"
#include "zu/symbolic/canonical.h"
#include "zu/symbolic/expr_eval.h"
#include "zu/symbolic/poly.h"

namespace zu {

Result<std::string> expect_variable(const PyValue& v) {
  if (v.is_str()) return v.as_str();
  if (v.is_expr() && v.as_expr().is(ExprKind::Symbol)) return v.as_expr().name();
  return type_error(msg::kVariableExpected);
}

bool expr_contains(const Expr& e, const Expr& p) {
  if (expr_equal(e, p)) return true;
  switch (e.kind()) {
    case ExprKind::Sum:
    case ExprKind::Product:
    case ExprKind::Power:
    case ExprKind::Function:
      for (const Expr& a : e.args())
        if (expr_contains(a, p)) return true;
      return false;
    default:
      return false;
  }
}

namespace {

// The float value with no symbol bound, or why there is none.
Expected<double, EvalFailure> float_value(const Expr& e) {
  return expr_eval_float_env(e, [](std::string_view) -> std::optional<double> { return std::nullopt; });
}

// [SECTION] The functions

// - An int or a float is its float (bool goes the expression way, as 1 or 0).
// - Anything else is an expression evaluated in doubles.
// - No real value gives nan+nanj; any other failure the float NaN.
PyResult sympy_n(const PyValue& v) {
  if (v.is_int() || v.is_float()) return PyValue::from_float(TRY(value_to_float(v)));
  const Expr e = TRY(value_as_expr(v));
  Expected<double, EvalFailure> r = float_value(e);
  if (r.ok()) return PyValue::from_float(r.value());
  const double nan = std::numeric_limits<double>::quiet_NaN();
  if (r.error() == EvalFailure::NotReal) return PyValue::from_complex(nan, nan);
  return PyValue::from_float(nan);
}

PyResult sympy_s(const PyValue& v) {
  if (v.is_str()) return expr_from_text(v.as_str());
  if (v.is_poly()) return v;
  return make_expr_value(TRY(value_as_expr(v)));
}

PyResult sympy_sqrt(const PyValue& v) {
  const Expr e = TRY(value_as_expr(v));
  return make_expr_value(expr_pow(e, expr_rational(mpq_class(1, 2))));
}

// - Only numbers and expressions have a sign.
// - A rational's sign is exact.
// - Anything else by its float value; NaN counts as 0.
PyResult sympy_sign(const PyValue& v) {
  std::optional<Expr> e = value_to_expr(v);
  if (!e) return type_error(msg::kSignOfValue);
  if (e->is(ExprKind::Rational)) return make_expr_value(expr_integer(sgn(e->rational())));
  Expected<double, EvalFailure> r = float_value(*e);
  if (!r.ok()) return unsupported_error(msg::kSign);
  const double x = r.value();
  return make_expr_value(expr_integer(x > 0 ? 1 : x < 0 ? -1 : 0));
}

// A count after a variable: an int or a float, truncated toward zero into
// the unsigned 64-bit range (negative and NaN give 0).
std::optional<std::uint64_t> diff_count(const PyValue& v) {
  if (v.is_int()) return v.as_int() < 0 ? 0 : static_cast<std::uint64_t>(v.as_int());
  if (!v.is_float()) return std::nullopt;
  const double x = std::trunc(v.as_float());
  if (!(x > 0)) return 0;
  if (x >= 18446744073709551616.0) return std::numeric_limits<std::uint64_t>::max();
  return static_cast<std::uint64_t>(x);
}

// `count` derivatives in `variable`. Stops early at zero, and when a
// derivative repeats one of the last four (exp, sin, cos, sinh, cosh) skips
// whole cycles; the remaining steps are charged against `steps`.
Result<Expr> differentiate(Expr e, const std::string& variable, std::uint64_t count, std::uint64_t& steps) {
  std::array<Expr, 4> recent;
  for (std::uint64_t i = 0; i < count; ++i) {
    if (expr_is_zero(e)) return e;
    if (++steps > kDiffStepLimit) return unsupported_error(msg::kDerivativeBeyond);
    recent[i % 4] = e;
    e = expr_diff(e, variable);
    for (std::uint64_t back = 1; back <= 4 && back <= i + 1; ++back) {
      if (!expr_equal(e, recent[(i + 1 - back) % 4])) continue;
      // e is the derivative number i + 1 and equals number i + 1 - back.
      const std::uint64_t left = (count - (i + 1)) % back;
      for (std::uint64_t k = 0; k < left; ++k) e = expr_diff(e, variable);
      return e;
    }
  }
  return e;
}

// diff(e, x, 2, y): variables in order, each optionally followed by a count.
PyResult sympy_diff(std::span<const PyValue> args) {
  Expr e = TRY(value_as_expr(args[0]));
  if (args.size() < 2) return type_error(msg::kDiffNeedsVariable);
  std::uint64_t steps = 0;
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::string variable = TRY(expect_variable(args[i]));
    std::uint64_t count = 1;
    if (i + 1 < args.size()) {
      if (std::optional<std::uint64_t> c = diff_count(args[i + 1])) {
        count = *c;
        ++i;
      }
    }
    e = TRY(differentiate(std::move(e), variable, count, steps));
  }
  return make_expr_value(std::move(e));
}

PyResult sympy_poly(std::span<const PyValue> args) {
  if (args.size() < 2) return unsupported_error(msg::kPolyWithoutGenerator);
  auto generator = std::make_shared<const std::string>(TRY(expect_variable(args[1])));
  if (args[0].is_poly()) return make_poly_value(poly_new(generator, args[0].as_poly().coeffs));
  const Expr e = TRY(value_as_expr(args[0]));
  Expected<Poly, PolyFailure> p = poly_from_expr(e, generator);
  if (p.ok()) return make_poly_value(std::move(p).value());
  if (p.error() == PolyFailure::NotPolynomial) return other_error(msg::kPolynomialError);
  std::optional<std::vector<Expr>> coeffs = poly_coefficients(e, *generator);
  if (!coeffs) return other_error(msg::kPolynomialError);
  while (!coeffs->empty() && expr_is_zero(coeffs->back())) coeffs->pop_back();
  Poly out;
  out.generator = std::move(generator);
  out.irrational = std::make_shared<const std::vector<Expr>>(std::move(*coeffs));
  return make_poly_value(std::move(out));
}

PyResult sympy_prod(const PyValue& iterable) {
  PyValue acc = make_expr_value(expr_integer(1));
  const std::vector<PyValue> items = TRY(value_iter(iterable));
  for (const PyValue& item : items) acc = TRY(binary_mul(acc, item));
  return acc;
}

struct Applied {
  std::string_view name;
  FunctionKind kind;
};

constexpr std::array kApplied = {
    Applied{"Abs", FunctionKind::Abs},   Applied{"sin", FunctionKind::Sin},   Applied{"cos", FunctionKind::Cos},
    Applied{"tan", FunctionKind::Tan},   Applied{"sec", FunctionKind::Sec},   Applied{"csc", FunctionKind::Csc},
    Applied{"cot", FunctionKind::Cot},   Applied{"exp", FunctionKind::Exp},   Applied{"log", FunctionKind::Log},
    Applied{"asin", FunctionKind::Asin}, Applied{"acos", FunctionKind::Acos}, Applied{"atan", FunctionKind::Atan},
    Applied{"sinh", FunctionKind::Sinh}, Applied{"cosh", FunctionKind::Cosh}, Applied{"tanh", FunctionKind::Tanh},
};

constexpr std::array<std::string_view, 7> kOthers = {"N", "S", "sqrt", "sign", "diff", "Poly", "prod"};

const Applied* find_applied(std::string_view name) {
  for (const Applied& a : kApplied)
    if (a.name == name) return &a;
  return nullptr;
}

bool known(std::string_view name) {
  if (find_applied(name)) return true;
  for (std::string_view n : kOthers)
    if (n == name) return true;
  return false;
}

} // namespace

PyResult sympy_call(std::string_view name, std::span<const PyValue> args) {
  if (!known(name)) return unsupported_error(fill(msg::kSympyUnknown, name));
  if (args.empty()) return type_error(fill(msg::kSympyMissingArgument, name));
  const PyValue& first = args[0];
  if (const Applied* a = find_applied(name)) return make_expr_value(expr_apply(a->kind, TRY(value_as_expr(first))));
  if (name == "N") return sympy_n(first);
  if (name == "S") return sympy_s(first);
  if (name == "sqrt") return sympy_sqrt(first);
  if (name == "sign") return sympy_sign(first);
  if (name == "diff") return sympy_diff(args);
  if (name == "Poly") return sympy_poly(args);
  return sympy_prod(first);
}

} // namespace zu
