//===- methods_symbolic.cpp - The methods of symbolic expressions and polynomials --===//

#include "zu/runtime/methods.h"

#include <array>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "zu/runtime/compare.h"
#include "zu/runtime/messages.h"
#include "zu/runtime/sympy.h"
#include "zu/symbolic/calculus.h"
#include "zu/symbolic/canonical.h"
#include "zu/symbolic/expr_eval.h"
#include "zu/symbolic/poly.h"

namespace zu {

namespace {

PyResult call_with_receiver(std::string_view function, const PyValue& receiver, std::span<const PyValue> args) {
  std::vector<PyValue> all;
  all.reserve(args.size() + 1);
  all.push_back(receiver);
  all.insert(all.end(), args.begin(), args.end());
  return sympy_call(function, all);
}

// [SECTION] Expression methods

// Arguments that are not expressions are passed over, as sympy's has does
// with patterns that cannot occur.
PyResult expr_has_method(const PyValue& receiver, std::span<const PyValue> args) {
  for (const PyValue& a : args)
    if (a.is_expr() && expr_contains(receiver.as_expr(), a.as_expr())) return PyValue::from_bool(true);
  return PyValue::from_bool(false);
}

// - subs(): a missing argument.
// - subs(mapping): every item, in order, key before value.
// - subs(other): refused.
// - subs(old, new, ...): one pair; a dict first is not a mapping here.
PyResult expr_subs_method(const PyValue& receiver, std::span<const PyValue> args) {
  if (args.empty()) return type_error(fill(msg::kMethodMissingArgument, ".subs"));
  std::vector<std::pair<std::string, Expr>> pairs;
  if (args.size() == 1) {
    if (!args[0].is_dict()) return type_error(msg::kSubsArguments);
    const std::vector<PyPair> items = args[0].as_dict().items;
    for (const PyPair& item : items) {
      std::string name = TRY(expect_variable(item.first));
      pairs.emplace_back(std::move(name), TRY(value_as_expr(item.second)));
    }
  } else {
    std::string name = TRY(expect_variable(args[0]));
    pairs.emplace_back(std::move(name), TRY(value_as_expr(args[1])));
  }
  return make_expr_value(expr_substitute_names(receiver.as_expr(), pairs));
}

PyResult expr_diff_method(const PyValue& receiver, std::span<const PyValue> args) {
  return call_with_receiver("diff", receiver, args);
}

PyResult expr_evalf_method(const PyValue& receiver, std::span<const PyValue>) {
  return sympy_call("N", std::span<const PyValue>(&receiver, 1));
}

PyResult same_value(const PyValue& receiver, std::span<const PyValue>) { return receiver; }

// [SECTION] Polynomial methods

PyResult poly_diff_method(const PyValue& receiver, std::span<const PyValue>) {
  return make_poly_value(poly_derivative(receiver.as_poly()));
}

PyResult poly_monic_method(const PyValue& receiver, std::span<const PyValue>) {
  return make_poly_value(poly_monic(receiver.as_poly()));
}

// The zero polynomial's degree is minus infinity, as sympy's.
PyResult poly_degree_method(const PyValue& receiver, std::span<const PyValue>) {
  const Poly& p = receiver.as_poly();
  const std::size_t n = p.irrational ? p.irrational->size() : p.coeffs.size();
  if (n == 0) return PyValue::from_float(-std::numeric_limits<double>::infinity());
  return PyValue::from_int(static_cast<std::int64_t>(n - 1));
}

PyResult poly_as_expr_method(const PyValue& receiver, std::span<const PyValue>) {
  return make_expr_value(poly_as_expr(receiver.as_poly()));
}

// - eval(): a missing point.
// - An exact rational point that is not a float: the exact value.
// - Otherwise Horner's rule in doubles from the leading coefficient.
PyResult poly_eval_method(const PyValue& receiver, std::span<const PyValue> args) {
  if (args.empty()) return type_error(msg::kEvalNeedsPoint);
  const Poly& p = receiver.as_poly();
  const PyValue& point = args[0];
  if (!point.is_float()) {
    if (std::optional<Expr> e = value_to_expr(point); e && e->is(ExprKind::Rational))
      return make_expr_value(expr_rational(poly_eval(p.coeffs, e->rational())));
  }
  const double x = TRY(value_to_float(point));
  double acc = 0.0;
  for (auto c = p.coeffs.rbegin(); c != p.coeffs.rend(); ++c) acc = x * acc + rational_to_nearest_double(*c);
  return PyValue::from_float(acc);
}

// The symbolic expansion; its arguments are not used.
PyResult expr_expand_method(const PyValue& receiver, std::span<const PyValue>) {
  Expected<Expr, ExpandTooLarge> r = expr_expand(receiver.as_expr());
  if (!r.ok()) return unsupported_error(msg::kExpansionBeyond);
  return make_expr_value(std::move(r).value());
}

using Method = PyResult (*)(const PyValue& receiver, std::span<const PyValue> args);

struct MethodEntry {
  std::string_view name;
  Method call;
};

// The closed tables of the methods procedures call on sympy values.
constexpr std::array kExprMethods = {
    MethodEntry{"has", expr_has_method},     MethodEntry{"subs", expr_subs_method},
    MethodEntry{"diff", expr_diff_method},   MethodEntry{"evalf", expr_evalf_method},
    MethodEntry{"expand", expr_expand_method}, MethodEntry{"as_expr", same_value},
};
constexpr std::array kPolyMethods = {
    MethodEntry{"diff", poly_diff_method},   MethodEntry{"eval", poly_eval_method},
    MethodEntry{"monic", poly_monic_method}, MethodEntry{"degree", poly_degree_method},
    MethodEntry{"as_expr", poly_as_expr_method},
};
// A polynomial with irrational coefficients supports only these.
constexpr std::array kIrrationalPolyMethods = {
    MethodEntry{"degree", poly_degree_method},
    MethodEntry{"as_expr", poly_as_expr_method},
};

template <std::size_t N>
const MethodEntry* find(const std::array<MethodEntry, N>& table, std::string_view name) {
  for (const MethodEntry& e : table)
    if (e.name == name) return &e;
  return nullptr;
}

}  // namespace

PyResult expr_method(const PyValue& receiver, std::string_view name, std::span<const PyValue> args) {
  if (const MethodEntry* e = find(kExprMethods, name)) return e->call(receiver, args);
  return unsupported_error(fill(msg::kNoExprMethod, name));
}

PyResult poly_method(const PyValue& receiver, std::string_view name, std::span<const PyValue> args) {
  if (receiver.as_poly().irrational) {
    if (const MethodEntry* e = find(kIrrationalPolyMethods, name)) return e->call(receiver, args);
    return unsupported_error(fill(msg::kNoIrrationalPolyMethod, name));
  }
  if (const MethodEntry* e = find(kPolyMethods, name)) return e->call(receiver, args);
  return unsupported_error(fill(msg::kNoPolyMethod, name));
}

}  // namespace zu
