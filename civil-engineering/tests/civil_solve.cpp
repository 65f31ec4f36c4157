//===- civil_solve.cpp - The civil-solve driver: one answer a JSON line ---===//
//
// civil-solve: answers one JSON line from standard input with one line on
// standard output, against the built-in civil model with its compute hook:
// a solve request gets the engine's answer, a question line {"ask": "..."}
// the question reader's outcome object, and a figure line
// {"figures": {...request...}} the figures of that request as one JSON line. A test tool for
// end-to-end checks, the civil counterpart of zu-solve (which reads a model
// file and has no hook).
#include <iostream>
#include <optional>
#include <string>

#include "zu/base/heap.h"
#include "zu/symbolic/gmp_blocks.h"
#include "zu/base/json.h"
#include "zu/civil/model.h"
#include "zu/engine/solve_json.h"
#include "zu/figures/figure_request.h"
#include "zu/reader/read_question.h"

namespace {

// The one member of a line {"ask": "..."} or {"figures": {...}}; null for
// any other line (a solve request).
struct DriverLine {
  std::string kind;
  zu::JsonValue value;
};
std::optional<DriverLine> driver_line(const std::string& line) {
  zu::JsonRead r = zu::json_parse(line);
  if (!r.ok() || !r.value().is_object() || r.value().members().size() != 1) return std::nullopt;
  zu::JsonMember& m = r.value().members().front();
  if (m.key == "ask" && m.value.is_string()) return DriverLine{m.key, std::move(m.value)};
  if (m.key == "figures" && m.value.is_object()) return DriverLine{m.key, std::move(m.value)};
  return std::nullopt;
}

} // namespace

int main() {
  zu::keep_heap_blocks();
  zu::reuse_small_gmp_blocks();
  const zu::Model& model = zu::civil::civil_model();
  // Every line gets exactly one answer line, a blank one included, so the
  // answers pair with the requests by position.
  std::string line;
  while (std::getline(std::cin, line)) {
    const std::optional<DriverLine> d = driver_line(line);
    if (d && d->kind == "ask")
      std::cout << zu::json_write(zu::read_question(model, d->value.as_string())) << '\n' << std::flush;
    else if (d)
      std::cout << zu::figures::figure_request(model, zu::json_write(d->value)) << '\n' << std::flush;
    else
      std::cout << zu::solve_json(model, line) << '\n' << std::flush;
  }
  return 0;
}
