//===- mpf_bridge.h - The bridge between mpf values and the other kinds -------===//
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "zu/symbolic/mpf.h"
#include "zu/runtime/value.h"

namespace zu {

// The working precision itself (mp_precision, set_mp_precision) and the
// conversions the symbolic layer shares (mpf_round, mpf_to_float, mpf_parse)
// are declared in zu/symbolic/mpf.h.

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

} // namespace zu
