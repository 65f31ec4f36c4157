//===- navigation_panel.cpp - The navigation panel: search box and topic tree --===//

#include <algorithm>
#include <optional>

#include <SDL_scancode.h>
#include <fmt/format.h>
#include <imgui_internal.h>
#include <imgui_stdlib.h>

#include "action/action.h"
#include "app/panels.h"
#include "app/scroll.h"
#include "app/widgets.h"
#include "data/model_card.h"
#include "math/math_fonts.h"
#include "search/capability_search.h"
#include "zu/base/text.h"

namespace zu::desktop {

namespace {

Rect last_item_rect() {
  const ImVec2 a = ImGui::GetItemRectMin();
  const ImVec2 b = ImGui::GetItemRectMax();
  return Rect{a.x, a.y, b.x, b.y};
}

Rect window_clip() {
  const ImRect c = ImGui::GetCurrentWindow()->ClipRect;
  return Rect{c.Min.x, c.Min.y, c.Max.x, c.Max.y};
}

bool pressed_now(int scancode) { return ImGui::IsKeyPressed(scancode, false); }

bool enter_pressed_now() { return pressed_now(SDL_SCANCODE_RETURN) || pressed_now(SDL_SCANCODE_KP_ENTER); }

void magnifier(const Palette& p, ImVec2 at) {
  ImDrawList* dl = ImGui::GetWindowDrawList();
  const ImVec2 c(at.x + 8.0f - 1.5f, at.y + 8.0f - 1.5f);
  dl->AddCircle(c, 5.0f, p.text_faint.packed(), 0, 1.6f);
  dl->AddLine(ImVec2(c.x + 3.6f, c.y + 3.6f), ImVec2(c.x + 7.0f, c.y + 7.0f), p.text_faint.packed(), 1.8f);
}

// Runs while the search field has the focus: the first time after Ctrl+K
// it selects the whole text, as search fields do.
int select_old_search(ImGuiInputTextCallbackData* data) {
  auto* select = static_cast<bool*>(data->UserData);
  if (data->EventFlag == ImGuiInputTextFlags_CallbackAlways && *select) {
    data->SelectAll();
    data->CursorPos = data->BufTextLen;
    *select = false;
  }
  return 0;
}

// The field and its keys; the rows it searched.
std::vector<SearchRow> search_box(DesktopApp& app, const Palette& p, const Rect& screen_rect) {
  const ImVec2 origin = ImGui::GetCursorScreenPos();
  const float width = std::max(ImGui::GetContentRegionAvail().x, 1.0f);
  const float row_height = ImGui::GetFrameHeight();
  const Rect box{origin.x, origin.y, origin.x + width, origin.y + row_height + 4.0f};
  ImDrawList* dl = ImGui::GetWindowDrawList();
  dl->AddRectFilled(ImVec2(box.left, box.top), ImVec2(box.right, box.bottom), p.raised.packed(), 10.0f);
  dl->AddRect(ImVec2(box.left, box.top), ImVec2(box.right, box.bottom), p.border.packed(), 10.0f, 0, 1.0f);
  // The icon, centred on the row.
  const ImVec2 icon(box.left + 10.0f, box.top + 2.0f + (row_height - 16.0f) * 0.5f);
  ImGui::SetCursorScreenPos(icon);
  ImGui::Dummy(ImVec2(16.0f, 16.0f));
  magnifier(p, icon);
  // The field, frameless, taking the rest of the row.
  const float field_x = icon.x + 16.0f + 4.0f;
  ImGui::SetCursorScreenPos(ImVec2(field_x, box.top + 2.0f));
  const ImGuiID field_id = ImGui::GetID(kSearchFieldId);
  const bool had_focus = ImGui::GetActiveID() == field_id;
  if (app.focus_search) {
    ImGui::SetKeyboardFocusHere();
    app.focus_search = false;
    app.select_search = true;
  }
  ImGui::PushStyleColor(ImGuiCol_FrameBg, ImVec4(0, 0, 0, 0));
  ImGui::PushStyleColor(ImGuiCol_FrameBgHovered, ImVec4(0, 0, 0, 0));
  ImGui::PushStyleColor(ImGuiCol_FrameBgActive, ImVec4(0, 0, 0, 0));
  ImGui::PushStyleVar(ImGuiStyleVar_FrameBorderSize, 0.0f);
  ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(2.0f, ImGui::GetStyle().FramePadding.y));
  ImGui::SetNextItemWidth(std::max(box.right - 10.0f - field_x, 1.0f));
  ImGui::InputTextWithHint(kSearchFieldId, "Search this model   Ctrl+K", &app.search_text, ImGuiInputTextFlags_CallbackAlways,
                           select_old_search, &app.select_search);
  ImGui::PopStyleVar(2);
  ImGui::PopStyleColor(3);
  const bool edited = ImGui::IsItemEdited();
  const bool lost_focus = ImGui::IsItemDeactivated();
  ImGui::SetCursorScreenPos(ImVec2(box.left, box.bottom));
  ImGui::Dummy(ImVec2(width, 0.0f));
  record_region(app, "search_box", box, intersect(window_clip(), screen_rect));
  if (edited) app.search_row = 0;
  std::vector<SearchRow> rows = search_model(app.search_text, kSearchRowLimit);
  if (had_focus) {
    if (pressed_now(SDL_SCANCODE_DOWN) && app.search_row + 1 < rows.size()) ++app.search_row;
    if (pressed_now(SDL_SCANCODE_UP) && app.search_row > 0) --app.search_row;
    if (pressed_now(SDL_SCANCODE_ESCAPE)) app.pending.push_back(action::Search{""});
  }
  if (lost_focus && enter_pressed_now() && app.search_row < rows.size()) {
    app.pending.push_back(action::Choose{app.search_row + 1});
  }
  return rows;
}

void result_rows(DesktopApp& app, const Palette& p, const std::vector<SearchRow>& rows, float width) {
  const bool moved = rows.size() > 1 && (pressed_now(SDL_SCANCODE_DOWN) || pressed_now(SDL_SCANCODE_UP));
  const Rect clip = window_clip();
  std::optional<std::uint64_t> clicked;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const std::uint64_t n = i + 1;
    const bool highlighted = i == app.search_row;
    ImGui::PushID(static_cast<int>(i));
    const bool click = ImGui::InvisibleButton("##result", ImVec2(width, 46.0f));
    const bool hovered = ImGui::IsItemHovered();
    ImGui::PopID();
    const Rect r = last_item_rect();
    record_region(app, fmt::format("result:{}", n), r, clip);
    if (ImGui::IsItemVisible()) {
      ImDrawList* dl = ImGui::GetWindowDrawList();
      if (highlighted) {
        dl->AddRectFilled(ImVec2(r.left, r.top), ImVec2(r.right, r.bottom), p.accent_bg.packed(), 8.0f);
      } else if (hovered) {
        dl->AddRectFilled(ImVec2(r.left, r.top), ImVec2(r.right, r.bottom), p.hover.packed(), 8.0f);
      }
      const float room = ImGui::GetContentRegionAvail().x - 20.0f;
      paint_text_line(rows[i].name, highlighted ? p.accent : p.text, false, r.left + 10.0f, r.top + 6.0f, 14.0f, room);
      paint_text_line(fmt::format("{} · {}", rows[i].model_display, rows[i].topic), p.text_faint, false, r.left + 10.0f,
                      r.top + 26.0f, 12.0f, room);
    }
    if (hovered) ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
    if (highlighted && moved) ImGui::ScrollToItem(ImGuiScrollFlags_KeepVisibleEdgeY);
    if (click) clicked = n;
  }
  if (clicked) app.pending.push_back(action::Choose{*clicked});
}

