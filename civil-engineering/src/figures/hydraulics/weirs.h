//===- weirs.h - The broad-crested and the sharp-crested rectangular weir -----===//
//
// Two weirs with the head to scale: the side view of a broad-crested weir
// with the drawdown to the returned critical depth over the crest, and the
// front view of a rectangular notch in a weir plate with its width, head and
// effective crest length. No re-solve.
//
#pragma once

#include <optional>

#include "zu/figures/figure.h"

namespace zu::civil {

// Kind "weir", 520 x 290; nothing unless Cd, b and H are known, the answer
// holds Q and yc, and H and yc are above 0.
std::optional<figures::Figure> broad_crested_weir_figure(figures::FigureContext& ctx);

// Kind "weir", 520 x 300; nothing unless Cd, b and H are known, the answer
// holds Q and L_eff, and b and H are above 0. Without the input
// "contractions" the number of end contractions reads as 0.
std::optional<figures::Figure> rectangular_weir_figure(figures::FigureContext& ctx);

} // namespace zu::civil
