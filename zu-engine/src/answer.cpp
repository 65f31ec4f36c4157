/*
 * Turns an Answer into JSON text and copies answers. write_answer_json collects members in a fixed
 * order, passing numbers, text lists and engine values through the local converters, and
 * serializes the object once at the end. Outcome, message, value and unit are written every time;
 * the other members appear only when they hold something.
 */
#include "zu/answer.h"

#include <cmath>

#include "zu/py_text.h"

namespace zu {

namespace {

JsonValue double_json(double x) {
  // JSON has no form for NaN or the infinities, so they become null.
  if (!std::isfinite(x)) return JsonValue::null();
  return JsonValue::number(json_double_text(x));
}

JsonValue text_array(const std::vector<std::string>& texts) {
  std::vector<JsonValue> items;
  items.reserve(texts.size());
  for (const std::string& t : texts) items.push_back(JsonValue::string(t));
  return JsonValue::array(std::move(items));
}

// Output values are JSON values; should an engine-made form reach an answer
// all the same, it is written as the JSON it stands for rather than lost.
JsonValue engine_value_to_json(const EngineValue& v) {
  if (v.is_json()) return v.json();
  if (v.is_text()) return JsonValue::string(v.as_text());
  if (v.is_int()) return JsonValue::number(int_text(v.as_int()));
  // Whatever is not JSON, text or an integer is read as a float, so a non-finite one ends as null.
  return double_json(v.as_float());
}

}  // namespace

std::string write_answer_json(const Answer& a) {
  std::vector<JsonMember> m;
  m.push_back({"outcome", JsonValue::string(a.outcome)});
  m.push_back({"message", JsonValue::string(a.message)});
  // Null stands for an absent value and also for a non-finite one; the key stays either way.
  m.push_back({"value", a.value ? double_json(*a.value) : JsonValue::null()});
  m.push_back({"unit", a.unit ? JsonValue::string(*a.unit) : JsonValue::null()});
  if (a.solved_for) m.push_back({"solved_for", JsonValue::string(*a.solved_for)});
  // An empty list leaves the key out rather than writing [].
  if (!a.si.empty()) {
    std::vector<JsonValue> pairs;
    for (const SiInput& s : a.si)
      pairs.push_back(JsonValue::array({JsonValue::string(s.symbol), double_json(s.value)}));
    m.push_back({"si", JsonValue::array(std::move(pairs))});
  }
  if (!a.values.empty()) {
    std::vector<JsonValue> triples;
    for (const OutputValue& o : a.values)
      triples.push_back(JsonValue::array(
          {JsonValue::string(o.name), engine_value_to_json(o.value), JsonValue::string(o.unit)}));
    m.push_back({"values", JsonValue::array(std::move(triples))});
  }
  if (a.target) m.push_back({"target", JsonValue::string(*a.target)});
  if (!a.phrase.empty()) m.push_back({"phrase", JsonValue::string(a.phrase)});
  if (!a.assumptions.empty()) m.push_back({"assumptions", text_array(a.assumptions)});
  if (!a.name.empty()) m.push_back({"name", JsonValue::string(a.name)});
  if (!a.equation.empty()) m.push_back({"equation", JsonValue::string(a.equation)});
  return json_write(JsonValue::object(std::move(m)));
}

// Every field is held by value, so a copy is already deep.
Answer answer_clone(const Answer& a) { return a; }

} // namespace zu
