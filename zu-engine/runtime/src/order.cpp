//===- order.cpp - Comparisons <, <=, identity, sorted, min and max -------===//

#include "zu/runtime/order.h"

#include <algorithm>
#include <cmath>

#include "zu/runtime/arith.h"
#include "zu/runtime/compare.h"
#include "zu/runtime/messages.h"

namespace zu {

namespace {

bool is_real_scalar(const PyValue& v) { return v.is_integer() || v.is_float(); }

// Both operands as doubles, a converted first; the IEEE comparison is the
// caller's (false whenever a NaN is involved).
Result<std::pair<double, double>> both_floats(const PyValue& a, const PyValue& b) {
  const double x = TRY(value_to_float(a));
  const double y = TRY(value_to_float(b));
  return std::make_pair(x, y);
}

}  // namespace

bool set_is_subset(SetObj& a, SetObj& b) {
  SharedBorrow ba(a.borrow);
  SharedBorrow bb(b.borrow);
  for (const PyValue& x : a.items) {
    bool found = false;
    for (const PyValue& y : b.items)
      if (value_eq(x, y)) {
        found = true;
        break;
      }
    if (!found) return false;
  }
  return true;
}

PyResult compare_lt(const PyValue& a, const PyValue& b) {
  // Every comparison costs a step; a float against a float or an int needs
  // none of the checks below.
  TRY(charge_step());
  if (double x, y; float_operands(a, b, x, y)) return PyValue::from_bool(x < y);
  // Sets order by inclusion, and only against sets.
  if (a.is_set() && b.is_set())
    return PyValue::from_bool(set_is_subset(a.as_set(), b.as_set()) && !set_is_subset(b.as_set(), a.as_set()));
  if (a.is_set() || b.is_set()) return type_error(fill(msg::kUnsupportedOperand, "<"));
  // An mpf compares at full precision; unordered is simply false.
  if (a.is_mpf() || b.is_mpf()) return PyValue::from_bool(mpf_compare(a, b) == Ordering::Less);
  // Integers, and a float against a big int, compare exactly; a float
  // against a small integer or a float compares as doubles.
  if (is_real_scalar(a) && is_real_scalar(b)) {
    const bool exact = (a.is_integer() && b.is_integer()) || (a.is_float() && b.is_bigint()) ||
                       (a.is_bigint() && b.is_float());
    if (exact) return PyValue::from_bool(TRY(sort_compare(a, b)) == Ordering::Less);
    auto [x, y] = TRY(both_floats(a, b));
    return PyValue::from_bool(x < y);
  }
  // Everything else orders as sorted() would order it.
  return PyValue::from_bool(TRY(sort_compare(a, b)) == Ordering::Less);
}

PyResult compare_le(const PyValue& a, const PyValue& b) {
  // Every comparison costs a step; a float against a float or an int needs
  // none of the checks below.
  TRY(charge_step());
  if (double x, y; float_operands(a, b, x, y)) return PyValue::from_bool(x <= y);
  // Sets: a subset is <= its superset, and only sets compare with sets.
  if (a.is_set() && b.is_set()) return PyValue::from_bool(set_is_subset(a.as_set(), b.as_set()));
  if (a.is_set() || b.is_set()) return type_error(fill(msg::kUnsupportedOperand, "<="));
  // Exact when a big int is involved on the right terms, otherwise in
  // doubles (an mpf through its nearest double).
  auto numeric = [](const PyValue& v) { return is_real_scalar(v) || v.is_mpf(); };
  if (numeric(a) && numeric(b)) {
    const bool exact = (a.is_small_int() && b.is_integer()) || a.is_bigint() ||
                       ((a.is_float() || a.is_mpf()) && b.is_bigint());
    if (exact) return PyValue::from_bool(TRY(sort_compare(a, b)) != Ordering::Greater);
    auto [x, y] = TRY(both_floats(a, b));
    return PyValue::from_bool(x <= y);
  }
  // Everything else orders as sorted() would order it.
  return PyValue::from_bool(TRY(sort_compare(a, b)) != Ordering::Greater);
}

bool value_is(const PyValue& a, const PyValue& b) {
  if (a.kind() != b.kind()) return false;
  switch (a.kind()) {
    case Kind::None: return true;
    case Kind::Bool: return a.as_bool() == b.as_bool();
    // CPython caches the ints -5..256; every other int is a new object.
    case Kind::Int: return a.as_int() == b.as_int() && a.as_int() >= -5 && a.as_int() <= 256;
    case Kind::Str:
    case Kind::List:
    case Kind::Tuple:
    case Kind::Dict:
    case Kind::Set: return a.same_object(b);
    default: return false;
  }
}

// [SECTION] sorted, min and max

namespace {

// A stable merge sort that compares only through sort_compare and stays
// sound whatever the comparisons answer: a failing comparison counts as
// "not less" and its error replaces the one kept before.
class ErrorKeepingSort {
 public:
  void sort(std::vector<PyValue>& items) {
    buffer_.resize(items.size());
    sort_range(items, 0, items.size());
    buffer_.clear();
  }
  std::optional<PyError>& error() { return error_; }

