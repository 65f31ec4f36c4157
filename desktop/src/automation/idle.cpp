#include "automation/idle.h"

#include <algorithm>

namespace zu::desktop {

bool window_is_idle(const DesktopApp& app) {
  // 1. A question is being read.
  if (app.reading_busy) return false;
  // 2. The compute delay after an input change runs.
  if (app.last_input_change) return false;
  // 3. Actions queued by the frame.
  if (!app.pending.empty()) return false;
  // 4. A scroll request waits for its area.
  if (app.scroll_request) return false;
  // 5. The open page: its computation and both pictures of every figure.
  const CapabilityPage* page = app.page();
  if (page == nullptr) return true;
  if (page->computing) return false;
  return std::none_of(page->figures.begin(), page->figures.end(),
                      [](const PageFigure& f) { return f.card_slot.waiting || f.enlarged_slot.waiting; });
}

} // namespace zu::desktop
