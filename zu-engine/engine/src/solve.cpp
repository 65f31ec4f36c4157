//===- solve.cpp - Solving a capability and assembling its answer ---------===//
//
// The solve of one capability: names, values, required inputs, whole numbers,
// conditions, then the compute hook. Every failure is an answer; the checks
// run in a fixed order and the first that fails decides.
#include "zu/engine/solve.h"

#include <unicode/uchar.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "zu/engine/coerce.h"
#include "zu/engine/formula.h"
#include "zu/base/num.h"
#include "zu/engine/quantity_messages.h"
#include "zu/engine/relation_solve.h"
#include "zu/engine/units.h"
#include "zu/base/text.h"
#include "zu/runtime/work_budget.h"

namespace zu {

namespace {

// The longest prefix of `s` from `at` in the form digits["."[digits]] or
// "."digits, then an exponent only when a digit follows its optional sign.
// Returns the end of the prefix and whether it holds a digit of the mantissa.
// Digits may be grouped by single "_" between two digits ("1_000"), as
// Python writes them and as float() and the question reader read them.
std::size_t digits_end(std::string_view s, std::size_t i) {
  while (i < s.size() && (is_ascii_digit(s[i]) || (s[i] == '_' && i > 0 && is_ascii_digit(s[i - 1]) &&
                                                    i + 1 < s.size() && is_ascii_digit(s[i + 1]))))
    ++i;
  return i;
}

std::pair<std::size_t, bool> scan_number(std::string_view s, std::size_t at) {
  std::size_t i = at;
  bool digits = false;
  if (i < s.size() && is_ascii_digit(s[i])) i = digits_end(s, i), digits = true;
  if (i < s.size() && s[i] == '.') {
    std::size_t j = i + 1;
    bool fraction = false;
    if (j < s.size() && is_ascii_digit(s[j])) j = digits_end(s, j), fraction = true;
    // "." alone after no digits is not part of a number.
    if (digits || fraction) {
      i = j;
      digits = true;
    }
  }
  if (digits && i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    std::size_t j = i + 1;
    if (j < s.size() && (s[j] == '+' || s[j] == '-')) ++j;
    if (j < s.size() && is_ascii_digit(s[j])) i = digits_end(s, j);
  }
  return {i, digits};
}

// An ASCII letter other than the exponent's e, or any alphabetic character
// from U+00AA up: a plain number holds none.
bool has_letter(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size()) {
    char32_t c = utf8_next(s, i);
    if (c < 0x80) {
      bool ascii_letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
      if (ascii_letter && c != 'e' && c != 'E') return true;
    } else if (c >= 0xAA && u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_ALPHABETIC)) {
      return true;
    }
  }
  return false;
}

std::string without_white_space(std::string_view s) {
  std::string out;
  std::size_t i = 0;
  while (i < s.size()) {
    std::size_t start = i;
    if (!is_white_space(utf8_next(s, i))) out.append(s.substr(start, i - start));
  }
  return out;
}


const CapabilityInput* find_declared(const Capability& c, std::string_view symbol) {
  for (const CapabilityInput& in : c.inputs)
    if (in.symbol == symbol) return &in;
  return nullptr;
}

Answer unknown_capability(std::string_view key) {
  return make_answer(Outcome::InvalidInput, "unknown capability '" + std::string(key) + "'");
}

// Numbers beyond the double range read as infinities, and an unreadable JSON
// number arrives as NaN; neither is a value any procedure can use.
Answer not_finite(std::string_view name, const EngineValue& value) {
  return make_answer(Outcome::InvalidInput,
                     std::string(name) + ": " + given_value_text(value) + " is not a finite number.");
}

}  // namespace

