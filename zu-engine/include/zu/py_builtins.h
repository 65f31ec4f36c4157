//===- py_builtins.h - Ordering, loops, slicing and Python's builtins ---------===//
//
// The comparisons < and <=, identity, sorted/min/max, the for-loop cursor,
// slicing, sum/fsum/zip/+=, indexing, len/abs/int/float, the normal
// quantile, and dict()/reversed()/enumerate()/in/copysign, with CPython's
// wording. < and <= charge one work step; sum and += charge through +.
//
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "zu/py_value.h"

namespace zu {

namespace msg {
// The builtins' own messages, as CPython words them.
inline constexpr const char* kMinEmpty = "min() arg is an empty sequence";
inline constexpr const char* kNotSubscriptable = "object is not subscriptable";
inline constexpr const char* kNoLen = "object has no len()";
inline constexpr const char* kIntInvalidLiteral = "invalid literal for int() with base 10: {}";
inline constexpr const char* kIntTextLimit =
    "Exceeds the limit ({} digits) for integer string conversion: value has {} digits; use "
    "sys.set_int_max_str_digits() to increase the limit";
inline constexpr const char* kFloatInvalidText = "could not convert string to float: {}";
inline constexpr const char* kQuantileRange = "p must be in the range 0.0 < p < 1.0";
inline constexpr const char* kSliceStepZero = "slice step cannot be zero";
inline constexpr const char* kDictSequenceLength = "dictionary update sequence element has the wrong length";
} // namespace msg

// [SECTION] Comparisons, identity and sorting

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

// [SECTION] Loops and sequence builtins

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
PyResult inplace_add(const PyValue& a, const PyValue& b);

// [SECTION] Builtins on one value

// c[k] for str, list, tuple (index), dict (key) and re.Match (group).
PyResult subscript_get(const PyValue& c, const PyValue& k);
PyResult py_len(const PyValue& v);
PyResult py_abs(const PyValue& v);
// int(v); a text is read as base-10 digits with single underscores between
// them, at most 4300 digits.
PyResult py_int(const PyValue& v);
PyResult py_float(const PyValue& v);
// statistics.NormalDist().inv_cdf(p); Value for p outside (0, 1), NaN for NaN.
PyResult normal_inv_cdf(const PyValue& p);
// The normal quantile by Wichura's AS 241 (PPND16), as CPython's statistics
// module computes it, bit for bit.
double normal_quantile(double p, double mu, double sigma);

enum class DebugForm : bool { Plain, Pretty };
// An error's debug text for internal failure reports: the variant's name,
// then the message, when the variant has one, quoted in parentheses
// (Type("...")); the pretty form puts the message on its own indented line.
std::string pyerror_debug_fmt(const PyError& e, DebugForm form = DebugForm::Plain);

// [SECTION] Builtins over iterables and containers

// dict(x, **kwargs): x a dict (its pairs) or an iterable of two-item
// iterables; a repeated key keeps its first place and takes the last value;
// the keyword pairs are applied last.
PyResult py_dict(const PyValue& x, std::vector<PyPair> kwargs = {});
// list(reversed(x)) and list(enumerate(x)), as new lists.
PyResult py_reversed(const PyValue& x);
PyResult py_enumerate(const PyValue& x);
// v in c: substring for a str (v must be a str), key for a dict, item
// (value_eq) for any other iterable.
Result<bool> value_contains(const PyValue& c, const PyValue& v);
// math.copysign(x, y).
PyResult math_copysign(const PyValue& x, const PyValue& y);
// Removes the first pair whose key is the one-byte str `c` and returns its
// value; the absent value (pairs unchanged) when there is none.
PyValue pairs_take_char_key(std::vector<PyPair>& pairs, char c);

} // namespace zu
