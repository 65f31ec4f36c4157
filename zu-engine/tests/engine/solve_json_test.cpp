//===- solve_json_test.cpp - Tests of the JSON solve exchange and its answer cache --===//

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>
#include <thread>

#include "zu/engine/solve_json.h"

#include "solve_model.h"
#include "base/test_json.h"

namespace zu {
namespace {

const Model& model() {
  static const Model m = solve_test::test_model();
  return m;
}

using test::J;

std::string answer_for(std::string_view request) { return solve_json(model(), request); }

bool cached(std::string_view request) { return AnswerCache::current().find(answer_cache_key(J(request))).has_value(); }

// [SECTION] Requests

TEST(SolveJson, AnswersInTheirJsonForm) {
  EXPECT_EQ(answer_for(R"({"key": "x"})"),
            R"({"outcome":"INVALID_INPUT","message":"unknown capability 'x'","value":null,"unit":null})");
  EXPECT_EQ(answer_for(R"({"key": "probe", "inputs": {"x": "2 m", "b": 3, "side": "left"}, "target": "y"})"),
            R"({"outcome":"SOLVED","message":"","value":4.0,"unit":"m","solved_for":"y",)"
            R"("si":[["x",2.0],["b",3.0]],"values":[["y",4.0,"m"],["Fr",0.5,""],["extra",1,""]],"target":"y",)"
            R"j("phrase":"twice the length (m)","assumptions":["x > 0"],"name":"Probe","equation":"y = 2 x"})j");
  EXPECT_EQ(answer_for(R"({"key": "alternate_depth", "inputs": [["Q", "6 m^3/s"]]})"),
            R"j({"outcome":"NEEDS_INPUT","message":"alternate_depth needs b, y (channel width; flow depth). )j"
            R"j(Example: alternate_depth(Q='6 m^3/s', b='2 m', y='0.4 m').","value":null,"unit":null})j");
}

// Whatever the request lacks or holds in the wrong form reads as nothing.
TEST(SolveJson, ReadingRequests) {
  SolveRequest as_object = read_solve_request(J(R"({"key": "k", "inputs": {"C": "55 m^0.5/s", "R": 1.1}})"));
  SolveRequest as_pairs = read_solve_request(J(R"({"key": "k", "inputs": [["C", "55 m^0.5/s"], ["R", 1.1]]})"));
  EXPECT_EQ(as_object.inputs, as_pairs.inputs);
  ASSERT_EQ(as_pairs.inputs.size(), 2u);
  EXPECT_EQ(as_pairs.inputs[0], (GivenInput{"C", EngineValue::text("55 m^0.5/s")}));
  EXPECT_EQ(as_pairs.inputs[1], (GivenInput{"R", EngineValue::float_value(1.1)}));
  EXPECT_FALSE(as_pairs.target);

  SolveRequest odd = read_solve_request(J(R"({"key": 5, "inputs": [7, ["a"], [3, 4], []], "target": 1})"));
  EXPECT_EQ(odd.key, "");
  EXPECT_FALSE(odd.target);
  ASSERT_EQ(odd.inputs.size(), 4u);
  EXPECT_EQ(odd.inputs[0], (GivenInput{"", EngineValue()}));
  EXPECT_EQ(odd.inputs[1], (GivenInput{"a", EngineValue()}));
  EXPECT_EQ(odd.inputs[2], (GivenInput{"", EngineValue::int_value(4)}));
  EXPECT_EQ(odd.inputs[3], (GivenInput{"", EngineValue()}));

  for (const char* request : {R"({"inputs": "x=1"})", "[1, 2]", "null", R"({"inputs": 3})"})
    EXPECT_TRUE(read_solve_request(J(request)).inputs.empty()) << request;
  EXPECT_EQ(read_solve_request(J(R"({"target": "y"})")).target, std::optional<std::string>("y"));
}

TEST(SolveJson, NotJson) {
  for (const char* text : {"key=probe", "", "{\"key\": \"probe\"", "{\"key\": \"probe\"} x"}) {
    JsonRead r = json_parse(text);
    ASSERT_FALSE(r.ok());
    JsonValue expected = JsonValue::object({
        {"outcome", JsonValue::string("UNRECOGNIZED_FORMAT")},
        {"message", JsonValue::string("not a JSON request: " + json_error_text(r.error()))},
    });
    EXPECT_EQ(answer_for(text), json_write(expected)) << text;
  }
  // The reader's description ends with the place of the fault.
  EXPECT_EQ(answer_for("{\n  \"key\" 1}"),
            R"({"outcome":"UNRECOGNIZED_FORMAT","message":"not a JSON request: )" +
                json_error_text(json_parse("{\n  \"key\" 1}").error()) + R"("})");
  EXPECT_NE(answer_for("{\n  \"key\" 1}").find(" at line 2 column 9\"}"), std::string::npos);
}

// [SECTION] Cache keys