NumberRead read_number_input(const Model& model, const CapabilityInput& input, const EngineValue& value) {
  NumberRead out;
  auto kind = model.kinds.find(input.kind);
  // A plain number: no unit is read, nothing is converted.
  if (input.kind == "number" || kind == model.kinds.end()) {
    std::optional<double> x = read_plain_number(value);
    if (!x) return out.fault = NumberReadFault::NotANumber, out;
    if (!std::isfinite(*x)) return out.fault = NumberReadFault::NotFinite, out;
    out.si = *x;
    return out;
  }
  // A quantity: its number and unit text, the kind's unit when none is written.
  const QuantityKind& k = kind->second;
  std::optional<QuantityText> q = split_quantity_text(value, k.unit);
  if (!q) return out.fault = NumberReadFault::NotAQuantity, out;
  auto unit = parse_quantity(q->unit);
  if (!unit.ok()) return out.fault = NumberReadFault::NotAQuantity, out;
  // The unit must measure the kind's dimension.
  const Unit& u = unit.value();
  if (u.dimension != k.dimension) {
    out.fault = NumberReadFault::WrongDimension;
    out.unit = q->unit;
    return out;
  }
  const double si = to_si(q->number, u, k.difference);
  if (!std::isfinite(si)) return out.fault = NumberReadFault::NotFinite, out;
  out.si = si;
  return out;
}

namespace {

// The working state of one solve; nothing survives the call.
struct Reading {
  Bindings bindings;
  std::vector<std::string> order;  // symbols in the order they first entered bindings
  InputMap arguments;
  Choices choices;

