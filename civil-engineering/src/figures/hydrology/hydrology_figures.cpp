//===- hydrology_figures.cpp - Figures of the hydrology and groundwater keys --===//
#include "figures/hydrology/hydrology_figures.h"

#include "figures/core/field_setup.h"
#include "figures/hydrology/drawn_keys.h"

namespace zu::civil {

namespace {

// The key table holds plain function pointers that take just the context, so this wrapper binds
// the names a shared field builder needs; a misspelt name still compiles, since they are strings.
std::optional<figures::Figure> darcy_field(figures::FigureContext& ctx) {
  return field_map_setup(ctx, "A", "dh", "Q");
}
std::optional<figures::Figure> kirpich_field(figures::FigureContext& ctx) {
  return field_map_setup(ctx, "L", "S", "tc_min");
}
// T changes place between the two design-life keys: here it is the second name, after R, while
// risk_field passes it first, before risk, so the two calls can't be swapped.
std::optional<figures::Figure> return_period_field(figures::FigureContext& ctx) {
  return design_life_field(ctx, "R", "T");
}
std::optional<figures::Figure> risk_field(figures::FigureContext& ctx) {
  return design_life_field(ctx, "T", "risk");
}

// Every key of hydrology and groundwater that has a figure, with its builder.
constexpr KeyFigure kKeys[] = {
    {"cooper_jacob_analysis", &cooper_jacob_figure},
    {"darcy_flow_layered_soil", &darcy_field},
    {"design_return_period_for_risk", &return_period_field},
    {"flood_exceedance_risk", &risk_field},
    {"kirpich_time_of_concentration", &kirpich_field},
    {"muskingum_routing", &routing_hydrograph_figure},
    {"phi_index", &hyetograph_figure},
    {"scs_curve_number_runoff", &runoff_field_figure},
    {"theis_drawdown", &theis_cone_figure},
    {"thiem_confined_transmissivity", &thiem_confined_figure},
    {"thiem_unconfined_conductivity", &thiem_unconfined_figure},
    {"thiessen_polygon_rainfall", &thiessen_figure},
    {"weibull_plotting_positions", &plotting_positions_figure},
    {"well_field_drawdown", &well_field_figure},
};

} // namespace

// The span views a constant array with static storage, so it stays valid for the whole run and its
// length follows the rows.
std::span<const KeyFigure> hydrology_figure_keys() { return kKeys; }

// Drawing uses the same table that hydrology_figure_keys exposes, so one new row reaches both.
std::vector<figures::Figure> hydrology_figures(figures::FigureContext& ctx) { return draw_key(kKeys, ctx); }

} // namespace zu::civil
