//===- answer_test.cpp - Tests of the answer object and its JSON keys -----===//

#include <cmath>
#include <cstddef>
#include <iterator>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "zu/engine/answer.h"
#include "base/test_json.h"

namespace zu {
namespace {

using test::J;

// With nothing optional set, exactly the four always-written keys appear.
TEST(Answer, EmptyAnswerWritesFourKeys) {
  Answer a;
  a.outcome = Outcome::NeedsInput;
  EXPECT_EQ(write_answer_json(a), R"({"outcome":"NEEDS_INPUT","message":"","value":null,"unit":null})");

  // A NaN has no form in JSON, so the value is written as null, the same as when none is set. The
  // unit differs: set to an empty text it is written as "", while the unset unit above is null.
  a.value = std::numeric_limits<double>::quiet_NaN();
  a.unit = "";
  a.message = "Say \"Q\".\n";
  EXPECT_EQ(write_answer_json(a),
            R"({"outcome":"NEEDS_INPUT","message":"Say \"Q\".\n","value":null,"unit":""})");
  // An infinity must become null too. Reading the output back shows that the whole line is still
  // valid JSON, not only that one key is right.
  a.value = HUGE_VAL;
  EXPECT_EQ(J(write_answer_json(a)).find("value")->kind(), JsonKind::Null);
}

// Every key present: the fixed order, number texts of the values kept,
// non-finite SI values as null, used inputs never written.
TEST(Answer, FullAnswerWritesKeysInOrder) {
  Answer a;
  a.outcome = Outcome::Solved;
  a.value = 1.5;
  a.unit = "m/s";
  a.solved_for = "V";
  a.si = {{"Q", 3.0}, {"A", 2.0}, {"bad", std::numeric_limits<double>::quiet_NaN()}, {"tiny", 1e-6}};
  // These values come from JSON text, so their spelling must survive: 1.50 keeps its last zero and
  // -0.0 its sign. A default EngineValue is written as null, and an empty unit still fills the
  // third place of its triple.
  a.values = {{"V", EngineValue(J("1.50")), "m/s"},
              {"list", EngineValue(J(R"([1, {"re": 1.0, "im": -0.0}])")), ""},
              {"none", EngineValue(), "1"}};
  a.target = "V";
  a.phrase = "mean velocity";
  a.assumptions = {"steady flow", "uniform section"};
  a.name = "Continuity";
  a.equation = "V = Q/A";
  // This is set so that the expected text below can show its absence. Without a filled entry the
  // test could not tell "never written" from "empty".
  a.used_inputs = {{"Q", "m^3/s", 3.0, ""}};
  a.warnings = {"V lies beyond the fitted range"};
  EXPECT_EQ(write_answer_json(a),
            R"({"outcome":"SOLVED","message":"","value":1.5,"unit":"m/s","solved_for":"V",)"
            R"("si":[["Q",3.0],["A",2.0],["bad",null],["tiny",1e-6]],)"
            R"("values":[["V",1.50,"m/s"],["list",[1,{"re":1.0,"im":-0.0}],""],["none",null,"1"]],)"
            R"("target":"V","phrase":"mean velocity","assumptions":["steady flow","uniform section"],)"
            R"("name":"Continuity","equation":"V = Q/A","warnings":["V lies beyond the fitted range"]})");
}

// A key left out takes no place and leaves no null: target appears without phrase, and equation
// without name. The order is still that of the full answer.
TEST(Answer, OptionalKeysIndependently) {
  Answer a;
  a.outcome = Outcome::Solved;
  a.target = "y";
  a.equation = "E";
  EXPECT_EQ(write_answer_json(a),
            R"({"outcome":"SOLVED","message":"","value":null,"unit":null,"target":"y","equation":"E"})");
}

// Each code has one text, the one JSON answers carry, and reads back from
// exactly that text; any other spelling names no code.
TEST(Answer, OutcomeTextsReadBack) {
  const struct {
    Outcome code;
    const char* text;
  } codes[] = {
      {Outcome::Solved, "SOLVED"},
      {Outcome::NeedsInput, "NEEDS_INPUT"},
      {Outcome::InvalidInput, "INVALID_INPUT"},
      {Outcome::Ambiguous, "AMBIGUOUS"},
      {Outcome::OutOfScope, "OUT_OF_SCOPE"},
      {Outcome::UnrecognizedFormat, "UNRECOGNIZED_FORMAT"},
      {Outcome::InternalError, "INTERNAL_ERROR"},
      {Outcome::NoSolution, "NO_SOLUTION"},
      {Outcome::MissingInput, "MISSING_INPUT"},
  };
// Each entry of the list expands to +1, so nine entries give 0 +1 +1 ... = 9 at compile time. An
// outcome added to the list without a row in the table above then fails the size check.
#define ZU_X(name, text) +1
  constexpr std::size_t kCodes = 0 ZU_OUTCOMES(ZU_X);
#undef ZU_X
  ASSERT_EQ(std::size(codes), kCodes);  // every code is in the table
  for (const auto& c : codes) {
    EXPECT_EQ(outcome_text(c.code), c.text);
    EXPECT_EQ(parse_outcome(c.text), c.code);
    Answer a;
    a.outcome = c.code;
    EXPECT_EQ(J(write_answer_json(a)).string_member("outcome"), c.text);
    // The code goes through the whole path here: to its text, into the answer's JSON, through the
    // parser and back to the code.
    EXPECT_EQ(outcome_member(J(write_answer_json(a))), c.code);
  }
  using namespace std::string_view_literals;
  // The sv suffix matters for "SOLVED\0": the view keeps the NUL and has length 7. Read as a plain
  // C string it would end at the NUL and be the valid text "SOLVED".
  for (std::string_view other : {""sv, "solved"sv, "Solved"sv, " SOLVED"sv, "SOLVED "sv, "SOLVED\0"sv, "REFUSED"sv,
                                 "NEEDS-INPUT"sv})
    EXPECT_EQ(parse_outcome(other), std::nullopt) << other;
  // The last two texts are no objects at all. A bare string or a list that holds a valid outcome
  // text must still give no code.
  for (const char* object : {R"({})", R"({"outcome": null})", R"({"outcome": 1})", R"({"outcome": "solved"})",
                             R"({"status": "SOLVED"})", R"("SOLVED")", R"(["SOLVED"])"})
    EXPECT_EQ(outcome_member(J(object)), std::nullopt) << object;
  EXPECT_EQ(outcome_member(J(R"({"message": "", "outcome": "AMBIGUOUS"})")), Outcome::Ambiguous);
  // An answer no builder filled is never taken for a solved one.
  EXPECT_EQ(Answer().outcome, Outcome::InternalError);
}

// The changes go to the clone and the checks to the source, so a shared vector or entry would show
// up as a changed name, word or assumption. The JSON comparison at the end cannot cover the used
// inputs, since they are not written; only the check of "circle" does.
TEST(Answer, CloneIsDeep) {
  Answer a;
  a.outcome = Outcome::Solved;
  a.values = {{"x", EngineValue(J("[1]")), "m"}};
  a.used_inputs = {{"Q", "m^3/s", 3.0, ""}, {"shape", "", std::nan(""), "circle"}};
  a.unit = "m";
  Answer b = answer_clone(a);
  b.values[0].name = "changed";
  b.used_inputs[1].word = "square";
  b.assumptions.push_back("more");
  EXPECT_EQ(a.values[0].name, "x");
  EXPECT_EQ(a.used_inputs[1].word, "circle");
  EXPECT_TRUE(a.assumptions.empty());
  EXPECT_EQ(write_answer_json(answer_clone(a)), write_answer_json(a));
}

}  // namespace
}  // namespace zu
