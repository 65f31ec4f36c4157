//===- answer_card.cpp - The capability page's answer card ----------------===//

#include <algorithm>
#include <cmath>
#include <optional>

#include <fmt/format.h>
#include <imgui_internal.h>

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
  if (ms < 1.0) return fmt::format("{:.2f} ms", ms);
  if (ms < 100.0) return fmt::format("{:.1f} ms", ms);
  return fmt::format("{:.0f} ms", ms);
}

std::string value_display_text(std::string_view text) {
  // Walk at most one character past the limit: an enormous value costs no more.
  std::size_t at = 0;
  std::size_t count = 0;
  while (at < text.size() && count < kValueTextLimit) {
    (void)zu::utf8_next(text, at);
    ++count;
  }
  if (at >= text.size()) return std::string(text);
  return std::string(text.substr(0, at)) + " \u2026";
}

std::vector<std::string_view> value_lines(std::string_view text, const std::function<float(std::string_view)>& width_of,
                                          float wrap, float room) {
  std::vector<std::string_view> lines;
  const WrappedQuestion wrapped = wrap_question(text, width_of, wrap);
  std::size_t start = 0;
  for (std::size_t i = 0; i <= wrapped.shown.size(); ++i) {
    if (i < wrapped.shown.size() && wrapped.shown[i] != '\n') continue;
    std::string_view line = text.substr(start, i - start);
    start = i + 1;
    // Only a single item wider than the room is cut, a character at a time.
    while (line.size() > 1 && width_of(line) > room) {
      std::size_t cut = 0;
      for (std::size_t next = 0; next < line.size();) {
        (void)zu::utf8_next(line, next);
        if (cut > 0 && width_of(line.substr(0, next)) > room) break;
        cut = next;
      }
      if (cut >= line.size()) break;
      lines.push_back(line.substr(0, cut));
      line.remove_prefix(cut);
    }
    lines.push_back(line);
  }
  return lines;
}

float first_value_size(bool compact, std::string_view display) {
  const bool long_text = zu::utf8_length(display) >= kLongValue;
  if (compact) return long_text ? 15.0f : 22.0f;
  return long_text ? 17.0f : 30.0f;
}

