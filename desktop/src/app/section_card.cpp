//===- section_card.cpp - The outlined card of a page section -------------===//

#include <algorithm>

#include <imgui_internal.h>

#include "app/page_parts.h"
#include "app/panels.h"

namespace zu::desktop {

SectionCard begin_section_card(DesktopApp& app, const Palette& palette, const Rect& rect, const char* region,
                               const char* id, bool scrolls) {
  const ImRect clip = ImGui::GetCurrentWindow()->ClipRect;
  record_region(app, region, rect, Rect{clip.Min.x, clip.Min.y, clip.Max.x, clip.Max.y});
  ImDrawList* dl = ImGui::GetWindowDrawList();
  dl->AddRectFilled(ImVec2(rect.left, rect.top), ImVec2(rect.right, rect.bottom), palette.card.packed(), 14.0f);
  // The stroke lies inside the rectangle.
  dl->AddRect(ImVec2(rect.left + 0.5f, rect.top + 0.5f), ImVec2(rect.right - 0.5f, rect.bottom - 0.5f),
              palette.border.packed(), 14.0f, 0, 1.0f);
  const Rect inner{rect.left + 1.0f, rect.top + 1.0f, rect.right - 1.0f, rect.bottom - 1.0f};
  // What shows of the card in a scrolled page: its inside within the page's clip.
  const SectionCard card{rect, intersect(inner, Rect{clip.Min.x, clip.Min.y, clip.Max.x, clip.Max.y})};
  ImGui::SetCursorScreenPos(ImVec2(inner.left, inner.top));
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(17.0f, 13.0f));
  const ImGuiWindowFlags fixed = scrolls ? 0 : ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoScrollWithMouse;
  ImGui::BeginChild(id, ImVec2(std::max(inner.width(), 1.0f), std::max(inner.height(), 1.0f)), false,
                    ImGuiWindowFlags_NoBackground | ImGuiWindowFlags_AlwaysUseWindowPadding | fixed);
  ImGui::PopStyleVar();
  // Nothing inside paints over the outline, and nothing more is cut.
  ImGui::PushClipRect(ImVec2(card.inner_clip.left, card.inner_clip.top),
                      ImVec2(std::max(card.inner_clip.right, card.inner_clip.left), std::max(card.inner_clip.bottom, card.inner_clip.top)),
                      false);
  return card;
}

void end_section_card(const SectionCard&) {
  ImGui::PopClipRect();
  ImGui::EndChild();
}

} // namespace zu::desktop
