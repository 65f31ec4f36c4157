//===- model_load_test.cpp - Tests of loading model data ------------------===//

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "model_read.h"
#include "zu/engine/model.h"
#include "zu/base/panic.h"

namespace zu {
namespace {

// A model text with the two required members and the given extra members.
std::string model_text(const std::string& members) {
  // The closing brace is held back so that extra members can be joined to the same object. The
  // comma is added only when there are some, since a trailing comma would make the text a syntax
  // error.
  std::string text = R"({"kinds": {}, "relations": [])";
  if (!members.empty()) text += ", " + members;
  return text + "}";
}

// A model whose only capability has the given input record.
std::string with_input(const std::string& input) {
  // The input is spliced in as raw JSON, so it may hold several records separated by commas;
  // InputFields passes four elements this way.
  return model_text(R"("procedures": [{"key": "k", "inputs": [)" + input + "]}]");
}

// A model whose only relation has the given members added to a minimal valid
// relation (later members replace earlier ones of the same key).
std::string with_relation(const std::string& members) {
  // These members are enough for a relation to load, as the with_relation("") row of
  // LoadsModelsWithFormulas shows. The key r1 is the prefix seen in messages such as "r1: bad
  // default". Added members go last because the override works only if the later of two equal keys
  // is the one kept.
  std::string relation =
      R"({"key": "r1", "symbols": {}, "order": [], "forms": {}, "residual_terms": [], "residual_bounded": [])";
  if (!members.empty()) relation += ", " + members;
  // Builds the outer object itself, because model_text already writes an empty "relations" member.
  return R"({"kinds": {}, "relations": [)" + relation + "}]}";
}

// Loads through load_model and gives the error message, or "ok" when there is none, so that
// failures and successes can both be checked by comparing one string.
std::string load_error(const std::string& text) {
  TextResult<Model> r = load_model(text);
  return r.ok() ? "ok" : r.message();
}

// Reads with read_model_data where load_ok uses load_model. A failure is recorded with the
// offending text but does not stop the test: the caller gets an empty Model. Callers therefore
// check a size with ASSERT_EQ or use at() before they touch an element, since operator[] on an
// empty vector is undefined.
Model read_ok(const std::string& text) {
  TextResult<Model> r = read_model_data(text);
  // The message is asked for only after a failed read, because the streamed expression must also
  // be valid when the result holds a model.
  EXPECT_TRUE(r.ok()) << text << ": " << (r.ok() ? "" : r.message());
  return r.ok() ? std::move(r).value() : Model();
}

// The load_model counterpart of read_ok, with the same fallback to an empty Model after a recorded
// failure.
Model load_ok(const std::string& text) {
  TextResult<Model> r = load_model(text);
  EXPECT_TRUE(r.ok()) << text << ": " << (r.ok() ? "" : r.message());
  return r.ok() ? std::move(r).value() : Model();
}

// Every load error, with the text that causes it.
TEST(Pack, LoadErrors) {
  // VALUE marks where a default's JSON goes. The search for it is case-sensitive, so it passes
  // over the "value" key just before it.
  const std::string relation_member = R"("symbols": {"x": {"default": {"value": VALUE}}}, "order": ["x"])";
  // Replaces the five letters of VALUE in a fresh copy, because replace() edits in place and the
  // template is used again. The argument is raw JSON and brings its own quotes: true stays a
  // boolean, while "abc" with its quotes becomes a text.
  const auto default_of = [&](const std::string& value) {
    std::string m = relation_member;
    return with_relation(m.replace(m.find("VALUE"), 5, value));
  };
  // The rows follow the order of reading: kinds, relations, then the formulas of procedures. A
  // default of the wrong JSON type is reported with the relation's key, but a text that is no
  // float gives only the float parser's message. Formula errors likewise come through exactly as
  // the formula reader words them. The blank text with \t holds a JSON escape, so the value is
  // spaces around a tab and counts as empty.
  struct Row {
    std::string text;
    std::string message;
  } rows[] = {
      {"[1, 2]", "no kinds"},
      {"{}", "no kinds"},
      {R"({"kinds": [], "relations": []})", "no kinds"},
      {R"({"kinds": {}})", "no relations"},
      {R"({"kinds": {}, "relations": {}})", "no relations"},
      {R"({"kinds": {"length": {"dim": ["0", "x"]}}, "relations": []})", "bad dimension of length"},
      {R"({"kinds": {"a": {"dim": ["0", "1/0"]}}, "relations": []})", "bad dimension of a"},
      // Kinds are read before relations are looked at.
      {R"({"kinds": {"b": {"dim": ["1.5.0"]}}})", "bad dimension of b"},
      {with_relation(R"("symbols": [])"), "no symbols"},
      {default_of("true"), "r1: bad default"},
      {default_of("null"), "r1: bad default"},
      {with_relation(R"("symbols": {"x": {"default": {}}}, "order": ["x"])"), "r1: bad default"},
      {default_of(R"("")"), "cannot parse float from empty string"},
      {default_of(R"(" \t ")"), "cannot parse float from empty string"},
      {default_of(R"("abc")"), "invalid float literal"},
      {default_of(R"("1_0")"), "invalid float literal"},
      {default_of(R"("1e")"), "invalid float literal"},
      {default_of(R"(".")"), "invalid float literal"},
      {default_of(R"("0x10")"), "invalid float literal"},
      {default_of(R"("+-1")"), "invalid float literal"},
      {with_relation(R"("forms": [])"), "no forms"},
      {with_relation(R"("forms": {"f": {}})"), "bad forms"},
      {with_relation(R"("forms": {"f": [{"form": {"s": "x"}, "terms": {}, "bounded_terms": []}]})"), "expected a list"},
      {with_relation(R"("forms": {"f": [{"form": {"s": "x"}, "terms": []}]})"), "expected a list"},
      {with_relation(R"("forms": {"f": [{"terms": [], "bounded_terms": []}]})"), "an expression node must be an object"},
      {with_relation(R"("forms": {"f": [{"alt": {"k": "E"}, "form": {"n": 1}, "terms": [], "bounded_terms": []}]})"),
       "unknown constant E"},
      {with_relation(R"("residual_terms": null)"), "expected a list"},
      {with_relation(R"("residual_bounded": [{"n": "1"}])"), "bad number"},
      {model_text(R"("procedures": [{"outputs": [{"expr": 5}]}])"), "an expression node must be an object"},
      {model_text(R"("procedures": [{"conditions": [{"text": "x > 0", "op": "gt"}]}])"),
       "an expression node must be an object"},
      {model_text(R"("procedures": [{"equations": [{"lhs": {"s": "x"}, "rhs": {"f": "sqrt", "a": []}}]}])"),
       "unsupported function sqrt"},
  };
  for (const Row& row : rows) EXPECT_EQ(load_error(row.text), row.message) << row.text;
}

// A syntax error quotes the reader's description with line and column.
TEST(Pack, SyntaxErrorHasAPosition) {
  // The stray comma stands on the second line of the text. Only the line number is pinned; the
  // column and the wording before it are left open, so a change in the JSON reader's description
  // does not break this test.
  std::string message = load_error("{\n  \"kinds\": {,}\n}");
  EXPECT_NE(message.find(" at line 2 column "), std::string::npos) << message;
}

// Models with formulas load: output formulas, conditions, equations and
// relations are all kept for the solve path.
TEST(Pack, LoadsModelsWithFormulas) {
  // One text each for an output formula, a condition and an equation, then the minimal relation,
  // which has no formulas at all.
  const std::string rows[] = {
      model_text(R"("procedures": [{"key": "k", "outputs": [{"symbol": "V", "expr": {"s": "x"}}]}])"),
      model_text(R"("procedures": [{"key": "k", "conditions": [{"diff": {"s": "x"}, "op": "gt"}]}])"),
      model_text(R"("procedures": [{"key": "k", "equations": [{"lhs": {"s": "x"}, "rhs": {"n": 1}}]}])"),
      with_relation(""),
  };
  // Both entry points are tried on the same text, so neither may refuse what the other accepts.
  for (const std::string& text : rows) {
    EXPECT_EQ(load_error(text), "ok") << text;
    EXPECT_TRUE(read_model_data(text).ok()) << text;
  }
  // Null and missing formulas need nothing.
  Model m = load_ok(model_text(R"("procedures": [{"key": "k", "outputs": [{"symbol": "V", "expr": null}, {}]}])"));
  // The second output is an empty object. It still takes a place in the list, which is why
  // outputs[1] can be indexed below.
  ASSERT_EQ(m.procedures.size(), 1u);
  EXPECT_FALSE(m.procedures[0].outputs[0].expr.has_value());
  EXPECT_FALSE(m.procedures[0].outputs[1].expr.has_value());
}

// Dimension texts: up to eight, skipping non-texts, in three notations.
TEST(Pack, KindDimensions) {
  // A text's slot is its position among the texts, not in the array. In "shifted" the number 1 is
  // passed over, so "2" lands in slot 1. In "ten" the eight slots are full before "x" and "y" are
  // reached, so those two cause no error, although "x" among the first eight does, as LoadErrors
  // shows.
  Model m = load_ok(R"({"relations": [], "kinds": {
      "length": {"dim": ["0", "1"], "unit": "m"},
      "ten": {"dim": ["1", "2", "3", "4", "5", "6", "7", "8", "x", "y"]},
      "shifted": {"dim": ["0", 1, "2"]},
      "half_a": {"dim": ["0", "1/2"]},
      "half_b": {"dim": ["0", "0.5"]},
      "half_c": {"dim": ["0", " 1 / 2 "]},
      "plain": {},
      "not_a_record": 5,
      "delta": {"dim": ["0", "0", "0", "0", "1"], "unit": "K", "difference": true},
      "flag_text": {"difference": "yes"}}})");
  // All ten names are kept, including "plain" and the one whose value is 5: a kind that is not an
  // object becomes an entry with empty fields and does not fail the load.
  ASSERT_EQ(m.kinds.size(), 10u);
  const QuantityKind& length = m.kinds.at("length");
  EXPECT_EQ(length.name, "length");
  EXPECT_EQ(length.unit, "m");
  // Only slot 1 is set; the others keep the default exponent, so the comparison also proves that
  // "length" filled nothing else.
  Dimension expected;
  expected.exp[1] = {1, 1};
  EXPECT_EQ(length.dimension, expected);
  EXPECT_EQ(m.kinds.at("shifted").dimension.exp[1], (Rational64{2, 1}));
  EXPECT_EQ(m.kinds.at("shifted").dimension.exp[0], (Rational64{0, 1}));
  EXPECT_EQ(m.kinds.at("ten").dimension.exp[7], (Rational64{8, 1}));
  // The fraction, the decimal and the spaced fraction must all end as the reduced pair 1 over 2,
  // because exponents are compared as exact fractions and not as doubles.
  for (const char* name : {"half_a", "half_b", "half_c"})
    EXPECT_EQ(m.kinds.at(name).dimension.exp[1], (Rational64{1, 2})) << name;
  EXPECT_EQ(m.kinds.at("plain").dimension, Dimension{});
  EXPECT_EQ(m.kinds.at("not_a_record").unit, "");
  // The flag is set by the JSON value true alone. A text such as "yes" leaves it false, and so
  // does a missing member.
  EXPECT_TRUE(m.kinds.at("delta").difference);
  EXPECT_FALSE(m.kinds.at("flag_text").difference);
  EXPECT_FALSE(m.kinds.at("length").difference);
}

