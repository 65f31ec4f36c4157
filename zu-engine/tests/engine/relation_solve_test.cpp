//===- relation_solve_test.cpp - Tests of relations solved for each of their quantities --===//
//
// Relations solved for each of their quantities, on a small model written
// here. Values are checked by substituting back into the relation; the few
// fixed numbers come from data/relation_solve_expected.py.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "zu/engine/relation_solve.h"
#include "engine/test_engine_values.h"

namespace zu {
namespace {

#include "engine/data/relation_solve_expected.inc"

using namespace engine_test;

constexpr const char* kModelText = R"json({
  "kinds": {
    "length": {"dim": ["0", "1"], "unit": "m"},
    "area": {"dim": ["0", "2"], "unit": "m^2"},
    "speed": {"dim": ["0", "1", "-1"], "unit": "m/s"},
    "time": {"dim": ["0", "0", "1"], "unit": "s"},
    "acceleration": {"dim": ["0", "1", "-2"], "unit": "m/s^2"},
    "ratio": {"dim": [], "unit": "1"}
  },
  "labels": {"how wide": ["length", "width"]},
  "relations": [
    {"key": "rect", "name": "Rectangle", "equation": "A = w h", "lhs": "A", "dimensions_consistent": true,
     "order": ["A", "w", "h"],
     "symbols": {"A": {"kind": "area", "sign": "positive", "desc": "area"},
                 "w": {"kind": "length", "role": "width", "sign": "positive", "desc": "width"},
                 "h": {"kind": "length", "role": "height", "sign": "positive", "desc": "height"}},
     "forms": {"A": [{"form": {"*": [{"s": "w"}, {"s": "h"}]}, "terms": [], "bounded_terms": []}],
               "w": [{"form": {"*": [{"s": "A"}, {"^": [{"s": "h"}, {"n": -1}]}]}, "terms": [], "bounded_terms": []}],
               "h": [{"form": {"*": [{"s": "A"}, {"^": [{"s": "w"}, {"n": -1}]}]}, "terms": [], "bounded_terms": []}]},
     "residual_terms": [{"s": "A"}, {"*": [{"n": -1}, {"s": "w"}, {"s": "h"}]}], "residual_bounded": []},
    {"key": "rough", "name": "Rough rectangle", "equation": "A = w h", "lhs": "A",
     "order": ["A", "w", "h"],
     "symbols": {"A": {"kind": "area"}, "w": {"kind": "length", "role": "width"}, "h": {"kind": "length", "role": "height"}},
     "forms": {"A": [{"form": {"*": [{"s": "w"}, {"s": "h"}]}, "terms": [], "bounded_terms": []}]},
     "residual_terms": [{"s": "A"}, {"*": [{"n": -1}, {"s": "w"}, {"s": "h"}]}], "residual_bounded": []},
    {"key": "fall", "name": "Fall", "equation": "h = v0 t + g t^2/2", "lhs": "h", "dimensions_consistent": true,
     "assumptions": ["no air resistance"], "requires": ["free_fall"],
     "order": ["h", "v0", "t", "g", "k"],
     "symbols": {"h": {"kind": "length", "desc": "drop height"},
                 "v0": {"kind": "speed", "role": "initial", "desc": "initial speed"},
                 "t": {"kind": "time", "sign": "positive", "desc": "time"},
                 "g": {"kind": "acceleration", "role": "gravity", "sign": "positive",
                       "default": {"value": "9.80665", "unit": "m/s^2", "assumption": "standard gravity",
                                   "unless": ["non_earth"]}},
                 "k": {"kind": "ratio", "default": {"value": 1, "unit": "furlongz"}}},
     "forms": {"t": [
        {"form": {"*": [{"+": [{"*": [{"n": -1}, {"s": "v0"}]},
                               {"^": [{"+": [{"^": [{"s": "v0"}, {"n": 2}]}, {"*": [{"n": 2}, {"s": "g"}, {"s": "h"}]}]}, {"q": [1, 2]}]}]},
                        {"^": [{"s": "g"}, {"n": -1}]}]}, "terms": [], "bounded_terms": []},
        {"form": {"*": [{"+": [{"*": [{"n": -1}, {"s": "v0"}]},
                               {"*": [{"n": -1}, {"^": [{"+": [{"^": [{"s": "v0"}, {"n": 2}]}, {"*": [{"n": 2}, {"s": "g"}, {"s": "h"}]}]}, {"q": [1, 2]}]}]}]},
                        {"^": [{"s": "g"}, {"n": -1}]}]}, "terms": [], "bounded_terms": []}]},
     "residual_terms": [{"s": "h"}, {"*": [{"n": -1}, {"s": "v0"}, {"s": "t"}]},
                        {"*": [{"q": [-1, 2]}, {"s": "g"}, {"^": [{"s": "t"}, {"n": 2}]}]}],
     "residual_bounded": []},
    {"key": "square", "name": "Square", "equation": "A = s^2", "lhs": "A", "dimensions_consistent": true,
     "order": ["A", "s"],
     "symbols": {"A": {"kind": "area", "desc": "area"}, "s": {"kind": "length", "desc": "side"}},
     "forms": {"s": [{"form": {"^": [{"s": "A"}, {"q": [1, 2]}]}, "terms": [], "bounded_terms": []},
                     {"form": {"*": [{"n": -1}, {"^": [{"s": "A"}, {"q": [1, 2]}]}]}, "terms": [], "bounded_terms": []}]},
     "residual_terms": [{"s": "A"}, {"*": [{"n": -1}, {"^": [{"s": "s"}, {"n": 2}]}]}], "residual_bounded": []},
    {"key": "growth", "name": "Growth", "equation": "y = exp(k)", "lhs": "y", "dimensions_consistent": true,
     "order": ["y", "k"],
     "symbols": {"y": {"kind": "ratio", "sign": "positive", "desc": "growth factor"}, "k": {"kind": "ratio", "desc": "rate"}},
     "forms": {"y": [{"form": {"f": "exp", "a": [{"s": "k"}]}, "terms": [], "bounded_terms": []}]},
     "residual_terms": [{"s": "y"}, {"*": [{"n": -1}, {"f": "exp", "a": [{"s": "k"}]}]}], "residual_bounded": []},
    {"key": "sinking", "name": "Sinking", "equation": "y = -exp(k)", "lhs": "y", "dimensions_consistent": true,
     "order": ["y", "k"],
     "symbols": {"y": {"kind": "ratio", "sign": "positive", "desc": "growth factor"}, "k": {"kind": "ratio", "desc": "rate"}},
     "forms": {"y": [{"form": {"*": [{"n": -1}, {"f": "exp", "a": [{"s": "k"}]}]}, "terms": [], "bounded_terms": []}]},
     "residual_terms": [{"s": "y"}, {"f": "exp", "a": [{"s": "k"}]}], "residual_bounded": []},
    {"key": "gap", "name": "Gap", "equation": "d = a - b", "lhs": "d", "dimensions_consistent": true,
     "order": ["d", "a", "b"],
     "symbols": {"d": {"kind": "length", "desc": "gap"}, "a": {"kind": "length", "desc": "outer"}, "b": {"kind": "length", "desc": "inner"}},
     "forms": {"d": [{"form": {"+": [{"s": "a"}, {"*": [{"n": -1}, {"s": "b"}]}]}, "terms": [], "bounded_terms": []}]},
     "residual_terms": [{"s": "d"}, {"*": [{"n": -1}, {"s": "a"}]}, {"s": "b"}], "residual_bounded": []}
  ]
})json";

