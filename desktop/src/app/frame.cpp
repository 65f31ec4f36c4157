//===- frame.cpp - The window's heartbeat: one call per frame -------------===//

#include "app/frame.h"

#include <algorithm>
#include <cmath>

#include <SDL_scancode.h>
#include <fmt/format.h>
#include <imgui_internal.h>
#include <imgui_stdlib.h>

#include "app/apply_action.h"
#include "app/figure_parts.h"
#include "app/panels.h"
#include "app/scroll.h"
#include "app/start_work.h"
#include "app/widgets.h"
#include "window/datafolder.h"
#include "window/renderer.h"
#include "math/math_fonts.h"
#include "zu/base/overloaded.h"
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
    // Broken at blanks only: the toolkit breaks after a point or a comma
    // too, inside a number ("0." over "00111111"). A point to spare keeps
    // its own wrapping, there for a word longer than the line, from
    // breaking a line measured to fit.
    const std::string lines = wrap_question(text, f, std::max(ImGui::GetContentRegionAvail().x - 1.0f, 1.0f)).shown;
    ImGui::PushTextWrapPos(0.0f);
    ImGui::TextUnformatted(lines.data(), lines.data() + lines.size());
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
// The least width the page and its ask box need beside the navigation: a
// window narrower than the two together (a large zoom) shows the navigation
// over the page rather than squeeze the ask box below its controls.
constexpr float kPageMinWidth = 360.0f;
// The most of the height under the top bar the ask panel takes, and the
// height under which the page gives up its margins.
constexpr float kAskPanelMostShare = 0.4f;
constexpr float kSqueezedPage = 160.0f;

// [SECTION] Worker messages

void take_raster(DesktopApp& app, FigureRaster& m) { take_figure_raster(app, m); }

