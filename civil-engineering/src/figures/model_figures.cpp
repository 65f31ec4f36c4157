//===- model_figures.cpp - The civil model's figure hook ----------------------===//
#include "figures/figures.h"

#include "zu/figure_helpers/hook_allowance.h"

namespace zu::civil {

std::vector<figures::Figure> topic_figures(figures::FigureContext& ctx) {
  std::vector<figures::Figure> out = hydraulics_figures(ctx);
  for (auto dispatcher : {&hydrology_figures, &soil_figures, &surveying_figures})
    for (figures::Figure& f : dispatcher(ctx)) out.push_back(std::move(f));
  return out;
}

std::vector<figures::Figure> model_figures(figures::FigureContext& ctx) {
  // The hook's re-solves (a field map takes up to 315) are held to the
  // window, work total and per-solve allowance of the generic figures, so
  // that a slow procedure cannot hold the answer; the context's count of
  // 400 alone would not.
  figure_helpers::HookAllowance allowance(ctx);
  return topic_figures(ctx);
}

} // namespace zu::civil
