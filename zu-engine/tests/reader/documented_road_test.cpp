//===- documented_road_test.cpp - Tests of the documented-question road ---===//
//
// The documented-question road decides among the documented questions that
// read a typed question: the one they agree on, a documented refusal, or a
// choice. Matches are made by hand here; a model without capabilities makes
// every keyed answer the engine's "unknown capability" refusal.
#include "zu/reader/read_question.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "zu/base/json.h"

namespace zu {
namespace {

const Model& empty_model() {
  static const Model m;
  return m;
}

struct Road {
  std::deque<DocumentedQuestion> questions;  // stable addresses for the matches
  std::vector<DocumentedMatch> matches;

  void add(const char* text, const char* outcome, const char* key, std::vector<ReadValue> values = {}) {
    DocumentedQuestion& d = questions.emplace_back();
    d.tokens = core_tokens(text);
    d.outcome = outcome;
    d.key = key;
    matches.push_back({&d, std::move(values)});
  }

  AskOutcome answer(const char* typed) const {
    const std::vector<Token> tokens = tokenize_question(typed);
    return answer_documented(empty_model(), matches, tokens, core_tokens(typed));
  }
};

std::string text_of(const JsonValue& o, std::string_view key) {
  const JsonValue* v = o.find(key);
  if (!v) return "<absent>";
  return v->is_string() ? v->as_string() : json_write(*v);
}

const char* const kChoose =
    "This question matches documented questions of different capabilities, or reads its values differently: choose one.";
const char* const kNotAnswered =
    "This documented question is not answered by the package: see the capability's guide for what it computes.";

ReadValue number(const char* symbol, double x) { return {symbol, EngineValue::float_value(x)}; }

TEST(DocumentedRoad, DisagreeingMatchesAskToChoose) {
  Road two_keys;
  two_keys.add("Flow for b = 2 m", "SOLVED", "weir_flow", {number("b", 3)});
  two_keys.add("Flow for b = 2 m", "SOLVED", "channel_flow", {number("b", 3)});
  AskOutcome o = two_keys.answer("Flow for b = 3 m");
  EXPECT_EQ(text_of(o, "outcome"), "AMBIGUOUS");
  EXPECT_EQ(text_of(o, "message"), kChoose);
  EXPECT_EQ(text_of(o, "alternatives"),
            R"([{"capability":"channel_flow","name":""},{"capability":"weir_flow","name":""}])");  // sorted
  EXPECT_EQ(text_of(o, "reading"), "form");

  Road two_values;
  two_values.add("Flow for b = 2 m and y = 3 m", "SOLVED", "flow", {number("b", 3), number("y", 4)});
  two_values.add("Flow for b = 2 m and y = 3 m", "SOLVED", "flow", {number("b", 4), number("y", 3)});
  o = two_values.answer("Flow for b = 3 m and y = 4 m");
  EXPECT_EQ(text_of(o, "outcome"), "AMBIGUOUS");
  EXPECT_EQ(text_of(o, "alternatives"), R"([{"capability":"flow","name":""}])");

  Road refusals;
  refusals.add("Flow for b = 2 m", "NEEDS_INPUT", "");
  refusals.add("Flow for b = 2 m", "INVALID_INPUT", "");
  o = refusals.answer("Flow for b = 3 m");
  EXPECT_EQ(text_of(o, "outcome"), "AMBIGUOUS");
  EXPECT_EQ(text_of(o, "alternatives"), "[]");
}

TEST(DocumentedRoad, OneAgreedReadingOrRefusal) {
  Road keyless;
  keyless.add("Flow for b = 2 m and colour = 3", "UNRECOGNIZED_FORMAT", "");
  AskOutcome o = keyless.answer("Flow for b = 2 m and colour = 3");
  EXPECT_EQ(text_of(o, "outcome"), "UNRECOGNIZED_FORMAT");
  EXPECT_EQ(text_of(o, "message"), kNotAnswered);
  EXPECT_EQ(text_of(o, "reading"), "form");
  Road no_outcome;
  no_outcome.add("Flow", "", "");
  EXPECT_EQ(text_of(no_outcome.answer("Flow"), "outcome"), "UNRECOGNIZED_FORMAT");
  // A documented outcome that names no code is repeated as written, in its place.
  Road unknown;
  unknown.add("Flow", "solved", "");
  o = unknown.answer("Flow");
  EXPECT_EQ(text_of(o, "outcome"), "solved");
  EXPECT_EQ(o.members().front().key, "outcome");

  // Two labels, one documented question written word for word: that one.
  Road exact;
  exact.add("Flow for b = 2 m", "SOLVED", "flow", {number("b", 3)});
  exact.add("Flow for b = 3 m", "NEEDS_INPUT", "");
  o = exact.answer("Flow for b = 3 m");
  EXPECT_EQ(text_of(o, "outcome"), "NEEDS_INPUT");
  EXPECT_EQ(text_of(o, "message"), kNotAnswered);

  // A keyless refusal and a keyed reading the engine refuses the same way:
  // the keyed reading's answer object, which says why.
  Road mixed;
  mixed.add("Flow for b = 2 m", "INVALID_INPUT", "");
  mixed.add("Flow for b = 2 m", "SOLVED", "no_such_capability", {number("b", 2)});
  o = mixed.answer("Flow for b = 3 m");
  EXPECT_EQ(text_of(o, "outcome"), "INVALID_INPUT");
  EXPECT_EQ(text_of(o, "capability"), "no_such_capability");
  EXPECT_EQ(text_of(o, "message"), "unknown capability 'no_such_capability'");
  EXPECT_EQ(text_of(o, "reading"), "form");
  // With another documented outcome the keyed answer is not taken.
  Road other;
  other.add("Flow for b = 2 m", "NEEDS_INPUT", "");
  other.add("Flow for b = 2 m", "SOLVED", "no_such_capability", {number("b", 2)});
  EXPECT_EQ(text_of(other.answer("Flow for b = 3 m"), "outcome"), "AMBIGUOUS");
}

TEST(DocumentedRoad, ValuesCompareByWhatTheyRead) {
  const JsonValue ints = *[] {
    static JsonRead r = json_parse("[3, 5]");
    return &r.value();
  }();
  const JsonValue floats = *[] {
    static JsonRead r = json_parse("[3.0, 5.0]");
    return &r.value();
  }();
  EXPECT_TRUE(values_equal({{"H", EngineValue(ints)}}, {{"H", EngineValue(floats)}}));
  EXPECT_TRUE(values_equal({{"n", EngineValue::int_value(3)}}, {{"n", EngineValue::float_value(3.0)}}));
  EXPECT_FALSE(values_equal({{"b", EngineValue::text("3 m")}}, {{"b", EngineValue::float_value(3.0)}}));
  EXPECT_FALSE(values_equal({{"b", EngineValue::float_value(3.0)}}, {{"y", EngineValue::float_value(3.0)}}));
  EXPECT_FALSE(values_equal({{"b", EngineValue::float_value(3.0)}}, {}));
}

} // namespace
} // namespace zu
