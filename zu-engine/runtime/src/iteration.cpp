//===- iteration.cpp - The for-loop cursor, slicing, sum, fsum, zip and += --===//

#include "zu/runtime/iteration.h"

#include <cmath>
#include <limits>

#include "zu/runtime/arith.h"
#include "zu/runtime/compare.h"
#include "zu/runtime/messages.h"

namespace zu {

// [SECTION] For-loops

Result<ForIter> for_iter_start(const PyValue& v) {
  ForIter it;
  if (v.is_list()) {
    it.list_ = v;  // one more reference to the same list: walked live
    return it;
  }
  it.items_ = TRY(value_iter(v));
  return it;
}

PyValue ForIter::next() {
  if (list_.is_list()) {
    // The length is read afresh at every step, so items appended by the loop
    // body are visited. The index moves on even at the end.
    ListObj& list = list_.as_list();
    SharedBorrow b(list.borrow);
    const std::uint64_t i = index_++;
    if (i < list.items.size()) return list.items[i];
    return PyValue::absent();
  }
  if (index_ < items_.size()) return std::move(items_[index_++]);
  return PyValue::absent();
}

// [SECTION] Slicing

PyResult subscript_slice(const PyValue& v, std::optional<std::int64_t> start, std::optional<std::int64_t> stop,
                         std::optional<std::int64_t> step) {
  std::vector<PyValue> items = TRY(value_iter(v));
  const auto n = static_cast<std::int64_t>(items.size());
  // After the items, so a value that is not iterable reports that first.
  const std::int64_t st = step.value_or(1);
  if (st == 0) return value_error(msg::kSliceStepZero);
  // Bounds are clamped in 128 bits: a start of INT64_MIN plus n must
  // not overflow.
  auto bound = [n](std::optional<std::int64_t> x, std::int64_t absent, std::int64_t lo, std::int64_t hi) {
    if (!x) return absent;
    __int128 b = *x;
    if (b < 0) b += n;
    if (b < lo) b = lo;
    if (b > hi) b = hi;
    return static_cast<std::int64_t>(b);
  };
  std::vector<PyValue> picked;
  if (st > 0) {
    const std::int64_t lo = bound(start, 0, 0, n);
    const std::int64_t hi = bound(stop, n, 0, n);
    // The walk ends where the next index would leave the 64-bit range.
    for (__int128 i = lo; i < hi; i += st) picked.push_back(items[static_cast<std::size_t>(i)]);
  } else {
    const std::int64_t lo = bound(start, n - 1, -1, n - 1);
    const std::int64_t hi = bound(stop, -1, -1, n - 1);
    for (__int128 i = lo; i > hi; i += st) picked.push_back(items[static_cast<std::size_t>(i)]);
  }
  // The result keeps the sliced kind: text joins its characters back.
  if (v.is_str()) {
    std::string out;
    for (const PyValue& c : picked) out += c.as_str();
    return make_str(out);
  }
  if (v.is_tuple()) return make_tuple(std::move(picked));
  return make_list(std::move(picked));
}

// [SECTION] sum and fsum

namespace {

bool is_float_summable(const PyValue& v) { return v.is_integer() || v.is_float() || v.is_mpf(); }

}  // namespace

PyResult py_sum(const PyValue& v, std::optional<PyValue> start) {
  PyValue total = start ? std::move(*start) : PyValue::from_int(0);
  std::vector<PyValue> items = TRY(value_iter(v));
  std::size_t i = 0;
  // Exact phase: integers only, and only from an int total (a bool start
  // goes straight to the float phase).
  while (i < items.size() && (total.is_int() || total.is_bigint()) && items[i].is_integer())
    total = TRY(binary_add(total, items[i++]));
  if (i == items.size()) return total;
  // Float phase: Neumaier's compensated summation when every remaining
  // item is a real number; no work steps.
  bool all_real = is_float_summable(total);
  for (std::size_t j = i; all_real && j < items.size(); ++j) all_real = is_float_summable(items[j]);
  if (all_real) {
    CompensatedSum sum(TRY(value_to_float(total)));
    for (; i < items.size(); ++i) sum.add(TRY(value_to_float(items[i])));
    return PyValue::from_float(sum.value());
  }
  // Anything else, a Fraction or a list say, adds item by item through +.
  for (; i < items.size(); ++i) total = TRY(binary_add(total, items[i]));
  return total;
}

PyResult py_fsum(const PyValue& v) {
  std::vector<PyValue> items = TRY(value_iter(v));
  std::vector<double> partials;
  // Shewchuk's exact partials: after each item the partials are
  // non-overlapping and sum exactly to the items so far.
  for (const PyValue& item : items) {
    double x = TRY(value_to_float(item));
    std::size_t i = 0;
    for (double y : partials) {
      if (std::fabs(x) < std::fabs(y)) std::swap(x, y);
      const double hi = x + y;
      const double lo = y - (hi - x);
      if (lo != 0.0) partials[i++] = lo;  // a NaN counts as non-zero
      x = hi;
    }
    partials.resize(i);
    partials.push_back(x);
  }
  // Sum the partials from the top, stopping at the first inexact step,
  // then correct a half-way case as CPython's msum does.
  if (partials.empty()) return PyValue::from_float(0.0);
  std::size_t n = partials.size();
  double hi = partials[--n];
  double lo = 0.0;
  while (n > 0) {
    const double x = hi;
    const double y = partials[--n];
    hi = x + y;
    const double yr = hi - x;
    lo = y - yr;
    if (lo != 0.0) break;
  }
  if (n > 0 && ((lo < 0.0 && partials[n - 1] < 0.0) || (lo > 0.0 && partials[n - 1] > 0.0))) {
    const double y = lo * 2.0;
    const double x = hi + y;
    const double yr = x - hi;
    if (y == yr) hi = x;
  }
  return PyValue::from_float(hi);
}

// [SECTION] zip and +=

PyResult py_zip(std::span<const PyValue> args) {
  std::vector<std::vector<PyValue>> columns;
  columns.reserve(args.size());
  std::size_t shortest = std::numeric_limits<std::size_t>::max();
  for (const PyValue& a : args) {
    columns.push_back(TRY(value_iter(a)));
    shortest = std::min(shortest, columns.back().size());
  }
  if (columns.empty()) shortest = 0;
  std::vector<PyValue> rows;
  rows.reserve(shortest);
  for (std::size_t k = 0; k < shortest; ++k) {
    std::vector<PyValue> row;
    row.reserve(columns.size());
    for (auto& column : columns) row.push_back(std::move(column[k]));
    rows.push_back(make_tuple(std::move(row)));
  }
  return make_list(std::move(rows));
}

PyResult inplace_add(const PyValue& a, const PyValue& b) {
  if (a.is_list() && (b.is_list() || b.is_tuple())) {
    // The items are taken before the list is borrowed for writing, so x += x
    // doubles x and a failure never leaves a half-extended list.
    std::vector<PyValue> extra = TRY(value_iter(b));
    ListObj& list = a.as_list();
    ExclusiveBorrow w(list.borrow);
    for (PyValue& item : extra) list.items.push_back(std::move(item));
    return a;
  }
  return binary_add(a, b);
}

}  // namespace zu