const Model& model() {
  static const Model m = [] {
    TextResult<Model> r = load_model(kModelText);
    EXPECT_TRUE(r.ok()) << (r.ok() ? "" : r.message());
    return r.ok() ? std::move(r).value() : Model();
  }();
  return m;
}

const Relation& relation(std::string_view key) {
  for (const Relation& r : model().relations)
    if (r.key == key) return r;
  ADD_FAILURE() << "no relation " << key;
  return model().relations.front();
}

Answer ask(std::string_view key, std::vector<GivenInput> inputs, std::optional<std::string_view> target = std::nullopt) {
  return solve_relation(model(), relation(key), inputs, target);
}

std::string said(const Answer& a) { return std::string(outcome_text(a.outcome)) + ": " + a.message; }

// The relation's residual at the answer's point, relative to its terms.
double relative_residual(std::string_view key, const Answer& a) {
  Bindings at;
  for (const SiInput& s : a.si) at[s.symbol] = s.value;
  at[*a.solved_for] = *a.value;
  std::optional<RelationCheck> c = verify_relation(relation(key), at);
  return c ? c->residual : INFINITY;
}

// [SECTION] Solving for every quantity

TEST(RelationSolve, EveryQuantityOfTheRectangleSubstitutesBack) {
  struct Row {
    std::vector<GivenInput> in;
    std::string target;
  };
  const std::vector<Row> rows = {
      {{{"w", T("3 m")}, {"h", T("250 cm")}}, "A"},
      {{{"A", T("7 m^2")}, {"h", T("3 m")}}, "w"},
      {{{"A", T("7 m^2")}, {"w", T("0.3 km")}}, "h"},
  };
  for (const Row& row : rows) {
    Answer a = ask("rect", row.in);
    ASSERT_EQ(a.outcome, Outcome::Solved) << a.message;
    EXPECT_EQ(a.solved_for, std::optional<std::string>(row.target));
    EXPECT_EQ(a.target, std::optional<std::string>(row.target));
    EXPECT_LE(relative_residual("rect", a), 1e-15) << row.target;
    EXPECT_EQ(a.name, "Rectangle");
    EXPECT_EQ(a.equation, "A = w h");
  }
}

