//===- model_overview.cpp - The model overview: its header and topic cards --===//

#include <algorithm>
#include <cmath>
#include <optional>

#include <fmt/format.h>
#include <imgui_internal.h>

#include "action/action.h"
#include "app/page_drawing.h"
#include "app/panels.h"
#include "app/scroll.h"
#include "app/widgets.h"
#include "data/model_card.h"
#include "math/math_fonts.h"

namespace zu::desktop {

namespace {

void paint_card(const Rect& r, Rgba fill, Rgba stroke, float radius) {
  ImDrawList* dl = ImGui::GetWindowDrawList();
  dl->AddRectFilled(ImVec2(r.left, r.top), ImVec2(r.right, r.bottom), fill.packed(), radius);
  dl->AddRect(ImVec2(r.left, r.top), ImVec2(r.right, r.bottom), stroke.packed(), radius, 0, 1.0f);
}

// One line of text at the cursor, cut with "…" to the room left; the whole
// text shows on hover when it was cut.
void one_line(Rgba color, float size, std::string_view text) {
  const SizedFont f = family_font(math::kProportionalFamily, size);
  const ImVec2 at = ImGui::GetCursorScreenPos();
  const float room = std::max(ImGui::GetContentRegionAvail().x, 1.0f);
  const float height = f.font != nullptr ? f.size : size;
  ImGui::Dummy(ImVec2(room, height));
  paint_text_line(text, color, false, at.x, at.y, size, room);
  const float full = f.font != nullptr ? f.font->CalcTextSizeA(f.size, FLT_MAX, 0.0f, text.data(), text.data() + text.size()).x : 0.0f;
  if (full > room && ImGui::IsItemHovered()) hover_text(text);
}

Rect rect_of(const ImRect& r) { return Rect{r.Min.x, r.Min.y, r.Max.x, r.Max.y}; }

} // namespace

int overview_columns(float width) {
  if (!(width > 0.0f)) return 1;
  return static_cast<int>(std::clamp(std::floor(width / 340.0f), 1.0f, 3.0f));
}

void model_overview_page(DesktopApp& app, const Palette& p, std::string_view model, const Rect& page, const Rect& clip) {
  const ModelIndex& index = load_model_index();
  const auto found = std::find_if(index.begin(), index.end(), [&](const IndexModel& m) { return m.id == model; });
  if (found == index.end()) return;
  const IndexModel& record = *found;
  std::size_t total = 0;
  for (const IndexTopic& t : record.topics) total += t.caps.size();
  const ImGuiWindowFlags still = ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoScrollWithMouse | ImGuiWindowFlags_NoBackground;

  // The header card.
  const Rect header{page.left, page.top, page.right, page.top + 122.0f};
  paint_card(header, p.card, p.border, 14.0f);
  ImGui::SetCursorScreenPos(ImVec2(header.left + 18.0f, header.top + 14.0f));
  if (ImGui::BeginChild("##model_header", ImVec2(std::max(header.width() - 36.0f, 1.0f), std::max(header.height() - 28.0f, 1.0f)),
                        false, still)) {
    section_label(p.text_faint, record.field);
    text_in(p.text, "bold", 26.0f, record.display);
    one_line(p.text_dim, 14.5f, record.summary);
    text_in(p.accent, "proportional", 12.0f,
            fmt::format("{} capabilities in {} topics · version {}", total, record.topics.size(), record.version));
  }
  ImGui::EndChild();
  const Rect area{page.left, page.top + 136.0f, page.right, page.bottom};
  record_region(app, "model_header", header, clip);
  record_region(app, "model", area, clip);
  if (area.height() <= 0.0f) return;

  // The capability area: a box, and in it the topic cards in columns.
  paint_card(area, p.card, p.border, 14.0f);
  const Rect inner{area.left + 18.0f, area.top + 14.0f, area.right - 18.0f, area.bottom - 14.0f};
  if (inner.width() <= 0.0f || inner.height() <= 0.0f) return;
  std::optional<std::string> clicked;
  ImGui::SetCursorScreenPos(ImVec2(inner.left, inner.top));
  ImGui::PushID(record.id.c_str());
  if (ImGui::BeginChild("##model_box", ImVec2(inner.width(), inner.height()), false, still)) {
    // The home view is the model's overview too: its scroll area answers to
    // both names, so a script can say "home" after going home.
    const bool home_view = std::holds_alternative<HomeView>(app.view);
    std::optional<float> y = apply_scroll_request(app, "model");
    if (!y && home_view) y = apply_scroll_request(app, "home");
    if (y) ImGui::SetNextWindowScroll(ImVec2(-1.0f, *y));
    if (ImGui::BeginChild("##model_scroll", ImVec2(0.0f, 0.0f), false, ImGuiWindowFlags_NoBackground)) {
      const float w = std::max(ImGui::GetContentRegionAvail().x - 6.0f, 64.0f);
      const int n = overview_columns(w);
      const float gap = ImGui::GetStyle().ItemSpacing.x;
      const float column = (w - gap * static_cast<float>(n - 1)) / static_cast<float>(n);
      const ImVec2 origin = ImGui::GetCursorScreenPos();
      std::vector<float> bottoms(static_cast<std::size_t>(n), origin.y);
      for (std::size_t i = 0; i < record.topics.size(); ++i) {
        const IndexTopic& topic = record.topics[i];
        const std::size_t c = i % static_cast<std::size_t>(n);
        const float x = origin.x + static_cast<float>(c) * (column + gap);
        // The card: its background goes under the content once the content's height is known.
        ImDrawList* dl = ImGui::GetWindowDrawList();
        dl->ChannelsSplit(2);
        dl->ChannelsSetCurrent(1);
        ImGui::SetCursorScreenPos(ImVec2(x + 14.0f, bottoms[c] + 10.0f));
        ImGui::PushID(static_cast<int>(i));
        ImGui::BeginGroup();
        ImGui::PushClipRect(ImVec2(x, bottoms[c]), ImVec2(x + column, FLT_MAX), true);
        const float room = std::max(column - 28.0f, 1.0f);
        ImGui::PushItemWidth(room);
        {
          const ImVec2 at = ImGui::GetCursorScreenPos();
          paint_text_line(topic.name, p.text, true, at.x, at.y, 14.5f, room);
          ImGui::Dummy(ImVec2(room, family_font(math::kBoldFamily, 14.5f).size + 2.0f));
        }
        const Rect card_clip{x, bottoms[c], x + column, FLT_MAX};
        for (const IndexEntry& e : topic.caps) {
          ImGui::SetCursorScreenPos(ImVec2(x + 14.0f, ImGui::GetCursorScreenPos().y));
          // The row is as wide as the card's content.
          ImGui::BeginChild(ImGui::GetID(e.id.c_str()), ImVec2(room, 27.0f), false, still);
          const Response row = list_row(p, e.name, false, false);
          ImGui::EndChild();
          const Rect r{row.min.x, row.min.y, row.max.x, row.max.y};
          record_region(app, fmt::format("capability:{}", e.id), r, intersect(intersect(card_clip, clip), rect_of(ImGui::GetCurrentWindow()->ClipRect)));
          if (row.clicked) clicked = e.id;
        }
        ImGui::PopItemWidth();
        ImGui::PopClipRect();
        ImGui::EndGroup();
        ImGui::PopID();
        const float card_bottom = ImGui::GetItemRectMax().y + 10.0f;
        dl->ChannelsSetCurrent(0);
        dl->AddRectFilled(ImVec2(x, bottoms[c]), ImVec2(x + column, card_bottom), p.raised.packed(), 10.0f);
        dl->ChannelsMerge();
        bottoms[c] = card_bottom + 6.0f;
      }
      const float lowest = *std::max_element(bottoms.begin(), bottoms.end());
      ImGui::SetCursorScreenPos(ImVec2(origin.x, origin.y));
      ImGui::Dummy(ImVec2(std::max(w, 64.0f), std::max(lowest - origin.y, 64.0f)));
      remember_scroll_offset(app, "model", ImGui::GetScrollY());
      if (home_view) remember_scroll_offset(app, "home", ImGui::GetScrollY());
    }
    ImGui::EndChild();
  }
  ImGui::EndChild();
  ImGui::PopID();
  if (clicked) app.pending.push_back(action::Open{std::string(model), *clicked});
}

} // namespace zu::desktop
