// The documented questions of every capability whose procedure exists solve
// through the JSON exchange with their stated SI inputs, and so does every
// check variant. The test grows by itself as procedures are added to the
// dispatcher: capabilities without a procedure are counted, not tested.
#include <gtest/gtest.h>

#include <string>

#include "procedures/dispatch.h"
#include "zu/civil_model.h"
#include "zu/json.h"
#include "zu/solve_json.h"

namespace zu::civil {
namespace {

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

}  // namespace
}  // namespace zu::civil
