//===- pipes.h - Hazen-Williams pipes: one pipe, parallel pipes, reservoirs ---===//
//
// Full-pipe friction by Hazen-Williams in SI units,
//   hf = 10.666829500036352 L Q^1.852 / (C^1.852 D^4.871),
// with the checks and the resistance k (hf = k Q^1.852) that every pipe
// procedure applies to each of its pipes.
//
#pragma once

#include <vector>

#include "procedures/core/common.h"
#include "procedures/core/root_finding.h"
#include "procedures/core/formula.h"
#include "zu/runtime/value.h"
#include "zu/runtime/error.h"

namespace zu::civil {

// The admissibility of one pipe, in this order: L, D, C finite, then
// positive ("{} must be a finite number" / "{} must be positive"); then
// "the Hazen-Williams C must lie between 40 and 160" (both inclusive); then
// "the diameter must not exceed 5 m" (D in metres, 5 inclusive).
Status hazen_williams_checks(const Num& L, const Num& D, const Num& C);

// k = 10.666829500036352 L / (C^1.852 D^4.871), D in metres. Checks nothing;
// a ZeroDivision when D^4.871 underflows passes on.
NumResult hazen_williams_resistance(const Num& L, const Num& D, const Num& C);

// The procedures, arguments in the declared input order. One pipe takes its
// diameter in metres; the pipe lists take diameters in millimetres.
PyResult hazen_williams_head_loss(PyValue Q, PyValue D, PyValue L, PyValue C);
PyResult hazen_williams_flow(PyValue hf, PyValue D, PyValue L, PyValue C);
PyResult parallel_pipes_hazen_williams(PyValue Q, PyValue L, PyValue D, PyValue C);
PyResult three_reservoir_problem(PyValue z, PyValue L, PyValue D, PyValue C);

// The range Hazen-Williams holds for: water at the velocities it was
// fitted to, up to about 3 m/s. One pipe reads its velocity V among the
// outputs; a pipe list (parallel pipes, three reservoirs, a network) its
// "flows" against the input diameters D in millimetres. The fastest pipe
// beyond that is said in one sentence (MethodRange); None within.
PyResult hazen_williams_range(const PyValue& outputs, const PyValue& inputs);
PyResult pipe_list_range(const PyValue& outputs, const PyValue& inputs);

// The net flow into the junction at head h of three pipes from reservoirs
// at levels zs with resistances k: the sum of copysign(|z - h| / k) **
// (1 / 1.852), z - h) over the pipes, as a function value of h.
PyValue junction_balance(std::vector<PyValue> zs, std::vector<PyValue> k);
// The same in doubles for the root search (FloatLane): nothing unless every
// level and resistance is a float and no resistance is zero.
FloatLane junction_balance_lane(const std::vector<PyValue>& zs, const std::vector<PyValue>& k);

} // namespace zu::civil