  void bind_number(const std::string& symbol, double si) {
    if (!bindings.count(symbol)) order.push_back(symbol);
    bindings[symbol] = si;
    arguments.insert_or_assign(symbol, TypedValue{TypedValue::Number{si}});
  }
};

// Reads one given input into the working state; an answer when it cannot.
std::optional<Answer> read_input(const Model& model, const Capability& cap, const std::string& name,
                                 const EngineValue& value, Reading& r) {
  // The name must be a declared input; the answer lists those it takes.
  const CapabilityInput* in = find_declared(cap, name);
  if (!in) {
    std::vector<std::string> takes;
    for (const CapabilityInput& d : cap.inputs) takes.push_back(d.symbol + " (" + d.meaning + ")");
    return make_answer(Outcome::InvalidInput,
                       "'" + name + "' is not an input of " + cap.key + ". It takes: " + join(takes, ", ") + ".");
  }

  // The declared type chooses the reading; only a native procedure takes
  // inputs other than numbers and choices.
  const bool number_reading = in->type.empty() || in->type == "number";
  if (!number_reading && in->type != "choice" && !cap.native)
    return make_answer(Outcome::InvalidInput, name + ": a " + in->type + " input is not supported by this build.");

  if (number_reading) {
    NumberRead read = read_number_input(model, *in, value);
    if (read.si) {
      r.bind_number(in->symbol, *read.si);
      return std::nullopt;
    }
    switch (read.fault) {
      case NumberReadFault::NotANumber:
        return make_answer(Outcome::InvalidInput, name + "=" + given_value_text(value) + " is not a number.");
      case NumberReadFault::NotFinite: return not_finite(name, value);
      case NumberReadFault::NotAQuantity: return quantity_read_error(name, value, model.kinds.at(in->kind));
      case NumberReadFault::WrongDimension: return wrong_dimension_error(name, model.kinds.at(in->kind), read.unit);
    }
  }

  // Any other type is coerced by the declared type; never bound as a number.
  CoerceResult coerced = coerce_input(*in, value);
  if (auto* refusal = std::get_if<CoerceRefusal>(&coerced)) {
    if (refusal->message) return make_answer(Outcome::InvalidInput, *refusal->message + ".");
    return make_answer(Outcome::InvalidInput,
                       name + ": expected a " + in->type + ", got " + given_value_text(value) + ".");
  }
  TypedValue& typed = std::get<TypedValue>(coerced);
  if (in->type == "choice")
    if (const auto* word = std::get_if<TypedValue::Text>(&typed.v)) r.choices[in->symbol] = word->value;
  r.arguments.insert_or_assign(in->symbol, std::move(typed));
  return std::nullopt;
}

// A formula's value over the bindings; nothing when it cannot be evaluated
// (the evaluator's message is for the model's author, not the user).
std::optional<std::complex<double>> formula_complex(const FormulaNode& formula, const Bindings& bindings) {
  TextResult<FormulaComplex> v = formula_value(formula, bindings);
  if (!v.ok()) return std::nullopt;
  return std::complex<double>(v.value().re, v.value().im);
}

// A double whose exponent bits are all zero: 0 or subnormal, where an
// underflow may hide.
bool zero_or_subnormal(double x) { return x == 0 || std::fpclassify(x) == FP_SUBNORMAL; }

// The largest relative mismatch of the capability's equations at the inputs
// and the computed outputs. An equation that cannot be evaluated, or whose
// mismatch is NaN, fails the check: a check that could not be made must not
// pass the values as checked.
double equations_residual(const Capability& cap, const Bindings& checked) {
  double residual = 0;
  for (const Equation& eq : cap.equations) {
    TextResult<FormulaComplex> l = formula_value(eq.lhs, checked);
    TextResult<FormulaComplex> rhs = formula_value(eq.rhs, checked);
    if (!l.ok() || !rhs.ok()) {
      residual = std::numeric_limits<double>::infinity();
      continue;
    }
    const FormulaComplex a = l.value(), b = rhs.value();
    const double error = complex_mod({a.re - b.re, a.im - b.im}) /
                         std::max(complex_mod(a) + complex_mod(b), 1.0);
    if (std::isnan(error)) residual = std::numeric_limits<double>::infinity();
    if (error > residual) residual = error;
  }
  return residual;
}

// The equation path of a capability the engine computes itself: each
// output's formula over the bindings, then the equations as a check.
Answer solve_equations(const Model& model, const Capability& cap, std::vector<SiInput> given, const Reading& r) {
  // Every output has a formula with a real, finite value.
  std::vector<OutputValue> values;
  Bindings checked = r.bindings;
  for (const CapabilityOutput& out : cap.outputs) {
    // A model without a formula for an output cannot be computed here.
    if (!out.expr) return internal_error_answer();
    TextResult<FormulaComplex> v = formula_value(*out.expr, r.bindings);
    if (!v.ok() || !std::isfinite(v.value().re) || !std::isfinite(v.value().im)) return internal_error_answer();
    const double re = v.value().re, im = v.value().im;
    if (std::abs(im) > 1e-12 * std::max(std::abs(re), 1.0))
      return invalid_input_answer(cap, given, out.symbol + " has no real value for these inputs");
    // A zero may be an underflow; the formula's structure tells how small.
    if (zero_or_subnormal(re)) {
      std::optional<double> order = formula_log_magnitude(*out.expr, r.bindings);
      if (order && std::isfinite(*order) && *order < -307)
        return invalid_input_answer(
            cap, given,
            "with these inputs, " + out.symbol + " comes out at about 1e" +
                std::to_string(static_cast<long long>(std::floor(*order))) +
                ", smaller than the smallest number this program can represent (about 1e-308): it is "
                "effectively zero");
    }
    // re + 0.0 writes a negative zero as 0.
    values.push_back({out.symbol, EngineValue(JsonValue::number(json_double_text(re + 0.0))),
                      unit_of_kind(model, out.kind)});
    checked[out.symbol] = re + 0.0;
  }

  const double residual = equations_residual(cap, checked);
  return finish_outcome(cap, std::move(values), std::move(given), residual, r.choices, model);
}

// The number of items of a list input; nothing for any other value.
std::optional<std::size_t> list_length(const TypedValue& v) {
  if (const auto* x = std::get_if<TypedValue::Vector>(&v.v)) return x->values.size();
  if (const auto* x = std::get_if<TypedValue::Matrix>(&v.v)) return x->rows.size();
  if (const auto* x = std::get_if<TypedValue::Edges>(&v.v)) return x->edges.size();
  return std::nullopt;
}

// Why a request that ran out of work is refused: the work is what grows
// with the lists given, so the longest list is named (the first declared of
// equal ones).
std::string work_refusal_text(const Capability& cap, const InputMap& arguments) {
  const std::string limit = "more than " + std::to_string(kSolveWorkSteps) + " steps of work";
  const CapabilityInput* longest = nullptr;
  std::size_t most = 0;
  for (const CapabilityInput& in : cap.inputs) {
    auto it = arguments.find(in.symbol);
    if (it == arguments.end()) continue;
    std::optional<std::size_t> n = list_length(it->second);
    if (n && *n > most) longest = &in, most = *n;
  }
  if (!longest) return "these inputs need " + limit + ", more than one answer may take";
  return "with " + std::to_string(most) + " entries in " + longest->symbol + ", these inputs need " + limit +
         ", more than one answer may take; give fewer entries";
}

// The compute hook under the solve's work budget, or under the caller's
// limit when that is tighter (a figure's re-solve). Nothing when the solve's
// own budget ran out: whatever the hook made of the exhausted budget (an
// internal failure, a failed self-check) is not the answer. The caller's
// limit and exhausted mark are left as they were.
std::optional<NativeResult> compute_within_budget(const Model& model, const Capability& cap,
                                                  const InputMap& arguments) {
  WorkBudget& wb = WorkBudget::current();
  const std::uint64_t outer = wb.limit();
  const bool outer_exhausted = wb.exhausted();
  const std::uint64_t c0 = wb.steps();
  const std::uint64_t own =
      c0 > WorkBudget::kNoLimit - kSolveWorkSteps ? WorkBudget::kNoLimit : c0 + kSolveWorkSteps;
  const bool bounded_here = own < outer;
  if (bounded_here) wb.set_limit(own);
  NativeResult result = model.compute(cap.key, arguments);
  wb.set_limit(outer);
  if (bounded_here && wb.steps() > own) {
    if (!outer_exhausted) wb.clear_exhausted();
    return std::nullopt;
  }
  return result;
}

}  // namespace

