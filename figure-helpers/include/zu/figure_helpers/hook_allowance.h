//===- hook_allowance.h - Bounding the re-solves of a model's figure hook -----===//
//
// A model's figure hook may solve its capability again hundreds of times
// (a field map takes up to 315 solves). The context's solve count alone does
// not stop a slow procedure from holding the answer, so while a hook keeps a
// HookAllowance open, every re-solve made through bounded_resolve and
// bounded_solve_other runs under the same limits as the generic figures' own
// re-solves: the 250 ms window from the moment the allowance opened, a total
// of work steps calibrated by the first re-solve, and a work allowance per
// re-solve that stops a runaway one early. Without an open allowance (the
// figure builders called directly, as the tests do) only the context's solve
// count applies.
//
// An allowance belongs to the thread that opened it; allowances nest, the
// innermost one applies.
//
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "zu/figures/figure.h"
#include "zu/figures/resolve_budget.h"

namespace zu::figure_helpers {

class HookAllowance {
 public:
  // The window follows the context's clock and ms, as the generic figures'
  // does for the same request.
  explicit HookAllowance(const figures::FigureContext& ctx);
  ~HookAllowance();
  HookAllowance(const HookAllowance&) = delete;
  HookAllowance& operator=(const HookAllowance&) = delete;

  // The allowance open on this thread, or none.
  static HookAllowance* current();

  figures::ResolveBudget& budget() { return budget_; }

 private:
  figures::ResolveBudget budget_;
  HookAllowance* outer_;
};

// resolve_overridden, admitted and bounded by the open allowance. A refused
// admission gives nothing without solving and without counting.
std::optional<Answer> bounded_resolve(figures::FigureContext& ctx,
                                      std::span<const std::pair<std::string, double>> overrides);

// solve_other, likewise.
std::optional<Answer> bounded_solve_other(figures::FigureContext& ctx, std::string_view key,
                                          std::span<const GivenInput> inputs);

} // namespace zu::figure_helpers
