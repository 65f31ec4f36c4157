//===- soil_figures.cpp - Figures of the soils and foundations keys ----------===//
#include "figures/soils/soil_figures.h"

#include "figures/soils/drawn_keys.h"

namespace zu::civil {

namespace {

// Every soils and foundations key that has a figure, with its builder.
constexpr KeyFigure kKeys[] = {
    {"soil_phase_relations", &phase_relations_figure},
    {"coulomb_active_thrust", &coulomb_active_figure},
    {"rankine_active_thrust", &rankine_active_figure},
    {"coulomb_passive_thrust", &coulomb_passive_figure},
    {"rankine_passive_thrust", &rankine_passive_figure},
    {"terzaghi_bearing_capacity", &terzaghi_footing_figure},
    {"soil_phase_from_lab_masses", &phase_lab_figure},
    {"mohr_coulomb_failure_stress", &mohr_failure_figure},
    {"triaxial_strength_parameters", &triaxial_figure},
    {"strip_footing_bearing_capacity", &strip_footing_figure},
    {"infinite_slope_factor_of_safety", &infinite_slope_figure},
    {"direct_shear_strength_parameters", &direct_shear_figure},
    {"effective_stress_at_depth", &stresses_with_depth_figure},
    {"excess_pore_pressure_isochrone", &isochrone_figure},
    {"liquid_limit_flow_curve", &liquid_limit_figure},
};

} // namespace

// The span points into the constant table, which has static storage, so it stays valid for the
// whole run and callers need not copy it.
std::span<const KeyFigure> soil_figure_keys() { return kKeys; }

// Uses the same table that soil_figure_keys exposes, so one new row both lists a key and makes it
// drawable. The builders share one signature, taking the context and returning an optional figure,
// which is what lets them sit in one table.
std::vector<figures::Figure> soil_figures(figures::FigureContext& ctx) { return draw_key(kKeys, ctx); }

} // namespace zu::civil
