//===- input_form.cpp - The capability page's input form ------------------===//

#include <algorithm>

#include <fmt/format.h>
#include <imgui_internal.h>
#include <imgui_stdlib.h>

#include "app/capability_page.h"
#include "app/page_drawing.h"
#include "app/panels.h"
#include "app/widgets.h"
#include "math/math_fonts.h"

namespace zu::desktop {

// [SECTION] What the form derives from its fields

std::vector<std::size_t> shown_fields(const CapabilityForm& form) {
  std::vector<std::size_t> shown;
  for (std::size_t i = 0; i < form.fields.size(); ++i) {
    if (!form.target || form.fields[i].symbol != *form.target) shown.push_back(i);
  }
  return shown;
}

int input_columns(float form_width) { return form_width >= kTwoInputColumnsFrom ? 2 : 1; }

float input_label_width(float width) { return std::clamp(0.42f * width, 96.0f, 250.0f); }

std::string_view input_hint(const FormField& field) {
  if (field.type == "vector") return "e.g. 1, 2, 3";
  if (field.type == "matrix") return "e.g. [[1, 2], [3, 4]]";
  return field.required ? "" : "default";
}

std::string_view choice_preview(const FormField& field) {
  if (!field.value.empty()) return field.value;
  return field.required ? "choose" : "default";
}

std::string find_text(const CapabilityForm& form) {
  if (!form.target) return {};
  for (const FormField& f : form.fields) {
    if (f.symbol == *form.target) return fmt::format("{}   {}", f.symbol, f.meaning);
  }
  return *form.target;
}

namespace {

constexpr float kUnitBox = 74.0f;
constexpr float kUnitGap = 6.0f;
constexpr float kLabelHeight = 32.0f;
constexpr float kColumnGap = 12.0f;

Rect item_rect() {
  const ImVec2 a = ImGui::GetItemRectMin();
  const ImVec2 b = ImGui::GetItemRectMax();
  return Rect{a.x, a.y, b.x, b.y};
}

bool enter_pressed() {
  return ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Enter), false) ||
         ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_KeyPadEnter), false);
}

// [SECTION] Header row

float compute_width() {
  return std::max(96.0f, text_width(math::kBoldFamily, 14.5f, "Compute") + ImGui::GetStyle().FramePadding.x * 2.0f);
}

float reset_width() { return text_width(math::kProportionalFamily, 13.0f, "Reset") + ImGui::GetStyle().FramePadding.x * 2.0f; }

// Right to left from `right`: "Compute" at the end, "Reset" before it.
void compute_buttons(DesktopApp& app, const Palette& p, float right, float top, PageOutput& out) {
  const Rect clip = current_clip();
  const float cw = compute_width();
  ImGui::SetCursorScreenPos(ImVec2(right - cw, top));
  const Response compute = primary_button(p, "Compute", true, 96.0f, 32.0f);
  if (compute.hovered) hover_text("Ctrl+Enter");
  record_region(app, "compute_button", Rect{compute.min.x, compute.min.y, compute.max.x, compute.max.y}, clip);
  if (compute.clicked) out.actions.push_back(action::Compute{});
  ImGui::SetCursorScreenPos(ImVec2(right - cw - 8.0f - reset_width(), top + 2.0f));
  const Response reset = outline_button(p.border, p.text_dim, "Reset");
  if (reset.hovered) hover_text("Back to the worked example");
  record_region(app, "reset_button", Rect{reset.min.x, reset.min.y, reset.max.x, reset.max.y}, clip);
  if (reset.clicked) out.actions.push_back(action::Reset{});
}

// [SECTION] Fields

void choice_field(FormField& field) {
  if (!field.required && ImGui::Selectable("default", field.value.empty())) field.value.clear();
  const std::vector<std::string> booleans{"true", "false"};
  const std::vector<std::string>& choices = field.type == "boolean" ? booleans : field.choices;
  for (std::size_t i = 0; i < choices.size(); ++i) {
    ImGui::PushID(static_cast<int>(i));
    if (ImGui::Selectable(choices[i].c_str(), field.value == choices[i])) field.value = choices[i];
    ImGui::PopID();
  }
}

std::string label_text(const FormField& field) { return field.required ? field.meaning : field.meaning + " (optional)"; }

} // namespace

