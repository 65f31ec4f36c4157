//===- answer_bars.cpp - Bars per choice, matrix cells and answers side by side --===//

#include "zu/figures/answer_bars.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "zu/base/text.h"
#include "zu/figures/bar_chart.h"
#include "zu/figures/figure_numbers.h"
#include "zu/figures/svg.h"
#include "zu/figures/values.h"

namespace zu::figures {

namespace {

// Builds three figure drafts, a title, a drawn body and a caption, from the facts of one answer:
// bars over the choices of an input, shaded cells for a matrix output, and bars for outputs that
// share a unit. A function returns nothing when the answer holds too little for its picture. The
// choice bars spend re-solves from the caller's budget; the other two read the outputs already
// present. Drawing is left to the bar and cell functions, and the captions repeat the same numbers
// in words.
constexpr std::size_t kMostChoices = 12;
// Applied while the bars are collected, after the group's size has been tested against the
// caller's least.
constexpr std::size_t kSideBySideMost = 12;

// The pointer leads into facts.input_specs, so it lasts no longer than the facts; null when no
// spec has the symbol.
const InputSpec* spec_of(const AnswerFacts& facts, std::string_view symbol) {
  for (const InputSpec& s : facts.input_specs)
    if (s.symbol == symbol) return &s;
  return nullptr;
}

// Lets a choice match the user's text despite case and outer blanks: " True " and "true" compare
// equal.
std::string folded(std::string_view text) { return unicode_lower(trim_white_space(text)); }

// Values that do not differ beyond rounding say nothing as bars.
bool spread(const std::vector<std::optional<double>>& values) {
  std::size_t present = 0;
  double lo = 0;
  double hi = 0;
  for (const std::optional<double>& v : values) {
    if (!v) continue;
    // The first value present seeds both ends, so the initial zeros never widen the range.
    lo = present ? std::min(lo, *v) : *v;
    hi = present ? std::max(hi, *v) : *v;
    ++present;
  }
  // The limit is relative: values near 1000 must differ by more than about 1e-9. All zeros fail
  // too, as 0 > 0 is false.
  return present >= 2 && hi - lo > 1e-12 * std::max(std::fabs(hi), std::fabs(lo));
}

std::optional<double> finite_entry(const OutputEntry& e) {
  // A span of one entry looked up by its own name, so plotted_value's rules decide here as well.
  return plotted_value(std::span<const OutputEntry>(&e, 1), PlottedQuantity{e.name, std::nullopt});
}

} // namespace

std::string before_parenthesis(std::string_view text) {
  // Cuts at the first " (", where strip_unit cuts at the last: "Depth (at inlet) (m)" gives
  // "Depth" here and "Depth (at inlet)" there.
  const std::size_t p = text.find(" (");
  return std::string(p == std::string_view::npos ? text : text.substr(0, p));
}

std::optional<FigureDraft> choice_bars_figure(ResolveBudget& budget, const AnswerFacts& facts) {
  if (facts.plotted.empty()) return std::nullopt;
  const PlottedQuantity& q = facts.plotted.front();
  const GivenInput* chosen = nullptr;
  const InputSpec* spec = nullptr;
  for (const GivenInput& g : facts.given) {
    const InputSpec* s = spec_of(facts, g.first);
    // The order of the given inputs decides: the first one with 2 to 12 choices is taken. The
    // lower bound also keeps choices.size() - 1 from reaching zero below.
    if (s && (s->type == "boolean" || s->type == "choice") && s->choices.size() >= 2 &&
        s->choices.size() <= kMostChoices) {
      chosen = &g;
      spec = s;
      break;
    }
  }
  // One re-solve for every choice but the user's.
  if (chosen == nullptr || remaining_resolves(budget) < spec->choices.size() - 1) return std::nullopt;

  // The user's choice as answered, every other by a re-solve.
  const std::string current = folded(engine_value_text(chosen->second).value_or(""));
  std::vector<std::optional<double>> values;
  std::optional<std::size_t> mark;
  for (std::size_t i = 0; i < spec->choices.size(); ++i) {
    const std::string& choice = spec->choices[i];
    if (folded(choice) == current) {
      // If two choices fold to the same text, the first gets the mark and both take the answered
      // value without a re-solve.
      if (!mark) mark = i;
      values.push_back(plotted_value(facts.outputs, q));
      continue;
    }
    const std::optional<Answer> a = resolve_with_inputs(budget, replace_input_text(facts.given, chosen->first, choice));
    // A failed re-solve still pushes an empty value, because values[i] must stay paired with
    // choices[i].
    values.push_back(a ? plotted_value(resolved_outputs(budget, *a), q) : std::nullopt);
  }
  // Bars that are all the same say nothing.
  if (!spread(values)) return std::nullopt;

  // The chart.
  const std::string label = strip_unit(value_label(facts.outputs, q));
  const std::string& meaning = spec->meaning.empty() ? spec->symbol : spec->meaning;
  BarSeries series{q.name, values};
  std::string body = single_series_bars(spec->choices, series, mark, capitalise_first(meaning),
                                        value_label(facts.outputs, q), facts.answer_label);

  // Title and caption.
  std::string title = truncate_text(label, 60) + " for each choice of " + lowercase_first(truncate_text(meaning, 50));
  // The values as the bars' axis writes them: its kilo unit, where it takes one.
  double largest = 0;
  // The greatest magnitude, as bar_chart takes it from its value range, so that caption and axis
  // come to the same kilo factor.
  for (const std::optional<double>& v : values)
    if (v) largest = std::max(largest, std::fabs(*v));
  std::string axis = value_label(facts.outputs, q);
  const double kilo = kilo_axis(axis, largest);
  std::string unit;
  // A factor other than 1 puts "k" before the unit, "Pa" becoming "kPa"; answer_lines divides the
  // values by the same factor.
  for (const OutputEntry& e : facts.outputs)
    if (e.name == q.name) unit = e.unit.empty() || e.unit == "1" ? "" : (kilo != 1 ? "k" : "") + e.unit;
  std::string items;
  const std::vector<std::string> lines = answer_lines(spec->choices, values, unit, kilo);
  for (std::size_t i = 0; i < lines.size(); ++i) items += (i ? "; " : "") + lines[i];
  std::string caption = capitalise_first(label) + " for every choice of " + chosen->first +
                        ", every other input as you entered it (highlighted: your choice). " + items + ".";
  return FigureDraft{std::move(title), std::move(body), std::move(caption)};
}

std::optional<FigureDraft> matrix_cells_figure(const AnswerFacts& facts) {
  for (const OutputEntry& e : facts.outputs) {
    if (e.name.find("edge") != std::string::npos) continue;
    // Rows that come back are non-empty, equally long and at most 40 by 40, so the front row gives
    // the column count for the whole matrix.
    const std::optional<std::vector<std::vector<double>>> rows = matrix_rows(e.value);
    if (!rows) continue;
    const std::size_t r = rows->size();
    const std::size_t c = rows->front().size();
    // A single cell is passed over and the search goes on; a 1 x 3 row is drawn.
    if (r * c <= 1) continue;
    std::vector<std::string> row_labels, column_labels;
    for (std::size_t i = 1; i <= r; ++i) row_labels.push_back(std::to_string(i));
    for (std::size_t j = 1; j <= c; ++j) column_labels.push_back(std::to_string(j));
    std::string body = heat_cells(*rows, row_labels, column_labels, facts.answer_label);
    const std::string& name = e.meaning.empty() ? e.name : e.meaning;
    std::string title = computed_title(truncate_text(name, 60)) + " (" + std::to_string(r) + " x " +
                        std::to_string(c) + ")";
    std::string caption =
        "Each cell is one entry of " + e.name + " for your inputs (row by row; shade by size and sign).";
    return FigureDraft{std::move(title), std::move(body), std::move(caption)};
  }
  return std::nullopt;
}

std::optional<FigureDraft> answers_side_by_side(const AnswerFacts& facts, std::size_t least) {
  // The finite numeric outputs.
  std::vector<std::pair<const OutputEntry*, double>> candidates;
  for (const OutputEntry& e : facts.outputs)
    if (const std::optional<double> x = finite_entry(e)) candidates.emplace_back(&e, *x);
  if (candidates.empty()) return std::nullopt;

  // The largest group, the unit met first on a tie.
  const std::string* unit = nullptr;
  std::size_t m = 0;
  for (const auto& c : candidates) {
    const std::size_t count = static_cast<std::size_t>(std::count_if(
        candidates.begin(), candidates.end(), [&](const auto& d) { return d.first->unit == c.first->unit; }));
    // Strictly greater, so for units m, kPa, kPa, m the group stays m. The pointer refers to the
    // string inside facts.outputs.
    if (count > m) {
      m = count;
      unit = &c.first->unit;
    }
  }
  // With at least one candidate m is 1 or more, so unit is set by the time it is read below.
  if (m < least) return std::nullopt;

  // One bar for each output of that unit.
  std::vector<std::string> labels;
  BarSeries series;
  std::string items;
  for (const auto& [e, x] : candidates) {
    if (e->unit != *unit) continue;
    // Bars and caption items stop together, so the caption lists just what is drawn.
    if (labels.size() == kSideBySideMost) break;
    labels.push_back(truncate_text(e->name, 12));
    series.values.emplace_back(x);
    // A meaning that opens with the name itself ("D10 (mm)") stands alone:
    // in brackets after the name it would write the name twice.
    const bool named = e->meaning.starts_with(e->name + " (");
    items += (items.empty() ? "" : "; ") +
             (named ? e->meaning : e->name + " (" + (e->meaning.empty() ? e->name : e->meaning) + ")") + " = " +
             figure_number(x);
  }
  const std::string y_label = (unit->empty() || *unit == "1") ? std::string("Value") : "Value (" + *unit + ")";

  // The chart, title and caption.
  std::string body = bar_chart(labels, std::span<const BarSeries>(&series, 1), {}, "", y_label, facts.answer_label);
  const OutputEntry* first = nullptr;
  for (const auto& c : candidates)
    if (c.first->unit == *unit) {
      first = c.first;
      break;
    }
  // A lone bar is titled by its own label, cut before its first bracket; several share a general
  // title.
  std::string title =
      m == 1 ? computed_title(before_parenthesis(value_label(facts.outputs, PlottedQuantity{first->name, std::nullopt})))
             : std::string("The computed values side by side");
  std::string caption = std::string(m == 1 ? "The answer" : "Every answer of one unit") + " for your inputs: " + items + ".";
  return FigureDraft{std::move(title), std::move(body), std::move(caption)};
}

} // namespace zu::figures
