//===- key_figures.cpp - The figure of one key from a dispatcher's table --===//
#include "figures/core/key_figures.h"

#include <algorithm>

#include "zu/figures/figure_numbers.h"

namespace zu::civil {

std::vector<figures::Figure> draw_key(std::span<const KeyFigure> keys, figures::FigureContext& ctx) {
  std::vector<figures::Figure> out;
  const auto hit = std::find_if(keys.begin(), keys.end(), [&](const KeyFigure& k) { return k.key == ctx.key; });
  if (hit == keys.end() || hit->draw == nullptr) return out;
  // Every number of the figure told from its other values, whoever asks
  // for it (the figure engine opens the same for its own requests).
  const figures::NumberMarks marks;
  if (std::optional<figures::Figure> f = hit->draw(ctx)) out.push_back(std::move(*f));
  return out;
}

} // namespace zu::civil