std::string distinct_label(std::string_view label, const std::vector<std::string>& labels,
                           const std::function<float(std::string_view)>& width_of, float room) {
  if (width_of(label) <= room) return std::string(label);
  // Where the first word that differs from the most alike label starts.
  std::size_t differs = 0;
  for (const std::string& other : labels) {
    if (other == label) continue;
    std::size_t same = 0;
    for (std::size_t i = 0; i < label.size() && i < other.size() && label[i] == other[i]; ++i)
      if (label[i] == ' ') same = i + 1;
    differs = std::max(differs, same);
  }
  if (differs == 0) return std::string(label);
  const std::size_t word_end = std::min(label.find(' ', differs), label.size());
  if (width_of(std::string(label.substr(0, word_end)) + "\u2026") <= room) return std::string(label);
  return "\u2026" + std::string(label.substr(differs));
}

namespace {

// [SECTION] List fields

// A list's items show whole: its box breaks its text between items, at the
// blank after a comma, over as many lines as it takes (scrolling past
// kMostListLines), never inside a number as one long line cut at the box's
// edge would ("407.(").
constexpr std::size_t kMostListLines = 6;
constexpr float kValuePaddingX = 8.0f, kValuePaddingY = 6.0f;

bool wraps_between_items(const FormField& field) {
  return field.type == "vector" || field.type == "matrix" || field.type == "edges";
}

// The value box's width in a column, its frame included.
float value_box_width(const FormField& field, float column_width) {
  const float rest = column_width - input_label_width(column_width) - 6.0f;
  // A unit without a box takes the box's place, so that it shows whatever
  // the label's width.
  const bool unit_box = has_unit_box(field) || !field.fixed_unit.empty();
  return std::max(rest - (unit_box ? kUnitBox + kUnitGap : 0.0f) - 16.0f, 50.0f) + 16.0f;
}

std::size_t line_count(const std::string& text) {
  return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1;
}

// The width a list's lines are broken at: the box's inside, less its
// scroll bar when the lines pass kMostListLines.
float list_wrap_width(const FormField& field, float box_width) {
  const SizedFont font{ImGui::GetFont(), ImGui::GetFontSize()};
  const float inner = std::max(box_width - 2.0f * kValuePaddingX - 1.0f, 1.0f);
  if (line_count(wrap_question(field.value, font, inner).shown) <= kMostListLines) return inner;
  return std::max(inner - ImGui::GetStyle().ScrollbarSize, 1.0f);
}

// The value as its box shows it: a list broken between its items, any
// other value as it is.
WrappedQuestion shown_value(const FormField& field, float box_width) {
  if (!wraps_between_items(field)) return WrappedQuestion{field.value, {}};
  return wrap_question(field.value, SizedFont{ImGui::GetFont(), ImGui::GetFontSize()}, list_wrap_width(field, box_width));
}

// The value box's height: a line, or a list's lines up to kMostListLines.
float value_box_height(const FormField& field, float box_width) {
  const std::size_t lines = std::min(line_count(shown_value(field, box_width).shown), kMostListLines);
  return static_cast<float>(lines) * ImGui::GetTextLineHeight() + 2.0f * kValuePaddingY;
}

// While a list is edited its box holds its own copy of the text: every
// line break in it is one this wrapping made (line breaks typed or pasted
// are kept out), so the list is the copy with them turned back into
// blanks, wrapped again at the box's width each frame. Wrapping only
// swaps blanks and line breaks, so the text cursor stays where it was.
struct ListWrap {
  FormField* field = nullptr;
  float width = 0;
};

int wrap_list_text(ImGuiInputTextCallbackData* data) {
  if (data->EventFlag == ImGuiInputTextFlags_CallbackCharFilter)
    return data->EventChar == '\n' || data->EventChar == '\r' ? 1 : 0;
  if (data->EventFlag != ImGuiInputTextFlags_CallbackAlways) return 0;
  const auto* w = static_cast<ListWrap*>(data->UserData);
  std::string now(data->Buf, static_cast<std::size_t>(data->BufTextLen));
  std::replace(now.begin(), now.end(), '\n', ' ');
  const WrappedQuestion wrapped = wrap_question(now, SizedFont{ImGui::GetFont(), ImGui::GetFontSize()}, w->width);
  if (wrapped.shown.size() == static_cast<std::size_t>(data->BufTextLen) &&
      std::string_view(data->Buf, static_cast<std::size_t>(data->BufTextLen)) != wrapped.shown) {
    std::copy(wrapped.shown.begin(), wrapped.shown.end(), data->Buf);
    data->BufDirty = true;
  }
  return 0;
}

// The label cell: the symbol, then the meaning cut to the cell, keeping the
// words that tell it from the form's other labels.
void input_label(const Palette& p, const FormField& field, float width, const std::vector<std::string>& labels) {
  const std::string whole = label_text(field);
  const ImVec2 at = ImGui::GetCursorScreenPos();
  ImGui::Dummy(ImVec2(width, kLabelHeight));
  if (ImGui::IsItemHovered()) hover_text(fmt::format("{}: {}", field.symbol, whole));
  ImDrawList* dl = ImGui::GetWindowDrawList();
  dl->PushClipRect(at, ImVec2(at.x + width, at.y + kLabelHeight), true);
  const SizedFont mono = family_font(math::kMonospaceFamily, 13.5f);
  float x = at.x;
  if (mono.font != nullptr && !field.symbol.empty()) {
    dl->AddText(mono.font, mono.size, ImVec2(x, at.y + (kLabelHeight - mono.size) * 0.5f), p.accent.packed(),
                field.symbol.data(), field.symbol.data() + field.symbol.size());
    x += mono.font->CalcTextSizeA(mono.size, FLT_MAX, 0.0f, field.symbol.data(), field.symbol.data() + field.symbol.size()).x + 6.0f;
  }
  const float room = at.x + width - x;
  const auto measure = [](std::string_view s) { return text_width(math::kProportionalFamily, 12.5f, s); };
  const std::string label = distinct_label(whole, labels, measure, room);
  if (room > 0.0f) paint_text_line(label, p.text_dim, false, x, at.y + (kLabelHeight - 12.5f) * 0.5f, 12.5f, room);
  dl->PopClipRect();
}

void input_field(const Palette& p, FormField& field, float width, PageOutput& out, const std::optional<std::string>& focus,
                 InputRegions& regions, const std::vector<std::string>& labels) {
  // The label, then the value box and the unit box in the rest of the row.
  const float lw = input_label_width(width);
  input_label(p, field, lw, labels);
  ImGui::SameLine(0.0f, 6.0f);
  const bool unit_box = has_unit_box(field) || !field.fixed_unit.empty();
  const float fw = value_box_width(field, width) - 16.0f;
  // The value.
  ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(kValuePaddingX, kValuePaddingY));
  if (field.type == "choice" || field.type == "boolean") {
    const std::string before = field.value;
    ImGui::SetNextItemWidth(fw + 16.0f);
    const std::string preview(choice_preview(field));
    if (ImGui::BeginCombo(("##choice_" + field.symbol).c_str(), preview.c_str())) {
      choice_field(field);
      ImGui::EndCombo();
    }
    if (field.value != before) out.inputs_changed = true;
  } else if (wraps_between_items(field)) {
    if (focus && *focus == field.symbol) ImGui::SetKeyboardFocusHere();
    const ImVec2 at = ImGui::GetCursorScreenPos();
    ListWrap wrap{&field, list_wrap_width(field, fw + 16.0f)};
    std::string shown = shown_value(field, fw + 16.0f).shown;
    // Enter computes, as in a one-line field; the list's lines are the
    // box's own.
    ImGui::InputTextMultiline("##value", &shown, ImVec2(fw + 16.0f, value_box_height(field, fw + 16.0f)),
                              ImGuiInputTextFlags_CallbackAlways | ImGuiInputTextFlags_CallbackCharFilter |
                                  ImGuiInputTextFlags_CtrlEnterForNewLine,
                              wrap_list_text, &wrap);
    if (ImGui::IsItemEdited()) {
      std::replace(shown.begin(), shown.end(), '\n', ' ');
      field.value = std::move(shown);
      out.inputs_changed = true;
    }
    if (ImGui::IsItemDeactivated() && enter_pressed()) out.actions.push_back(action::Compute{});
    if (field.value.empty()) {
      const std::string hint(input_hint(field));
      const SizedFont f{ImGui::GetFont(), ImGui::GetFontSize()};
      paint_text_line(hint, p.text_faint, false, at.x + kValuePaddingX, at.y + kValuePaddingY, f.size, fw);
    }
  } else {
    ImGui::SetNextItemWidth(fw + 16.0f);
    if (focus && *focus == field.symbol) ImGui::SetKeyboardFocusHere();
    const std::string hint(input_hint(field));
    ImGui::InputTextWithHint("##value", hint.c_str(), &field.value);
    if (ImGui::IsItemEdited()) out.inputs_changed = true;
    if (ImGui::IsItemDeactivated() && enter_pressed()) out.actions.push_back(action::Compute{});
  }
  // The unit.
  if (unit_box && !has_unit_box(field)) {
    ImGui::SameLine(0.0f, kUnitGap);
    const ImVec2 at = ImGui::GetCursorScreenPos();
    const float h = ImGui::GetFrameHeight();
    ImGui::Dummy(ImVec2(kUnitBox, h));
    const float w = text_width(math::kProportionalFamily, 13.0f, field.fixed_unit);
    paint_text_line(field.fixed_unit, p.text_dim, false, at.x + 8.0f, at.y + (h - 13.0f) * 0.5f, 13.0f, kUnitBox - 8.0f);
    regions.emplace_back("unit:" + field.symbol, Rect{at.x + 8.0f, at.y, at.x + 8.0f + std::min(w, kUnitBox - 8.0f), at.y + h});
    if (ImGui::IsItemHovered()) hover_text(fmt::format("Unit ({} only)", field.fixed_unit));
  } else if (unit_box) {
    ImGui::SameLine(0.0f, kUnitGap);
    ImGui::SetNextItemWidth(kUnitBox);
    ImGui::PushStyleColor(ImGuiCol_Text, p.text_dim.normalised());
    ImGui::InputTextWithHint("##unit", field.si_unit.c_str(), &field.unit);
    ImGui::PopStyleColor();
    if (ImGui::IsItemEdited()) out.inputs_changed = true;
    if (ImGui::IsItemHovered()) hover_text(fmt::format("Unit (any unit of the same kind, e.g. {})", field.si_unit));
  }
  ImGui::PopStyleVar();
}

} // namespace

