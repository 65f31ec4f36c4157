//===- typed_value.h - A capability input after coercion by its declared type ===//
//
// The data only: input coercion makes these values, the solve passes them to
// the model's compute hook, and the engine boundary turns them into runtime
// values.
//
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace zu {

// One edge of a network input: node names trimmed and not empty; in one
// Edges value either every edge has a weight or none has.
struct Edge {
  std::string from;
  std::string to;
  std::optional<double> weight;  // finite when present

  friend bool operator==(const Edge&, const Edge&) = default;
};

struct TypedValue {
  struct Number { double value; };                      // a number or the SI value of a quantity
  struct Integer { std::int64_t value; };
  struct Text { std::string value; };                   // a text, or a choice as declared
  struct Boolean { bool value; };
  struct Vector { std::vector<double> values; };        // finite
  struct Matrix { std::vector<std::vector<double>> rows; };  // rectangular, first row not empty
  struct Edges { std::vector<Edge> edges; };

  std::variant<Number, Integer, Text, Boolean, Vector, Matrix, Edges> v;
};

} // namespace zu
