//===- hydraulics_figures.cpp - Figures of the hydraulics and pipe keys -------===//
#include "figures/hydraulics/hydraulics_figures.h"

#include "figures/core/field_setup.h"
#include "figures/hydraulics/drawn_keys.h"

namespace zu::civil {

namespace {

// Connects each hydraulics and pipe key to the function that draws its figure. The table holds
// plain function pointers of one shape, so a builder that needs more than the context gets a small
// wrapper, as the two conversions between Chezy's C and Manning's n do here. One public function
// exposes the table, and the other hands it to draw_key together with the context, so both work
// from the same list.
std::optional<figures::Figure> chezy_field(figures::FigureContext& ctx) { return field_map_setup(ctx, "n", "R", "C"); }
// The call of chezy_field with C and n exchanged: C is now given and n is the result, while R
// stays an input.
std::optional<figures::Figure> manning_field(figures::FigureContext& ctx) {
  return field_map_setup(ctx, "C", "R", "n");
}

// Every key of open-channel hydraulics and pipe flow that has a figure, with
// its builder.
constexpr KeyFigure kKeys[] = {
    {"alternate_depth_rectangular", &alternate_depths_figure},
    {"broad_crested_weir_discharge", &broad_crested_weir_figure},
    {"channel_froude_number", &channel_froude_section},
    {"chezy_from_manning", &chezy_field},
    {"circular_channel_section", &circular_channel_section_figure},
    {"critical_depth_circular", &critical_depth_circular_section},
    {"critical_depth_rectangular", &critical_depth_diagram_figure},
    {"critical_depth_trapezoidal", &critical_depth_trapezoidal_section},
    {"gradually_varied_flow_length", &water_surface_profile_figure},
    {"hardy_cross_network", &pipe_network_figure},
    {"hydraulic_jump_rectangular", &hydraulic_jump_figure},
    {"manning_from_chezy", &manning_field},
    {"manning_partially_full_pipe", &manning_partially_full_pipe_section},
    {"manning_rectangular_discharge", &manning_rectangular_discharge_section},
    {"manning_trapezoidal_discharge", &manning_trapezoidal_discharge_section},
    {"normal_depth_rectangular", &normal_depth_rectangular_section},
    {"normal_depth_trapezoidal", &normal_depth_trapezoidal_section},
    {"orifice_discharge", &orifice_tank_figure},
    {"parallel_pipes_hazen_williams", &parallel_pipes_figure},
    {"rectangular_channel_section", &rectangular_channel_section_figure},
    {"rectangular_weir_discharge", &rectangular_weir_figure},
    {"three_reservoir_problem", &three_reservoirs_figure},
    {"trapezoidal_channel_section", &trapezoidal_channel_section_figure},
    {"v_notch_weir_discharge", &v_notch_weir_figure},
};

} // namespace

// The span points into a constant array that lives as long as the program, so callers may keep it.
std::span<const KeyFigure> hydraulics_figure_keys() { return kKeys; }

// A new figure needs only a row in kKeys; nothing here names a key.
std::vector<figures::Figure> hydraulics_figures(figures::FigureContext& ctx) { return draw_key(kKeys, ctx); }

} // namespace zu::civil
