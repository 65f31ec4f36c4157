//===- mpmath.h - The runtime's mpmath module ----------------------------------===//
//
// One call of an mpmath function from a native procedure: the function's
// name (matched exactly, case included), its positional arguments and its
// keyword arguments. The dispatch converts the arguments with the runtime's
// own conversions, computes the elementary functions itself and hands
// integration, root finding, sums and the special functions to the numeric
// kernels of the symbolic layer, wrapping a runtime function value as the
// kernel's callable: an error raised by that function comes back unchanged.
//
// Most functions compute in doubles whatever the working precision; "quad"
// reads it for its tolerances and default degree, "fsum" and "diff" for
// their result kind (an mpf above 53 bits).
//
// The names served: sqrt log fabs ceil floor sinh cosh tanh atan asin acos
// expm1 log1p log10 atan2 power gamma erfc beta polyval besselj linspace
// zeta chebyt legendre gammainc fsum findroot quad diff taylor (the last
// two in zu/runtime/mpmath_callable.h); any other name fails with
// Unsupported "mpmath.<name>".
//
#pragma once

#include <initializer_list>
#include <span>
#include <string_view>

#include "zu/runtime/value.h"

namespace zu {

// One keyword argument. Keywords a function does not know are ignored; those
// in use are "method", "maxdegree" and "error" (quad), "regularized"
// (gammainc) and "n" (diff).
struct MpKeyword {
  std::string_view name;
  PyValue value;
};

// The arguments are borrowed and never changed. Further positional
// arguments than a function reads are ignored; a missing one fails with Type
// "<name>() missing an argument".
PyResult mpmath_call(std::string_view name, std::span<const PyValue> args, std::span<const MpKeyword> kwargs = {});
PyResult mpmath_call(std::string_view name, std::initializer_list<PyValue> args,
                     std::initializer_list<MpKeyword> kwargs = {});

} // namespace zu
