//===- linalg.cpp - Dense linear solver, straight-line fit and polygon area --===//

#include "procedures/core/linalg.h"

#include <cstdint>
#include <optional>
#include <span>

#include "procedures/core/common.h"
#include "procedures/core/formula.h"
#include "zu/runtime/builtins.h"
#include "zu/runtime/iteration.h"
#include "zu/runtime/order.h"
#include "zu/runtime/compare.h"
#include "zu/runtime/arith.h"
#include "zu/runtime/ops.h"

namespace zu::civil {

namespace {

PyValue int_value(std::int64_t i) { return PyValue::from_int(i); }

// c[i]
PyResult at(const PyValue& c, std::int64_t i) { return subscript_get(c, int_value(i)); }
// c[i][j]
PyResult at(const PyValue& c, std::int64_t i, std::int64_t j) {
  PyValue row = TRY(at(c, i));
  return at(row, j);
}

Result<std::int64_t> length(const PyValue& v) {
  PyValue n = TRY(py_len(v));
  return value_to_i64(n);
}

} // namespace

PyResult solve_linear_system(const PyValue& A, const PyValue& b) {
  const std::int64_t n = TRY(length(b));
  // Each row copied by a full slice, then b[i] appended by concatenation.
  std::vector<PyValue> rows;
  const std::vector<PyValue> a_rows = TRY(value_iter(A));
  for (std::size_t i = 0; i < a_rows.size(); ++i) {
    PyValue copy = TRY(subscript_slice(a_rows[i], std::nullopt, std::nullopt, std::nullopt));
    PyValue bi = TRY(at(b, static_cast<std::int64_t>(i)));
    Num augmented = TRY(Num(copy) + make_list({bi}));
    rows.push_back(std::move(augmented).value());
  }
  const PyValue M = make_list(std::move(rows));
  // Elimination, column by column.
  for (std::int64_t k = 0; k < n; ++k) {
    // The row of largest magnitude in column k; the first of equals.
    const PyValue magnitude = make_function([M, k](std::span<const PyValue> args) -> PyResult {
      PyValue row = TRY(subscript_get(M, args[0]));
      PyValue entry = TRY(at(row, k));
      return py_abs(entry);
    });
    PyValue p_value = TRY(py_min_max_key(range_list(k, n, 1), magnitude));
    const std::int64_t p = TRY(value_to_i64(p_value));
    // A vanishing pivot: the system has no single solution.
    Num pivot = TRY(at(M, p, k));
    Num pivot_size = TRY(abs(pivot));
    TRY(require(TRY(lt(1e-300, pivot_size)), "singular loop system"));
    // M[k], M[p] = M[p], M[k]
    PyValue row_p = TRY(at(M, p));
    PyValue row_k = TRY(at(M, k));
    TRY(subscript_set(M, int_value(k), row_p));
    TRY(subscript_set(M, int_value(p), row_k));
    // Eliminate below the pivot; a zero factor leaves the row alone.
    for (std::int64_t i = k + 1; i < n; ++i) {
      Num mik = TRY(at(M, i, k));
      Num mkk = TRY(at(M, k, k));
      Num f = TRY(mik / mkk);
      if (!value_truth(f)) continue;
      PyValue row_i = TRY(at(M, i));
      PyValue pivot_row = TRY(at(M, k));
      for (std::int64_t j = k; j <= n; ++j) {
        Num mij = TRY(at(row_i, j));
        Num mkj = TRY(at(pivot_row, j));
        Num product = TRY(f * mkj);
        Num updated = TRY(mij - product);
        TRY(subscript_set(row_i, int_value(j), std::move(updated).value()));
      }
    }
  }
  std::vector<PyValue> zeros(static_cast<std::size_t>(n), PyValue::from_float(0.0));
  const PyValue x = make_list(std::move(zeros));
  // Back substitution.
  for (std::int64_t i = n - 1; i >= 0; --i) {
    PyValue row_i = TRY(at(M, i));
    std::vector<PyValue> products;
    for (std::int64_t j = i + 1; j < n; ++j) {
      Num mij = TRY(at(row_i, j));
      Num xj = TRY(at(x, j));
      Num product = TRY(mij * xj);
      products.push_back(std::move(product).value());
    }
    Num s = TRY(py_sum(make_list(std::move(products))));
    Num rhs = TRY(at(row_i, n));
    Num mii = TRY(at(row_i, i));
    Num xi = TRY(TRY(rhs - s) / mii);
    TRY(subscript_set(x, int_value(i), std::move(xi).value()));
  }
  return x;
}

PyResult fit_line(const PyValue& t, const PyValue& y) {
  Num n = TRY(py_len(t));
  // Both means before either is used; the mean of y also divides by len(t).
  Num mt = TRY(Num(TRY(py_sum(t))) / n);
  Num my = TRY(Num(TRY(py_sum(y))) / n);
  // sum((ti - mt) ** 2 for ti in t)
  std::vector<PyValue> squares;
  const std::vector<PyValue> ts = TRY(value_iter(t));
  for (const PyValue& ti : ts) {
    Num d = TRY(ti - mt);
    Num sq = TRY(pow(d, 2));
    squares.push_back(std::move(sq).value());
  }
  Num sxx = TRY(py_sum(make_list(std::move(squares))));
  TRY(require(TRY(lt(0, sxx)), "the times must not all be equal"));
  // sum((ti - mt) * (yi - my) for ti, yi in zip(t, y))
  const PyValue pair_args[] = {t, y};
  PyValue pairs = TRY(py_zip(pair_args));
  std::vector<PyValue> cross;
  const std::vector<PyValue> pair_items = TRY(value_iter(pairs));
  for (const PyValue& pair : pair_items) {
    Num ti = TRY(at(pair, 0));
    Num yi = TRY(at(pair, 1));
    Num dt = TRY(ti - mt);
    Num dy = TRY(yi - my);
    Num c = TRY(dt * dy);
    cross.push_back(std::move(c).value());
  }
  Num sxy = TRY(py_sum(make_list(std::move(cross))));
  Num slope = TRY(sxy / sxx);
  Num shift = TRY(slope * mt);
  Num intercept = TRY(my - shift);
  return make_tuple({std::move(slope).value(), std::move(intercept).value()});
}

PyResult polygon_area(const PyValue& points) {
  // Fewer than three points enclose nothing.
  Num count = TRY(py_len(points));
  if (!TRY(le(3, count))) return PyValue::from_float(0.0);
  // x_i y_j - x_j y_i with j = (i + 1) % n
  const std::int64_t n = TRY(value_to_i64(count));
  std::vector<PyValue> terms;
  for (std::int64_t i = 0; i < n; ++i) {
    Num next = TRY(Num(i) + 1);
    PyValue j_value = TRY(binary_mod(next, count));
    const std::int64_t j = TRY(value_to_i64(j_value));
    Num xi = TRY(at(points, i, 0));
    Num yj = TRY(at(points, j, 1));
    Num xj = TRY(at(points, j, 0));
    Num yi = TRY(at(points, i, 1));
    Num a = TRY(xi * yj);
    Num b = TRY(xj * yi);
    Num term = TRY(a - b);
    terms.push_back(std::move(term).value());
  }
  // Half the shoelace sum: signed, positive when the points run counter-clockwise.
  Num total = TRY(py_sum(make_list(std::move(terms))));
  Num area = TRY(0.5 * total);
  return std::move(area).value();
}

} // namespace zu::civil
