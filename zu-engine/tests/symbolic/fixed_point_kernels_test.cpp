//===- fixed_point_kernels_test.cpp - Tests of the fixed-point sine, cosine and exponential --===//
//
// The fixed-point kernels of sine, cosine and the exponential: the 256-bit
// arithmetic against GMP's integers, the conversions, the constant cache and
// its bound, the cases the kernels decline, and their results bit for bit:
// against mpmath's values rounded once (data/mpf_eval_cases.py, not run by
// CI) and against MPFR's correctly rounded functions over random arguments
// at 54 to 1024 bits.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>

#include "zu/symbolic/fixed_point.h"
#include "zu/symbolic/mpf.h"
#include "zu/symbolic/mpf_eval.h"

namespace zu {
namespace {

struct KernelCase {
  const char* fn;
  const char* x;
  std::uint64_t xbits, p;
  const char* expected;
};

#include "symbolic/data/fixed_point_cases.inc"

bool equal(const Mpf& a, const Mpf& b) { return mpfr_equal_p(a.get(), b.get()) != 0; }

std::string show(const Mpf& m) {
  char* s = nullptr;
  mpfr_asprintf(&s, "%.60Rg", m.get());
  std::string r(s);
  mpfr_free_str(s);
  return r;
}

Mpf of(double v, std::uint64_t bits = 64) {
  Mpf m(bits);
  mpfr_set_d(m.get(), v, MPFR_RNDN);
  return m;
}

// A random integer of up to `bits` bits with a random sign.
mpz_class random_int(gmp_randclass& rng, unsigned bits) {
  mpz_class m = rng.get_z_bits(bits);
  if (rng.get_z_bits(1) == 1) m = -m;
  return m;
}

mpz_class floor_shift(const mpz_class& m, unsigned s) {
  mpz_class r;
  mpz_fdiv_q_2exp(r.get_mpz_t(), m.get_mpz_t(), s);
  return r;
}

// [SECTION] 256-bit arithmetic

// mul_shift is the product shifted right rounding toward minus infinity;
// add is exact; div_small truncates the magnitude; all as GMP computes.
TEST(Fixed256, AgreesWithBigIntegers) {
  gmp_randclass rng(gmp_randinit_default);
  rng.seed(56118);
  for (int i = 0; i < 4000; ++i) {
    const unsigned abits = 1 + static_cast<unsigned>(mpz_class(rng.get_z_range(255)).get_ui());
    const unsigned bbits = 1 + static_cast<unsigned>(mpz_class(rng.get_z_range(255)).get_ui());
    const mpz_class a = random_int(rng, abits), b = random_int(rng, bbits);
    const unsigned s = static_cast<unsigned>(mpz_class(rng.get_z_range(520)).get_ui());
    const Fixed256 fa = fixed256_from_int(a), fb = fixed256_from_int(b);
    ASSERT_TRUE(fa.fits() && fb.fits());
    EXPECT_EQ(fixed256_to_int(fa), a);
    const mpz_class product = floor_shift(a * b, s);
    const Fixed256 m = fixed256_mul_shift(fa, fb, s);
    if (mpz_sizeinbase(product.get_mpz_t(), 2) > 256 && product != 0) {
      EXPECT_FALSE(m.fits()) << a << " * " << b << " >> " << s;
    } else {
      ASSERT_TRUE(m.fits()) << a << " * " << b << " >> " << s;
      EXPECT_EQ(fixed256_to_int(m), product) << a << " * " << b << " >> " << s;
    }
    // Sums stay below 2**253 in the kernels.
    const mpz_class c = random_int(rng, 1 + abits % 252), d = random_int(rng, 1 + bbits % 252);
    EXPECT_EQ(fixed256_to_int(fixed256_add(fixed256_from_int(c), fixed256_from_int(d))), c + d);
    const unsigned long divisor = 1 + mpz_class(rng.get_z_range(700000)).get_ui();
    mpz_class q;
    mpz_tdiv_q_ui(q.get_mpz_t(), a.get_mpz_t(), divisor);
    EXPECT_EQ(fixed256_to_int(fixed256_div_small(fa, divisor)), q);
  }
}

TEST(Fixed256, EdgeCases) {
  const mpz_class top = (mpz_class(1) << 256) - 1;
  EXPECT_TRUE(fixed256_from_int(top).fits());
  EXPECT_FALSE(fixed256_from_int(top + 1).fits());
  EXPECT_FALSE(fixed256_from_int(-(top + 1)).fits());
  // Zero has sign 0 whatever the signs multiplied or added.
  const Fixed256 zero = fixed256_mul_shift(fixed256_from_int(-1), fixed256_from_int(1), 8);
  EXPECT_EQ(fixed256_to_int(zero), -1);  // floor(-1/256) = -1
  const Fixed256 none = fixed256_add(fixed256_from_int(-5), fixed256_from_int(5));
  EXPECT_TRUE(none.is_zero());
  EXPECT_EQ(none.sign, 0);
  // The rounding toward minus infinity that carries out of 256 bits: the
  // shifted magnitude is 2**256 - 1 with 1 bits discarded.
  const mpz_class a = -((mpz_class(1) << 256) - (mpz_class(1) << 56));
  const mpz_class b = (mpz_class(1) << 200) + 1;
  EXPECT_EQ(floor_shift(a * b, 200), -(top + 1));
  const Fixed256 carried = fixed256_mul_shift(fixed256_from_int(a), fixed256_from_int(b), 200);
  EXPECT_FALSE(carried.fits());
}

// [SECTION] Conversions

TEST(FixedConversions, ToAndFromMpf) {
  EXPECT_EQ(*mpf_to_fixed(of(1.75), 4), 28);
  EXPECT_EQ(*mpf_to_fixed(of(-1.75), 1), -3);  // the magnitude truncated: -1.5
  EXPECT_EQ(*mpf_to_fixed(of(0.0), 10), 0);
  EXPECT_EQ(*mpf_to_fixed(of(0.001), 4), 0);
  EXPECT_FALSE(mpf_to_fixed(of(std::nan("")), 4));
  EXPECT_FALSE(mpf_to_fixed(of(-INFINITY), 4));
  // 2**200 + 1 at 64 fractional bits back to 10 bits: half-even.
  const mpz_class m = (mpz_class(1) << 200) + 1;
  const Mpf r = *fixed_to_mpf(m, 64, 0, 10);
  EXPECT_EQ(r.precision(), 10u);
  EXPECT_EQ(mpfr_cmp_ui_2exp(r.get(), 1, 136), 0);
  EXPECT_EQ(mpf_to_float(*fixed_to_mpf(mpz_class(3), 1, 5, 53)), 48.0);  // 3/2 * 2**5
  EXPECT_TRUE(mpfr_zero_p(fixed_to_mpf(mpz_class(0), 1, 5, 53)->get()));
  // The exponent at the top of the words beyond 2**28 has no value.
  EXPECT_FALSE(fixed_to_mpf(mpz_class(1), 0, (std::int64_t{1} << 28), 53));
  EXPECT_TRUE(fixed_to_mpf(mpz_class(1), 64, (std::int64_t{1} << 28), 53));
  EXPECT_FALSE(fixed_to_mpf(mpz_class(1), 0, -(std::int64_t{1} << 28) - 65, 53));
}

// Constants are kept per exact precision; the 65th key empties the cache.
TEST(FixedConstantCache, BoundAndKeys) {
  MpConstantsHold hold;
  // Fresh keys (precisions no other case uses) until the cache empties
  // itself: then it holds exactly the key just stored.
  std::uint64_t b = 5000;
  while (fixed_constant_cache_size() != 1 || !fixed_constant_cached(FixedConstant::Ln2, b - 1)) {
    ASSERT_TRUE(mpf_cached_constant(FixedConstant::Ln2, b++));
    ASSERT_LT(b, 5000 + 2 * kFixedConstantCacheLimit);
  }
  const std::uint64_t first = b - 1;
  while (fixed_constant_cache_size() < kFixedConstantCacheLimit) ASSERT_TRUE(mpf_cached_constant(FixedConstant::Ln2, b++));
  EXPECT_TRUE(fixed_constant_cached(FixedConstant::Ln2, first));
  EXPECT_FALSE(fixed_constant_cached(FixedConstant::HalfPi, first));
  // A hit stores nothing; the 65th key empties the cache first.
  ASSERT_TRUE(mpf_cached_constant(FixedConstant::Ln2, first));
  EXPECT_EQ(fixed_constant_cache_size(), kFixedConstantCacheLimit);
  const mpz_class half_pi = *mpf_cached_constant(FixedConstant::HalfPi, 5000);
  EXPECT_EQ(fixed_constant_cache_size(), 1u);
  EXPECT_FALSE(fixed_constant_cached(FixedConstant::Ln2, first));
  // pi/2 with 5032 fractional bits, truncated: between 1.5707 and 1.5708.
  EXPECT_EQ(mpz_sizeinbase(half_pi.get_mpz_t(), 2), 5033u);
  const mpz_class wide = *mpf_cached_constant(FixedConstant::HalfPiWide, 5000);
  EXPECT_EQ(floor_shift(wide, 64), half_pi);
  // ln 2 with b + 32 fractional bits against the value at 200 bits.
  const mpz_class ln2 = *mpf_cached_constant(FixedConstant::Ln2, 100);
  Mpf want(200);
  mpfr_const_log2(want.get(), MPFR_RNDN);
  mpfr_mul_2ui(want.get(), want.get(), 132, MPFR_RNDN);
  mpz_class w;
  mpfr_get_z(w.get_mpz_t(), want.get(), MPFR_RNDD);
  EXPECT_EQ(ln2, w);
}

// [SECTION] Kernels

// sin within 1e-30 of pi at 100 bits: the reduction loses about 100 bits and
// is redone with more; the result is still correctly rounded.
TEST(FixedSinCos, CancellationNearPi) {
  MpConstantsHold hold;
  Mpf x(300);
  mpfr_const_pi(x.get(), MPFR_RNDN);
  Mpf tiny(300);
  mpfr_set_str(tiny.get(), "1e-30", 10, MPFR_RNDN);
  mpfr_add(x.get(), x.get(), tiny.get(), MPFR_RNDN);
  const std::optional<Mpf> s = fixed_sin_cos(x, 100, SinCosShift::Sine);
  ASSERT_TRUE(s);
  Mpf want(100);
  mpfr_sin(want.get(), x.get(), MPFR_RNDN);
  EXPECT_TRUE(equal(*s, want)) << show(*s) << " against " << show(want);
  EXPECT_LT(mpf_to_float(*s), -9.9e-31);
}

// Within 2**-3000 of pi no reduction at these precisions keeps enough bits:
// the kernel declines and the evaluator falls back to MPFR's sine.
TEST(FixedSinCos, DeclinesWhenTheReductionCannotKeepBits) {
  MpConstantsHold hold;
  Mpf x(3200);
  mpfr_const_pi(x.get(), MPFR_RNDN);
  EXPECT_FALSE(fixed_sin_cos(x, 100, SinCosShift::Sine));
  EXPECT_FALSE(fixed_sin_cos(x, 1024, SinCosShift::Sine));
}

TEST(FixedKernels, Declines) {
  MpConstantsHold hold;
  struct Row {
    const char* name;
    double x;
    std::uint64_t p;
  };
  const Row sine_rows[] = {
      {"zero", 0.0, 100}, {"1e15", 1e15, 100}, {"-1e15", -1e15, 100},
      {"nan", NAN, 100},  {"inf", INFINITY, 100}, {"1025 bits", 1.0, 1025},
  };
  for (const Row& r : sine_rows) {
    EXPECT_FALSE(fixed_sin_cos(of(r.x), r.p, SinCosShift::Sine)) << r.name;
    EXPECT_FALSE(fixed_sin_cos(of(r.x), r.p, SinCosShift::Cosine)) << r.name;
  }
  EXPECT_TRUE(fixed_sin_cos(of(9.99e14), 100, SinCosShift::Sine));
  const Row exp_rows[] = {
      {"zero", 0.0, 100}, {"1e6", 1e6, 100}, {"-1e6", -1e6, 100},
      {"nan", NAN, 100},  {"-inf", -INFINITY, 100}, {"1025 bits", 1.0, 1025},
  };
  for (const Row& r : exp_rows) EXPECT_FALSE(fixed_exp(of(r.x), r.p)) << r.name;
  EXPECT_TRUE(fixed_exp(of(999999.0), 100));
  EXPECT_TRUE(fixed_exp(of(1.0), 1024));
}

// cos x is sin(x + pi/2) by the quadrant shift; n = -1 is quadrant 3.
TEST(FixedSinCos, QuadrantOfNegativeMultiples) {
  MpConstantsHold hold;
  for (double v : {-1.6, -1.5, -3.2, -4.7, 1.6, 3.2, 4.7, -2e6, 2e6}) {
    for (std::uint64_t p : {64u, 186u, 187u, 600u}) {
      Mpf s(p), c(p);
      mpfr_sin(s.get(), of(v).get(), MPFR_RNDN);
      mpfr_cos(c.get(), of(v).get(), MPFR_RNDN);
      EXPECT_TRUE(equal(*fixed_sin_cos(of(v), p, SinCosShift::Sine), s)) << v << " at " << p;
      EXPECT_TRUE(equal(*fixed_sin_cos(of(v), p, SinCosShift::Cosine), c)) << v << " at " << p;
    }
  }
}

// Against mpmath: the value at p + 128 bits rounded once to p.
TEST(FixedKernels, AgreeWithMpmath) {
  for (const KernelCase& c : kKernelCases) {
    // Reading text takes the constant cache itself: before the kernel's hold.
    const Mpf x = mpf_parse(c.x, c.xbits);
    const Mpf want = mpf_round(mpf_parse(c.expected, c.p + 128), c.p);
    const std::string fn = c.fn;
    MpConstantsHold hold;
    const std::optional<Mpf> got = fn == "exp"   ? fixed_exp(x, c.p)
                                   : fn == "sin" ? fixed_sin_cos(x, c.p, SinCosShift::Sine)
                                                 : fixed_sin_cos(x, c.p, SinCosShift::Cosine);
    ASSERT_TRUE(got) << fn << "(" << c.x << ") at " << c.p << " declined";
    EXPECT_TRUE(equal(*got, want)) << fn << "(" << c.x << ") at " << c.p << ": " << show(*got);
  }
}

// Against MPFR over random arguments and every precision class: small and
// large arguments, the 256-bit and big-integer paths (their boundaries at
// 186/187 bits for sine and 202/203 for exp), wide reductions.
TEST(FixedKernels, BitForBitWithMpfr) {
  MpConstantsHold hold;
  std::mt19937_64 rng(56118);
  std::uniform_real_distribution<double> unit(-1.0, 1.0);
  const std::uint64_t precisions[] = {54, 64, 113, 186, 187, 202, 203, 250, 251, 256, 400, 777, 1024};
  int checked = 0;
  for (std::uint64_t p : precisions) {
    for (int i = 0; i < 120; ++i) {
      // Magnitudes from 1e-20 to 1e14, with bits below the double's.
      const double scale = std::pow(10.0, -20.0 + 34.0 * (unit(rng) + 1.0) / 2.0);
      Mpf x(p + 20);
      mpfr_set_d(x.get(), unit(rng) * scale, MPFR_RNDN);
      Mpf low(p + 20);
      mpfr_set_d(low.get(), unit(rng), MPFR_RNDN);
      mpfr_mul_2si(low.get(), low.get(), -60, MPFR_RNDN);
      mpfr_mul(low.get(), low.get(), x.get(), MPFR_RNDN);
      mpfr_add(x.get(), x.get(), low.get(), MPFR_RNDN);
      Mpf s(p), c(p);
      mpfr_sin(s.get(), x.get(), MPFR_RNDN);
      mpfr_cos(c.get(), x.get(), MPFR_RNDN);
      const std::optional<Mpf> ks = fixed_sin_cos(x, p, SinCosShift::Sine);
      const std::optional<Mpf> kc = fixed_sin_cos(x, p, SinCosShift::Cosine);
      ASSERT_TRUE(ks && kc) << show(x) << " at " << p;
      EXPECT_TRUE(equal(*ks, s)) << "sin " << show(x) << " at " << p;
      EXPECT_TRUE(equal(*kc, c)) << "cos " << show(x) << " at " << p;
      // exp over |x| below 1e6.
      Mpf xe(p + 20);
      mpfr_set_d(xe.get(), unit(rng) * std::pow(10.0, -12.0 + 17.5 * (unit(rng) + 1.0) / 2.0), MPFR_RNDN);
      Mpf e(p);
      mpfr_exp(e.get(), xe.get(), MPFR_RNDN);
      const std::optional<Mpf> ke = fixed_exp(xe, p);
      ASSERT_TRUE(ke) << show(xe) << " at " << p;
      EXPECT_TRUE(equal(*ke, e)) << "exp " << show(xe) << " at " << p;
      checked += 3;
    }
  }
  EXPECT_EQ(checked, 13 * 120 * 3);
}

// The evaluator uses the kernels and, where they decline, MPFR: both give
// the correctly rounded sin(0) = 0 and exp(0) = 1, and sin near a multiple
// of pi beyond the kernel's reach.
TEST(FixedKernels, FunctionKindsFallBack) {
  const Expected<Mpf, EvalFailure> s0 = mpf_apply(FunctionKind::Sin, of(0.0), 100);
  EXPECT_TRUE(mpfr_zero_p(s0.value().get()));
  EXPECT_EQ(mpf_to_float(mpf_apply(FunctionKind::Exp, of(0.0), 100).value()), 1.0);
  Mpf x(3200);
  mpfr_const_pi(x.get(), MPFR_RNDN);
  Mpf want(100);
  mpfr_sin(want.get(), x.get(), MPFR_RNDN);
  EXPECT_TRUE(equal(mpf_apply(FunctionKind::Sin, x, 100).value(), want));
  // exp beyond the kernel's range: MPFR's.
  Mpf big(100);
  mpfr_exp(big.get(), of(2e6).get(), MPFR_RNDN);
  EXPECT_TRUE(equal(mpf_apply(FunctionKind::Exp, of(2e6), 100).value(), big));
}

} // namespace
} // namespace zu