 private:
  bool less(const PyValue& a, const PyValue& b) {
    auto r = sort_compare(a, b);
    if (!r.ok()) {
      error_ = std::move(r).error();
      return false;
    }
    return r.value() == Ordering::Less;
  }

  void sort_range(std::vector<PyValue>& v, std::size_t lo, std::size_t hi) {
    if (hi - lo < 2) return;
    const std::size_t mid = lo + (hi - lo) / 2;
    sort_range(v, lo, mid);
    sort_range(v, mid, hi);
    // Merge: an item of the right run goes first only when strictly less,
    // which keeps equal items in their input order.
    std::size_t i = lo, j = mid, k = lo;
    while (i < mid && j < hi) {
      if (less(v[j], v[i]))
        buffer_[k++] = std::move(v[j++]);
      else
        buffer_[k++] = std::move(v[i++]);
    }
    while (i < mid) buffer_[k++] = std::move(v[i++]);
    while (j < hi) buffer_[k++] = std::move(v[j++]);
    for (std::size_t t = lo; t < hi; ++t) v[t] = std::move(buffer_[t]);
  }

  std::vector<PyValue> buffer_;
  std::optional<PyError> error_;
};

}  // namespace

PyResult py_sorted(const PyValue& v, SortOrder order) {
  std::vector<PyValue> items = TRY(value_iter(v));
  // The sort runs to the end past a failing comparison; the last error wins.
  ErrorKeepingSort sorter;
  sorter.sort(items);
  if (sorter.error()) return std::move(*sorter.error());
  // Reversing after a stable sort puts equal items in reverse input order.
  if (order == SortOrder::Descending) std::reverse(items.begin(), items.end());
  return make_list(std::move(items));
}

PyResult py_min_max(std::span<const PyValue> args, Extreme which) {
  // One argument is an iterable of candidates; several are the candidates.
  std::vector<PyValue> candidates;
  if (args.size() == 1)
    candidates = TRY(value_iter(args[0]));
  else
    candidates = snapshot_items(args);
  if (candidates.empty()) return value_error(msg::kMinEmpty);
  // Only a strictly better candidate replaces the best: ties keep the first.
  std::size_t best = 0;
  for (std::size_t i = 1; i < candidates.size(); ++i) {
    const PyValue& x = candidates[i];
    const PyValue& b = candidates[best];
    const PyValue better =
        which == Extreme::Max ? TRY(compare_lt(b, x)) : TRY(compare_lt(x, b));
    if (better.as_bool()) best = i;
  }
  return std::move(candidates[best]);
}

PyResult py_min_max_key(const PyValue& v, const PyValue& key) {
  // The empty check comes before the key check.
  std::vector<PyValue> items = TRY(value_iter(v));
  if (items.empty()) return value_error(msg::kMinEmpty);
  if (!key.is_function()) return type_error(msg::kNotCallable);
  // Keys compare, not items; a tie keeps the earlier item.
  std::size_t best = 0;
  PyValue best_key = TRY(value_call(key, std::span<const PyValue>(&items[0], 1)));
  for (std::size_t i = 1; i < items.size(); ++i) {
    PyValue k = TRY(value_call(key, std::span<const PyValue>(&items[i], 1)));
    const PyValue better = TRY(compare_lt(best_key, k));
    if (better.as_bool()) {
      best = i;
      best_key = std::move(k);
    }
  }
  return std::move(items[best]);
}

}  // namespace zu
