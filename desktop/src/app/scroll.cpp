//===- scroll.cpp - Named scroll areas and the items lists draw -----------===//

#include "app/scroll.h"

#include <cmath>

#include <imgui_internal.h>

namespace zu::desktop {

std::optional<float> apply_scroll_request(DesktopApp& app, std::string_view name) {
  // Nothing pending for this name.
  if (!app.scroll_request || app.scroll_request->area != name) return std::nullopt;
  // One area takes it, once.
  const action::ScrollAmount amount = app.scroll_request->amount;
  app.scroll_request.reset();
  // Relative to where the area stood in the last frame.
  float last = 0.0f;
  if (auto it = app.last_screen.scroll_offsets.find(std::string(name)); it != app.last_screen.scroll_offsets.end()) {
    last = it->second;
  }
  // The top, the bottom, or points from there, never above the top.
  if (std::holds_alternative<action::ScrollTop>(amount)) return 0.0f;
  if (std::holds_alternative<action::ScrollBottom>(amount)) return kScrollBottom;
  const float sum = last + std::get<action::ScrollPoints>(amount).points;
  return sum > 0.0f ? sum : 0.0f;  // NaN also gives 0
}

void remember_scroll_offset(DesktopApp& app, std::string_view name, float offset) {
  app.screen.scroll_offsets[std::string(name)] = offset;
}

void record_screen_item(DesktopApp& app, const Rect& clip, const char* kind, std::string title,
                        std::optional<std::string> target, std::uint8_t section_state, bool current, const Rect& rect) {
  ScreenItem item;
  item.title = std::move(title);
  item.target = std::move(target);
  item.kind = kind;
  item.rect = rect;
  item.current = current;
  item.section_state = section_state;
  item.visible = !(rect.top > clip.bottom || rect.bottom < clip.top || rect.left > clip.right || rect.right < clip.left);
  app.screen.items.push_back(std::move(item));
}

bool begin_named_scroll_area(DesktopApp& app, const char* name, ImVec2 size) {
  if (const std::optional<float> y = apply_scroll_request(app, name)) ImGui::SetNextWindowScroll(ImVec2(-1.0f, *y));
  return ImGui::BeginChild(name, size, false);
}

void end_named_scroll_area(DesktopApp& app, const char* name) {
  remember_scroll_offset(app, name, ImGui::GetScrollY());
  ImGui::EndChild();
}

} // namespace zu::desktop
