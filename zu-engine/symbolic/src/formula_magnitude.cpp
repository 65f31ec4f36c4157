//===- formula_magnitude.cpp - Sizes and signs of formulas beyond double range --===//

#include "zu/symbolic/formula_magnitude.h"

#include <cmath>
#include <limits>
#include <vector>

#include "zu/symbolic/formula_bounds.h"

namespace zu {

namespace {

// Works out the decimal order (log10 of the modulus), the sign and the trustworthiness of formulas
// whose values may overflow or underflow a double. Each query recurses over the tree and combines
// results in log space for products, powers and exp, while sums and the remaining nodes go through
// the plain value first or entirely. An empty optional means the answer could not be established,
// and it spreads upwards from a factor, base or exponent. The order, the sign and the bound are
// separate queries: an order says nothing about its rounding error, which formula_bounded judges
// with the error bounds of formula_eval. Nothing is cached, so nested sums may evaluate the same
// subtree repeatedly.
constexpr double kLn10 = 2.302585092994046;
// A term more than 17 decimal orders above every other decides a sum: the
// others cannot reach its 17th significant digit.
constexpr double kDominance = 17;

bool is_exp_call(const FormulaNode& node) {
  return node.kind == FormulaKind::Function && node.fn == FormulaFn::Exp;
}

// The real, finite, non-zero value's sign.
std::optional<double> direct_sign(const FormulaNode& node, const FormulaBindings& bindings) {
  TextResult<FormulaComplex> v = formula_value(node, bindings);
  if (!v.ok() || v.value().im != 0 || !std::isfinite(v.value().re) || v.value().re == 0) return std::nullopt;
  return v.value().re > 0 ? 1.0 : -1.0;
}

// The order of a sum dominated by one term.
std::optional<double> dominant_order(const FormulaNode& node, const FormulaBindings& bindings) {
  // An empty sum is zero, which has no order.
  if (node.children.empty()) return std::nullopt;
  std::vector<double> orders;
  orders.reserve(node.children.size());
  for (const FormulaNode& term : node.children) {
    std::optional<double> m = formula_log_magnitude(term, bindings);
    // One term of unknown order spoils the whole sum, since it might be the largest; a term equal
    // to zero counts as unknown too.
    if (!m) return std::nullopt;
    orders.push_back(*m);
  }
  double top = -std::numeric_limits<double>::infinity();
  for (double m : orders) top = std::max(top, m);
  double second = -std::numeric_limits<double>::infinity();
  int at_top = 0;
  for (double m : orders) {
    if (m == top)
      ++at_top;
    else if (m > second)
      second = m;
  }
  // Two terms sharing the top order may cancel, so the top must be unique. Orders 400 and 380 give
  // 400, because the gap of 20 exceeds 17; orders 400 and 390 give nothing. With a single term,
  // second stays at minus infinity and the term's own order is returned.
  if (at_top == 1 && top - second > kDominance) return top;
  return std::nullopt;
}

}  // namespace

std::optional<double> formula_value_log_magnitude(const FormulaNode& node, const FormulaBindings& bindings) {
  TextResult<FormulaComplex> v = formula_value(node, bindings);
  if (!v.ok() || !std::isfinite(v.value().re) || !std::isfinite(v.value().im)) return std::nullopt;
  const double m = complex_mod(v.value());
  // Zero has no logarithm, so it is reported as unknown rather than as minus infinity.
  if (!(m > 0)) return std::nullopt;
  return std::log10(m);
}

bool formula_value_bounded(const FormulaNode& node, const FormulaBindings& bindings) {
  TextResult<FormulaBounded> v = formula_eval(node, bindings);
  if (!v.ok()) return false;
  const FormulaBounded& b = v.value();
  if (!std::isfinite(b.re) || !std::isfinite(b.im) || !std::isfinite(b.err)) return false;
  // The bound may reach half the modulus: 3 with an error of 1.5 passes, with 1.6 it fails. For 1
  // + (-1) sum_eval gives the value 0 with an error of 4 kEps, so a full cancellation fails here.
  return b.err <= 0.5 * std::hypot(b.re, b.im);
}

std::optional<double> formula_log_magnitude(const FormulaNode& node, const FormulaBindings& bindings) {
  switch (node.kind) {
    case FormulaKind::Sum: {
      // The plain value comes first because it accounts for cancellation between terms; dominance
      // is the fallback when that value is zero, not finite or an error.
      if (std::optional<double> m = formula_value_log_magnitude(node, bindings)) return m;
      return dominant_order(node, bindings);
    }
    case FormulaKind::Product: {
      // Adding orders avoids the overflow of the product itself: two factors of 1e200 give 400. An
      // empty product gives 0, the order of 1.
      double total = 0;
      for (const FormulaNode& factor : node.children) {
        std::optional<double> m = formula_log_magnitude(factor, bindings);
        if (!m) return std::nullopt;
        total += *m;
      }
      return total;
    }
    case FormulaKind::Power: {
      if (node.children.size() != 2) return std::nullopt;
      TextResult<FormulaComplex> e = formula_value(node.children[1], bindings);
      if (!e.ok() || !std::isfinite(e.value().re) || e.value().im != 0) return std::nullopt;
      std::optional<double> base = formula_log_magnitude(node.children[0], bindings);
      if (!base) return std::nullopt;
      // log10 |b^e| is e log10 |b| for a real e, so a base of 1e200 squared gives 400 although its
      // value is infinite as a double.
      return e.value().re * *base;
    }
    case FormulaKind::Function: {
      if (!is_exp_call(node)) break;
      if (node.children.empty()) return std::nullopt;
      TextResult<FormulaComplex> a = formula_value(node.children.front(), bindings);
      if (!a.ok() || !std::isfinite(a.value().re) || a.value().im != 0) return std::nullopt;
      // The argument alone fixes the order: exp(1000) overflows, yet its order is 1000 / ln 10,
      // about 434.29.
      return a.value().re / kLn10;
    }
    default: break;
  }
  return formula_value_log_magnitude(node, bindings);
}

bool formula_bounded(const FormulaNode& node, const FormulaBindings& bindings) {
  switch (node.kind) {
    case FormulaKind::Sum: {
      if (formula_value_bounded(node, bindings)) return true;
      // A sum without a usable bounded value needs an order, and then every term must be bounded,
      // even those far below the dominant one.
      if (!formula_log_magnitude(node, bindings)) return false;
      for (const FormulaNode& term : node.children)
        if (!formula_bounded(term, bindings)) return false;
      return true;
    }
    case FormulaKind::Product: {
      for (const FormulaNode& factor : node.children)
        if (!formula_bounded(factor, bindings)) return false;
      return true;
    }
    case FormulaKind::Power: {
      if (node.children.size() != 2) return false;
      TextResult<FormulaBounded> e = formula_eval(node.children[1], bindings);
      if (!e.ok() || e.value().im != 0 || !std::isfinite(e.value().re)) return false;
      // The tolerance below is half a decimal order, or a 1e-9 share of the order once that is
      // larger, which happens above 5e8.
      const double m = formula_log_magnitude(node.children[0], bindings).value_or(0);
      if (!std::isfinite(e.value().err) || !formula_bounded(node.children[0], bindings)) return false;
      // The order of the power, e m, is known to within err(e) |m|.
      return e.value().err * std::abs(m) <= std::max(std::abs(e.value().re * m) * 1e-9, 0.5);
    }
    case FormulaKind::Function: {
      if (!is_exp_call(node)) break;
      if (node.children.empty()) return false;
      TextResult<FormulaBounded> a = formula_eval(node.children.front(), bindings);
      if (!a.ok() || !std::isfinite(a.value().re) || !std::isfinite(a.value().err) || a.value().im != 0) return false;
      // The order of exp(x), x / ln 10, is known to within err(x) / ln 10.
      return a.value().err / kLn10 <= std::max(std::abs(a.value().re / kLn10) * 1e-9, 0.5);
    }
    default: break;
  }
  return formula_value_bounded(node, bindings);
}

std::optional<double> formula_walk(const FormulaNode& node, const FormulaBindings& bindings) {
  switch (node.kind) {
    case FormulaKind::Sum: {
      if (std::optional<double> s = direct_sign(node, bindings)) return s;
      std::optional<double> order = formula_log_magnitude(node, bindings);
      if (!order || node.children.empty()) return std::nullopt;
      // The sign of the term that sets the sum's order.
      for (const FormulaNode& term : node.children) {
        std::optional<double> m = formula_log_magnitude(term, bindings);
        // When the order came from dominant_order it is one term's order unchanged, and
        // recomputing it gives the same double, so exact equality finds that term.
        if (m && *m == *order) return formula_walk(term, bindings);
      }
      return std::nullopt;
    }
    case FormulaKind::Product: {
      double sign = 1;
      // A single factor of unknown sign, zero included, leaves the product's sign unknown.
      for (const FormulaNode& factor : node.children) {
        std::optional<double> s = formula_walk(factor, bindings);
        if (!s) return std::nullopt;
        sign *= *s;
      }
      return sign;
    }
    case FormulaKind::Power: {
      if (node.children.size() != 2) return std::nullopt;
      std::optional<double> s = formula_walk(node.children[0], bindings);
      if (!s) return std::nullopt;
      // A positive base settles the sign without evaluating the exponent.
      if (*s > 0) return 1.0;
      // A negative base: the sign follows a whole exponent's parity.
      TextResult<FormulaComplex> e = formula_value(node.children[1], bindings);
      if (!e.ok()) return std::nullopt;
      const double re = e.value().re;
      // fmod keeps the sign of its first operand, so an exponent of -3 leaves -1; comparing with 0
      // handles odd exponents of either sign.
      if (e.value().im == 0 && re == std::trunc(re)) return std::fmod(re, 2) == 0 ? 1.0 : -1.0;
      return std::nullopt;
    }
    case FormulaKind::Function:
      // Answered without a value, so an exp that overflows or underflows still has a sign.
      if (is_exp_call(node)) return 1.0;
      break;
    default: break;
  }
  return direct_sign(node, bindings);
}

// Searches the whole tree, function arguments included, for a Log1p node; other functions do not
// count.
bool formula_has_function(const FormulaNode& node) {
  if (node.kind == FormulaKind::Function && node.fn == FormulaFn::Log1p) return true;
  for (const FormulaNode& child : node.children)
    if (formula_has_function(child)) return true;
  return false;
}

// Adds up the terms' real values and their own error bounds with name set to value. The override
// goes into a copy, replacing any existing binding, so the caller's bindings stay as they were. A
// term that fails, is not finite or has an imaginary part voids the whole result, but err is not
// checked and may be infinite.
std::optional<FormulaSum> formula_scan(std::span<const FormulaNode> terms, const FormulaBindings& bindings,
                                       const std::string& name, double value) {
  FormulaBindings trial = bindings;
  trial.insert_or_assign(name, value);
  FormulaSum out;
  for (const FormulaNode& term : terms) {
    TextResult<FormulaBounded> t = formula_eval(term, trial);
    if (!t.ok() || !std::isfinite(t.value().re) || t.value().im != 0) return std::nullopt;
    out.sum += t.value().re;
    out.err += t.value().err;
  }
  return out;
}

} // namespace zu
