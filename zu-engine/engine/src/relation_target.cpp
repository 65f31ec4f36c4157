//===- relation_target.cpp - Computing one quantity of a relation from its forms --===//
//
// Computing one quantity of a relation from its stored forms. A form that
// overflows, underflows or cancels is not simply wrong: each case is kept
// apart so the message can say what happened, and only a candidate that
// satisfies the relation itself is ever admitted.
#include <algorithm>
#include <cmath>
#include <limits>

#include "zu/engine/formula.h"
#include "zu/engine/relation_solve.h"

namespace zu {

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

bool finite(const FormulaComplex& z) { return std::isfinite(z.re) && std::isfinite(z.im); }

std::optional<FormulaComplex> real_value(const FormulaNode& f, const Bindings& b) {
  TextResult<FormulaComplex> v = formula_value(f, b);
  if (!v.ok()) return std::nullopt;
  return v.value();
}

std::optional<FormulaBounded> bounded_value(const FormulaNode& f, const Bindings& b) {
  TextResult<FormulaBounded> v = formula_eval(f, b);
  if (!v.ok()) return std::nullopt;
  return v.value();
}

bool breaks_sign(std::string_view sign, double v) {
  if (sign == "nonnegative") return v < 0;
  if (sign == "positive") return !(v > 0);
  return false;
}

// The residual check as the admission of a candidate uses it.
bool check_passes(const RelationCheck& c) { return !(c.residual > 1e-9 && c.residual > 4 * c.error_sum); }

// The state the variants share; a flag set again takes the later numbers.
struct Search {
  struct Admitted {
    double value, error;
  };
  std::vector<Admitted> admitted;
  std::vector<double> rejected;
  std::optional<double> out_of_range;                  // order of magnitude
  std::optional<std::pair<double, double>> bad_sign;   // (sign, order)
  bool unreliable = false;
};

// The first formula among `form` and then `variants` whose magnitude can be
// trusted.
const FormulaNode* first_bounded(const FormVariant& fv, const Bindings& b) {
  if (formula_bounded(fv.form, b)) return &fv.form;
  for (const FormulaNode& f : fv.variants)
    if (formula_bounded(f, b)) return &f;
  return nullptr;
}

// A variant with no finite value: its order of magnitude, when it can be
// trusted, tells an overflow from a value of an impossible sign.
void overflow_test(const FormVariant& fv, const Bindings& b, std::string_view sign, Search& s) {
  const FormulaNode* f = first_bounded(fv, b);
  if (f == nullptr) {
    if (formula_has_function(fv.form)) s.unreliable = true;
    return;
  }
  std::optional<double> m = formula_log_magnitude(*f, b);
  if (!m || !(*m > 307)) return;
  std::optional<double> sgn = formula_walk(*f, b);
  if (!sgn) {
    s.unreliable = true;
  } else if ((sign == "nonnegative" && *sgn < 0) || (sign == "positive" && *sgn <= 0)) {
    s.bad_sign = std::make_pair(*sgn, *m);
  } else {
    s.out_of_range = *m;
  }
}

// Newton steps on the residual from a candidate; the value and its error
// estimate, or the candidate unchanged with an infinite estimate when the
// residual cannot be evaluated.
std::pair<double, double> polish(const Relation& r, const std::string& target, const Bindings& b, double v) {
  auto residual = [&](double x) { return formula_scan(r.residual_terms, b, target, x); };
  std::optional<FormulaSum> at = residual(v);
  if (!at) return {v, kInf};
  double x = v, S = at->sum, B = at->err, d = 0;
  for (int step = 0; step < 6; ++step) {
    const double h = std::max(std::abs(x), 1e-300), delta = 1e-7 * h;
    std::optional<FormulaSum> up = residual(x + delta), down = residual(x - delta);
    if (!up || !down) return {v, kInf};
    d = (up->sum - down->sum) / (2 * delta);
    if (S == 0 || std::abs(S) <= 2 * B || d == 0 || !std::isfinite(d)) break;
    const double next = x - S / d;
    if (!std::isfinite(next) || std::abs(next - x) > 0.001 * h) break;
    std::optional<FormulaSum> there = residual(next);
    if (!there) return {v, kInf};
    if (std::abs(there->sum) >= std::abs(S)) break;
    x = next, S = there->sum, B = there->err;
  }
  const double E = (d == 0 || !std::isfinite(d)) ? kInf : (B + std::abs(S)) / std::abs(d);
  return {x, E};
}

// A closed form picked for the target, and its value.
struct Choice {
  const FormulaNode* form = nullptr;
  FormulaComplex value{};
};

// The first closed form with a finite value; nothing when `form` fails.
// `form` comes first; only a non-finite value (not a failure) moves on to
// `alt` and then `variants`. A null `form` in the result: none was finite.
std::optional<Choice> first_finite_form(const FormVariant& fv, const Bindings& b) {
  std::optional<FormulaComplex> first = real_value(fv.form, b);
  if (!first) return std::nullopt;
  Choice c;
  if (finite(*first)) {
    c.form = &fv.form, c.value = *first;
    return c;
  }
  if (fv.alt)
    if (std::optional<FormulaComplex> a = real_value(*fv.alt, b); a && finite(*a)) c.form = &*fv.alt, c.value = *a;
  for (std::size_t i = 0; c.form == nullptr && i < fv.variants.size(); ++i)
    if (std::optional<FormulaComplex> a = real_value(fv.variants[i], b); a && finite(*a))
      c.form = &fv.variants[i], c.value = *a;
  return c;
}

// Precision: the variant with the smallest relative error bound wins.
void prefer_most_precise(const FormVariant& fv, const Bindings& b, Choice& c) {
  // The chosen form's bound, evaluated again only when the choice changes.
  std::optional<FormulaBounded> ec = bounded_value(*c.form, b);
  if (!ec) return;
  for (const FormulaNode& f : fv.variants) {
    std::optional<FormulaBounded> ef = bounded_value(f, b);
    if (!ef) continue;
    const double mod_f = complex_mod({ef->re, ef->im}), mod_c = complex_mod(c.value);
    if (!std::isfinite(ef->re) || !std::isfinite(ef->im) || !(mod_f > 0)) continue;
    const double rel_c = mod_c == 0 ? kInf : ec->err / mod_c;
    if (ef->err / mod_f < rel_c) c.form = &f, c.value = {ef->re, ef->im}, ec = ef;
  }
}

// Trust: prefer a formula whose magnitude can be vouched for.
void prefer_bounded(const FormVariant& fv, const Bindings& b, Choice& c) {
  if (formula_bounded(*c.form, b)) return;
  for (const FormulaNode& f : fv.variants)
    if (formula_bounded(f, b))
      if (std::optional<FormulaComplex> a = real_value(f, b); a && finite(*a)) {
        c.form = &f, c.value = *a;
        return;
      }
}

// Classifies the value found: a subnormal or an untrustworthy zero is noted
// on the search, and so is a complex value passed over. True when the value
// is a real candidate to go on with.
bool is_real_candidate(const FormVariant& fv, const Bindings& b, std::string_view sign, const Choice& c, Search& s) {
  const double re = c.value.re, im = c.value.im;
  if (im == 0 && re != 0 && std::fpclassify(re) == FP_SUBNORMAL) {
    s.out_of_range = std::log10(std::abs(re));
    return false;
  }
  const bool zero = re == 0 && im == 0;
  if (zero && !formula_bounded(*c.form, b) && formula_has_function(*c.form)) {
    const FormulaNode* f = first_bounded(fv, b);
    if (f == nullptr) {
      s.unreliable = true;
      return false;
    }
    if (sign == "positive") {
      std::optional<double> m = formula_log_magnitude(*f, b);
      if (m && *m < -307)
        s.out_of_range = *m;
      else
        s.unreliable = true;
      return false;
    }
  }
  if (zero && sign == "positive") {
    std::optional<double> m = formula_log_magnitude(*c.form, b);
    if (m && *m < -307) {
      s.out_of_range = *m;
      return false;
    }
  }
  return !(std::abs(im) > 1e-9 * std::max(std::abs(re), 1.0));
}

// Admission: a candidate that keeps its sign rule, satisfies the relation
// and is not a repeat of one already admitted.
void admit(const Relation& r, const std::string& target, const Bindings& b, std::string_view sign, double v,
           double bound, double E, Search& s) {
  if (breaks_sign(sign, v)) {
    s.rejected.push_back(v);
    return;
  }
  Bindings at = b;
  at[target] = v;
  std::optional<RelationCheck> check = verify_relation(r, at);
  if (!check || !check_passes(*check)) return;
  for (const Search::Admitted& a : s.admitted)
    if (std::abs(a.value - v) <= 1e-6 * std::max(std::abs(a.value), 1.0)) return;
  double error = std::isnan(bound) ? E : std::isnan(E) ? bound : std::min(bound, E);
  s.admitted.push_back({v, error});
}

void examine(const Relation& r, const std::string& target, const Bindings& b, std::string_view sign,
             const FormVariant& fv, Search& s) {
  std::optional<Choice> chosen = first_finite_form(fv, b);
  if (!chosen) return;
  if (chosen->form == nullptr) return overflow_test(fv, b, sign, s);
  prefer_most_precise(fv, b, *chosen);
  prefer_bounded(fv, b, *chosen);
  if (!is_real_candidate(fv, b, sign, *chosen, s)) return;

  // A value inside its own error bound is zero; any other is polished on
  // the relation's residual.
  double v = chosen->value.re + 0.0;
  std::optional<FormulaBounded> eb = bounded_value(*chosen->form, b);
  const double bound = eb ? eb->err : kInf;
  double E = kInf;
  if (v != 0 && eb && bound >= std::abs(v)) v = 0;
  if (v != 0) std::tie(v, E) = polish(r, target, b, v);
  admit(r, target, b, sign, v, bound, E, s);
}

}  // namespace

