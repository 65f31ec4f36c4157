// The documented questions of every capability whose procedure exists solve
// through the JSON exchange with their stated SI inputs, and so does every
// check variant. The test grows by itself as procedures are added to the
// dispatcher: capabilities without a procedure are counted, not tested.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "procedures/dispatch.h"
#include "zu/civil_model.h"
#include "zu/json.h"
#include "zu/solve_json.h"

namespace zu::civil {
namespace {

// The stated values of "Title with a = 1 m, b = [1, 2] and c = 3 m.": each
// phrase with its value text, in order.
std::vector<std::pair<std::string, std::string>> stated_values(const std::string& q) {
  std::vector<std::pair<std::string, std::string>> out;
  std::size_t start = q.find(" with ");
  if (start == std::string::npos) return out;
  const std::string body = q.substr(start + 6, q.size() - start - 6 - (q.back() == '.' ? 1 : 0));
  std::size_t i = 0;
  while (i < body.size()) {
    const std::size_t eq = body.find(" = ", i);
    if (eq == std::string::npos) break;
    std::size_t end = eq + 3;
    for (int depth = 0; end < body.size(); ++end) {
      if (body[end] == '[') ++depth;
      if (body[end] == ']') --depth;
      if (depth == 0 && (body.compare(end, 2, ", ") == 0 || body.compare(end, 5, " and ") == 0)) break;
    }
    out.emplace_back(body.substr(i, eq - i), body.substr(eq + 3, end - eq - 3));
    i = end + (end < body.size() && body[end] == ',' ? 2 : 5);
  }
  return out;
}

// The outcome and message of one request, read back from the answer JSON.
struct Reply {
  std::string outcome;
  std::string message;
};

Reply solve_inputs(const std::string& key, const JsonValue& inputs) {
  JsonValue request = JsonValue::object();
  request.set("key", JsonValue::string(key));
  request.set("inputs", inputs);
  const std::string answer = solve_json(civil_model_accessor(), json_write(request));
  JsonRead read = json_parse(answer);
  if (!read.ok()) return {"UNREADABLE", answer};
  const JsonValue* outcome = read.value().find("outcome");
  const JsonValue* message = read.value().find("message");
  return {outcome && outcome->is_string() ? outcome->as_string() : "",
          message && message->is_string() ? message->as_string() : ""};
}

bool has_procedure(const std::string& key) {
  const DispatchRow* row = find_dispatch_row(key);
  return row != nullptr && row->procedure != nullptr;
}

TEST(CivilDocumentedSolve, SolvedQuestionsAndTheirChecksSolve) {
  int solved = 0, skipped = 0;
  for (const JsonValue& form : civil_model_accessor().forms) {
    const JsonValue* outcome = form.find("outcome");
    const JsonValue* key = form.find("key");
    if (!outcome || !outcome->is_string() || outcome->as_string() != "SOLVED" || !key || !key->is_string()) continue;
    if (!has_procedure(key->as_string())) {
      ++skipped;
      continue;
    }
    const JsonValue* q = form.find("q");
    const std::string question = q && q->is_string() ? q->as_string() : "";
    Reply r = solve_inputs(key->as_string(), *form.find("inputs"));
    EXPECT_EQ(r.outcome, "SOLVED") << question << "\n" << r.message;
    ++solved;
    if (const JsonValue* checks = form.find("checks"); checks && checks->is_array()) {
      for (const JsonValue& check : checks->items()) {
        const JsonValue* cq = check.find("q");
        Reply c = solve_inputs(key->as_string(), *check.find("inputs"));
        EXPECT_EQ(c.outcome, "SOLVED") << (cq && cq->is_string() ? cq->as_string() : "") << "\n" << c.message;
        ++solved;
      }
    }
  }
  RecordProperty("solved", solved);
  RecordProperty("waiting_for_a_procedure", skipped);
}

// Which input symbol each phrase of a capability's questions states: every
// check of a solved question changes one stated value and one input.
std::map<std::string, std::string> phrase_symbols(const std::string& key) {
  std::map<std::string, std::string> symbols;
  for (const JsonValue& form : civil_model_accessor().forms) {
    const JsonValue* k = form.find("key");
    const JsonValue* checks = form.find("checks");
    if (!k || !k->is_string() || k->as_string() != key || !checks || !checks->is_array()) continue;
    const auto stated = stated_values(form.find("q")->as_string());
    const JsonValue& inputs = *form.find("inputs");
    for (const JsonValue& check : checks->items()) {
      const auto varied = stated_values(check.find("q")->as_string());
      const JsonValue& changed = *check.find("inputs");
      for (std::size_t i = 0; i < varied.size() && i < stated.size(); ++i) {
        if (varied[i].second == stated[i].second) continue;
        for (const auto& [symbol, value] : changed.members())
          if (const JsonValue* before = inputs.find(symbol); before && json_write(*before) != json_write(value))
            symbols[varied[i].first] = symbol;
      }
    }
  }
  return symbols;
}

// A question documented as out of range reaches the capability's procedure
// with its stated values and is refused there: the message is the
// capability's name, a colon and the procedure's own refusal.
TEST(CivilDocumentedSolve, InvalidQuestionsAreRefusedByTheirProcedure) {
  int refused = 0;
  const Model& model = civil_model_accessor();
  for (const JsonValue& form : model.forms) {
    const JsonValue* outcome = form.find("outcome");
    if (!outcome || !outcome->is_string() || outcome->as_string() != "INVALID_INPUT") continue;
    const std::string question = form.find("q")->as_string();
    // The capability whose questions include this one.
    const Capability* cap = nullptr;
    for (const Capability& c : model.procedures)
      for (const std::string& q : c.questions)
        if (q == question) cap = &c;
    ASSERT_NE(cap, nullptr) << question;
    if (!has_procedure(cap->key)) continue;
    const auto symbols = phrase_symbols(cap->key);
    JsonValue inputs = JsonValue::object();
    for (const auto& [phrase, text] : stated_values(question)) {
      auto it = symbols.find(phrase);
      ASSERT_NE(it, symbols.end()) << question << "\n" << phrase;
      inputs.set(it->second, JsonValue::string(text));
    }
    Reply r = solve_inputs(cap->key, inputs);
    EXPECT_EQ(r.outcome, "INVALID_INPUT") << question << "\n" << r.message;
    EXPECT_EQ(r.message.rfind(cap->name + ": ", 0), 0u) << question << "\n" << r.message;
    ++refused;
  }
  RecordProperty("refused", refused);
}

}  // namespace
}  // namespace zu::civil
