//===- shear_strength.h - Mohr-Coulomb strength from tests and at failure -----===//
//
// The cohesion and friction angle fitted to triaxial and direct shear tests,
// and the stresses at failure for a given confinement. Test results are
// plain numbers in kPa and are never converted; the failure stress takes SI
// stresses. Friction angles are in degrees. Each returns its result dict or
// the error that ended it (a Value error refuses the inputs).
//
#pragma once

#include "zu/runtime/value.h"

namespace zu::civil {

// {phi, c, alpha}: the least-squares line q = a + p tan(alpha) through the
// stress-path points p = (s1 + s3)/2, q = (s1 - s3)/2; phi = asin(tan alpha),
// c = a / cos(phi).
PyResult triaxial_strength_parameters(PyValue s3, PyValue s1);
// {s1, sigma_f, tau_f, theta}: s1 = s3 tan^2(45 + phi/2) + 2c tan(45 + phi/2)
// and the point where the failure circle touches the envelope.
PyResult mohr_coulomb_failure_stress(PyValue s3, PyValue c, PyValue phi);
// {phi, c, tan_phi}: the least-squares line tau = c + sigma tan(phi).
PyResult direct_shear_strength_parameters(PyValue sigma, PyValue tau);

} // namespace zu::civil