// [SECTION] Reading numbers

std::optional<double> read_decimal(std::string_view text) {
  std::string_view body = text;
  if (!body.empty() && (body.front() == '+' || body.front() == '-')) body.remove_prefix(1);
  const bool word = equals_ignoring_ascii_case(body, "inf") || equals_ignoring_ascii_case(body, "infinity") ||
                    equals_ignoring_ascii_case(body, "nan");
  if (!word) {
    auto [end, digits] = scan_number(body, 0);
    if (!digits || end != body.size()) return std::nullopt;
  }
  // The form is checked; Python's float() reads it to the nearest double.
  return parse_float_text(text);
}

std::optional<double> read_plain_number(const EngineValue& value) {
  if (value.is_int()) return static_cast<double>(value.as_int());
  if (value.is_float()) return value.as_float();
  if (value.is_json() && value.json().is_bool()) return value.json().as_bool() ? 1.0 : 0.0;
  // A JSON number kept as written: one beyond the double range.
  if (value.is_json() && value.json().is_number())
    return json_number_to_double(value.json().number_text()).value_or(std::numeric_limits<double>::infinity());
  if (!value.is_text()) return std::nullopt;

  // Blanks anywhere are separators a person typed ('1 000').
  const std::string s = without_white_space(value.as_text());
  if (s.empty()) return std::nullopt;
  if (std::size_t slash = s.find('/'); slash != std::string::npos) {
    std::optional<double> num = read_decimal(std::string_view(s).substr(0, slash));
    std::optional<double> den = read_decimal(std::string_view(s).substr(slash + 1));
    if (!num || !den || *den == 0) return std::nullopt;
    return *num / *den;
  }
  if (has_letter(s)) return std::nullopt;
  return read_decimal(s);
}

std::optional<QuantityText> split_quantity_text(const EngineValue& value, std::string_view default_unit) {
  if (value.is_int()) return QuantityText{static_cast<double>(value.as_int()), std::string(default_unit)};
  if (value.is_float()) return QuantityText{value.as_float(), std::string(default_unit)};
  if (value.is_json() && value.json().is_number())
    return QuantityText{json_number_to_double(value.json().number_text()).value_or(std::numeric_limits<double>::infinity()),
                        std::string(default_unit)};
  if (!value.is_text()) return std::nullopt;

  const std::string& s = value.as_text();
  std::size_t start = 0;
  // Skip leading white space; an empty or blank text fails.
  while (start < s.size()) {
    std::size_t next = start;
    if (!is_white_space(utf8_next(s, next))) break;
    start = next;
  }
  if (start == s.size()) return std::nullopt;
  // An optional sign, but not as the last character.
  std::size_t at = start;
  if (s[at] == '+' || s[at] == '-') {
    if (at + 1 == s.size()) return std::nullopt;
    ++at;
  }
  // The number, then the unit text after it.
  auto [end, digits] = scan_number(s, at);
  if (!digits) return std::nullopt;
  std::optional<double> x = read_decimal(std::string_view(s).substr(start, end - start));
  if (!x) return std::nullopt;
  std::string unit(trim_white_space(std::string_view(s).substr(end)));
  if (unit.empty()) unit = default_unit;
  return QuantityText{*x, std::move(unit)};
}

