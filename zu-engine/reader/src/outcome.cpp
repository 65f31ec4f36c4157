//===- outcome.cpp - What the reader answers for a question ---------------===//

#include "zu/reader/outcome.h"

#include "zu/base/text.h"
#include "zu/engine/answer.h"
#include "zu/engine/solve.h"
#include "zu/engine/value.h"

namespace zu {

namespace {

// Builds the JSON objects the reader returns: a bare outcome with a message, or a reading with its
// inputs, the request to solve and, when solved, the answer. answer_object and ambiguous_object
// both go through reading_object, which fills the shared fields and then leaves by one of three
// exits: incomplete, unsolved or solved. The unsolved exit writes empty strings for outcome and
// message, so its caller has to set both afterwards. Names and kinds are looked up in the model by
// key.
JsonValue outcome_json(Outcome outcome) { return JsonValue::string(std::string(outcome_text(outcome))); }

} // namespace

AskOutcome outcome_object(Outcome outcome, std::string_view message) {
  AskOutcome o = JsonValue::object();
  o.set("outcome", outcome_json(outcome));
  o.set("capability", JsonValue::null());
  o.set("inputs", JsonValue::object());
  o.set("target", JsonValue::null());
  o.set("message", JsonValue::string(std::string(message)));
  return o;
}

// Relations are searched before procedures, so a key present in both is labelled a formula. An
// unknown key gives two empty strings rather than an error.
std::pair<std::string, std::string> capability_label(const Model& model, std::string_view key) {
  for (const Relation& r : model.relations)
    if (r.key == key) return {r.name, "formula"};
  if (const Capability* c = find_capability(model.procedures, key)) return {c->name, "procedure"};
  return {};
}

// Entries keep the order of the keys; a key the model does not know still gets an entry, with an
// empty name.
JsonValue alternative_entry(const Model& model, const std::vector<std::string>& keys) {
  std::vector<JsonValue> entries;
  for (const std::string& k : keys) {
    JsonValue e = JsonValue::object();
    e.set("capability", JsonValue::string(k));
    e.set("name", JsonValue::string(capability_label(model, k).first));
    entries.push_back(std::move(e));
  }
  return JsonValue::array(std::move(entries));
}

namespace {

// The object of a reading; a complete one is solved only when `solved`, and
// otherwise ends with its outcome and message unset (the caller's).
AskOutcome reading_object(const Model& model, const CandidateReading& reading, std::string_view label,
                          std::vector<JsonValue> alternatives, bool solved) {
  const auto [name, kind] = capability_label(model, reading.key);
  const bool formula = kind == "formula";
  JsonValue inputs = JsonValue::object();
  for (const auto& [symbol, value] : reading.inputs) inputs.set(symbol, engine_value_to_json(value));
  // Only a formula is solved for a target. A procedure's target is still shown in the object's own
  // "target", but its request carries null.
  const bool solve_for_target = formula && reading.target.has_value();

  JsonValue request = JsonValue::object();
  request.set("key", JsonValue::string(reading.key));
  // Not moved here, because the same inputs are moved into the outer object further down.
  request.set("inputs", inputs);
  request.set("target", solve_for_target ? JsonValue::string(*reading.target) : JsonValue::null());

  AskOutcome o = JsonValue::object();
  o.set("capability", JsonValue::string(reading.key));
  o.set("name", JsonValue::string(name));
  o.set("kind", JsonValue::string(kind));
  o.set("inputs", std::move(inputs));
  o.set("target", reading.target ? JsonValue::string(*reading.target) : JsonValue::null());
  o.set("request", std::move(request));
  o.set("reading", JsonValue::string(std::string(label)));
  if (!alternatives.empty()) o.set("alternatives", JsonValue::array(std::move(alternatives)));

  // An incomplete reading is never solved, whatever the caller asked for. With needs b and c and
  // two unread values, the bracketed text becomes "it needs: b, c; 2 stated value(s) could not be
  // placed".
  if (!reading.complete()) {
    std::vector<std::string> problems;
    if (!reading.needs.empty()) problems.push_back("it needs: " + join(reading.needs, ", "));
    if (reading.unread > 0) problems.push_back(std::to_string(reading.unread) + " stated value(s) could not be placed");
    problems.insert(problems.end(), reading.doubt.begin(), reading.doubt.end());
    std::vector<JsonValue> needs;
    for (const std::string& n : reading.needs) needs.push_back(JsonValue::string(n));
    o.set("outcome", outcome_json(Outcome::NeedsInput));
    o.set("needs", JsonValue::array(std::move(needs)));
    o.set("message", JsonValue::string("This looks like " + name + ", but the question could not be read completely (" +
                                       join(problems, "; ") + "). Check the inputs and solve it from the form."));
    return o;
  }

  if (!solved) {
    o.set("outcome", JsonValue::string(""));
    o.set("message", JsonValue::string(""));
    return o;
  }
  std::optional<std::string_view> target;
  if (solve_for_target) target = *reading.target;
  const Answer answer = solve(model, reading.key, reading.inputs, target);
  o.set("outcome", outcome_json(answer.outcome));
  o.set("message", JsonValue::string(answer.outcome == Outcome::Solved ? name + "." : answer.message));
  // The answer is written as text and parsed back to become a JsonValue. If the parse fails,
  // "answer" is null while the outcome and message set above stay.
  JsonRead written = json_parse(write_answer_json(answer));
  o.set("answer", written.ok() ? written.value() : JsonValue::null());
  return o;
}

} // namespace

AskOutcome answer_object(const Model& model, const CandidateReading& reading, std::string_view label,
                         std::vector<JsonValue> alternatives) {
  return reading_object(model, reading, label, std::move(alternatives), true);
}

AskOutcome ambiguous_object(const Model& model, const CandidateReading& reading, std::vector<JsonValue> alternatives,
                            std::string message) {
  AskOutcome o = reading_object(model, reading, "reader", std::move(alternatives), false);
  // Set last, so that Ambiguous also stands for an incomplete reading, which arrives here marked
  // NeedsInput and keeps its "needs" list.
  o.set("outcome", outcome_json(Outcome::Ambiguous));
  o.set("message", JsonValue::string(std::move(message)));
  return o;
}

} // namespace zu
