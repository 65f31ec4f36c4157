//===- intent_open_by_name_test.cpp - Tests of opening a model or capability by name --===//
//
// Opening a model or capability by name: the decision rules over a stub
// search written as plain data, and a few sentences against the real search.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "action/action.h"
#include "intent/open_by_name.h"
#include "intent_support.h"

namespace zu::desktop::intent {
namespace {

using testing::clause;

std::string outcome_text(const ReaderOutcome& r) {
  if (!r) return "-";
  if (const auto* m = std::get_if<SentenceMessage>(&*r)) return "message: " + m->text;
  const auto& plan = std::get<SentencePlan>(*r);
  std::string out;
  for (const std::string& a : action::describe_step(plan.actions)) out += (out.empty() ? "" : "; ") + a;
  if (plan.say) out += " say: " + *plan.say;
  return out;
}

SearchRow row(std::string key, std::string name, float score, std::string topic = "Open-channel hydraulics") {
  SearchRow r;
  r.key = std::move(key);
  r.name = std::move(name);
  r.topic = std::move(topic);
  r.model_display = "Civil Engineering";
  r.model = kCivilModel;
  r.score = score;
  return r;
}

// A search that answers from a table, and the inputs of its capabilities.
struct Stub {
  std::map<std::string, std::vector<SearchRow>> results;
  std::map<std::string, std::vector<std::string>> inputs;
  std::vector<std::string> asked;

