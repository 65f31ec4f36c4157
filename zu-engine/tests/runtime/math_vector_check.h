//===- math_vector_check.h - Checking results against CPython's test vectors -===//
#pragma once

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

#include "zu/runtime/messages.h"
#include "zu/runtime/repr.h"
#include "zu/runtime/math.h"
#include "runtime/test_values.h"

namespace zu::testing {

using test::show;

// The flags of a vector row: the exception CPython raises, and the parts
// whose sign is not checked.
enum : unsigned { kInvalid = 1, kDivByZero = 2, kOverflow = 4, kIgnoreRealSign = 8, kIgnoreImagSign = 16 };

struct MathVector {
  const char* id;
  const char* fn;
  const char* arg;
  const char* expected;
  unsigned flags;
};

struct CmathVector {
  const char* id;
  const char* fn;
  const char* re;
  const char* im;
  const char* expected_re;
  const char* expected_im;
  unsigned flags;
};

// A double from its repr (strtod reads shortest reprs back exactly).
inline double num(const char* text) { return std::strtod(text, nullptr); }

// Adjacent doubles map to adjacent integers, as test_math's to_ulps.
inline std::int64_t to_ulps(double x) {
  std::int64_t n;
  std::memcpy(&n, &x, sizeof n);
  // Python's ~(n + 2**63): the sign bit cleared, then complemented.
  if (n < 0) n = ~(n & std::numeric_limits<std::int64_t>::max());
  return n;
}

// test_math's result_check of a float result: equal (0.0 == -0.0 counts),
// both NaN, or within the ulp or the absolute tolerance; the invalid and
// divide-by-zero flags expect "math domain error", overflow Overflow.
// Returns the failure, empty on success.
inline std::string check_real(const PyResult& got, double expected, unsigned flags, std::int64_t ulp_tol,
                              double abs_tol) {
  if (flags & (kInvalid | kDivByZero)) {
    if (!got.ok() && got.error() == value_error(msg::kMathDomain)) return {};
    return "expected a domain error, got " + show(got);
  }
  if (flags & kOverflow) {
    if (!got.ok() && got.error().kind == ErrorKind::Overflow) return {};
    return "expected Overflow, got " + show(got);
  }
  if (!got.ok() || !got.value().is_float()) return "got " + show(got);
  const double g = got.value().as_float();
  if (g == expected || (std::isnan(g) && std::isnan(expected))) return {};
  if (std::isfinite(g) && std::isfinite(expected)) {
    // The distance may pass the 64-bit range when the signs differ.
    const __int128 d = static_cast<__int128>(to_ulps(expected)) - to_ulps(g);
    if (std::fabs(expected - g) <= abs_tol || (d <= ulp_tol && -d <= ulp_tol)) return {};
  }
  return "got " + show(got);
}

}  // namespace zu::testing
