//===- boundary.h - Values across the engine boundary -------------------------===//
//
// A native procedure reads its coerced inputs as runtime values and returns
// runtime values; the compute hook converts in both directions here. Both
// conversions are total: what has no JSON form becomes JSON null.
//
#pragma once

#include <span>
#include <vector>

#include "zu/engine/value.h"
#include "zu/runtime/value.h"
#include "zu/engine/typed_value.h"

namespace zu {

// Number -> float, Integer -> int, Text -> str, Boolean -> bool, Vector ->
// list of floats, Matrix -> list of lists of floats, Edges -> list of
// (from, to) or (from, to, weight) tuples. Always new values.
PyValue input_to_value(const TypedValue& input);

// A runtime value as a JSON engine value, every level a fresh copy:
//   None, function, pattern, match -> null; bool -> bool;
//   int and big int -> the integer's decimal text (null past 4300 digits);
//   float, Fraction, mpf -> the float's shortest text, always with "." or
//   "e" (3.0, 0.00001, 1e-6, 1e+16); NaN and infinities -> null;
//   complex -> {"re": ..., "im": ...}; str -> string;
//   list, tuple, set -> array; dict -> object keyed by str() of each key,
//   a repeated key text replacing the earlier value in its place;
//   Expr -> its number when it evaluates without symbols, else its text;
//   Poly -> the text of its sum of terms.
EngineValue value_to_engine_value(const PyValue& v);

// The conversions of a sequence of values, in order: the payload of the
// JSON array made for a list, tuple or set.
std::vector<JsonValue> values_to_engine_array(std::span<const PyValue> values);

} // namespace zu
