//===- answer_card.cpp - The capability page's answer card ----------------===//

#include <algorithm>
#include <cmath>
#include <optional>

#include <fmt/format.h>
#include <imgui_internal.h>

#include "app/answer_rows.h"
#include "app/capability_page.h"
#include "app/page_drawing.h"
#include "app/panels.h"
#include "app/widgets.h"
#include "math/math_fonts.h"
#include "zu/base/text.h"
#include "zu/base/utf8.h"

namespace zu::desktop {

// [SECTION] Texts

std::string elapsed_text(double ms) {
  // The limits are compared before rounding, so values just under them round up within their own
  // format: 0.999 gives "1.00 ms" and 99.96 gives "100.0 ms". Typical results are 0.456 as "0.46
  // ms", 12.34 as "12.3 ms" and 250.4 as "250 ms".
  if (ms < 1.0) return fmt::format("{:.2f} ms", ms);
  if (ms < 100.0) return fmt::format("{:.1f} ms", ms);
  return fmt::format("{:.0f} ms", ms);
}

std::string caution_text(std::string_view warning) { return "Caution: " + std::string(warning); }

// The limit counts UTF-8 characters, not bytes, and the cut falls between characters, so no
// sequence is split. The result is for display only; the hover text is taken from the value's raw
// text instead.
std::string value_display_text(std::string_view text) {
  // Walk at most one character past the limit: an enormous value costs no more.
  std::size_t at = 0;
  std::size_t count = 0;
  while (at < text.size() && count < kValueTextLimit) {
    (void)zu::utf8_next(text, at);
    ++count;
  }
  // The test is on the position, not the count: a text of exactly kValueTextLimit characters has
  // been walked to its end and comes back whole, without the ellipsis.
  if (at >= text.size()) return std::string(text);
  return std::string(text.substr(0, at)) + " \u2026";
}

// The lines returned are views into `text`, which must outlive them. Breaks are found in
// wrapped.shown but cut out of `text` at the same offsets, so the two must agree byte for byte,
// with each line break standing in place of one byte that is dropped. A shown of "12\n34" for "12
// 34" gives "12" and "34".
std::vector<std::string_view> value_lines(std::string_view text, const std::function<float(std::string_view)>& width_of,
                                          float wrap, float room) {
  std::vector<std::string_view> lines;
  const WrappedQuestion wrapped = wrap_question(text, width_of, wrap);
  std::size_t start = 0;
  // Running i one past the last byte ends the final line, which has no break after it. An empty
  // text shown still yields one empty line.
  for (std::size_t i = 0; i <= wrapped.shown.size(); ++i) {
    if (i < wrapped.shown.size() && wrapped.shown[i] != '\n') continue;
    std::string_view line = text.substr(start, i - start);
    start = i + 1;
    // Only a single item wider than the room is cut, a character at a time.
    while (line.size() > 1 && width_of(line) > room) {
      // `cut` is the end of the longest prefix found to fit. With characters 10 wide and a room of
      // 25, "12345" becomes "12", "34" and "5".
      std::size_t cut = 0;
      for (std::size_t next = 0; next < line.size();) {
        (void)zu::utf8_next(line, next);
        // The first character is taken even when it alone is too wide. Otherwise cut would stay 0
        // and the outer loop would never shorten the line.
        if (cut > 0 && width_of(line.substr(0, next)) > room) break;
        cut = next;
      }
      // Reached when one character of several bytes is itself wider than the room: it is pushed
      // whole below, instead of being cut off and followed by an empty line.
      if (cut >= line.size()) break;
      lines.push_back(line.substr(0, cut));
      line.remove_prefix(cut);
    }
    lines.push_back(line);
  }
  return lines;
}

// The length is that of the shortened display text, in characters. A value of kLongValue
// characters or more drops from 22 to 15 points in the compact form and from 30 to 17 in the large
// one.
float first_value_size(bool compact, std::string_view display) {
  const bool long_text = zu::utf8_length(display) >= kLongValue;
  if (compact) return long_text ? 15.0f : 22.0f;
  return long_text ? 17.0f : 30.0f;
}

namespace {

// [SECTION] Value texts

float scale_of(const SizedFont& f) { return f.font != nullptr && f.font->FontSize > 0.0f ? f.size / f.font->FontSize : 1.0f; }

// The end is passed explicitly because the view need not end in a null character. A missing font
// measures 0.
float width_of(const SizedFont& f, std::string_view s) {
  if (f.font == nullptr || s.empty()) return 0.0f;
  return f.font->CalcTextSizeA(f.size, FLT_MAX, 0.0f, s.data(), s.data() + s.size()).x;
}

// The lambda holds its own copy of the font and size, so the measure stays usable after the
// argument is gone. Without a font the widths are 0, but lines still advance by `points`.
TextMeasure measure_of(const SizedFont& f, float points) {
  return TextMeasure{[f](std::string_view s) { return width_of(f, s); }, f.font != nullptr ? f.size : points};
}

// A family at a size with the colour its texts take.
struct Pen {
  SizedFont font;
  Rgba color;
};

Pen pen(std::string_view family, float points, Rgba color) { return Pen{family_font(family, points), color}; }

// Line positions are relative to `origin`. This paints straight to the draw list and takes no
// space in the layout, so callers must reserve it themselves, by take_row or by the item in
// paint_value.
void paint_placed(const std::vector<PlacedLine>& lines, const Pen& p, ImVec2 origin, float dy = 0.0f) {
  if (p.font.font == nullptr) return;
  ImDrawList* dl = ImGui::GetWindowDrawList();
  for (const PlacedLine& l : lines) {
    if (l.text.empty()) continue;
    dl->AddText(p.font.font, p.font.size, ImVec2(origin.x + l.x, origin.y + l.y + dy), p.color.packed(), l.text.data(),
                l.text.data() + l.text.size());
  }
}

// The value and its unit as placed, the unit on the value's baseline when
// it shares the value's last line; one item whose hover shows `raw`.
void paint_value(const char* id, const ValueRow& row, const Pen& value, const Pen& unit, ImVec2 origin,
                 std::string_view raw) {
  paint_placed(row.value.value, value, origin);
  // Text is placed by its top edge, so the smaller unit has to drop by the difference of the two
  // scaled ascents. Ascents of 24 and 12 lower the unit by 12.
  const float unit_dy = value.font.font != nullptr && unit.font.font != nullptr
                            ? value.font.font->Ascent * scale_of(value.font) - unit.font.font->Ascent * scale_of(unit.font)
                            : 0.0f;
  const float last_y = row.value.value.empty() ? 0.0f : row.value.value.back().y;
  // The exact comparison of floats holds because lay_out_value copies the last line's y to a unit
  // sharing that line, and any later move shifts both by the same amount. Unit lines below the
  // value have a greater y and get no shift.
  for (const PlacedLine& l : row.value.unit) paint_placed({l}, unit, origin, l.y == last_y ? unit_dy : 0.0f);
  const ImVec2 at(origin.x + row.value_x, origin.y + row.value_y);
  const ImRect r(at, ImVec2(at.x + std::max(row.value.width, 1.0f), at.y + row.value.height));
  ImGui::SetCursorScreenPos(at);
  // ItemSize advances the cursor past the value; ItemAdd registers the rectangle so that it can be
  // hovered, and returns false when it is clipped away. The id is hashed with the current ID
  // stack, so rows sharing an id string need a PushID around them.
  ImGui::ItemSize(r.GetSize());
  if (ImGui::ItemAdd(r, ImGui::GetID(id)) && ImGui::IsItemHovered() && !raw.empty()) hover_text(raw);
}

// The row takes its height in the layout.
void take_row(ImVec2 origin, float width, float height) {
  // Going back to the row's origin discards wherever painting the value or the button left the
  // cursor, so the next row starts below the laid-out height alone.
  ImGui::SetCursorScreenPos(origin);
  ImGui::Dummy(ImVec2(std::max(width, 1.0f), std::max(height, 1.0f)));
}

// [SECTION] Copy buttons

float copy_button_width() { return text_width(math::kProportionalFamily, 13.0f, "Copy") + ImGui::GetStyle().FramePadding.x * 2.0f; }

// A click only queues the action; nothing is copied here. `copy` is written only when the button
// is drawn and is never cleared here, so resetting it is up to the caller.
void copy_button(const Palette& p, CopyState& copy, PageOutput& out) {
  const Response r = outline_button(p.border, p.text_dim, "Copy");
  if (r.hovered) hover_text("Copy every digit");
  copy.shown = true;
  // Clipping leaves only the part of the button in view, so one partly scrolled out reports a
  // smaller rectangle.
  copy.rect = intersect(Rect{r.min.x, r.min.y, r.max.x, r.max.y}, current_clip());
  if (r.clicked) out.actions.push_back(action::CopyAnswer{});
}

// [SECTION] Value rows

void first_compact(const Palette& p, const ComputeValue& v, const std::string& display, float V, CopyState& copy, PageOutput& out) {
  const ImVec2 at = ImGui::GetCursorScreenPos();
  // The blanks part the unit from the number on a shared line; lay_out_value trims them when the
  // unit goes on lines of its own. The placed lines are views of this string, so it must live
  // until they are painted.
  const std::string unit = v.unit.empty() ? std::string() : "  " + v.unit;
  const Pen name = pen(math::kMonospaceFamily, 15.0f, p.accent);
  const Pen value = pen(math::kBoldFamily, first_value_size(true, display), p.text);
  const Pen unit_pen = pen(math::kProportionalFamily, 15.0f, p.text_dim);
  const Pen meaning = pen(math::kProportionalFamily, 12.5f, p.text_dim);
  const RowMeasures m{measure_of(name.font, 15.0f), measure_of(value.font, value.font.size), measure_of(unit_pen.font, 15.0f),
                      measure_of(meaning.font, 12.5f)};
  float button_left = 0.0f;
  // Also sets button_left. With V at 400 and a button of 45 it is 355, and the texts beside the
  // button end by 347.
  const ValueRow row = lay_out_compact_first(RowTexts{v.name, display, unit, v.meaning}, m, V, copy_button_width(), button_left);
  paint_placed(row.name, name, at);
  paint_value("##first_value", row, value, unit_pen, at, v.raw);
  paint_placed(row.meaning, meaning, at);
  ImGui::SetCursorScreenPos(ImVec2(at.x + button_left, at.y + 1.0f));
  copy_button(p, copy, out);
  take_row(at, V, row.height);
}

void first_large(const Palette& p, const ComputeValue& v, const std::string& display, float V, CopyState& copy, PageOutput& out) {
  // a. The symbol and what it means.
  {
    const ImVec2 at = ImGui::GetCursorScreenPos();
    const Pen name = pen(math::kMonospaceFamily, 14.0f, p.accent);
    const Pen meaning = pen(math::kProportionalFamily, 13.0f, p.text_dim);
    // The measures for value and unit stay empty because lay_out_name_and_meaning reads only those
    // of the name and the meaning.
    const RowMeasures m{measure_of(name.font, 14.0f), {}, {}, measure_of(meaning.font, 13.0f)};
    const ValueRow row = lay_out_name_and_meaning(RowTexts{v.name, {}, {}, v.meaning}, m, V);
    paint_placed(row.name, name, at);
    paint_placed(row.meaning, meaning, at);
    take_row(at, V, row.height);
  }
  // b. The value, wrapped, and the copy button at the right end.
  const float size = first_value_size(false, display);
  const std::string unit = v.unit.empty() ? std::string() : "  " + v.unit;
  const Pen value = pen(math::kBoldFamily, size, p.text);
  const Pen unit_pen = pen(math::kProportionalFamily, size * 0.62f, p.text_dim);
  const ImVec2 at = ImGui::GetCursorScreenPos();
  ValueRow row;
  // The 70 points kept free are for the copy button on the first line. Wrap and room are equal, so
  // a word is broken between characters only when it is wider than the whole line.
  row.value = lay_out_value(display, unit, measure_of(value.font, size), measure_of(unit_pen.font, size * 0.62f), V - 70.0f,
                            V - 70.0f);
  paint_value("##first_value", row, value, unit_pen, at, v.raw);
  const ImVec2 after = ImGui::GetCursorScreenPos();
  ImGui::SetCursorScreenPos(ImVec2(at.x + V - copy_button_width(), at.y));
  copy_button(p, copy, out);
  // The button was placed back at the value's top, so the cursor must go on from the lower of the
  // two ends. Otherwise what follows a value of several lines would be drawn over it.
  ImGui::SetCursorScreenPos(ImVec2(after.x, std::max(after.y, ImGui::GetCursorScreenPos().y)));
}

void further_value(const Palette& p, const ComputeValue& v, std::size_t index, float V) {
  // Each further value uses the same "##value" id, and the index keeps them apart.
  ImGui::PushID(static_cast<int>(index));
  const ImVec2 at = ImGui::GetCursorScreenPos();
  const std::string unit = v.unit.empty() ? std::string() : " " + v.unit;
  const std::string display = value_display_text(v.text);
  const Pen name = pen(math::kProportionalFamily, 13.5f, p.accent);
  const Pen value = pen(math::kBoldFamily, 15.5f, p.text);
  const Pen unit_pen = pen(math::kProportionalFamily, 13.5f, p.text_dim);
  const Pen meaning = pen(math::kProportionalFamily, 12.5f, p.text_faint);
  const RowMeasures m{measure_of(name.font, 13.5f), measure_of(value.font, 15.5f), measure_of(unit_pen.font, 13.5f),
                      measure_of(meaning.font, 12.5f)};
  const ValueRow row = lay_out_further_value(RowTexts{v.name, display, unit, v.meaning}, m, V);
  paint_placed(row.name, name, at);
  paint_value("##value", row, value, unit_pen, at, v.raw);
  paint_placed(row.meaning, meaning, at);
  take_row(at, V, row.height);
  ImGui::PopID();
}

} // namespace

// [SECTION] Heading

bool shows_example_for_question(const CapabilityPage& page) {
  // All three must hold: once the page is edited its result is headed as an answer, and an
  // unsolved result is headed by its outcome.
  return page.example_for_question && !page.edited && page.result && page.result->solved;
}

// The missing result has to be tested first, as the later lines read through it. While a new
// computation runs, an earlier result keeps its own word here; only the spinner tells of the work.
std::string answer_heading_word(const CapabilityPage& page) {
  if (!page.result) return "Computing";
  if (shows_example_for_question(page)) return "Worked example";
  return page.result->solved ? "Answer" : outcome_label(page.result->outcome);
}

void answer_heading(const CapabilityPage& page, const Palette& p, bool automated) {
  // The word and its colour; a running computation keeps the last result's.
  // The worked example shown for a question it does not answer is headed as
  // such, without the colour of an answer.
  const std::string word = answer_heading_word(page);
  Rgba color = p.text_dim;
  if (page.result && !shows_example_for_question(page)) color = page.result->solved ? p.good : p.bad;
  const ImVec2 at = ImGui::GetCursorScreenPos();
  const float V = std::max(ImGui::GetContentRegionAvail().x, 1.0f);
  constexpr float kRow = 22.0f;
  // This takes the row's space once; everything after is painted at positions reckoned from `at`,
  // so the row stays 22 points high whatever it shows.
  ImGui::Dummy(ImVec2(V, kRow));
  ImDrawList* dl = ImGui::GetWindowDrawList();
  // The dot.
  dl->AddCircleFilled(ImVec2(at.x + 5.0f, at.y + kRow * 0.5f), 4.5f, color.packed(), 16);
  // The word.
  const float word_x = at.x + 10.0f + 8.0f;
  const float word_w = text_width(math::kBoldFamily, 15.0f, word);
  paint_text_line(word, color, true, word_x, at.y + (kRow - 15.0f) * 0.5f, 15.0f, V - 18.0f);
  float right_of_texts = word_x + word_w;
  // An unedited page says it shows the worked example.
  if (!page.edited && !shows_example_for_question(page)) {
    const float x = right_of_texts + 8.0f;
    paint_text_line("worked example", p.text_faint, false, x, at.y + (kRow - 12.0f) * 0.5f + 1.0f, 12.0f, at.x + V - x);
    right_of_texts = x + text_width(math::kProportionalFamily, 12.0f, "worked example");
  }
  // The right end: the spinner while computing, else the time it took.
  if (page.computing) {
    const float radius = 7.0f;
    // The stroke is 2 points wide and so reaches 1 beyond the radius; the extra point keeps its
    // outer edge at the row's right end.
    const ImVec2 c(at.x + V - radius - 1.0f, at.y + kRow * 0.5f);
    // Six radians a second make a full turn in just over a second. The arc covers 4.2 radians,
    // about two thirds of the circle.
    const float start = static_cast<float>(ImGui::GetTime()) * 6.0f;
    dl->PathArcTo(c, radius, start, start + 4.2f, 20);
    dl->PathStroke(p.text_dim.packed(), 0, 2.0f);
  } else if (page.result && page.result->solved && !automated) {
    const std::string note = fmt::format("{} on this computer", elapsed_text(page.result->elapsed_ms));
    const float w = text_width(math::kProportionalFamily, 12.0f, note);
    const float x = at.x + V - w;
    // The time is dropped, not shortened, when it would come within 8 points of the texts on the
    // left.
    if (x > right_of_texts + 8.0f) paint_text_line(note, p.text_faint, false, x, at.y + (kRow - 12.0f) * 0.5f + 1.0f, 12.0f, w + 1.0f);
  }
}

// [SECTION] Card

void answer_card(const CapabilityPage& page, const Palette& p, const Rect& section, CopyState& copy, PageOutput& out) {
  // This return and the one for an unsolved result come before any value is drawn, so neither page
  // has a copy button and `copy` stays as it was.
  if (!page.result) {
    text_in(p.text_faint, "proportional", 14.5f, "The answer appears here.");
    return;
  }
  const ComputeResult& result = *page.result;
  const ImVec2 at = ImGui::GetCursorScreenPos();
  const float V = std::max(ImGui::GetContentRegionAvail().x, 1.0f);
  // An outcome other than an answer shows its message only.
  if (!result.solved) {
    FramedGroup g = begin_framed_group(at.x, at.x + V, 14.0f, 10.0f);
    text_in(p.text, "proportional", 15.0f, result.message, true);
    end_framed_group(g, p.bad_bg, Rgba{0, 0, 0, 0}, 10.0f);
    return;
  }
  // The values: the first large, or compact in a short section.
  for (std::size_t i = 0; i < result.values.size(); ++i) {
    const ComputeValue& v = result.values[i];
    if (i == 0) {
      const std::string display = value_display_text(v.text);
      // The height of the section decides, not the value: only the first value has the two forms,
      // and only it has a copy button.
      if (section.height() < kCompactAnswerBelow) {
        first_compact(p, v, display, V, copy, out);
      } else {
        first_large(p, v, display, V, copy, out);
        // The rule parts the large value from further ones, so a lone value has none under it.
        if (result.values.size() > 1) {
          vertical_space(6.0f);
          ImGui::PushStyleColor(ImGuiCol_Separator, p.border.normalised());
          ImGui::Separator();
          ImGui::PopStyleColor();
        }
      }
    } else {
      further_value(p, v, i, V);
    }
  }
  // What the answer says of inputs beyond its method's range, before the
  // method itself.
  for (const std::string& w : result.warnings) {
    vertical_space(6.0f);
    FramedGroup g = begin_framed_group(at.x, at.x + V, 10.0f, 6.0f);
    text_in(p.text, "proportional", 13.0f, caution_text(w), true);
    end_framed_group(g, p.bad_bg, Rgba{0, 0, 0, 0}, 8.0f);
  }
  // The equation the answer solved and the assumptions it made.
  if (!result.equation.empty()) {
    vertical_space(4.0f);
    text_in(p.text_faint, "proportional", 12.5f, result.equation, true);
  }
  if (!result.assumptions.empty()) {
    std::string joined;
    for (const std::string& a : result.assumptions) {
      // The separator goes before every entry but the first, so two assumptions read "Assumes: a;
      // b".
      if (!joined.empty()) joined += "; ";
      joined += a;
    }
    text_in(p.text_faint, "proportional", 12.5f, "Assumes: " + joined, true);
  }
}

} // namespace zu::desktop
