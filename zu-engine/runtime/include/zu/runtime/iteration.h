//===- iteration.h - The for-loop cursor, slicing, sum, fsum, zip and += --------===//
//
// sum and += charge their work steps through +.
//
#pragma once

#include <cmath>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "zu/runtime/value.h"

namespace zu {

// sum() of real numbers: Neumaier's compensated summation, as CPython adds
// floats; the compensation is added at the end unless it is zero or not
// finite (an infinity among the items leaves the plain sum).
class CompensatedSum {
 public:
  explicit CompensatedSum(double start = 0.0) : s_(start) {}
  void add(double x) {
    const double t = s_ + x;
    if (std::fabs(x) <= std::fabs(s_))
      c_ += (s_ - t) + x;
    else
      c_ += (x - t) + s_;
    s_ = t;
  }
  double value() const { return std::isfinite(c_) && c_ != 0.0 ? s_ + c_ : s_; }

 private:
  double s_;
  double c_ = 0.0;
};

// The state of one for-loop. A list is walked live (items appended by the
// loop body are visited; the length is read at every step); any other
// iterable is walked over a snapshot taken at the start.
class ForIter {
 public:
  // The next item, or the absent value at the end.
  PyValue next();

 private:
  friend Result<ForIter> for_iter_start(const PyValue& v);
  PyValue list_;  // the list of a list cursor; None for an item run
  std::uint64_t index_ = 0;
  std::vector<PyValue> items_;
};

// Fails with the value_iter error for a value that is not iterable.
Result<ForIter> for_iter_start(const PyValue& v);
inline PyValue for_iter_next(ForIter& it) { return it.next(); }

// v[start:stop:step] of any iterable: a str gives a str, a tuple a tuple,
// anything else a list. Value "slice step cannot be zero" (checked after the
// items are taken).
PyResult subscript_slice(const PyValue& v, std::optional<std::int64_t> start, std::optional<std::int64_t> stop,
                         std::optional<std::int64_t> step);
// sum(v[, start]): exact integer additions while the total and the items are
// integers, then Neumaier-compensated float addition when everything left is
// a real number (bool, int, big int, float, mpf), else + item by item.
PyResult py_sum(const PyValue& v, std::optional<PyValue> start = std::nullopt);
// math.fsum(v): the correctly rounded sum by exact partials (Shewchuk), as
// CPython's msum without its special handling of infinities and NaNs.
PyResult py_fsum(const PyValue& v);
// zip(*args) as a list of tuples, as long as the shortest argument.
PyResult py_zip(std::span<const PyValue> args);
// a += b: extends a list in place with a list's or tuple's items (every
// holder sees it) and returns the same list; otherwise a + b.
// Kept as part of the runtime's interface, though only the tests call it.
PyResult inplace_add(const PyValue& a, const PyValue& b);

} // namespace zu
