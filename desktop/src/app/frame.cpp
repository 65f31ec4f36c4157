#include "app/frame.h"

#include <algorithm>
#include <cmath>

#include <SDL_scancode.h>
#include <fmt/format.h>
#include <imgui_internal.h>
#include <imgui_stdlib.h>

#include "app/apply_action.h"
#include "app/panels.h"
#include "app/scroll.h"
#include "app/start_work.h"
#include "app/widgets.h"
#include "main/datafolder.h"
#include "main/renderer.h"
#include "math/math_fonts.h"
#include "zu/base/text.h"

namespace zu::desktop {

// [SECTION] Index of this file
// - Worker messages
// - Keys
// - Regions and panel frames
// - Panels: top bar, navigation, ask, central
// - Modal windows: enlarged figure, About
// - update_frame

std::string figure_texture_name(std::uint64_t generation, std::uint64_t index, bool enlarged) {
  return fmt::format("fig-{}-{}-{}", generation, index, enlarged ? "true" : "false");
}

void record_region(DesktopApp& app, const std::string& name, const Rect& r, const Rect& clip) {
  const Rect c = intersect(r, clip);
  if (c.width() > 0.0f && c.height() > 0.0f) app.screen.regions[name] = c;
}

void text_in(Rgba color, const char* family, float size, std::string_view text, bool wrapped) {
  const SizedFont f = family_font(family, size);
  ImGui::PushFont(f.font);
  const float base = f.font->FontSize * ImGui::GetIO().FontGlobalScale;
  ImGui::SetWindowFontScale(base > 0.0f ? f.size / base : 1.0f);
  ImGui::PushStyleColor(ImGuiCol_Text, color.normalised());
  if (wrapped) {
    ImGui::PushTextWrapPos(0.0f);
    ImGui::TextUnformatted(text.data(), text.data() + text.size());
    ImGui::PopTextWrapPos();
  } else {
    ImGui::TextUnformatted(text.data(), text.data() + text.size());
  }
  ImGui::PopStyleColor();
  ImGui::SetWindowFontScale(1.0f);
  ImGui::PopFont();
}

namespace {

constexpr float kTopBarHeight = 52.0f;
constexpr float kNavMinWidth = 230.0f;
constexpr float kNavMaxWidth = 440.0f;
// The ask panel: its margins around a two-line box.
constexpr float kAskBoxHeight = 64.0f;
constexpr float kAskPanelHeight = 8.0f + kAskBoxHeight + 10.0f;

template <class... F>
struct Overloaded : F... {
  using F::operator()...;
};
template <class... F>
Overloaded(F...) -> Overloaded<F...>;

// [SECTION] Worker messages

void take_raster(DesktopApp& app, FigureRaster& m) {
  CapabilityPage* page = app.page();
  if (m.generation != app.compute_generation || page == nullptr || m.index >= page->figures.size()) return;
  PageFigure& figure = page->figures[m.index];
  TextureSlot& slot = m.enlarged ? figure.enlarged_slot : figure.card_slot;
  slot.waiting = false;
  if (m.image && app.host) {
    if (TextureHandle t = app.host->upload_texture(figure_texture_name(m.generation, m.index, m.enlarged), *m.image)) {
      slot.texture = std::move(t);
    }
  }
  // A failed raster still records what was tried, so it is not asked again.
  slot.width = m.width;
  slot.dark = m.dark;
}

void take_computed(DesktopApp& app, Computed& m) {
  CapabilityPage* page = app.page();
  if (m.generation != app.compute_generation || page == nullptr) return;
  page->computing = false;
  page->result = std::move(m.result);
  std::vector<PageFigure> figures;
  figures.reserve(m.figures.size());
  for (std::size_t i = 0; i < m.figures.size(); ++i) {
    FigureRecord& record = m.figures[i];
    PageFigure f;
    f.slug = std::move(record.slug);
    f.title = std::move(record.title);
    f.caption = std::move(record.caption);
    f.svg = std::move(record.svg);
    if (record.raster) {
      f.natural_size = {std::max(record.raster->svg_width, 1.0f), std::max(record.raster->svg_height, 1.0f)};
      if (app.host) {
        f.card_slot.texture = app.host->upload_texture(fmt::format("fig-{}-{}-first", m.generation, i), *record.raster);
      }
      f.card_slot.width = record.raster->width;
      f.card_slot.dark = m.dark;
    }
    figures.push_back(std::move(f));
  }
  page->figures = std::move(figures);
  if (page->selected_figure >= page->figures.size()) page->selected_figure = 0;
  if (const std::optional<std::uint64_t> want = std::exchange(app.enlarge_request, std::nullopt);
      want && *want < page->figures.size()) {
    app.enlarged_figure = static_cast<std::size_t>(*want);
  }
}

void take_read(DesktopApp& app, Read& m) {
  if (m.generation != app.ask_generation) return;
  app.reading_busy = false;
  app.question = std::move(m.question);
  if (auto* reading = std::get_if<Reading>(&m.reading)) {
    app.not_read.reset();
    app.reading = std::move(*reading);
    const std::string model = app.reading->capability.model;
    const std::string key = app.reading->capability.key;
    open_reading(app, model, key);
    return;
  }
  app.reading.reset();
  app.not_read = std::move(std::get<NotRead>(m.reading));
  if (!app.not_read->closest.empty()) {
    const SearchRow first = app.not_read->closest.front();
    open_capability(app, first.model, first.key, true);
  }
}

void drain_worker_channel(DesktopApp& app) {
  for (WorkerMessage& message : app.worker_rx->drain()) {
    std::visit(Overloaded{[&](FigureRaster& m) { take_raster(app, m); }, [&](Computed& m) { take_computed(app, m); },
                          [&](Read& m) { take_read(app, m); }},
               message);
  }
}

// [SECTION] Keys

enum class Mod : std::uint8_t { None, Ctrl };

bool command_held(const ImGuiIO& io) { return io.KeyCtrl || io.KeySuper; }

// A press of the key this frame with exactly the modifier asked for, taken
// out of the frame's input so that no widget sees it.
bool consume_key(int scancode, Mod mod, bool allow_shift = true) {
  ImGuiIO& io = ImGui::GetIO();
  if (scancode < 0 || scancode >= IM_ARRAYSIZE(io.KeysDown)) return false;
  if (io.KeysDownDuration[scancode] != 0.0f) return false;
  if ((mod == Mod::Ctrl) != command_held(io)) return false;
  if (!allow_shift && io.KeyShift) return false;
  io.KeysDown[scancode] = false;
  io.KeysDownDuration[scancode] = -1.0f;
  io.KeysDownDurationPrev[scancode] = -1.0f;
  return true;
}

bool enter_pressed(int* which = nullptr) {
  const ImGuiIO& io = ImGui::GetIO();
  for (int k : {static_cast<int>(SDL_SCANCODE_RETURN), static_cast<int>(SDL_SCANCODE_KP_ENTER)}) {
    if (io.KeysDownDuration[k] == 0.0f) {
      if (which != nullptr) *which = k;
      return true;
    }
  }
  return false;
}

bool consume_enter(Mod mod, bool allow_shift) {
  return consume_key(SDL_SCANCODE_RETURN, mod, allow_shift) || consume_key(SDL_SCANCODE_KP_ENTER, mod, allow_shift);
}

// [SECTION] Regions and panel frames

Rect window_rect() {
  const ImVec2 p = ImGui::GetWindowPos();
  const ImVec2 s = ImGui::GetWindowSize();
  return Rect{p.x, p.y, p.x + s.x, p.y + s.y};
}

Rect item_rect() {
  const ImVec2 a = ImGui::GetItemRectMin();
  const ImVec2 b = ImGui::GetItemRectMax();
  return Rect{a.x, a.y, b.x, b.y};
}

constexpr ImGuiWindowFlags kPanelFlags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove |
                                         ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoBringToFrontOnFocus |
                                         ImGuiWindowFlags_NoFocusOnAppearing;

// A panel: a fixed window of its own with a fill, inner margins and an
// optional stroke along the edge it shares with the rest.
struct PanelFrame {
  Rect rect;
  Rgba fill;
  ImVec4 margin;  // left, right, top, bottom
};

bool begin_panel(const char* id, const PanelFrame& f) {
  ImGui::SetNextWindowPos(ImVec2(f.rect.left, f.rect.top));
  ImGui::SetNextWindowSize(ImVec2(std::max(f.rect.width(), 1.0f), std::max(f.rect.height(), 1.0f)));
  ImGui::PushStyleColor(ImGuiCol_WindowBg, f.fill.normalised());
  ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, 0.0f);
  ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0.0f);
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(f.margin.x, f.margin.z));
  const bool open = ImGui::Begin(id, nullptr, kPanelFlags);
  ImGui::PopStyleVar(3);
  ImGui::PopStyleColor();
  return open;
}