TEST(RelationSolve, FreeFallUsesTheDefaultAndRejectsTheNegativeRoot) {
  Answer a = ask("fall", {{"h", T("20 m")}, {"v0", T("0 m/s")}, {"k", T("1")}});
  ASSERT_EQ(a.outcome, Outcome::Solved) << a.message;
  EXPECT_NEAR(*a.value, kFallFromRestTime, 1e-14);
  EXPECT_LE(relative_residual("fall", a), 1e-12);
  EXPECT_EQ(a.unit, std::optional<std::string>("s"));
  EXPECT_EQ(a.phrase, "time");
  // The default's assumption, then the situation the relation needs.
  EXPECT_EQ(a.assumptions, (std::vector<std::string>{"no air resistance", "standard gravity",
                                                      "the situation is: free fall"}));
  ASSERT_EQ(a.used_inputs.size(), 4u);
  EXPECT_EQ(a.used_inputs[3].symbol, "g");
  EXPECT_EQ(a.used_inputs[3].unit, "m/s^2");
  EXPECT_EQ(a.used_inputs[3].value, 9.80665);
  // How each came in: as given (six digits and the unit written, a bare
  // number in its kind's unit, "1" for a ratio), or by default.
  std::vector<std::string> notes;
  for (const UsedInput& u : a.used_inputs) notes.push_back(u.note);
  EXPECT_EQ(notes, (std::vector<std::string>{"20 m", "0 m/s", "1 1", "default: standard gravity"}));
  EXPECT_EQ(ask("rect", {{"w", T("0.1234567 km")}, {"h", T("2")}}).used_inputs.front().note, "0.123457 km");
}

// [SECTION] Refusals, in the order the checks run

