//===- risk.h - Risk of exceedance over a design life and its return period ===//
//
// A flood of return period T years is exceeded in any one year with the
// probability 1/T; over n independent years it is exceeded at least once
// with the probability 1 - (1 - 1/T)^n. The two procedures answer that
// question in both directions. T and R are plain numbers (years and a
// fraction), n a whole number of years from 1 to 1000.
//
#pragma once

#include "zu/runtime/value.h"

namespace zu::civil {

// {risk, p_annual, p_none}: risk = 1 - (1 - 1/T)^n, T > 1.
PyResult flood_exceedance_risk(PyValue T, PyValue n);
// {T, p_annual}: T = 1/(1 - (1 - R)^(1/n)), 0 < R < 1. A risk so small that
// (1 - R)^(1/n) rounds to 1 is refused.
PyResult design_return_period_for_risk(PyValue R, PyValue n);

} // namespace zu::civil
