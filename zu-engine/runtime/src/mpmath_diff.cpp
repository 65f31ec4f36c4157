//===- mpmath_diff.cpp - The mpmath diff and taylor functions -------------===//

#include <cmath>
#include <limits>

#include "zu/runtime/arith.h"
#include "zu/runtime/compare.h"
#include "zu/runtime/messages.h"
#include "zu/runtime/mpf_bridge.h"
#include "zu/runtime/mpmath_callable.h"
#include "zu/symbolic/calculus.h"

namespace zu {

namespace {

constexpr const char* kOrdersMismatch = "diff(): the orders do not match the point";
constexpr const char* kNoExpressionHigherOrder = "mpmath.diff of higher order of a function with no expression";
constexpr const char* kDiffMissing = "diff() missing an argument";
constexpr const char* kTaylorMissing = "taylor() missing an argument";
constexpr const char* kTaylorNeedsOrder = "taylor() needs an order";
constexpr const char* kTaylorNoExpression = "mpmath.taylor of a function with no expression";
constexpr const char* kTaylorSeveral = "mpmath.taylor of several variables";
// Refusals where a derivative would cost without bound.
constexpr const char* kMixedTooLarge = "mpmath.diff of a mixed derivative beyond 6 variables or 128 terms";
constexpr const char* kMixedSingular = "mpmath.diff of a mixed derivative of too high an order to separate";
constexpr const char* kExactOrderTooLarge = "mpmath.diff of order above 256 at raised precision";
constexpr const char* kExactTooLarge = "mpmath.diff of a derivative beyond 20000 nodes";

static_assert(kAtPointMaxActive == 6 && kAtPointMaxIndices == 128, "kMixedTooLarge names the limits");

// The symbolic derivative above 53 bits is rebuilt once per unit of order
// and can double in size each time: both are bounded.
constexpr std::uint64_t kExactOrderLimit = 256;
constexpr std::uint64_t kExactNodeLimit = 20000;

// The number of nodes of e as a tree, counting stopped once past `cap`.
std::uint64_t tree_size(const Expr& e, std::uint64_t cap) {
  std::uint64_t n = 1;
  for (const Expr& a : e.args()) {
    if (n > cap) break;
    n += tree_size(a, cap - n + 1);
  }
  return n;
}

std::uint64_t count_of(double v) {
  if (!(v > 0.0)) return 0;
  if (v >= 18446744073709551616.0) return std::numeric_limits<std::uint64_t>::max();
  return static_cast<std::uint64_t>(std::trunc(v));
}

bool is_sequence(const PyValue& v) { return v.is_list() || v.is_tuple(); }

std::vector<PyValue> sequence_items(const PyValue& v) {
  return snapshot_items(v.is_list() ? std::span<const PyValue>(v.as_list().items)
                                    : std::span<const PyValue>(v.as_tuple().items));
}

PyError at_point_error(const AtPointFailure& f) {
  switch (f.reason) {
    case AtPointFailure::Reason::Eval: return eval_failure_error(f.code);
    case AtPointFailure::Reason::TooLarge: return unsupported_error(kMixedTooLarge);
    case AtPointFailure::Reason::Singular: break;
  }
  return unsupported_error(kMixedSingular);
}

// The exact derivative above 53 bits: differentiated symbolically, made
// a callable and called with the point as given.
PyResult exact_raised(const CallableExpr& entry, const PyValue& point, std::span<const std::uint64_t> orders) {
  std::uint64_t total = 0;
  for (std::uint64_t k : orders) {
    if (k > kExactOrderLimit || total + k > kExactOrderLimit) return unsupported_error(kExactOrderTooLarge);
    total += k;
  }
  Expr d = entry.expr;
  for (std::size_t i = 0; i < orders.size(); ++i) {
    for (std::uint64_t k = 0; k < orders[i]; ++k) {
      d = expr_diff(d, entry.names[i]);
      if (tree_size(d, kExactNodeLimit) > kExactNodeLimit) return unsupported_error(kExactTooLarge);
    }
  }
  std::vector<PyValue> args = is_sequence(point) ? sequence_items(point) : std::vector<PyValue>{point};
  const PyValue callable = TRY(expr_to_mpf_callable(d, entry.names));
  return value_call(callable, args);
}

// The central difference at twice the precision plus 40 bits, for order 1
// at p >= 54 bits.
PyResult central_difference(const PyValue& f, const PyValue& point, std::uint64_t p) {
  // The point as given, not its float.
  const PyValue x = is_sequence(point) ? sequence_items(point).front() : point;
  PyValue q;
  {
    // The raised precision, restored on every way out.
    const std::uint64_t previous = TRY(mp_precision_enter("workprec", PyValue::from_int(static_cast<std::int64_t>(2 * p + 40))));
    MpPrecisionRestore restore(previous);
    // h = 2**(-p-10), made exactly: the double of that value underflows
    // to zero above about 1064 bits.
    Mpf step(64);
    mpfr_set_ui_2exp(step.get(), 1, -static_cast<mpfr_exp_t>(p + 10), MPFR_RNDN);
    const PyValue h = make_mpf_value(std::move(step));
    const PyValue above = TRY(binary_add(x, h));
    const PyValue f_plus = TRY(value_call(f, std::span<const PyValue>(&above, 1)));
    const PyValue below = TRY(binary_sub(x, h));
    const PyValue f_minus = TRY(value_call(f, std::span<const PyValue>(&below, 1)));
    // q = (f+ - f-) / (2 h).
    const PyValue rise = TRY(binary_sub(f_plus, f_minus));
    const PyValue run = TRY(binary_mul(PyValue::from_int(2), h));
    q = TRY(binary_truediv(rise, run));
  }
  // Rounded to the caller's precision by adding an mpf zero there.
  const PyValue zero = TRY(make_mpf(PyValue::from_int(0)));
  return binary_add(q, zero);
}

}  // namespace

// [SECTION] Derivatives at a point

Result<std::vector<std::uint64_t>> orders_from_values(std::span<const PyValue> values) {
  std::vector<std::uint64_t> orders;
  orders.reserve(values.size());
  for (const PyValue& v : values) orders.push_back(count_of(TRY(value_to_float(v))));
  return orders;
}

Result<double> expr_eval_at_point_value(const Expr& e, std::span<const std::string> names,
                                        std::span<const double> point, std::span<const std::uint64_t> orders) {
  Expected<double, AtPointFailure> d = expr_eval_at_point(e, names, point, orders);
  if (!d.ok()) return at_point_error(d.error());
  return d.value();
}

Result<double> call_float(const PyValue& f, double x) {
  if (!f.is_function()) return type_error(msg::kNotCallable);
  const PyValue arg = PyValue::from_float(x);
  const PyValue r = TRY(value_call(f, std::span<const PyValue>(&arg, 1)));
  return value_to_float(r);
}

Result<double> ridders_derivative(const PyValue& f, double x) {
  constexpr int kTableau = 12;
  constexpr double kDivisor = 1.4, kDivisorSquared = 1.96, kSafety = 2.0;
  double a[kTableau][kTableau] = {};
  // The first central difference; x + h is evaluated before x - h.
  double h = 0.1 * std::fmax(std::fabs(x), 1.0);
  auto difference = [&](double step) -> Result<double> {
    const double plus = TRY(call_float(f, x + step));
    const double minus = TRY(call_float(f, x - step));
    return (plus - minus) / (2.0 * step);
  };
  a[0][0] = TRY(difference(h));
  double err = std::numeric_limits<double>::infinity();
  double ans = a[0][0];
  // Smaller steps, each extrapolated through the tableau.
  for (int i = 1; i < kTableau; ++i) {
    h /= kDivisor;
    a[0][i] = TRY(difference(h));
    double fac = kDivisorSquared;
    for (int j = 1; j <= i; ++j) {
      a[j][i] = (a[j - 1][i] * fac - a[j - 1][i - 1]) / (fac - 1.0);
      fac *= kDivisorSquared;
      // fmax ignores a NaN operand.
      const double errt = std::fmax(std::fabs(a[j][i] - a[j - 1][i]), std::fabs(a[j][i] - a[j - 1][i - 1]));
      if (errt <= err) {
        err = errt;
        ans = a[j][i];
      }
    }
    // Stop once the extrapolation grows worse.
    if (std::fabs(a[i][i] - a[i - 1][i - 1]) >= kSafety * err) break;
  }
  return ans;
}

// [SECTION] mpmath.diff and mpmath.taylor

PyResult mp_diff(std::span<const PyValue> args, std::span<const MpKeyword> kwargs) {
  if (args.size() < 2) return type_error(kDiffMissing);
  const PyValue& f = args[0];
  const PyValue& point_arg = args[1];
  // The orders: the third argument, else the keyword "n".
  const PyValue* orders_arg = args.size() > 2 ? &args[2] : nullptr;
  if (orders_arg == nullptr)
    for (const MpKeyword& k : kwargs)
      if (k.name == "n") {
        orders_arg = &k.value;
        break;
      }
  // The point, one float per coordinate.
  std::vector<double> point;
  if (is_sequence(point_arg)) {
    for (const PyValue& item : sequence_items(point_arg)) point.push_back(TRY(value_to_float(item)));
  } else {
    point.push_back(TRY(value_to_float(point_arg)));
  }
  // One order per coordinate; by default the first variable once.
  std::vector<std::uint64_t> orders;
  if (orders_arg == nullptr) {
    orders.assign(point.size(), 0);
    if (!orders.empty()) orders[0] = 1;
  } else if (is_sequence(*orders_arg)) {
    orders = TRY(orders_from_values(sequence_items(*orders_arg)));
  } else {
    orders = TRY(orders_from_values(std::span<const PyValue>(orders_arg, 1)));
  }
  // As many orders as coordinates.
  if (orders.size() != point.size()) return type_error(kOrdersMismatch);
  // A function made from an expression is differentiated exactly.
  const std::uint64_t p = mp_precision();
  if (std::optional<CallableExpr> entry = callable_expr_lookup(f); entry && entry->names.size() == point.size()) {
    // In floats through the Taylor jets, up to 53 bits.
    if (p <= 53) return PyValue::from_float(TRY(expr_eval_at_point_value(entry->expr, entry->names, point, orders)));
    // Symbolically, evaluated as an mpf, above.
    return exact_raised(*entry, point_arg, orders);
  }
  // Numerically: first order in one variable only.
  if (point.size() != 1) return unsupported_error(kNoExpressionHigherOrder);
  if (orders[0] == 0) {
    const PyValue x = PyValue::from_float(point[0]);
    return value_call(f, std::span<const PyValue>(&x, 1));
  }
  if (orders[0] >= 2) return unsupported_error(kNoExpressionHigherOrder);
  if (p < 54) return PyValue::from_float(TRY(ridders_derivative(f, point[0])));
  return central_difference(f, point_arg, p);
}

PyResult mp_taylor(std::span<const PyValue> args) {
  if (args.size() < 2) return type_error(kTaylorMissing);
  // The point.
  const double x0 = TRY(value_to_float(args[1]));
  // The order.
  if (args.size() < 3) return type_error(kTaylorNeedsOrder);
  const std::uint64_t n = TRY(orders_from_values(args.subspan(2, 1)))[0];
  // Only a function made from an expression of one variable.
  const std::optional<CallableExpr> entry = callable_expr_lookup(args[0]);
  if (!entry) return unsupported_error(kTaylorNoExpression);
  if (entry->names.size() != 1) return unsupported_error(kTaylorSeveral);
  // The jet of x0 + t, whatever the working precision.
  const double point[1] = {x0};
  const double direction[1] = {1.0};
  const DirectionEnv env{entry->names, point, direction};
  Expected<Jet, EvalFailure> jet = expr_jet(entry->expr, env, n);
  if (!jet.ok()) return eval_failure_error(jet.error());
  return make_float_list(jet.value());
}

} // namespace zu
