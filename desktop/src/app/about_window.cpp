//===- about_window.cpp - The About window's contents ---------------------===//

#include <algorithm>

#include <fmt/format.h>
#include <imgui.h>

#include "app/panels.h"
#include "app/widgets.h"
#include "data/model_card.h"
#include "window/datafolder.h"
#include "window/renderer.h"

namespace zu::desktop {

namespace {

// The widest the content gets, in points. about_contents takes less when the room is narrower, but
// not below 120.
constexpr float kContentWidth = 460.0f;
constexpr const char* kVersion = "1.5.0";

void gap(float points) { ImGui::Dummy(ImVec2(0.0f, points)); }

constexpr AboutTexts kAboutTexts{
    "Everything is computed on this computer. The app makes no network connection.",
    "Keyboard",
    "Enter ask · Shift+Enter new line · ↑ ↓ earlier questions · Ctrl+K search · Ctrl+L ask box · Ctrl+Enter compute · "
    "Esc close",
    "This computer",
    "Fonts: Liberation Sans and Noto Sans Mono (SIL Open Font License 1.1), DejaVu (Bitstream Vera licence).",
    "Close",
};

} // namespace

const AboutTexts& about_texts() { return kAboutTexts; }

// A comma goes before each digit, except the first, that has a multiple of three digits from it to
// the end. For 1234567 that holds at i = 1 (six left) and i = 4 (three left), giving 1,234,567.
// Without the i > 0 test, 123456 would begin with a comma.
std::string group_digits(std::uint64_t count) {
  const std::string digits = std::to_string(count);
  std::string out;
  out.reserve(digits.size() + digits.size() / 3);
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) out.push_back(',');
    out.push_back(digits[i]);
  }
  return out;
}

std::string_view renderer_display_name(std::optional<int> index) {
  if (!index) return "none";
  switch (*index) {
  case 0: return "Direct3D 12";
  case 1: return "Vulkan";
  case 2: return "OpenGL ES";
  case 3: return "OpenGL";
  default: return "none";
  }
}

// Only an index of exactly one model reads front(). An empty index takes the plural form and gives
// "0 models, 0 capabilities."
std::string about_count_line(const ModelIndex& index) {
  std::uint64_t total = 0;
  for (const IndexModel& m : index) {
    for (const IndexTopic& t : m.topics) total += t.caps.size();
  }
  if (index.size() == 1) {
    return fmt::format("{} capabilities in {} topics (model version {}).", group_digits(total), index.front().topics.size(),
                       index.front().version);
  }
  return fmt::format("{} models, {} capabilities.", index.size(), group_digits(total));
}

// The caller keeps body_height between frames: this frame lays out with the height the last one
// measured, then stores its own. Zero means not measured yet, and the text then gets all the room
// there is. Returns true on the frame in which Close is clicked.
bool about_contents(const Palette& p, int renderer, const AboutRoom& room, float& body_height) {
  const float width = std::min(kContentWidth, std::max(room.width, 120.0f));
  const float close_row = 28.0f + ImGui::GetStyle().ItemSpacing.y;
  // The text scrolls inside the window when the window cannot hold it all;
  // the Close row stays below it, always in view.
  const float text_room = std::max(room.height - close_row, 60.0f);
  // With text_room at 364, a measured 300 shows 300 without scrolling, while a measured 500 shows
  // 364 and scrolls.
  const float shown = body_height > 0.0f ? std::min(body_height, text_room) : text_room;
  const bool scrolls = body_height > text_room;
  // The scroll bar takes its width from the inside of the child, so the text must wrap short of
  // it.
  const float wrap = width - (scrolls ? ImGui::GetStyle().ScrollbarSize : 0.0f);
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0.0f, 0.0f));
  // EndChild is owed whatever BeginChild returns, so the result is not tested.
  ImGui::BeginChild("##about_text", ImVec2(width, shown), false, scrolls ? 0 : ImGuiWindowFlags_NoScrollbar);
  // The wrap position is a window coordinate, not a width, hence the cursor's own x is added.
  ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + wrap);
  text_in(p.accent, "bold", 24.0f, app_title(), true);
  text_in(p.text_dim, "proportional", 14.5f, fmt::format("Version {}", kVersion), true);
  gap(8.0f);
  text_in(p.text, "proportional", 14.5f, about_count_line(load_model_index()), true);
  text_in(p.text, "proportional", 14.5f, kAboutTexts.offline, true);
  gap(8.0f);
  section_label(p.text_faint, kAboutTexts.keyboard_label);
  text_in(p.text_dim, "proportional", 12.5f, kAboutTexts.keyboard, true);
  gap(8.0f);
  section_label(p.text_faint, kAboutTexts.computer_label);
  text_in(p.text_dim, "proportional", 12.5f,
          fmt::format("Drawn with {} ({}).", renderer_display_name(current_renderer()), renderer_display_word(renderer)), true);
  text_in(p.text_dim, "proportional", 12.5f, fmt::format("Crash reports and the log: {}", data_folder().string()), true);
  gap(8.0f);
  text_in(p.text_faint, "proportional", 11.5f, kAboutTexts.fonts, true);
  ImGui::PopTextWrapPos();
  // What the text needs, for the next frame's height.
  body_height = ImGui::GetCursorPosY();
  ImGui::EndChild();
  ImGui::PopStyleVar();
  gap(8.0f);
  // The button sits against the right edge of the content.
  const std::string close(kAboutTexts.close);
  const float button_width = ImGui::CalcTextSize(close.c_str()).x + ImGui::GetStyle().FramePadding.x * 2.0f;
  // At a width of 460 and a button of 50 the cursor moves 402, leaving 8 points at the right. The
  // lower bound of 0 keeps a wide button from starting left of the content.
  ImGui::SetCursorPosX(ImGui::GetCursorPosX() + std::max(width - button_width - 8.0f, 0.0f));
  return outline_button(p.border, p.text_dim, close).clicked;
}

} // namespace zu::desktop
