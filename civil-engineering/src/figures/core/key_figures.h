//===- key_figures.h - A dispatcher's table of keys and their builders ----===//
//
// Each topic's dispatcher holds a table of the keys it knows (the tables of
// the topics do not overlap) and draws at most one figure for a key and
// nothing for any other; a builder that cannot draw from what it is given
// returns none (never a broken figure).
//
#pragma once

#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "zu/figures/figure.h"

namespace zu::civil {

// One figure of a key, or none.
using FigureBuilder = std::optional<figures::Figure> (*)(figures::FigureContext& ctx);

// A key a dispatcher knows, with its builder (null: the key draws nothing).
struct KeyFigure {
  std::string_view key;
  FigureBuilder draw = nullptr;
};

// The one figure a dispatcher's table draws for the context's key, or none
// (a key the table does not know, a null builder, a builder that declines).
std::vector<figures::Figure> draw_key(std::span<const KeyFigure> keys, figures::FigureContext& ctx);

} // namespace zu::civil
