//===- solve_json.cpp - The JSON solve exchange and the per-thread answer cache --===//
//
// The JSON solve exchange: request text in, answer text out, with the
// thread's answer cache replaced on every solve.
#include "zu/engine/solve_json.h"

#include "zu/runtime/arith.h"

namespace zu {

namespace {

// The thread's work-step counter: it only grows, so the difference around a
// solve is what that solve charged.
std::uint64_t work_steps() { return WorkBudget::current().steps(); }

GivenInput read_pair(const JsonValue& element) {
  if (!element.is_array()) return {std::string(), EngineValue()};
  const std::vector<JsonValue>& items = element.items();
  std::string name = !items.empty() && items[0].is_string() ? items[0].as_string() : std::string();
  JsonValue value = items.size() > 1 ? items[1] : JsonValue::null();
  return {std::move(name), json_to_engine_value(value)};
}

}  // namespace

SolveRequest read_solve_request(const JsonValue& request) {
  SolveRequest r;
  if (const JsonValue* key = request.find("key"); key && key->is_string()) r.key = key->as_string();
  if (const JsonValue* inputs = request.find("inputs")) {
    if (inputs->is_object())
      for (const JsonMember& m : inputs->members()) r.inputs.emplace_back(m.key, json_to_engine_value(m.value));
    else if (inputs->is_array())
      for (const JsonValue& element : inputs->items()) r.inputs.push_back(read_pair(element));
  }
  if (const JsonValue* target = request.find("target"); target && target->is_string()) r.target = target->as_string();
  return r;
}

std::string answer_cache_key(const JsonValue& request) {
  // The compact text of the array [key, inputs, target] (null for a missing
  // member), written from the request's own members without copying them.
  const JsonValue null = JsonValue::null();
  std::string out = "[";
  const char* sep = "";
  for (std::string_view name : {"key", "inputs", "target"}) {
    out += sep;
    sep = ",";
    const JsonValue* v = request.find(name);
    json_write_to(out, v ? *v : null);
  }
  out += ']';
  return out;
}

std::string solve_json(const Model& model, std::string_view request_text) {
  // Not JSON: say so, and leave the cache as it was.
  JsonRead parsed = json_parse(request_text);
  if (!parsed.ok())
    return json_write(JsonValue::object({
        {"outcome", JsonValue::string(std::string(outcome_text(Outcome::UnrecognizedFormat)))},
        {"message", JsonValue::string("not a JSON request: " + json_error_text(parsed.error()))},
    }));

  // Read and solve, counting the work steps the solve charges.
  SolveRequest request = read_solve_request(parsed.value());
  const std::uint64_t before = work_steps();
  std::optional<std::string_view> target;
  if (request.target) target = *request.target;
  Answer answer = solve(model, request.key, request.inputs, target);
  const std::uint64_t steps = work_steps() - before;

  // The answer's text, written first so that the answer itself can then
  // move into the cache; nothing else reads the cache in between.
  std::string text = write_answer_json(answer);

  // Every solve replaces the slot, so a failure clears an earlier
  // success.
  AnswerCache& cache = AnswerCache::current();
  if (answer.outcome == Outcome::Solved)
    cache.store(answer_cache_key(parsed.value()), std::move(answer), steps);
  else
    cache.clear();
  return text;
}

AnswerCache& AnswerCache::current() {
  thread_local AnswerCache cache;
  return cache;
}

void AnswerCache::store(std::string key, const Answer& answer, std::uint64_t steps) {
  slot_ = Entry{std::move(key), answer_clone(answer), steps};
}

void AnswerCache::store(std::string key, Answer&& answer, std::uint64_t steps) {
  slot_ = Entry{std::move(key), std::move(answer), steps};
}

std::optional<AnswerCache::Entry> AnswerCache::find(std::string_view key) const {
  if (!slot_ || slot_->key != key) return std::nullopt;
  return Entry{slot_->key, answer_clone(slot_->answer), slot_->steps};
}

} // namespace zu