// Input records: the required flag, bounds and counts.
TEST(Pack, InputFields) {
  // The raw string needs the J delimiter because "width (m)" contains a parenthesis followed by a
  // quote, which would end a plain raw string. The four comma-separated elements become four
  // inputs, the last of them not an object.
  Model m = load_ok(with_input(
      R"J({"symbol": "a", "kind": "length", "meaning": "width (m)", "type": "number", "choices": ["x", 3, "y"]},
         {"symbol": "b", "required": "no"}, {"symbol": "c", "required": false}, 7)J"));
  const auto& in = m.procedures.at(0).inputs;
  ASSERT_EQ(in.size(), 4u);
  EXPECT_EQ(in[0].symbol, "a");
  EXPECT_EQ(in[0].kind, "length");
  EXPECT_EQ(in[0].meaning, "width (m)");
  EXPECT_EQ(in[0].type, "number");
  // The 3 between the two texts is dropped and not converted, so the choices close up to two
  // entries.
  EXPECT_EQ(in[0].choices, (std::vector<std::string>{"x", "y"}));
  // An input is required unless the member is exactly false. A missing flag, the text "no" and an
  // element that is no object all leave it required.
  EXPECT_TRUE(in[0].required);
  EXPECT_TRUE(in[1].required);
  EXPECT_FALSE(in[2].required);
  EXPECT_EQ(in[3].symbol, "");  // not an object: every field empty
  EXPECT_TRUE(in[3].required);
}

// "min"/"max" keep the written integer text or the float's shortest text.
TEST(Pack, Bounds) {
  // A bound holds a number and the text to show for it. Integers keep their digits, except that -0
  // becomes "0"; other numbers take the shortest float text, so 2.50 gives "2.5" and 1e2 gives
  // "100.0". 9223372036854775808 is 2^63, one more than a signed 64-bit integer can hold, so it is
  // shown as a float. Numbers beyond the double range and values that are not numbers give no
  // bound, without an error.
  struct Row {
    const char* json;
    std::optional<Bound> bound;
  } rows[] = {
      {"2", Bound{2.0, "2"}},
      {"-3", Bound{-3.0, "-3"}},
      {"-0", Bound{0.0, "0"}},
      {"2.5", Bound{2.5, "2.5"}},
      {"2.50", Bound{2.5, "2.5"}},
      {"1e2", Bound{100.0, "100.0"}},
      {"1e-7", Bound{1e-7, "1e-07"}},
      {"9223372036854775808", Bound{9223372036854775808.0, "9.223372036854776e+18"}},
      {"1e999", std::nullopt},
      {"-1e999", std::nullopt},
      {R"("2")", std::nullopt},
      {"null", std::nullopt},
      {"true", std::nullopt},
  };
  for (const Row& row : rows) {
    // The same JSON is written to both members, so one row checks that "min" and "max" follow the
    // same rules.
    Model m = load_ok(with_input(std::string(R"({"min": )") + row.json + R"(, "max": )" + row.json + "}"));
    const CapabilityInput& in = m.procedures.at(0).inputs.at(0);
    EXPECT_EQ(in.min, row.bound) << row.json;
    EXPECT_EQ(in.max, row.bound) << row.json;
  }
}

// An output's bounds: each member optional, drivers and why as texts;
// "bounds" that is no object declares none.
TEST(Pack, OutputBounds) {
  const std::string full = model_text(
      R"("procedures": [{"key": "k", "outputs": [{"symbol": "S", "bounds": {"min": 0, "max": 1, "above": -1,)"
      R"( "below": 2.5, "drivers": ["r", "Q"], "why": "a storativity is below 1"}}]}])");
  // The output is copied out because the Model returned by load_ok is a temporary that dies at the
  // end of this statement; a reference into it would dangle.
  const CapabilityOutput out = load_ok(full).procedures.at(0).outputs.at(0);
  ASSERT_TRUE(out.bounds);
  // The braces fill the struct in declaration order: min, max, above, below, drivers, why.
  // Reordering the fields of OutputBounds would change what this line means, and the members left
  // out keep their defaults.
  EXPECT_EQ(*out.bounds, (OutputBounds{Bound{0, "0"}, Bound{1, "1"}, Bound{-1, "-1"}, Bound{2.5, "2.5"},
                                       {"r", "Q"}, "a storativity is below 1"}));
  // Null, an array and a missing member must all leave the output without bounds. The last entry
  // writes an unrelated member "x", so "bounds" is absent altogether.
  for (const char* bounds : {R"("bounds": null)", R"("bounds": [0, 1])", R"("x": 1)"}) {
    const std::string text =
        model_text(std::string(R"("procedures": [{"key": "k", "outputs": [{"symbol": "S", )") + bounds + "}]}]");
    EXPECT_FALSE(load_ok(text).procedures.at(0).outputs.at(0).bounds) << bounds;
  }
  const std::string min_only =
      model_text(R"("procedures": [{"key": "k", "outputs": [{"symbol": "h", "bounds": {"min": 0}}]}])");
  // The empty braces stand for bounds that were not given. An object with a single member is still
  // a declared set of bounds, unlike the cases above.
  EXPECT_EQ(load_ok(min_only).procedures.at(0).outputs.at(0).bounds, (OutputBounds{Bound{0, "0"}, {}, {}, {}, {}, ""}));
}

// A bound may name another value; "implies" holds bounds of their own on a
// formula ("of") with what it is and its unit; "sum_of" names the inputs a
// value is added from. A formula that does not read fails the load.
TEST(Pack, ImpliedBoundsAndSums) {
  const std::string text = model_text(
      R"("procedures": [{"key": "k", "outputs": [{"symbol": "qa", "sum_of": ["a", "b"], "bounds": {"max": "qu",)"
      R"( "drivers": ["FS"], "implies": [{"of": {"*": [{"s": "Q"}, {"s": "y"}]}, "as": "a flow velocity",)"
      R"( "unit": "m/s", "max": 100, "why": "too fast"}]}}]}])");
  const CapabilityOutput out = load_ok(text).procedures.at(0).outputs.at(0);
  ASSERT_TRUE(out.bounds);
  ASSERT_TRUE(out.bounds->max);
  // When a bound is written as a text, the name goes into symbol and the number is NaN, so the
  // value must not be compared before the name is resolved. The check uses isnan because NaN is
  // unequal even to itself. On an input the text "2" gives no bound at all, as the Bounds test
  // shows.
  EXPECT_EQ(out.bounds->max->symbol, "qu");
  EXPECT_TRUE(std::isnan(out.bounds->max->value));
  EXPECT_EQ(out.bounds->drivers, std::vector<std::string>{"FS"});
  ASSERT_EQ(out.bounds->implies.size(), 1u);
  // Refers into the local copy out, so it stays valid to the end of the test. An implied entry is
  // itself an OutputBounds, which is why it has max and why of its own.
  const OutputBounds& v = out.bounds->implies[0];
  EXPECT_EQ(v.of, FormulaNode::product({FormulaNode::symbol("Q"), FormulaNode::symbol("y")}));
  EXPECT_EQ(v.as, "a flow velocity");
  EXPECT_EQ(v.unit, "m/s");
  EXPECT_EQ(v.max, (Bound{100, "100"}));
  EXPECT_EQ(v.why, "too fast");
  EXPECT_EQ(out.sum_of, (std::vector<std::string>{"a", "b"}));
  // "nope" is not a known function name, so reading "of" fails. Only the failure is checked, not
  // its wording.
  const std::string bad = model_text(
      R"("procedures": [{"key": "k", "outputs": [{"symbol": "q", "bounds": {"implies": [{"of": {"f": "nope", "a": []}}]}}]}])");
  EXPECT_NE(load_error(bad), "ok");
}

// An implied bound may say where it holds ("when", a formula) and be of
// each item of a list ("each", with "before": lists summed ahead of it);
// a "when" that does not read fails the load.
TEST(Pack, ImpliedBoundsOfEachItem) {
  const std::string text = model_text(
      R"("procedures": [{"key": "k", "outputs": [{"symbol": "s", "bounds": {"implies": [{"of": {"s": "g"},)"
      R"( "as": "a weight", "min": 9.81, "each": "g", "before": ["H"], "when": {"s": "H_before"}}]}}]}])");
  const CapabilityOutput out = load_ok(text).procedures.at(0).outputs.at(0);
  ASSERT_TRUE(out.bounds);
  ASSERT_EQ(out.bounds->implies.size(), 1u);
  const OutputBounds& v = out.bounds->implies[0];
  EXPECT_EQ(v.each, "g");
  EXPECT_EQ(v.before, std::vector<std::string>{"H"});
  EXPECT_EQ(v.when, FormulaNode::symbol("H_before"));
  // "when" and "each" belong to the implied entry alone; the bounds that contain it must not pick
  // them up.
  EXPECT_FALSE(out.bounds->when);
  EXPECT_TRUE(out.bounds->each.empty());
  // Here "of" is a valid symbol, so the failure can come only from "when".
  const std::string bad = model_text(
      R"("procedures": [{"key": "k", "outputs": [{"symbol": "q", "bounds": {"implies": [{"of": {"s": "g"}, "when": {"f": "nope", "a": []}}]}}]}])");
  EXPECT_NE(load_error(bad), "ok");
}

// "min_length"/"max_length" take plain unsigned digits only.
TEST(Pack, Counts) {
  // 18446744073709551615 is 2^64 - 1, the largest count that fits; one more gives no count and
  // does not wrap round to 0. 3.0 and 1e1 are whole numbers in value but are still passed over, so
  // it is the written form that decides. A rejected count leaves the field empty and does not fail
  // the load.
  struct Row {
    const char* json;
    std::optional<std::uint64_t> count;
  } rows[] = {
      {"3", 3},
      {"0", 0},
      {"18446744073709551615", std::numeric_limits<std::uint64_t>::max()},
      {"18446744073709551616", std::nullopt},
      {"3.0", std::nullopt},
      {"-1", std::nullopt},
      {"1e1", std::nullopt},
      {R"("3")", std::nullopt},
  };
  for (const Row& row : rows) {
    Model m = load_ok(with_input(std::string(R"({"min_length": )") + row.json + R"(, "max_length": )" + row.json + "}"));
    const CapabilityInput& in = m.procedures.at(0).inputs.at(0);
    EXPECT_EQ(in.min_length, row.count) << row.json;
    EXPECT_EQ(in.max_length, row.count) << row.json;
  }
}

// Capability fields, defaults for missing ones, and non-object elements.
TEST(Pack, CapabilityFields) {
  // This text mixes good members with ones of the wrong shape: "inputs", "conditions" and
  // "equations" are not arrays, one assumption is null, and the second procedure is a text. None
  // of them fails the load, and members without a field of their own, such as "unknown", are
  // ignored. The J delimiter is needed because "V = C sqrt(R S)" ends with a parenthesis and a
  // quote.
  Model m = load_ok(model_text(R"J("procedures": [
      {"key": "chezy_velocity", "name": "Chezy velocity", "method": "V = C sqrt(R S)", "primary": "V",
       "outputs": [{"symbol": "V", "kind": "speed", "meaning": "mean velocity (m/s)"}],
       "assumptions": ["C, R > 0", null], "structured_example": "solve(...)", "native": true,
       "topic": "open-channel hydraulics", "keywords": ["chezy"], "templates": ["t"], "questions": ["q"],
       "inputs": "none", "conditions": {}, "equations": 1},
      "not an object"],
      "model": "m1", "distribution": "d1", "version": "1.0", "terms": {"a": [1, 2.50]},
      "forms": [{"q": "x"}, 3], "skipped": [1], "unknown": true)J"));
  ASSERT_EQ(m.procedures.size(), 2u);
  const Capability& c = m.procedures[0];
  EXPECT_EQ(c.key, "chezy_velocity");
  EXPECT_EQ(c.name, "Chezy velocity");
  EXPECT_EQ(c.method, "V = C sqrt(R S)");
  EXPECT_EQ(c.primary, "V");
  ASSERT_EQ(c.outputs.size(), 1u);
  EXPECT_EQ(c.outputs[0].kind, "speed");
  EXPECT_EQ(c.outputs[0].meaning, "mean velocity (m/s)");
  // The null is left out, so the list holds one text and not an empty second one.
  EXPECT_EQ(c.assumptions, std::vector<std::string>{"C, R > 0"});
  EXPECT_EQ(c.structured_example, "solve(...)");
  EXPECT_TRUE(c.native);
  EXPECT_EQ(c.topic, "open-channel hydraulics");
  EXPECT_EQ(c.keywords, std::vector<std::string>{"chezy"});
  EXPECT_EQ(c.templates, std::vector<std::string>{"t"});
  EXPECT_EQ(c.questions, std::vector<std::string>{"q"});
  EXPECT_TRUE(c.inputs.empty());
  EXPECT_TRUE(c.conditions.empty());
  EXPECT_TRUE(c.equations.empty());
  // The element that is no object keeps its place as a capability with empty fields, so positions
  // in the vector match those in the JSON array.
  EXPECT_EQ(m.procedures[1].key, "");
  EXPECT_FALSE(m.procedures[1].native);

  EXPECT_EQ(m.id, "m1");
  EXPECT_EQ(m.distribution, "d1");
  EXPECT_EQ(m.version, "1.0");
  // The terms stay as JSON, and numbers are written back as they stood: 2.50 keeps its last zero,
  // whereas a bound written 2.50 shows "2.5".
  EXPECT_EQ(json_write(m.terms), R"({"a":[1,2.50]})");
  // The model's own forms are kept as JSON and not read as formulas, so both the object with a
  // text under "q" and the bare 3 are accepted.
  ASSERT_EQ(m.forms.size(), 2u);
  EXPECT_EQ(json_write(m.forms[0]), R"({"q":"x"})");
  // Loading from text leaves these two pointers null, so code that uses a loaded model must not
  // assume they are set.
  EXPECT_EQ(m.compute, nullptr);
  EXPECT_EQ(m.figures, nullptr);
}

// What a minimal model holds: nothing, and no error.
TEST(Pack, MinimalModel) {
  // Both members have the wrong shape, an object for "forms" and an array for "labels". They read
  // as empty, whereas "kinds" or "relations" of the wrong shape stops the load.
  Model m = load_ok(model_text(R"("forms": {}, "labels": [])"));
  EXPECT_TRUE(m.procedures.empty());
  EXPECT_TRUE(m.relations.empty());
  EXPECT_TRUE(m.forms.empty());
  EXPECT_TRUE(m.labels.empty());
  EXPECT_TRUE(m.terms.is_null());
  EXPECT_EQ(m.id, "");
}

// Labels: only two-element arrays, non-text elements read as "".
TEST(Pack, Labels) {
  Model m = load_ok(model_text(R"("labels": {
      "acceleration due to gravity": ["acceleration", "gravity"],
      "three": ["a", "b", "c"], "one": ["a"], "text": "a", "odd": [5, "plain"]})"));
  // Two of the five entries survive. The wrong lengths and the bare text are dropped, while "odd"
  // stays because it has two elements, even though the first is a number.
  ASSERT_EQ(m.labels.size(), 2u);
  EXPECT_EQ(m.labels.at("acceleration due to gravity"), std::make_pair(std::string("acceleration"), std::string("gravity")));
  EXPECT_EQ(m.labels.at("odd"), std::make_pair(std::string(), std::string("plain")));
}

// The first capability with the exact key wins.
TEST(Pack, FindCapability) {
  Model m = load_ok(model_text(R"("procedures": [{"key": "a", "name": "first"}, {"key": "b"}, {"key": "a", "name": "second"}])"));
  // The pointer is checked with an assertion first because the next line reads through it.
  ASSERT_NE(find_capability(m.procedures, "a"), nullptr);
  EXPECT_EQ(find_capability(m.procedures, "a")->name, "first");
  // The result points into the vector that was passed in and is not a copy, so it holds only as
  // long as that vector is neither destroyed nor reallocated.
  EXPECT_EQ(find_capability(m.procedures, "b"), &m.procedures[1]);
  // Matching respects case, and an empty key finds nothing here because each of the three
  // procedures has one.
  EXPECT_EQ(find_capability(m.procedures, "A"), nullptr);
  EXPECT_EQ(find_capability(m.procedures, ""), nullptr);
}

// A relation is read in full: symbols in "order", defaults, forms, lists.
TEST(Pack, RelationRecord) {
  Model m = read_ok(with_relation(R"(
      "name": "Darcy", "equation": "Q = K i A", "lhs": "Q", "family": "flow", "examples": ["e1", 2],
      "assumptions": ["steady"], "requires": ["K"], "excludes": ["x"], "dimensions_consistent": true,
      "symbols": {"K": {"default": {"value": " 2.5 ", "unit": "m/s", "assumption": "typical", "unless": ["K"]},
                        "role": "coefficient", "sign": "positive", "kind": "speed", "desc": "conductivity"},
                  "i": {"default": {"value": 1e400, "unit": "1", "assumption": "ignored"}},
                  "A": {"default": 3}, "unused": {}},
      "order": ["i", "K", "A"],
      "forms": {"Q": [{"alt": {"s": "a"}, "variants": [{"s": "v"}], "form": {"s": "f"},
                       "terms": [{"s": "t"}], "bounded_terms": []},
                      {"alt": 5, "variants": 5, "form": {"n": 1}, "terms": [], "bounded_terms": [{"n": 2}]}],
                "K": []},
      "residual_terms": [{"s": "r"}], "residual_bounded": [])"));
  ASSERT_EQ(m.relations.size(), 1u);
  const Relation& r = m.relations[0];
  EXPECT_EQ(r.key, "r1");
  EXPECT_EQ(r.name, "Darcy");
  EXPECT_EQ(r.equation, "Q = K i A");
  EXPECT_EQ(r.lhs, "Q");
  EXPECT_EQ(r.family, "flow");
  EXPECT_EQ(r.examples, std::vector<std::string>{"e1"});
  EXPECT_EQ(r.assumptions, std::vector<std::string>{"steady"});
  EXPECT_EQ(r.requires_, std::vector<std::string>{"K"});
  EXPECT_EQ(r.excludes, std::vector<std::string>{"x"});
  EXPECT_TRUE(r.dimensions_consistent);

  // Three of the four symbols are kept, placed as "order" lists them and not as the object does:
  // i, K, A. "unused" is not named there, so it is left out.
  ASSERT_EQ(r.symbols.size(), 3u);
  EXPECT_EQ(r.symbols[0].name, "i");
  ASSERT_TRUE(r.symbols[0].default_value.has_value());
  // A JSON number too large for a double becomes 0 here, while the same digits written as a text
  // become infinity, as DefaultTexts shows.
  EXPECT_EQ(r.symbols[0].default_value->value, 0.0);  // beyond the double range
  EXPECT_FALSE(r.symbols[0].default_value->assumption.has_value());  // a number value has none
  EXPECT_EQ(r.symbols[0].role, "plain");
  EXPECT_EQ(r.symbols[0].sign, "any");

  const RelationSymbol& k = r.symbols[1];
  EXPECT_EQ(k.name, "K");
  ASSERT_TRUE(k.default_value.has_value());
  EXPECT_EQ(k.default_value->value, 2.5);
  EXPECT_EQ(k.default_value->unit, "m/s");
  // The assumption is kept because this default's value is a text, " 2.5 "; its blanks are trimmed
  // before the number is read.
  EXPECT_EQ(k.default_value->assumption, std::optional<std::string>("typical"));
  EXPECT_EQ(k.default_value->unless, std::vector<std::string>{"K"});
  EXPECT_EQ(k.role, "coefficient");
  EXPECT_EQ(k.sign, "positive");
  EXPECT_EQ(k.kind, "speed");
  EXPECT_EQ(k.desc, "conductivity");
  // A default that is not an object, here 3, counts as no default. An object without a usable
  // "value" is an error instead, as the "bad default" rows of LoadErrors show.
  EXPECT_FALSE(r.symbols[2].default_value.has_value());  // not an object

  ASSERT_EQ(r.forms.size(), 2u);
  // An empty list keeps its key, so a symbol with no forms can still be told from one that is not
  // listed.
  EXPECT_TRUE(r.forms.at("K").empty());
  const auto& q = r.forms.at("Q");
  ASSERT_EQ(q.size(), 2u);
  EXPECT_EQ(q[0].alt, std::optional<FormulaNode>(FormulaNode::symbol("a")));
  EXPECT_EQ(q[0].variants, std::vector<FormulaNode>{FormulaNode::symbol("v")});
  EXPECT_EQ(q[0].form, FormulaNode::symbol("f"));
  EXPECT_EQ(q[0].terms, std::vector<FormulaNode>{FormulaNode::symbol("t")});
  // An "alt" of 5 is taken as absent and "variants" of 5 as empty. This leniency covers the wrong
  // JSON type only: an "alt" object that does not read as a node fails the load.
  EXPECT_FALSE(q[1].alt.has_value());
  EXPECT_TRUE(q[1].variants.empty());
  EXPECT_EQ(q[1].bounded_terms, std::vector<FormulaNode>{FormulaNode::number(2)});
  EXPECT_EQ(r.residual_terms, std::vector<FormulaNode>{FormulaNode::symbol("r")});
}

// A default written as text reads as a float literal.
TEST(Pack, DefaultTexts) {
  // Infinity has its own rows because a text beyond the double range overflows to it, while 1e-400
  // underflows to 0. Signs, leading zeros and a point without digits on one side are all accepted,
  // as are names in mixed case such as "-Infinity".
  const double inf = std::numeric_limits<double>::infinity();
  struct Row {
    const char* text;
    double value;
  } rows[] = {
      {" 2.5 ", 2.5}, {"+1", 1}, {"-.5", -0.5}, {"5.", 5}, {"007", 7}, {"1e3", 1000}, {"1E-2", 0.01},
      {"2.5e+1", 25}, {"1e400", inf}, {"inf", inf}, {"-Infinity", -inf}, {"1e-400", 0},
  };
  for (const Row& row : rows) {
    Model m = read_ok(with_relation(std::string(R"("symbols": {"x": {"default": {"value": ")") + row.text +
                                    R"("}}}, "order": ["x"])"));
    ASSERT_EQ(m.relations.size(), 1u) << row.text;
    // The match is exact and has no tolerance, so the parser must give the same double as the C++
    // literal in the row.
    EXPECT_EQ(m.relations[0].symbols.at(0).default_value->value, row.value) << row.text;
  }
  // NaN cannot go in the table, because the equality check used there would fail even for a
  // correct result.
  Model nan = read_ok(with_relation(R"("symbols": {"x": {"default": {"value": "NaN"}}}, "order": ["x"])"));
  EXPECT_TRUE(std::isnan(nan.relations.at(0).symbols.at(0).default_value->value));
}