// [SECTION] Rows

void live_answer_note(DesktopApp& app, const Palette& p, PageOutput& out) {
  const ImVec2 at = ImGui::GetCursorScreenPos();
  const float V = std::max(ImGui::GetContentRegionAvail().x, 1.0f);
  constexpr float kRow = 32.0f;
  ImGui::Dummy(ImVec2(V, kRow));
  const ImVec2 after = ImGui::GetCursorScreenPos();
  // The heading, the note beside it while there is room, the buttons at the
  // right end.
  paint_text_line("Inputs", p.text, true, at.x, at.y + (kRow - 15.0f) * 0.5f, 15.0f, V);
  if (V > 420.0f) {
    const float x = at.x + text_width(math::kBoldFamily, 15.0f, "Inputs") + 10.0f;
    const float room = at.x + V - compute_width() - reset_width() - 16.0f - x;
    paint_text_line("the answer follows every change", p.text_faint, false, x, at.y + (kRow - 12.0f) * 0.5f + 1.0f, 12.0f, room);
  }
  compute_buttons(app, p, at.x + V, at.y, out);
  ImGui::SetCursorScreenPos(after);
}

void find_row(DesktopApp& app, const Palette& p, CapabilityForm& form, bool& inputs_changed) {
  const std::optional<std::string> before = form.target;
  ImGui::AlignTextToFramePadding();
  text_in(p.text_dim, "proportional", 14.5f, "Find");
  ImGui::SameLine();
  const float width = std::min(ImGui::GetContentRegionAvail().x - 4.0f, 420.0f);
  const ImVec2 at = ImGui::GetCursorScreenPos();
  const Rect rect{at.x, at.y, at.x + std::max(width, 1.0f), at.y + ImGui::GetFrameHeight()};
  ImGui::SetNextItemWidth(std::max(width, 1.0f));
  const std::string shown = find_text(form);
  ImGui::PushStyleColor(ImGuiCol_Text, p.text.normalised());
  if (ImGui::BeginCombo("##find", shown.c_str())) {
    for (std::size_t i = 0; i < form.fields.size(); ++i) {
      const FormField& f = form.fields[i];
      ImGui::PushID(static_cast<int>(i));
      const std::string entry = fmt::format("{}   {}", f.symbol, f.meaning);
      if (ImGui::Selectable(entry.c_str(), form.target && *form.target == f.symbol)) form.target = f.symbol;
      ImGui::PopID();
    }
    ImGui::EndCombo();
  }
  ImGui::PopStyleColor();
  record_region(app, "find", rect, current_clip());
  if (form.target != before) inputs_changed = true;
}

