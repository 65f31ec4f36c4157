//===- ask_panel.cpp - The ask panel: the question field and its button ---===//
//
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
#include "app/page_drawing.h"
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

// The lines the field shows: the wrapped question when it is the current
// one, else the question's own lines.
std::size_t shown_line_count(const DesktopApp& app) {
  return line_count(app.ask_shown.size() == app.ask_text.size() ? std::string_view(app.ask_shown) : std::string_view(app.ask_text));
}

// The field's height: its rows (one in a narrow window, else two) or the
// question's lines when more, up to the largest height.
float field_height(std::size_t lines, bool narrow) {
  const std::size_t rows = std::max<std::size_t>(narrow ? 1 : 2, lines);
  return std::min(static_cast<float>(rows) * line_height(kFieldFontSize) + 2.0f * kEditMarginY, kFieldMaxHeight);
}

float box_height(std::size_t lines, bool narrow) {
  return kBoxTop + std::max(field_height(lines, narrow), kButtonHeight) + kBoxBottom;
}

bool hint_row_shown(const DesktopApp& app, bool narrow) { return !narrow || app.reading_busy; }

// What the field's callback works with in one frame.
struct FieldWrap {
  DesktopApp* app = nullptr;
  SizedFont font;
  float width = 0;
  bool typed = false;  // the user changed the text in this frame
};

