//===- civil_documented_questions.h - The civil model's solved documented questions -===//
//
// The documented questions whose recorded outcome is SOLVED, as the figure
// tests walk them, and the request the window sends for each.
//
#pragma once

#include <string>
#include <vector>

#include "zu/base/json.h"
#include "zu/civil/model.h"
#include "zu/engine/answer.h"

namespace zu::civil::testing {

struct DocumentedQuestion {
  std::string key;
  std::string text;         // empty when the form documents none
  const JsonValue* inputs;  // the model's own
};

// Every documented question recorded SOLVED, in the model's order.
inline std::vector<DocumentedQuestion> solved_documented_questions() {
  std::vector<DocumentedQuestion> out;
  for (const JsonValue& form : civil_model().forms) {
    const JsonValue* key = form.find("key");
    const JsonValue* inputs = form.find("inputs");
    if (outcome_member(form) != Outcome::Solved || !key || !key->is_string() || !inputs) continue;
    const JsonValue* q = form.find("q");
    out.push_back({key->as_string(), q && q->is_string() ? q->as_string() : "", inputs});
  }
  return out;
}

// Whether the request carries "clock": false. The answer cache keys on key,
// inputs and target only, so a request without the clock still takes the
// answer solved with it.
enum class RequestClock { Kept, Off };

// The request for a question: its key, its inputs and a null target.
inline std::string documented_request(const DocumentedQuestion& q, RequestClock clock = RequestClock::Kept) {
  JsonValue request = JsonValue::object();
  request.set("key", JsonValue::string(q.key));
  request.set("inputs", *q.inputs);
  request.set("target", JsonValue::null());
  if (clock == RequestClock::Off) request.set("clock", JsonValue::boolean(false));
  return json_write(request);
}

} // namespace zu::civil::testing
