//===- idle.cpp - Whether the window has finished reacting ----------------===//

#include "automation/idle.h"

#include <algorithm>

namespace zu::desktop {

bool window_is_idle(const DesktopApp& app) {
  // A question is being read.
  if (app.reading_busy) return false;
  // The compute delay after an input change runs.
  if (app.last_input_change) return false;
  // Actions queued by the frame.
  if (!app.pending.empty()) return false;
  // A scroll request waits for its area.
  if (app.scroll_request) return false;
  // The open page: its computation and both pictures of every figure.
  const CapabilityPage* page = app.page();
  if (page == nullptr) return true;
  if (page->computing) return false;
  return std::none_of(page->figures.begin(), page->figures.end(),
                      [](const PageFigure& f) { return f.card_slot.waiting || f.enlarged_slot.waiting; });
}

bool window_waits_only_for_workers(const DesktopApp& app) {
  // What only a frame moves on: the compute delay, the frame's queued
  // actions, a scroll request.
  if (app.last_input_change || !app.pending.empty() || app.scroll_request) return false;
  return !window_is_idle(app);
}

} // namespace zu::desktop