float inputs_card_height(const CapabilityForm& form, float width) {
  // As the card lays itself out: its frame and margins (1 and 13 points at
  // the top and the bottom, 1 and 17 at the sides), the header row, the
  // find row of a relation, then one row a group of fields.
  const ImGuiStyle& style = ImGui::GetStyle();
  const float spacing = style.ItemSpacing.y;
  float h = 2.0f * (1.0f + 13.0f) + 32.0f + spacing + 4.0f;
  if (form.relation) h += ImGui::GetFrameHeight() + spacing + 2.0f;
  const std::vector<std::size_t> shown = shown_fields(form);
  if (shown.empty()) return h + ImGui::GetTextLineHeightWithSpacing();
  const float V = std::max(width - 2.0f * (1.0f + 17.0f) - 6.0f, 1.0f);
  const std::size_t columns = static_cast<std::size_t>(input_columns(V));
  const float column_width = columns == 2 ? (V - kColumnGap) * 0.5f : V;
  // Each group as high as its tallest field: a label, a line, or a list's
  // lines.
  float rows = 0.0f;
  for (std::size_t g = 0; g < shown.size(); g += columns) {
    float row = std::max(kLabelHeight, ImGui::GetFontSize() + 2.0f * kValuePaddingY);
    for (std::size_t j = 0; j < columns && g + j < shown.size(); ++j) {
      const FormField& field = form.fields[shown[g + j]];
      row = std::max(row, value_box_height(field, value_box_width(field, column_width)));
    }
    rows += row + 2.0f + spacing;
  }
  // A point to spare, so that rounding never gives the form a scroll bar.
  return h + rows - spacing + 2.0f;
}