bool condition_holds(std::string_view op, std::optional<std::complex<double>> difference) {
  if (!difference) return false;
  const double re = difference->real(), im = difference->imag();
  // A value with a sizeable imaginary part has no sign to test.
  if (!(std::abs(im) <= 1e-12 * std::max(std::abs(re), 1.0))) return false;
  const double d = re;
  if (op == ">") return d > 0;
  if (op == "<") return d < 0;
  if (op == ">=") return d >= 0;
  if (op == "<=") return d <= 0;
  if (op == "!=") return std::abs(d) > 1e-12;
  // Equality of computed values is never exact enough to test.
  return false;
}

// [SECTION] Solving

Answer solve(const Model& model, std::string_view key, std::span<const GivenInput> inputs,
             std::optional<std::string_view> target) {
  // A capability wins over a relation of the same key.
  if (find_capability(model.procedures, key)) return run_capability(model, key, inputs);
  // Otherwise a relation, solved for its target.
  for (const Relation& relation : model.relations)
    if (relation.key == key) return solve_relation(model, relation, inputs, target);
  // A key that names neither is the caller's mistake, not the engine's.
  return unknown_capability(key);
}

Answer run_capability(const Model& model, std::string_view key, std::span<const GivenInput> inputs) {
  const Capability* cap = find_capability(model.procedures, key);
  if (!cap) return unknown_capability(key);

  Reading r;

  // Each given input completely, in the order given: an early input's bad
  // value wins over a later input's unknown name.
  for (const auto& [name, value] : inputs)
    if (std::optional<Answer> refused = read_input(model, *cap, name, value, r)) return std::move(*refused);

  // Missing inputs are looked for only once every given one has read, and
  // all of them are named at once, in declaration order.
  std::vector<std::string> missing, meanings;
  for (const CapabilityInput& in : cap->inputs)
    if (in.required && !r.arguments.count(in.symbol)) {
      missing.push_back(in.symbol);
      meanings.push_back(in.meaning);
    }
  if (!missing.empty())
    return make_answer(Outcome::NeedsInput, cap->key + " needs " + join(missing, ", ") + " (" +
                                                join(meanings, "; ") + "). Example: " + cap->structured_example + ".");

  // The given pairs: number inputs in the order first given, last values.
  std::vector<SiInput> given;
  given.reserve(r.order.size());
  for (const std::string& symbol : r.order) given.push_back({symbol, r.bindings.at(symbol)});

  // Whole numbers for integer kinds; every bound value is finite by now,
  // as reading refused infinities and NaN.
  for (const CapabilityInput& in : cap->inputs) {
    if (in.kind != "integer") continue;
    auto it = r.bindings.find(in.symbol);
    if (it != r.bindings.end() && !(it->second == std::trunc(it->second)))
      return invalid_input_answer(*cap, given, in.symbol + " must be a whole number");
  }

  // Conditions, in order, before anything is computed. A condition that
  // cannot be evaluated, or has no real value, does not hold.
  for (const Condition& condition : cap->conditions)
    if (!condition_holds(condition.op, formula_complex(condition.diff, r.bindings)))
      return invalid_input_answer(*cap, given, "the condition " + condition.text + " does not hold for these inputs");

  if (!cap->native) return solve_equations(model, *cap, std::move(given), r);
  if (!model.compute) return internal_error_answer();
  std::optional<NativeResult> computed = compute_within_budget(model, *cap, r.arguments);
  if (!computed) return invalid_input_answer(*cap, given, work_refusal_text(*cap, r.arguments));
  NativeResult& result = *computed;
  if (auto* refused = std::get_if<NativeRefused>(&result)) return invalid_input_answer(*cap, given, refused->message);
  if (std::holds_alternative<NativeFailed>(result)) return internal_error_answer();
  NativeValues& out = std::get<NativeValues>(result);
  std::vector<OutputValue> values = map_native_values(std::move(out.values), *cap, model);
  Answer a = finish_outcome(*cap, std::move(values), std::move(given), out.residual, r.choices, model, r.arguments);
  if (a.outcome == Outcome::Solved) a.warnings = std::move(out.warnings);
  return a;
}

} // namespace zu
