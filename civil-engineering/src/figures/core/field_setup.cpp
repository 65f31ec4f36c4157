//===- field_setup.cpp - Field maps of the civil keys -------------------------===//
#include "figures/core/field_setup.h"

#include <algorithm>
#include <cmath>

#include "zu/figure_helpers/field_map.h"
#include "zu/figure_helpers/labels.h"
#include "zu/figure_helpers/values.h"
#include "zu/figures/figure_numbers.h"
#include "zu/figures/heat_map.h"
#include "zu/figures/svg.h"

namespace zu::civil {

namespace fh = figure_helpers;

std::optional<figures::Figure> field_map_setup(figures::FigureContext& ctx, std::string_view x, std::string_view y,
                                               std::string_view out) {
  // The given values.
  const std::optional<double> gx = fh::input_number(ctx, x);
  const std::optional<double> gy = fh::input_number(ctx, y);
  if (!gx || !gy) return std::nullopt;
  // Half to one and a half times each, in either order for a negative value.
  const fh::ScaleRange xr{std::min(0.5 * *gx, 1.5 * *gx), std::max(0.5 * *gx, 1.5 * *gx), false};
  const fh::ScaleRange yr{std::min(0.5 * *gy, 1.5 * *gy), std::max(0.5 * *gy, 1.5 * *gy), false};
  return fh::field_map(ctx, x, xr, y, yr, out);
}

std::vector<double> design_life_samples(double n) {
  // Rounded halves away from zero, as whole years are counted.
  const double m = std::round(std::max(2 * n, 100.0));
  std::vector<double> out;
  for (int k = 0; k <= 14; ++k) out.push_back(std::round(std::pow(m, k / 14.0)));
  out.push_back(std::round(n));
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

std::optional<figures::Figure> design_life_field(figures::FigureContext& ctx, std::string_view x,
                                                 std::string_view out) {
  // The given x and design life.
  const std::optional<double> gx = fh::input_number(ctx, x);
  const std::optional<double> gn = fh::input_number(ctx, "n");
  if (!gx || !gn || !(*gx > 0) || !(*gn >= 1)) return std::nullopt;
  // A risk always from 0.02 to 0.98; a return period over two decades
  // round the given one.
  std::vector<double> xs;
  bool x_log = false;
  if (x == "R") {
    for (int k = 0; k <= 20; ++k) xs.push_back(0.02 + 0.048 * k);
  } else {
    xs = figures::sample_range(21, true, *gx / 10, *gx * 10);
    x_log = true;
  }
  // The design lives.
  std::vector<double> ns = design_life_samples(*gn);
  // The title and the caption's opening.
  const std::string name = fh::capability_name(ctx);
  const std::string out_meaning = fh::quantity_meaning(ctx, out);
  const std::string x_meaning = fh::quantity_meaning(ctx, x);
  fh::SampledField f;
  f.kind = "field";
  f.x = std::string(x);
  f.mark_x = *gx;
  f.mark_y = *gn;
  f.xs = xs;
  f.x_log = x_log;
  f.y = "n";
  f.ys = ns;
  f.y_log = true;
  f.out = std::string(out);
  f.overrides = [xs_name = std::string(x)](double a, double b) {
    return std::vector<std::pair<std::string, double>>{{xs_name, a}, {"n", b}};
  };
  f.title = name + ": " + out_meaning + " over " + x_meaning + " and the design life";
  f.caption_opening = std::string(out) + " (" + out_meaning + ") over " + std::string(x) + " (" + x_meaning +
                      ") from " + figures::figure_number(xs.front()) + " to " + figures::figure_number(xs.back()) +
                      " and n (design life, years) from " + figures::figure_number(ns.front()) + " to " +
                      figures::figure_number(ns.back()) + " (logarithmic axes where marked).";
  return fh::sampled_field_map(ctx, f);
}

fh::OverlayWriter well_markers(std::vector<Well> wells) {
  return [wells = std::move(wells)](const fh::LogAxisMap& map) {
    std::string out;
    for (const Well& w : wells) {
      const auto [px, py] = map(w.x, w.y);
      out += "<circle class=\"zup-kd\" cx=\"" + figures::fixed1(px) + "\" cy=\"" + figures::fixed1(py) + "\" r=\"5\"/>";
      if (wells.size() > kWrittenWells) continue;
      // Below the well, or above it where the frame ends too soon; on a
      // backing, over cells of any strength.
      const double below = py + 18;
      const double y = below + 0.24 * 13 + 3 <= map.frame().bottom ? below : py - 10;
      fh::frame_text(map.frame(), out, "middle", "zup-lt", "Q = " + figures::figure_number(w.q) + " m^3/d", px, y, true,
                     figures::point_anchor(px, py, 5));
    }
    return out;
  };
}

} // namespace zu::civil
