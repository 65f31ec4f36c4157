//===- answer.h - The answer record of a solve and its JSON form --------------===//
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "zu/engine/value.h"

namespace zu {

// An input as the solve used it. Inputs read as numbers come first, in the
// order first given, then the choice inputs.
struct UsedInput {
  std::string symbol;
  std::string unit;   // SI unit of the input's kind; empty for a choice
  double value = 0;   // the SI value; NaN for a choice
  std::string word;   // the chosen word of a choice input; empty otherwise
  // How a relation's quantity came in: the number and unit as given
  // ("6 m^3/s") or "default: {assumption}"; empty on the capability path.
  std::string note{};
};

// One input read as a number, converted to SI.
struct SiInput {
  std::string symbol;
  double value = 0;
};

// One output value with the SI unit text of its kind. The value is always
// one of the six JSON variants.
struct OutputValue {
  std::string name;
  EngineValue value;
  std::string unit;
};

// The result of every solve.
struct Answer {
  // The primary output's value: only in a SOLVED answer whose primary value
  // is a JSON number that reads as a finite double.
  std::optional<double> value;
  // "SOLVED", "NEEDS_INPUT", "INVALID_INPUT", "AMBIGUOUS", "OUT_OF_SCOPE",
  // "UNRECOGNIZED_FORMAT" or "INTERNAL_ERROR".
  std::string outcome;
  std::string message;  // why it is not solved; empty for SOLVED
  std::vector<SiInput> si;
  std::vector<OutputValue> values;
  std::string phrase;  // the meaning of the capability's first output
  std::vector<std::string> assumptions;
  std::string name;      // the capability's display name
  std::string equation;  // the capability's method text
  std::vector<UsedInput> used_inputs;  // never written to JSON
  std::optional<std::string> unit;     // SI unit of the primary output ("" for a plain number)
  std::optional<std::string> solved_for;
  std::optional<std::string> target;
};

// One compact JSON object, keys in this order: "outcome", "message",
// "value" (null when absent or not finite), "unit" (null when absent), then
// only when present or not empty: "solved_for", "si" ([symbol, number]
// pairs, null for a non-finite number), "values" ([name, value, unit]
// triples, numbers with their own texts), "target", "phrase",
// "assumptions", "name", "equation".
std::string write_answer_json(const Answer& a);

// An independent deep copy of every field.
Answer answer_clone(const Answer& a);

} // namespace zu
