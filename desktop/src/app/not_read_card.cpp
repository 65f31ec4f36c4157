//===- not_read_card.cpp - The not-read card and its closest capabilities --===//
//
// The not-read card: no capability reads the question. It says so, repeats
// the question and the reader's message, and offers the closest
// capabilities as chips; the first of them is already open below. The card
// only reports its close button and the chip clicked; the page turns them
// into actions.
#include <algorithm>
#include <cfloat>

#include <fmt/format.h>
#include <imgui_internal.h>

#include "app/page_parts.h"
#include "app/panels.h"
#include "app/widgets.h"
#include "math/math_fonts.h"

namespace zu::desktop {

namespace {

constexpr float kChipHeight = 28.0f;

bool is_open(const AppView& view, const SearchRow& row) {
  const auto* page = std::get_if<std::unique_ptr<CapabilityPage>>(&view);
  return page != nullptr && *page != nullptr && (*page)->model.id == row.model && (*page)->key == row.key;
}

float width_of(std::string_view family, float size, std::string_view text) {
  const SizedFont f = family_font(family, size);
  return f.font == nullptr ? 0.0f : f.font->CalcTextSizeA(f.size, FLT_MAX, 0.0f, text.data(), text.data() + text.size()).x;
}

// The chips of the closest capabilities, after their label, wrapping.
void closest_list(const std::vector<SearchRow>& closest, const AppView& view, const Palette& p, ScreenReport& screen,
                  NotReadChoice& out) {
  const std::string_view label = "Closest capabilities:";
  WrapRow row(kChipHeight);
  const float label_size = 12.5f;
  row.next(width_of(math::kProportionalFamily, label_size, label), family_font(math::kProportionalFamily, label_size).size);
  text_in(p.text_dim, std::string(math::kProportionalFamily).c_str(), label_size, label);
  const ImRect clip = ImGui::GetCurrentWindow()->ClipRect;
  const Rect visible{clip.Min.x, clip.Min.y, clip.Max.x, clip.Max.y};
  for (std::size_t i = 0; i < closest.size(); ++i) {
    row.next(chip_width(closest[i].name), kChipHeight);
    ImGui::PushID(static_cast<int>(i));
    const Response chip = tab_chip(p, closest[i].name, is_open(view, closest[i]));
    ImGui::PopID();
    const Rect r = intersect(Rect{chip.min.x, chip.min.y, chip.max.x, chip.max.y}, visible);
    if (r.width() > 0.0f && r.height() > 0.0f) screen.regions[fmt::format("closest:{}", i + 1)] = r;
    if (chip.clicked) out.chosen = i + 1;
  }
  row.finish();
}

} // namespace

void not_read_card(const NotRead& not_read, const std::string& question, const AppView& view, const Palette& p,
                   ScreenReport& screen, NotReadChoice& out) {
  ImGui::PushID("not_read_card");
  const float full = std::max(ImGui::GetContentRegionAvail().x, 1.0f);

  // The title and the close button.
  {
    const ImVec2 at = ImGui::GetCursorScreenPos();
    const float title_h = family_font(math::kBoldFamily, 15.0f).size;
    const float row = std::max(title_h, 22.0f);
    paint_text_line("This question was not read", p.bad, true, at.x, at.y + (row - title_h) * 0.5f, 15.0f, full - row - 8.0f);
    if (card_close_button(p, ImVec2(at.x + full - row, at.y), row, "##close_not_read")) out.close = true;
    ImGui::SetCursorScreenPos(at);
    ImGui::Dummy(ImVec2(full, row));
  }

  // The question on one line.
  {
    const float h = family_font(math::kMathItalicFamily, 14.5f).size;
    one_line_text(question, p.text_dim, math::kMathItalicFamily, 14.5f, ImGui::GetCursorScreenPos(), full);
    ImGui::Dummy(ImVec2(full, h));
  }

  // The reader's message.
  text_in(p.text, std::string(math::kProportionalFamily).c_str(), 14.5f, not_read.message, true);

  // The closest capabilities, and where the first one is.
  if (!not_read.closest.empty()) {
    ImGui::Dummy(ImVec2(0.0f, 2.0f));
    closest_list(not_read.closest, view, p, screen, out);
    text_in(p.text_faint, std::string(math::kProportionalFamily).c_str(), 12.0f,
            "The first one is open below with its worked example: edit the inputs, the answer follows.", true);
  }
  ImGui::PopID();
}

} // namespace zu::desktop
