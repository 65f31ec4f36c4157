//===- efficiency.cpp - Scores of a simulated series against an observed one --===//

#include "procedures/hydrology/efficiency.h"

#include <cstdint>
#include <utility>
#include <vector>

#include "procedures/core/common.h"
#include "procedures/core/formula.h"
#include "procedures/core/outputs.h"
#include "zu/runtime/iteration.h"

namespace zu::civil {

namespace {

const std::vector<PyValue>& items(const PyValue& list) { return list.as_list().items; }

// x ** 2. The square of a value beyond about 1e154 overflows, which the
// runtime raises as an error; such series are refused rather than failing
// the solve.
NumResult square(const Num& x) {
  NumResult s = pow(x, 2);
  if (!s.ok() && s.error().kind == ErrorKind::Overflow) return value_error("the values are too large to compute with");
  return s;
}

// sum((x - m) ** 2 for x in xs)
NumResult squared_deviations(const PyValue& xs, const Num& m) {
  std::vector<PyValue> terms;
  terms.reserve(items(xs).size());
  for (const PyValue& x : items(xs)) terms.push_back(TRY(square(TRY(Num(x) - m))).value());
  PyValue total = TRY(py_sum(make_list(std::move(terms))));
  return Num(std::move(total));
}

NumResult sum_of(const PyValue& xs) {
  PyValue total = TRY(py_sum(xs));
  return Num(std::move(total));
}

} // namespace

Result<SeriesPairs> require_pairs(const PyValue& obs, const PyValue& sim) {
  PyValue O = TRY(require_number_list("observed", obs, std::nullopt, kAnySign));
  const auto n = static_cast<std::int64_t>(items(O).size());
  PyValue S = TRY(require_number_list("simulated", sim, n, kAnySign));
  TRY(require(n >= 3, "give at least three pairs"));
  return SeriesPairs{std::move(O), std::move(S)};
}

PyResult nash_sutcliffe_efficiency(PyValue obs, PyValue sim) {
  const SeriesPairs pairs = TRY(require_pairs(obs, sim));
  const PyValue& O = pairs.observed;
  const PyValue& S = pairs.simulated;
  const Num n = static_cast<std::int64_t>(items(O).size());
  Num m = TRY(TRY(sum_of(O)) / n);
  // The spread of the observations about their mean.
  Num SST = TRY(squared_deviations(O, m));
  TRY(require(TRY(lt(0, SST)), "the observed series must vary"));
  TRY(require(!eq(TRY(sum_of(O)), 0), "the observed total must not be zero"));
  // The squared errors and the signed differences, pair by pair.
  std::vector<PyValue> squared_errors, differences;
  for (std::size_t i = 0; i < items(O).size(); ++i) {
    Num d = TRY(Num(items(O)[i]) - items(S)[i]);
    squared_errors.push_back(TRY(square(d)).value());
  }
  Num SSE = TRY(sum_of(make_list(std::move(squared_errors))));
  std::vector<PyValue> sizes;  // |o| + |s| of every pair
  for (std::size_t i = 0; i < items(O).size(); ++i) {
    differences.push_back(TRY(Num(items(O)[i]) - items(S)[i]).value());
    sizes.push_back(TRY(TRY(abs(Num(items(O)[i]))) + TRY(abs(Num(items(S)[i])))).value());
  }
  // Totals that agree to within 1e-12 of the values summed (the twelve
  // digits every output keeps) have no bias: what is left is the rounding
  // of the values and of the sum, and PBIAS is 0, not -2.5e-15.
  Num D = TRY(snap_to_zero(TRY(sum_of(make_list(std::move(differences)))), TRY(sum_of(make_list(std::move(sizes))))));
  Outputs out;
  TRY(out.put("NSE", TRY(1 - TRY(SSE / SST))));
  TRY(out.put("RMSE", TRY(math("sqrt", TRY(SSE / n)))));
  // Positive when the simulation falls short of the observed total.
  TRY(out.put("PBIAS", TRY(TRY(100 * D) / TRY(sum_of(O)))));
  return std::move(out).dict();
}

PyResult kling_gupta_efficiency(PyValue obs, PyValue sim) {
  const SeriesPairs pairs = TRY(require_pairs(obs, sim));
  const PyValue& O = pairs.observed;
  const PyValue& S = pairs.simulated;
  const Num n = static_cast<std::int64_t>(items(O).size());
  Num mo = TRY(TRY(sum_of(O)) / n);
  Num ms = TRY(TRY(sum_of(S)) / n);
  // Population standard deviations (divisor n).
  Num so = TRY(math("sqrt", TRY(TRY(squared_deviations(O, mo)) / n)));
  Num ss = TRY(math("sqrt", TRY(TRY(squared_deviations(S, ms)) / n)));
  const bool both_vary = TRY(lt(0, so)) && TRY(lt(0, ss));
  TRY(require(both_vary, "both series must vary"));
  TRY(require(!eq(TRY(sum_of(O)), 0), "the observed total must not be zero"));
  // The covariance sum, pair by pair.
  std::vector<PyValue> products;
  for (std::size_t i = 0; i < items(O).size(); ++i) {
    Num a = TRY(Num(items(O)[i]) - mo);
    Num b = TRY(Num(items(S)[i]) - ms);
    products.push_back(TRY(a * b).value());
  }
  Num C = TRY(sum_of(make_list(std::move(products))));
  Num r = TRY(C / TRY(TRY(n * so) * ss));
  Num alpha = TRY(ss / so);
  // The ratio of the totals is the ratio of the means: both have n values.
  Num beta = TRY(TRY(sum_of(S)) / TRY(sum_of(O)));
  Num terms = TRY(TRY(TRY(square(TRY(r - 1))) + TRY(square(TRY(alpha - 1)))) + TRY(square(TRY(beta - 1))));
  Num KGE = TRY(1 - TRY(math("sqrt", terms)));
  Outputs out;
  TRY(out.put("KGE", KGE));
  TRY(out.put("r", r));
  TRY(out.put("alpha", alpha));
  TRY(out.put("beta", beta));
  return std::move(out).dict();
}

} // namespace zu::civil
