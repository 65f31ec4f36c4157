//===- expr_print.cpp - The text form of expressions ----------------------===//
//
// The text form of expressions.
#include <algorithm>
#include <numeric>

#include "expr_node.h"
#include "zu/symbolic/canonical.h"

namespace zu {

namespace {

void print_to(const Expr& e, std::string& out);

std::string text_of(const Expr& e) {
  std::string s;
  print_to(e, s);
  return s;
}

void print_rational(const mpq_class& q, std::string& out) {
  out += q.get_num().get_str(10);
  if (q.get_den() != 1) {
    out += '/';
    out += q.get_den().get_str(10);
  }
}

void print_sum(std::span<const Expr> terms, std::string& out) {
  // Print order: a stable sort by falling degree, a rational last among
  // its degree, stored order otherwise.
  std::vector<mpq_class> degree;
  degree.reserve(terms.size());
  for (const Expr& t : terms) degree.push_back(term_degree(t));
  std::vector<std::size_t> order(terms.size());
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    if (degree[a] != degree[b]) return degree[a] > degree[b];
    return !terms[a].is(ExprKind::Rational) && terms[b].is(ExprKind::Rational);
  });
  // The first term as it is; each further one folds its minus sign.
  for (std::size_t i = 0; i < order.size(); ++i) {
    std::string t = text_of(terms[order[i]]);
    if (i == 0) {
      out += t;
    } else if (!t.empty() && t[0] == '-') {
      out += " - ";
      out.append(t, 1, std::string::npos);
    } else {
      out += " + ";
      out += t;
    }
  }
}

void print_power(const Expr& b, const Expr& e, std::string& out) {
  // The base, wrapped when it would read otherwise.
  auto base_text = [&] {
    const bool wrap = b.is(ExprKind::Sum) || b.is(ExprKind::Product) || b.is(ExprKind::Power) ||
                      (b.is(ExprKind::Rational) && (sgn(b.rational()) < 0 || b.rational().get_den() != 1));
    return wrap ? "(" + text_of(b) + ")" : text_of(b);
  };
  // A symbolic exponent.
  if (!e.is(ExprKind::Rational)) {
    out += base_text();
    out += "**";
    const bool bare = e.is(ExprKind::Pi) || e.is(ExprKind::E) || e.is(ExprKind::Symbol);
    out += bare ? text_of(e) : "(" + text_of(e) + ")";
    return;
  }
  // A rational exponent.
  const mpq_class& q = e.rational();
  if (q == mpq_class(1, 2)) {
    out += "sqrt(" + text_of(b) + ")";
  } else if (q == -1) {
    out += "1/" + base_text();
  } else if (q == mpq_class(-1, 2)) {
    out += "1/sqrt(" + text_of(b) + ")";
  } else if (q.get_den() == 1 && sgn(q) > 0) {
    out += base_text() + "**" + q.get_num().get_str(10);
  } else {
    out += base_text() + "**(" + text_of(e) + ")";
  }
}

void print_product(const Expr& e, std::string& out) {
  // The coefficient and the other factors.
  auto f = e.args();
  mpq_class c(1);
  if (f[0].is(ExprKind::Rational)) {
    c = f[0].rational();
    f = f.subspan(1);
  }
  // Powers to negative rational exponents go below the line, as powers
  // to the negated exponents.
  std::vector<Expr> num, den;
  for (const Expr& x : f) {
    if (x.is(ExprKind::Power) && x.exponent().is(ExprKind::Rational) && sgn(x.exponent().rational()) < 0)
      den.push_back(expr_pow(x.base(), rational_node(-x.exponent().rational())));
    else
      num.push_back(x);
  }
  auto factor_text = [](const Expr& x) { return x.is(ExprKind::Sum) ? "(" + text_of(x) + ")" : text_of(x); };
  // Above the line: |numerator of c| unless it is 1 beside other factors.
  std::vector<std::string> top, bottom;
  mpz_class cn = abs(c.get_num());
  if (cn != 1 || num.empty()) top.push_back(cn.get_str(10));
  for (const Expr& x : num) top.push_back(factor_text(x));
  // Below the line: the denominator of c unless 1.
  if (c.get_den() != 1) bottom.push_back(c.get_den().get_str(10));
  for (const Expr& x : den) bottom.push_back(factor_text(x));
  // The sign, the factors above the line, then those below (in brackets when several).
  auto join = [](const std::vector<std::string>& parts) {
    std::string s;
    for (std::size_t i = 0; i < parts.size(); ++i) {
      if (i) s += '*';
      s += parts[i];
    }
    return s;
  };
  if (sgn(c) < 0) out += '-';
  out += join(top);
  if (bottom.size() == 1) {
    out += '/';
    out += bottom[0];
  } else if (bottom.size() > 1) {
    out += "/(" + join(bottom) + ")";
  }
}

void print_to(const Expr& e, std::string& out) {
  switch (e.kind()) {
    case ExprKind::Rational: print_rational(e.rational(), out); return;
    case ExprKind::Pi: out += "pi"; return;
    case ExprKind::E: out += "E"; return;
    case ExprKind::Symbol: out += e.name(); return;
    case ExprKind::Zoo: out += "zoo"; return;
    case ExprKind::Nan: out += "nan"; return;
    case ExprKind::Function:
      out += function_name(e.function());
      out += '(';
      print_to(e.argument(), out);
      out += ')';
      return;
    case ExprKind::Sum: print_sum(e.args(), out); return;
    case ExprKind::Power: print_power(e.base(), e.exponent(), out); return;
    case ExprKind::Product: print_product(e, out); return;
  }
}

}  // namespace

std::string expr_print(const Expr& e) {
  std::string out;
  print_to(e, out);
  return out;
}

mpq_class term_degree(const Expr& e) {
  switch (e.kind()) {
    case ExprKind::Symbol: return 1;
    case ExprKind::Power:
      if (e.base().is(ExprKind::Symbol) && e.exponent().is(ExprKind::Rational)) return e.exponent().rational();
      return 0;
    case ExprKind::Product: {
      mpq_class d;
      for (const Expr& f : e.args()) d += term_degree(f);
      return d;
    }
    default: return 0;
  }
}

} // namespace zu
