/*
 * Computes Manning's velocity, returning early if a step fails.
 */
#include "procedures/manning.h"

namespace zu::civil {

NumResult manning_velocity_formula(const Num& R, const Num& S, const Num& n) {
  Num e = TRY(Num(2.0) / 3.0);
  Num p = TRY(pow(R, e));
  Num s = TRY(math("sqrt", S));
  // Groups as (p * s) / n; regrouping can change rounding.
  return p * s / n;
}

} // namespace zu::civil
