//===- mpf_bridge.h - The bridge between mpf values and the other kinds -------===//
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "zu/symbolic/mpf.h"
#include "zu/runtime/value.h"

namespace zu {

// The calling thread's working precision in bits (53 when a thread starts).
std::uint64_t mp_precision();
void set_mp_precision(std::uint64_t bits);

// Puts the working precision back to `previous` when the scope ends, on every
// way out (a refusal, an error passed on, an exhausted work budget). Pair it
// with mp_precision_enter, which returns the precision to restore.
class MpPrecisionRestore {
 public:
  explicit MpPrecisionRestore(std::uint64_t previous) : previous_(previous) {}
  ~MpPrecisionRestore() { set_mp_precision(previous_); }
  MpPrecisionRestore(const MpPrecisionRestore&) = delete;
  MpPrecisionRestore& operator=(const MpPrecisionRestore&) = delete;

 private:
  std::uint64_t previous_;
};

// Any number as an mpf, at the working precision but never below 64 bits so
// that every 64-bit integer and double converts exactly. Empty for kinds that
// are not numbers (None, complex, text, containers, Expr, Poly, ...).
std::optional<Mpf> value_to_mpf(const PyValue& v);
// A float while the working precision is 53 bits or fewer, else an mpf
// rounded to the working precision.
PyValue mpf_to_value(Mpf x);
// x rounded to n bits, to nearest with ties to even; unchanged when n is 0 or
// x already fits.
Mpf mpf_round(const Mpf& x, std::uint64_t bits);
// The nearest double; a negative zero gives positive zero.
double mpf_to_float(const Mpf& x);
// A decimal numeral read at the given precision; NaN when unreadable.
Mpf mpf_parse(std::string_view text, std::uint64_t bits);

} // namespace zu
