//===- formula_model_test.cpp - Tests of models that carry formulas -------===//
//
// Models that carry formulas, loaded from model data and solved through the
// JSON exchange: output formulas with their equations as a check,
// conditions on both the formula and the native path, and a relation solved
// for whichever quantity is left out. Expected numbers are exact or from
// CPython (noted beside them).
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <variant>

#include "base/test_json.h"
#include "zu/engine/model.h"
#include "zu/engine/solve.h"
#include "zu/engine/solve_json.h"

namespace zu {
namespace {

using test::J;

// Small models of each kind, written as model data.
constexpr const char* kModelText = R"({
  "model": "formula_test", "version": "0.1",
  "kinds": {
    "length": {"dim": ["0", "1"], "unit": "m"},
    "area": {"dim": ["0", "2"], "unit": "m^2"},
    "resistance": {"dim": ["1", "2", "-3", "-2"], "unit": "ohm"},
    "voltage": {"dim": ["1", "2", "-3", "-1"], "unit": "V"},
    "current": {"dim": ["0", "0", "0", "1"], "unit": "A"}
  },
  "procedures": [
    {"key": "rectangle", "name": "Rectangle", "primary": "A", "method": "A = a b",
     "inputs": [{"symbol": "a", "kind": "length", "meaning": "width"},
                {"symbol": "b", "kind": "length", "meaning": "height"}],
     "outputs": [{"symbol": "A", "kind": "area", "meaning": "area",
                  "expr": {"*": [{"s": "a"}, {"s": "b"}]}},
                 {"symbol": "P", "kind": "length", "meaning": "perimeter",
                  "expr": {"+": [{"*": [{"n": 2}, {"s": "a"}]}, {"*": [{"n": 2}, {"s": "b"}]}]}}],
     "conditions": [{"text": "a > 0", "diff": {"s": "a"}, "op": ">"},
                    {"text": "b > 0", "diff": {"s": "b"}, "op": ">"}],
     "equations": [{"lhs": {"s": "A"}, "rhs": {"*": [{"s": "a"}, {"s": "b"}]}}]},
    {"key": "square_side", "name": "Square side", "primary": "s",
     "inputs": [{"symbol": "A", "kind": "number", "meaning": "area"}],
     "outputs": [{"symbol": "s", "kind": "length", "meaning": "side",
                  "expr": {"^": [{"s": "A"}, {"q": [1, 2]}]}}]},
    {"key": "decay", "name": "Decay", "primary": "y",
     "inputs": [{"symbol": "x", "kind": "number", "meaning": "exponent"}],
     "outputs": [{"symbol": "y", "kind": "number", "meaning": "remaining fraction",
                  "expr": {"f": "exp", "a": [{"*": [{"n": -1}, {"s": "x"}]}]}}]},
    {"key": "cancel", "name": "Cancel", "primary": "y",
     "inputs": [{"symbol": "x", "kind": "number", "meaning": "x"}],
     "outputs": [{"symbol": "y", "kind": "number", "meaning": "x - x",
                  "expr": {"+": [{"s": "x"}, {"*": [{"n": -1}, {"s": "x"}]}]}}]},
    {"key": "omega", "name": "Omega", "primary": "w",
     "inputs": [{"symbol": "x", "kind": "number", "meaning": "argument"}],
     "outputs": [{"symbol": "w", "kind": "number", "meaning": "Lambert W of x",
                  "expr": {"f": "LambertW", "a": [{"s": "x"}]}}],
     "conditions": [{"text": "x >= -1/e", "diff": {"+": [{"s": "x"}, {"f": "exp", "a": [{"n": -1}]}]}, "op": ">="}],
     "equations": [{"lhs": {"*": [{"s": "w"}, {"f": "exp", "a": [{"s": "w"}]}]}, "rhs": {"s": "x"}}]},
    {"key": "wrong_check", "name": "Wrong check", "primary": "y",
     "inputs": [{"symbol": "x", "kind": "number", "meaning": "x"}],
     "outputs": [{"symbol": "y", "kind": "number", "meaning": "twice x",
                  "expr": {"*": [{"n": 2}, {"s": "x"}]}}],
     "equations": [{"lhs": {"s": "y"}, "rhs": {"*": [{"n": 3}, {"s": "x"}]}}]},
    {"key": "open_check", "name": "Open check", "primary": "y",
     "inputs": [{"symbol": "x", "kind": "number", "meaning": "x"}],
     "outputs": [{"symbol": "y", "kind": "number", "meaning": "x", "expr": {"s": "x"}}],
     "equations": [{"lhs": {"s": "y"}, "rhs": {"s": "unknown"}}]},
    {"key": "nan_check", "name": "NaN check", "primary": "y",
     "inputs": [{"symbol": "x", "kind": "number", "meaning": "x"}],
     "outputs": [{"symbol": "y", "kind": "number", "meaning": "x", "expr": {"s": "x"}}],
     "equations": [{"lhs": {"s": "y"},
                    "rhs": {"+": [{"s": "x"}, {"*": [{"n": 0}, {"f": "exp", "a": [{"n": 1000}]}]}]}}]},
    {"key": "no_formula", "name": "No formula", "primary": "y",
     "inputs": [{"symbol": "x", "kind": "number", "meaning": "x"}],
     "outputs": [{"symbol": "y", "kind": "number", "meaning": "y", "expr": null}]},
    {"key": "guarded", "name": "Guarded", "primary": "y", "native": true,
     "inputs": [{"symbol": "x", "kind": "number", "meaning": "x"}],
     "outputs": [{"symbol": "y", "kind": "number", "meaning": "y"}],
     "conditions": [{"text": "x != 1", "diff": {"+": [{"s": "x"}, {"n": -1}]}, "op": "!="},
                    {"text": "sqrt(x) real", "diff": {"^": [{"s": "x"}, {"q": [1, 2]}]}, "op": ">="}]},
    {"key": "negate", "name": "Negate", "primary": "y",
     "inputs": [{"symbol": "x", "kind": "number", "meaning": "x"}],
     "outputs": [{"symbol": "y", "kind": "number", "meaning": "-x",
                  "expr": {"*": [{"n": -1}, {"s": "x"}]}}]},
    {"key": "never", "name": "Never", "primary": "y", "native": true,
     "inputs": [{"symbol": "x", "kind": "number", "meaning": "x"}],
     "outputs": [{"symbol": "y", "kind": "number", "meaning": "y"}],
     "conditions": [{"text": "x == x", "diff": {"n": 0}, "op": "=="},
                    {"text": "unbound", "diff": {"s": "z"}, "op": ">"}]}
  ],
  "relations": [
    {"key": "ohm", "name": "Ohm's law", "equation": "V = I R", "lhs": "V", "dimensions_consistent": true,
     "order": ["V", "I", "R"],
     "symbols": {"V": {"kind": "voltage"}, "I": {"kind": "current"}, "R": {"kind": "resistance"}},
     "forms": {"V": [{"form": {"*": [{"s": "I"}, {"s": "R"}]},
                      "terms": [{"*": [{"s": "I"}, {"s": "R"}]}], "bounded_terms": []}]},
     "residual_terms": [{"s": "V"}, {"*": [{"n": -1}, {"s": "I"}, {"s": "R"}]}],
     "residual_bounded": []}
  ]
})";

