//===- mpf.cpp - Arbitrary-precision binary floats ------------------------===//

#include "zu/symbolic/mpf.h"

#include <cmath>
#include <limits>
#include <string>

#include "zu/base/panic.h"

namespace zu {

namespace {

thread_local std::uint64_t t_mp_precision = 53;

// The per-thread state of MPFR's constant cache: whether an operation holds
// it, and, on the first use, an owner that frees MPFR's per-thread caches
// when the thread ends.
struct MpConstants {
  bool in_use = false;
  ~MpConstants() { mpfr_free_cache2(MPFR_FREE_LOCAL_CACHE); }
};

MpConstants& constants() {
  thread_local MpConstants c;
  return c;
}

}  // namespace

std::uint64_t mp_precision() { return t_mp_precision; }
void set_mp_precision(std::uint64_t bits) { t_mp_precision = bits; }

MpConstantsHold::MpConstantsHold() {
  MpConstants& c = constants();
  if (c.in_use) panic("mpmath constants: the constant cache is already in use on this thread");
  c.in_use = true;
}

MpConstantsHold::~MpConstantsHold() { constants().in_use = false; }

// [SECTION] Conversions

Mpf mpf_round(const Mpf& x, std::uint64_t bits) {
  if (bits == 0 || !mpfr_regular_p(x.get()) || x.precision() <= bits) return x;
  Mpf out(bits);
  mpfr_set(out.get(), x.get(), MPFR_RNDN);
  return out;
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
  Mpf out(bits);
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
  MpConstantsHold hold;
  mpfr_strtofr(out.get(), s.c_str(), nullptr, 10, MPFR_RNDN);
  return out;
}

Mpf mpf_from_int(long v, std::uint64_t p) {
  Mpf m(p);
  mpfr_set_si(m.get(), v, MPFR_RNDN);
  return m;
}

Mpf int_to_mpf(const mpz_class& n, std::uint64_t p) {
  // Zero.
  if (n == 0) return mpf_from_int(0, p);
  // The signed 64-bit range, converted whole at no fewer than 64 bits.
  if (mpz_sizeinbase(n.get_mpz_t(), 2) <= 64) {
    const bool fits = sgn(n) > 0 ? mpz_sizeinbase(n.get_mpz_t(), 2) <= 63
                                 : mpz_sizeinbase(n.get_mpz_t(), 2) <= 63 ||
                                       mpz_scan1(n.get_mpz_t(), 0) == 63;  // -2**63 exactly
    if (fits) {
      Mpf m(p < 64 ? 64 : p);
      mpfr_set_z(m.get(), n.get_mpz_t(), MPFR_RNDN);
      return m;
    }
  }
  // Anything larger through its decimal text.
  return mpf_parse(n.get_str(10), p);
}

Mpf rational_to_mpf(const mpq_class& q, std::uint64_t p, std::uint64_t w) {
  // A precision of 0 behaves as 1 bit.
  const std::uint64_t pp = p == 0 ? 1 : p;
  // The numerator at w, rounded to p.
  Mpf num = mpf_round(int_to_mpf(q.get_num(), w), pp);
  // A whole number is done.
  if (q.get_den() == 1) return num;
  // The denominator at w, unrounded; the quotient at p + 64, rounded.
  const Mpf den = int_to_mpf(q.get_den(), w);
  Mpf quotient(pp + 64);
  mpfr_div(quotient.get(), num.get(), den.get(), MPFR_RNDN);
  return mpf_round(quotient, pp);
}

// [SECTION] Constants and the general power

Mpf mp_pi(std::uint64_t p) {
  MpConstantsHold hold;
  Mpf m(p);
  mpfr_const_pi(m.get(), MPFR_RNDN);
  return m;
}

Mpf mp_e(std::uint64_t p) {
  MpConstantsHold hold;
  Mpf m(p);
  Mpf one = mpf_from_int(1, 2);
  mpfr_exp(m.get(), one.get(), MPFR_RNDN);
  return m;
}

Mpf mp_pow(const Mpf& x, const Mpf& y, std::uint64_t p) {
  MpConstantsHold hold;
  Mpf m(p);
  mpfr_pow(m.get(), x.get(), y.get(), MPFR_RNDN);
  return m;
}

} // namespace zu
