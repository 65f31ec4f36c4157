//===- convolution.cpp - Direct runoff by unit-hydrograph convolution -----===//

#include "procedures/hydrology/convolution.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "procedures/core/common.h"
#include "procedures/core/formula.h"
#include "procedures/core/outputs.h"
#include "procedures/hydrology/routing.h"
#include "zu/runtime/builtins.h"
#include "zu/runtime/iteration.h"
#include "zu/runtime/order.h"

namespace zu::civil {

// Checks both series and the base flow first, then builds each direct-runoff ordinate as a sum of
// products and adds the base flow to it. The two result lists grow in step, so one index means the
// same period in both. The peak is searched by index rather than by value, which lets its flow and
// its period come from a single key.
PyResult unit_hydrograph_convolution(PyValue excess, PyValue uh, PyValue baseflow_) {
  const PyValue P_list = TRY(require_number_list("excess", excess, std::nullopt, kNonNegative));
  const PyValue U_list = TRY(require_number_list("uh", uh, std::nullopt, kNonNegative));
  const Num baseflow = std::move(baseflow_);
  TRY(require_finite({{"baseflow", baseflow}}));
  TRY(require(TRY(le(0, baseflow)), "the base flow must be zero or positive"));
  const std::vector<PyValue>& P = P_list.as_list().items;
  const std::vector<PyValue>& U = U_list.as_list().items;
  const std::int64_t n = static_cast<std::int64_t>(P.size());
  const std::int64_t m = static_cast<std::int64_t>(U.size());

  // Q_k = sum of P_i U_(k-i) over lo <= i < hi, the i for which both exist.
  std::vector<PyValue> DRO, total;
  DRO.reserve(static_cast<std::size_t>(n + m - 1));
  total.reserve(static_cast<std::size_t>(n + m - 1));
  for (std::int64_t k = 0; k < n + m - 1; ++k) {
    // The bounds keep both i and k - i inside their lists. With n = 3, m = 2 and k = 3, lo is 2
    // and hi is 3, leaving only P[2] * U[1].
    const std::int64_t lo = std::max<std::int64_t>(0, k - m + 1);
    const std::int64_t hi = std::min(n, k + 1);
    std::vector<PyValue> terms;
    terms.reserve(static_cast<std::size_t>(hi - lo));
    for (std::int64_t i = lo; i < hi; ++i)
      terms.push_back(TRY(Num(P[static_cast<std::size_t>(i)]) * U[static_cast<std::size_t>(k - i)]).value());
    Num Q = TRY(py_sum(make_list(std::move(terms))));
    // The total must be formed before the next line moves Q away.
    total.push_back(TRY(Q + baseflow).value());
    DRO.push_back(std::move(Q).value());
  }
  const PyValue DRO_list = make_list(std::move(DRO));
  const PyValue total_list = make_list(std::move(total));
  // The first period of the largest total flow.
  PyValue k_peak = TRY(py_min_max_key(range_list(0, n + m - 1, 1), dro_ordinate_key(total_list)));
  Num peak = TRY(subscript_get(total_list, k_peak));
  Outputs out;
  TRY(out.put("DRO", DRO_list));
  TRY(out.put("total", total_list));
  TRY(out.put("peak", peak));
  // k_peak counts from 0, so a peak in the first ordinate is reported as period 1.
  TRY(out.put("peak_period", TRY(Num(k_peak) + 1)));
  return std::move(out).dict();
}

} // namespace zu::civil
