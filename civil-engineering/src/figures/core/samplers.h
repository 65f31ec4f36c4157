//===- samplers.h - Points of a curve, one re-solve each ----------------------===//
//
// Some figures draw a quantity against distance or depth at several times by
// solving their capability again at every sample: the drawdown of a pumped
// well over the radius, the excess pore pressure over the depth. A sampler
// yields those points one at a time; a sample that the model refuses (or
// that the figure's solve allowance no longer admits) is passed over, so a
// curve simply has fewer points. Every re-solve goes through
// bounded_resolve and counts against the figure context.
//
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "zu/figures/figure.h"

namespace zu::civil {

class ResolveSampler {
 public:
  // The base time and the time factor are the caller's and are read at
  // every sample: the time of a re-solve is their product.
  ResolveSampler(figures::FigureContext& ctx, std::vector<double> samples, const double& t, const double& factor,
                 std::string sample_name, std::string output, bool depth_profile);

  // The next point, or nothing once the samples are used up.
  std::optional<std::pair<double, double>> next();

  // Every remaining point, in order.
  std::vector<std::pair<double, double>> collect();

 private:
  figures::FigureContext* ctx_;
  std::vector<double> samples_;
  std::size_t cursor_ = 0;
  const double* t_;
  const double* factor_;
  std::string sample_name_;
  std::string output_;
  bool depth_profile_;
};

// (r, -s): the drawdown "s" with "r" set to each radius and "t" to t x f.
ResolveSampler drawdown_at_radii(figures::FigureContext& ctx, std::vector<double> radii, const double& t,
                                 const double& factor);

// (u / 1000, -z): the excess pore pressure "u" in kPa with "z" set to each
// depth and "t" to t x f, the depth drawn downwards.
ResolveSampler pore_pressure_at_depths(figures::FigureContext& ctx, std::vector<double> depths, const double& t,
                                       const double& factor);

} // namespace zu::civil
