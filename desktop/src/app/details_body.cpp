//===- details_body.cpp - The details card's body: formulas and conditions --===//

#include <algorithm>
#include <cfloat>
#include <cmath>

#include <imgui_internal.h>

#include "app/details_parts.h"
#include "app/page_drawing.h"
#include "app/page_parts.h"
#include "app/panels.h"
#include "app/widgets.h"
#include "math/formula_check.h"
#include "math/math_fonts.h"
#include "math/paint_math.h"
#include "math/typeset.h"

namespace zu::desktop {

// [SECTION] Typesetting

math::MathBox typeset_with_fonts(const JsonValue& tree, Rgba color, float size, bool display) {
  math::TypesetContext ctx;
  ctx.fonts = math::math_fonts(*ImGui::GetIO().Fonts);
  ctx.math_color = color.packed();
  ctx.prose_color = color.packed();
  return math::typeset_formula(ctx, tree, math::MathStyle{size, size, display});
}

namespace {

// A space node of at least 0.99 em: where a long formula may break.
bool is_break_space(const JsonValue& node) {
  const std::string* tag = math::node_tag(node);
  if (tag == nullptr || *tag != "s") return false;
  const JsonValue* w = math::node_arg(node, 1);
  if (w == nullptr || !w->is_number()) return false;
  const std::optional<double> em = json_number_to_double(w->number_text());
  return em && *em >= 0.99;
}

// The one-em space that joins the pieces of a line.
JsonValue em_space() {
  std::vector<JsonValue> node;
  node.push_back(JsonValue::string("s"));
  node.push_back(JsonValue::number("1"));
  return JsonValue::array(std::move(node));
}

} // namespace

std::vector<JsonValue> formula_pieces(const JsonValue& tree) {
  const std::string* tag = math::node_tag(tree);
  const JsonValue* items = math::node_arg(tree, 1);
  if (tag == nullptr || *tag != "g" || items == nullptr || !items->is_array()) return {tree};
  std::vector<JsonValue> pieces;
  std::vector<JsonValue> run;
  for (const JsonValue& item : items->items()) {
    if (is_break_space(item) && !run.empty()) {
      pieces.push_back(math::row_node(std::exchange(run, {})));
      continue;
    }
    run.push_back(item);
  }
  if (!run.empty()) pieces.push_back(math::row_node(std::move(run)));
  // A group with no items is still one (empty) piece.
  if (pieces.empty()) pieces.push_back(tree);
  return pieces;
}

std::vector<math::MathBox> formula_lines(const JsonValue& tree, float limit, Rgba color) {
  math::MathBox whole = typeset_with_fonts(tree, color, kFormulaSize, true);
  std::vector<math::MathBox> out;
  if (whole.width <= limit) {
    out.push_back(std::move(whole));
    return out;
  }
  // Fill the pieces into lines, one em between the pieces of a line.
  std::vector<std::vector<JsonValue>> lines(1);
  float line_width = 0.0f;
  for (JsonValue& piece : formula_pieces(tree)) {
    const float w = typeset_with_fonts(piece, color, kFormulaSize, true).width;
    if (!lines.back().empty() && kFormulaSize + line_width + w > limit) {
      lines.emplace_back();
      line_width = 0.0f;
    } else if (!lines.back().empty()) {
      lines.back().push_back(em_space());
      line_width += kFormulaSize;
    }
    lines.back().push_back(std::move(piece));
    line_width += w;
  }
  for (std::vector<JsonValue>& nodes : lines) {
    const JsonValue line = math::row_node(std::move(nodes));
    math::MathBox box = typeset_with_fonts(line, color, kFormulaSize, true);
    if (box.width > limit) {
      box = typeset_with_fonts(line, color, kFormulaSize * std::max(limit / box.width, kFormulaMinShare), true);
    }
    out.push_back(std::move(box));
  }
  return out;
}

math::MathBox condition_box(const JsonValue& tree, float limit, Rgba color) {
  math::MathBox box = typeset_with_fonts(tree, color, kConditionSize, false);
  if (box.width > limit) {
    box = typeset_with_fonts(tree, color, std::max(kConditionSize * limit / box.width, kConditionMinSize), false);
  }
  return box;
}

const JsonValue* condition_tree(const CapData& card, std::size_t i) {
  if (i >= card.cond_math.size()) return nullptr;
  const JsonValue& tree = card.cond_math[i];
  if (tree.is_null() || !math::check_formula_tree(tree).ok()) return nullptr;
  return &tree;
}

std::string condition_text(const JsonValue& condition) {
  return condition.is_string() ? condition.as_string() : json_write(condition);
}

// [SECTION] Widgets

void default_label(Rgba color, std::string_view text) {
  ImGui::PushStyleColor(ImGuiCol_Text, color.normalised());
  ImGui::PushTextWrapPos(0.0f);
  // Broken at blanks only, as text_in breaks a paragraph: never inside a number.
  const std::string lines =
      wrap_question(text, SizedFont{ImGui::GetFont(), ImGui::GetFontSize()},
                    std::max(ImGui::GetContentRegionAvail().x - 1.0f, 1.0f))
          .shown;
  ImGui::TextUnformatted(lines.data(), lines.data() + lines.size());
  ImGui::PopTextWrapPos();
  ImGui::PopStyleColor();
}

namespace {

// Reserves `width` x `height` at the layout position (hover only) and
// paints the box with its baseline `above` points below the top, cut 2
// points beyond the reserved rectangle; nothing is painted out of view.
void place_formula(const math::MathBox& box, float width, float height, float above, Rgba color) {
  const ImVec2 at = ImGui::GetCursorScreenPos();
  const ImRect r(at, ImVec2(at.x + width, at.y + height));
  ImGui::ItemSize(ImVec2(width, height));
  if (!ImGui::ItemAdd(r, 0)) return;
  ImDrawList* dl = ImGui::GetWindowDrawList();
  dl->PushClipRect(ImVec2(r.Min.x - 2.0f, r.Min.y - 2.0f), ImVec2(r.Max.x + 2.0f, r.Max.y + 2.0f), true);
  math::paint_math_box(*dl, box.items, color.packed(), at.x, at.y + above);
  dl->PopClipRect();
}

// The card's formula runs as rich text: base runs at 20 centred in the
// line, superscripts at 13.2 on its top, subscripts on its bottom, wrapped
// at the available width.
void formula_runs(const std::vector<FormulaRun>& runs, Rgba color) {
  if (runs.empty()) {
    ImGui::TextUnformatted("");
    return;
  }
  const SizedFont base = family_font(math::kProportionalFamily, 20.0f);
  const SizedFont small = family_font(math::kProportionalFamily, 13.2f);
  if (base.font == nullptr || small.font == nullptr) return;
  const ImVec2 at = ImGui::GetCursorScreenPos();
  const float width = std::max(ImGui::GetContentRegionAvail().x, 1.0f);
  const float line_h = std::max(base.size, small.size);
  ImDrawList* dl = ImGui::GetWindowDrawList();
  float x = at.x;
  float y = at.y;
  for (const FormulaRun& run : runs) {
    const SizedFont& f = run.style == 0 ? base : small;
    const float scale = f.size / f.font->FontSize;
    const float dy = run.style == 0 ? (line_h - f.size) * 0.5f : run.style == 1 ? 0.0f : line_h - f.size;
    const char* s = run.text.data();
    const char* end = s + run.text.size();
    // Bounded: each pass paints at least one character or starts a line.
    while (s < end) {
      const float room = at.x + width - x;
      const char* cut = f.font->CalcWordWrapPositionA(scale, s, end, std::max(room, 0.0f));
      if (cut == s) {
        if (x > at.x) {
          x = at.x;
          y += line_h;
          continue;
        }
        cut = s + 1;
        while (cut < end && (static_cast<unsigned char>(*cut) & 0xC0) == 0x80) ++cut;
      }
      dl->AddText(f.font, f.size, ImVec2(x, y + dy), color.packed(), s, cut);
      x += f.font->CalcTextSizeA(f.size, FLT_MAX, 0.0f, s, cut).x;
      s = cut;
      if (s < end) {
        // The break's blanks go with it.
        while (s < end && (*s == ' ' || *s == '\n')) ++s;
        x = at.x;
        y += line_h;
      }
    }
  }
  ImGui::Dummy(ImVec2(width, y + line_h - at.y));
}

} // namespace

void formula_widget(const CapData& card, const Palette& palette) {
  const float avail = ImGui::GetContentRegionAvail().x;
  if (card.math && math::check_formula_tree(*card.math).ok()) {
    const float limit = std::max(avail, 80.0f);
    for (const math::MathBox& line : formula_lines(*card.math, limit, palette.text)) {
      place_formula(line, std::min(line.width, limit), line.ascent + line.descent + 4.0f, 2.0f + line.ascent,
                    palette.text);
    }
    return;
  }
  formula_runs(card.eq, palette.text);
}

void condition_formula(Rgba text, Rgba accent, const JsonValue* tree, const JsonValue& condition) {
  default_label(accent, "•");
  ImGui::SameLine();
  if (tree != nullptr) {
    const float limit = std::max(ImGui::GetContentRegionAvail().x, 80.0f);
    const math::MathBox box = condition_box(*tree, limit, text);
    place_formula(box, std::min(box.width, limit), box.ascent + box.descent + 2.0f, 1.0f + box.ascent, text);
    return;
  }
  default_label(text, condition_text(condition));
}

// [SECTION] The body

void details_body(const CapabilityPage& page, const Palette& palette) {
  const float left = ImGui::GetCursorScreenPos().x;
  const float body_width = std::max(ImGui::GetContentRegionAvail().x - 6.0f, 1.0f);
  // What the answer means; a page computing again keeps the last one.
  if (page.result && page.result->solved && page.result->explanation) {
    text_in(palette.text, "bold", 15.0f, "What this means");
    vertical_space(2.0f);
    text_in(palette.text, "proportional", 14.5f, *page.result->explanation, true);
    vertical_space(12.0f);
  }
  // The rest comes from the capability's card.
  if (page.card == nullptr) return;
  const CapData& card = *page.card;
  // The formula, framed.
  if (!card.eq.empty() || card.math) {
    text_in(palette.text, "bold", 15.0f, "Formula");
    vertical_space(2.0f);
    FramedGroup g = begin_framed_group(left, left + body_width, 14.0f, 10.0f);
    formula_widget(card, palette);
    (void)end_framed_group(g, palette.raised, Rgba{0, 0, 0, 0}, 10.0f);
    vertical_space(8.0f);
  }
  // What the capability is for.
  if (!card.purpose.empty()) {
    default_label(palette.text_dim, card.purpose);
    vertical_space(8.0f);
  }
  // The conditions under which the formula holds, one per row.
  if (!card.conditions.empty()) {
    section_label(palette.text_faint, "Holds when");
    const float row_min = ImGui::GetFrameHeight();
    for (std::size_t i = 0; i < card.conditions.size(); ++i) {
      const float top = ImGui::GetCursorScreenPos().y;
      ImGui::PushID(static_cast<int>(i));
      ImGui::BeginGroup();
      condition_formula(palette.text, palette.accent, condition_tree(card, i), card.conditions[i]);
      ImGui::EndGroup();
      ImGui::PopID();
      // Each row at least as high as a control.
      const float short_by = row_min - (ImGui::GetItemRectMax().y - top) - ImGui::GetStyle().ItemSpacing.y;
      if (short_by > 0.0f) ImGui::Dummy(ImVec2(0.0f, short_by));
    }
  }
}

} // namespace zu::desktop
