//===- index_tests.cpp - Consistency limits, compaction and grading -------===//

#include "procedures/soils/index_tests.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "procedures/core/common.h"
#include "procedures/core/formula.h"
#include "procedures/core/linalg.h"
#include "procedures/core/outputs.h"
#include "zu/runtime/builtins.h"
#include "zu/runtime/iteration.h"
#include "zu/runtime/order.h"

namespace zu::civil {

namespace {

// The items of a list that require_number_list returned.
const std::vector<PyValue>& items(const PyValue& list) { return list.as_list().items; }

// min(xs) or max(xs) of a list.
PyResult extreme_of(const PyValue& xs, Extreme which) { return py_min_max(std::span<const PyValue>(&xs, 1), which); }

// Element `k` of a (size, percent) pair.
const PyValue& part(const PyValue& pair, std::size_t k) { return pair.as_tuple().items[k]; }

// sum([x ** k for x in xs])
PyResult power_sum(const std::vector<PyValue>& xs, std::int64_t k) {
  std::vector<PyValue> powers;
  powers.reserve(xs.size());
  for (const PyValue& x : xs) powers.push_back(TRY(pow(x, Num(k))).value());
  return py_sum(make_list(std::move(powers)));
}

// sum([y * x ** k for (x, y) in zip(xs, ys)])
PyResult moment_sum(const std::vector<PyValue>& xs, const std::vector<PyValue>& ys, std::int64_t k) {
  std::vector<PyValue> moments;
  moments.reserve(xs.size());
  for (std::size_t i = 0; i < xs.size() && i < ys.size(); ++i) {
    Num xk = TRY(pow(xs[i], Num(k)));
    moments.push_back(TRY(Num(ys[i]) * xk).value());
  }
  return py_sum(make_list(std::move(moments)));
}

// The size at P percent passing on the grading curve `pts` (pairs sorted by
// size): log10 of the size is linear in the percent between two sieves.
PyValue size_at_percent_passing(PyValue pts) {
  return make_function([pts](std::span<const PyValue> args) -> PyResult {
    if (args.size() != 1) return type_error("the grading curve takes one percentage");
    const Num P = args[0];
    const std::vector<PyValue>& curve = items(pts);
    for (std::size_t k = 0; k + 1 < curve.size(); ++k) {
      const Num x1 = part(curve[k], 0), p1 = part(curve[k], 1);
      const Num x2 = part(curve[k + 1], 0), p2 = part(curve[k + 1], 1);
      // The first segment that holds P, both ends included.
      if (!(TRY(le(p1, P)) && TRY(le(P, p2)))) continue;
      Num log_x1 = TRY(math("log10", x1));
      Num rise = TRY(p2 - p1);
      Num fraction = TRY(TRY(P - p1) / rise);
      Num log_x2 = TRY(math("log10", x2));
      Num log_span = TRY(log_x2 - TRY(math("log10", x1)));
      Num exponent = TRY(log_x1 + TRY(fraction * log_span));
      Num D = TRY(pow(10, exponent));
      return std::move(D).value();
    }
    return value_error("percentage outside the curve");
  });
}

PyResult call_with(const PyValue& f, std::int64_t x) {
  const PyValue arg = PyValue::from_int(x);
  return value_call(f, std::span<const PyValue>(&arg, 1));
}

} // namespace

// [SECTION] Atterberg indices

PyResult plasticity_liquidity_index(PyValue LL_, PyValue PL_, PyValue w_) {
  const Num LL = std::move(LL_), PL = std::move(PL_);
  TRY(require_finite({{"LL", LL}, {"PL", PL}}));
  TRY(require(TRY(le(5, LL)) && TRY(le(LL, 1000)), "give the liquid limit in percent (5 to 1000)"));
  TRY(require(TRY(le(0, PL)) && TRY(lt(PL, LL)), "the plastic limit must lie below the liquid limit"));
  Num PI = TRY(LL - PL);
  Outputs out;
  TRY(out.put("PI", PI));
  // Not clipped: below LL 20 the A-line lies under zero.
  TRY(out.put("A_line_PI", TRY(0.73 * TRY(LL - 20))));
  if (w_.is_none()) return std::move(out).dict();
  // The water content only once the indices it would join are known.
  const Num w = std::move(w_);
  TRY(require_finite({{"w", w}}));
  TRY(require(TRY(le(0, w)) && TRY(le(w, 2000)), "give the natural water content in percent"));
  TRY(out.put("LI", TRY(TRY(w - PL) / PI)));
  TRY(out.put("CI", TRY(TRY(LL - w) / PI)));
  return std::move(out).dict();
}

// [SECTION] Compaction

PyResult proctor_compaction_optimum(PyValue w, PyValue rho_d, PyValue Gs_) {
  const PyValue ws = TRY(require_number_list("water contents", w, std::nullopt, kPositive));
  const auto count = static_cast<std::int64_t>(items(ws).size());
  const PyValue rhos = TRY(require_number_list("dry densities", rho_d, count, kPositive));
  Num n = TRY(py_len(ws));
  TRY(require(TRY(le(3, n)), "give at least three compaction points"));
  // The normal equations of rho_d = c0 + c1 w + c2 w^2: power sums S0..S4
  // on the left, the moments of the densities on the right.
  std::vector<PyValue> A;
  std::vector<PyValue> b;
  const Status sums = [&]() -> Status {
    for (std::int64_t i = 0; i < 3; ++i) {
      std::vector<PyValue> row;
      for (std::int64_t j = 0; j < 3; ++j) row.push_back(TRY(power_sum(items(ws), i + j)));
      A.push_back(make_list(std::move(row)));
    }
    for (std::int64_t i = 0; i < 3; ++i) b.push_back(TRY(moment_sum(items(ws), items(rhos), i)));
    return Ok{};
  }();
  // A water content beyond about 1e77 % has a fourth power past the float
  // range: a refusal of the data, not a failure of the fit.
  if (!sums.ok()) {
    if (sums.error().kind == ErrorKind::Overflow)
      return value_error("the water contents are too large to fit a parabola");
    return sums.error();
  }
  const PyValue c = TRY(solve_linear_system(make_list(std::move(A)), make_list(std::move(b))));
  const Num c0 = items(c)[0], c1 = items(c)[1], c2 = items(c)[2];
  TRY(require(TRY(lt(c2, 0)), "the points do not form a peak (the fitted parabola opens upward)"));
  // The vertex, never extrapolated: it must lie within the tested range.
  Num twice_c2 = TRY(2 * c2);
  Num w_opt = TRY(TRY(-c1) / twice_c2);
  Num lowest = TRY(extreme_of(ws, Extreme::Min));
  bool inside = TRY(le(lowest, w_opt));
  if (inside) {
    Num highest = TRY(extreme_of(ws, Extreme::Max));
    inside = TRY(le(w_opt, highest));
  }
  TRY(require(inside, "the fitted optimum lies outside the tested water contents"));
  Num linear = TRY(c0 + TRY(c1 * w_opt));
  Num rho_dmax = TRY(linear + TRY(TRY(c2 * w_opt) * w_opt));
  Outputs out;
  TRY(out.put("w_opt", w_opt));
  TRY(out.put("rho_dmax", rho_dmax));
  if (Gs_.is_none()) return std::move(out).dict();
  // The specific gravity only once the fit has succeeded.
  const Num Gs = std::move(Gs_);
  TRY(require_finite({{"Gs", Gs}}));
  TRY(require(TRY(le(2.0, Gs)) && TRY(le(Gs, 3.0)), "the specific gravity must lie between 2.0 and 3.0"));
  // Zero air voids at the optimum, rho_w = 1.0 Mg/m^3.
  Num w_fraction = TRY(w_opt / 100);
  Num voids = TRY(Num(1) + TRY(w_fraction * Gs));
  TRY(out.put("rho_zav", TRY(TRY(Gs * 1.0) / voids)));
  return std::move(out).dict();
}

// [SECTION] Flow curve

PyResult liquid_limit_flow_curve(PyValue blows, PyValue w, PyValue PL_) {
  const PyValue Ns = TRY(require_number_list("blows", blows, std::nullopt, kPositive));
  const auto count = static_cast<std::int64_t>(items(Ns).size());
  const PyValue ws = TRY(require_number_list("water contents", w, count, kPositive));
  Num n = TRY(py_len(Ns));
  TRY(require(TRY(le(2, n)), "give at least two cup tests"));
  std::vector<PyValue> x;
  x.reserve(items(Ns).size());
  for (const PyValue& N : items(Ns)) x.push_back(TRY(math("log10", N)).value());
  // w = a + b log10 N; equal blow counts are refused by the fit itself.
  const PyValue line = TRY(fit_line(make_list(std::move(x)), ws));
  const Num b = line.as_tuple().items[0], a = line.as_tuple().items[1];
  TRY(require(TRY(lt(b, 0)), "the water content must fall as the number of blows rises"));
  Num LL = TRY(a + TRY(b * TRY(math("log10", 25))));
  Outputs out;
  TRY(out.put("LL", LL));
  TRY(out.put("flow_index", TRY(-b)));
  if (PL_.is_none()) return std::move(out).dict();
  // Against the unrounded LL.
  const Num PL = std::move(PL_);
  TRY(require_finite({{"PL", PL}}));
  TRY(require(TRY(le(0, PL)) && TRY(lt(PL, LL)), "the plastic limit must lie below the liquid limit"));
  TRY(out.put("PI", TRY(LL - PL)));
  return std::move(out).dict();
}

// [SECTION] Grading

PyResult grain_size_coefficients(PyValue sizes, PyValue passing) {
  const PyValue xs = TRY(require_number_list("sizes", sizes, std::nullopt, kPositive));
  const auto count = static_cast<std::int64_t>(items(xs).size());
  // A negative percentage is left to the range check below.
  const PyValue ps = TRY(require_number_list("percent passing", passing, count, kAnySign));
  Num n = TRY(py_len(xs));
  TRY(require(TRY(le(2, n)), "give at least two sieves"));
  // The curve by ascending size (ties by percent): sieves may come in
  // either order.
  const std::array<PyValue, 2> columns = {xs, ps};
  const PyValue pts = TRY(py_sorted(TRY(py_zip(columns)), SortOrder::Ascending));
  const std::vector<PyValue>& curve = items(pts);
  // Every neighbour pair judged before any verdict.
  bool rising = true;
  for (std::size_t i = 0; i + 1 < curve.size(); ++i) {
    const bool pair_rises = TRY(lt(part(curve[i], 0), part(curve[i + 1], 0))) &&
                            TRY(lt(part(curve[i], 1), part(curve[i + 1], 1)));
    rising = rising && pair_rises;
  }
  TRY(require(rising,
              "the percent passing must rise strictly with sieve size (no repeated sizes or equal percentages)"));
  const Num finest = part(curve.front(), 1), coarsest = part(curve.back(), 1);
  TRY(require(TRY(le(finest, 10)) && TRY(le(60, coarsest)), "the curve must span 10% to 60% passing"));
  TRY(require(TRY(le(0, finest)) && TRY(le(coarsest, 100)), "percentages must lie between 0 and 100"));
  const PyValue size_at = size_at_percent_passing(pts);
  Num D10 = TRY(call_with(size_at, 10));
  Num D30 = TRY(call_with(size_at, 30));
  Num D60 = TRY(call_with(size_at, 60));
  Outputs out;
  TRY(out.put("D10", D10));
  TRY(out.put("D30", D30));
  TRY(out.put("D60", D60));
  TRY(out.put("Cu", TRY(D60 / D10)));
  Num D30_squared = TRY(D30 * D30);
  TRY(out.put("Cc", TRY(D30_squared / TRY(D10 * D60))));
  return std::move(out).dict();
}

} // namespace zu::civil
