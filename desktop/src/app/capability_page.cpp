//===- capability_page.cpp - The central panel: the open capability's page --===//

#include "app/capability_page.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <fmt/format.h>
#include <imgui_internal.h>

#include "app/frame.h"
#include "app/page_drawing.h"
#include "app/panels.h"
#include "app/scroll.h"
#include "app/text_fit.h"
#include "app/widgets.h"
#include "data/model_card.h"
#include "math/math_fonts.h"
#include "zu/base/utf8.h"

namespace zu::desktop {

// [SECTION] Index of this file
// - Layout arithmetic
// - Framed groups
// - The page

// [SECTION] Layout arithmetic

float answer_height_estimate(const std::optional<ComputeResult>& result) {
  if (!result) return 150.0f;
  if (!result->solved) return std::ceil(static_cast<float>(result->message.size()) / 70.0f) * 20.0f + 110.0f;
  const std::size_t n = result->values.size();
  const bool long_first = !result->values.empty() && zu::utf8_length(result->values.front().text) >= kLongValue;
  float e = static_cast<float>(std::max<std::size_t>(n, 1) - 1) * 30.0f + (long_first ? 156.0f : 142.0f);
  if (!result->equation.empty()) e += 26.0f;
  return e;
}

float answer_room(CapabilityPage& page) {
  float e = answer_height_estimate(page.result);
  if (page.card != nullptr) {
    // An answer with every output the card names, and its equation line.
    const std::size_t n = std::max<std::size_t>(page.card->outputs.size(), 1);
    e = std::max(e, static_cast<float>(n - 1) * 30.0f + 142.0f + 26.0f);
  }
  page.answer_room = std::max(page.answer_room, e);
  return page.answer_room;
}

float figure_cell_width(std::size_t n, std::size_t columns, float width, float height, float aspect) {
  const float c = static_cast<float>(columns);
  const float r = static_cast<float>((n + columns - 1) / columns);
  const float by_width = (width - 36.0f - 12.0f * (c - 1.0f)) / c;
  const float by_height = ((height - 64.0f - 12.0f * (r - 1.0f)) / r - 24.0f) / aspect;
  if (std::isnan(by_height)) return by_width;
  return std::min(by_width, by_height);
}

std::pair<std::size_t, float> best_figure_columns(std::size_t n, float width, float height, float aspect) {
  std::size_t best = 1;
  float widest = -std::numeric_limits<float>::infinity();
  // The figures never number more than a handful; the bound keeps a bad count cheap.
  const std::size_t last = std::min<std::size_t>(n, 64);
  for (std::size_t c = 1; c <= last; ++c) {
    const float s = figure_cell_width(n, c, width, height, aspect);
    if (s > widest) {
      widest = s;
      best = c;
    }
  }
  return {best, widest};
}

PageLayout plan_page_layout(const PageLayoutInput& in) {
  PageLayout out;
  const float L = in.left, R = in.right, Y0 = in.top, B = in.bottom;
  const float H = B - Y0;
  const float W = R - L;
  const float E = in.estimate;
  if (W < kWideFrom) {
    out.name = kLayoutNarrow;
    const float A = std::min(std::clamp(0.38f * H, 130.0f, std::max(130.0f, E)), std::max(H - 252.0f, 110.0f));
    out.answer = Rect{L, Y0, R, Y0 + A};
    out.tabs = Rect{L, Y0 + A + 10.0f, R, Y0 + A + 44.0f};
    out.content = Rect{L, Y0 + A + 52.0f, R, B};
    return out;
  }
  const float LW = std::min(600.0f, std::max(360.0f, 0.42f * W));
  const float A = std::clamp(0.5f * H, 140.0f, std::max(140.0f, E));
  out.answer = Rect{L, Y0, L + LW, Y0 + A};
  out.inputs = Rect{L, Y0 + A + 14.0f, L + LW, B};
  const float X = L + LW + 14.0f;
  const float RW = R - X;
  float F = 0.0f;
  if (in.figures == 0) {
    out.name = kLayoutWide;
    F = std::min(0.3f * H, 120.0f);
  } else {
    const std::size_t n = in.figures;
    const float G1 = std::min(std::max(0.64f * H, 220.0f), std::max(H - 184.0f, 0.0f));
    const float S1 = best_figure_columns(n, RW, G1, in.aspect).second;
    if (H < kTallEnough && S1 < kReadableFigure) {
      out.name = kLayoutWideTabs;
      out.tabs = Rect{X, Y0, X + RW, Y0 + 32.0f};
      out.content = Rect{X, Y0 + 40.0f, R, B};
      return out;
    }
    out.name = kLayoutWide;
    const float G = H >= kTallEnough ? std::max(0.64f * H, 220.0f) : G1;
    const auto [C, S] = best_figure_columns(n, RW, G, in.aspect);
    if (n == 1 || S >= kReadableFigure) {
      const float r = static_cast<float>((n + C - 1) / C);
      F = std::min(G, r * (S * in.aspect + 24.0f) + 12.0f * (r - 1.0f) + 70.0f);
    } else {
      F = G;
    }
  }
  out.figures = Rect{X, Y0, X + RW, Y0 + F};
  out.details = Rect{X, Y0 + F + 14.0f, R, B};
  return out;
}

float extend_page_layout(PageLayout& layout, const PageNeeds& needs) {
  // The cards that run to the bottom, each with what it needs.
  std::vector<std::pair<Rect*, float>> to_bottom;
  if (layout.name == std::string_view(kLayoutNarrow)) {
    to_bottom.emplace_back(&layout.content, needs.content);
  } else {
    to_bottom.emplace_back(&layout.inputs, needs.inputs);
    if (layout.name == std::string_view(kLayoutWideTabs)) {
      to_bottom.emplace_back(&layout.content, needs.side);
    } else {
      to_bottom.emplace_back(&layout.details, needs.details);
    }
  }
  float bottom = 0.0f;
  for (const auto& [r, need] : to_bottom) bottom = std::max({bottom, r->bottom, r->top + need});
  for (const auto& [r, need] : to_bottom) r->bottom = bottom;
  return bottom;
}

// [SECTION] Framed groups

FramedGroup begin_framed_group(float left, float right, float margin_x, float margin_y) {
  FramedGroup g;
  ImGuiWindow* window = ImGui::GetCurrentWindow();
  g.left = left;
  g.right = right;
  g.margin_y = margin_y;
  g.top = window->DC.CursorPos.y;
  g.draw_list = window->DrawList;
  g.splitter.Split(g.draw_list, 2);
  g.splitter.SetCurrentChannel(g.draw_list, 1);
  // The contents see the frame's inner width as all there is (their wrapping
  // and right-aligned parts follow it).
  g.saved_content_max = window->ContentRegionRect.Max.x;
  g.saved_work_max = window->WorkRect.Max.x;
  const float inner_right = std::max(right - margin_x, left + margin_x + 1.0f);
  window->ContentRegionRect.Max.x = inner_right;
  window->WorkRect.Max.x = inner_right;
  ImGui::SetCursorScreenPos(ImVec2(left + margin_x, g.top + margin_y));
  ImGui::BeginGroup();
  return g;
}

Rect end_framed_group(FramedGroup& g, Rgba fill, Rgba stroke, float radius, float least_height) {
  ImGui::EndGroup();
  ImGuiWindow* window = ImGui::GetCurrentWindow();
  window->ContentRegionRect.Max.x = g.saved_content_max;
  window->WorkRect.Max.x = g.saved_work_max;
  const float bottom = std::max(ImGui::GetItemRectMax().y + g.margin_y, g.top + least_height);
  const Rect r{g.left, g.top, g.right, bottom};
  g.splitter.SetCurrentChannel(g.draw_list, 0);
  g.draw_list->AddRectFilled(ImVec2(r.left, r.top), ImVec2(r.right, r.bottom), fill.packed(), radius);
  if (stroke.a != 0) {
    g.draw_list->AddRect(ImVec2(r.left + 0.5f, r.top + 0.5f), ImVec2(r.right - 0.5f, r.bottom - 0.5f), stroke.packed(), radius,
                         0, 1.0f);
  }
  g.splitter.Merge(g.draw_list);
  // The frame takes its place in the layout as one item.
  ImGui::SetCursorScreenPos(ImVec2(r.left, r.top));
  ImGui::Dummy(ImVec2(std::max(r.width(), 0.0f), std::max(r.height(), 0.0f)));
  return r;
}

Rect current_clip() {
  const ImRect c = ImGui::GetCurrentWindow()->ClipRect;
  return Rect{c.Min.x, c.Min.y, c.Max.x, c.Max.y};
}

void vertical_space(float points) { ImGui::SetCursorPosY(ImGui::GetCursorPosY() + points); }

float text_width(std::string_view family, float size, std::string_view text) {
  const SizedFont f = family_font(family, size);
  if (f.font == nullptr || text.empty()) return 0.0f;
  return f.font->CalcTextSizeA(f.size, FLT_MAX, 0.0f, text.data(), text.data() + text.size()).x;
}

void hover_text(std::string_view text) {
  if (text.empty()) return;
  // Broken into lines here, to the room the main window leaves, so that the
  // toolkit can always place the tooltip inside it; measured inside the
  // tooltip, in the size it draws its text at, whatever scale the calling
  // window has set for its own texts.
  ImGui::BeginTooltip();
  const ImGuiStyle& style = ImGui::GetStyle();
  const ImVec2 screen = ImGui::GetIO().DisplaySize;
  const float size = ImGui::GetFontSize();
  const TooltipRoom room = tooltip_room(screen.x, screen.y, size, style.WindowPadding.x, style.WindowPadding.y);
  ImFont* font = ImGui::GetFont();
  const auto width_of = [&](std::string_view s) {
    return font != nullptr ? font->CalcTextSizeA(size, FLT_MAX, 0.0f, s.data(), s.data() + s.size()).x : 0.0f;
  };
  std::string shown;
  for (const std::string& line : fit_text_box(text, width_of, room.width, room.lines)) {
    if (!shown.empty()) shown += '\n';
    shown += line;
  }
  ImGui::TextUnformatted(shown.data(), shown.data() + shown.size());
  ImGui::EndTooltip();
}

Rect cut_line(std::string_view text, Rgba color, bool bold, float size, float max_width) {
  const ImVec2 at = ImGui::GetCursorScreenPos();
  const SizedFont f = family_font(bold ? math::kBoldFamily : math::kProportionalFamily, size);
  const float room = std::max(max_width, 1.0f);
  const float width = std::min(text_width(bold ? math::kBoldFamily : math::kProportionalFamily, size, text), room);
  const float height = f.font != nullptr ? f.size : size;
  ImGui::Dummy(ImVec2(std::max(width, 1.0f), height));
  paint_text_line(text, color, bold, at.x, at.y, size, room);
  return Rect{at.x, at.y, at.x + std::max(width, 1.0f), at.y + height};
}

namespace {

// [SECTION] The page

const std::string& model_display(std::string_view model) {
  static const std::string none;
  for (const IndexModel& m : load_model_index()) {
    if (m.id == model) return m.display;
  }
  return none;
}

bool same_capability(const SearchRow& row, std::string_view model, std::string_view key) {
  return std::string_view(row.model) == model && row.key == key;
}

// The not-read card above everything; what it asked for goes to `pending`.
void not_read_frame(DesktopApp& app, const Palette& p, float left, float right) {
  const NotRead copy = *app.not_read;
  FramedGroup g = begin_framed_group(left, right, 16.0f, 12.0f);
  NotReadChoice choice;
  not_read_card(copy, app.question, app.view, p, app.screen, choice);
  const Rect r = end_framed_group(g, p.bad_bg, color_at(p.bad, 35.0f), 12.0f);
  record_region(app, "not_read", r, current_clip());
  vertical_space(10.0f);
  if (choice.close) app.pending.push_back(action::CloseReading{});
  if (choice.chosen) app.pending.push_back(action::ReadingChoice{static_cast<std::uint64_t>(*choice.chosen)});
}

// A row of tab chips; a click queues the tab, which shows from the next frame.
void tab_row(DesktopApp& app, const Palette& p, const Rect& area, const char* id,
             std::initializer_list<std::tuple<action::TabChoice, std::string, bool>> tabs, PageOutput& out) {
  ImGui::SetCursorScreenPos(ImVec2(area.left, area.top));
  const ImGuiWindowFlags flags = ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoScrollWithMouse |
                                 ImGuiWindowFlags_NoBackground;
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
  if (ImGui::BeginChild(id, ImVec2(std::max(area.width(), 1.0f), std::max(area.height(), 1.0f)), false, flags)) {
    const Rect clip = current_clip();
    bool first = true;
    for (const auto& [tab, text, selected] : tabs) {
      if (!first) ImGui::SameLine(0.0f, 8.0f);
      first = false;
      const Response r = tab_chip(p, text, selected);
      const char* name = tab == action::TabChoice::Inputs    ? "tab:inputs"
                         : tab == action::TabChoice::Figures ? "tab:figures"
                                                             : "tab:explanation";
      record_region(app, name, Rect{r.min.x, r.min.y, r.max.x, r.max.y}, clip);
      if (r.clicked) out.actions.push_back(action::Tab{tab});
    }
  }
  ImGui::EndChild();
  ImGui::PopStyleVar();
}

// Whether the reading card shows, and whether as the question's first
// reading: it shows when the question was read as this capability or as
// one of its alternatives.
std::pair<bool, bool> reading_shown(const DesktopApp& app, const CapabilityPage& page) {
  bool show_reading = false;
  bool primary = false;
  if (app.reading && app.reading_target &&
      *app.reading_target == ModelTarget{std::string(page.model.id), page.key}) {
    primary = same_capability(app.reading->capability, page.model.id, page.key);
    show_reading = primary || std::any_of(app.reading->alternatives.begin(), app.reading->alternatives.end(),
                                           [&](const SearchRow& r) { return same_capability(r, page.model.id, page.key); });
  }
  return {show_reading, primary};
}

// What the cards that run to the page's bottom need at least, for the
// layout planned.
// The width of the stacked figures of the narrow layout's figures tab: the
// first figure whole in the room under the tab row, when it can be readable
// that way. The room is what the view showed below the row when the tab was
// chosen (`view` points high, from the row down, before that).
float figures_tab_width(const CapabilityPage& page, const PageLayout& layout, float view) {
  if (page.figures.empty()) return layout.content.width() - 36.0f;
  const auto [w, h] = page.figures.front().natural_size;
  const float room = page.figures_room ? *page.figures_room : view - (layout.content.top - layout.tabs.top);
  return stacked_figure_width(layout.content.width(), room, h / w, kReadableFigure);
}

PageNeeds page_needs(const CapabilityPage& page, const PageLayout& layout, float view) {
  PageNeeds needs;
  needs.inputs = inputs_card_height(page.form, layout.inputs.width());
  needs.details = kLeastDetails;
  needs.side = kLeastSideCard;
  if (layout.name != std::string_view(kLayoutNarrow)) return needs;
  switch (page.tab) {
  case PageTab::Inputs: needs.content = inputs_card_height(page.form, layout.content.width()); break;
  case PageTab::Figures: {
    if (page.figures.empty()) break;
    const auto [w, h] = page.figures.front().natural_size;
    needs.content = stacked_figures_height(page.figures.size(), figures_tab_width(page, layout, view), h / w);
    break;
  }
  case PageTab::Explanation: needs.content = kLeastSideCard; break;
  }
  return needs;
}

// The answer, inputs, figures and explanation cards below the header, laid
// out for the room left: side by side, or behind tabs when narrow. A card
// that would get less than it needs makes the page longer instead (it
// scrolls as a whole). Returns the page's bottom.
float page_cards(DesktopApp& app, const Palette& p, CapabilityPage& page, float L, float R, float T, float B,
                 const std::optional<std::string>& focus, PageOutput& out) {
  PageLayoutInput in;
  in.left = L;
  in.right = R;
  in.top = ImGui::GetCursorScreenPos().y;
  in.bottom = B;
  in.figures = page.figures.size();
  if (!page.figures.empty()) {
    const auto [w, h] = page.figures.front().natural_size;
    in.aspect = h / w;
  }
  in.estimate = answer_room(page);
  PageLayout layout = plan_page_layout(in);
  // The page keeps its length while its layout and size stay, whatever the
  // tab: a card that shrinks (a refusal's figures gone, another tab) does not
  // pull a scrolled page back, which would move the form or the tab row
  // under the pointer.
  const std::string room_key = fmt::format("{}|{}|{}", layout.name, std::lround(R - L), std::lround(B - in.top));
  if (room_key != page.page_room_key) {
    page.page_room_key = room_key;
    page.page_room = 0.0f;
    page.figures_room.reset();
  }
  // The figures tab just chosen: its figures fit the room the view shows
  // below the tab row where it stands; the page does not scroll for them.
  if (std::exchange(page.measure_figures_room, false) && layout.name == std::string_view(kLayoutNarrow)) {
    page.figures_room = ImGui::GetCurrentWindow()->InnerRect.Max.y - layout.content.top;
  }
  const PageNeeds needs = page_needs(page, layout, B - T);
  float bottom = extend_page_layout(layout, needs);
  page.page_room = std::max(page.page_room, bottom - in.top);
  if (in.top + page.page_room > bottom) {
    PageNeeds held = needs;
    const float to = in.top + page.page_room;
    held.inputs = std::max(held.inputs, to - layout.inputs.top);
    held.content = std::max(held.content, to - layout.content.top);
    held.side = std::max(held.side, to - layout.content.top);
    held.details = std::max(held.details, to - layout.details.top);
    bottom = extend_page_layout(layout, held);
  }
  app.screen.layout = layout.name;
  const std::string figures_tab = fmt::format("Figures ({})", page.figures.size());
  answer_section(app, p, layout.answer, page, out);
  if (layout.name == std::string_view(kLayoutNarrow)) {
    tab_row(app, p, layout.tabs, "##page_tabs",
            {{action::TabChoice::Inputs, "Inputs", page.tab == PageTab::Inputs},
             {action::TabChoice::Figures, figures_tab, page.tab == PageTab::Figures},
             {action::TabChoice::Explanation, "What this means", page.tab == PageTab::Explanation}},
            out);
    switch (page.tab) {
    case PageTab::Inputs: inputs_section(app, p, layout.content, page, focus, out); break;
    case PageTab::Figures: {
      const float width = figures_tab_width(page, layout, B - T);
      figures_section(app, p, layout.content, page, out, width);
      break;
    }
    case PageTab::Explanation: details_section(app, p, layout.content, page); break;
    }
  } else {
    inputs_section(app, p, layout.inputs, page, focus, out);
    if (layout.name == std::string_view(kLayoutWideTabs)) {
      const bool figures = page.side_tab != PageTab::Explanation;
      tab_row(app, p, layout.tabs, "##side_tabs",
              {{action::TabChoice::Figures, figures_tab, figures},
               {action::TabChoice::Explanation, "What this means", !figures}},
              out);
      if (figures) {
        figures_section(app, p, layout.content, page, out);
      } else {
        details_section(app, p, layout.content, page);
      }
    } else {
      figures_section(app, p, layout.figures, page, out);
      details_section(app, p, layout.details, page);
    }
  }
  return bottom;
}

// The page from its header down; `B` is where the visible part of the page
// ends. Returns the page's bottom (below `B` when the page scrolls) and puts
// the title's rectangle, before clipping, in `title_out`.
float page_of(DesktopApp& app, const Palette& p, CapabilityPage& page, float L, float R, float T, float B,
              Rect& title_out) {
  // The focus request is this page's, whatever the page shows.
  const std::optional<std::string> focus = std::exchange(app.focus_input, std::nullopt);
  PageOutput out;
  section_label(p.text_faint, fmt::format("{} · {}", model_display(page.model.id), page.topic));
  const Rect title = cut_line(page.title, p.text, true, 23.0f, R - L);
  title_out = title;
  record_region(app, "capability_name", title, current_clip());
  const auto [show_reading, primary] = reading_shown(app, page);
  // Purpose line, when there is room for it beside the reading card.
  if (page.card != nullptr && !page.card->purpose.empty() && (B - T > 760.0f || !show_reading)) {
    cut_line(page.card->purpose, p.text_dim, false, 14.5f, R - L);
    if (ImGui::IsItemHovered()) hover_text(page.card->purpose);
  }
  vertical_space(6.0f);
  if (show_reading) {
    const Reading reading = *app.reading;
    const std::string question = app.question;
    // A new width wraps the card anew: its room is measured again.
    if (std::lround(R - L) != page.reading_room_width) {
      page.reading_room_width = std::lround(R - L);
      page.reading_room = 0.0f;
    }
    FramedGroup g = begin_framed_group(L, R, 16.0f, 8.0f);
    reading_card(question, reading, primary, page, p, app.screen, out);
    // The card keeps the height it had: the reader's message giving way
    // leaves its place, so nothing below moves.
    const Rect r = end_framed_group(g, p.card, p.border, 12.0f, page.reading_room);
    page.reading_room = std::max(page.reading_room, r.height());
    record_region(app, "reading", r, current_clip());
    vertical_space(10.0f);
  }
  const float bottom = page_cards(app, p, page, L, R, T, B, focus, out);
  // An edit computes once the inputs have been still for a while.
  if (out.inputs_changed) {
    page.edited = true;
    page.changed_by_user = true;
    app.last_input_change = Clock::now();
    if (app.host) app.host->request_repaint_after(kComputeDelay);
  }
  // What the cards asked for applies after the frame.
  for (action::Action& a : out.actions) app.pending.push_back(std::move(a));
  return bottom;
}

// The page's own scroll bar, in the central panel's right margin: the page
// keeps its width whether it scrolls or not.
void page_scroll_bar(ImGuiWindow* area, float right, float top, float bottom) {
  const float avail = area->InnerRect.GetHeight();
  const float contents = area->ContentSize.y + area->WindowPadding.y * 2.0f;
  if (!(contents > avail + 0.5f)) return;
  const ImRect bb(ImVec2(right + 4.0f, top), ImVec2(right + 12.0f, bottom));
  ImGui::PushClipRect(bb.Min, bb.Max, false);
  ImS64 scroll = static_cast<ImS64>(area->Scroll.y);
  if (ImGui::ScrollbarEx(bb, ImGui::GetID("##page_scroll_bar"), ImGuiAxis_Y, &scroll, static_cast<ImS64>(avail),
                         static_cast<ImS64>(contents), ImDrawFlags_RoundCornersAll)) {
    area->Scroll.y = static_cast<float>(scroll);
  }
  ImGui::PopClipRect();
}

// The open page in one scroll area: a window shorter than the page scrolls
// it as a whole. The inputs card holds the whole form, so a script's scroll
// of "inputs" moves the page, and the page's offset is the form's.
void scrolled_page(DesktopApp& app, const Palette& palette, CapabilityPage& page, float L, float R, float T, float B) {
  std::optional<float> y;
  if (app.last_screen.scroll_offsets.contains("inputs")) y = apply_scroll_request(app, "inputs");
  // The toolkit scrolls the field an ask focuses into view a frame or two
  // after the request; the page watches that scroll below.
  constexpr int kAskScrollFrames = 4;
  if (app.focus_input) page.ask_scroll_frames = kAskScrollFrames;
  ImGui::PushID(static_cast<int>(page.page_serial & 0x7fffffffu));
  if (y) ImGui::SetNextWindowScroll(ImVec2(-1.0f, *y));
  ImGui::SetCursorScreenPos(ImVec2(L, T));
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0.0f, 0.0f));
  const ImVec2 size(std::max(R - L, 1.0f), std::max(B - T, 1.0f));
  ImGui::BeginChild("##page", size, false, ImGuiWindowFlags_NoBackground | ImGuiWindowFlags_NoScrollbar);
  ImGui::PopStyleVar();
  ImGuiWindow* area = ImGui::GetCurrentWindow();
  // Where the page starts in the scrolled area, and where its visible part ends.
  const float top = ImGui::GetCursorScreenPos().y;
  const float visible_bottom = top + (B - T);
  if (app.not_read) not_read_frame(app, palette, L, R);
  const float page_top = ImGui::GetCursorScreenPos().y;
  Rect title;
  const float bottom = page_of(app, palette, page, L, R, page_top, visible_bottom, title);
  // The page's length, for the scroll area: once scrolled past the title's
  // top, long enough to take the title wholly past, so that the page's end
  // never holds it cut under the top bar.
  const float scroll = ImGui::GetScrollY();
  const float title_top = title.top - top, title_bottom = title.bottom - top;  // in the scrolled area
  float length = bottom - top;
  if (scroll > title_top) length = std::max(length, std::ceil(title_bottom) + (B - T));
  ImGui::SetCursorScreenPos(ImVec2(L, top));
  ImGui::Dummy(ImVec2(1.0f, std::max(length, 1.0f)));
  // A scroll that brings the asked-for field into view never leaves the
  // title cut under the top bar: when the field needs the page higher than
  // the title allows, the page goes on until the title is wholly past. The
  // watch lasts until the answer the ask started is in.
  if (page.ask_scroll_frames > 0) {
    if (!page.computing && page.result) --page.ask_scroll_frames;
    if (scroll > title_top && scroll < title_bottom) ImGui::SetScrollY(std::ceil(title_bottom));
  }
  const float offset = ImGui::GetScrollY();
  if (app.screen.layout != std::string_view(kLayoutNarrow) || page.tab == PageTab::Inputs) {
    remember_scroll_offset(app, "inputs", offset);
  }
  ImGui::EndChild();
  page_scroll_bar(area, R, T, B);
  ImGui::PopID();
}

} // namespace

void capability_page(DesktopApp& app, const Palette& palette) {
  // The central panel's room.
  const ImVec2 at = ImGui::GetCursorScreenPos();
  const ImVec2 room = ImGui::GetContentRegionAvail();
  const float L = at.x;
  const float R = at.x + std::max(room.x, 0.0f);
  const float B = at.y + std::max(room.y, 0.0f);
  if (CapabilityPage* page = app.page()) {
    scrolled_page(app, palette, *page, L, R, at.y, B);
    return;
  }
  // The not-read card above the model's page.
  if (app.not_read) not_read_frame(app, palette, L, R);
  const float T = ImGui::GetCursorScreenPos().y;
  const auto* overview = std::get_if<OverviewView>(&app.view);
  model_overview_page(app, palette, overview != nullptr ? overview->model : kCivilModelId, Rect{L, T, R, std::max(B, T)},
                      current_clip());
}

} // namespace zu::desktop
