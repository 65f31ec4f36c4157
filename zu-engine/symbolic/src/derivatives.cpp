//===- derivatives.cpp - Symbol environments and derivatives at a point ---===//

#include "zu/symbolic/derivatives.h"

#include <cmath>
#include <optional>
#include <vector>

#include "zu/base/panic.h"

namespace zu {

namespace {

// The first position of name, or none.
std::optional<std::size_t> position(std::span<const std::string> names, std::string_view name) {
  for (std::size_t i = 0; i < names.size(); ++i)
    if (names[i] == name) return i;
  return std::nullopt;
}

// 2 * 3 * ... * k in doubles (1 for k of 0 or 1).
double factorial(std::uint64_t k) {
  double f = 1.0;
  for (std::uint64_t i = 2; i <= k; ++i) f *= static_cast<double>(i);
  return f;
}

// C(n + g - 1, g - 1), or none once it passes `limit`.
std::optional<std::uint64_t> composition_count(std::uint64_t g, std::uint64_t n, std::uint64_t limit) {
  // C(n + k, k) built as a running product: each partial is a binomial.
  std::uint64_t c = 1;
  for (std::uint64_t k = 1; k < g; ++k) {
    const unsigned __int128 next = static_cast<unsigned __int128>(c) * (n + k) / k;
    if (next > limit) return std::nullopt;
    c = static_cast<std::uint64_t>(next);
  }
  return c;
}

// The solution of M x = r by Gaussian elimination with partial pivoting
// (the later row among equal magnitudes); M and r are used up. None when a
// pivot is lost to rounding: directions along one line gave proportional
// rows, and the system cannot be solved.
std::optional<std::vector<double>> solve_by_elimination(std::vector<std::vector<double>>& M, std::vector<double>& r) {
  const std::size_t m = r.size();
  double scale = 0.0;
  for (const auto& row : M)
    for (double x : row) scale = std::fmax(scale, std::fabs(x));
  const double tiny = scale * 1e-11;
  for (std::size_t c = 0; c < m; ++c) {
    std::size_t pivot = c;
    for (std::size_t row = c + 1; row < m; ++row)
      if (std::fabs(M[row][c]) >= std::fabs(M[pivot][c])) pivot = row;
    std::swap(M[c], M[pivot]);
    std::swap(r[c], r[pivot]);
    if (!(std::fabs(M[c][c]) > tiny)) return std::nullopt;
    for (std::size_t k = c + 1; k < m; ++k) {
      const double factor = M[k][c] / M[c][c];
      for (std::size_t j = c; j < m; ++j) M[k][j] -= M[c][j] * factor;
      r[k] -= r[c] * factor;
    }
  }
  std::vector<double> x(m, 0.0);
  for (std::size_t i = m; i-- > 0;) {
    double s = r[i];
    for (std::size_t j = i + 1; j < m; ++j) s -= M[i][j] * x[j];
    x[i] = s / M[i][i];
  }
  return x;
}

// The partial of order N over g >= 2 active variables by least squares.
Expected<double, AtPointFailure> mixed_partial(const Expr& e, std::span<const std::string> names,
                                               std::span<const double> point, std::span<const std::uint64_t> orders,
                                               std::span<const std::size_t> active, std::uint64_t N) {
  using Failure = AtPointFailure;
  const std::size_t g = active.size();
  if (g > kAtPointMaxActive || !composition_count(g, N, kAtPointMaxIndices)) return Failure{Failure::Reason::TooLarge};
  // The multi-indices, and the position of the requested one.
  std::vector<std::vector<std::uint64_t>> indices;
  std::vector<std::uint64_t> prefix;
  order_compositions(g, N, prefix, indices);
  std::vector<std::uint64_t> wanted;
  for (std::size_t j : active) wanted.push_back(orders[j]);
  std::size_t h = 0;
  while (h < indices.size() && indices[h] != wanted) ++h;
  const std::size_t m = indices.size();
  std::vector<std::vector<double>> M(m, std::vector<double>(m, 0.0));
  std::vector<double> r(m, 0.0);
  const double nfact = factorial(N);
  std::vector<double> beta_fact(m);
  for (std::size_t b = 0; b < m; ++b) {
    beta_fact[b] = 1.0;
    for (std::uint64_t part : indices[b]) beta_fact[b] *= factorial(part);
  }
  // Every direction of the 5**g grid whose first component is
  // positive, in increasing index, adds its row to the normal equations.
  std::size_t grid = 1;
  for (std::size_t j = 0; j < g; ++j) grid *= 5;
  std::vector<double> u(names.size(), 0.0);
  std::vector<double> v(g), a(m);
  for (std::size_t idx = 0; idx < grid; ++idx) {
    std::size_t rest = idx;
    for (std::size_t j = 0; j < g; ++j, rest /= 5) v[j] = static_cast<double>(rest % 5) - 2.0;
    if (!(v[0] > 0.0)) continue;
    for (std::size_t j = 0; j < g; ++j) u[active[j]] = v[j];
    Expected<double, EvalFailure> D = jet_derivative(e, names, point, u, N);
    if (!D.ok()) return Failure{Failure::Reason::Eval, D.error()};
    for (std::size_t b = 0; b < m; ++b) {
      double prod = 1.0;
      for (std::size_t j = 0; j < g; ++j) prod *= std::pow(v[j], static_cast<double>(indices[b][j]));
      a[b] = nfact * prod / beta_fact[b];
    }
    for (std::size_t i = 0; i < m; ++i) {
      for (std::size_t k = 0; k < m; ++k) M[i][k] += a[i] * a[k];
      r[i] += D.value() * a[i];
    }
  }
  const std::optional<std::vector<double>> x = solve_by_elimination(M, r);
  if (!x) return Failure{Failure::Reason::Singular};
  // The coefficient of the requested multi-index.
  return (*x)[h];
}

}  // namespace

// [SECTION] Environments

std::optional<double> FloatValueEnv::operator()(std::string_view name) const {
  const std::optional<std::size_t> i = position(names, name);
  if (!i || *i >= values.size()) return std::nullopt;
  return values[*i];
}

std::optional<std::pair<double, double>> DirectionEnv::operator()(std::string_view name) const {
  const std::optional<std::size_t> i = position(names, name);
  if (!i) return std::nullopt;
  if (*i >= point.size() || *i >= direction.size()) panic("direction environment shorter than its names");
  return std::pair{point[*i], direction[*i]};
}

std::optional<std::pair<double, double>> PointEnv::operator()(std::string_view name) const {
  const std::optional<std::size_t> i = position(names, name);
  if (!i) return std::nullopt;
  if (*i >= pairs.size()) panic("point environment shorter than its names");
  return pairs[*i];
}

// [SECTION] Derivatives

Expected<double, EvalFailure> jet_derivative(const Expr& e, std::span<const std::string> names,
                                             std::span<const double> point, std::span<const double> direction,
                                             std::uint64_t k) {
  const DirectionEnv env{names, point, direction};
  Expected<Jet, EvalFailure> jet = expr_jet(e, env, k);
  if (!jet.ok()) return jet.error();
  return jet.value()[k] * factorial(k);
}

void order_compositions(std::uint64_t count, std::uint64_t total, std::vector<std::uint64_t>& prefix,
                        std::vector<std::vector<std::uint64_t>>& out) {
  if (count == 0) return;
  if (count == 1) {
    out.push_back(prefix);
    out.back().push_back(total);
    return;
  }
  for (std::uint64_t k = 0; k <= total; ++k) {
    prefix.push_back(k);
    order_compositions(count - 1, total - k, prefix, out);
    prefix.pop_back();
  }
}

Expected<double, AtPointFailure> expr_eval_at_point(const Expr& e, std::span<const std::string> names,
                                                    std::span<const double> point,
                                                    std::span<const std::uint64_t> orders) {
  using Failure = AtPointFailure;
  // The total order (an order beyond the jet's limit fails as the jet
  // would) and the active variables.
  std::uint64_t N = 0;
  std::vector<std::size_t> active;
  for (std::size_t i = 0; i < orders.size(); ++i) {
    if (orders[i] == 0) continue;
    if (orders[i] > kJetOrderLimit || N + orders[i] > kJetOrderLimit)
      return Failure{Failure::Reason::Eval, EvalFailure::Overflow};
    N += orders[i];
    active.push_back(i);
  }
  // The value.
  if (N == 0) {
    std::vector<std::pair<double, double>> pairs;
    for (double x : point) pairs.emplace_back(x, 0.0);
    const PointEnv env{names, pairs};
    Expected<Jet, EvalFailure> jet = expr_jet(e, env, 0);
    if (!jet.ok()) return Failure{Failure::Reason::Eval, jet.error()};
    return jet.value()[0];
  }
  // One variable: along its unit vector.
  if (active.size() == 1) {
    std::vector<double> u(names.size(), 0.0);
    u[active[0]] = 1.0;
    Expected<double, EvalFailure> d = jet_derivative(e, names, point, u, N);
    if (!d.ok()) return Failure{Failure::Reason::Eval, d.error()};
    return d.value();
  }
  // Several.
  return mixed_partial(e, names, point, orders, active, N);
}

} // namespace zu