// [SECTION] Panels

struct Frame {
  Palette palette;
  Rect screen_rect;
  bool nav_shown = false;
  bool narrow = false;
  bool ask_requested = false;
  std::vector<std::pair<std::string, Rect>> region_list;
  std::optional<action::Action> window_action;
};

void top_bar(DesktopApp& app, Frame& fr) {
  const PanelFrame frame{Rect{0, 0, fr.screen_rect.right, kTopBarHeight}, fr.palette.panel, ImVec4(14, 14, 0, 0)};
  if (begin_panel("##top_bar", frame)) {
    const Palette& p = fr.palette;
    ImDrawList* dl = ImGui::GetWindowDrawList();
    // The separator line along the bottom edge.
    dl->PushClipRect(ImVec2(0, 0), ImVec2(fr.screen_rect.right, kTopBarHeight), false);
    dl->AddLine(ImVec2(0, kTopBarHeight - 0.5f), ImVec2(fr.screen_rect.right, kTopBarHeight - 0.5f), p.border.packed(), 1.0f);
    dl->PopClipRect();
    top_bar_content(app, p, fr.nav_shown, fr.screen_rect);
  }
  ImGui::End();
  record_region(app, "top_bar", frame.rect, fr.screen_rect);
}

// The panel's slide towards shown or hidden; returns its width this frame.
float animate_navigation(DesktopApp& app, const Frame& fr) {
  const float target = fr.nav_shown ? 1.0f : 0.0f;
  const float duration = app.styles.current().animation_time;
  if (app.nav_openness < 0.0f || duration <= 0.0f) {
    app.nav_openness = target;
  } else if (app.nav_openness != target) {
    const float step = ImGui::GetIO().DeltaTime / duration;
    app.nav_openness = target > app.nav_openness ? std::min(target, app.nav_openness + step)
                                                 : std::max(target, app.nav_openness - step);
    if (app.host) app.host->request_repaint();
  }
  app.nav_width = std::clamp(app.nav_width, kNavMinWidth, kNavMaxWidth);
  return std::round(app.nav_width * app.nav_openness);
}