namespace {

// [SECTION] Value texts

// A run of a value's layout: the number in bold, then its unit.
struct Run {
  std::string_view text;
  SizedFont font;
  Rgba color;
  float points = 0;  // the size asked for
};

Run run(std::string_view text, std::string_view family, float points, Rgba color) {
  return Run{text, family_font(family, points), color, points};
}

// Paints `text` (the run's own text when not given) in the run's font and colour.
void paint_run(ImDrawList* dl, const Run& r, ImVec2 at, std::optional<std::string_view> text = std::nullopt) {
  const std::string_view t = text.value_or(r.text);
  if (r.font.font == nullptr || t.empty()) return;
  dl->AddText(r.font.font, r.font.size, at, r.color.packed(), t.data(), t.data() + t.size());
}

float scale_of(const SizedFont& f) { return f.font != nullptr && f.font->FontSize > 0.0f ? f.size / f.font->FontSize : 1.0f; }

float width_of(const SizedFont& f, std::string_view s) {
  if (f.font == nullptr || s.empty()) return 0.0f;
  return f.font->CalcTextSizeA(f.size, FLT_MAX, 0.0f, s.data(), s.data() + s.size()).x;
}

// The value and its unit wrapped at `wrap` between items (one item wider
// than that may take up to `room`; the unit stays on the value's last line
// when it fits there), or on one line cut with "…" at `wrap` when
// `one_line`. Takes its place as one item whose hover shows `raw`.
void value_job(const char* id, const Run& value, const Run& unit, float wrap, float room, bool one_line, std::string_view raw) {
  ImDrawList* dl = ImGui::GetWindowDrawList();
  const ImVec2 at = ImGui::GetCursorScreenPos();
  wrap = std::max(wrap, 10.0f);
  const float vh = value.font.size;
  const float uh = unit.font.size;
  // The unit sits on the value's baseline.
  const float unit_dy = value.font.font != nullptr && unit.font.font != nullptr
                            ? value.font.font->Ascent * scale_of(value.font) - unit.font.font->Ascent * scale_of(unit.font)
                            : vh - uh;
  float width = 0.0f;
  float height = vh;
  if (one_line) {
    const float vw = width_of(value.font, value.text);
    const float uw = width_of(unit.font, unit.text);
    if (vw + uw <= wrap) {
      paint_run(dl, value, at);
      paint_run(dl, unit, ImVec2(at.x + vw, at.y + unit_dy));
      width = vw + uw;
    } else if (vw + width_of(unit.font, "\u2026") <= wrap) {
      // The number whole, the unit cut.
      paint_run(dl, value, at);
      paint_text_line(unit.text, unit.color, false, at.x + vw, at.y + unit_dy, unit.points, wrap - vw);
      width = wrap;
    } else {
      paint_text_line(value.text, value.color, true, at.x, at.y, value.points, wrap);
      width = wrap;
    }
    height = vh;
  } else {
    // The value's lines, broken between items only.
    float y = at.y;
    float last_width = 0.0f;
    const auto measure = [&](std::string_view s) { return width_of(value.font, s); };
    const std::vector<std::string_view> lines = value_lines(value.text, measure, wrap, std::max(room, wrap));
    for (std::size_t i = 0; i < lines.size(); ++i) {
      if (i > 0) y += vh;
      paint_run(dl, value, ImVec2(at.x, y), lines[i]);
      last_width = measure(lines[i]);
      width = std::max(width, last_width);
    }
    if (!unit.text.empty()) {
      const float uw = width_of(unit.font, unit.text);
      if (last_width + uw <= wrap) {
        paint_run(dl, unit, ImVec2(at.x + last_width, y + unit_dy));
        width = std::max(width, last_width + uw);
      } else {
        // On a line of its own, without the spaces that joined it to the number.
        const std::string_view bare = zu::trim_white_space(unit.text);
        y += vh;
        paint_run(dl, unit, ImVec2(at.x, y), bare);
        width = std::max(width, width_of(unit.font, bare));
      }
    }
    height = y + vh - at.y;
  }
  const ImRect r(at, ImVec2(at.x + std::max(width, 1.0f), at.y + height));
  ImGui::ItemSize(r.GetSize());
  if (ImGui::ItemAdd(r, ImGui::GetID(id)) && ImGui::IsItemHovered() && !raw.empty()) hover_text(raw);
}

// [SECTION] Copy buttons

float copy_button_width() { return text_width(math::kProportionalFamily, 13.0f, "Copy") + ImGui::GetStyle().FramePadding.x * 2.0f; }

void copy_button(const Palette& p, CopyState& copy, PageOutput& out) {
  const Response r = outline_button(p.border, p.text_dim, "Copy");
  if (r.hovered) hover_text("Copy every digit");
  copy.shown = true;
  copy.rect = intersect(Rect{r.min.x, r.min.y, r.max.x, r.max.y}, current_clip());
  if (r.clicked) out.actions.push_back(action::CopyAnswer{});
}

// The copy button at the row's right end, the value's meaning to its left
// in what the row has left between `from` and the button.
void copy_digits_button(const Palette& p, const ComputeValue& v, float from, float row_right, float row_top, float row_height,
                        CopyState& copy, PageOutput& out) {
  const float bw = copy_button_width();
  const float button_left = row_right - bw;
  if (!v.meaning.empty()) {
    const float room = button_left - 8.0f - from;
    if (room > 10.0f) {
      const float w = std::min(text_width(math::kProportionalFamily, 12.5f, v.meaning), room);
      paint_text_line(v.meaning, p.text_dim, false, button_left - 8.0f - w, row_top + (row_height - 12.5f) * 0.5f, 12.5f, room);
    }
  }
  ImGui::SetCursorScreenPos(ImVec2(button_left, row_top + std::max(row_height - 28.0f, 0.0f) * 0.5f));
  copy_button(p, copy, out);
}

// [SECTION] Value rows

void first_compact(const Palette& p, const ComputeValue& v, const std::string& display, float V, CopyState& copy, PageOutput& out) {
  const float size = first_value_size(true, display);
  const ImVec2 at = ImGui::GetCursorScreenPos();
  const float row_height = 30.0f;
  const SizedFont mono = family_font(math::kMonospaceFamily, 15.0f);
  const float name_w = width_of(mono, v.name);
  if (!v.name.empty()) {
    ImGui::GetWindowDrawList()->AddText(mono.font, mono.size, ImVec2(at.x, at.y + (row_height - mono.size) * 0.5f),
                                        p.accent.packed(), v.name.data(), v.name.data() + v.name.size());
  }
  const std::string unit = v.unit.empty() ? std::string() : "  " + v.unit;
  const Run value = run(display, math::kBoldFamily, size, p.text);
  const Run unit_run = run(unit, math::kProportionalFamily, 15.0f, p.text_dim);
  const float job_x = at.x + name_w + (name_w > 0.0f ? 10.0f : 0.0f);
  ImGui::SetCursorScreenPos(ImVec2(job_x, at.y + (row_height - value.font.size) * 0.5f));
  const float limit = std::max(V - 150.0f, 10.0f);
  value_job("##first_value", value, unit_run, limit, limit, true, v.raw);
  const float job_right = ImGui::GetItemRectMax().x;
  copy_digits_button(p, v, job_right + 8.0f, at.x + V, at.y, row_height, copy, out);
  ImGui::SetCursorScreenPos(ImVec2(at.x, at.y + row_height));
  ImGui::Dummy(ImVec2(0.0f, 0.0f));
}

void first_large(const Palette& p, const ComputeValue& v, const std::string& display, float V, CopyState& copy, PageOutput& out) {
  // a. The symbol and what it means.
  {
    const ImVec2 at = ImGui::GetCursorScreenPos();
    const SizedFont mono = family_font(math::kMonospaceFamily, 14.0f);
    const float name_w = width_of(mono, v.name);
    const float row_height = 18.0f;
    ImGui::Dummy(ImVec2(std::max(V, 1.0f), row_height));
    if (!v.name.empty()) {
      ImGui::GetWindowDrawList()->AddText(mono.font, mono.size, ImVec2(at.x, at.y + (row_height - mono.size) * 0.5f),
                                          p.accent.packed(), v.name.data(), v.name.data() + v.name.size());
    }
    if (!v.meaning.empty()) {
      const float x = at.x + name_w + (name_w > 0.0f ? 8.0f : 0.0f);
      paint_text_line(v.meaning, p.text_dim, false, x, at.y + (row_height - 13.0f) * 0.5f, 13.0f, at.x + V - x);
    }
  }
  // b. The value, wrapped, and the copy button at the right end.
  const float size = first_value_size(false, display);
  const std::string unit = v.unit.empty() ? std::string() : "  " + v.unit;
  const Run value = run(display, math::kBoldFamily, size, p.text);
  const Run unit_run = run(unit, math::kProportionalFamily, size * 0.62f, p.text_dim);
  const ImVec2 at = ImGui::GetCursorScreenPos();
  value_job("##first_value", value, unit_run, V - 70.0f, V - 70.0f, false, v.raw);
  const ImVec2 after = ImGui::GetCursorScreenPos();
  ImGui::SetCursorScreenPos(ImVec2(at.x + V - copy_button_width(), at.y));
  copy_button(p, copy, out);
  ImGui::SetCursorScreenPos(ImVec2(after.x, std::max(after.y, ImGui::GetCursorScreenPos().y)));
}

void further_value(const Palette& p, const ComputeValue& v, std::size_t index, float V) {
  ImGui::PushID(static_cast<int>(index));
  const ImVec2 at = ImGui::GetCursorScreenPos();
  // a. The symbol in a cell of its own.
  paint_text_line(v.name, p.accent, false, at.x, at.y, 13.5f, 70.0f);
  // b. The value and its unit.
  const std::string unit = v.unit.empty() ? std::string() : " " + v.unit;
  const std::string display = value_display_text(v.text);
  const Run value = run(display, math::kBoldFamily, 15.5f, p.text);
  const Run unit_run = run(unit, math::kProportionalFamily, 13.5f, p.text_dim);
  ImGui::SetCursorScreenPos(ImVec2(at.x + 70.0f + 6.0f, at.y));
  value_job("##value", value, unit_run, std::max(0.5f * V, 120.0f), V - 76.0f, false, v.raw);
  const ImVec2 job_max = ImGui::GetItemRectMax();
  const ImVec2 after = ImGui::GetCursorScreenPos();
  // c. What it means, on one line in the rest of the row.
  if (!v.meaning.empty()) {
    const float x = job_max.x + 10.0f;
    const float room = at.x + V - x;
    if (room > 10.0f) paint_text_line(v.meaning, p.text_faint, false, x, at.y + 2.0f, 12.5f, room);
  }
  ImGui::SetCursorScreenPos(ImVec2(at.x, std::max(after.y, at.y + 20.0f + ImGui::GetStyle().ItemSpacing.y)));
  ImGui::PopID();
}

} // namespace