void take_computed(DesktopApp& app, Computed& m) {
  CapabilityPage* page = app.page();
  if (m.generation != app.compute_generation || page == nullptr) return;
  page->computing = false;
  page->result = std::move(m.result);
  // The user's own form answered: the reader's message has done its work.
  if (page->changed_by_user && page->result->solved && !app.last_input_change) page->reading_settled = true;
  std::vector<PageFigure> figures;
  figures.reserve(m.figures.size());
  for (std::size_t i = 0; i < m.figures.size(); ++i) {
    FigureRecord& record = m.figures[i];
    PageFigure f;
    f.slug = std::move(record.slug);
    f.title = std::move(record.title);
    f.caption = std::move(record.caption);
    f.kind = std::move(record.kind);
    f.svg = std::move(record.svg);
    if (record.raster) {
      f.natural_size = {std::max(record.raster->svg_width, 1.0f), std::max(record.raster->svg_height, 1.0f)};
      if (app.host) {
        f.card_slot.texture = upload_figure_texture(*app.host, fmt::format("fig-{}-{}-first", m.generation, i), *record.raster);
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
    // The closest capability shows its worked example, which answers
    // nothing that was asked.
    if (CapabilityPage* page = app.page()) page->example_for_question = true;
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

bool begin_panel(const char* id, const PanelFrame& f, bool scrollbar = false) {
  ImGui::SetNextWindowPos(ImVec2(f.rect.left, f.rect.top));
  ImGui::SetNextWindowSize(ImVec2(std::max(f.rect.width(), 1.0f), std::max(f.rect.height(), 1.0f)));
  ImGui::PushStyleColor(ImGuiCol_WindowBg, f.fill.normalised());
  ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, 0.0f);
  ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0.0f);
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(f.margin.x, f.margin.z));
  const ImGuiWindowFlags flags = scrollbar ? (kPanelFlags & ~ImGuiWindowFlags_NoScrollbar) : kPanelFlags;
  const bool open = ImGui::Begin(id, nullptr, flags);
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
  // The top of the bottom panel, where the central panel ends.
  float ask_top = 0;
  RegionList region_list;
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

void navigation(DesktopApp& app, Frame& fr, float width, bool covers_page) {
  if (width <= 0.0f) return;
  const float height = fr.screen_rect.bottom - kTopBarHeight;
  const PanelFrame frame{Rect{0, kTopBarHeight, width, kTopBarHeight + height}, fr.palette.panel, ImVec4(12, 10, 14, 10)};
  const bool fully_open = app.nav_openness >= 1.0f;
  if (begin_panel("##navigation", frame)) {
    // Panels keep the order they were first made in; over the page, the
    // navigation comes to the front, under any modal window or popup.
    if (covers_page && !ImGui::IsPopupOpen("", ImGuiPopupFlags_AnyPopupId))
      ImGui::BringWindowToDisplayFront(ImGui::GetCurrentWindow());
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

// The bottom panel: its height follows the ask panel's content (the field
// grows with the question, the hint row comes and goes), but never past
// two fifths of what the top bar leaves: in a short window (a large zoom)
// the page keeps the rest to scroll in, room for a whole input row, and
// the ask panel scrolls what it cannot show.
void bottom_panel(DesktopApp& app, Frame& fr, float left) {
  const Palette& p = fr.palette;
  const float height = ask_panel_height(app, fr.narrow);
  const float most = std::floor(std::max(fr.screen_rect.bottom - kTopBarHeight, 0.0f) * kAskPanelMostShare);
  fr.ask_top = std::max(fr.screen_rect.bottom - std::min(height, most), kTopBarHeight);
  const PanelFrame frame{Rect{left, fr.ask_top, fr.screen_rect.right, fr.screen_rect.bottom}, p.bg, ImVec4(18, 18, 8, 10)};
  if (begin_panel(kAskFieldId, frame, height > most)) {
    ask_panel(app, p, fr.narrow, pick_example_question(app), fr.region_list, fr.ask_requested);
  }
  ImGui::End();
  // A line added or the hint row changed: the next frame fits the panel.
  if (ask_panel_height(app, fr.narrow) != height && app.host) app.host->request_repaint();
}

void central(DesktopApp& app, Frame& fr, float left) {
  // A page squeezed to a few lines (a large zoom in a small window) gives
  // its margins to its content.
  const bool squeezed = fr.ask_top - kTopBarHeight < kSqueezedPage;
  const PanelFrame frame{Rect{left, kTopBarHeight, fr.screen_rect.right, fr.ask_top}, fr.palette.bg,
                         squeezed ? ImVec4(8, 8, 4, 2) : ImVec4(18, 18, 16, 6)};
  if (begin_panel("##content", frame)) capability_page(app, fr.palette);
  ImGui::End();
  record_region(app, "content", frame.rect, fr.screen_rect);
}

// [SECTION] Modal windows

void set_backdrop(float alpha) { ImGui::GetStyle().Colors[ImGuiCol_ModalWindowDimBg] = ImVec4(0, 0, 0, alpha / 255.0f); }

// Shows the modal `id` while `shown`; true when inside it (call EndPopup).
bool begin_modal(const char* id, bool shown, const Palette& p, float margin, bool scrollbar = false) {
  if (shown && !ImGui::IsPopupOpen(id)) ImGui::OpenPopup(id);
  if (!shown && !ImGui::IsPopupOpen(id)) return false;
  const ImGuiIO& io = ImGui::GetIO();
  ImGui::SetNextWindowPos(ImVec2(io.DisplaySize.x * 0.5f, io.DisplaySize.y * 0.5f), ImGuiCond_Always, ImVec2(0.5f, 0.5f));
  ImGui::PushStyleColor(ImGuiCol_PopupBg, p.card.normalised());
  ImGui::PushStyleColor(ImGuiCol_Border, p.border.normalised());
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(margin, margin));
  ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, 16.0f);
  ImGui::PushStyleVar(ImGuiStyleVar_PopupBorderSize, 1.0f);
  // A window taller (or wider) than its room shows a scroll bar when asked
  // to, so that what lies beyond is seen to be there.
  const ImGuiWindowFlags decoration =
      scrollbar ? ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoCollapse |
                      ImGuiWindowFlags_HorizontalScrollbar
                : ImGuiWindowFlags_NoDecoration;
  const bool open = ImGui::BeginPopupModal(
      id, nullptr, decoration | ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoMove);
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
    (void)begin_modal("##enlarged", false, fr.palette, kEnlargedWindowMargin);
    return;
  }
  CapabilityPage* page = app.page();
  if (page == nullptr || *app.enlarged_figure >= page->figures.size()) {
    app.enlarged_figure.reset();
    (void)begin_modal("##enlarged", false, fr.palette, kEnlargedWindowMargin);
    return;
  }
  if (consume_key(SDL_SCANCODE_RIGHT, Mod::None)) fr.window_action = action::NextFigure{};
  if (consume_key(SDL_SCANCODE_LEFT, Mod::None)) fr.window_action = action::PreviousFigure{};
  set_backdrop(app.dark ? 190.0f : 120.0f);
  // The window stays inside the main window, a small margin from its
  // edges, at every size and zoom; what does not fit scrolls (the wheel,
  // or "scroll enlarged").
  ImGui::SetNextWindowSizeConstraints(ImVec2(0.0f, 0.0f),
                                      ImVec2(std::max(fr.screen_rect.width() - 2.0f * kEnlargedScreenMargin, 1.0f),
                                             std::max(fr.screen_rect.height() - 2.0f * kEnlargedScreenMargin, 1.0f)));
  if (const std::optional<float> y = apply_scroll_request(app, "enlarged")) ImGui::SetNextWindowScroll(ImVec2(-1.0f, *y));
  if (!begin_modal("##enlarged", true, fr.palette, kEnlargedWindowMargin, true)) return;
  enlarged_figure_window(app, *page, *app.enlarged_figure, fr.palette, fr.screen_rect, fr.region_list, fr.window_action);
  remember_scroll_offset(app, "enlarged", ImGui::GetScrollY());
  if (modal_asks_to_close() && !fr.window_action) fr.window_action = action::Close{};
  record_region(app, "enlarged", window_rect(), fr.screen_rect);
  // A control records what the window shows of it: one scrolled out of
  // sight, or cut by the window's edge, is not reported whole.
  const ImRect shown = ImGui::GetCurrentWindow()->InnerClipRect;
  const Rect clip = intersect(fr.screen_rect, Rect{shown.Min.x, shown.Min.y, shown.Max.x, shown.Max.y});
  for (auto& [name, rect] : fr.region_list) record_region(app, name, rect, clip);
  fr.region_list.clear();
  ImGui::EndPopup();
}

void about_window(DesktopApp& app, Frame& fr) {
  if (app.about_open) set_backdrop(100.0f);
  // The window stays inside the screen, with a small margin, at any size
  // and zoom.
  constexpr float kScreenMargin = 12.0f, kWindowMargin = 24.0f;
  const AboutRoom room{fr.screen_rect.width() - 2.0f * (kScreenMargin + kWindowMargin),
                       fr.screen_rect.height() - 2.0f * (kScreenMargin + kWindowMargin)};
  if (app.about_open) {
    ImGui::SetNextWindowSizeConstraints(ImVec2(0.0f, 0.0f),
                                        ImVec2(std::max(fr.screen_rect.width() - 2.0f * kScreenMargin, 1.0f),
                                               std::max(fr.screen_rect.height() - 2.0f * kScreenMargin, 1.0f)));
  }
  if (!begin_modal("##about", app.about_open, fr.palette, kWindowMargin)) return;
  const bool close = about_contents(fr.palette, app.renderer, room, app.about_text_height);
  // The Close button is the content's last item.
  record_region(app, "about_close", Rect{ImGui::GetItemRectMin().x, ImGui::GetItemRectMin().y, ImGui::GetItemRectMax().x,
                                         ImGui::GetItemRectMax().y},
                fr.screen_rect);
  if (close || modal_asks_to_close()) app.pending.push_back(action::Close{});
  record_region(app, "about", window_rect(), fr.screen_rect);
  ImGui::EndPopup();
}

// The window's keys of this frame: focus shortcuts, and the compute keys
// on an open page with no enlarged figure.
void frame_keys(DesktopApp& app) {
  if (consume_key(SDL_SCANCODE_K, Mod::Ctrl)) {
    app.focus_search = true;
    // A hidden navigation opens at once, without its slide, so that its
    // search field takes the focus in this frame and the keys typed next.
    const bool shown = app.nav_open ? *app.nav_open : ImGui::GetIO().DisplaySize.x >= kNavigationMinWindowWidth;
    if (!shown || app.nav_openness < 1.0f) {
      app.nav_open = true;
      app.nav_openness = 1.0f;
    }
  }
  if (consume_key(SDL_SCANCODE_L, Mod::Ctrl)) app.focus_ask = true;
  if (!app.enlarged_figure && app.page() != nullptr) {
    if (consume_enter(Mod::Ctrl, true)) {
      app.pending.push_back(action::Compute{});
    } else if (!ImGui::IsAnyItemActive() && enter_pressed()) {
      app.pending.push_back(action::Compute{});
    }
  }
}

// The delayed compute after input changes: started once the delay has
// passed, else a repaint asked for when it will have.
void delayed_compute(DesktopApp& app, Clock::time_point now) {
  if (!app.last_input_change) return;
  const auto elapsed = now > *app.last_input_change
                           ? std::chrono::duration_cast<std::chrono::milliseconds>(now - *app.last_input_change)
                           : std::chrono::milliseconds(0);
  if (elapsed < kComputeDelay) {
    if (app.host) app.host->request_repaint_after(kComputeDelay - elapsed);
  } else {
    start_compute_worker(app);
  }
}

// The window's contents, top to bottom and then the windows over them.
void lay_out_window(DesktopApp& app, Frame& fr) {
  top_bar(app, fr);
  // Navigation, with its slide.
  const float nav_width = animate_navigation(app, fr);
  const bool covers_page = fr.screen_rect.width() - app.nav_width < kPageMinWidth;
  const float page_left = covers_page ? 0.0f : nav_width;
  navigation(app, fr, nav_width, covers_page);
  // Ask keys while the ask box has the focus.
  if (app.ask_field_focused) {
    if (consume_enter(Mod::None, false)) fr.ask_requested = true;
    history_keys(app, [](int key) { return consume_key(key, Mod::None); });
  }
  // The ask panel and its regions; an ask when asked with a question.
  bottom_panel(app, fr, page_left);
  for (auto& [name, rect] : fr.region_list) record_region(app, name, rect, fr.screen_rect);
  fr.region_list.clear();
  if (fr.ask_requested && !zu::trim_white_space(app.ask_text).empty()) app.pending.push_back(action::Ask{app.ask_text});
  central(app, fr, page_left);
  enlarged_window(app, fr);
  if (fr.window_action) app.pending.push_back(std::move(*fr.window_action));
  about_window(app, fr);
}

// The queued actions, in order; those they queue wait for the next frame.
void apply_pending(DesktopApp& app) {
  std::vector<action::Action> pending = std::exchange(app.pending, {});
  for (const action::Action& a : pending) {
    // Each click or key is a step of its own in the page's history.
    next_change_group(app);
    const TextResult<JsonValue> r = apply_action(app, a);
    if (!r.ok()) log_line(fmt::format("{}: {}", action::describe_action(a), r.error().text));
    if (app.host) app.host->request_repaint();
  }
}

} // namespace