// A symbol that "order" names but "symbols" lacks is broken data: a stop.
TEST(Pack, OrderNamingAMissingSymbolStops) {
  // "b" is in "order" but has no record under "symbols"; "a" has one, so the stop comes from the
  // second name.
  std::string text = with_relation(R"("symbols": {"a": {}}, "order": ["a", "b"])");
  // The stop does not come back as a TextResult, so load_error cannot be used here. run_guarded
  // runs the load and returns the message of the stop as a string, and the cast drops the result
  // that is not needed.
  std::string message = run_guarded([&] { (void)load_model(text); });
  EXPECT_EQ(message, "no entry found for key");
}

}  // namespace
}  // namespace zu

namespace zu {
namespace {

// Dimensions are exact: a unit text and a kind's dimension texts agree.
TEST(Pack, KindDimensionMatchesUnitText) {
  // Slot 1 holds the metre exponent 1/2 and slot 2 the second exponent -1, which is what m^0.5/s
  // means.
  Model m = load_ok(R"({"relations": [], "kinds": {"chezy_coefficient":
      {"dim": ["0", "1/2", "-1", "0", "0", "0", "0", "0"], "unit": "m^0.5/s"}}})");
  auto unit = parse_quantity("m^0.5/s");
  ASSERT_TRUE(unit.ok());
  // The two sides come from different parsers, one reading 1/2 and the other 0.5. Exponents are
  // exact fractions, so both must arrive at 1 over 2 for the comparison to hold.
  EXPECT_EQ(unit.value().dimension, m.kinds.at("chezy_coefficient").dimension);
}

}  // namespace
}  // namespace zu
