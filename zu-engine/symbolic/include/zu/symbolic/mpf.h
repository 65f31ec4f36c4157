//===- mpf.h - Arbitrary-precision binary floats --------------------------------===//
//
// An mpf is NaN, an infinity, zero, or a finite value with a sign, a binary
// exponent and a significand of 64-bit words; its precision is the
// significand's length in bits. Held in an MPFR number.
//
#pragma once

#include <mpfr.h>

#include <cstdint>

namespace zu {

class Mpf {
 public:
  explicit Mpf(std::uint64_t precision_bits = 53) { mpfr_init2(v_, static_cast<mpfr_prec_t>(precision_bits)); }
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

 private:
  mpfr_t v_;
};

} // namespace zu