std::optional<RelationCheck> verify_relation(const Relation& relation, const Bindings& bindings) {
  double sum_re = 0, sum_im = 0, errors = 0, moduli = 0, bounded = 0;
  for (const FormulaNode& f : relation.residual_terms) {
    std::optional<FormulaBounded> v = bounded_value(f, bindings);
    if (!v || !std::isfinite(v->re) || !std::isfinite(v->im)) return std::nullopt;
    sum_re += v->re, sum_im += v->im, errors += v->err;
    moduli += complex_mod({v->re, v->im});
  }
  for (const FormulaNode& f : relation.residual_bounded) {
    std::optional<FormulaComplex> v = real_value(f, bindings);
    if (!v || !finite(*v)) return std::nullopt;
    bounded += complex_mod(*v);
  }
  const double scale = std::isnan(bounded) ? moduli : std::max(moduli, bounded);
  if (!(scale > 0)) return RelationCheck{0, 0};
  return RelationCheck{complex_mod({sum_re, sum_im}) / scale, errors / scale};
}

TargetResult solve_target(const Relation& relation, const std::string& target, const Bindings& bindings) {
  TargetResult out;
  out.name = target;
  // Given values against their sign rules; the first violation wins.
  for (const RelationSymbol& sym : relation.symbols) {
    auto it = bindings.find(sym.name);
    if (it != bindings.end() && breaks_sign(sym.sign, it->second)) {
      out.tag = TargetTag::InputOutOfRange;
      out.name = sym.name;
      out.value = it->second;
      return out;
    }
  }
  const RelationSymbol* t = find_relation_symbol(relation.symbols, target);
  const std::string sign = t ? t->sign : "any";
  auto forms = relation.forms.find(target);
  if (forms == relation.forms.end() || forms->second.empty()) return out;  // NoValue

  Search s;
  for (const FormVariant& fv : forms->second) examine(relation, target, bindings, sign, fv, s);

  if (s.admitted.size() == 1) {
    const auto [v, e] = s.admitted.front();
    if (std::isfinite(e) && e >= std::abs(v)) {
      // Not distinguishable from zero.
      if (sign == "positive") {
        out.tag = TargetTag::NoAdmissibleValue;
        out.values = {0.0};
        return out;
      }
      out.tag = TargetTag::Solved, out.value = 0, out.error = e;
      return out;
    }
    out.tag = TargetTag::Solved, out.value = v, out.error = e;
    return out;
  }
  if (s.admitted.size() >= 2) {
    out.tag = TargetTag::SeveralValues;
    for (const Search::Admitted& a : s.admitted) out.values.push_back(a.value);
    return out;
  }
  if (s.out_of_range) {
    out.tag = TargetTag::OutOfDoubleRange, out.order = *s.out_of_range;
  } else if (s.bad_sign) {
    out.tag = TargetTag::ImpossibleSign, out.sign = s.bad_sign->first, out.order = s.bad_sign->second;
  } else if (s.unreliable) {
    out.tag = TargetTag::Unreliable;
  } else if (!s.rejected.empty()) {
    out.tag = TargetTag::NoAdmissibleValue, out.values = s.rejected;
  }
  return out;
}

} // namespace zu
