//===- bearing_capacity.h - Ultimate bearing capacity of shallow footings -----===//
//
// General shear failure under a vertical central load: Terzaghi's equation
// with stated factors and a shape factor pair by footing shape, and a strip
// footing whose factors follow from the friction angle. Stresses, unit
// weights and lengths in SI units, the friction angle in degrees. Each
// returns its result dict or the error that ended it (a Value error refuses
// the inputs).
//
#pragma once

#include <optional>
#include <string_view>

#include "zu/runtime/value.h"

namespace zu::civil {

// Terzaghi's shape factors (s_c, s_gamma) of a footing shape: strip
// (1.0, 0.5), square (1.3, 0.4), circular (1.3, 0.3); nothing for any other
// text (the comparison is exact).
struct ShapeFactors {
  double s_c;
  double s_gamma;
};
std::optional<ShapeFactors> terzaghi_shape_factors(std::string_view shape);

// {qu, qa, q_net}: qu = s_c c Nc + gam Df Nq + s_gamma gam B Ngamma,
// qa = qu / FS, q_net = qu - gam Df.
PyResult terzaghi_bearing_capacity(PyValue c, PyValue gam, PyValue B, PyValue Df, PyValue Nc, PyValue Nq,
                                   PyValue Ngamma, PyValue shape, PyValue FS);
// {qu, qa, Nc, Nq, Ngamma}: Nq = e^(pi tan phi) tan^2(45 + phi/2),
// Nc = (Nq - 1) cot phi, Ngamma = 2 (Nq + 1) tan phi (Vesic), 20 <= phi <= 45;
// qu = c Nc + gam Df Nq + B gam Ngamma / 2.
PyResult strip_footing_bearing_capacity(PyValue c, PyValue phi, PyValue gam, PyValue B, PyValue Df, PyValue FS);

} // namespace zu::civil