// The panel's right edge: dragged, it sets the panel's width within its range.
void resize_handle(DesktopApp& app, const Rect& panel) {
  constexpr float kGrip = 6.0f;
  ImGui::PushClipRect(ImVec2(panel.left, panel.top), ImVec2(panel.right, panel.bottom), false);
  ImGui::SetCursorScreenPos(ImVec2(panel.right - kGrip, panel.top));
  ImGui::InvisibleButton("##nav_resize", ImVec2(kGrip, std::max(panel.height(), 1.0f)));
  if (ImGui::IsItemActive()) {
    app.nav_width = std::clamp(app.nav_width + ImGui::GetIO().MouseDelta.x, kNavMinWidth, kNavMaxWidth);
  }
  if (ImGui::IsItemHovered() || ImGui::IsItemActive()) ImGui::SetMouseCursor(ImGuiMouseCursor_ResizeEW);
  ImGui::PopClipRect();
}

void navigation(DesktopApp& app, Frame& fr, float width) {
  if (width <= 0.0f) return;
  const float height = fr.screen_rect.bottom - kTopBarHeight;
  const PanelFrame frame{Rect{0, kTopBarHeight, width, kTopBarHeight + height}, fr.palette.panel, ImVec4(12, 10, 14, 10)};
  const bool fully_open = app.nav_openness >= 1.0f;
  if (begin_panel("##navigation", frame)) {
    ImDrawList* dl = ImGui::GetWindowDrawList();
    dl->PushClipRect(ImVec2(0, kTopBarHeight), ImVec2(width, fr.screen_rect.bottom), false);
    dl->AddLine(ImVec2(width - 0.5f, kTopBarHeight), ImVec2(width - 0.5f, fr.screen_rect.bottom), fr.palette.border.packed(), 1.0f);
    dl->PopClipRect();
    // The content waits for the end of the slide; a focus request waits with it.
    if (fully_open) {
      navigation_content(app, fr.palette, fr.screen_rect);
      if (!app.automated) resize_handle(app, frame.rect);
    }
  }
  ImGui::End();
  if (fully_open) record_region(app, "navigation", frame.rect, fr.screen_rect);
}

