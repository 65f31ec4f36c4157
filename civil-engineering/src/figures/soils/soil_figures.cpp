//===- soil_figures.cpp - Figures of soils, foundations and the horizontal curve -===//
#include <algorithm>

#include "figures/figures.h"

namespace zu::civil {

namespace {

// Every soils, foundations and curve key that has a figure. A null builder
// is a figure still to be drawn (phase diagrams, earth pressure on a wall,
// footings, the infinite slope, the horizontal curve): it lands here as its
// builder.
constexpr KeyFigure kKeys[] = {
    {"soil_phase_relations", nullptr},
    {"coulomb_active_thrust", nullptr},
    {"rankine_active_thrust", nullptr},
    {"coulomb_passive_thrust", nullptr},
    {"rankine_passive_thrust", nullptr},
    {"terzaghi_bearing_capacity", nullptr},
    {"horizontal_circular_curve", nullptr},
    {"soil_phase_from_lab_masses", nullptr},
    {"mohr_coulomb_failure_stress", &mohr_failure_figure},
    {"triaxial_strength_parameters", &triaxial_figure},
    {"strip_footing_bearing_capacity", nullptr},
    {"infinite_slope_factor_of_safety", nullptr},
};

} // namespace

std::span<const KeyFigure> soil_figure_keys() { return kKeys; }

std::vector<figures::Figure> soil_figures(figures::FigureContext& ctx) {
  std::vector<figures::Figure> out;
  const auto* hit = std::find_if(std::begin(kKeys), std::end(kKeys), [&](const KeyFigure& k) { return k.key == ctx.key; });
  if (hit == std::end(kKeys) || hit->draw == nullptr) return out;
  if (std::optional<figures::Figure> f = hit->draw(ctx)) out.push_back(std::move(*f));
  return out;
}

} // namespace zu::civil
