//===- settlement.h - Consolidation and creep settlement of clay layers --------===//
//
// Primary consolidation settlement from the compression indices, with the
// stresses at mid-depth for a normally and an overconsolidated clay, the
// same integrated over the depth of a thick normally consolidated layer, and
// the secondary compression (creep) settlement between two times. Inputs in
// SI units (stresses in Pa, lengths in m, times in s); each returns its
// result dict or the error that ended it (a Value error refuses the inputs).
//
#pragma once

#include "zu/runtime/value.h"

namespace zu::civil {

// {Sc, de, e_final}: de = Cc log10((s0 + ds)/s0), Sc = H de/(1 + e0).
PyResult consolidation_settlement_nc(PyValue Cc, PyValue e0, PyValue H, PyValue s0, PyValue ds);
// {Sc, de, OCR, case}: on the recompression line while s0 + ds <= sp
// ("stays overconsolidated"), else up to sp and on the virgin line beyond
// ("passes the preconsolidation stress"); Cs < Cc, s0 <= sp.
PyResult consolidation_settlement_oc(PyValue Cc, PyValue Cs, PyValue e0, PyValue H, PyValue s0, PyValue ds,
                                     PyValue sp);
// {S, S_one_layer}: Cc/(1 + e0) times the integral over the depth of
// log10((s0'(z) + ds)/s0'(z)) with s0'(z) = s_top + gsub z, in closed form,
// and the one-layer estimate at mid-depth.
PyResult thick_clay_layer_settlement(PyValue H, PyValue s_top, PyValue gsub, PyValue ds, PyValue Cc, PyValue e0);
// {Ss, Ss_mm, C_alpha_mod}: Ss = Ca/(1 + ep) H log10(t2/t1) for
// 0 < Ca <= 0.2, 0 < ep <= 10, t1 < t2.
PyResult secondary_compression_settlement(PyValue Ca, PyValue H, PyValue ep, PyValue t1, PyValue t2);

} // namespace zu::civil
