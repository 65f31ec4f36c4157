//===- areas.cpp - Areas from offsets and earthwork volumes from sections --===//

#include "procedures/surveying/areas.h"

#include <string_view>
#include <utility>

#include "procedures/core/common.h"
#include "procedures/core/formula.h"
#include "procedures/core/outputs.h"
#include "zu/runtime/iteration.h"

namespace zu::civil {

namespace {

// What tells the two uses of the rule apart.
struct Rule {
  std::string_view list_name;
  std::string_view too_short;
  std::string_view trapezoidal;
  std::string_view simpson;
};

// The trapezoidal total d (y1/2 + y2 + ... + yn/2) and, for odd n, Simpson's
// (d/3)(y1 + 4 y2 + 2 y3 + ... + 4 y(n-1) + yn).
PyResult equal_interval_totals(const Rule& rule, const PyValue& values, const Num& d) {
  const PyValue list = TRY(require_number_list(rule.list_name, values, std::nullopt, kNonNegative));
  const std::vector<PyValue>& y = list.as_list().items;
  const std::size_t n = y.size();
  TRY(require(n >= 2, rule.too_short));
  TRY(require_positive({{"d", d}}));
  const Num first = y.front(), last = y.back();
  Num S = TRY(py_sum(list));
  Num ends = TRY(first + last);
  Outputs out;
  // The ends count half: the whole sum less half of each end.
  TRY(out.put(rule.trapezoidal, TRY(d * TRY(S - TRY(ends / 2)))));
  if (n % 2 == 1) {
    // Weight 4 on the even-numbered values y2, y4, ..., 2 on the odd-numbered
    // ones inside, y3, y5, ... (none for three values: the int 0).
    const auto n_last = static_cast<std::int64_t>(n) - 1;
    Num S_odd = TRY(py_sum(TRY(subscript_slice(list, 1, n_last, 2))));
    Num S_even = TRY(py_sum(TRY(subscript_slice(list, 2, n_last, 2))));
    Num inner = TRY(ends + TRY(4 * S_odd));
    inner = TRY(inner + TRY(2 * S_even));
    TRY(out.put(rule.simpson, TRY(TRY(d / 3) * inner)));
  }
  return std::move(out).dict();
}

} // namespace

PyResult earthwork_volume_end_areas(PyValue areas, PyValue d) {
  static constexpr Rule kVolume{"areas", "give at least two cross-section areas", "V_end_area", "V_prismoidal"};
  return equal_interval_totals(kVolume, areas, std::move(d));
}

PyResult area_from_offsets(PyValue offsets, PyValue d) {
  static constexpr Rule kArea{"offsets", "give at least two offsets", "A_trapezoidal", "A_simpson"};
  return equal_interval_totals(kArea, offsets, std::move(d));
}

} // namespace zu::civil
