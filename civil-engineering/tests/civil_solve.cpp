// civil-solve: answers one JSON line from standard input with one line on
// standard output, against the built-in civil model with its compute hook:
// a solve request gets the engine's answer, and a question line
// {"ask": "..."} gets the question reader's outcome object. A test tool for
// end-to-end checks, the civil counterpart of zu-solve (which reads a model
// file and has no hook).
#include <iostream>
#include <string>

#include "zu/base/json.h"
#include "zu/civil/model.h"
#include "zu/engine/solve_json.h"
#include "zu/reader/read_question.h"

namespace {

// The question of an object whose only member is "ask" with a text.
const zu::JsonValue* asked_question(const std::string& line) {
  static thread_local zu::JsonValue parsed;
  zu::JsonRead r = zu::json_parse(line);
  if (!r.ok() || !r.value().is_object() || r.value().members().size() != 1) return nullptr;
  parsed = std::move(r.value());
  const zu::JsonValue* q = parsed.find("ask");
  return q && q->is_string() ? q : nullptr;
}

} // namespace

int main() {
  const zu::Model& model = zu::civil::civil_model();
  // Every line gets exactly one answer line, a blank one included, so the
  // answers pair with the requests by position.
  std::string line;
  while (std::getline(std::cin, line)) {
    if (const zu::JsonValue* q = asked_question(line))
      std::cout << zu::json_write(zu::read_question(model, q->as_string())) << '\n' << std::flush;
    else
      std::cout << zu::solve_json(model, line) << '\n' << std::flush;
  }
  return 0;
}
