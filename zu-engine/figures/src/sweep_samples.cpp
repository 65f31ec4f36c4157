//===- sweep_samples.cpp - Where a sweep varies one input, and in which order --===//

#include "zu/figures/sweep_samples.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "plain_sort.h"
#include "zu/figures/svg.h"

namespace zu::figures {

namespace {

constexpr std::size_t kMaxExplicit = 64;
// Callers ask for at most a few dozen samples; the cap only keeps a slip from
// allocating without bound.
constexpr std::size_t kMaxWanted = 1024;

// hi - lo as a whole count: truncated, negative or NaN giving 0, saturating.
std::uint64_t whole_count(double d) {
  if (!(d > 0)) return 0;
  if (d >= 18446744073709551616.0) return std::numeric_limits<std::uint64_t>::max();
  return static_cast<std::uint64_t>(d);
}

} // namespace

std::pair<double, double> sweep_range(const SweepVariable& var) {
  const double v = var.entered;
  double lo;
  double hi;
  // The first rule that applies.
  if (var.step) {
    const double s = *var.step;
    lo = v - 8 * s;
    hi = v + 8 * s;
  } else if (var.log && v > 0) {
    lo = v / 10;
    hi = v * 10;
  } else if (var.symmetric) {
    const double c = v == 0 ? 3.0 : 2 * std::fabs(v);
    lo = v - c;
    hi = v + c;
  } else if (var.integer && v >= 10) {
    lo = v - 20;
    hi = v + 20;
  } else if (var.integer) {
    const double r = std::max(std::ceil(0.75 * std::fabs(v)), 4.0);
    lo = v < 0 ? v - r : std::max(v - r, 0.0);
    hi = v + r;
  } else if (v == 0) {
    lo = -1;
    hi = 1;
  } else {
    lo = std::min(0.25 * v, 1.75 * v);
    hi = std::max(0.25 * v, 1.75 * v);
  }
  // The bounds clip; a NaN bound compares false and is thereby ignored, and a
  // NaN end stays NaN for the same reason.
  if (var.minimum && lo < *var.minimum) lo = *var.minimum;
  if (var.maximum && hi > *var.maximum) hi = *var.maximum;
  if (lo >= hi) hi = lo + (var.integer ? 4.0 : 1.0);
  return {lo, hi};
}

std::vector<double> sweep_samples(const SweepVariable& var, std::size_t n) {
  n = std::clamp<std::size_t>(n, 2, kMaxWanted);
  const double v = var.entered;
  const auto [lo, hi] = sweep_range(var);
  std::vector<double> out;
  if (var.samples) {
    // The explicit values, in their own order.
    for (double x : *var.samples) {
      if (out.size() == kMaxExplicit) break;
      if (std::isfinite(x)) out.push_back(x);
    }
  } else if (var.step) {
    // Whole steps around the entered value, at most 8 each way.
    const double s = *var.step;
    const auto h = static_cast<long long>(std::clamp<std::size_t>(n / 2, 1, 8));
    for (long long k = -h; k <= h; ++k) {
      const double x = v + static_cast<double>(k) * s;
      if (lo <= x && x <= hi) out.push_back(x);
    }
  } else if (var.integer) {
    // Whole numbers from lo, every m-th so that about n of them cover it.
    std::uint64_t span = whole_count(hi - lo);
    if (span < std::numeric_limits<std::uint64_t>::max()) span += 1;
    const double mf = std::max(std::ceil(static_cast<double>(span) / static_cast<double>(n)), 1.0);
    const std::uint64_t m = whole_count(mf) == 0 ? 1 : whole_count(mf);
    const std::uint64_t count = span / m + (span % m != 0 ? 1 : 0);
    for (std::uint64_t k = 0; k < count && k <= kMaxWanted; ++k) out.push_back(lo + static_cast<double>(k * m));
  } else if (var.log && lo > 0) {
    // Evenly spaced on a logarithmic scale.
    const double ratio = hi / lo;
    const double last = static_cast<double>(n - 1);
    for (std::size_t i = 0; i < n; ++i) out.push_back(lo * std::pow(ratio, static_cast<double>(i) / last));
  } else {
    // Evenly spaced, multiplying before dividing.
    const double last = static_cast<double>(n - 1);
    for (std::size_t i = 0; i < n; ++i) out.push_back(lo + static_cast<double>(i) * (hi - lo) / last);
  }
  // The entered value always belongs to the samples.
  const double t = std::max(std::fabs(v), 1e-300) * 1e-12;
  for (double s : out)
    if (std::fabs(s - v) <= t) return out;
  out.push_back(v);
  if (out.size() >= 2) detail::plain_stable_sort(out);
  return out;
}

std::vector<std::size_t> coarse_to_fine_order(std::size_t n) {
  std::vector<std::size_t> order;
  if (n == 0) return order;
  order.reserve(n);
  order.push_back(0);
  if (n > 1) order.push_back(n - 1);
  // Breadth first over the intervals: every round halves all of them.
  std::vector<std::pair<std::size_t, std::size_t>> queue;
  queue.reserve(n);
  queue.emplace_back(0, n - 1);
  for (std::size_t head = 0; head < queue.size(); ++head) {
    const auto [a, b] = queue[head];
    const std::size_t m = a + (b - a) / 2;
    if (m == a || m == b) continue;
    order.push_back(m);
    queue.emplace_back(a, m);
    queue.emplace_back(m, b);
  }
  return order;
}

std::string sweep_label(const SweepVariable& v) {
  if (v.holding_text) return "the number in " + v.input_name;
  if (v.element == 1 && v.matrix) {
    const std::size_t c = v.columns == 0 ? 1 : v.columns;
    return v.input_name + "[" + std::to_string(v.flat_index / c + 1) + "," + std::to_string(v.flat_index % c + 1) +
           "]";
  }
  if (v.element == 1) return v.input_name + "[" + std::to_string(v.flat_index + 1) + "]";
  return v.input_name;
}

std::string sweep_axis_text(const SweepVariable& v) {
  std::string text = truncate_text(capitalise_first(without_unit_group(v.label, v.unit)), 52);
  if (!v.unit.empty() && v.unit != "1") text += " (" + v.unit + ")";
  return text;
}

} // namespace zu::figures
