//===- typed_value.h - An input after coercion to its declared type -----------===//
//
// What the engine hands to a model's compute hook: one value per given input,
// keyed by the input's symbol. A TypedValue owns its payload; copies are deep.
//
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <variant>
#include <vector>

namespace zu {

// One edge of a network input. The node names are trimmed and never empty;
// within one Edges value either every edge has a weight or none has.
struct Edge {
  std::string from;
  std::string to;
  std::optional<double> weight;  // finite when present

  bool operator==(const Edge&) const = default;
};

enum class TypedKind : std::uint8_t { Number, Integer, Text, Boolean, Vector, Matrix, Edges };

class TypedValue {
 public:
  using Row = std::vector<double>;

  // Number: the SI value of a quantity input, or a plain number. The engine
  // makes these itself; coercion never does.
  static TypedValue number(double x) { return TypedValue(Payload(std::in_place_index<0>, x)); }
  static TypedValue integer(std::int64_t i) { return TypedValue(Payload(std::in_place_index<1>, i)); }
  // Text: a "text" input unchanged, or the declared word of a "choice".
  static TypedValue text(std::string s) { return TypedValue(Payload(std::in_place_index<2>, std::move(s))); }
  static TypedValue boolean(bool b) { return TypedValue(Payload(std::in_place_index<3>, b)); }
  static TypedValue vector(Row xs) { return TypedValue(Payload(std::in_place_index<4>, std::move(xs))); }
  // At least one row, the first not empty, all of one length (coercion checks).
  static TypedValue matrix(std::vector<Row> rows) { return TypedValue(Payload(std::in_place_index<5>, std::move(rows))); }
  static TypedValue edges(std::vector<Edge> es) { return TypedValue(Payload(std::in_place_index<6>, std::move(es))); }

  TypedKind kind() const { return static_cast<TypedKind>(v_.index()); }

  // Each accessor checks the kind and panics on a mismatch.
  double as_number() const;
  std::int64_t as_integer() const;
  const std::string& as_text() const;
  bool as_boolean() const;
  const Row& as_vector() const;
  const std::vector<Row>& as_matrix() const;
  const std::vector<Edge>& as_edges() const;

  // Kind and payload equal; doubles compare with ==.
  bool operator==(const TypedValue&) const = default;

 private:
  using Payload = std::variant<double, std::int64_t, std::string, bool, Row, std::vector<Row>, std::vector<Edge>>;
  explicit TypedValue(Payload p) : v_(std::move(p)) {}
  Payload v_;
};

// The coerced inputs of one solve, keyed by input symbol: what a model's
// compute hook receives. An optional input that was not given is absent.
using InputMap = std::unordered_map<std::string, TypedValue>;

} // namespace zu
