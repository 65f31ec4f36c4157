//===- geo_figures.cpp - Figures of hydrology, groundwater, surveying and soil tests -===//
#include "figures/figures.h"
#include "figures/hydrology/drawn_keys.h"
#include "figures/soils/drawn_soil_keys.h"

namespace zu::civil {

namespace {

// Pairs calculation keys with the functions that draw them, and collects the figures for one
// context. The adapters exist because a table entry holds a plain pointer to a function taking the
// context alone, while the shared field builders also need quantity names; each adapter fixes
// those names for one key. Drawing goes through the table first and the soil builders second, both
// working on the same mutable context.
std::optional<figures::Figure> darcy_field(figures::FigureContext& ctx) {
  return field_map_setup(ctx, "A", "dh", "Q");
}
std::optional<figures::Figure> kirpich_field(figures::FigureContext& ctx) {
  return field_map_setup(ctx, "L", "S", "tc_min");
}
// The order of the names matters: T is the second name here but the first in risk_field, which
// shares this builder.
std::optional<figures::Figure> return_period_field(figures::FigureContext& ctx) {
  return design_life_field(ctx, "R", "T");
}
std::optional<figures::Figure> risk_field(figures::FigureContext& ctx) {
  return design_life_field(ctx, "T", "risk");
}

// Every key of hydrology, groundwater, surveying and the soil tests that has
// a figure, with its builder.
constexpr KeyFigure kKeys[] = {
    {"area_from_offsets", &offsets_area_figure},
    {"cooper_jacob_analysis", &cooper_jacob_figure},
    {"darcy_flow_layered_soil", &darcy_field},
    {"design_return_period_for_risk", &return_period_field},
    {"direct_shear_strength_parameters", &direct_shear_figure},
    {"effective_stress_at_depth", &stresses_with_depth_figure},
    {"excess_pore_pressure_isochrone", &isochrone_figure},
    {"flood_exceedance_risk", &risk_field},
    {"kirpich_time_of_concentration", &kirpich_field},
    {"levelling_rise_and_fall", &levelling_figure},
    {"liquid_limit_flow_curve", &liquid_limit_figure},
    {"muskingum_routing", &routing_hydrograph_figure},
    {"phi_index", &hyetograph_figure},
    {"scs_curve_number_runoff", &runoff_field_figure},
    {"theis_drawdown", &theis_cone_figure},
    {"thiem_confined_transmissivity", &thiem_confined_figure},
    {"thiem_unconfined_conductivity", &thiem_unconfined_figure},
    {"thiessen_polygon_rainfall", &thiessen_figure},
    {"traverse_bowditch_adjustment", &traverse_figure},
    {"vertical_parabolic_curve", &vertical_curve_figure},
    {"weibull_plotting_positions", &plotting_positions_figure},
    {"well_field_drawdown", &well_field_figure},
};

} // namespace

// The span views kKeys without copying it; the table has static storage, so the view stays valid
// for the whole run.
std::span<const KeyFigure> geo_figure_keys() { return kKeys; }

std::vector<figures::Figure> geo_figures(figures::FigureContext& ctx) {
  std::vector<figures::Figure> out = draw_key(kKeys, ctx);
  // The soils and foundations figures follow for every key, known here or not.
  std::vector<figures::Figure> soils = soil_figures(ctx);
  // Soil figures keep their own order behind those from the table. Moving leaves the elements of
  // soils spent, which is fine as nothing reads them afterwards.
  for (figures::Figure& f : soils) out.push_back(std::move(f));
  return out;
}

} // namespace zu::civil
