//===- index_tests.h - Consistency limits, compaction and grading -------------===//
//
// The reductions of the soil laboratory's index tests, in the laboratory's
// own units: limits and water contents in percent, dry densities in Mg/m^3,
// sieve sizes in mm. Atterberg indices, the compaction optimum from a
// least-squares parabola, the liquid limit from the Casagrande flow curve
// and the grading sizes D10, D30, D60 from a sieve analysis. Each returns
// its result dict or the error that ended it (a Value error refuses the
// inputs); an optional input arrives as None and its outputs are then left
// out.
//
#pragma once

#include "zu/runtime/value.h"

namespace zu::civil {

// {PI, A_line_PI[, LI, CI]}: PI = LL - PL, the A-line 0.73 (LL - 20), and
// with a natural water content w the liquidity and consistency indices.
PyResult plasticity_liquidity_index(PyValue LL, PyValue PL, PyValue w);
// {w_opt, rho_dmax[, rho_zav]}: the vertex of the least-squares parabola
// through the points, which must open downward with its vertex inside the
// tested water contents; with Gs the zero-air-voids density at w_opt.
PyResult proctor_compaction_optimum(PyValue w, PyValue rho_d, PyValue Gs);
// {LL, flow_index[, PI]}: the line w = a + b log10 N through the cup tests
// (b < 0) read at 25 blows, and with a plastic limit the plasticity index.
PyResult liquid_limit_flow_curve(PyValue blows, PyValue w, PyValue PL);
// {D10, D30, D60, Cu, Cc} of a grading curve that rises strictly from at
// most 10 % to at least 60 % passing, log10 of the size linear in the
// percent between sieves; the sieves in any order.
PyResult grain_size_coefficients(PyValue sizes, PyValue passing);

} // namespace zu::civil
