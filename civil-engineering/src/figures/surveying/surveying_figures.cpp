//===- surveying_figures.cpp - Figures of the surveying keys -----------------===//
#include "figures/surveying/surveying_figures.h"

#include "figures/surveying/drawn_keys.h"

namespace zu::civil {

namespace {

// Every surveying key that has a figure, with its builder.
constexpr KeyFigure kKeys[] = {
    {"area_from_offsets", &offsets_area_figure},
    {"horizontal_circular_curve", &horizontal_curve_figure},
    {"levelling_rise_and_fall", &levelling_figure},
    {"traverse_bowditch_adjustment", &traverse_figure},
    {"vertical_parabolic_curve", &vertical_curve_figure},
};

} // namespace

std::span<const KeyFigure> surveying_figure_keys() { return kKeys; }

std::vector<figures::Figure> surveying_figures(figures::FigureContext& ctx) { return draw_key(kKeys, ctx); }

} // namespace zu::civil
