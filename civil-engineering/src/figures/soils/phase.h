//===- phase.h - Three-phase diagram of a soil --------------------------------===//
//
// One column of unit total volume split into air, water and solids, the
// volume fractions on the left, the masses (or masses relative to ρw·Vs) on
// the right and the returned properties below. Nothing is solved again.
//
#pragma once

#include <optional>

#include "zu/figures/figure.h"

namespace zu::civil {

// Relations: the soil described by Gs, e and w. Lab: a weighed specimen
// with M, Md, V and Gs.
enum class PhaseMode { Relations, Lab };

std::optional<figures::Figure> phase_diagram_figure(figures::FigureContext& ctx, PhaseMode mode);

std::optional<figures::Figure> phase_relations_figure(figures::FigureContext& ctx);
std::optional<figures::Figure> phase_lab_figure(figures::FigureContext& ctx);

} // namespace zu::civil
