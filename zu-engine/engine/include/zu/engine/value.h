//===- value.h - Values crossing the capability engine's boundary -------------===//
//
// An EngineValue is a given input of a request or an output value of a
// native procedure: either a JSON value as the reader produced it (number
// texts kept) or one of three forms the engine makes itself: Text, Int or
// Float. Text, Int and Float never occur inside a JSON array or object. An
// EngineValue owns its whole payload; copies are deep.
//
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "zu/base/json.h"

namespace zu {

enum class EngineKind : std::uint8_t {
  Null, Bool, Number, String, Array, Object,  // the six JSON variants
  Text, Int, Float,                           // made by the engine
};

class EngineValue {
 public:
  EngineValue() = default;  // JSON null
  EngineValue(JsonValue json) : v_(std::move(json)) {}  // NOLINT: a JSON value is an engine value

  static EngineValue text(std::string utf8) { EngineValue e; e.v_ = TextPayload{std::move(utf8)}; return e; }
  static EngineValue int_value(std::int64_t i) { EngineValue e; e.v_ = i; return e; }
  // NaN stands for a number that could not be read as a finite double.
  static EngineValue float_value(double x) { EngineValue e; e.v_ = x; return e; }

  EngineKind kind() const;
  bool is_json() const { return v_.index() == 0; }
  bool is_text() const { return v_.index() == 1; }
  bool is_int() const { return v_.index() == 2; }
  bool is_float() const { return v_.index() == 3; }

  // Each accessor checks the variant and panics on a mismatch.
  const JsonValue& json() const;
  const std::string& as_text() const;
  std::int64_t as_int() const;
  double as_float() const;

  // Variant and payload equal; Float compares as doubles (NaN unequal).
  friend bool operator==(const EngineValue& a, const EngineValue& b);

 private:
  struct TextPayload {
    std::string s;
    bool operator==(const TextPayload&) const = default;
  };
  std::variant<JsonValue, TextPayload, std::int64_t, double> v_;
};

// A parsed JSON value as the engine reads a given input:
//   a number whose text is a signed 64-bit integer ("3", "-0") -> Int;
//   any other number -> Float of its double; one beyond the double range
//   ("1e400") stays that JSON number, so that a refusal quotes it as written;
//   a string -> Text;
//   null, bool, array, object -> the same JSON value, elements unconverted.
EngineValue json_to_engine_value(const JsonValue& v);
// The JSON a value stands for: JSON copied, Text as a string, Int in
// decimal, Float as the JSON writer writes a double (null when not finite).
JsonValue engine_value_to_json(const EngineValue& v);

// The value read as a list: a JSON array gives its elements, each converted
// by json_to_engine_value; a JSON object gives its keys as Text, in order.
// Every other value gives nothing (splitting a text is input coercion's job).
std::optional<std::vector<EngineValue>> engine_value_items(const EngineValue& v);

// An independent deep copy.
// Kept as part of the engine's interface, though only the tests call it.
EngineValue engine_value_clone(const EngineValue& v);

// A JSON value in Python literal style for messages that quote what a user
// gave: None, True, False, integers in decimal, other numbers as a float's
// repr (as written when beyond the double range: "1e400"), strings quoted
// as Python's repr, [a, b] and {'k': v}.
std::string json_value_repr(const JsonValue& v);
// One object entry as "{key repr}: {value repr}".
std::string json_entry_repr(const JsonMember& entry);

} // namespace zu
