//===- figure_request_test.cpp - Tests of the figure request entry --------===//

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "figures/chooser_support.h"
#include "figures/svg_check.h"
#include "zu/base/json.h"
#include "zu/engine/solve_json.h"
#include "zu/figures/figure_request.h"

namespace zu::figures {
namespace {

JsonValue J(std::string_view text) { return json_parse(text).value(); }

TEST(FigureRequest, TextThatIsNoRequest) {
  const Model model = testing::flow_regime_model();
  for (const char* text : {"", "{} x", "{}", "[]", "null", "{\"key\":\"flow_regime\"", "{\"key\":\"flow_regime\",\"inputs\":{\"V\":",
                           "\xff", "{\"key\":\"no_such_key\",\"inputs\":{\"V\":\"1 m/s\",\"h\":\"1 m\"}}"})
    EXPECT_EQ(figure_request(model, text), "[]") << text;
}

TEST(FigureRequest, Inputs) {
  // The array form: a name from a string first item, a value from a second.
  FigureRequest r = read_figure_request(J(R"({"inputs":[["h",2.5],["q"],7,[3,"x"]]})"));
  ASSERT_EQ(r.inputs.size(), 4u);
  EXPECT_EQ(r.inputs[0].first, "h");
  ASSERT_TRUE(r.inputs[0].second.is_float());
  EXPECT_EQ(r.inputs[0].second.as_float(), 2.5);
  EXPECT_EQ(r.inputs[1].first, "q");
  EXPECT_TRUE(r.inputs[1].second.is_json() && r.inputs[1].second.json().is_null());
  EXPECT_EQ(r.inputs[2].first, "");
  EXPECT_TRUE(r.inputs[2].second.is_json() && r.inputs[2].second.json().is_null());
  EXPECT_EQ(r.inputs[3].first, "");
  EXPECT_TRUE(r.inputs[3].second.is_text());
  // The object form, in written order; the first 64 of 70.
  std::string members;
  for (int i = 0; i < 70; ++i) members += (i ? ",\"x" : "\"x") + std::to_string(i) + "\":" + std::to_string(i);
  r = read_figure_request(J("{\"inputs\":{" + members + "}}"));
  ASSERT_EQ(r.inputs.size(), 64u);
  EXPECT_EQ(r.inputs[63].first, "x63");
  EXPECT_TRUE(r.inputs[63].second.is_int());
  // Another form gives no inputs; a value that is not an object has no members.
  EXPECT_TRUE(read_figure_request(J(R"({"inputs":"h=2"})")).inputs.empty());
  EXPECT_EQ(read_figure_request(J(R"(["key","x"])")).key, "");
}

TEST(FigureRequest, Limits) {
  struct Row {
    const char* request;
    std::optional<std::uint64_t> budget;
    std::optional<double> ms;
    bool clock;
    std::uint64_t solve_limit;
  };
  const Row rows[] = {
      {R"({})", std::nullopt, std::nullopt, true, 400},
      {R"({"budget":0})", 0, std::nullopt, true, 1},
      {R"({"budget":1000})", 1000, std::nullopt, true, 400},
      {R"({"budget":18446744073709551615})", ~std::uint64_t{0}, std::nullopt, true, 400},
      {R"({"budget":18446744073709551616})", std::nullopt, std::nullopt, true, 400},
      {R"({"budget":2.5})", std::nullopt, std::nullopt, true, 400},
      {R"({"budget":-1,"clock":false})", std::nullopt, std::nullopt, false, 120},
      {R"({"budget":1e3})", std::nullopt, std::nullopt, true, 400},
      {R"({"budget":1e308})", std::nullopt, std::nullopt, true, 400},
      {R"({"budget":"7"})", std::nullopt, std::nullopt, true, 400},
      {R"({"ms":0})", std::nullopt, std::nullopt, true, 400},
      {R"({"ms":-5})", std::nullopt, std::nullopt, true, 400},
      {R"({"ms":"9"})", std::nullopt, std::nullopt, true, 400},
      {R"({"ms":1e999})", std::nullopt, std::nullopt, true, 400},
      {R"({"ms":9})", std::nullopt, 9.0, true, 400},
      {R"({"ms":2.5e-3})", std::nullopt, 0.0025, true, 400},
      {R"({"clock":"false"})", std::nullopt, std::nullopt, true, 400},
      {R"({"clock":false})", std::nullopt, std::nullopt, false, 120},
      {R"({"clock":false,"budget":7})", 7, std::nullopt, false, 7},
  };
  for (const Row& r : rows) {
    const FigureRequest f = read_figure_request(J(r.request));
    EXPECT_EQ(f.limits.budget, r.budget) << r.request;
    EXPECT_EQ(f.limits.ms, r.ms) << r.request;
    EXPECT_EQ(f.limits.clock, r.clock) << r.request;
    EXPECT_EQ(figure_solve_limit(f.limits.budget, f.limits.clock), r.solve_limit) << r.request;
  }
}

// A model whose procedure refuses everything and whose figure hook draws one
// figure titled by the answer it was given: a request finds figures only
// through a cached answer, and its title tells which.
NativeResult refuse_all(std::string_view, const InputMap&) { return NativeRefused{"refused"}; }

std::vector<Figure> title_figure(FigureContext& context) {
  Figure f;
  f.slug = "s";
  f.kind = "k";
  f.title = answer_field_text(context.answer->values, "Fr").value_or("none");
  f.svg = "<svg/>";
  f.caption = "c";
  return {f};
}

Answer cached_answer(const char* fr) {
  Answer a;
  a.outcome = Outcome::Solved;
  a.values.push_back(OutputValue{"Fr", EngineValue(JsonValue::number(fr)), "1"});
  return a;
}

TEST(FigureRequest, CachedAnswerByExactKey) {
  Model model = testing::flow_regime_model();
  model.compute = refuse_all;
  model.figures = title_figure;
  const std::string stored = R"({"key":"flow_regime","inputs":{"V":2.5,"h":"0.6 m"},"target":null})";
  AnswerCache::current().store(answer_cache_key(J(stored)), cached_answer("0.25"), 10);
  // The same key, inputs and target, with the figure members added.
  EXPECT_EQ(figure_request(model, R"({"key":"flow_regime","inputs":{"V":2.5,"h":"0.6 m"},"budget":3,"clock":false,"ms":5})"),
            R"([{"slug":"s","kind":"k","title":"0.25","svg":"<svg/>","caption":"c"}])");
  // Spacing is no difference ...
  EXPECT_NE(figure_request(model, R"({ "key": "flow_regime", "inputs": {"V": 2.5, "h": "0.6 m"} })"), "[]");
  // ... but another number text, member order or target is another request.
  for (const char* other : {R"({"key":"flow_regime","inputs":{"V":2.50,"h":"0.6 m"}})",
                            R"({"key":"flow_regime","inputs":{"h":"0.6 m","V":2.5}})",
                            R"({"key":"flow_regime","inputs":{"V":2.5,"h":"0.6 m"},"target":"Fr"})",
                            R"({"key":"flow_regime","inputs":[["V",2.5],["h","0.6 m"]]})"})
    EXPECT_EQ(figure_request(model, other), "[]") << other;
  // The entry stays in the cache after use.
  EXPECT_TRUE(AnswerCache::current().find(answer_cache_key(J(stored))).has_value());
  AnswerCache::current().clear();
}

std::vector<Figure> awkward_title(FigureContext&) {
  return {Figure{"s", "k", "say \"hi\"\nnow\x01 caf\xc3\xa9 a/b", "<svg/>", "c"}};
}

TEST(FigureRequest, ListIsWrittenAsJson) {
  Model model = testing::flow_regime_model();
  model.figures = awkward_title;
  const std::string list = figure_request(model, R"({"key":"flow_regime","inputs":{"V":"1 m/s","h":"1 m"},"clock":false})");
  EXPECT_EQ(list.rfind(R"([{"slug":"s","kind":"k","title":"say \"hi\"\nnow\u0001 caf)" "\xc3\xa9" R"( a/b","svg":"<svg/>","caption":"c"},{"slug":"flow-regime-live-1","kind":")", 0),
            0u)
      << list.substr(0, 200);
  // Every generic object has the five members in order.
  JsonRead parsed = json_parse(list);
  ASSERT_TRUE(parsed.ok());
  for (const JsonValue& f : parsed.value().items()) {
    ASSERT_EQ(f.members().size(), 5u);
    const char* names[] = {"slug", "kind", "title", "svg", "caption"};
    for (std::size_t i = 0; i < 5; ++i) EXPECT_EQ(f.members()[i].key, names[i]);
  }
}

// Requests meant to hurt: each gets a list (here "[]" or figures that parse)
// and returns, never crashes or hangs.
TEST(FigureRequest, HostileRequests) {
  const Model model = testing::flow_regime_model();
  std::string million = R"({"key":"flow_regime","inputs":[)";
  for (int i = 0; i < 1'000'000; ++i) million += i ? ",[\"V\",1]" : "[\"V\",1]";
  million += "]}";
  std::string many = R"({"key":"flow_regime","clock":false,"inputs":{"V":"2 m/s","h":"1 m")";
  for (int i = 0; i < 100'000; ++i) many += ",\"z" + std::to_string(i) + "\":1";
  many += "}}";
  std::string deep(100'000, '[');
  const std::string requests[] = {
      million,
      many,
      deep,
      R"({"key":"flow_regime","inputs":{"V":"2 m/s","h":"1 m"},"budget":1e308,"clock":false})",
      R"({"key":"flow_regime","inputs":{"V":"2 m/s","h":"1 m"},"ms":-1,"clock":false})",
      R"({"key":"flow_regime","inputs":{"V":"2 m/s","h":"1 m"},"ms":1e-300,"clock":false})",
      R"({"key":"flow_regime","inputs":{"V":1e400,"h":"1 m"},"clock":false})",
      R"({"key":"flow_regime","inputs":{"V":"nan m/s","h":"1 m"},"clock":false})",
      R"({"key":"flow_regime","inputs":{"V":"inf","h":"1e-320 m"},"clock":false})",
      R"({"key":"flow_regime","inputs":{"V":"1e300 m/s","h":"1e-300 m"},"clock":false})",
      R"({"key":"flow_regime","inputs":{"V":"2 m/s","h":"1 m","h":"-1 m"},"clock":false})",
      R"({"key":"flow_regime","inputs":{"V":[1,2],"h":{"a":1}},"clock":false})",
      "{\"key\":\"flow_regime\",\"inputs\":{\"V\":\"2\\u0001 m/s\",\"h\":\"1 m\"},\"clock\":false}",
  };
  std::vector<std::string> lists;
  for (const std::string& r : requests) {
    lists.push_back(figure_request(model, r));
    JsonRead parsed = json_parse(lists.back());
    ASSERT_TRUE(parsed.ok()) << r.substr(0, 120);
    for (const JsonValue& f : parsed.value().items()) {
      const testing::SvgFacts facts = testing::parse_svg(f.find("svg")->as_string());
      EXPECT_TRUE(facts.well_formed) << r.substr(0, 120);
      EXPECT_TRUE(facts.bad_numbers.empty()) << r.substr(0, 120);
    }
  }
  EXPECT_EQ(lists[0], "[]");  // over the reader's size limit
  EXPECT_EQ(lists[2], "[]");  // nested too deep
  // The first 64 inputs are read, and the unknown names among them refused.
  EXPECT_EQ(lists[1], "[]");
  // A budget that is no whole number falls back to the default and draws.
  EXPECT_NE(lists[3], "[]");
}

} // namespace
} // namespace zu::figures
