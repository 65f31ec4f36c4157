//===- weibull.h - Return periods by the Weibull plotting position ------------===//
//
// An annual series ranked from the largest down; rank m of n values has the
// exceedance probability m/(n + 1) and the return period (n + 1)/m. The
// values keep whatever unit they were given in.
//
#pragma once

#include "zu/runtime/value.h"

namespace zu::civil {

// {ranked, T, P}, entry m - 1 belonging to rank m. At least two values;
// equal values keep distinct ranks, and T and P depend on n alone.
PyResult weibull_plotting_positions(PyValue peaks);

} // namespace zu::civil