  OpenLookups lookups() {
    OpenLookups l;
    l.search = [this](std::string_view text, std::size_t limit) {
      asked.emplace_back(text);
      EXPECT_EQ(limit, 12u);
      auto it = results.find(std::string(text));
      return it != results.end() ? it->second : std::vector<SearchRow>{};
    };
    l.input_symbols = [this](std::string_view key) -> std::optional<std::vector<std::string>> {
      auto it = inputs.find(std::string(key));
      if (it == inputs.end()) return std::nullopt;
      return it->second;
    };
    return l;
  }
};

std::string open_with(Stub& stub, const char* sentence, std::vector<std::string> symbols = {}) {
  return outcome_text(open_sentence(clause(sentence), symbols, stub.lookups()));
}

// A model named by id or display name opens before any search.
TEST(IntentOpenByName, ModelByName) {
  Stub stub;
  const char* sentences[] = {"open civil engineering", "open the civil-engineering model", "open Civil_Engineering",
                             "use the model civil engineering", "go to civil engineering ?"};
  for (const char* s : sentences) EXPECT_EQ(open_with(stub, s), "open civil_engineering") << s;
  EXPECT_TRUE(stub.asked.empty());
}

TEST(IntentOpenByName, NotAnOpenClause) {
  Stub stub;
  const char* sentences[] = {"open",        "open the page", "show me the one", "show me the figure bigger",
                             "zoom in",     "find the weir", "",                "open up the app",
                             "display it bigger"};
  for (const char* s : sentences) EXPECT_EQ(open_with(stub, s), "-") << s;
  EXPECT_TRUE(stub.asked.empty());
}

TEST(IntentOpenByName, NothingFound) {
  Stub stub;
  EXPECT_EQ(open_with(stub, "open the Flux Capacitor"), "message: no capability matches \"Flux Capacitor\" (try search)");
  EXPECT_EQ(stub.asked, std::vector<std::string>{"Flux Capacitor"});
  // Rows that hold too few of the name's stems are no match either.
  stub.results["Weir discharge"] = {row("weir_length", "Weir length", 9.0f)};
  EXPECT_EQ(open_with(stub, "open Weir discharge"), "message: no capability matches \"Weir discharge\" (try search)");
}

// At least two thirds of the name's stems: with two stems both, with three
// two of them.
TEST(IntentOpenByName, RowsHoldTwoThirdsOfTheStems) {
  Stub stub;
  stub.results["weir discharge"] = {row("weir_length", "Weir length", 10.0f),
                                    row("rectangular_weir_discharge", "Rectangular weir discharge", 4.0f)};
  EXPECT_EQ(open_with(stub, "open the weir discharge"), "open civil_engineering/rectangular_weir_discharge");
  stub.results["sharp weir discharge"] = {row("weir_length", "Weir length", 10.0f),
                                          row("broad_weir_discharge", "Broad weir discharge", 9.0f),
                                          row("sharp_weir_flow", "Sharp weir flow", 8.0f)};
  // Both rows with two of the three stems stay, and 8 is not below 0.8 x 9.
  EXPECT_EQ(open_with(stub, "open sharp weir discharge"),
            "search sharp weir discharge say: Several capabilities match \"sharp weir discharge\": Broad weir "
            "discharge; Sharp weir flow. The search shows them; say \"choose 1\" (or another number).");
  // Stems come from the key, topic and model too, and from hyphenated words.
  stub.results["hazen-williams"] = {row("hazen_williams_pipe", "Pipe friction", 5.0f, "Pipe flow")};
  EXPECT_EQ(open_with(stub, "open hazen-williams"), "open civil_engineering/hazen_williams_pipe");
}

TEST(IntentOpenByName, ClearLeadOpensTheBest) {
  Stub stub;
  stub.results["weir"] = {row("a_weir", "A weir", 10.0f), row("b_weir", "B weir", 8.0f)};
  EXPECT_EQ(open_with(stub, "open the weir"),
            "search weir say: Several capabilities match \"weir\": A weir; B weir. The search shows them; say "
            "\"choose 1\" (or another number).");
  stub.results["weir"] = {row("a_weir", "A weir", 10.0f), row("b_weir", "B weir", 7.9f)};
  EXPECT_EQ(open_with(stub, "open the weir"), "open civil_engineering/a_weir");
  stub.results["weir"] = {row("a_weir", "A weir", 10.0f)};
  EXPECT_EQ(open_with(stub, "open the weir"), "open civil_engineering/a_weir");
  // At most four names in the note, in search order.
  stub.results["weir"] = {row("a_weir", "A weir", 10.0f), row("b_weir", "B weir", 10.0f),
                          row("c_weir", "C weir", 10.0f), row("d_weir", "D weir", 10.0f),
                          row("e_weir", "E weir", 10.0f)};
  EXPECT_EQ(open_with(stub, "show me the weir"),
            "search weir say: Several capabilities match \"weir\": A weir; B weir; C weir; D weir. The search shows "
            "them; say \"choose 1\" (or another number).");
}

// Symbols said later in the sentence pick the capability that has them.
TEST(IntentOpenByName, SymbolsNarrowTheRows) {
  Stub stub;
  stub.results["weir"] = {row("a_weir", "A weir", 10.0f), row("b_weir", "B weir", 9.5f),
                          row("c_weir", "C weir", 9.0f)};
  stub.inputs = {{"a_weir", {"H", "b"}}, {"b_weir", {"Q", "H"}}, {"c_weir", {"Q", "H", "Cd"}}};
  EXPECT_EQ(open_with(stub, "open the weir", {"Cd"}), "open civil_engineering/c_weir");
  EXPECT_EQ(open_with(stub, "open the weir", {"cd", "q"}), "open civil_engineering/c_weir");
  // Two rows left of three: the narrowing decided, so the first opens.
  EXPECT_EQ(open_with(stub, "open the weir", {"Q"}), "open civil_engineering/b_weir");
  // Nothing has the symbol: every kept row stays, and the scores decide.
  EXPECT_EQ(open_with(stub, "open the weir", {"Z9"}),
            "search weir say: Several capabilities match \"weir\": A weir; B weir; C weir. The search shows them; "
            "say \"choose 1\" (or another number).");
  // Every row has it: nothing was ruled out.
  EXPECT_EQ(open_with(stub, "open the weir", {"H"}),
            "search weir say: Several capabilities match \"weir\": A weir; B weir; C weir. The search shows them; "
            "say \"choose 1\" (or another number).");
}

// The real search and the real model.
TEST(IntentOpenByName, RealSearch) {
  EXPECT_EQ(outcome_text(open_sentence(clause("open the Manning velocity calculator"), {})),
            "open civil_engineering/manning_velocity");
  EXPECT_EQ(outcome_text(open_sentence(clause("open the xyzzy plugh"), {})),
            "message: no capability matches \"xyzzy plugh\" (try search)");
  EXPECT_EQ(outcome_text(open_sentence(clause("open the weir discharge"), {})),
            "search weir discharge say: Several capabilities match \"weir discharge\": Broad-crested weir discharge; "
            "Sharp-crested rectangular weir discharge; V-notch (triangular) weir discharge. The search shows them; say "
            "\"choose 1\" (or another number).");
  // Only the V-notch weir has a notch angle.
  EXPECT_EQ(outcome_text(open_sentence(clause("open the weir discharge"), {"THETA"})),
            "open civil_engineering/v_notch_weir_discharge");
  EXPECT_EQ(outcome_text(open_sentence(clause("open civil engineering"), {})), "open civil_engineering");
}

} // namespace
} // namespace zu::desktop::intent
