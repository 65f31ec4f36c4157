//===- civil_test_support.h - Value makers and result texts for civil tests --===//
//
// A procedure's result as one comparable line: the repr of its dict, or its
// error in one of two forms (the finish step's debug text, or "Value: ..."
// for the tables that list refusals by their message).
//
#pragma once

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "procedures/core/finish.h"
#include "zu/runtime/repr.h"
#include "zu/runtime/value.h"

namespace zu::civil::test {

inline constexpr double kInf = std::numeric_limits<double>::infinity();
inline constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

inline PyValue f(double x) { return PyValue::from_float(x); }
inline PyValue i(std::int64_t x) { return PyValue::from_int(x); }
inline PyValue fl(std::vector<double> xs) { return make_float_list(xs); }

// The repr of a result, or its error as the finish step describes it:
// Value("message").
inline std::string outcome(const PyResult& r) {
  if (r.ok()) return value_repr(r.value());
  return pyerror_debug(r.error());
}

// The repr of a result, "Value: message" for a refusal, "other: message"
// for any other error.
inline std::string outcome_text(const PyResult& r) {
  if (r.ok()) return value_repr(r.value());
  return std::string(r.error().kind == ErrorKind::Value ? "Value: " : "other: ") + r.error().message;
}

// What outcome() gives for a refusal with this message.
inline std::string refusal(std::string_view message) { return "Value(\"" + std::string(message) + "\")"; }

// One row of a table of procedure calls and their outcome_text.
struct Case {
  const char* name;
  std::function<PyResult()> call;
  const char* expected;
};

} // namespace zu::civil::test
