#include <fmt/format.h>
#include <imgui.h>

#include "app/panels.h"
#include "app/widgets.h"
#include "data/model_card.h"
#include "window/datafolder.h"
#include "window/renderer.h"

namespace zu::desktop {

namespace {

constexpr float kContentWidth = 460.0f;
constexpr const char* kVersion = "1.5.0";

void gap(float points) { ImGui::Dummy(ImVec2(0.0f, points)); }

} // namespace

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

bool about_contents(const Palette& p, int renderer) {
  ImGui::Dummy(ImVec2(kContentWidth, 0.0f));
  ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + kContentWidth);
  text_in(p.accent, "bold", 24.0f, app_title(), true);
  text_in(p.text_dim, "proportional", 14.5f, fmt::format("Version {}", kVersion), true);
  gap(8.0f);
  text_in(p.text, "proportional", 14.5f, about_count_line(load_model_index()), true);
  text_in(p.text, "proportional", 14.5f, "Everything is computed on this computer. The app makes no network connection.", true);
  gap(8.0f);
  section_label(p.text_faint, "Keyboard");
  text_in(p.text_dim, "proportional", 12.5f,
          "Enter ask · Shift+Enter new line · ↑ ↓ earlier questions · Ctrl+K search · Ctrl+L ask box · Ctrl+Enter compute · "
          "Esc close",
          true);
  gap(8.0f);
  section_label(p.text_faint, "This computer");
  text_in(p.text_dim, "proportional", 12.5f,
          fmt::format("Drawn with {} ({}).", renderer_display_name(current_renderer()), renderer_display_word(renderer)), true);
  text_in(p.text_dim, "proportional", 12.5f, fmt::format("Crash reports and the log: {}", data_folder().string()), true);
  gap(8.0f);
  text_in(p.text_faint, "proportional", 11.5f,
          "Fonts: Liberation Sans and Noto Sans Mono (SIL Open Font License 1.1), DejaVu (Bitstream Vera licence).", true);
  gap(8.0f);
  ImGui::PopTextWrapPos();
  // The button sits against the right edge of the content.
  const float button_width = ImGui::CalcTextSize("Close").x + ImGui::GetStyle().FramePadding.x * 2.0f;
  ImGui::SetCursorPosX(ImGui::GetCursorPosX() + std::max(kContentWidth - button_width - 8.0f, 0.0f));
  return outline_button(p.border, p.text_dim, "Close").clicked;
}

} // namespace zu::desktop