// The native capabilities' procedure: y = 10 x.
NativeResult ten_times(std::string_view, const InputMap& inputs) {
  const double x = std::get<TypedValue::Number>(inputs.at("x").v).value;
  return NativeValues{{{"y", EngineValue(JsonValue::number(json_double_text(10 * x)))}}, 0};
}

const Model& model() {
  static const Model m = [] {
    TextResult<Model> r = load_model(kModelText);
    EXPECT_TRUE(r.ok()) << (r.ok() ? "" : r.message());
    Model loaded = r.ok() ? std::move(r).value() : Model();
    loaded.compute = ten_times;
    return loaded;
  }();
  return m;
}

struct Said {
  std::string outcome, message, value, values;
};

// The parts of the JSON answer the rows check.
Said said(const std::string& request) {
  const JsonValue answer = J(solve_json(model(), request));
  Said s;
  s.outcome = answer.find("outcome")->as_string();
  s.message = answer.find("message")->as_string();
  s.value = json_write(*answer.find("value"));
  if (const JsonValue* values = answer.find("values")) s.values = json_write(*values);
  return s;
}

// Every kind of formula model loads, with its formulas in place.
TEST(FormulaModel, Loads) {
  const Model& m = model();
  ASSERT_EQ(m.procedures.size(), 12u);
  ASSERT_EQ(m.relations.size(), 1u);
  const Capability& rect = m.procedures[0];
  ASSERT_TRUE(rect.outputs[0].expr);
  EXPECT_EQ(*rect.outputs[0].expr, FormulaNode::product({FormulaNode::symbol("a"), FormulaNode::symbol("b")}));
  EXPECT_EQ(rect.conditions.size(), 2u);
  EXPECT_EQ(rect.equations.size(), 1u);
  EXPECT_FALSE(m.procedures[8].outputs[0].expr);
  EXPECT_EQ(m.relations[0].residual_terms.size(), 2u);
  EXPECT_EQ(m.relations[0].forms.at("V").size(), 1u);
}

