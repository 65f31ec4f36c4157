//===- parallel_pipes.h - Pipes in parallel between two junctions, in plan ----===//
//
// A schematic plan, not to scale: junction A on the left, junction B on the
// right, one line per pipe fanning out between them with its returned flow
// and its length, diameter and Hazen-Williams coefficient, and the common
// head loss above. No re-solve.
//
#pragma once

#include <optional>

#include "zu/figures/figure.h"

namespace zu::civil {

// Kind "network", 520 x 320; nothing unless Q is known, the lists L, D and
// C (given, else returned) and the returned flows have one common length
// from 2 to 5, and the answer holds hf.
std::optional<figures::Figure> parallel_pipes_figure(figures::FigureContext& ctx);

} // namespace zu::civil
