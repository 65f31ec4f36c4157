#include "zu/runtime/mpf_bridge.h"

#include <cmath>
#include <limits>
#include <string>

namespace zu {

namespace {
thread_local std::uint64_t t_mp_precision = 53;

// Values are brought in at the working precision but never below 64 bits,
// so that every 64-bit integer and every double converts exactly.
mpfr_prec_t conversion_precision() {
  return static_cast<mpfr_prec_t>(t_mp_precision < 64 ? 64 : t_mp_precision);
}
}  // namespace

std::uint64_t mp_precision() { return t_mp_precision; }
void set_mp_precision(std::uint64_t bits) { t_mp_precision = bits; }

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

Mpf mpf_round(const Mpf& x, std::uint64_t bits) {
  if (bits == 0 || !mpfr_regular_p(x.get()) || x.precision() <= bits) return x;
  Mpf out(bits);
  mpfr_set(out.get(), x.get(), MPFR_RNDN);
  return out;
}

PyValue mpf_to_value(Mpf x) {
  const std::uint64_t prec = t_mp_precision;
  if (prec <= 53) return PyValue::from_float(mpf_to_float(x));
  return make_mpf_value(mpf_round(x, prec));
}

double mpf_to_float(const Mpf& x) {
  if (mpfr_nan_p(x.get())) return std::numeric_limits<double>::quiet_NaN();
  if (mpfr_zero_p(x.get())) return 0.0;
  if (mpfr_inf_p(x.get())) return mpfr_signbit(x.get()) ? -HUGE_VAL : HUGE_VAL;
  // Round the significand to 53 bits (every lower bit sticky), then scale:
  // the scaling itself rounds again only in the subnormal range.
  Mpf r(53);
  mpfr_set(r.get(), x.get(), MPFR_RNDN);
  return mpfr_get_d(r.get(), MPFR_RNDN);
}

Mpf mpf_parse(std::string_view text, std::uint64_t bits) {
  Mpf out(bits < MPFR_PREC_MIN ? MPFR_PREC_MIN : bits);
  std::string s(text);
  // Only a plain decimal numeral: sign, digits with an optional point, an
  // optional exponent. mpfr_strtofr alone would also take "inf" and hex.
  std::size_t i = 0;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
  bool digits = false;
  while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i, digits = true;
  if (i < s.size() && s[i] == '.') {
    ++i;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i, digits = true;
  }
  if (digits && i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    std::size_t j = i + 1;
    if (j < s.size() && (s[j] == '+' || s[j] == '-')) ++j;
    bool exp_digits = false;
    while (j < s.size() && s[j] >= '0' && s[j] <= '9') ++j, exp_digits = true;
    if (exp_digits) i = j;
  }
  if (!digits || i != s.size()) {
    mpfr_set_nan(out.get());
    return out;
  }
  mpfr_strtofr(out.get(), s.c_str(), nullptr, 10, MPFR_RNDN);
  return out;
}

}  // namespace zu
