//===- outcome.cpp - The answer builders: refusals, errors, final answers --===//
//
// The answer builders: plain refusals, refusals that carry the inputs read,
// the fixed internal error, and the final answer of a computed capability.
#include <algorithm>
#include <cmath>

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
                      double residual, const Choices& choices, const Model& model) {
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
