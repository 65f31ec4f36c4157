//===- nearest_double.cpp - Exact integers and rationals rounded once to a double --===//

#include "zu/symbolic/nearest_double.h"

#include <mpfr.h>

namespace zu {

namespace {

// `set` writes the exact value into a 53-bit number, rounding to nearest and
// returning MPFR's ternary value; the range check and the subnormal step
// then round it as the double's own arithmetic would, once.
template <class Set>
double nearest_double(Set set) {
  const mpfr_exp_t emin = mpfr_get_emin(), emax = mpfr_get_emax();
  // The double's exponent range in MPFR's convention (significand in
  // [0.5, 1)): the least subnormal is 2^-1074 = 0.5 * 2^-1073.
  mpfr_set_emin(-1073);
  mpfr_set_emax(1024);
  mpfr_t r;
  mpfr_init2(r, 53);
  int inexact = set(r);
  inexact = mpfr_check_range(r, inexact, MPFR_RNDN);
  mpfr_subnormalize(r, inexact, MPFR_RNDN);
  const double d = mpfr_get_d(r, MPFR_RNDN);
  mpfr_clear(r);
  mpfr_set_emin(emin);
  mpfr_set_emax(emax);
  return d;
}

} // namespace

double rational_to_nearest_double(const mpq_class& q) {
  return nearest_double([&](mpfr_ptr r) { return mpfr_set_q(r, q.get_mpq_t(), MPFR_RNDN); });
}

double integer_to_nearest_double(const mpz_class& n) {
  return nearest_double([&](mpfr_ptr r) { return mpfr_set_z(r, n.get_mpz_t(), MPFR_RNDN); });
}

double scaled_integer_to_nearest_double(const mpz_class& n, long shift) {
  return nearest_double([&](mpfr_ptr r) { return mpfr_set_z_2exp(r, n.get_mpz_t(), -shift, MPFR_RNDN); });
}

} // namespace zu
