//===- fixed_point.cpp - Fixed-point kernels for sine, cosine and exp -----===//

#include "zu/symbolic/fixed_point.h"

#include <cmath>
#include <limits>
#include <vector>

namespace zu {

static_assert(GMP_NUMB_BITS == 64, "the 256-bit kernels read GMP limbs as 64-bit words");

namespace {

using u128 = unsigned __int128;

Fixed256 not_representable() {
  Fixed256 r;
  r.sign = 2;
  return r;
}

Fixed256 power_of_two(unsigned bit) {
  Fixed256 r;
  r.limbs[bit / 64] = std::uint64_t{1} << (bit % 64);
  return r;
}

// Compares magnitudes: <0, 0, >0.
int compare_magnitude(const Fixed256& a, const Fixed256& b) {
  for (int i = 3; i >= 0; --i) {
    if (a.limbs[i] != b.limbs[i]) return a.limbs[i] < b.limbs[i] ? -1 : 1;
  }
  return 0;
}

// The bit length of |m| (0 for zero).
std::uint64_t bit_length(const mpz_class& m) { return m == 0 ? 0 : mpz_sizeinbase(m.get_mpz_t(), 2); }

mpz_class shift_right_floor(const mpz_class& m, std::uint64_t s) {
  mpz_class r;
  mpz_fdiv_q_2exp(r.get_mpz_t(), m.get_mpz_t(), static_cast<mp_bitcnt_t>(s));
  return r;
}

mpz_class power_of_two_int(std::uint64_t bit) {
  mpz_class r;
  mpz_setbit(r.get_mpz_t(), static_cast<mp_bitcnt_t>(bit));
  return r;
}

// A double rounded to the nearest integer, halves away from zero, saturating
// at the signed 64-bit limits; NaN gives 0.
std::int64_t round_saturating(double v) {
  if (std::isnan(v)) return 0;
  const double r = std::round(v);
  if (r >= 9223372036854775808.0) return std::numeric_limits<std::int64_t>::max();
  if (r <= -9223372036854775808.0) return std::numeric_limits<std::int64_t>::min();
  return static_cast<std::int64_t>(r);
}

struct CacheEntry {
  std::uint64_t precision;
  FixedConstant constant;
  mpz_class value;
};

std::vector<CacheEntry>& cache() {
  thread_local std::vector<CacheEntry> entries;
  return entries;
}

// [SECTION] The series

enum class Series : bool { Sine, Cosine };

// The sine or cosine series of r (wp fractional bits) on 256-bit integers.
std::optional<mpz_class> sin_cos_series_256(const mpz_class& r, unsigned wp, Series series) {
  const Fixed256 R = fixed256_from_int(r);
  const Fixed256 R2 = fixed256_mul_shift(R, R, wp);
  if (!R2.fits()) return std::nullopt;
  const bool odd = series == Series::Cosine;
  Fixed256 term = odd ? power_of_two(wp) : R;
  Fixed256 sum = term;
  for (std::uint64_t i = 3;;) {
    const std::uint8_t previous_sign = term.sign;
    term = fixed256_mul_shift(term, R2, wp);
    if (!term.fits()) return std::nullopt;
    term = fixed256_div_small(term, odd ? (i - 2) * (i - 1) : i * (i - 1));
    if (term.is_zero()) break;
    term.sign = previous_sign == 0 ? 1 : 0;
    sum = fixed256_add(sum, term);
    i += 2;
    if (i >= 801) return std::nullopt;
  }
  return fixed256_to_int(sum);
}

// The same series on GMP integers, for working bits from 251.
std::optional<mpz_class> sin_cos_series_big(const mpz_class& r, std::uint64_t wp, Series series) {
  const mpz_class R2 = shift_right_floor(r * r, wp);
  const std::uint64_t odd = series == Series::Cosine ? 1 : 0;
  mpz_class term = odd ? power_of_two_int(wp) : r;
  mpz_class sum = term;
  for (std::uint64_t i = 1;;) {
    term = shift_right_floor(term * R2, wp);
    const mpz_class divisor = mpz_class(((i - odd) * 2 + 1)) * mpz_class(2 * i);
    mpz_tdiv_q(term.get_mpz_t(), term.get_mpz_t(), divisor.get_mpz_t());
    if (term == 0) break;
    term = -term;
    sum += term;
    ++i;
    if (i >= 400) return std::nullopt;
  }
  return sum;
}

}  // namespace

// [SECTION] 256-bit fixed point

Fixed256 fixed256_from_int(const mpz_class& m) {
  const std::size_t n = mpz_size(m.get_mpz_t());
  if (n > 4) return not_representable();
  Fixed256 r;
  for (std::size_t i = 0; i < n; ++i) r.limbs[i] = mpz_getlimbn(m.get_mpz_t(), static_cast<mp_size_t>(i));
  r.sign = sgn(m) < 0 ? 1 : 0;
  return r;
}

mpz_class fixed256_to_int(const Fixed256& a) {
  mpz_class r;
  mpz_import(r.get_mpz_t(), 4, -1, sizeof(std::uint64_t), 0, 0, a.limbs.data());
  if (a.sign == 1) r = -r;
  return r;
}

Fixed256 fixed256_mul_shift(const Fixed256& a, const Fixed256& b, unsigned s) {
  if (!a.fits() || !b.fits()) return not_representable();
  // The exact 512-bit product of the magnitudes.
  std::uint64_t p[8] = {};
  for (int i = 0; i < 4; ++i) {
    std::uint64_t carry = 0;
    for (int j = 0; j < 4; ++j) {
      const u128 t = static_cast<u128>(a.limbs[i]) * b.limbs[j] + p[i + j] + carry;
      p[i + j] = static_cast<std::uint64_t>(t);
      carry = static_cast<std::uint64_t>(t >> 64);
    }
    p[i + 4] = carry;
  }
  // Shifted right by s: word w of the result is bits [s + 64w, s + 64w + 64).
  const unsigned words = s / 64, bits = s % 64;
  auto word = [&](unsigned k) -> std::uint64_t { return k < 8 ? p[k] : 0; };
  std::uint64_t shifted[8] = {};
  for (unsigned k = 0; k < 8; ++k) {
    const unsigned lo = k + words;
    if (lo >= 8) break;
    shifted[k] = bits == 0 ? word(lo) : (word(lo) >> bits) | (word(lo + 1) << (64 - bits));
  }
  // It must fit 256 bits.
  for (int k = 4; k < 8; ++k)
    if (shifted[k] != 0) return not_representable();
  Fixed256 r;
  for (int k = 0; k < 4; ++k) r.limbs[k] = shifted[k];
  // Opposite signs round toward minus infinity: a discarded 1 bit adds
  // one to the magnitude.
  const bool differ = a.sign != b.sign && !a.is_zero() && !b.is_zero();
  if (differ) {
    bool discarded = false;
    for (unsigned k = 0; k < words && k < 8 && !discarded; ++k) discarded = p[k] != 0;
    if (!discarded && bits != 0 && words < 8) discarded = (p[words] & ((std::uint64_t{1} << bits) - 1)) != 0;
    if (discarded) {
      int k = 0;
      while (k < 4 && ++r.limbs[k] == 0) ++k;
      if (k == 4) return not_representable();
    }
  }
  // The sign.
  r.sign = differ && !r.is_zero() ? 1 : 0;
  return r;
}

Fixed256 fixed256_add(const Fixed256& a, const Fixed256& b) {
  if (!a.fits() || !b.fits()) return not_representable();
  Fixed256 r;
  if (a.sign == b.sign) {
    std::uint64_t carry = 0;
    for (int k = 0; k < 4; ++k) {
      const u128 t = static_cast<u128>(a.limbs[k]) + b.limbs[k] + carry;
      r.limbs[k] = static_cast<std::uint64_t>(t);
      carry = static_cast<std::uint64_t>(t >> 64);
    }
    r.sign = r.is_zero() ? 0 : a.sign;
    return r;
  }
  const int c = compare_magnitude(a, b);
  if (c == 0) return r;
  const Fixed256& big = c > 0 ? a : b;
  const Fixed256& small = c > 0 ? b : a;
  std::uint64_t borrow = 0;
  for (int k = 0; k < 4; ++k) {
    const u128 t = static_cast<u128>(big.limbs[k]) - small.limbs[k] - borrow;
    r.limbs[k] = static_cast<std::uint64_t>(t);
    borrow = static_cast<std::uint64_t>(t >> 64) != 0 ? 1 : 0;
  }
  r.sign = big.sign;
  return r;
}

Fixed256 fixed256_div_small(const Fixed256& a, std::uint64_t d) {
  if (!a.fits()) return a;
  Fixed256 r;
  u128 rem = 0;
  for (int k = 3; k >= 0; --k) {
    const u128 cur = (rem << 64) | a.limbs[k];
    r.limbs[k] = static_cast<std::uint64_t>(cur / d);
    rem = cur % d;
  }
  r.sign = r.is_zero() ? 0 : a.sign;
  return r;
}

// [SECTION] Conversions

std::optional<mpz_class> mpf_to_fixed(const Mpf& x, std::uint64_t fraction_bits) {
  if (mpfr_nan_p(x.get()) || mpfr_inf_p(x.get())) return std::nullopt;
  if (mpfr_zero_p(x.get())) return mpz_class(0);
  // x = z * 2**e exactly; the magnitude of z * 2**(e + F) truncated.
  mpz_class z;
  const mpfr_exp_t e = mpfr_get_z_2exp(z.get_mpz_t(), x.get());
  const bool negative = sgn(z) < 0;
  z = abs(z);
  const __int128 shift = static_cast<__int128>(e) + static_cast<__int128>(fraction_bits);
  if (shift >= 0) {
    mpz_mul_2exp(z.get_mpz_t(), z.get_mpz_t(), static_cast<mp_bitcnt_t>(shift));
  } else if (-shift >= static_cast<__int128>(mpz_sizeinbase(z.get_mpz_t(), 2))) {
    z = 0;
  } else {
    mpz_tdiv_q_2exp(z.get_mpz_t(), z.get_mpz_t(), static_cast<mp_bitcnt_t>(-shift));
  }
  if (negative) z = -z;
  return z;
}

std::optional<Mpf> fixed_to_mpf(const mpz_class& m, std::uint64_t fraction_bits, std::int64_t k, std::uint64_t p) {
  // Zero.
  if (m == 0) return mpf_from_int(0, p);
  // The exponent at the top of m's words must stay within 2**28.
  const __int128 words = static_cast<__int128>((bit_length(m) + 63) / 64);
  const __int128 top = static_cast<__int128>(k) + 64 * words - static_cast<__int128>(fraction_bits);
  constexpr __int128 kExponentLimit = 268435456;  // 2**28
  if (top > kExponentLimit || top < -kExponentLimit) return std::nullopt;
  // m rounded to p bits, then scaled exactly.
  Mpf r(p);
  mpfr_set_z(r.get(), m.get_mpz_t(), MPFR_RNDN);
  mpfr_mul_2si(r.get(), r.get(), static_cast<long>(static_cast<__int128>(k) - static_cast<__int128>(fraction_bits)),
               MPFR_RNDN);
  return r;
}

// [SECTION] Cached constants

std::optional<mpz_class> mpf_cached_constant(FixedConstant c, std::uint64_t b) {
  std::vector<CacheEntry>& entries = cache();
  // A hit on the same constant at exactly the same precision.
  for (const CacheEntry& e : entries)
    if (e.constant == c && e.precision == b) return e.value;
  // A miss computes the value; a platform failure caches nothing.
  std::optional<mpz_class> value;
  switch (c) {
    case FixedConstant::Ln2: {
      Mpf ln2(b + 32);
      mpfr_const_log2(ln2.get(), MPFR_RNDN);
      value = mpf_to_fixed(ln2, b + 32);
      break;
    }
    case FixedConstant::HalfPi:
    case FixedConstant::HalfPiWide: {
      const std::uint64_t bits = b + (c == FixedConstant::HalfPi ? 32 : 96);
      Mpf pi(bits);
      mpfr_const_pi(pi.get(), MPFR_RNDN);
      value = mpf_to_fixed(pi, bits);
      if (value) *value = shift_right_floor(*value, 1);
      break;
    }
  }
  if (!value) return std::nullopt;
  // A full cache is emptied first; the new entry is stored.
  if (entries.size() >= kFixedConstantCacheLimit) entries.clear();
  entries.push_back({b, c, *value});
  return value;
}

std::size_t fixed_constant_cache_size() { return cache().size(); }

bool fixed_constant_cached(FixedConstant c, std::uint64_t b) {
  for (const CacheEntry& e : cache())
    if (e.constant == c && e.precision == b) return true;
  return false;
}

std::optional<mpz_class> reduce_by_half_pi(const Mpf& x, std::int64_t n, std::uint64_t a, bool wide) {
  const std::optional<mpz_class> X = mpf_to_fixed(x, a);
  if (!X) return std::nullopt;
  const std::optional<mpz_class> C = mpf_cached_constant(wide ? FixedConstant::HalfPiWide : FixedConstant::HalfPi, a);
  if (!C) return std::nullopt;
  mpz_class nz;
  mpz_set_si(nz.get_mpz_t(), static_cast<long>(n));
  return *X - shift_right_floor(*C * nz, wide ? 96 : 32);
}

// [SECTION] Kernels

std::optional<Mpf> fixed_sin_cos(const Mpf& x, std::uint64_t p, SinCosShift shift) {
  // The kernel's range.
  const double xd = mpf_to_float(x);
  if (p > 1024 || !(std::fabs(xd) < 1e15) || mpfr_zero_p(x.get())) return std::nullopt;
  // The nearest multiple of pi/2; from 2**20 of them the reduction needs
  // more guard bits of pi/2.
  const std::int64_t n = round_saturating(xd / 1.5707963267948966);
  const bool wide = n >= (std::int64_t{1} << 20) || n <= -(std::int64_t{1} << 20);
  // The reduced argument with 64 guard bits.
  std::uint64_t wp = p + 64;
  std::optional<mpz_class> r = reduce_by_half_pi(x, n, wp, wide);
  if (!r) return std::nullopt;
  // Cancellation near a multiple of pi/2: reduce again with the bits lost.
  std::uint64_t bits = bit_length(*r);
  if (*r == 0 || bits + 24 < wp) {
    const std::int64_t extra = static_cast<std::int64_t>(p) + 72 - static_cast<std::int64_t>(bits);
    if (extra > 2048) return std::nullopt;
    const std::uint64_t need = p + static_cast<std::uint64_t>(extra) + 64;
    const std::uint64_t wp2 = (need + 63) / 64 * 64;
    r = reduce_by_half_pi(x, n, wp2, wide);
    if (!r) return std::nullopt;
    bits = bit_length(*r);
    if (*r == 0 || bits + 24 < p + 64) return std::nullopt;
    wp = wp2;
  }
  // The quadrant, from n's two lowest bits in two's complement.
  const unsigned q = (static_cast<unsigned>(static_cast<std::uint64_t>(n) & 3) + static_cast<unsigned>(shift)) & 3;
  const Series series = (q & 1) != 0 ? Series::Cosine : Series::Sine;
  // The series, on 256-bit integers while they hold it.
  std::optional<mpz_class> sum;
  if (wp < 251 && fixed256_from_int(*r).fits())
    sum = sin_cos_series_256(*r, static_cast<unsigned>(wp), series);
  else
    sum = sin_cos_series_big(*r, wp, series);
  if (!sum) return std::nullopt;
  // The sign of the quadrant, and one rounding to p bits.
  if (q >= 2) *sum = -*sum;
  return fixed_to_mpf(*sum, wp, 0, p);
}

namespace {

// exp(r) at s fractional bits by its Taylor series, squared ten times, on
// 256-bit integers; none when a value leaves them or the series runs long.
std::optional<mpz_class> exp_series_256(const Fixed256& R, unsigned s) {
  Fixed256 term = power_of_two(s);
  Fixed256 total = term;
  for (std::uint64_t k = 1;;) {
    term = fixed256_mul_shift(term, R, s);
    if (!term.fits()) return std::nullopt;
    term = fixed256_div_small(term, k);
    if (term.is_zero()) break;
    total = fixed256_add(total, term);
    ++k;
    if (k >= 400) return std::nullopt;
  }
  for (int i = 0; i < 10; ++i) {
    total = fixed256_mul_shift(total, total, s);
    if (!total.fits()) return std::nullopt;
  }
  return fixed256_to_int(total);
}

// The same on GMP integers, at wp fractional bits.
std::optional<mpz_class> exp_series_big(const mpz_class& r, std::uint64_t wp) {
  mpz_class term = power_of_two_int(wp);
  mpz_class sum = term;
  for (std::uint64_t k = 1;;) {
    term = shift_right_floor(term * r, wp);
    mpz_tdiv_q_ui(term.get_mpz_t(), term.get_mpz_t(), static_cast<unsigned long>(k));
    if (term == 0) break;
    sum += term;
    ++k;
    if (k >= 400) return std::nullopt;
  }
  for (int i = 0; i < 10; ++i) sum = shift_right_floor(sum * sum, wp);
  return sum;
}

}  // namespace

std::optional<Mpf> fixed_exp(const Mpf& x, std::uint64_t w) {
  // The kernel's range.
  const double xd = mpf_to_float(x);
  if (w > 1024 || !(std::fabs(xd) < 1e6) || !mpfr_number_p(x.get()) || mpfr_zero_p(x.get())) return std::nullopt;
  // 48 guard bits.
  const std::uint64_t wp = w + 48;
  const std::optional<mpz_class> X = mpf_to_fixed(x, wp);
  if (!X) return std::nullopt;
  // x = n ln 2 + r.
  const std::int64_t n = round_saturating(xd / 0.6931471805599453);
  const std::optional<mpz_class> L = mpf_cached_constant(FixedConstant::Ln2, wp);
  if (!L) return std::nullopt;
  // r divided by 1024, so that ten squarings undo it.
  mpz_class nz;
  mpz_set_si(nz.get_mpz_t(), static_cast<long>(n));
  const mpz_class r = shift_right_floor(*X - shift_right_floor(*L * nz, 32), 10);
  const Fixed256 R = fixed256_from_int(r);
  const std::optional<mpz_class> sum =
      w < 203 && R.fits() ? exp_series_256(R, static_cast<unsigned>(wp)) : exp_series_big(r, wp);
  if (!sum) return std::nullopt;
  // Scaled by 2**n and rounded once to w bits.
  return fixed_to_mpf(*sum, wp, n, w);
}

} // namespace zu
