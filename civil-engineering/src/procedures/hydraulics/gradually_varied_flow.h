//===- gradually_varied_flow.h - Length of a gradually varied flow profile ----===//
//
// The distance between two depths of a gradually varied flow profile in a
// prismatic rectangular channel: the profile equation dx/dy = (1 - Fr^2) /
// (S0 - Sf), with Sf from Manning's formula, integrated over depth by the
// runtime's mpmath quad at 15 digits. On the way it finds the normal depth
// (bisection on Manning's discharge) and the critical depth (closed form),
// refuses depths that straddle either or come within 2% of it, and names
// the profile (M1 ... S3).
//
#pragma once

#include "zu/runtime/value.h"

namespace zu::civil {

// {"L", "yn", "yc", "profile"}: L signed, positive when section 2 lies
// downstream of section 1; the profile a two-character text. The thread's
// working precision is the same afterwards, refusals and failures included.
PyResult gradually_varied_flow_length(PyValue Q, PyValue b, PyValue S0, PyValue n, PyValue y1, PyValue y2);

} // namespace zu::civil