void topic_tree(DesktopApp& app, const Palette& p) {
  const std::optional<ModelTarget> reveal = std::exchange(app.selection, std::nullopt);
  std::optional<ModelTarget> marked;
  if (const CapabilityPage* page = app.page()) marked = ModelTarget{std::string(page->model.id), page->key};
  const Rect clip = window_clip();
  std::optional<action::Action> chosen;
  const ModelIndex& index = load_model_index();
  std::vector<std::string_view> fields;
  for (const IndexModel& m : index) {
    if (std::find(fields.begin(), fields.end(), m.field) == fields.end()) fields.push_back(m.field);
  }
  const SizedFont header_font = family_font(math::kProportionalFamily, 13.5f);
  for (std::string_view field : fields) {
    for (const IndexModel& m : index) {
      if (m.field != field || m.id != kCivilModelId) continue;
      std::size_t n = 0;
      for (const IndexTopic& t : m.topics) n += t.caps.size();
      const std::string overview = fmt::format("Overview · {} capabilities", n);
      if (list_row(p, overview, false, true).clicked) chosen = action::Open{std::string(kCivilModelId), std::nullopt};
      record_screen_item(app, clip, "overview", overview, std::string(kCivilModelId), 2, false, last_item_rect());
      for (const IndexTopic& topic : m.topics) {
        const bool holds = reveal && reveal->first == kCivilModelId &&
                           std::any_of(topic.caps.begin(), topic.caps.end(), [&](const IndexEntry& e) { return e.id == reveal->second; });
        if (holds) ImGui::SetNextItemOpen(true);
        ImGui::PushFont(header_font.font);
        const float base = header_font.font->FontSize * ImGui::GetIO().FontGlobalScale;
        ImGui::SetWindowFontScale(base > 0.0f ? header_font.size / base : 1.0f);
        ImGui::PushStyleColor(ImGuiCol_Text, p.text_dim.normalised());
        ImGui::PushStyleColor(ImGuiCol_Header, ImVec4(0, 0, 0, 0));
        ImGui::PushStyleColor(ImGuiCol_HeaderHovered, p.hover.normalised());
        ImGui::PushStyleColor(ImGuiCol_HeaderActive, p.hover.normalised());
        const bool open = ImGui::CollapsingHeader(topic.name.c_str());
        ImGui::PopStyleColor(4);
        ImGui::SetWindowFontScale(1.0f);
        ImGui::PopFont();
        const Rect header = last_item_rect();
        if (open) {
          ImGui::PushID(topic.name.c_str());
          for (const IndexEntry& e : topic.caps) {
            const bool current = marked && marked->first == kCivilModelId && marked->second == e.id;
            if (list_row(p, e.name, current, false).clicked) chosen = action::Open{std::string(kCivilModelId), e.id};
            record_screen_item(app, clip, "capability", e.name, fmt::format("{}/{}", kCivilModelId, e.id), 2, current,
                               last_item_rect());
            if (current && reveal) ImGui::SetScrollHereY(0.5f);
          }
          ImGui::PopID();
        }
        record_screen_item(app, clip, "topic", topic.name, std::nullopt, open ? 1 : 0, false, header);
      }
    }
  }
  if (chosen) app.pending.push_back(std::move(*chosen));
}

} // namespace

void navigation_content(DesktopApp& app, const Palette& p, const Rect& screen_rect) {
  const std::vector<SearchRow> rows = search_box(app, p, screen_rect);
  ImGui::Dummy(ImVec2(0.0f, 8.0f - ImGui::GetStyle().ItemSpacing.y));
  if (begin_named_scroll_area(app, "navigation", ImVec2(0, 0))) {
    const float width = std::max(ImGui::GetContentRegionAvail().x - 4.0f, 1.0f);
    if (!zu::trim_white_space(app.search_text).empty()) {
      if (rows.empty()) {
        ImGui::PushStyleColor(ImGuiCol_Text, p.text_dim.normalised());
        ImGui::TextWrapped("%s", kNothingMatches);
        ImGui::PopStyleColor();
      } else {
        result_rows(app, p, rows, width);
      }
    } else {
      topic_tree(app, p);
    }
  }
  end_named_scroll_area(app, "navigation");
}

} // namespace zu::desktop