// The field keeps its own copy of the text while it is being edited. Each
// frame the question is taken back out of that copy (the user's edits, the
// wrapped line ends turned back into spaces) and wrapped again at the
// field's width; a text put in by the history keys (or a script) replaces
// the copy. Wrapping only swaps spaces and line breaks, so the copy keeps
// its length and the text cursor stays where it was.
int wrap_field_text(ImGuiInputTextCallbackData* data) {
  if (data->EventFlag != ImGuiInputTextFlags_CallbackAlways) return 0;
  auto* w = static_cast<FieldWrap*>(data->UserData);
  DesktopApp& app = *w->app;
  if (app.ask_text_replaced) {
    WrappedQuestion wrapped = wrap_question(app.ask_text, w->font, w->width);
    data->DeleteChars(0, data->BufTextLen);
    data->InsertChars(0, wrapped.shown.data(), wrapped.shown.data() + wrapped.shown.size());
    app.ask_shown = std::move(wrapped.shown);
    app.ask_soft_breaks = std::move(wrapped.soft_breaks);
    return 0;
  }
  const std::string_view now(data->Buf, static_cast<std::size_t>(data->BufTextLen));
  if (now != app.ask_shown) {
    w->typed = true;
    app.ask_text = unwrap_question(app.ask_shown, app.ask_soft_breaks, now);
  }
  WrappedQuestion wrapped = wrap_question(app.ask_text, w->font, w->width);
  if (wrapped.shown.size() == now.size() && wrapped.shown != now) {
    std::copy(wrapped.shown.begin(), wrapped.shown.end(), data->Buf);
    data->BufDirty = true;
  }
  app.ask_shown = std::move(wrapped.shown);
  app.ask_soft_breaks = std::move(wrapped.soft_breaks);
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

WrappedQuestion wrap_question(std::string_view text, const std::function<float(std::string_view)>& width_of, float width) {
  WrappedQuestion out{std::string(text), {}};
  std::size_t line_start = 0;
  bool placed = false;  // a word stands on the line already
  std::size_t i = 0;
  while (i < text.size()) {
    if (text[i] == '\n') {
      line_start = ++i;
      placed = false;
      continue;
    }
    if (text[i] == ' ') {
      ++i;
      continue;
    }
    std::size_t end = i;
    while (end < text.size() && text[end] != ' ' && text[end] != '\n') ++end;
    // The word goes to a new line at the space before it when the line
    // would pass the width; a word alone on its line stays, however long.
    if (placed && width_of(text.substr(line_start, end - line_start)) > width) {
      out.shown[i - 1] = '\n';
      out.soft_breaks.push_back(i - 1);
      line_start = i;
    }
    placed = true;
    i = end;
  }
  return out;
}

WrappedQuestion wrap_question(std::string_view text, const SizedFont& font, float width) {
  return wrap_question(
      text,
      [&](std::string_view s) {
        return font.font != nullptr ? font.font->CalcTextSizeA(font.size, FLT_MAX, 0.0f, s.data(), s.data() + s.size()).x : 0.0f;
      },
      width);
}

std::string unwrap_question(std::string_view before, const std::vector<std::size_t>& soft_breaks, std::string_view after) {
  // The edit is what lies between the longest common start and end.
  std::size_t head = 0;
  while (head < before.size() && head < after.size() && before[head] == after[head]) ++head;
  std::size_t tail = 0;
  while (tail < before.size() - head && tail < after.size() - head &&
         before[before.size() - 1 - tail] == after[after.size() - 1 - tail]) {
    ++tail;
  }
  std::string out(after);
  const std::size_t edited_end = before.size() - tail;
  for (const std::size_t at : soft_breaks) {
    // A break inside the edit went with it; those after it moved along.
    std::size_t now = at;
    if (at >= edited_end) {
      now = at + after.size() - before.size();
    } else if (at >= head) {
      continue;
    }
    if (now < out.size() && out[now] == '\n') out[now] = ' ';
  }
  return out;
}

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
  float h = kPanelTop + box_height(shown_line_count(app), narrow) + kPanelBottom;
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
  // The column, centred.
  const AskColumn column = ask_column(ImGui::GetContentRegionAvail().x);
  const float field_w = std::max(ask_field_width(column.width), 1.0f);
  // The question wraps inside the field, short of its scroll bar.
  const SizedFont f = family_font(math::kProportionalFamily, kFieldFontSize);
  FieldWrap wrap{&app, f, std::max(field_w - ImGui::GetStyle().ScrollbarSize - 4.0f, 1.0f)};
  const ImGuiID field_id = ImGui::GetID(kAskFieldId);
  if (ImGui::GetActiveID() != field_id) {
    // The field shows the question itself; while it is being edited its
    // own copy is wrapped by the callback instead.
    WrappedQuestion wrapped = wrap_question(app.ask_text, f, wrap.width);
    app.ask_shown = std::move(wrapped.shown);
    app.ask_soft_breaks = std::move(wrapped.soft_breaks);
  }
  const float field_h = field_height(shown_line_count(app), narrow);
  const Rect box{origin.x + column.margin, origin.y, origin.x + column.margin + column.width,
                 origin.y + box_height(shown_line_count(app), narrow)};
  const float row_top = box.top + kBoxTop;
  const float row_h = box.height() - kBoxTop - kBoxBottom;

  // The box: shadow, fill, and the accent stroke while focused. The
  // shadow reaches past the panel's own clip.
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

  // The field: no frame of its own, the proportional font at 15.5.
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
  // The field edits a copy; the callback keeps ask_text the question.
  std::string shown = app.ask_shown;
  ImGui::InputTextMultiline(kAskFieldId, &shown, ImVec2(field_w, field_h), ImGuiInputTextFlags_CallbackAlways,
                            wrap_field_text, &wrap);
  app.ask_text_replaced = false;
  app.ask_field_focused = ImGui::IsItemActive();
  if (wrap.typed) app.history_pos.reset();
  ImGui::PopStyleVar(2);
  ImGui::PopStyleColor(2);
  ImGui::SetWindowFontScale(1.0f);
  ImGui::PopFont();
  // The hint, while the field is empty.
  if (app.ask_text.empty()) {
    const std::string hint = fmt::format("Ask in words, e.g. {}", ask_hint_example(example, narrow, field_w));
    paint_text_line(hint, p.text_faint, false, box.left + kBoxLeft, row_top + kEditMarginY, kFieldFontSize, field_w);
  }

  // The button at the right end, centred on the row.
  ImGui::SetCursorScreenPos(ImVec2(box.right - kBoxRight - kButtonWidth, row_top + (row_h - kButtonHeight) * 0.5f));
  const bool can_ask = !zu::trim_white_space(app.ask_text).empty();
  const Response ask = primary_button(p, app.reading_busy ? "Reading" : "Ask", can_ask, kButtonWidth, kButtonHeight);
  if (can_ask && ask.hovered) hover_text("Enter");
  region_list.emplace_back("ask_button", Rect{ask.min.x, ask.min.y, ask.max.x, ask.max.y});
  if (ask.clicked) ask_requested = true;

  // The hint row: the spinner while reading, else the keys; none in a
  // narrow window with nothing being read.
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
