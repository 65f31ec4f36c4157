//===- hook_allowance.cpp - Bounding the re-solves of a model's figure hook ---===//
#include "zu/figure_helpers/hook_allowance.h"

#include <cmath>

namespace zu::figure_helpers {

namespace {

thread_local HookAllowance* open_allowance = nullptr;

// The budget solves through a stand-in that runs the context's own re-solve,
// so the solve count stays the context's while the work allowance, the work
// total and the window are the budget's. A re-solve that the context refuses
// (or that does not solve) stands in as an INVALID_INPUT answer, which the
// budget drops as it drops every answer that is not SOLVED.
template <class Solve>
std::optional<Answer> admitted(Solve solve) {
  HookAllowance* a = open_allowance;
  if (a == nullptr) return solve();
  figures::ResolveBudget& b = a->budget();
  b.solve = [&solve](std::span<const GivenInput>) {
    std::optional<Answer> got = solve();
    if (got) return std::move(*got);
    Answer refused;
    refused.outcome = Outcome::InvalidInput;
    return refused;
  };
  std::optional<Answer> out = figures::resolve_with_inputs(b, {});
  b.solve = nullptr;
  return out;
}

} // namespace

HookAllowance::HookAllowance(const figures::FigureContext& ctx) : outer_(open_allowance) {
  budget_.model = ctx.model;
  budget_.key = ctx.key;
  budget_.target = ctx.target;
  budget_.solve_limit = ctx.solve_limit;
  budget_.clock = ctx.clock;
  budget_.ms = ctx.ms;
  budget_.start = budget_.now();
  open_allowance = this;
}

HookAllowance::~HookAllowance() { open_allowance = outer_; }

HookAllowance* HookAllowance::current() { return open_allowance; }

std::optional<Answer> bounded_resolve(figures::FigureContext& ctx,
                                      std::span<const std::pair<std::string, double>> overrides) {
  // What the context refuses without solving is refused before admission,
  // so that it neither calibrates nor counts against the budget.
  for (const auto& o : overrides)
    if (!std::isfinite(o.second)) return std::nullopt;
  if (ctx.solves_used >= ctx.solve_limit) return std::nullopt;
  return admitted([&] { return figures::resolve_overridden(ctx, overrides); });
}

std::optional<Answer> bounded_solve_other(figures::FigureContext& ctx, std::string_view key,
                                          std::span<const GivenInput> inputs) {
  if (ctx.solves_used >= ctx.solve_limit) return std::nullopt;
  return admitted([&] { return figures::solve_other(ctx, key, inputs); });
}

} // namespace zu::figure_helpers
