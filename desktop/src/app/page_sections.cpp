//===- page_sections.cpp - The answer, inputs and details sections of a page --===//

#include <algorithm>
#include <utility>

#include <imgui_internal.h>

#include "app/capability_page.h"
#include "app/page_drawing.h"
#include "app/panels.h"
#include "app/scroll.h"

namespace zu::desktop {

namespace {

// The body's scroll area: vertical only, filling what the card has left,
// its bar only when the body is taller. Scripts reach it by `name` (none:
// the page's scroll stands for it); `id` is the toolkit's.
void begin_body(DesktopApp& app, const char* name, const char* id) {
  if (name == nullptr) {
  } else if (const std::optional<float> y = apply_scroll_request(app, name)) {
    ImGui::SetNextWindowScroll(ImVec2(-1.0f, *y));
  }
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0.0f, 0.0f));
  ImGui::BeginChild(id, ImVec2(0.0f, 0.0f), false, ImGuiWindowFlags_NoBackground);
  ImGui::PopStyleVar();
}

void end_body(DesktopApp& app, const char* name) {
  if (name != nullptr) remember_scroll_offset(app, name, ImGui::GetScrollY());
  ImGui::EndChild();
}

} // namespace

void answer_section(DesktopApp& app, const Palette& palette, const Rect& rect, const CapabilityPage& page,
                    PageOutput& out) {
  const SectionCard card = begin_section_card(app, palette, rect, "answer", "##answer_card");
  answer_heading(page, palette, app.automated);
  // The spinner turns only while frames come.
  if (page.computing && !app.automated && app.host) app.host->request_repaint();
  vertical_space(4.0f);
  CopyState copy;
  begin_body(app, "answer", "answer");
  answer_card(page, palette, rect, copy, out);
  end_body(app, "answer");
  if (copy.shown) record_region(app, "copy_button", copy.rect, card.inner_clip);
  end_section_card(card);
}

void inputs_section(DesktopApp& app, const Palette& palette, const Rect& rect, CapabilityPage& page,
                    const std::optional<std::string>& focus, PageOutput& out) {
  const SectionCard card = begin_section_card(app, palette, rect, "inputs", "##inputs_card");
  live_answer_note(app, palette, out);
  vertical_space(4.0f);
  if (page.form.relation) {
    find_row(app, palette, page.form, out.inputs_changed);
    vertical_space(2.0f);
  }
  const std::optional<std::string> scroll_to = std::exchange(page.scroll_to_input, std::nullopt);
  InputRegions regions;
  // The card holds the whole form: the page scrolls, and "inputs" is its scroll.
  begin_body(app, nullptr, "inputs");
  ImGui::PushID(static_cast<int>(page.form_serial & 0x7fffffffu));
  input_form(page.form, palette, out, focus, scroll_to, regions);
  ImGui::PopID();
  end_body(app, nullptr);
  for (const auto& [name, r] : regions) record_region(app, name, r, card.inner_clip);
  end_section_card(card);
}

void details_section(DesktopApp& app, const Palette& palette, const Rect& rect, const CapabilityPage& page) {
  const SectionCard card = begin_section_card(app, palette, rect, "explanation", "##details_card");
  begin_body(app, "explanation", "details");
  details_body(page, palette);
  end_body(app, "explanation");
  end_section_card(card);
}

} // namespace zu::desktop