// [SECTION] update_frame

void update_frame(DesktopApp& app, Clock::time_point now) {
  // What the workers finished, in arrival order.
  drain_worker_channel(app);
  // A new screen report; the last one stays for lookups.
  app.last_screen = std::move(app.screen);
  app.screen = ScreenReport{};
  // The automation's one unit of work, on the layout of the last frame.
  if (app.runner) {
    std::unique_ptr<FrameRunner> runner = std::move(app.runner);
    runner->step(app, now);
    app.runner = std::move(runner);
  }
  Frame fr;
  fr.palette = make_palette(app.dark);
  activate_style(app.styles);
  frame_keys(app);
  delayed_compute(app, now);
  // The screen and whether the navigation shows.
  const ImGuiIO& io = ImGui::GetIO();
  fr.screen_rect = Rect{0, 0, std::max(io.DisplaySize.x, 0.0f), std::max(io.DisplaySize.y, 0.0f)};
  fr.nav_shown = app.nav_open ? *app.nav_open : fr.screen_rect.width() >= kNavigationMinWindowWidth;
  fr.narrow = fr.screen_rect.width() < kNarrowWidth;
  // A window with no area lays nothing out; the queued actions still apply.
  if (!(fr.screen_rect.width() <= 0.0f || fr.screen_rect.height() <= 0.0f)) lay_out_window(app, fr);
  // A picture nobody asked for this frame is not kept for the next.
  app.window_picture.reset();
  apply_pending(app);
}

} // namespace zu::desktop
