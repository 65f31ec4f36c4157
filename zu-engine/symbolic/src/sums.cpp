//===- sums.cpp - Compensated and high-precision sums ---------------------===//

#include "zu/symbolic/sums.h"

namespace zu::numeric {

Mpf mpf_sum(std::span<const Mpf> items, std::uint64_t precision) {
  const std::uint64_t p = precision == 0 ? 1 : precision;
  // Each partial sum keeps 64 guard bits; only the total is rounded to p.
  Mpf acc(p + 64);
  mpfr_set_zero(acc.get(), 1);
  for (const Mpf& item : items) mpfr_add(acc.get(), acc.get(), item.get(), MPFR_RNDN);
  Mpf total(p);
  mpfr_set(total.get(), acc.get(), MPFR_RNDN);
  return total;
}

} // namespace zu::numeric
