//===- traverse.cpp - Closed traverse: misclosure and compass-rule adjustment --===//

#include "procedures/surveying/traverse.h"

#include <utility>
#include <vector>

#include "procedures/core/common.h"
#include "procedures/core/formula.h"
#include "procedures/core/linalg.h"
#include "procedures/core/min_max.h"
#include "procedures/core/outputs.h"
#include "zu/runtime/compare.h"
#include "zu/runtime/iteration.h"
#include "zu/runtime/math.h"

namespace zu::civil {

PyResult traverse_bowditch_adjustment(PyValue az_, PyValue d_, PyValue E0_, PyValue N0_) {
  const PyValue azimuths = TRY(require_number_list("azimuths", az_, std::nullopt, kAnySign));
  const std::vector<PyValue>& az = azimuths.as_list().items;
  const auto n = static_cast<std::int64_t>(az.size());
  const PyValue distances = TRY(require_number_list("distances", d_, n, kPositive));
  const std::vector<PyValue>& d = distances.as_list().items;
  TRY(require(TRY(le(3, n)), "a closed traverse needs at least three legs"));
  const Num E0 = std::move(E0_), N0 = std::move(N0_);
  TRY(require_finite({{"E0", E0}, {"N0", N0}}));
  for (const PyValue& a : az) {
    const bool bearing = TRY(le(0, a)) && TRY(lt(a, 360));
    TRY(require(bearing, "azimuths are whole-circle bearings from 0 to 360 degrees"));
  }

  // Departures (east) and latitudes (north) of the legs, one pass each.
  std::vector<PyValue> dep, lat;
  dep.reserve(az.size());
  lat.reserve(az.size());
  for (std::size_t i = 0; i < az.size(); ++i)
    dep.push_back(TRY(Num(d[i]) * TRY(math("sin", TRY(math("radians", az[i]))))).value());
  for (std::size_t i = 0; i < az.size(); ++i)
    lat.push_back(TRY(Num(d[i]) * TRY(math("cos", TRY(math("radians", az[i]))))).value());
  // Where the computed loop ends relative to its start.
  Num eE = TRY(py_sum(make_list(dep)));
  Num eN = TRY(py_sum(make_list(lat)));
  Num total = TRY(py_sum(distances));
  Num linear = TRY(math_hypot(eE, eN));

  // A start coordinate so large that even the longest leg cannot move the
  // station has lost every digit the legs would give it: the coordinates
  // (and the figure drawn from them) would mean nothing, so they are
  // refused rather than shown.
  const Num longest = TRY(largest(distances));
  TRY(require(!value_eq(TRY(E0 + longest).value(), E0.value()),
              "E0 is so large that the legs no longer change the eastings; give the start coordinates on a "
              "local grid, nearer the size of the legs"));
  TRY(require(!value_eq(TRY(N0 + longest).value(), N0.value()),
              "N0 is so large that the legs no longer change the northings; give the start coordinates on a "
              "local grid, nearer the size of the legs"));

  // Compass rule: each leg takes the share -e d_i / total of the misclosure.
  // The last leg is not walked: the adjusted loop closes on the start.
  std::vector<PyValue> E{E0.value()}, N{N0.value()};
  E.reserve(az.size());
  N.reserve(az.size());
  for (std::size_t i = 0; i + 1 < az.size(); ++i) {
    Num walked_E = TRY(Num(E.back()) + dep[i]);
    Num share_E = TRY(TRY(eE * d[i]) / total);
    Num walked_N = TRY(Num(N.back()) + lat[i]);
    Num share_N = TRY(TRY(eN * d[i]) / total);
    E.push_back(TRY(walked_E - share_E).value());
    N.push_back(TRY(walked_N - share_N).value());
  }
  std::vector<PyValue> points;
  points.reserve(E.size());
  for (std::size_t i = 0; i < E.size(); ++i) points.push_back(make_tuple({E[i], N[i]}));
  // A loop run clockwise has a negative shoelace sum.
  Num area = TRY(abs(TRY(polygon_area(make_list(std::move(points))))));

  // The precision is judged on the unsnapped linear misclosure.
  Num precision = 0.0;
  if (TRY(lt(TRY(1e-12 * total), linear))) precision = TRY(total / linear);
  Outputs out;
  TRY(out.put("misclosure_E", TRY(snap_to_zero(eE, total))));
  TRY(out.put("misclosure_N", TRY(snap_to_zero(eN, total))));
  TRY(out.put("linear_misclosure", TRY(snap_to_zero(linear, total))));
  TRY(out.put("precision", precision));
  TRY(out.put("E", make_list(std::move(E))));
  TRY(out.put("N", make_list(std::move(N))));
  TRY(out.put("area", area));
  return std::move(out).dict();
}

} // namespace zu::civil
