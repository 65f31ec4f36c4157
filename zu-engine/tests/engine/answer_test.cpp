#include <cmath>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "zu/engine/answer.h"
#include "base/test_json.h"

namespace zu {
namespace {

using test::J;

// With nothing optional set, exactly the four always-written keys appear.
TEST(Answer, EmptyAnswerWritesFourKeys) {
  Answer a;
  a.outcome = "NEEDS_INPUT";
  EXPECT_EQ(write_answer_json(a), R"({"outcome":"NEEDS_INPUT","message":"","value":null,"unit":null})");

  a.value = std::numeric_limits<double>::quiet_NaN();
  a.unit = "";
  a.message = "Say \"Q\".\n";
  EXPECT_EQ(write_answer_json(a),
            R"({"outcome":"NEEDS_INPUT","message":"Say \"Q\".\n","value":null,"unit":""})");
  a.value = HUGE_VAL;
  EXPECT_EQ(J(write_answer_json(a)).find("value")->kind(), JsonKind::Null);
}

// Every key present: the fixed order, number texts of the values kept,
// non-finite SI values as null, used inputs never written.
TEST(Answer, FullAnswerWritesKeysInOrder) {
  Answer a;
  a.outcome = "SOLVED";
  a.value = 1.5;
  a.unit = "m/s";
  a.solved_for = "V";
  a.si = {{"Q", 3.0}, {"A", 2.0}, {"bad", std::numeric_limits<double>::quiet_NaN()}, {"tiny", 1e-6}};
  a.values = {{"V", EngineValue(J("1.50")), "m/s"},
              {"list", EngineValue(J(R"([1, {"re": 1.0, "im": -0.0}])")), ""},
              {"none", EngineValue(), "1"}};
  a.target = "V";
  a.phrase = "mean velocity";
  a.assumptions = {"steady flow", "uniform section"};
  a.name = "Continuity";
  a.equation = "V = Q/A";
  a.used_inputs = {{"Q", "m^3/s", 3.0, ""}};
  EXPECT_EQ(write_answer_json(a),
            R"({"outcome":"SOLVED","message":"","value":1.5,"unit":"m/s","solved_for":"V",)"
            R"("si":[["Q",3.0],["A",2.0],["bad",null],["tiny",1e-6]],)"
            R"("values":[["V",1.50,"m/s"],["list",[1,{"re":1.0,"im":-0.0}],""],["none",null,"1"]],)"
            R"("target":"V","phrase":"mean velocity","assumptions":["steady flow","uniform section"],)"
            R"("name":"Continuity","equation":"V = Q/A"})");
}

TEST(Answer, OptionalKeysIndependently) {
  Answer a;
  a.outcome = "SOLVED";
  a.target = "y";
  a.equation = "E";
  EXPECT_EQ(write_answer_json(a),
            R"({"outcome":"SOLVED","message":"","value":null,"unit":null,"target":"y","equation":"E"})");
}

TEST(Answer, CloneIsDeep) {
  Answer a;
  a.outcome = "SOLVED";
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
