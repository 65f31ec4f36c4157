//===- unit_hydrograph_derivation.cpp - A unit hydrograph from one storm --===//

#include "procedures/hydrology/unit_hydrograph_derivation.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "procedures/core/common.h"
#include "procedures/core/formula.h"
#include "procedures/core/linalg.h"
#include "procedures/core/min_max.h"
#include "procedures/core/outputs.h"
#include "zu/runtime/builtins.h"
#include "zu/runtime/iteration.h"
#include "zu/runtime/order.h"

namespace zu::civil {

namespace {

// sum(terms) of Python, from the int 0.
NumResult sum_of(std::vector<PyValue> terms) {
  PyValue s = TRY(py_sum(make_list(std::move(terms))));
  return Num(std::move(s));
}

// One row of the normal equations during elimination: its entries from
// column `first` on (every entry left of it, and right of its end, is a
// zero of the band), and its right-hand side.
struct BandRow {
  std::size_t first = 0;
  std::vector<double> v;
  double rhs = 0.0;
  double at(std::size_t j) const { return j >= first && j - first < v.size() ? v[j - first] : 0.0; }
  std::size_t end() const { return first + v.size(); }
};

// The ordinates u of the least-squares fit of A u = Q, where A is the
// convolution matrix A[k][j] = P[k - j] (0 <= k - j < n) of N rows and m
// columns: the normal equations (A^T A) u = A^T Q by Gaussian elimination
// with partial pivoting. A^T A has nonzero entries only within n - 1 of its
// diagonal, and pivoting widens that to 2(n - 1) on the right, so only
// those entries are stored and computed; every entry left out is a zero of
// the dense computation that could change no sum, product or pivot choice
// there. The arithmetic is the runtime's on floats in the dense order
// (sums by sum()), each operation charged as one step.
Result<std::vector<double>> normal_equation_ordinates(const std::vector<double>& P, const std::vector<double>& Q,
                                                      std::size_t m) {
  const std::size_t n = P.size(), N = Q.size(), w = n - 1;
  auto A = [&](std::size_t k, std::size_t j) { return k >= j && k - j < n ? P[k - j] : 0.0; };
  std::vector<double> terms;
  // G[i][j] = sum over k of A[k][i] A[k][j], nonzero for |i - j| <= w;
  // c[i] = sum over k of A[k][i] Q[k].
  std::vector<BandRow> rows(m);
  for (std::size_t i = 0; i < m; ++i) {
    BandRow& r = rows[i];
    r.first = i > w ? i - w : 0;
    const std::size_t last = std::min(m - 1, i + w);
    for (std::size_t j = r.first; j <= last; ++j) {
      terms.clear();
      for (std::size_t k = std::max(i, j); k < std::min(i, j) + n && k < N; ++k) terms.push_back(A(k, i) * A(k, j));
      TRY(charge_steps(terms.size()));
      r.v.push_back(compensated_sum(terms));
    }
    terms.clear();
    for (std::size_t k = i; k < i + n && k < N; ++k) terms.push_back(A(k, i) * Q[k]);
    TRY(charge_steps(terms.size()));
    r.rhs = compensated_sum(terms);
  }
  // Elimination, column by column. Below row k + w every row is still as
  // built, with nothing in column k.
  for (std::size_t k = 0; k < m; ++k) {
    const std::size_t below = std::min(m - 1, k + w);
    std::size_t p = k;
    for (std::size_t r = k + 1; r <= below; ++r)
      if (std::fabs(rows[r].at(k)) > std::fabs(rows[p].at(k))) p = r;
    TRY(charge_steps(below - k + 1));
    TRY(require(1e-300 < std::fabs(rows[p].at(k)), "singular loop system"));
    std::swap(rows[k], rows[p]);
    const BandRow& pivot = rows[k];
    for (std::size_t i = k + 1; i <= below; ++i) {
      BandRow& r = rows[i];
      TRY(charge_steps(1));
      const double f = r.at(k) / pivot.at(k);
      if (f == 0.0) continue;
      // The row reaches as far right as the pivot row.
      if (r.first > k) {
        r.v.insert(r.v.begin(), r.first - k, 0.0);
        r.first = k;
      }
      if (r.end() < pivot.end()) r.v.resize(pivot.end() - r.first, 0.0);
      TRY(charge_steps(2 * (pivot.end() - k + 1)));
      for (std::size_t j = k; j < pivot.end(); ++j) r.v[j - r.first] = r.v[j - r.first] - f * pivot.at(j);
      r.rhs = r.rhs - f * pivot.rhs;
    }
  }
  // Back substitution.
  std::vector<double> x(m, 0.0);
  for (std::size_t i = m; i-- > 0;) {
    const BandRow& r = rows[i];
    terms.clear();
    for (std::size_t j = i + 1; j < r.end() && j < m; ++j) terms.push_back(r.at(j) * x[j]);
    TRY(charge_steps(terms.size() + 2));
    x[i] = (r.rhs - compensated_sum(terms)) / r.at(i);
  }
  return x;
}

} // namespace

PyResult unit_hydrograph_derivation(PyValue dro_, PyValue excess_) {
  // Negative runoff ordinates pass; excess depths may be zero but not negative.
  const PyValue dro_list = TRY(require_number_list("dro", dro_, std::nullopt, kAnySign));
  const PyValue excess_list = TRY(require_number_list("excess", excess_, std::nullopt, kNonNegative));
  const std::vector<PyValue>& Q = dro_list.as_list().items;
  const std::vector<PyValue>& P = excess_list.as_list().items;
  const std::size_t n = P.size();
  const std::size_t N = Q.size();
  TRY(require(TRY(le(2, Num(static_cast<std::int64_t>(N) - static_cast<std::int64_t>(n) + 1))),
              "the runoff hydrograph must have at least n + 1 ordinates for n excess periods"));
  const std::size_t m = N - n + 1;
  TRY(require(TRY(lt(0, TRY(py_sum(excess_list)))), "the excess rainfall must not be all zero"));

  std::vector<double> p_values, q_values;
  for (const PyValue& x : P) p_values.push_back(x.as_float());
  for (const PyValue& x : Q) q_values.push_back(x.as_float());
  // Non-singular in exact arithmetic once some depth is positive; depths
  // whose squares underflow still leave a vanishing pivot, refused there.
  const std::vector<double> u_values = TRY(normal_equation_ordinates(p_values, q_values, m));
  std::vector<PyValue> u_items;
  u_items.reserve(m);
  for (double x : u_values) u_items.push_back(PyValue::from_float(x));
  const PyValue u_list = make_list(std::move(u_items));
  const std::vector<PyValue>& u = u_list.as_list().items;

  // The misfit of the runoff the ordinates rebuild.
  // Row k of A holds P[k - j] for j from k - n + 1 to k only.
  std::vector<PyValue> squares;
  squares.reserve(N);
  std::vector<double> terms;
  for (std::size_t k = 0; k < N; ++k) {
    terms.clear();
    for (std::size_t j = k >= n ? k - n + 1 : 0; j <= k && j < m; ++j) terms.push_back(p_values[k - j] * u_values[j]);
    TRY(charge_steps(terms.size()));
    Num fit = compensated_sum(terms);
    squares.push_back(TRY(pow(TRY(fit - Q[k]), 2)).value());
  }
  Num rms = TRY(math("sqrt", TRY(TRY(sum_of(std::move(squares))) / Num(static_cast<std::int64_t>(N)))));

  // What counts as zero is judged against the largest runoff magnitude.
  std::vector<PyValue> magnitudes;
  magnitudes.reserve(Q.size());
  for (const PyValue& q : Q) magnitudes.push_back(TRY(py_abs(q)));
  Num scale = TRY(largest(make_list(std::move(magnitudes))));
  std::vector<PyValue> uh;
  uh.reserve(u.size());
  for (const PyValue& uj : u) uh.push_back(TRY(snap_to_zero(uj, scale)));
  Num peak = TRY(largest(u_list));

  Outputs out;
  TRY(out.put("uh", make_list(std::move(uh))));
  TRY(out.put("rms_residual", TRY(snap_to_zero(rms, scale))));
  TRY(out.put("peak", peak));
  return std::move(out).dict();
}

} // namespace zu::civil