// Up and Down browse the questions asked, while the box holds no typed text.
void history_keys(DesktopApp& app) {
  if (app.ask_text.find('\n') != std::string::npos || app.ask_history.empty()) return;
  if (!app.ask_text.empty() && !app.history_pos) return;
  if (consume_key(SDL_SCANCODE_UP, Mod::None)) {
    const std::size_t pos = app.history_pos ? (*app.history_pos > 0 ? *app.history_pos - 1 : 0) : app.ask_history.size() - 1;
    app.history_pos = pos;
    app.ask_text = app.ask_history[pos];
    app.ask_text_replaced = true;
  } else if (app.history_pos && consume_key(SDL_SCANCODE_DOWN, Mod::None)) {
    const std::size_t next = *app.history_pos + 1;
    if (next < app.ask_history.size()) {
      app.history_pos = next;
      app.ask_text = app.ask_history[next];
    } else {
      app.history_pos.reset();
      app.ask_text.clear();
    }
    app.ask_text_replaced = true;
  }
}

int replace_field_text(ImGuiInputTextCallbackData* data) {
  auto* app = static_cast<DesktopApp*>(data->UserData);
  if (data->EventFlag != ImGuiInputTextFlags_CallbackAlways || !app->ask_text_replaced) return 0;
  const std::string text = app->ask_text;
  data->DeleteChars(0, data->BufTextLen);
  data->InsertChars(0, text.data(), text.data() + text.size());
  return 0;
}

void ask_panel(DesktopApp& app, Frame& fr, float left) {
  const Palette& p = fr.palette;
  const float top = fr.screen_rect.bottom - kAskPanelHeight;
  const PanelFrame frame{Rect{left, top, fr.screen_rect.right, fr.screen_rect.bottom}, p.bg, ImVec4(18, 18, 8, 10)};
  if (begin_panel(kAskFieldId, frame)) {
    const std::string example = pick_example_question(app);
    const float button_width = fr.narrow ? 72.0f : 96.0f;
    const float box_width = std::max(frame.rect.width() - 36.0f - button_width - 10.0f, 40.0f);
    const ImVec2 box_min = ImGui::GetCursorScreenPos();
    // The box: a card with the accent stroke while focused.
    ImGui::PushStyleColor(ImGuiCol_FrameBg, p.card.normalised());
    ImGui::PushStyleColor(ImGuiCol_Border, (app.ask_field_focused ? p.accent : p.border).normalised());
    ImGui::PushStyleVar(ImGuiStyleVar_FrameRounding, 12.0f);
    if (app.focus_ask) {
      ImGui::SetKeyboardFocusHere();
      app.focus_ask = false;
    }
    // The field keeps its own copy while it is being edited: a text put in
    // by the history keys is pushed into that copy.
    ImGuiInputTextFlags flags = app.ask_text_replaced ? ImGuiInputTextFlags_CallbackAlways : 0;
    ImGui::InputTextMultiline(kAskFieldId, &app.ask_text, ImVec2(box_width, kAskBoxHeight), flags, replace_field_text, &app);
    app.ask_text_replaced = false;
    app.ask_field_focused = ImGui::IsItemActive();
    if (ImGui::IsItemEdited()) app.history_pos.reset();
    fr.region_list.emplace_back("ask_box", item_rect());
    ImGui::PopStyleVar();
    ImGui::PopStyleColor(2);
    // The hint: the example question, while the box is empty.
    if (app.ask_text.empty()) {
      paint_text_line(example, p.text_faint, false, box_min.x + 12.0f, box_min.y + 8.0f, 14.5f, box_width - 24.0f);
    }
    ImGui::SameLine(0.0f, 10.0f);
    const Response ask = primary_button(p, app.reading_busy ? "Reading…" : "Ask",
                                        !app.reading_busy && !zu::trim_white_space(app.ask_text).empty(), button_width, kAskBoxHeight);
    fr.region_list.emplace_back("ask_button", Rect{ask.min.x, ask.min.y, ask.max.x, ask.max.y});
    if (ask.clicked) fr.ask_requested = true;
  }
  ImGui::End();
}

