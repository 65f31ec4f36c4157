//===- chooser_support.h - A small flow-regime model for the chooser tests --===//
//
// A small model solved by the engine for the chooser and request tests: the
// flow regime of an open channel, Fr = V / sqrt(g h), with the regime word
// "subcritical" below Fr = 1 and "supercritical" above. Written as records,
// not data, so that each test can swap its hooks.
#pragma once

#include <cmath>
#include <string>
#include <string_view>
#include <variant>

#include "zu/base/json.h"
#include "zu/engine/model.h"
#include "zu/engine/units.h"

namespace zu::figures::testing {

inline QuantityKind quantity_kind(const char* name, const char* unit) {
  QuantityKind k;
  k.name = name;
  k.unit = unit;
  k.dimension = parse_quantity(unit).value().dimension;
  return k;
}

inline CapabilityInput declared_input(const char* symbol, const char* kind, const char* meaning) {
  CapabilityInput in;
  in.symbol = symbol;
  in.kind = kind;
  in.meaning = meaning;
  in.type = "number";
  return in;
}

inline CapabilityOutput declared_output(const char* symbol, const char* kind, const char* meaning) {
  CapabilityOutput out;
  out.symbol = symbol;
  out.kind = kind;
  out.meaning = meaning;
  return out;
}

inline double si_number(const InputMap& in, const char* symbol) {
  const auto it = in.find(symbol);
  if (it == in.end()) return std::nan("");
  const auto* n = std::get_if<TypedValue::Number>(&it->second.v);
  return n ? n->value : std::nan("");
}

inline NativeResult flow_regime_hook(std::string_view key, const InputMap& in) {
  if (key != "flow_regime") return NativeFailed{};
  const double V = si_number(in, "V"), h = si_number(in, "h");
  if (!(h > 0)) return NativeRefused{"h must be positive"};
  if (!(V >= 0)) return NativeRefused{"V must not be negative"};
  const double fr = V / std::sqrt(9.80665 * h);
  if (!std::isfinite(fr)) return NativeRefused{"the Froude number is not finite"};
  NativeValues v;
  v.values.emplace_back("Fr", EngineValue(JsonValue::number(json_double_text(fr))));
  v.values.emplace_back("regime", EngineValue(JsonValue::string(fr < 1 ? "subcritical" : "supercritical")));
  return v;
}

inline Model flow_regime_model() {
  Model m;
  m.id = "chooser_test";
  for (const QuantityKind& k : {quantity_kind("length", "m"), quantity_kind("speed", "m/s")}) m.kinds.emplace(k.name, k);
  Capability cap;
  cap.key = "flow_regime";
  cap.name = "Flow regime from velocity and depth";
  cap.primary = "Fr";
  cap.native = true;
  cap.inputs = {declared_input("V", "speed", "mean velocity"), declared_input("h", "length", "flow depth")};
  cap.outputs = {declared_output("Fr", "number", "Froude number"), declared_output("regime", "number", "flow regime")};
  m.procedures.push_back(cap);
  m.compute = flow_regime_hook;
  return m;
}

} // namespace zu::figures::testing
