//===- unit_hydrograph_derivation.h - A unit hydrograph from one storm -------===//
//
// The inverse of the unit-hydrograph convolution: the ordinates u that best
// reproduce an observed direct-runoff hydrograph Q from the storm's excess
// depths P, Q_k = sum_i P_i u_(k-i), in the least-squares sense through the
// normal equations (A^T A) u = A^T Q. Runoff and depths are plain numbers
// (m^3/s and cm per period) of one common period, aligned by index.
//
#pragma once

#include "zu/runtime/value.h"

namespace zu::civil {

// {uh, rms_residual, peak}: len(dro) - len(excess) + 1 ordinates (at least
// two), the RMS misfit of the reconstructed runoff and the largest ordinate.
// Ordinates and the misfit within 1e-12 of the largest runoff magnitude are
// shown as 0.0; ordinates may come out negative. Some excess must be
// positive, and none negative.
PyResult unit_hydrograph_derivation(PyValue dro, PyValue excess);

} // namespace zu::civil
