//===- outcome.cpp - The answer builders: refusals, errors, final answers --===//
//
// The answer builders: plain refusals, refusals that carry the inputs read,
// the fixed internal error, and the final answer of a computed capability.
#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "zu/base/num.h"
#include "zu/engine/formula.h"
#include "zu/engine/solve.h"

namespace zu {

namespace {

// A procedure's self-check must agree to this relative residual before its
// numbers are shown.
constexpr double kResidualLimit = 1e-9;

const CapabilityOutput* find_output(const Capability& c, std::string_view symbol) {
  for (const CapabilityOutput& o : c.outputs)
    if (o.symbol == symbol) return &o;
  return nullptr;
}

const CapabilityInput* find_input(const Capability& c, std::string_view symbol) {
  for (const CapabilityInput& in : c.inputs)
    if (in.symbol == symbol) return &in;
  return nullptr;
}

// The primary output as the answer's value: only a JSON number that reads as
// a finite double counts; text and other forms leave the value absent.
std::optional<double> primary_number(const EngineValue& v) {
  if (!v.is_json() || !v.json().is_number()) return std::nullopt;
  std::optional<double> x = json_number_to_double(v.json().number_text());
  if (!x || !std::isfinite(*x)) return std::nullopt;
  return x;
}

// A primary output that stands for a number with no finite value: null is
// how an infinity or NaN of a procedure reaches the engine.
bool is_non_finite_number(const EngineValue& v) {
  if (v.is_float()) return !std::isfinite(v.as_float());
  if (!v.is_json()) return false;
  if (v.json().is_null()) return true;
  return v.json().is_number() && !primary_number(v);
}

// A value with a number that is not finite anywhere inside: a list's
// element or an object's member too, so a list output with a null in it
// is never shown as solved.
bool holds_non_finite_number(const JsonValue& v) {
  if (v.is_null()) return true;
  if (v.is_number()) {
    std::optional<double> x = json_number_to_double(v.number_text());
    return !x || !std::isfinite(*x);
  }
  if (v.is_array())
    return std::any_of(v.items().begin(), v.items().end(), holds_non_finite_number);
  if (v.is_object())
    return std::any_of(v.members().begin(), v.members().end(),
                       [](const JsonMember& m) { return holds_non_finite_number(m.value); });
  return false;
}

bool holds_non_finite_number(const EngineValue& v) {
  if (v.is_float()) return !std::isfinite(v.as_float());
  return v.is_json() && holds_non_finite_number(v.json());
}

std::vector<UsedInput> used_inputs(const Capability& c, std::span<const SiInput> given, const Choices& choices,
                                   const Model& model) {
  std::vector<UsedInput> used;
  // Inputs read as numbers, in the order first given.
  for (const SiInput& g : given) {
    const CapabilityInput* in = find_input(c, g.symbol);
    used.push_back({g.symbol, in ? unit_of_kind(model, in->kind) : std::string(), g.value, {}});
  }
  // Choice words: declared inputs in declaration order, then any other
  // symbol in byte order, so the list never depends on the map's order.
  std::vector<std::string> symbols;
  for (const CapabilityInput& in : c.inputs)
    if (choices.count(in.symbol) && std::find(symbols.begin(), symbols.end(), in.symbol) == symbols.end())
      symbols.push_back(in.symbol);
  std::vector<std::string> others;
  for (const auto& [symbol, word] : choices)
    if (!find_input(c, symbol)) others.push_back(symbol);
  std::sort(others.begin(), others.end());
  symbols.insert(symbols.end(), others.begin(), others.end());
  for (const std::string& s : symbols) used.push_back({s, {}, std::nan(""), choices.at(s)});
  return used;
}

// A list as a sentence writes it: "a", "a and b", "a, b and c".
std::string and_list(const std::vector<std::string>& words) {
  std::string out;
  for (std::size_t i = 0; i < words.size(); ++i) {
    if (i > 0) out += i + 1 == words.size() ? " and " : ", ";
    out += words[i];
  }
  return out;
}

// A meaning without the unit it closes with ("mean velocity (m/s)" is
// "mean velocity").
std::string_view meaning_words(std::string_view meaning) {
  if (meaning.ends_with(")"))
    if (const std::size_t open = meaning.rfind(" ("); open != std::string_view::npos) return meaning.substr(0, open);
  return meaning;
}

// One bound's value at a solve: its number, or the value of the symbol it
// names (NaN when the solve has none, which no value passes).
double bound_value(const Bound& bound, const FormulaBindings& at) {
  if (bound.symbol.empty()) return bound.value;
  const auto it = at.find(bound.symbol);
  return it == at.end() ? std::nan("") : it->second;
}

// A bound as a refusal writes it: its number with the unit, or the value
// it names with that value ("qu at 935050 Pa").
std::string bound_text(const Bound& bound, const FormulaBindings& at, const std::string& unit) {
  const std::string number = format_sig(6, bound_value(bound, at)) + unit;
  return bound.symbol.empty() ? number : bound.symbol + " at " + number;
}

// Where a value lies beyond its bounds ("above 1"); nothing inside them.
std::optional<std::string> beyond(const OutputBounds& b, double x, const FormulaBindings& at,
                                  const std::string& unit) {
  auto value = [&](const Bound& bound) { return bound_value(bound, at); };
  auto text = [&](const Bound& bound) { return bound_text(bound, at, unit); };
  if (b.min && x < value(*b.min)) return "below " + text(*b.min);
  if (b.max && x > value(*b.max)) return "above " + text(*b.max);
  if (b.above && !(x > value(*b.above))) return "at or below " + text(*b.above);
  if (b.below && !(x < value(*b.below))) return "at or above " + text(*b.below);
  return std::nullopt;
}

// The numbers of a value in order: itself, or a list's items.
std::vector<double> numbers_of(const EngineValue& v) {
  std::vector<double> out;
  if (v.is_float()) out.push_back(v.as_float());
  if (!v.is_json()) return out;
  auto number = [&](const JsonValue& n) {
    if (n.is_number())
      if (std::optional<double> x = json_number_to_double(n.number_text())) out.push_back(*x);
  };
  if (v.json().is_array())
    for (const JsonValue& item : v.json().items()) number(item);
  else
    number(v.json());
  return out;
}

bool is_list(const EngineValue& v) { return v.is_json() && v.json().is_array(); }

// The numbers a solve's inputs hold, by symbol: a number, or a list's items.
std::map<std::string, std::vector<double>, std::less<>> input_numbers(std::span<const SiInput> given,
                                                                    const InputMap& arguments) {
  std::map<std::string, std::vector<double>, std::less<>> out;
  for (const auto& [symbol, typed] : arguments) {
    if (const auto* n = std::get_if<TypedValue::Number>(&typed.v)) out[symbol] = {n->value};
    if (const auto* i = std::get_if<TypedValue::Integer>(&typed.v)) out[symbol] = {static_cast<double>(i->value)};
    if (const auto* v = std::get_if<TypedValue::Vector>(&typed.v)) out[symbol] = v->values;
  }
  for (const SiInput& g : given) out[g.symbol] = {g.value};
  return out;
}

// The numbers of a solve by symbol, its inputs' and its outputs', each
// with whether it is a list.
struct SolveNumbers {
  std::string symbol;
  std::vector<double> xs;
  bool list = false;
};

std::vector<SolveNumbers> solve_numbers(std::span<const SiInput> given, const InputMap& arguments,
                                        const std::vector<OutputValue>& values) {
  std::vector<SolveNumbers> out;
  for (auto& [symbol, xs] : input_numbers(given, arguments)) out.push_back({symbol, xs, xs.size() != 1});
  for (const OutputValue& v : values) out.push_back({v.name, numbers_of(v.value), is_list(v.value)});
  return out;
}

// What a bound of the output at item `item` of a list of `length` items
// (a single value: length 0) may name: every single number of the solve,
// and the item at the same place of every list of that length.
FormulaBindings bindings_at(const std::vector<SolveNumbers>& numbers, std::size_t length, std::size_t item) {
  FormulaBindings at;
  for (const SolveNumbers& n : numbers) {
    if (!n.list && n.xs.size() == 1) at[n.symbol] = n.xs.front();
    if (n.list && length > 0 && n.xs.size() == length) at[n.symbol] = n.xs[item];
  }
  return at;
}

// Whether judging a value needs the other values of its solve: a bound
// naming one, or a quantity it implies.
bool needs_bindings(const OutputBounds& b) {
  for (const std::optional<Bound>* bound : {&b.min, &b.max, &b.above, &b.below})
    if (*bound && !(*bound)->symbol.empty()) return true;
  return b.of.has_value() || b.when.has_value() || !b.each.empty() || !b.implies.empty();
}

// One place an implied bound is judged at: the values it may name, and the
// item of its list input (0 for none).
struct JudgedAt {
  FormulaBindings at;
  std::size_t item = 0;
};

// Where a bounds object is judged: at the output's own place, or once for
// each item of its "each" list, every list of that length bound at the item
// and each "before" list's items ahead of it summed as "<symbol>_before".
// An "each" list the solve does not hold is judged nowhere.
std::vector<JudgedAt> judged_places(const OutputBounds& b, const FormulaBindings& at,
                                    const std::vector<SolveNumbers>* numbers) {
  if (b.each.empty() || numbers == nullptr) return {{at, 0}};
  const auto list = std::find_if(numbers->begin(), numbers->end(),
                                 [&](const SolveNumbers& n) { return n.symbol == b.each; });
  if (list == numbers->end()) return {};
  std::vector<JudgedAt> out;
  const std::size_t length = list->xs.size();
  for (std::size_t k = 0; k < length; ++k) {
    JudgedAt place{at, k + 1};
    for (const auto& [symbol, x] : bindings_at(*numbers, length, k)) place.at[symbol] = x;
    for (const std::string& symbol : b.before)
      for (const SolveNumbers& n : *numbers)
        if (n.symbol == symbol && n.xs.size() == length) {
          double sum = 0;
          for (std::size_t j = 0; j < k; ++j) sum += n.xs[j];
          place.at[symbol + "_before"] = sum;
        }
    out.push_back(std::move(place));
  }
  return out;
}

// Whether a bound holds at a place: its "when" is above 0 there (a formula
// that cannot be valued holds nowhere).
bool holds_at(const OutputBounds& b, const FormulaBindings& at) {
  if (!b.when) return true;
  TextResult<FormulaComplex> w = formula_value(*b.when, at);
  return w.ok() && w.value().im == 0 && w.value().re > 0;
}

// The first value outside what its output's quantity can be, or outside
// what a quantity it implies can be, as the text of its refusal: the
// output, its value (and that quantity's), the bound it passes and the
// inputs that drive it.
std::optional<std::string> bounds_refusal(const Capability& c, const std::vector<OutputValue>& values,
                                          std::span<const SiInput> given, const InputMap& arguments) {
  std::optional<std::vector<SolveNumbers>> numbers;  // made once, when a bound needs them
  for (const OutputValue& v : values) {
    const CapabilityOutput* out = find_output(c, v.name);
    if (!out || !out->bounds) continue;
    const bool bindings = needs_bindings(*out->bounds);
    if (bindings && !numbers) numbers = solve_numbers(given, arguments, values);
    const std::vector<double> xs = numbers_of(v.value);
    const bool list = is_list(v.value);
    const std::string unit = v.unit.empty() || v.unit == "1" ? "" : " " + v.unit;
    // The refusal of item i by one bounds object, the output's own or one of
    // what it implies (whose drivers, unless it names its own, are the
    // output's).
    auto refusal = [&](const OutputBounds& b, std::size_t i, const FormulaBindings& base) -> std::optional<std::string> {
      for (const JudgedAt& place : judged_places(b, base, numbers ? &*numbers : nullptr)) {
        const FormulaBindings& at = place.at;
        if (!holds_at(b, at)) continue;
        double judged = xs[i];
        if (b.of) {
          // A quantity the formula cannot give (a list of another length) is
          // not judged.
          TextResult<FormulaComplex> q = formula_value(*b.of, at);
          if (!q.ok() || q.value().im != 0) continue;
          judged = q.value().re;
        }
        const std::string judged_unit = !b.of ? unit : b.unit.empty() || b.unit == "1" ? "" : " " + b.unit;
        const std::optional<std::string> where = beyond(b, judged, at, judged_unit);
        if (!where) continue;
        std::vector<std::string> drivers = b.drivers.empty() ? out->bounds->drivers : b.drivers;
        if (drivers.empty())
          for (const CapabilityInput& in : c.inputs) drivers.push_back(in.symbol);
        std::string text = list ? "item " + std::to_string(i + 1) + " of " : "";
        text += v.name;
        if (const std::string_view words = meaning_words(out->meaning); !words.empty())
          text += " (" + std::string(words) + ")";
        text += " comes out at " + format_sig(6, xs[i]) + unit + ", ";
        if (b.of) {
          text += b.as.empty() ? std::string("a value") : b.as;
          if (place.item > 0) text += " (item " + std::to_string(place.item) + " of " + b.each + ")";
          text += " of " + format_sig(6, judged) + judged_unit + ", ";
        }
        text += *where + ", where no real value lies";
        if (!b.why.empty()) text += " (" + b.why + ")";
        return text + "; it follows from " + and_list(drivers) + ": check " + (drivers.size() == 1 ? "it" : "them");
      }
      return std::nullopt;
    };
    for (std::size_t i = 0; i < xs.size(); ++i) {
      const FormulaBindings at = bindings ? bindings_at(*numbers, list ? xs.size() : 0, i) : FormulaBindings{};
      if (std::optional<std::string> text = refusal(*out->bounds, i, at)) return text;
      for (const OutputBounds& implied : out->bounds->implies)
        if (std::optional<std::string> text = refusal(implied, i, at)) return text;
    }
  }
  return std::nullopt;
}

// How finely each output's value is known, where a procedure forms it by
// adding and subtracting given values: their count times the rounding of
// the largest of them. A value no larger is the rounding's and reads as 0.
void set_roundings(const Capability& c, std::vector<OutputValue>& values, std::span<const SiInput> given,
                   const InputMap& arguments) {
  const auto inputs = input_numbers(given, arguments);
  for (OutputValue& v : values) {
    const CapabilityOutput* out = find_output(c, v.name);
    if (!out || out->sum_of.empty()) continue;
    double largest = 0;
    std::size_t count = 0;
    for (const std::string& symbol : out->sum_of)
      if (const auto it = inputs.find(symbol); it != inputs.end())
        for (const double x : it->second) {
          largest = std::max(largest, std::fabs(x));
          ++count;
        }
    v.rounding = static_cast<double>(count) * std::numeric_limits<double>::epsilon() * largest;
  }
}

}  // namespace

Answer make_answer(Outcome outcome, std::string message) {
  Answer a;
  a.outcome = outcome;
  a.message = std::move(message);
  return a;
}

Answer invalid_input_answer(const Capability& capability, std::span<const SiInput> given, std::string_view text) {
  Answer a = make_answer(Outcome::InvalidInput, capability.name + ": " + std::string(text) + ".");
  a.si.assign(given.begin(), given.end());
  a.solved_for = capability.primary;
  return a;
}

Answer internal_error_answer() { return make_answer(Outcome::InternalError, kInternalErrorMessage); }

std::string unit_of_kind(const Model& model, std::string_view kind) {
  if (kind == "number") return {};
  auto it = model.kinds.find(std::string(kind));
  return it == model.kinds.end() ? std::string() : it->second.unit;
}

std::vector<OutputValue> map_native_values(std::vector<std::pair<std::string, EngineValue>> pairs,
                                           const Capability& capability, const Model& model) {
  std::vector<OutputValue> records;
  records.reserve(pairs.size());
  for (auto& [name, value] : pairs) {
    const CapabilityOutput* out = find_output(capability, name);
    std::string unit = unit_of_kind(model, out ? std::string_view(out->kind) : std::string_view());
    records.push_back({std::move(name), std::move(value), std::move(unit)});
  }
  return records;
}

Answer finish_outcome(const Capability& capability, std::vector<OutputValue> values, std::vector<SiInput> given,
                      double residual, const Choices& choices, const Model& model, const InputMap& arguments) {
  // The primary output's kind gives the answer's unit.
  const CapabilityOutput* primary_out = find_output(capability, capability.primary);
  const std::string primary_kind = primary_out ? primary_out->kind : std::string();

  // The primary output; its value is shown only as a finite number.
  const OutputValue* primary = nullptr;
  for (const OutputValue& v : values)
    if (v.name == capability.primary) {
      primary = &v;
      break;
    }

  Answer a;
  // The residual check; NaN fails it too.
  if (residual <= kResidualLimit) {
    // An infinity or NaN is never shown as a solved value.
    if (primary && is_non_finite_number(primary->value))
      return invalid_input_answer(capability, given, capability.primary + " has no finite value for these inputs");
    for (const OutputValue& v : values)
      if (holds_non_finite_number(v.value))
        return invalid_input_answer(capability, given, v.name + " has no finite value for these inputs");
    // A value no real case has is a sign of inputs that are not one.
    if (std::optional<std::string> refusal = bounds_refusal(capability, values, given, arguments))
      return invalid_input_answer(capability, given, *refusal);
    set_roundings(capability, values, given, arguments);
    a.outcome = Outcome::Solved;
    if (primary) a.value = primary_number(primary->value);
    a.values = std::move(values);
  } else {
    a.outcome = Outcome::InternalError;
    a.message = kFailedCheckMessage;
  }

  // What was attempted, shown whether or not the check passed.
  a.unit = unit_of_kind(model, primary_kind);
  a.solved_for = capability.primary;
  a.target = capability.primary;
  if (!capability.outputs.empty()) a.phrase = capability.outputs.front().meaning;
  a.assumptions = capability.assumptions;
  a.name = capability.name;
  a.equation = capability.method;
  // Number inputs first, then the choice words.
  a.used_inputs = used_inputs(capability, given, choices, model);
  a.si = std::move(given);
  return a;
}

} // namespace zu
