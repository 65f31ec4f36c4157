//===- mpf.h - Arbitrary-precision binary floats --------------------------------===//
//
// An mpf is NaN, an infinity, zero, or a finite value with a sign, a binary
// exponent and a significand of 64-bit words; its precision is the
// significand's length in bits. Held in an MPFR number; every operation asks
// MPFR to round to nearest with ties to even.
//
// The thread's working precision lives here, beside the number: every
// high-precision evaluation reads it once when it starts. So do the
// conversions every high-precision evaluator shares: rounding, the nearest
// double, decimal text, exact integers and rationals, pi, e and the general
// power.
//
#pragma once

#include <mpfr.h>
#include <gmpxx.h>

#include <cstdint>
#include <string_view>

namespace zu {

class Mpf {
 public:
  // A precision of 0 is taken as 1 bit, one beyond MPFR's range as its
  // largest: MPFR aborts on either, and precisions may come from input.
  explicit Mpf(std::uint64_t precision_bits = 53) { mpfr_init2(v_, clamp(precision_bits)); }
  Mpf(const Mpf& o) {
    mpfr_init2(v_, mpfr_get_prec(o.v_));
    mpfr_set(v_, o.v_, MPFR_RNDN);
  }
  Mpf(Mpf&& o) noexcept {
    mpfr_init2(v_, MPFR_PREC_MIN);
    mpfr_swap(v_, o.v_);
  }
  Mpf& operator=(Mpf o) noexcept {
    mpfr_swap(v_, o.v_);
    return *this;
  }
  ~Mpf() { mpfr_clear(v_); }

  mpfr_ptr get() { return v_; }
  mpfr_srcptr get() const { return v_; }
  std::uint64_t precision() const { return static_cast<std::uint64_t>(mpfr_get_prec(v_)); }

  static mpfr_prec_t clamp(std::uint64_t bits) {
    if (bits < MPFR_PREC_MIN) return MPFR_PREC_MIN;
    if (bits > static_cast<std::uint64_t>(MPFR_PREC_MAX)) return MPFR_PREC_MAX;
    return static_cast<mpfr_prec_t>(bits);
  }

 private:
  mpfr_t v_;
};

// [SECTION] The working precision

// The calling thread's working precision in bits (53 when a thread starts).
// Below 54 bits the high-precision paths give way to doubles.
std::uint64_t mp_precision();
void set_mp_precision(std::uint64_t bits);

// [SECTION] Conversions

// x rounded to n bits, to nearest with ties to even; unchanged when n is 0 or
// x already fits.
Mpf mpf_round(const Mpf& x, std::uint64_t bits);
// The nearest double; a negative zero gives positive zero.
double mpf_to_float(const Mpf& x);
// A decimal numeral read at the given precision; NaN when unreadable.
Mpf mpf_parse(std::string_view text, std::uint64_t bits);
// The small integer v at p bits (exact whenever p allows).
Mpf mpf_from_int(long v, std::uint64_t p);

// An exact integer at p bits. One in the signed 64-bit range is converted
// whole, keeping all 64 bits even when p is smaller (callers round after);
// a larger one is read from its decimal text at p bits.
Mpf int_to_mpf(const mpz_class& n, std::uint64_t p);

// A rational constant at p bits (0 counts as 1), the working precision being
// w: the numerator taken at w and rounded to p; a denominator other than 1
// taken at w, the quotient formed at p + 64 bits and rounded to p. Two
// roundings on purpose: 1/3 at 64 bits is 1/3 at 128 bits, rounded.
Mpf rational_to_mpf(const mpq_class& q, std::uint64_t p, std::uint64_t w);

// [SECTION] Constants and the general power

// pi and e at p bits; x ** y at p bits by MPFR's general power.
Mpf mp_pi(std::uint64_t p);
Mpf mp_e(std::uint64_t p);
Mpf mp_pow(const Mpf& x, const Mpf& y, std::uint64_t p);

// MPFR keeps pi and ln 2 in a per-thread cache. One operation at a time holds
// it (the operations above, and the evaluation of a function kind with its
// fixed-point kernels); holding it twice on one thread is an internal fault
// and panics. The cache is freed when the thread ends.
class MpConstantsHold {
 public:
  MpConstantsHold();
  ~MpConstantsHold();
  MpConstantsHold(const MpConstantsHold&) = delete;
  MpConstantsHold& operator=(const MpConstantsHold&) = delete;
};

} // namespace zu