void page_content(DesktopApp& app, const Palette& p, const CapabilityPage& page) {
  if (!page.topic.empty()) section_label(p.text_faint, page.topic);
  text_in(p.text, "bold", 22.0f, page.title, true);
  if (page.computing) {
    text_in(p.text_dim, "proportional", 14.5f, "Computing…");
  } else if (page.result) {
    text_in(page.result->solved ? p.good : p.bad, "bold", 14.5f, outcome_label(page.result->outcome));
    for (const ComputeValue& v : page.result->values) {
      text_in(p.text, "proportional", 14.5f, fmt::format("{} = {}{}{}", v.name, v.text, v.unit.empty() ? "" : " ", v.unit));
    }
    if (!page.result->solved && !page.result->message.empty()) text_in(p.text_dim, "proportional", 14.5f, page.result->message, true);
  }
  if (primary_button(p, "Compute", true, 120.0f, 36.0f).clicked) app.pending.push_back(action::Compute{});
}

void central(DesktopApp& app, Frame& fr, float left) {
  const PanelFrame frame{Rect{left, kTopBarHeight, fr.screen_rect.right, fr.screen_rect.bottom - kAskPanelHeight}, fr.palette.bg,
                         ImVec4(18, 18, 16, 6)};
  if (begin_panel("##content", frame)) {
    if (const CapabilityPage* page = app.page()) {
      page_content(app, fr.palette, *page);
    } else {
      const auto* o = std::get_if<OverviewView>(&app.view);
      const ImVec2 at = ImGui::GetCursorScreenPos();
      const ImVec2 room = ImGui::GetContentRegionAvail();
      const Rect page_rect{at.x, at.y, at.x + std::max(room.x, 0.0f), at.y + std::max(room.y, 0.0f)};
      const ImRect clip = ImGui::GetCurrentWindow()->ClipRect;
      model_overview_page(app, fr.palette, o != nullptr ? o->model : kCivilModelId, page_rect,
                          intersect(Rect{clip.Min.x, clip.Min.y, clip.Max.x, clip.Max.y}, fr.screen_rect));
    }
  }
  ImGui::End();
  record_region(app, "content", frame.rect, fr.screen_rect);
}

// [SECTION] Modal windows

void set_backdrop(float alpha) { ImGui::GetStyle().Colors[ImGuiCol_ModalWindowDimBg] = ImVec4(0, 0, 0, alpha / 255.0f); }