TEST(RelationSolve, RefusalsNameWhatToChange) {
  struct Row {
    const char* key;
    std::vector<GivenInput> in;
    std::optional<std::string_view> target;
    std::string said;
  };
  const std::vector<Row> rows = {
      {"rect", {{"depth", T("1 m")}}, std::nullopt,
       "INVALID_INPUT: 'depth' is not an input of rect. It takes: A (area, m^2), w (length/width, m), h "
       "(length/height, m)."},
      // Two symbols of the kind: the kind's name picks none.
      {"rect", {{"length", T("1 m")}}, std::nullopt,
       "INVALID_INPUT: 'length' is not an input of rect. It takes: A (area, m^2), w (length/width, m), h "
       "(length/height, m)."},
      {"rect", {{"w", T("3 s")}}, std::nullopt, "INVALID_INPUT: w is a length: its unit must be like m, not 's'."},
      {"rect", {{"w", T("3 m")}}, "volume", "INVALID_INPUT: target 'volume' is not a quantity of rect. It has: A (area, "
       "m^2), w (length/width, m), h (length/height, m)."},
      {"rect", {{"w", T("3 m")}}, "width", "INVALID_INPUT: w is given as an input and asked for as the target."},
      {"rect", {{"A", T("1 m^2")}, {"w", T("1 m")}, {"h", T("1 m")}}, std::nullopt,
       "INVALID_INPUT: every quantity of rect is given; leave out the one to compute (or pass target=)."},
      // lhs among the missing: only the other missing quantity is asked for.
      {"rect", {{"w", T("3 m")}}, std::nullopt,
       "NEEDS_INPUT: rect needs h (height, m). Example: solve('rect', w='... m', h='... m')."},
      // The default whose unit does not read leaves k missing.
      {"fall", {{"h", T("20 m")}}, std::nullopt,
       "NEEDS_INPUT: fall needs v0 (initial speed, m/s), t (time, s), k (ratio, 1). Example: solve('fall', "
       "v0='... m/s', t='... s', g='... m/s^2', k='... 1')."},
      {"rect", {{"w", T("0 m")}, {"h", T("2 m")}}, std::nullopt,
       "INVALID_INPUT: Rectangle: width (w) must be greater than zero, but it was given as 0 m. Check this input."},
      {"square", {{"A", T("9 m^2")}}, std::nullopt,
       "AMBIGUOUS: Square: these inputs allow 2 values of side (s): 3 m, -3 m. The formula alone cannot choose "
       "between them; use a capability or a condition that tells them apart."},
      {"square", {{"A", T("-4 m^2")}}, std::nullopt,
       "INVALID_INPUT: Square: with these inputs, no real value of side (s) satisfies the formula (it would need, "
       "for example, the square root or logarithm of a negative number, or a division by zero). These inputs cannot "
       "all hold at once: check each value and its unit."},
      // No stored forms for the area.
      {"square", {{"s", T("2 m")}}, "area",
       "INVALID_INPUT: Square: with these inputs, no real value of area (A) satisfies the formula (it would need, "
       "for example, the square root or logarithm of a negative number, or a division by zero). These inputs cannot "
       "all hold at once: check each value and its unit."},
      {"growth", {{"k", T("1000")}}, std::nullopt,
       "OUT_OF_SCOPE: Growth: with these inputs, growth factor (y) comes out at about 1e" +
           std::to_string(kGrowthOrderUp) + ", larger than the largest number this program can represent (about 1e308)."},
      {"growth", {{"k", T("-1000")}}, std::nullopt,
       "OUT_OF_SCOPE: Growth: with these inputs, growth factor (y) comes out at about 1e" +
           std::to_string(kGrowthOrderDown) +
           ", smaller than the smallest number this program can represent (about 1e-308): it is effectively zero."},
      {"sinking", {{"k", T("1000")}}, std::nullopt,
       "INVALID_INPUT: Sinking: with these inputs, growth factor (y) would come out at about -1e" +
           std::to_string(kGrowthOrderUp) +
           ", which is impossible: it must be greater than zero. These inputs cannot all hold at once: check each "
           "value and its unit."},
      {"fall", {{"h", T("-10 m")}, {"v0", T("20 m/s")}, {"k", T("1")}}, std::nullopt,
       std::string("INVALID_INPUT: Fall: with these inputs, time (t) would come out as ") + kNegativeRootText +
           ", which is impossible: it must be greater than zero. These inputs cannot all hold at once: check each "
           "value and its unit."},
  };
  for (const Row& row : rows) EXPECT_EQ(said(ask(row.key, row.in, row.target)), row.said) << row.said;
}

// Values a user may send: every one is refused as an input, none crashes.
TEST(RelationSolve, UnreadableValuesAreRefusedOnTheInput) {
  const std::vector<EngineValue> bad = {T(""), T("m"), T("nan m"), T("1e999 m"), T("3 furlongz"),
                                        T("\xff\xfe m"), EngineValue::text(std::string(5000, '9')), raw("[1, 2]"), raw("null"), F(NAN)};
  for (const EngineValue& v : bad) {
    Answer a = ask("rect", {{"w", v}, {"h", T("2 m")}});
    EXPECT_EQ(a.outcome, Outcome::InvalidInput) << a.message;
    EXPECT_FALSE(a.value);
  }
}

