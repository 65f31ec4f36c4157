//===- model_figures.cpp - The civil model's figure hook ----------------------===//
#include "figures/figures.h"

#include <algorithm>

#include "zu/figure_helpers/hook_allowance.h"

namespace zu::civil {

std::vector<figures::Figure> draw_key(std::span<const KeyFigure> keys, figures::FigureContext& ctx) {
  std::vector<figures::Figure> out;
  const auto hit = std::find_if(keys.begin(), keys.end(), [&](const KeyFigure& k) { return k.key == ctx.key; });
  if (hit == keys.end() || hit->draw == nullptr) return out;
  if (std::optional<figures::Figure> f = hit->draw(ctx)) out.push_back(std::move(*f));
  return out;
}

std::vector<figures::Figure> model_figures(figures::FigureContext& ctx) {
  // The hook's re-solves (a field map takes up to 315) are held to the
  // window, work total and per-solve allowance of the generic figures, so
  // that a slow procedure cannot hold the answer; the context's count of
  // 400 alone would not.
  figure_helpers::HookAllowance allowance(ctx);
  std::vector<figures::Figure> out = hydraulics_figures(ctx);
  std::vector<figures::Figure> more = geo_figures(ctx);
  for (figures::Figure& f : more) out.push_back(std::move(f));
  return out;
}

} // namespace zu::civil
