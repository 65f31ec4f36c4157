#include "procedures/hydrology/unit_hydrograph_derivation.h"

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

// A dense matrix of runtime numbers, row by row.
using Rows = std::vector<std::vector<PyValue>>;

// sum(terms) of Python, from the int 0.
NumResult sum_of(std::vector<PyValue> terms) {
  PyValue s = TRY(py_sum(make_list(std::move(terms))));
  return Num(std::move(s));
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

  // The normal equations below take m * m * N products, each a step of
  // the work budget: a budget without room for them ends the solve before
  // the matrices of N * m and m * m entries are built.
  const unsigned __int128 products_needed = static_cast<unsigned __int128>(m) * m * N;
  TRY(require_room_for(products_needed > UINT64_MAX ? UINT64_MAX : static_cast<std::uint64_t>(products_needed)));

  // A[k][j] = P[k - j] where the period exists: row k of A times u is the
  // runoff at step k.
  Rows A(N, std::vector<PyValue>(m, PyValue::from_float(0.0)));
  for (std::size_t k = 0; k < N; ++k)
    for (std::size_t j = 0; j <= k && j < m; ++j)
      if (k - j < n) A[k][j] = P[k - j];

  // The normal equations G u = c with G = A^T A and c = A^T Q, each entry
  // summed over k in increasing order.
  std::vector<PyValue> G_rows, c;
  G_rows.reserve(m);
  c.reserve(m);
  std::vector<PyValue> products(N);
  for (std::size_t i = 0; i < m; ++i) {
    std::vector<PyValue> row;
    row.reserve(m);
    for (std::size_t j = 0; j < m; ++j) {
      for (std::size_t k = 0; k < N; ++k) products[k] = TRY(Num(A[k][i]) * A[k][j]).value();
      row.push_back(TRY(sum_of(products)).value());
    }
    G_rows.push_back(make_list(std::move(row)));
  }
  for (std::size_t i = 0; i < m; ++i) {
    for (std::size_t k = 0; k < N; ++k) products[k] = TRY(Num(A[k][i]) * Q[k]).value();
    c.push_back(TRY(sum_of(products)).value());
  }
  // Non-singular in exact arithmetic once some depth is positive; depths
  // whose squares underflow still leave a vanishing pivot, refused there.
  const PyValue u_list = TRY(solve_linear_system(make_list(std::move(G_rows)), make_list(std::move(c))));
  const std::vector<PyValue>& u = u_list.as_list().items;

  // The misfit of the runoff the ordinates rebuild.
  std::vector<PyValue> squares;
  squares.reserve(N);
  std::vector<PyValue> terms(m);
  for (std::size_t k = 0; k < N; ++k) {
    for (std::size_t j = 0; j < m; ++j) terms[j] = TRY(Num(A[k][j]) * u[j]).value();
    Num fit = TRY(sum_of(terms));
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
