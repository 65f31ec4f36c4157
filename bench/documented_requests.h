//===- documented_requests.h - The civil model's documented requests, for benchmarks --===//
//
// The civil model's documented requests, and the outcome of an answer text.
#pragma once

#include <optional>
#include <string>

#include "zu/base/json.h"
#include "zu/civil/model.h"
#include "zu/engine/answer.h"

// The request text of a SOLVED documented question, as the window sends
// it (its key, its inputs and a null target); none for a form that is not
// SOLVED or lacks a key or inputs.
inline std::optional<std::string> documented_request_of(const zu::JsonValue& form) {
  const zu::JsonValue* k = form.find("key");
  const zu::JsonValue* inputs = form.find("inputs");
  if (!k || !k->is_string() || !inputs || zu::outcome_member(form) != zu::Outcome::Solved) return std::nullopt;
  zu::JsonValue request = zu::JsonValue::object();
  request.set("key", *k);
  request.set("inputs", *inputs);
  request.set("target", zu::JsonValue::null());
  return zu::json_write(request);
}

// The request text of a capability's first SOLVED documented question; "{}"
// when the capability has none.
inline std::string documented_request(const std::string& key) {
  for (const zu::JsonValue& form : zu::civil::civil_model().forms) {
    const zu::JsonValue* k = form.find("key");
    if (!k || !k->is_string() || k->as_string() != key) continue;
    if (std::optional<std::string> request = documented_request_of(form)) return *request;
  }
  return "{}";
}

// The outcome an answer's JSON text carries; nothing when it carries none.
inline std::optional<zu::Outcome> answer_outcome(const std::string& answer) {
  const zu::JsonRead read = zu::json_parse(answer);
  if (!read.ok()) return std::nullopt;
  return zu::outcome_member(read.value());
}
