//===- figures.h - The civil model's figure hook and its four dispatchers -----===//
//
// The civil model draws its own figures through the figure engine's
// model-figure interface. The hook hands the context to the dispatcher of
// each topic in turn: hydraulics and pipes, hydrology and groundwater, soils
// and foundations, surveying. Each dispatcher knows its keys (their sets do
// not overlap), draws at most one figure for a key and nothing for any
// other; a builder that cannot draw from what it is given returns none
// (never a broken figure). A topic's figures use their own folder and the
// shared pieces of core/, never another topic's.
//
#pragma once

#include <vector>

#include "figures/hydraulics/hydraulics_figures.h"
#include "figures/hydrology/hydrology_figures.h"
#include "figures/soils/soil_figures.h"
#include "figures/surveying/surveying_figures.h"
#include "zu/figures/figure.h"

namespace zu::civil {

// The hook stored in the civil Model: what the topics' dispatchers draw, with
// every re-solve bounded as the generic figures' are.
std::vector<figures::Figure> model_figures(figures::FigureContext& ctx);

// The topics' dispatchers in the hook's order, without its bounds.
std::vector<figures::Figure> topic_figures(figures::FigureContext& ctx);

} // namespace zu::civil