// Shows the modal `id` while `shown`; true when inside it (call EndPopup).
bool begin_modal(const char* id, bool shown, const Palette& p, float margin) {
  if (shown && !ImGui::IsPopupOpen(id)) ImGui::OpenPopup(id);
  if (!shown && !ImGui::IsPopupOpen(id)) return false;
  const ImGuiIO& io = ImGui::GetIO();
  ImGui::SetNextWindowPos(ImVec2(io.DisplaySize.x * 0.5f, io.DisplaySize.y * 0.5f), ImGuiCond_Always, ImVec2(0.5f, 0.5f));
  ImGui::PushStyleColor(ImGuiCol_PopupBg, p.card.normalised());
  ImGui::PushStyleColor(ImGuiCol_Border, p.border.normalised());
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(margin, margin));
  ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, 16.0f);
  ImGui::PushStyleVar(ImGuiStyleVar_PopupBorderSize, 1.0f);
  const bool open = ImGui::BeginPopupModal(id, nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_AlwaysAutoResize |
                                                              ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoMove);
  ImGui::PopStyleVar(3);
  ImGui::PopStyleColor(2);
  if (open && !shown) {
    ImGui::CloseCurrentPopup();
    ImGui::EndPopup();
    return false;
  }
  return open;
}

// A click on the backdrop, or Escape while this modal is on top with no popup over it.
bool modal_asks_to_close() {
  if (ImGui::IsKeyPressed(SDL_SCANCODE_ESCAPE, false)) return true;
  if (ImGui::IsMouseClicked(ImGuiMouseButton_Left)) {
    const ImVec2 m = ImGui::GetIO().MousePos;
    const ImVec2 a = ImGui::GetWindowPos();
    const ImVec2 s = ImGui::GetWindowSize();
    const bool inside = m.x >= a.x && m.y >= a.y && m.x < a.x + s.x && m.y < a.y + s.y;
    if (!inside && ImGui::IsMousePosValid(&m)) return true;
  }
  return false;
}

void enlarged_window(DesktopApp& app, Frame& fr) {
  if (!app.enlarged_figure) {
    (void)begin_modal("##enlarged", false, fr.palette, 20.0f);
    return;
  }
  CapabilityPage* page = app.page();
  if (page == nullptr || *app.enlarged_figure >= page->figures.size()) {
    app.enlarged_figure.reset();
    (void)begin_modal("##enlarged", false, fr.palette, 20.0f);
    return;
  }
  if (consume_key(SDL_SCANCODE_RIGHT, Mod::None)) fr.window_action = action::NextFigure{};
  if (consume_key(SDL_SCANCODE_LEFT, Mod::None)) fr.window_action = action::PreviousFigure{};
  set_backdrop(app.dark ? 190.0f : 120.0f);
  if (!begin_modal("##enlarged", true, fr.palette, 20.0f)) return;
  const Palette& p = fr.palette;
  const PageFigure& figure = page->figures[*app.enlarged_figure];
  text_in(p.text, "bold", 15.0f, figure.title);
  const TextureSlot& slot = figure.enlarged_slot.texture ? figure.enlarged_slot : figure.card_slot;
  const float w = std::min(figure.natural_size.first * 1.5f, fr.screen_rect.width() - 120.0f);
  const float h = w * figure.natural_size.second / figure.natural_size.first;
  if (slot.texture && w > 0.0f && h > 0.0f) {
    ImGui::Image(slot.texture->id(), ImVec2(w, h));
  } else if (w > 0.0f && h > 0.0f) {
    ImGui::Dummy(ImVec2(w, h));
  }
  bool close = false;
  if (outline_button(p.border, p.text, "Previous").clicked) fr.window_action = action::PreviousFigure{};
  ImGui::SameLine();
  if (outline_button(p.border, p.text, "Next").clicked) fr.window_action = action::NextFigure{};
  ImGui::SameLine();
  close = outline_button(p.border, p.text, "Close").clicked;
  if ((close || modal_asks_to_close()) && !fr.window_action) fr.window_action = action::Close{};
  record_region(app, "enlarged", window_rect(), fr.screen_rect);
  for (auto& [name, rect] : fr.region_list) record_region(app, name, rect, fr.screen_rect);
  fr.region_list.clear();
  ImGui::EndPopup();
}

