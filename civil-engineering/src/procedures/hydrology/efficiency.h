//===- efficiency.h - Scores of a simulated series against an observed one ===//
//
// The Nash-Sutcliffe efficiency with the RMSE and the percent bias, and the
// Kling-Gupta efficiency with its correlation, variability and bias terms.
// Both series are plain numbers in one unit, paired by position.
//
#pragma once

#include "zu/runtime/value.h"
#include "zu/runtime/error.h"

namespace zu::civil {

// The two series as new float lists of one length, at least three pairs.
// Checks in order: the observed list, the simulated list (entries, then its
// length), then the count ("give at least three pairs").
struct SeriesPairs {
  PyValue observed;
  PyValue simulated;
};
Result<SeriesPairs> require_pairs(const PyValue& obs, const PyValue& sim);

// {NSE, RMSE, PBIAS}: NSE = 1 - SSE/SST, RMSE = sqrt(SSE/n),
// PBIAS = 100 sum(obs - sim)/sum(obs).
PyResult nash_sutcliffe_efficiency(PyValue obs, PyValue sim);
// {KGE, r, alpha, beta}: KGE = 1 - sqrt((r - 1)^2 + (alpha - 1)^2 +
// (beta - 1)^2) with population standard deviations.
// Both refuse series whose squared terms overflow.
PyResult kling_gupta_efficiency(PyValue obs, PyValue sim);

} // namespace zu::civil
