//===- mpf_bridge.cpp - The bridge between mpf values and the other kinds --===//

#include "zu/runtime/mpf_bridge.h"

#include <cmath>
#include <limits>
#include <string>

namespace zu {

namespace {
// Values are brought in at the working precision but never below 64 bits,
// so that every 64-bit integer and every double converts exactly.
mpfr_prec_t conversion_precision() {
  return static_cast<mpfr_prec_t>(mp_precision() < 64 ? 64 : mp_precision());
}
}  // namespace

std::optional<Mpf> value_to_mpf(const PyValue& v) {
  const mpfr_prec_t p = conversion_precision();
  Mpf out(static_cast<std::uint64_t>(p));
  switch (v.kind()) {
    case Kind::Bool:
    case Kind::Int: mpfr_set_si(out.get(), static_cast<long>(v.as_small_int()), MPFR_RNDN); return out;
    case Kind::BigInt: mpfr_set_z(out.get(), v.as_bigint().get_mpz_t(), MPFR_RNDN); return out;
    case Kind::Float: mpfr_set_d(out.get(), v.as_float(), MPFR_RNDN); return out;
    case Kind::Fraction: {
      // Numerator and denominator are each rounded to p bits first, then
      // divided at p bits: two roundings, as the decimal reader gives.
      Mpf num(static_cast<std::uint64_t>(p)), den(static_cast<std::uint64_t>(p));
      mpfr_set_z(num.get(), v.as_fraction().get_num_mpz_t(), MPFR_RNDN);
      mpfr_set_z(den.get(), v.as_fraction().get_den_mpz_t(), MPFR_RNDN);
      mpfr_div(out.get(), num.get(), den.get(), MPFR_RNDN);
      return out;
    }
    case Kind::Mpf: return v.as_mpf();
    default: return std::nullopt;
  }
}

PyValue mpf_to_value(Mpf x) {
  const std::uint64_t prec = mp_precision();
  if (prec <= 53) return PyValue::from_float(mpf_to_float(x));
  return make_mpf_value(mpf_round(x, prec));
}

}  // namespace zu
