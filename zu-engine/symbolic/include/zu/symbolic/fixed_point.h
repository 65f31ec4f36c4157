//===- fixed_point.h - Fixed-point kernels for sine, cosine and exp -----------===//
//
// Up to 1024 bits the evaluator of function kinds computes sin, cos and exp
// on fixed-point integers rather than through MPFR's general routines: the
// argument is reduced by pi/2 (sine, cosine) or by ln 2 and then divided by
// 1024 (exponential), the Taylor series is summed with guard bits, and the
// sum is rounded once to the asked precision. While the working bits stay
// below 251 the series runs on 256-bit integers with no allocation per
// term; above, on GMP integers.
//
// A kernel either answers or declines (no value): zero or non-finite input,
// a precision or magnitude out of range, a reduction that loses too many
// bits to cancellation, a 256-bit overflow, a series that does not end.
// The caller then uses MPFR's function at the same precision.
//
// A fixed-point number with F fractional bits is an integer m standing for
// m / 2**F; shifting it right divides by a power of two rounding toward
// minus infinity.
//
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include <gmpxx.h>

#include "zu/symbolic/mpf.h"

namespace zu {

// [SECTION] 256-bit fixed point

struct Fixed256 {
  std::array<std::uint64_t, 4> limbs{};  // magnitude, least significant first
  std::uint8_t sign = 0;                 // 0 non-negative, 1 negative, 2 did not fit

  bool is_zero() const { return (limbs[0] | limbs[1] | limbs[2] | limbs[3]) == 0; }
  bool fits() const { return sign != 2; }
};

// Sign 2 when |m| needs more than four limbs.
Fixed256 fixed256_from_int(const mpz_class& m);
mpz_class fixed256_to_int(const Fixed256& a);
// a * b shifted right by s, rounding toward minus infinity; sign 2 when the
// shifted magnitude does not fit 256 bits (or an operand did not fit).
Fixed256 fixed256_mul_shift(const Fixed256& a, const Fixed256& b, unsigned s);
// a + b; the kernels keep every sum below 2**253, so no carry leaves the top.
Fixed256 fixed256_add(const Fixed256& a, const Fixed256& b);
// The magnitude divided by d, truncating; the sign kept (zero has sign 0).
Fixed256 fixed256_div_small(const Fixed256& a, std::uint64_t d);

// [SECTION] Conversions

// sign(x) * floor(|x| * 2**F); none for NaN and infinities.
std::optional<mpz_class> mpf_to_fixed(const Mpf& x, std::uint64_t fraction_bits);
// m * 2**(k - F) rounded to p bits; none when the exponent at the top of
// m's 64-bit words lies beyond 2**28 in magnitude.
std::optional<Mpf> fixed_to_mpf(const mpz_class& m, std::uint64_t fraction_bits, std::int64_t k, std::uint64_t p);

// [SECTION] Cached constants

enum class FixedConstant : std::uint8_t {
  Ln2 = 0,         // ln 2 with b + 32 fractional bits
  HalfPi = 1,      // pi/2 with b + 32 fractional bits
  HalfPiWide = 2,  // pi/2 with b + 96 fractional bits
};

// At most this many (constant, precision) entries per thread; the next one
// empties the cache before it is stored.
inline constexpr std::size_t kFixedConstantCacheLimit = 64;

// The constant for precision b from the thread's cache, computed on a miss.
// The caller holds MPFR's constant cache (MpConstantsHold).
std::optional<mpz_class> mpf_cached_constant(FixedConstant c, std::uint64_t b);
// How many entries the thread's cache holds, and whether it holds (c, b).
std::size_t fixed_constant_cache_size();
bool fixed_constant_cached(FixedConstant c, std::uint64_t b);

// x - n * pi/2 with a fractional bits: the wide form reduces with 96 guard
// bits of pi/2 instead of 32 (for |n| from 2**20).
std::optional<mpz_class> reduce_by_half_pi(const Mpf& x, std::int64_t n, std::uint64_t a, bool wide);

// [SECTION] Kernels

enum class SinCosShift : std::uint8_t { Sine = 0, Cosine = 1 };

// sin(x + shift * pi/2) at p bits, or none (declined). The caller holds
// MPFR's constant cache.
std::optional<Mpf> fixed_sin_cos(const Mpf& x, std::uint64_t p, SinCosShift shift);
// exp(x) at w bits, or none (declined). The caller holds the cache.
std::optional<Mpf> fixed_exp(const Mpf& x, std::uint64_t w);

} // namespace zu
