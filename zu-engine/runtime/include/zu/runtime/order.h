//===- order.h - Comparisons <, <=, identity, sorted, min and max --------------===//
//
// With CPython's wording. < and <= charge one work step each.
//
#pragma once

#include <span>

#include "zu/runtime/value.h"

namespace zu {

// a < b as a bool value. Charges one work step first. Sets compare as
// proper subsets (a set against another kind is Type "unsupported operand
// for <"); an mpf compares at full precision and never fails (NaN: false);
// int against float compares as doubles, big ints exactly; anything else
// goes through sort_compare and passes on its error.
PyResult compare_lt(const PyValue& a, const PyValue& b);
// a <= b as a bool value. Charges one work step first. Unlike <, an mpf
// against a float or small int compares through its nearest double.
PyResult compare_le(const PyValue& a, const PyValue& b);
// Every item of `a` equals (value_eq) some item of `b`. Both are read under
// a shared borrow.
bool set_is_subset(SetObj& a, SetObj& b);
// Python's `is`: small ints -5..256 and same-payload containers and texts;
// never for floats, big ints and the other shared kinds. Charges nothing.
// Kept as part of the runtime's interface, though only the tests call it.
bool value_is(const PyValue& a, const PyValue& b);

enum class SortOrder : bool { Ascending, Descending };
enum class Extreme : bool { Min, Max };

// sorted(v) / sorted(v, reverse=True): a stable ascending sort through
// sort_compare, reversed afterwards for Descending (so equal items come out
// in reverse input order). A failing comparison counts as "not less"; the
// sort finishes and the error of the last failing comparison is returned.
// Charges no work step.
PyResult py_sorted(const PyValue& v, SortOrder order);
// min(...) / max(...): with one argument, over its items; with more, over the
// arguments. Ties keep the earliest. Each comparison is compare_lt.
// Precondition: args is not empty.
PyResult py_min_max(std::span<const PyValue> args, Extreme which);
// max(v, key=f): the first item of largest key.
PyResult py_min_max_key(const PyValue& v, const PyValue& key);

} // namespace zu
