//===- answer.h - The answer record of a solve and its JSON form --------------===//
#pragma once

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "zu/base/json.h"
#include "zu/engine/value.h"

namespace zu {

// One list gives every outcome code and its text, the one form in which an
// outcome is written to JSON, read back from it and shown. SOLVED: the
// answer has values; NEEDS_INPUT: a required input is missing;
// INVALID_INPUT: the inputs cannot be used; AMBIGUOUS: more than one value
// or reading fits; OUT_OF_SCOPE: beyond what can be answered with these
// inputs; UNRECOGNIZED_FORMAT: a request or question that does not read;
// INTERNAL_ERROR: a defect, or a result that failed its check; NO_SOLUTION
// and MISSING_INPUT, which nothing in the engine produces: the window still
// has a heading for each.
#define ZU_OUTCOMES(X)                         \
  X(Solved, "SOLVED")                          \
  X(NeedsInput, "NEEDS_INPUT")                 \
  X(InvalidInput, "INVALID_INPUT")             \
  X(Ambiguous, "AMBIGUOUS")                    \
  X(OutOfScope, "OUT_OF_SCOPE")                \
  X(UnrecognizedFormat, "UNRECOGNIZED_FORMAT") \
  X(InternalError, "INTERNAL_ERROR")           \
  X(NoSolution, "NO_SOLUTION")                 \
  X(MissingInput, "MISSING_INPUT")

enum class Outcome : std::uint8_t {
#define ZU_X(name, text) name,
  ZU_OUTCOMES(ZU_X)
#undef ZU_X
};

// The code's text ("SOLVED" for Outcome::Solved).
std::string_view outcome_text(Outcome outcome);

// The code a text names, compared byte for byte ("solved" names none);
// nothing for any other text.
std::optional<Outcome> parse_outcome(std::string_view text);

// The code an object's "outcome" member names; nothing when the member is
// absent, not a text, or a text that names no code.
std::optional<Outcome> outcome_member(const JsonValue& object);

// Writes outcome_text, so that test failures show the code.
std::ostream& operator<<(std::ostream& out, Outcome outcome);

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
  // How finely the value is known where a procedure forms it by adding and
  // subtracting given values (the rounding of its terms); a number no
  // larger is shown as 0 wherever it is shown. 0: as finely as written.
  double rounding = 0;
};

// The result of every solve.
struct Answer {
  // The primary output's value: only in a SOLVED answer whose primary value
  // is a JSON number that reads as a finite double.
  std::optional<double> value;
  // Every answer a solve gives sets it; one left unset is a defect.
  Outcome outcome = Outcome::InternalError;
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
  // A SOLVED answer's word on inputs outside the range its method holds
  // for; the values stand, but may be far off.
  std::vector<std::string> warnings{};
};

// One compact JSON object, keys in this order: "outcome" (its text), "message",
// "value" (null when absent or not finite), "unit" (null when absent), then
// only when present or not empty: "solved_for", "si" ([symbol, number]
// pairs, null for a non-finite number), "values" ([name, value, unit]
// triples, numbers with their own texts), "target", "phrase",
// "assumptions", "name", "equation", "warnings" (texts), "rounding"
// ([name, rounding] pairs of the values that carry one).
std::string write_answer_json(const Answer& a);

// The rounding an answer's JSON gives the value of that name; 0 when it
// gives none.
double answer_json_rounding(const JsonValue& answer, std::string_view name);

// An independent deep copy of every field.
Answer answer_clone(const Answer& a);

} // namespace zu
