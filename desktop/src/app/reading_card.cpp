//===- reading_card.cpp - The reading card: the question as it was read ---===//
//
// The reading card: the question, as which capability it was read, the
// values read, the reader's message when it gave no answer, and the other
// readings as chips or, when they do not fit, in a menu. Clicks only queue
// actions on the page's output.
#include <algorithm>
#include <cfloat>

#include <fmt/format.h>
#include <imgui_internal.h>

#include "app/apply_action.h"
#include "app/capability_page.h"
#include "app/page_drawing.h"
#include "app/page_parts.h"
#include "app/panels.h"
#include "app/widgets.h"
#include "math/math_fonts.h"
#include "zu/base/text.h"
#include "zu/base/utf8.h"

namespace zu::desktop {

namespace {

constexpr float kSmall = 12.5f;
constexpr float kBody = 14.5f;
constexpr float kChipHeight = 28.0f;

float text_height(std::string_view family, float size) { return family_font(family, size).size; }

// A label on a wrapping row.
void row_label(WrapRow& row, std::string_view text, Rgba color, std::string_view family, float size) {
  const float w = text_width(family, size, text);
  row.next(w, text_height(family, size));
  // Wider than a whole line: it wraps at the line's end.
  text_in(color, std::string(family).c_str(), size, text, w > row.width());
}

void insert_region(ScreenReport& screen, const std::string& name, const Response& r) {
  const ImRect clip = ImGui::GetCurrentWindow()->ClipRect;
  const Rect c = intersect(Rect{r.min.x, r.min.y, r.max.x, r.max.y}, Rect{clip.Min.x, clip.Min.y, clip.Max.x, clip.Max.y});
  if (c.width() > 0.0f && c.height() > 0.0f) screen.regions[name] = c;
}

// "{} more ▾": a text button in `accent` that opens the readings' menu.
Response menu_button(const Palette& p, std::string_view text, WrapRow& row) {
  const float w = text_width(math::kProportionalFamily, 13.0f, text);
  const float h = kChipHeight;
  row.next(w, h);
  const ImVec2 at = ImGui::GetCursorScreenPos();
  Response r;
  r.clicked = ImGui::InvisibleButton("##readings_menu", ImVec2(std::max(w, 1.0f), h));
  r.hovered = ImGui::IsItemHovered();
  r.min = ImGui::GetItemRectMin();
  r.max = ImGui::GetItemRectMax();
  if (r.hovered) ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
  const SizedFont f = family_font(math::kProportionalFamily, 13.0f);
  ImGui::GetWindowDrawList()->AddText(f.font, f.size, ImVec2(at.x, at.y + (h - f.size) * 0.5f), p.accent.packed(), text.data(),
                                      text.data() + text.size());
  return r;
}

} // namespace

// [SECTION] Shared by the question's cards

WrapRow::WrapRow(float line_height) : line_(line_height) {
  const ImVec2 at = ImGui::GetCursorScreenPos();
  left_ = x_ = at.x;
  y_ = at.y;
  right_ = at.x + std::max(ImGui::GetContentRegionAvail().x, 0.0f);
}

void WrapRow::next(float width, float height) {
  const float gap = ImGui::GetStyle().ItemSpacing.x;
  if (!first_ && x_ + width > right_) {
    x_ = left_;
    // Below an item that wrapped onto lines of its own too.
    y_ = std::max(y_ + line_ + ImGui::GetStyle().ItemSpacing.y, ImGui::GetCursorScreenPos().y);
  }
  ImGui::SetCursorScreenPos(ImVec2(x_, y_ + std::max(line_ - height, 0.0f) * 0.5f));
  x_ += width + gap;
  first_ = false;
}

void WrapRow::finish() {
  // Below the last line, and below any item that wrapped onto more lines.
  const float bottom = std::max(y_ + line_, ImGui::GetCursorScreenPos().y - ImGui::GetStyle().ItemSpacing.y);
  ImGui::SetCursorScreenPos(ImVec2(left_, y_));
  ImGui::Dummy(ImVec2(0.0f, bottom - y_));
}

float chip_width(std::string_view text) {
  return text_width(math::kProportionalFamily, 13.0f, text) + ImGui::GetStyle().FramePadding.x * 2.0f;
}

bool card_close_button(const Palette& p, ImVec2 at, float size, const char* id) {
  ImGui::SetCursorScreenPos(at);
  const bool clicked = ImGui::InvisibleButton(id, ImVec2(size, size));
  if (ImGui::IsItemHovered()) hover_text("Close");
  // The cross is painted: the fonts' glyph ranges leave the dingbats out.
  const float arm = size * 0.2f;
  const ImVec2 c(at.x + size * 0.5f, at.y + size * 0.5f);
  ImDrawList* dl = ImGui::GetWindowDrawList();
  dl->AddLine(ImVec2(c.x - arm, c.y - arm), ImVec2(c.x + arm, c.y + arm), p.text_dim.packed(), 1.5f);
  dl->AddLine(ImVec2(c.x - arm, c.y + arm), ImVec2(c.x + arm, c.y - arm), p.text_dim.packed(), 1.5f);
  return clicked;
}

void one_line_text(std::string_view text, Rgba color, std::string_view family, float size, ImVec2 at, float width) {
  const SizedFont f = family_font(family, size);
  if (f.font == nullptr || text.empty()) return;
  // A question asked over several lines reads on one.
  std::string line(text);
  std::replace_if(line.begin(), line.end(), [](char c) { return c == '\n' || c == '\r' || c == '\t'; }, ' ');
  ImGui::PushFont(f.font);
  const float base = f.font->FontSize * ImGui::GetIO().FontGlobalScale;
  ImGui::SetWindowFontScale(base > 0.0f ? f.size / base : 1.0f);
  ImGui::PushStyleColor(ImGuiCol_Text, color.normalised());
  const float right = at.x + std::max(width, 1.0f);
  ImGui::RenderTextEllipsis(ImGui::GetWindowDrawList(), at, ImVec2(right, at.y + f.size), right, right, line.data(),
                            line.data() + line.size(), nullptr);
  ImGui::PopStyleColor();
  ImGui::SetWindowFontScale(1.0f);
  ImGui::PopFont();
}

// [SECTION] What the card says

std::vector<std::string> format_assignment(const std::vector<ReadInput>& inputs) {
  std::vector<std::string> out;
  out.reserve(inputs.size());
  for (const ReadInput& in : inputs) {
    const std::string value = trim_point_zero(in.value);
    out.push_back(in.unit.empty() ? fmt::format("{} = {}", in.symbol, value) : fmt::format("{} = {} {}", in.symbol, value, in.unit));
  }
  return out;
}

std::string_view reading_verb(const Reading& reading, bool primary) {
  const bool unsure =
      !reading.outcome || reading.outcome == Outcome::Ambiguous || reading.outcome == Outcome::NeedsInput;
  return primary && !reading.has_answer && unsure ? "Closest match" : "Read as";
}

std::optional<std::string> reading_message(const Reading& reading, bool primary, const CapabilityPage& page) {
  if (!primary || reading.has_answer || reading.message.empty()) return std::nullopt;
  // The user completed the form and had an answer of their own; a refusal
  // after it does not bring the message back (the card would change its
  // height between two keystrokes).
  if (page.reading_settled) return std::nullopt;
  // The page's own refusal already says it.
  if (page.result && !page.result->solved &&
      zu::trim_white_space(page.result->message) == zu::trim_white_space(reading.message)) {
    return std::nullopt;
  }
  return reading.message;
}

std::optional<std::string_view> reading_note(const CapabilityPage& page) {
  if (!page.changed_by_user) return std::nullopt;
  return "the form was changed after this reading";
}

std::string reading_label(const SearchRow& row, std::string_view page_model) {
  return row.model == page_model ? row.name : fmt::format("{} \u00b7 {}", row.name, row.model_display);
}

bool readings_fit_inline(const std::vector<std::string>& labels, float room) {
  double estimate = 0.0;
  for (const std::string& label : labels) estimate += 7.0 * static_cast<double>(zu::utf8_length(label)) + 34.0;
  return static_cast<double>(room) >= estimate;
}

// [SECTION] The card

namespace {

// The question's row: the label, the question on one line (its tooltip the
// whole of it), the note that the form changed after the reading, and the
// close button.
void question_row(const std::string& question, const CapabilityPage& page, const Palette& p, float full,
                  PageOutput& out) {
  constexpr float kRow = 22.0f;
  const ImVec2 at = ImGui::GetCursorScreenPos();
  const std::string_view label = "Your question";
  const float label_w = text_width(math::kProportionalFamily, kSmall, label);
  paint_text_line(label, p.text_faint, false, at.x, at.y + (kRow - text_height(math::kProportionalFamily, kSmall)) * 0.5f, kSmall,
                  label_w + 1.0f);
  const float gap = ImGui::GetStyle().ItemSpacing.x;
  const float area_left = at.x + label_w + gap;
  // The note that the form was changed sits at the row's right end, before
  // the close button, where it moves nothing; the question gives it room
  // down to 40 points, and the note is cut when even that is too much.
  const std::optional<std::string_view> note = reading_note(page);
  float note_w = 0.0f;
  if (note) {
    const float room = full - label_w - gap - 34.0f - 40.0f - gap;
    note_w = std::min(text_width(math::kProportionalFamily, kSmall, *note) + 1.0f, std::max(room, 0.0f));
  }
  const float area_w = std::max(full - label_w - gap - 34.0f - (note_w > 0.0f ? note_w + gap : 0.0f), 40.0f);
  ImGui::SetCursorScreenPos(ImVec2(area_left, at.y));
  ImGui::InvisibleButton("##question", ImVec2(area_w, kRow));
  if (ImGui::IsItemHovered() && !question.empty()) hover_text(question);
  one_line_text(question, p.text, math::kMathItalicFamily, kBody,
                ImVec2(area_left, at.y + (kRow - text_height(math::kMathItalicFamily, kBody)) * 0.5f), area_w);
  if (note_w >= 10.0f) {
    const float note_x = at.x + full - 34.0f - note_w;
    paint_text_line(*note, p.text_faint, false, note_x, at.y + (kRow - text_height(math::kProportionalFamily, kSmall)) * 0.5f,
                    kSmall, note_w);
  }
  if (card_close_button(p, ImVec2(at.x + full - kRow, at.y), kRow, "##close_reading")) out.actions.push_back(action::CloseReading{});
  ImGui::SetCursorScreenPos(at);
  ImGui::Dummy(ImVec2(full, kRow));
}

// As which capability, with the values read; a reading the user chose says so
// instead of the values.
void capability_row(const Reading& reading, bool primary, const CapabilityPage& page, const Palette& p) {
  WrapRow row(text_height(math::kBoldFamily, kBody));
  row_label(row, reading_verb(reading, primary), p.text_faint, math::kProportionalFamily, kSmall);
  row_label(row, page.title, p.accent, math::kBoldFamily, kBody);
  if (primary) {
    const std::vector<std::string> values = format_assignment(reading.inputs);
    if (!values.empty()) {
      std::string joined;
      for (const std::string& v : values) joined += (joined.empty() ? "" : ", ") + v;
      row_label(row, "with " + joined, p.text_dim, math::kProportionalFamily, kSmall);
    }
  } else {
    row_label(row, "(your choice)", p.text_dim, math::kProportionalFamily, kSmall);
  }
  row.finish();
}

// The other readings: chips when they fit, else a menu.
void other_readings_row(const Reading& reading, const CapabilityPage& page, const Palette& p, ScreenReport& screen,
                        PageOutput& out) {
  const std::vector<const SearchRow*> others = other_readings(reading, page.model.id, page.key);
  if (others.empty()) return;
  std::vector<std::string> labels;
  labels.reserve(others.size());
  for (const SearchRow* row : others) labels.push_back(reading_label(*row, page.model.id));
  const float room = ImGui::GetContentRegionAvail().x - 120.0f;
  WrapRow row(kChipHeight);
  row_label(row, "Other readings", p.text_faint, math::kProportionalFamily, kSmall);
  if (readings_fit_inline(labels, room)) {
    for (std::size_t i = 0; i < labels.size(); ++i) {
      row.next(chip_width(labels[i]), kChipHeight);
      ImGui::PushID(static_cast<int>(i));
      const Response chip = tab_chip(p, labels[i], false);
      ImGui::PopID();
      insert_region(screen, fmt::format("reading:{}", i + 1), chip);
      if (chip.clicked) out.actions.push_back(action::ReadingChoice{static_cast<std::uint64_t>(i + 1)});
    }
  } else {
    const Response more = menu_button(p, fmt::format("{} more \u25be", labels.size()), row);
    insert_region(screen, "readings_menu", more);
    if (more.clicked) ImGui::OpenPopup("##readings_popup");
    ImGui::SetNextWindowSizeConstraints(ImVec2(0.0f, 0.0f), ImVec2(520.0f, FLT_MAX));
    if (ImGui::BeginPopup("##readings_popup")) {
      for (std::size_t i = 0; i < labels.size(); ++i) {
        ImGui::PushID(static_cast<int>(i));
        if (ImGui::Button(labels[i].c_str())) {
          out.actions.push_back(action::ReadingChoice{static_cast<std::uint64_t>(i + 1)});
          ImGui::CloseCurrentPopup();
        }
        ImGui::PopID();
      }
      ImGui::EndPopup();
    }
  }
  row.finish();
}

} // namespace

void reading_card(const std::string& question, const Reading& reading, bool primary, const CapabilityPage& page,
                  const Palette& p, ScreenReport& screen, PageOutput& out) {
  ImGui::PushID("reading_card");
  ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(ImGui::GetStyle().ItemSpacing.x, 4.0f));
  const float full = std::max(ImGui::GetContentRegionAvail().x, 1.0f);
  question_row(question, page, p, full, out);
  capability_row(reading, primary, page, p);
  // The reader's message, unless the page says the same.
  if (const std::optional<std::string> message = reading_message(reading, primary, page)) {
    text_in(p.bad, std::string(math::kProportionalFamily).c_str(), kBody, *message, true);
  }
  // An answer beyond the range its method holds for says so here too.
  if (primary && reading.has_answer)
    for (const std::string& w : reading.warnings)
      text_in(p.bad, std::string(math::kProportionalFamily).c_str(), kSmall, caution_text(w), true);
  other_readings_row(reading, page, p, screen, out);
  ImGui::PopStyleVar();
  ImGui::PopID();
}

} // namespace zu::desktop