void about_window(DesktopApp& app, Frame& fr) {
  if (app.about_open) set_backdrop(100.0f);
  if (!begin_modal("##about", app.about_open, fr.palette, 24.0f)) return;
  const bool close = about_contents(fr.palette, app.renderer);
  if (close || modal_asks_to_close()) app.pending.push_back(action::Close{});
  record_region(app, "about", window_rect(), fr.screen_rect);
  ImGui::EndPopup();
}

} // namespace

// [SECTION] update_frame

void update_frame(DesktopApp& app, Clock::time_point now) {
  // 1. What the workers finished, in arrival order.
  drain_worker_channel(app);
  // 2. A new screen report; the last one stays for lookups.
  app.last_screen = std::move(app.screen);
  app.screen = ScreenReport{};
  // 3. FIXME: the automation runner takes its step here once it exists.
  // 4. The frame's colours.
  Frame fr;
  fr.palette = make_palette(app.dark);
  activate_style(app.styles);
  // 5. Focus shortcuts.
  if (consume_key(SDL_SCANCODE_K, Mod::Ctrl)) app.focus_search = true;
  if (consume_key(SDL_SCANCODE_L, Mod::Ctrl)) app.focus_ask = true;
  // 6. Compute keys on an open page with no enlarged figure.
  if (!app.enlarged_figure && app.page() != nullptr) {
    if (consume_enter(Mod::Ctrl, true)) {
      app.pending.push_back(action::Compute{});
    } else if (!ImGui::IsAnyItemActive() && enter_pressed()) {
      app.pending.push_back(action::Compute{});
    }
  }
  // 7. The delayed compute after input changes.
  if (app.last_input_change) {
    const auto elapsed = now > *app.last_input_change
                             ? std::chrono::duration_cast<std::chrono::milliseconds>(now - *app.last_input_change)
                             : std::chrono::milliseconds(0);
    if (elapsed < kComputeDelay) {
      if (app.host) app.host->request_repaint_after(kComputeDelay - elapsed);
    } else {
      start_compute_worker(app);
    }
  }
  // 8. The screen and whether the navigation shows.
  const ImGuiIO& io = ImGui::GetIO();
  fr.screen_rect = Rect{0, 0, std::max(io.DisplaySize.x, 0.0f), std::max(io.DisplaySize.y, 0.0f)};
  fr.nav_shown = app.nav_open ? *app.nav_open : fr.screen_rect.width() >= kNavigationMinWindowWidth;
  fr.narrow = fr.screen_rect.width() < kNarrowWidth;
  if (fr.screen_rect.width() <= 0.0f || fr.screen_rect.height() <= 0.0f) {
    // A window with no area lays nothing out; the queued actions still apply.
  } else {
    // 9. Top bar.
    top_bar(app, fr);
    // 10. Navigation, with its slide.
    const float nav_width = animate_navigation(app, fr);
    navigation(app, fr, nav_width);
    // 11. Ask keys while the ask box has the focus.
    if (app.ask_field_focused) {
      if (consume_enter(Mod::None, false)) fr.ask_requested = true;
      history_keys(app);
    }
    // 12. The ask panel and its regions; an ask when asked with a question.
    ask_panel(app, fr, nav_width);
    for (auto& [name, rect] : fr.region_list) record_region(app, name, rect, fr.screen_rect);
    fr.region_list.clear();
    if (fr.ask_requested && !zu::trim_white_space(app.ask_text).empty()) app.pending.push_back(action::Ask{app.ask_text});
    // 13. The central panel.
    central(app, fr, nav_width);
    // 14. The enlarged-figure window.
    enlarged_window(app, fr);
    if (fr.window_action) app.pending.push_back(std::move(*fr.window_action));
    // 15. The About window.
    about_window(app, fr);
  }
  // 16. The queued actions, in order; those they queue wait for the next frame.
  std::vector<action::Action> pending = std::exchange(app.pending, {});
  for (const action::Action& a : pending) {
    const TextResult<JsonValue> r = apply_action(app, a);
    if (!r.ok()) log_line(fmt::format("{}: {}", action::describe_action(a), r.error().text));
    if (app.host) app.host->request_repaint();
  }
}

} // namespace zu::desktop
