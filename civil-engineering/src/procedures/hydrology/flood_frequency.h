//===- flood_frequency.h - The T-year flood from annual maxima by moments ----===//
//
// Two distributions fitted to a series of annual maximum discharges by the
// method of moments: Gumbel (extreme value type I) on the peaks, and
// Pearson type III on their base-10 logarithms with the station skew and no
// outlier screening. The peaks are plain m^3/s and T plain years, as given.
//
#pragma once

#include "zu/runtime/value.h"

namespace zu::civil {

// {Q_T, K_T, mean, std}: K_T = -(sqrt 6/pi)(gamma + ln ln(T/(T - 1))),
// Q_T = mean + K_T std; at least five positive peaks, T > 1.
PyResult gumbel_design_flood(PyValue peaks, PyValue T);

// {Q_T, K_T, mean_log, std_log, skew}: Q_T = 10^(m + K_T s) over the
// logarithms, K_T the Pearson III frequency factor of the skew G (the normal
// quantile when |G| < 1.6e-05); at least ten positive peaks, T > 1.0001.
PyResult log_pearson_iii_design_flood(PyValue peaks, PyValue T);

// The x with P(a, x) = p, the p-quantile of the standard gamma distribution
// of shape a > 0, for 0 < p < 1: Newton's method from the Wilson-Hilferty
// start, and bisection when Newton does not settle in 60 steps or its
// density leaves the float range. Runs at 30 decimal digits of working
// precision and restores the thread's precision on every way out.
PyResult gamma_quantile(const PyValue& a, const PyValue& p);

} // namespace zu::civil