// [SECTION] Heading

bool shows_example_for_question(const CapabilityPage& page) {
  return page.example_for_question && !page.edited && page.result && page.result->solved;
}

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
    const ImVec2 c(at.x + V - radius - 1.0f, at.y + kRow * 0.5f);
    const float start = static_cast<float>(ImGui::GetTime()) * 6.0f;
    dl->PathArcTo(c, radius, start, start + 4.2f, 20);
    dl->PathStroke(p.text_dim.packed(), 0, 2.0f);
  } else if (page.result && page.result->solved && !automated) {
    const std::string note = fmt::format("{} on this computer", elapsed_text(page.result->elapsed_ms));
    const float w = text_width(math::kProportionalFamily, 12.0f, note);
    const float x = at.x + V - w;
    if (x > right_of_texts + 8.0f) paint_text_line(note, p.text_faint, false, x, at.y + (kRow - 12.0f) * 0.5f + 1.0f, 12.0f, w + 1.0f);
  }
}

// [SECTION] Card

void answer_card(const CapabilityPage& page, const Palette& p, const Rect& section, CopyState& copy, PageOutput& out) {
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
      if (section.height() < kCompactAnswerBelow) {
        first_compact(p, v, display, V, copy, out);
      } else {
        first_large(p, v, display, V, copy, out);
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
  // The equation the answer solved and the assumptions it made.
  if (!result.equation.empty()) {
    vertical_space(4.0f);
    text_in(p.text_faint, "proportional", 12.5f, result.equation, true);
  }
  if (!result.assumptions.empty()) {
    std::string joined;
    for (const std::string& a : result.assumptions) {
      if (!joined.empty()) joined += "; ";
      joined += a;
    }
    text_in(p.text_faint, "proportional", 12.5f, "Assumes: " + joined, true);
  }
}

} // namespace zu::desktop