void input_form(CapabilityForm& form, const Palette& p, PageOutput& out, const std::optional<std::string>& focus,
                const std::optional<std::string>& scroll_to, InputRegions& regions) {
  const float V = std::max(ImGui::GetContentRegionAvail().x - 6.0f, 1.0f);
  // A form without inputs says so.
  const std::vector<std::size_t> shown = shown_fields(form);
  if (shown.empty()) {
    text_in(p.text_faint, "proportional", 14.5f, kNoInputs);
    return;
  }
  // Groups of one or two fields, one per column.
  const std::size_t columns = static_cast<std::size_t>(input_columns(V));
  const float column_width = columns == 2 ? (V - kColumnGap) * 0.5f : V;
  const float x0 = ImGui::GetCursorScreenPos().x;
  ImGuiWindow* window = ImGui::GetCurrentWindow();
  std::vector<std::string> labels;
  for (std::size_t index : shown) labels.push_back(label_text(form.fields[index]));
  for (std::size_t g = 0; g < shown.size(); g += columns) {
    const float top = ImGui::GetCursorScreenPos().y;
    float bottom = top;
    for (std::size_t j = 0; j < columns && g + j < shown.size(); ++j) {
      const std::size_t index = shown[g + j];
      FormField& field = form.fields[index];
      ImGui::SetCursorScreenPos(ImVec2(x0 + static_cast<float>(j) * (column_width + kColumnGap), top));
      ImGui::PushID(static_cast<int>(index));
      ImGui::BeginGroup();
      input_field(p, field, column_width, out, focus, regions, labels);
      ImGui::EndGroup();
      ImGui::PopID();
      // input_rows: the row into view once when a script set it, and its region.
      const Rect row = item_rect();
      bottom = std::max(bottom, row.bottom);
      const Rect clip = current_clip();
      if (scroll_to && *scroll_to == field.symbol &&
          (row.top < clip.top || row.bottom > clip.bottom || row.left < clip.left || row.right > clip.right)) {
        ImGui::ScrollToRect(window, ImRect(row.left, row.top, row.right, row.bottom));
      }
      const Rect visible = intersect(row, clip);
      if (visible.width() > 0.0f && visible.height() > 0.0f) regions.emplace_back("input:" + field.symbol, visible);
    }
    ImGui::SetCursorScreenPos(ImVec2(x0, bottom + 2.0f));
    ImGui::Dummy(ImVec2(0.0f, 0.0f));
  }
}

std::string value_box_text(const FormField& field, float box_width) { return shown_value(field, box_width).shown; }

} // namespace zu::desktop
