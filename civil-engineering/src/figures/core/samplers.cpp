//===- samplers.cpp - Points of a curve, one re-solve each --------------------===//
#include "figures/core/samplers.h"

#include <cmath>

#include "zu/figure_helpers/hook_allowance.h"

namespace zu::civil {

// Turns a list of sample positions into curve points by solving the context's capability again at
// each one. The two factories fix the input name, the output name and the axis mapping; next()
// then works through the list with a cursor that moves forward, and collect() drains what is left.
// The context and both time values are held by address, so they must outlive the sampler.
ResolveSampler::ResolveSampler(figures::FigureContext& ctx, std::vector<double> samples, const double& t,
                               const double& factor, std::string sample_name, std::string output,
                               bool depth_profile)
    : ctx_(&ctx),
      samples_(std::move(samples)),
      t_(&t),
      factor_(&factor),
      sample_name_(std::move(sample_name)),
      output_(std::move(output)),
      depth_profile_(depth_profile) {}

std::optional<std::pair<double, double>> ResolveSampler::next() {
  // Each pass takes one sample, so the loop ends with the list.
  while (cursor_ < samples_.size()) {
    // The cursor moves on before the solve, so a refused or non-finite sample is skipped by the
    // continues below and not tried again.
    const double v = samples_[cursor_++];
    const std::pair<std::string, double> overrides[] = {{sample_name_, v}, {"t", *t_ * *factor_}};
    const std::optional<Answer> a = figure_helpers::bounded_resolve(*ctx_, overrides);
    if (!a) continue;
    const std::optional<double> y = figures::answer_number(*a, output_);
    if (!y || !std::isfinite(*y)) continue;
    // An output of 20000 at depth 3 becomes (20, -3); in the other mapping 1.5 at radius 10
    // becomes (10, -1.5).
    if (depth_profile_) return std::pair{*y / 1000, -v};
    return std::pair{v, -*y};
  }
  return std::nullopt;
}

std::vector<std::pair<double, double>> ResolveSampler::collect() {
  std::vector<std::pair<double, double>> out;
  while (std::optional<std::pair<double, double>> p = next()) out.push_back(*p);
  return out;
}

ResolveSampler drawdown_at_radii(figures::FigureContext& ctx, std::vector<double> radii, const double& t,
                                 const double& factor) {
  return ResolveSampler(ctx, std::move(radii), t, factor, "r", "s", false);
}

ResolveSampler pore_pressure_at_depths(figures::FigureContext& ctx, std::vector<double> depths, const double& t,
                                       const double& factor) {
  return ResolveSampler(ctx, std::move(depths), t, factor, "z", "u", true);
}

} // namespace zu::civil
