// The ask panel: one question field framed with curved corners, the "Ask"
// button at its right end, and under it the key hints or, while a question
// is being read, a spinner. The panel queues nothing itself: the frame turns
// a requested ask into the ask action with the other pending actions.
#include <algorithm>
#include <cmath>
#include <numbers>

#include <SDL_scancode.h>
#include <fmt/format.h>
#include <imgui_internal.h>
#include <imgui_stdlib.h>

#include "app/frame.h"
#include "app/panels.h"
#include "app/widgets.h"
#include "math/math_fonts.h"
#include "zu/base/text.h"
#include "zu/base/utf8.h"

namespace zu::desktop {

namespace {

constexpr float kColumnMax = 1040.0f;
// The box's inner margins.
constexpr float kBoxLeft = 16.0f, kBoxRight = 10.0f, kBoxTop = 10.0f, kBoxBottom = 10.0f;
constexpr float kButtonWidth = 96.0f, kButtonHeight = 42.0f, kButtonGap = 12.0f;
// A long question grows the field up to this height, then scrolls.
constexpr float kFieldMaxHeight = 132.0f;
constexpr float kEditMarginY = 4.0f;
constexpr float kFieldFontSize = 15.5f;
constexpr float kHintFontSize = 12.0f;
constexpr float kHintGap = 4.0f, kHintIndent = 6.0f;
// The bottom panel's margins above and below the ask panel (the frame's).
constexpr float kPanelTop = 8.0f, kPanelBottom = 10.0f;
constexpr std::string_view kKeyHint =
    "Enter to ask  \u00b7  Shift+Enter for a new line  \u00b7  \u2191 \u2193 earlier questions  \u00b7  Ctrl+K search";

float line_height(float size) { return family_font(math::kProportionalFamily, size).size; }

std::size_t line_count(std::string_view text) { return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1; }

// The field's height: its rows (one in a narrow window, else two) or the
// question's lines when more, up to the largest height.
float field_height(std::string_view text, bool narrow) {
  const std::size_t rows = std::max<std::size_t>(narrow ? 1 : 2, line_count(text));
  return std::min(static_cast<float>(rows) * line_height(kFieldFontSize) + 2.0f * kEditMarginY, kFieldMaxHeight);
}

float box_height(std::string_view text, bool narrow) {
  return kBoxTop + std::max(field_height(text, narrow), kButtonHeight) + kBoxBottom;
}

bool hint_row_shown(const DesktopApp& app, bool narrow) { return !narrow || app.reading_busy; }

// The field keeps its own copy of the text while it is being edited: a text
// put in by the history keys (or a script) is pushed into that copy.
int replace_field_text(ImGuiInputTextCallbackData* data) {
  auto* app = static_cast<DesktopApp*>(data->UserData);
  if (data->EventFlag != ImGuiInputTextFlags_CallbackAlways || !app->ask_text_replaced) return 0;
  const std::string text = app->ask_text;
  data->DeleteChars(0, data->BufTextLen);
  data->InsertChars(0, text.data(), text.data() + text.size());
  return 0;
}

// The box's soft shadow: rounded layers that widen and fade.
void paint_shadow(ImDrawList* dl, const Rect& box, float rounding, Rgba color) {
  constexpr int kLayers = 8;
  constexpr float kBlur = 16.0f, kDown = 4.0f;
  for (int i = kLayers; i >= 1; --i) {
    const float grow = kBlur * 0.5f * static_cast<float>(i) / kLayers;
    Rgba c = color;
    c.a = static_cast<std::uint8_t>(std::lround(color.a * 2.0 / (kLayers + 1)));
    dl->AddRectFilled(ImVec2(box.left - grow, box.top + kDown - grow), ImVec2(box.right + grow, box.bottom + kDown + grow),
                      c.packed(), rounding + grow);
  }
}

// A ring with a gap that turns with the clock.
void paint_spinner(ImDrawList* dl, ImVec2 at, float size, Rgba color) {
  const float r = size * 0.5f - 1.0f;
  if (r <= 0.0f) return;
  const ImVec2 centre(at.x + size * 0.5f, at.y + size * 0.5f);
  const float start = static_cast<float>(ImGui::GetTime()) * 6.0f;
  dl->PathArcTo(centre, r, start, start + 1.5f * std::numbers::pi_v<float>, 16);
  dl->PathStroke(color.packed(), 0, std::max(1.5f, size / 8.0f));
}

} // namespace

AskColumn ask_column(float available_width) {
  const float w = std::max(std::min(available_width, kColumnMax), 0.0f);
  return AskColumn{w, std::max((available_width - w) * 0.5f, 0.0f)};
}

float ask_field_width(float column_width) { return column_width - kBoxLeft - kBoxRight - kButtonWidth - kButtonGap; }

std::string ask_hint_example(std::string_view example, bool narrow, float field_width) {
  if (!narrow) return std::string(example);
  // About 7.4 points a character, less the hint's own words.
  const std::size_t fits = field_width > 0.0f ? static_cast<std::size_t>(std::floor(field_width / 7.4f)) : 0;
  const std::size_t room = fits > 18 ? fits - 18 : 0;
  const std::size_t limit = room >= 21 ? room : 20;
  std::size_t at = 0, count = 0;
  while (at < example.size() && count < limit) {
    zu::utf8_next(example, at);
    ++count;
  }
  if (at >= example.size()) return std::string(example);
  std::string cut(zu::trim_if(example.substr(0, at), false, true, zu::is_white_space));
  cut += "\u2026";
  return cut;
}

float ask_panel_height(const DesktopApp& app, bool narrow) {
  float h = kPanelTop + box_height(app.ask_text, narrow) + kPanelBottom;
  if (hint_row_shown(app, narrow)) h += kHintGap + line_height(kHintFontSize);
  return h;
}

void history_keys(DesktopApp& app, const std::function<bool(int)>& take_key) {
  if (app.ask_text.find('\n') != std::string::npos || app.ask_history.empty()) return;
  // Typed text is the user's own: the arrows move the cursor in it.
  if (!app.ask_text.empty() && !app.history_pos) return;
  if (take_key(SDL_SCANCODE_UP)) {
    const std::size_t pos = app.history_pos ? (*app.history_pos > 0 ? *app.history_pos - 1 : 0) : app.ask_history.size() - 1;
    app.history_pos = pos;
    app.ask_text = app.ask_history[pos];
    app.ask_text_replaced = true;
  } else if (app.history_pos && take_key(SDL_SCANCODE_DOWN)) {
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

void ask_panel(DesktopApp& app, const Palette& p, bool narrow, std::string_view example, RegionList& region_list,
               bool& ask_requested) {
  ImDrawList* dl = ImGui::GetWindowDrawList();
  const ImVec2 origin = ImGui::GetCursorScreenPos();
  // 1. The column, centred.
  const AskColumn column = ask_column(ImGui::GetContentRegionAvail().x);
  const float field_w = std::max(ask_field_width(column.width), 1.0f);
  const float field_h = field_height(app.ask_text, narrow);
  const Rect box{origin.x + column.margin, origin.y, origin.x + column.margin + column.width,
                 origin.y + box_height(app.ask_text, narrow)};
  const float row_top = box.top + kBoxTop;
  const float row_h = box.height() - kBoxTop - kBoxBottom;

  // 2. The box: shadow, fill, and the accent stroke while focused. The
  //    shadow reaches past the panel's own clip.
  const float rounding = 16.0f;
  const ImGuiWindow* window = ImGui::GetCurrentWindow();
  dl->PushClipRect(window->Rect().Min, window->Rect().Max, false);
  paint_shadow(dl, box, rounding, Rgba{0, 0, 0, static_cast<std::uint8_t>(p.dark ? 90 : 18)});
  dl->PopClipRect();
  dl->AddRectFilled(ImVec2(box.left, box.top), ImVec2(box.right, box.bottom), p.card.packed(), rounding);
  const bool focused = app.ask_field_focused;
  const float stroke = focused ? 1.5f : 1.0f;
  dl->AddRect(ImVec2(box.left + stroke * 0.5f, box.top + stroke * 0.5f), ImVec2(box.right - stroke * 0.5f, box.bottom - stroke * 0.5f),
              (focused ? color_at(p.accent, 80.0f) : p.border).packed(), rounding, 0, stroke);
  region_list.emplace_back("ask_box", box);

  // 3a-c. The field: no frame of its own, the proportional font at 15.5.
  const SizedFont f = family_font(math::kProportionalFamily, kFieldFontSize);
  ImGui::SetCursorScreenPos(ImVec2(box.left + kBoxLeft, row_top));
  ImGui::PushFont(f.font);
  const float base = f.font->FontSize * ImGui::GetIO().FontGlobalScale;
  ImGui::SetWindowFontScale(base > 0.0f ? f.size / base : 1.0f);
  ImGui::PushStyleColor(ImGuiCol_FrameBg, ImVec4(0, 0, 0, 0));
  ImGui::PushStyleColor(ImGuiCol_Text, p.text.normalised());
  ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(0.0f, kEditMarginY));
  ImGui::PushStyleVar(ImGuiStyleVar_FrameBorderSize, 0.0f);
  if (app.focus_ask) {
    ImGui::SetKeyboardFocusHere();
    app.focus_ask = false;
  }
  const ImGuiInputTextFlags flags = app.ask_text_replaced ? ImGuiInputTextFlags_CallbackAlways : 0;
  ImGui::InputTextMultiline(kAskFieldId, &app.ask_text, ImVec2(field_w, field_h), flags, replace_field_text, &app);
  app.ask_text_replaced = false;
  app.ask_field_focused = ImGui::IsItemActive();
  if (ImGui::IsItemEdited()) app.history_pos.reset();
  ImGui::PopStyleVar(2);
  ImGui::PopStyleColor(2);
  ImGui::SetWindowFontScale(1.0f);
  ImGui::PopFont();
  // The hint, while the field is empty.
  if (app.ask_text.empty()) {
    const std::string hint = fmt::format("Ask in words, e.g. {}", ask_hint_example(example, narrow, field_w));
    paint_text_line(hint, p.text_faint, false, box.left + kBoxLeft, row_top + kEditMarginY, kFieldFontSize, field_w);
  }

  // 3d. The button at the right end, centred on the row.
  ImGui::SetCursorScreenPos(ImVec2(box.right - kBoxRight - kButtonWidth, row_top + (row_h - kButtonHeight) * 0.5f));
  const bool can_ask = !zu::trim_white_space(app.ask_text).empty();
  const Response ask = primary_button(p, app.reading_busy ? "Reading" : "Ask", can_ask, kButtonWidth, kButtonHeight);
  if (can_ask && ask.hovered) ImGui::SetTooltip("Enter");
  region_list.emplace_back("ask_button", Rect{ask.min.x, ask.min.y, ask.max.x, ask.max.y});
  if (ask.clicked) ask_requested = true;

  // 4. The hint row: the spinner while reading, else the keys; none in a
  //    narrow window with nothing being read.
  float bottom = box.bottom;
  if (hint_row_shown(app, narrow)) {
    const float h = line_height(kHintFontSize);
    const float x = box.left + kHintIndent;
    const float y = box.bottom + kHintGap;
    if (app.reading_busy) {
      paint_spinner(dl, ImVec2(x, y), h, p.text_dim);
      paint_text_line("Reading the question", p.text_dim, false, x + h + 8.0f, y, kHintFontSize, column.width - h - 8.0f);
      if (app.host) app.host->request_repaint();
    } else {
      paint_text_line(kKeyHint, p.text_faint, false, x, y, kHintFontSize, column.width - kHintIndent);
    }
    bottom = y + h;
  }
  // The panel's content ends here; its bottom margin follows.
  ImGui::SetCursorScreenPos(ImVec2(origin.x, origin.y));
  ImGui::Dummy(ImVec2(std::max(box.right - origin.x, 0.0f), bottom - origin.y));
}

} // namespace zu::desktop
