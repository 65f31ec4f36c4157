//===- builtins.h - Python's builtins on values and containers ----------------===//
//
// Indexing, len/abs/int/float, the normal quantile, and
// dict()/reversed()/enumerate()/in/copysign, with CPython's wording. The
// comparisons and sorting are in order.h, loops and sums in iteration.h.
//
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "zu/runtime/value.h"

namespace zu {

// Builtins on one value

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

// Builtins over iterables and containers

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