TEST(RelationSolve, NamesResolveByKindRoleLabelAndDescription) {
  const Relation& r = relation("rect");
  struct Row {
    const char* text;
    std::optional<std::string> symbol;
  };
  const std::vector<Row> rows = {
      {"A", "A"},           {"Length/Width", "w"}, {"length/height", "h"}, {" area ", "A"},
      {"how wide", "w"},    {"HEIGHT", "h"},       {"length", std::nullopt}, {"length/", std::nullopt},
      {"volume", std::nullopt},
  };
  for (const Row& row : rows) EXPECT_EQ(resolve_relation_symbol(r, model(), row.text), row.symbol) << row.text;
}

TEST(RelationSolve, FailedResultsKeepTheGivenPairs) {
  Answer a = ask("square", {{"A", T("9 m^2")}});
  EXPECT_EQ(a.solved_for, std::optional<std::string>("s"));
  ASSERT_EQ(a.si.size(), 1u);
  EXPECT_EQ(a.si[0].value, 9.0);
  EXPECT_FALSE(a.value);
}

TEST(RelationSolve, CancellationIsReportedWithTheDigitsLeft) {
  Answer a = ask("gap", {{"a", T("1.000000000001 m")}, {"b", T("1 m")}});
  EXPECT_EQ(a.outcome, Outcome::OutOfScope);
  EXPECT_EQ(a.message.rfind("Gap: with these inputs only about ", 0), 0u) << a.message;
  EXPECT_NE(a.message.find(" significant digits of gap (d) are certain"), std::string::npos) << a.message;
  EXPECT_FALSE(a.value);
  // Well separated inputs solve.
  EXPECT_EQ(ask("gap", {{"a", T("3 m")}, {"b", T("1 m")}}).value, std::optional<double>(2.0));
}

TEST(RelationSolve, ARelationNotDimensionallyCheckedIsNeverShownAsSolved) {
  Answer a = ask("rough", {{"w", T("3 m")}, {"h", T("2 m")}});
  EXPECT_EQ(said(a), "INTERNAL_ERROR: ");
  EXPECT_FALSE(a.value);
  EXPECT_EQ(a.solved_for, std::optional<std::string>("A"));
  EXPECT_EQ(a.name, "Rough rectangle");
}

// [SECTION] The target computation alone

TEST(RelationTarget, InputRangesComeBeforeAnyForm) {
  const Relation& r = relation("rect");
  TargetResult zero = solve_target(r, "A", {{"w", 0.0}, {"h", 2.0}});
  EXPECT_EQ(zero.tag, TargetTag::InputOutOfRange);
  EXPECT_EQ(zero.name, "w");
  // Nonnegative accepts zero: the square's side has no sign rule at all.
  EXPECT_EQ(solve_target(relation("square"), "s", {{"A", 0.0}}).tag, TargetTag::Solved);
  EXPECT_EQ(solve_target(r, "nothing", {{"w", 1.0}, {"h", 2.0}}).tag, TargetTag::NoValue);
}

TEST(RelationTarget, VerifyScalesTheResidualByItsTerms) {
  const Relation& r = relation("rect");
  std::optional<RelationCheck> exact = verify_relation(r, {{"A", 6.0}, {"w", 3.0}, {"h", 2.0}});
  ASSERT_TRUE(exact);
  EXPECT_EQ(exact->residual, 0.0);
  std::optional<RelationCheck> off = verify_relation(r, {{"A", 7.0}, {"w", 3.0}, {"h", 2.0}});
  ASSERT_TRUE(off);
  EXPECT_DOUBLE_EQ(off->residual, 1.0 / 13.0);
  EXPECT_FALSE(verify_relation(r, {{"A", 7.0}, {"w", 3.0}}));
}

}  // namespace
}  // namespace zu
