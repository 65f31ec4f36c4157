//===- min_max.h - Python's max() and min() of numbers, as formulas use them --===//
//
// max(a, b) and min(a, b) of two numbers, and max(xs) of a list, with the
// runtime's own comparison: a tie keeps the first argument, a NaN argument
// never wins over the first, and every comparison charges its work step.
//
#pragma once

#include <array>
#include <span>

#include "procedures/core/formula.h"
#include "zu/runtime/order.h"
#include "zu/runtime/value.h"

namespace zu::civil {

// max(a, b)
inline NumResult larger(const Num& a, const Num& b) {
  const std::array<PyValue, 2> args{a.value(), b.value()};
  PyValue r = TRY(py_min_max(args, Extreme::Max));
  return Num(std::move(r));
}

// min(a, b)
inline NumResult smaller(const Num& a, const Num& b) {
  const std::array<PyValue, 2> args{a.value(), b.value()};
  PyValue r = TRY(py_min_max(args, Extreme::Min));
  return Num(std::move(r));
}

// max(xs) of a list or tuple; an empty one fails as max() does.
inline NumResult largest(const PyValue& xs) {
  PyValue r = TRY(py_min_max(std::span<const PyValue>(&xs, 1), Extreme::Max));
  return Num(std::move(r));
}

} // namespace zu::civil