TEST(SolveJson, CacheKeys) {
  struct Row {
    const char* request;
    const char* key;
  } rows[] = {
      {R"({"key": "k", "inputs": {"a": "1 m", "b": 2}})", R"(["k",{"a":"1 m","b":2},null])"},
      {R"({"inputs": {"b": 2, "a": "1 m"}, "key": "k"})", R"(["k",{"b":2,"a":"1 m"},null])"},
      {R"({"key": "k", "inputs": [["a", "1 m"], ["b", 2]]})", R"(["k",[["a","1 m"],["b",2]],null])"},
      {R"( { "key" :"k","inputs":{ "a":2.50e0 },"target":"A" } )", R"(["k",{"a":2.50e0},"A"])"},
      {R"({"key": "k\u00e9\n", "target": 3})", "[\"k\xC3\xA9\\n\",null,3]"},
      {R"({})", "[null,null,null]"},
      {R"([1])", "[null,null,null]"},
  };
  for (const Row& row : rows) EXPECT_EQ(answer_cache_key(J(row.request)), row.key) << row.request;
}

// [SECTION] The answer cache

TEST(SolveJson, CacheHoldsTheLastSolvedAnswer) {
  const char* solved = R"({"key": "probe", "inputs": {"x": "2 m"}})";
  const char* same_spaced = R"({"key":"probe","inputs":{"x":"2 m"}})";
  answer_for(solved);
  std::optional<AnswerCache::Entry> hit = AnswerCache::current().find(answer_cache_key(J(same_spaced)));
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->answer.value, std::optional<double>(4.0));
  EXPECT_EQ(hit->steps, 3u);  // what the hook charged, not the thread's total
  EXPECT_EQ(write_answer_json(hit->answer), answer_for(solved));
  // The same pairs in the array notation are another request.
  EXPECT_FALSE(cached(R"({"key": "probe", "inputs": [["x", "2 m"]]})"));

  // Text that is not JSON leaves the slot alone.
  answer_for("not json");
  EXPECT_TRUE(cached(solved));

  // Any answer but SOLVED clears it: here INVALID_INPUT, then a failed check.
  answer_for(R"({"key": "probe", "inputs": {"x": "2 kg"}})");
  EXPECT_FALSE(cached(solved));
  answer_for(solved);
  const char* failed_check = R"({"key": "probe", "inputs": {"x": "2 m", "r": 1}})";
  EXPECT_NE(answer_for(failed_check).find("INTERNAL_ERROR"), std::string::npos);
  EXPECT_FALSE(cached(solved));
  EXPECT_FALSE(cached(failed_check));
}

TEST(SolveJson, EachThreadHasItsOwnSlot) {
  const char* solved = R"({"key": "probe", "inputs": {"x": "5 m"}})";
  answer_for(solved);
  bool other_thread_saw_it = true;
  std::thread([&] { other_thread_saw_it = cached(solved); }).join();
  EXPECT_FALSE(other_thread_saw_it);
  EXPECT_TRUE(cached(solved));
}

// [SECTION] Outside text

// Mangled requests never stop the engine: every line gets one JSON answer
// with a known outcome. Deterministic, so a failure names its case.
TEST(SolveJson, MangledRequestsAlwaysGetAnAnswer) {
  const std::string seeds[] = {
      R"({"key": "probe", "inputs": {"x": "2 m", "b": "30 cm", "side": "left", "xs": "1, 2"}})",
      R"({"key": "alternate_depth", "inputs": [["Q", "6 L/s"], ["b", 2], ["y", "1/2"]], "target": "E"})",
      R"({"key": "probe", "inputs": {"x": "1e-3 km", "n": "3", "r": "1e-9", "mode": "text"}})",
  };
  const char alphabet[] = " \"{}[],:/.-+e0123456789mkgLsdegC\xC2\xA0\xE2\x88\x92\xFF";
  const std::set<std::string> outcomes = {"SOLVED", "NEEDS_INPUT", "INVALID_INPUT", "INTERNAL_ERROR",
                                          "UNRECOGNIZED_FORMAT"};
  std::mt19937 rng(11);
  for (int i = 0; i < 3000; ++i) {
    std::string text = seeds[i % 3];
    for (int edits = 1 + static_cast<int>(rng() % 4); edits > 0; --edits) {
      std::size_t at = rng() % (text.size() + 1);
      char c = alphabet[rng() % (sizeof alphabet - 1)];
      switch (rng() % 3) {
        case 0: text.insert(at, 1, c); break;
        case 1: if (at < text.size()) text[at] = c; break;
        default: if (at < text.size()) text.erase(at, 1 + rng() % 6); break;
      }
    }
    JsonRead answer = json_parse(answer_for(text));
    ASSERT_TRUE(answer.ok()) << "case " << i << ": " << text;
    const JsonValue* outcome = answer.value().find("outcome");
    ASSERT_TRUE(outcome && outcome->is_string() && outcomes.count(outcome->as_string())) << "case " << i << ": " << text;
  }
}

}  // namespace
}  // namespace zu
