//===- weibull.cpp - Return periods by the Weibull plotting position ------===//

#include "procedures/hydrology/weibull.h"

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "procedures/core/common.h"
#include "procedures/core/formula.h"
#include "procedures/core/outputs.h"
#include "zu/runtime/order.h"

namespace zu::civil {

PyResult weibull_plotting_positions(PyValue peaks) {
  const PyValue x = TRY(require_number_list("peaks", peaks, std::nullopt, kAnySign));
  const std::int64_t n = static_cast<std::int64_t>(x.as_list().items.size());
  TRY(require(TRY(le(2, n)), "give at least two values"));
  // A stable ascending sort reversed: the largest first, and equal values
  // each keep a rank of their own.
  const PyValue ranked = TRY(py_sorted(x, SortOrder::Descending));
  std::vector<PyValue> T, P;
  T.reserve(static_cast<std::size_t>(n));
  P.reserve(static_cast<std::size_t>(n));
  // (n + 1)/m itself rather than 1/P, so T = 6/4 is exactly 1.5.
  for (std::int64_t m = 1; m <= n; ++m) T.push_back(TRY(TRY(Num(n) + 1) / m).value());
  for (std::int64_t m = 1; m <= n; ++m) P.push_back(TRY(Num(m) / TRY(Num(n) + 1)).value());
  Outputs out;
  TRY(out.put("ranked", ranked));
  TRY(out.put("T", make_list(std::move(T))));
  TRY(out.put("P", make_list(std::move(P))));
  return std::move(out).dict();
}

} // namespace zu::civil
