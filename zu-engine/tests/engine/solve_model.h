//===- solve_model.h - A small model with a steerable hook for solve tests --===//
//
// A small model for the solve tests, with a compute hook whose behaviour the
// request chooses through the "mode" input of the capability "probe".
#pragma once

#include <cmath>
#include <string>
#include <utility>
#include <variant>

#include "zu/engine/solve.h"
#include "zu/runtime/arith.h"

namespace zu::solve_test {

inline QuantityKind kind(const char* name, const char* unit, bool difference = false) {
  QuantityKind k;
  k.name = name;
  k.unit = unit;
  k.dimension = parse_quantity(unit).value().dimension;
  k.difference = difference;
  return k;
}

inline CapabilityInput input(const char* symbol, const char* kind, const char* meaning, const char* type = "number",
                             bool required = true) {
  CapabilityInput in;
  in.symbol = symbol;
  in.kind = kind;
  in.meaning = meaning;
  in.type = type;
  in.required = required;
  return in;
}

inline CapabilityOutput output(const char* symbol, const char* kind, const char* meaning) {
  CapabilityOutput out;
  out.symbol = symbol;
  out.kind = kind;
  out.meaning = meaning;
  return out;
}

// The inputs the hook received on this thread at its last call.
inline InputMap& last_arguments() {
  thread_local InputMap arguments;
  return arguments;
}

inline double number_of(const InputMap& in, const char* symbol) {
  auto it = in.find(symbol);
  if (it == in.end()) return 0;
  return std::get<TypedValue::Number>(it->second.v).value;
}

// Every call charges three work steps. "probe" returns y = 2 x (and two more outputs), with the residual r; its
// mode makes it refuse, fail, return a primary that is text, null (the
// form an infinity takes) or a number beyond the double range, or warn.
inline NativeResult test_hook(std::string_view key, const InputMap& in) {
  last_arguments() = in;
  // Work as a procedure's arithmetic would charge it.
  for (int i = 0; i < 3; ++i) (void)charge_step();
  if (key != "probe") return NativeFailed{};
  std::string mode;
  if (auto it = in.find("mode"); it != in.end()) mode = std::get<TypedValue::Text>(it->second.v).value;
  if (mode == "refuse") return NativeRefused{"x must be positive"};
  if (mode == "fail") return NativeFailed{};
  JsonValue y = JsonValue::number(json_double_text(2 * number_of(in, "x")));
  if (mode == "text") y = JsonValue::string("subcritical");
  if (mode == "null") y = JsonValue::null();
  if (mode == "huge") y = JsonValue::number("1e400");
  NativeValues v;
  v.values.emplace_back("y", EngineValue(y));
  v.values.emplace_back("Fr", EngineValue(JsonValue::number("0.5")));
  v.values.emplace_back("extra", EngineValue(JsonValue::number("1")));
  v.residual = mode == "nan" ? std::nan("") : number_of(in, "r");
  if (mode == "warn") v.warnings = {"x lies beyond the range the method was fitted to"};
  return v;
}

inline Model test_model() {
  Model m;
  m.id = "solve_test";
  for (QuantityKind k : {kind("length", "m"), kind("flow_rate", "m^3/s"), kind("temperature", "K"),
                         kind("temperature_difference", "K", true), kind("chezy_coefficient", "m^0.5/s")})
    m.kinds.emplace(k.name, k);

  Capability probe;
  probe.key = "probe";
  probe.name = "Probe";
  probe.method = "y = 2 x";
  probe.primary = "y";
  probe.native = true;
  probe.inputs = {input("x", "length", "some length"), input("Q", "flow_rate", "discharge", "number", false),
                  input("b", "length", "channel width", "", false), input("r", "number", "residual", "number", false),
                  input("n", "integer", "count", "number", false), input("T", "temperature", "temperature", "number", false),
                  input("dT", "temperature_difference", "rise", "number", false),
                  input("mode", "number", "behaviour", "choice", false),
                  input("side", "number", "side", "choice", false), input("xs", "number", "samples", "vector", false)};
  probe.inputs[7].choices = {"plain", "refuse", "fail", "text", "null", "huge", "nan", "warn"};
  probe.inputs[8].choices = {"left", "right"};
  probe.outputs = {output("y", "length", "twice the length (m)"), output("Fr", "number", "Froude number")};
  probe.assumptions = {"x > 0"};
  probe.structured_example = "probe(x='2 m')";
  m.procedures.push_back(probe);

  Capability needs;
  needs.key = "alternate_depth";
  needs.name = "Alternate depth";
  needs.primary = "E";
  needs.native = true;
  needs.inputs = {input("Q", "flow_rate", "discharge"), input("b", "length", "channel width"),
                  input("y", "length", "flow depth"), input("s", "number", "slope", "number", false)};
  needs.outputs = {output("E", "length", "specific energy (m)")};
  needs.structured_example = "alternate_depth(Q='6 m^3/s', b='2 m', y='0.4 m')";
  m.procedures.push_back(needs);

  // Formula-based: computed by the engine, not by the hook.
  Capability formula;
  formula.key = "area";
  formula.name = "Area";
  formula.primary = "A";
  formula.inputs = {input("a", "length", "side"), input("v", "number", "values", "vector", false)};
  formula.outputs = {output("A", "length", "area")};
  m.procedures.push_back(formula);

  Capability conditioned = needs;
  conditioned.key = "conditioned";
  conditioned.conditions.push_back({"y > 0", FormulaNode::symbol("y"), ">"});
  m.procedures.push_back(conditioned);

  // A relation sharing a capability's key, and one of its own.
  for (const char* key : {"probe", "energy"}) {
    Relation r;
    r.key = key;
    m.relations.push_back(r);
  }
  m.compute = test_hook;
  return m;
}

} // namespace zu::solve_test
