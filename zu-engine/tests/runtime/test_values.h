//===- test_values.h - Short makers of runtime values for the runtime's tests ===//
//
// Tables of cases read best when a value is a letter: I(3), F(0.5), S("a"),
// L({I(1), I(2)}). show() gives a result as one comparable line: the kind
// and repr of a value, or the error variant and its message.
//
#pragma once

#include <cstdint>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "zu/runtime/mpf_bridge.h"
#include "zu/runtime/repr.h"
#include "zu/runtime/value.h"
#include "zu/runtime/work_budget.h"

namespace zu::test {

inline constexpr double kNan = std::numeric_limits<double>::quiet_NaN();
inline constexpr double kInf = std::numeric_limits<double>::infinity();

inline PyValue I(std::int64_t i) { return PyValue::from_int(i); }
inline PyValue B(bool b) { return PyValue::from_bool(b); }
inline PyValue F(double x) { return PyValue::from_float(x); }
inline PyValue C(double re, double im) { return PyValue::from_complex(re, im); }
inline PyValue S(const char* s) { return make_str(s); }
inline PyValue L(std::vector<PyValue> items) { return make_list(std::move(items)); }
inline PyValue T(std::vector<PyValue> items) { return make_tuple(std::move(items)); }
inline PyValue Q(long n, long d) { return make_fraction(mpq_class(n, d)); }
// An integer from its decimal digits, inline when it fits 64 bits.
inline PyValue Big(const char* decimal) { return int_normalize(mpz_class(decimal, 10)); }
// An mpf of `bits` bits holding x exactly.
inline PyValue M(double x, std::uint64_t bits = 64) {
  Mpf m(bits);
  mpfr_set_d(m.get(), x, MPFR_RNDN);
  return make_mpf_value(std::move(m));
}

inline std::string show_error(const PyError& e) { return std::string(error_kind_name(e.kind)) + ": " + e.message; }
// "float 0.5", "list [1, 2]", or "Value: message".
inline std::string show(const PyResult& r) {
  if (!r.ok()) return show_error(r.error());
  return std::string(type_name(r.value().kind())) + " " + value_repr(r.value());
}
inline std::string show(const Result<bool>& r) {
  if (!r.ok()) return show_error(r.error());
  return r.value() ? "True" : "False";
}

// The calling thread's work steps so far.
inline std::uint64_t steps() { return WorkBudget::current().steps(); }

} // namespace zu::test