// A reader error still ends the load with the reader's text.
TEST(FormulaModel, BadFormulaEndsTheLoad) {
  TextResult<Model> r = load_model(
      R"({"kinds": {}, "relations": [], "procedures": [{"outputs": [{"symbol": "y", "expr": {"f": "sqrt", "a": []}}]}]})");
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.message(), "unsupported function sqrt");
}

struct Row {
  const char* request;
  const char* outcome;
  const char* message;
  const char* value;   // the answer's "value" as JSON
  const char* values;  // the answer's "values" as JSON ("" when absent)
};

TEST(FormulaModel, SolvesThroughTheJsonExchange) {
  const Row rows[] = {
      // Output formulas in SI, the equation as a check.
      {R"({"key": "rectangle", "inputs": {"a": "3 m", "b": 4}})", "SOLVED", "", "12.0",
       R"([["A",12.0,"m^2"],["P",14.0,"m"]])"},
      {R"({"key": "rectangle", "inputs": {"a": "-3 m", "b": 4}})", "INVALID_INPUT",
       "Rectangle: the condition a > 0 does not hold for these inputs.", "null", ""},
      {R"({"key": "rectangle", "inputs": {"a": "3 m", "b": "0 m"}})", "INVALID_INPUT",
       "Rectangle: the condition b > 0 does not hold for these inputs.", "null", ""},
      // A principal square root of a negative number is imaginary.
      {R"({"key": "square_side", "inputs": {"A": 6.25}})", "SOLVED", "", "2.5", R"([["s",2.5,"m"]])"},
      {R"({"key": "square_side", "inputs": {"A": -4}})", "INVALID_INPUT",
       "Square side: s has no real value for these inputs.", "null", ""},
      // exp(-700) is normal (CPython math.exp(-700)); exp(-710) is subnormal
      // and exp(-1000) is 0, both beyond what a double can show: -710 / ln 10
      // = -308.3 and -1000 / ln 10 = -434.3.
      {R"({"key": "decay", "inputs": {"x": 700}})", "SOLVED", "", "9.85967654375977e-305",
       R"([["y",9.85967654375977e-305,""]])"},
      {R"({"key": "decay", "inputs": {"x": 710}})", "INVALID_INPUT",
       "Decay: with these inputs, y comes out at about 1e-309, smaller than the smallest number this program can "
       "represent (about 1e-308): it is effectively zero.",
       "null", ""},
      {R"({"key": "decay", "inputs": {"x": 1000}})", "INVALID_INPUT",
       "Decay: with these inputs, y comes out at about 1e-435, smaller than the smallest number this program can "
       "represent (about 1e-308): it is effectively zero.",
       "null", ""},
      // A true zero is a value; a negative zero is written as 0.
      {R"({"key": "cancel", "inputs": {"x": 5}})", "SOLVED", "", "0.0", R"([["y",0.0,""]])"},
      {R"({"key": "negate", "inputs": {"x": 0}})", "SOLVED", "", "0.0", R"([["y",0.0,""]])"},
      {R"({"key": "negate", "inputs": {"x": 2.5}})", "SOLVED", "", "-2.5", R"([["y",-2.5,""]])"},
      // Lambert W with its defining equation as the check (mpmath.lambertw(1)).
      {R"({"key": "omega", "inputs": {"x": 1}})", "SOLVED", "", "0.5671432904097838",
       R"([["w",0.5671432904097838,""]])"},
      {R"({"key": "omega", "inputs": {"x": -1}})", "INVALID_INPUT",
       "Omega: the condition x >= -1/e does not hold for these inputs.", "null", ""},
      // An equation the outputs do not satisfy, or cannot be evaluated,
      // withholds the values.
      {R"({"key": "wrong_check", "inputs": {"x": 1}})", "INTERNAL_ERROR",
       "I computed a value but it did not pass the checks, so I am not showing it.", "null", ""},
      {R"({"key": "open_check", "inputs": {"x": 1}})", "INTERNAL_ERROR",
       "I computed a value but it did not pass the checks, so I am not showing it.", "null", ""},
      // 0 * exp(1000) is NaN: a check that cannot be made does not pass.
      {R"({"key": "nan_check", "inputs": {"x": 1}})", "INTERNAL_ERROR",
       "I computed a value but it did not pass the checks, so I am not showing it.", "null", ""},
      // Conditions guard a native capability too; a complex difference and
      // "==" never hold, nor does a difference that cannot be evaluated.
      {R"({"key": "guarded", "inputs": {"x": 4}})", "SOLVED", "", "40.0", R"([["y",40.0,""]])"},
      {R"({"key": "guarded", "inputs": {"x": 1}})", "INVALID_INPUT",
       "Guarded: the condition x != 1 does not hold for these inputs.", "null", ""},
      {R"({"key": "guarded", "inputs": {"x": -4}})", "INVALID_INPUT",
       "Guarded: the condition sqrt(x) real does not hold for these inputs.", "null", ""},
      {R"({"key": "never", "inputs": {"x": 0}})", "INVALID_INPUT",
       "Never: the condition x == x does not hold for these inputs.", "null", ""},
      // Missing inputs are still asked for first.
      {R"({"key": "rectangle", "inputs": {"a": "3 m"}})", "NEEDS_INPUT",
       "rectangle needs b (height). Example: .", "null", ""},
      // A relation through the same exchange: 2 A through 3 ohm is 6 V; the
      // left-hand side is the target until more than it is missing; a
      // quantity with no stored form has no value to offer.
      {R"({"key": "ohm", "inputs": {"I": "2 A", "R": "3 ohm"}, "target": "V"})", "SOLVED", "", "6.0", ""},
      {R"({"key": "ohm", "inputs": {"I": "2000 mA", "R": "0.003 kohm"}})", "SOLVED", "", "6.0", ""},
      {R"({"key": "ohm", "inputs": {"I": "2 A"}})", "NEEDS_INPUT",
       "ohm needs R (resistance, ohm). Example: solve('ohm', I='... A', R='... ohm').", "null", ""},
      {R"({"key": "ohm", "inputs": {"V": "6 V", "R": "3 ohm"}})", "INVALID_INPUT",
       "Ohm's law: with these inputs, no real value of current (I) satisfies the formula (it would need, for "
       "example, the square root or logarithm of a negative number, or a division by zero). These inputs cannot all "
       "hold at once: check each value and its unit.",
       "null", ""},
  };
  for (const Row& row : rows) {
    const Said s = said(row.request);
    EXPECT_EQ(s.outcome, row.outcome) << row.request;
    EXPECT_EQ(s.message, row.message) << row.request;
    EXPECT_EQ(s.value, row.value) << row.request;
    EXPECT_EQ(s.values, row.values) << row.request;
  }
}

// No formula path answers as an engine defect for want of evaluation: the
// internal-error text is left to a model that gives no formula for an output
// it does not compute natively, and to a formula with no value at its inputs.
TEST(FormulaModel, InternalErrorOnlyForBrokenFormulas) {
  EXPECT_EQ(said(R"({"key": "no_formula", "inputs": {"x": 1}})").message, kInternalErrorMessage);
  EXPECT_EQ(said(R"({"key": "omega", "inputs": {"x": 1e400}})").outcome, "INVALID_INPUT");  // not finite
  for (const char* request : {R"({"key": "rectangle", "inputs": {"a": 1, "b": 2}})",
                              R"({"key": "guarded", "inputs": {"x": 9}})", R"({"key": "ohm", "inputs": {}})"})
    EXPECT_NE(said(request).message, kInternalErrorMessage) << request;
}

// The residual of the equations is relative: a large value that meets its
// equation to rounding passes.
TEST(FormulaModel, ResidualIsRelative) {
  const Said s = said(R"({"key": "rectangle", "inputs": {"a": 1e150, "b": 3e150}})");
  EXPECT_EQ(s.outcome, "SOLVED");
  EXPECT_EQ(s.value, "3e+300");
}

}  // namespace
}  // namespace zu
