//===- derivatives.h - Symbol environments and derivatives at a point ---------===//
//
// The numeric functions that take an expression as a function evaluate it
// at points in doubles through the evaluators of expr_eval.h, which learn
// symbol values from an environment. The three environments here pair names
// with values by position (the first equal name wins, bytes compared).
//
// On them rest the derivatives at a point: a directional derivative of any
// order from the Taylor jet along the direction, and any mixed partial
// derivative, combined from directional derivatives along the directions of
// a 5**g grid by least squares.
//
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "zu/base/result.h"
#include "zu/symbolic/expr.h"
#include "zu/symbolic/expr_eval.h"

namespace zu {

// [SECTION] Environments

// A name's double; no value when the name is absent or its position lies
// beyond the values.
struct FloatValueEnv {
  std::span<const std::string> names;
  std::span<const double> values;
  std::optional<double> operator()(std::string_view name) const;
};

// A name's (point value, direction component): the jet of point + t * u.
// Both lists are as long as the names.
struct DirectionEnv {
  std::span<const std::string> names;
  std::span<const double> point;
  std::span<const double> direction;
  std::optional<std::pair<double, double>> operator()(std::string_view name) const;
};

// A name's pair of doubles; the pairs are as long as the names.
struct PointEnv {
  std::span<const std::string> names;
  std::span<const std::pair<double, double>> pairs;
  std::optional<std::pair<double, double>> operator()(std::string_view name) const;
};

// [SECTION] Derivatives

// The k-th derivative of t -> e(point + t * direction) at t = 0: k! times
// the k-th Taylor coefficient, k! formed as the double product 2 * 3 * ... * k.
Expected<double, EvalFailure> jet_derivative(const Expr& e, std::span<const std::string> names,
                                             std::span<const double> point, std::span<const double> direction,
                                             std::uint64_t k);

// Appends prefix + (k1, ..., ka) for every tuple of `count` non-negative
// integers with sum `total`, first part ascending (lexicographic order):
// C(total + count - 1, count - 1) tuples. A count of zero appends nothing.
void order_compositions(std::uint64_t count, std::uint64_t total, std::vector<std::uint64_t>& prefix,
                        std::vector<std::vector<std::uint64_t>>& out);

// Mixed partials combine 2 * 5**(g - 1) directional derivatives over g
// active variables into as many unknowns as there are multi-indices; beyond
// these bounds the work is refused rather than done.
inline constexpr std::uint64_t kAtPointMaxActive = 6;
inline constexpr std::uint64_t kAtPointMaxIndices = 128;

struct AtPointFailure {
  enum class Reason : std::uint8_t {
    Eval,      // the jet failed: see code
    TooLarge,  // beyond kAtPointMaxActive or kAtPointMaxIndices
    Singular,  // the directions cannot separate the multi-indices
  };
  Reason reason;
  EvalFailure code = EvalFailure::Undefined;
};

// The value (all orders 0) or the partial derivative with the given order
// per name of e at the point (one coordinate and one order per name).
Expected<double, AtPointFailure> expr_eval_at_point(const Expr& e, std::span<const std::string> names,
                                                    std::span<const double> point,
                                                    std::span<const std::uint64_t> orders);

} // namespace zu
