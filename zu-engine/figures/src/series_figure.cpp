//===- series_figure.cpp - List outputs against another list or their entries --===//

#include "zu/figures/series_figure.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "zu/base/utf8.h"
#include "zu/figures/bar_chart.h"
#include "zu/figures/figure_numbers.h"
#include "zu/figures/line_chart.h"
#include "zu/figures/plot_area.h"
#include "zu/figures/primitives.h"
#include "zu/figures/svg.h"

namespace zu::figures {

namespace {

// Turns the number lists among an answer's outputs into one figure. number_lists gathers the
// usable lists, and series_figure looks for a strictly rising one that can serve as the x axis for
// others of its length; if it finds one, against_mode draws curves over it. Otherwise entries_mode
// draws the first list, with those related_series groups with it, entry by entry. The lists point
// into the outputs and the groups point into the candidates, so both must stay in place until the
// draft is built.
constexpr std::size_t kShortest = 2;
constexpr std::size_t kLongest = 400;
constexpr std::size_t kMostLists = 3;
constexpr std::size_t kAgainstShortest = 4;
constexpr std::size_t kBarsUpTo = 40;
constexpr std::size_t kDotsUpTo = 200;
constexpr std::size_t kStemsUpTo = 40;
constexpr std::size_t kCaptionValues = 8;

// These three tables are indexed by a list's place in the figure, so each needs at least
// kMostLists entries.
const char* const kLine[] = {"zup-c", "zup-c2", "zup-c3"};
const char* const kDot[] = {"zup-d", "zup-d2", "zup-d3"};
const char* const kSwatch[] = {"zup-b", "zup-b2", "zup-b3"};

bool whole_numbers(const std::vector<double>& v) {
  // An infinite or NaN value leaves a NaN difference here, so it counts as not whole.
  return std::all_of(v.begin(), v.end(), [](double x) { return x - std::trunc(x) == 0; });
}

bool strictly_increasing(const std::vector<double>& v) {
  for (std::size_t i = 1; i < v.size(); ++i)
    if (!(v[i] > v[i - 1])) return false;
  return true;
}

// Names count as related when they are equal, both shorter than 3 bytes, or share their first or
// last three characters. "flow_a" and "flow_b" match by their start; "q1" and "depth" do not, as
// only one is short.
bool related_names(const std::string& a, const std::string& b) {
  if (a == b || (a.size() < 3 && b.size() < 3)) return true;
  // The names are decoded so that three characters are compared, not three bytes, which could
  // split a multi-byte letter.
  const std::vector<char32_t> x = decode_utf8(a);
  const std::vector<char32_t> y = decode_utf8(b);
  if (x.size() < 3 || y.size() < 3) return false;
  return std::equal(x.begin(), x.begin() + 3, y.begin()) || std::equal(x.end() - 3, x.end(), y.end() - 3);
}

// An empty or overflowing span is widened, then 6 % of margin on each side.
AxisScale padded_axis(double lo, double hi, double from, double to) {
  // A constant list at 50 becomes 45 to 55 here and 44.4 to 55.6 after the margin; a constant 0
  // becomes -1 to 1 first.
  if (!(lo < hi) || !std::isfinite(hi - lo)) {
    const double d = lo == 0 ? 1.0 : 0.1 * std::fabs(lo);
    lo -= d;
    hi += d;
  }
  const double pad = 0.06 * (hi - lo);
  return AxisScale{lo - pad, hi + pad, from, to, false};
}

std::string names_joined(const std::vector<const NumberList*>& lists, std::string_view sep) {
  std::string out;
  for (std::size_t i = 0; i < lists.size(); ++i) out += (i ? std::string(sep) : "") + lists[i]->entry->name;
  return out;
}

// The x title of a list drawn entry by entry: what one entry is, as the
// list's meaning names it after "each" ("flow in each pipe, ..." gives
// Pipe; "head at each interior interface above ..." gives Interface), else
// "Entry".
std::string entry_axis_title(const NumberList& list) {
  const std::string& meaning = list.entry->meaning;
  static constexpr std::string_view kEach = "each ";
  std::size_t at = meaning.find(kEach);
  while (at != std::string::npos && at > 0 && meaning[at - 1] != ' ') at = meaning.find(kEach, at + 1);
  if (at == std::string::npos) return "Entry";
  static constexpr std::string_view kStops[] = {"above", "below", "from", "toward", "towards", "in", "of",
                                                "at",    "on",    "to",   "with",   "and",     "or"};
  std::string last;
  std::size_t i = at + kEach.size();
  // Walks word by word and keeps the last one before a stop word or any character other than a
  // single blank. For "load on each steel beam from above" it keeps "steel", then "beam", and
  // stops at "from", giving "Beam".
  while (i < meaning.size()) {
    std::size_t j = i;
    while (j < meaning.size() && ((meaning[j] >= 'a' && meaning[j] <= 'z') || (meaning[j] >= 'A' && meaning[j] <= 'Z')))
      ++j;
    const std::string word = meaning.substr(i, j - i);
    if (word.empty() || std::find(std::begin(kStops), std::end(kStops), word) != std::end(kStops)) break;
    last = word;
    if (j >= meaning.size() || meaning[j] != ' ') break;
    i = j + 1;
  }
  if (last.empty()) return "Entry";
  return capitalise_first(last);
}

std::string whole_label(const AnswerFacts& facts, const NumberList& list) {
  return value_label(facts.outputs, PlottedQuantity{list.entry->name, std::nullopt});
}

// Needs at least one list in ys, at most kMostLists of them, and each as long as xs, since the
// values are paired by index; series_figure selects them so.
FigureDraft against_mode(const AnswerFacts& facts, const NumberList& xs, const std::vector<const NumberList*>& ys) {
  // Ranges.
  const auto [xmin, xmax] = std::minmax_element(xs.values.begin(), xs.values.end());
  // One range covers all the lists, because they share a single y axis.
  double ylo = ys.front()->values.front();
  double yhi = ylo;
  for (const NumberList* l : ys)
    for (double v : l->values) {
      ylo = std::min(ylo, v);
      yhi = std::max(yhi, v);
    }
  const AxisScale x = padded_axis(*xmin, *xmax, kPlotArea.left, kPlotArea.right());
  // The bottom pixel is passed first because SVG y grows downwards while larger values must be
  // drawn higher.
  const AxisScale y = padded_axis(ylo, yhi, kPlotArea.bottom(), kPlotArea.top);

  // Labels.
  const std::string x_label = whole_label(facts, xs);
  const std::string y_label = ys.size() == 1 ? whole_label(facts, *ys.front()) : std::string("Value");

  // Body.
  std::string body;
  // SVG paints in document order, so the axes go in first, and each list's curve comes before its
  // stems and dots.
  plot_axes(body, x, y, x_label, y_label, facts.answer_label);
  const double zero = axis_pixel(y, 0);
  for (std::size_t i = 0; i < ys.size(); ++i) {
    const std::vector<double>& values = ys[i]->values;
    std::vector<ChartPoint> points;
    for (std::size_t k = 0; k < values.size(); ++k) points.push_back(ChartPoint{true, xs.values[k], values[k]});
    body += std::string("<path class=\"") + kLine[i] + "\" d=\"" + series_path(points, x, y) + "\"/>";
    // Past kDotsUpTo points the remaining dots are left out, while the path above still runs
    // through every point.
    for (std::size_t k = 0; k < points.size() && k < kDotsUpTo; ++k) {
      const std::string px = fixed1(axis_pixel(x, points[k].x));
      const std::string py = fixed1(axis_pixel(y, points[k].y));
      // The stem starts at the height of 0 even when 0 lies outside the range.
      if (points.size() <= kStemsUpTo)
        body += "<line class=\"zup-g\" x1=\"" + px + "\" y1=\"" + fixed1(zero) + "\" x2=\"" + px + "\" y2=\"" + py +
                "\"/>";
      body += std::string("<circle class=\"") + kDot[i] + "\" cx=\"" + px + "\" cy=\"" + py + "\" r=\"3.5\"/>";
    }
  }
  if (ys.size() >= 2) {
    std::vector<Swatch> swatches;
    for (std::size_t i = 0; i < ys.size(); ++i) swatches.push_back(Swatch{ys[i]->entry->name, kSwatch[i]});
    legend_swatches(body, swatches);
  }

  // Title and caption.
  std::string title = truncate_text(strip_unit(y_label), 50) + " against " +
                      lower_first_word(truncate_text(strip_unit(x_label), 50));
  std::string caption = "The computed " + names_joined(ys, " and ") + " plotted against " + xs.entry->name + " (" +
                        std::to_string(xs.values.size()) + " points, from your inputs).";
  return FigureDraft{std::move(title), std::move(body), std::move(caption)};
}

FigureDraft entries_mode(const AnswerFacts& facts, const std::vector<NumberList>& candidates) {
  // The first list and those like it: same length and unit, related names.
  const std::vector<const NumberList*> lists = related_series(candidates, candidates.front(), kMostLists);
  const std::size_t n = candidates.front().values.size();

  // Labels from a list of n texts, else the entry numbers.
  std::vector<std::string> labels;
  // The first output that holds exactly n texts supplies the labels; a list of another length, or
  // with one item that is no text, is passed over.
  for (const OutputEntry& e : facts.outputs) {
    if (!e.value.is_json() || !e.value.json().is_array()) continue;
    const auto& items = e.value.json().items();
    if (items.size() != n ||
        !std::all_of(items.begin(), items.end(), [](const JsonValue& v) { return v.is_string(); }))
      continue;
    for (const JsonValue& v : items) labels.push_back(truncate_text(v.as_string(), 10));
    break;
  }
  if (labels.empty())
    for (std::size_t i = 1; i <= n; ++i) labels.push_back(std::to_string(i));

  // The value axis: the one list's own label, else "Value" with the shared unit.
  const std::string& unit = lists.front()->entry->unit;
  // A lone list keeps its own label. Several share one unit, as related_series demands, so that
  // unit can stand beside "Value"; an empty unit or "1" adds nothing.
  const std::string y_label = lists.size() == 1 ? whole_label(facts, *lists.front())
                              : (unit.empty() || unit == "1") ? std::string("Value")
                                                              : "Value (" + unit + ")";

  // Bars for a few entries, a line chart for more.
  std::string body;
  // 40 entries still give bars, 41 give the line chart.
  if (n <= kBarsUpTo) {
    std::vector<BarSeries> series;
    for (const NumberList* l : lists) {
      BarSeries s{l->entry->name, {}};
      for (double v : l->values) s.values.emplace_back(v);
      series.push_back(std::move(s));
    }
    body = bar_chart(labels, series, {}, entry_axis_title(*lists.front()), y_label, facts.answer_label);
  } else {
    std::vector<ChartSeries> series;
    for (const NumberList* l : lists) {
      ChartSeries s{l->entry->name, {}};
      for (std::size_t i = 0; i < l->values.size(); ++i)
        s.points.push_back(ChartPoint{true, static_cast<double>(i + 1), l->values[i]});
      series.push_back(std::move(s));
    }
    LineChartFlags flags;
    flags.points = true;  // entry numbers are discrete
    // The x range runs from 1 to n to match the entry numbers, which are the indexes plus one.
    body = line_chart(series, {}, entry_axis_title(*lists.front()), 1, static_cast<double>(n), y_label, std::nullopt, "", facts.answer_label,
                      flags);
  }

  // Title and caption, with the first values.
  const std::string names = names_joined(lists, ", ");
  std::string title = lists.size() == 1 ? computed_title(strip_unit(y_label)) : "The computed " + names;
  std::string values;
  const std::vector<double>& first = lists.front()->values;
  // The span stops at n for short lists. With 12 entries the caption quotes eight values and then
  // ", ...".
  const std::vector<std::string> first_texts =
      figure_numbers(std::span<const double>(first.data(), std::min(n, kCaptionValues)));
  for (std::size_t i = 0; i < first_texts.size(); ++i) values += (i ? ", " : "") + first_texts[i];
  // The values with the unit the lists share, as every number a figure writes.
  const std::string unit_text = unit.empty() || unit == "1" ? "" : " " + unit;
  std::string caption = "Every entry of " + names + " as computed for your inputs (" + std::to_string(n) +
                        " entries" + (lists.size() >= 2 ? ", " + lists.front()->entry->name + " first" : "") + ": " +
                        values + (n > kCaptionValues ? ", ..." : "") + unit_text + ").";
  return FigureDraft{std::move(title), std::move(body), std::move(caption)};
}

} // namespace

// Each result keeps a pointer to its entry, so the storage behind outputs must outlive the
// returned lists. Arrays outside 2 to 400 items are skipped, as are those numbers_of gives no
// values for.
std::vector<NumberList> number_lists(std::span<const OutputEntry> outputs) {
  std::vector<NumberList> out;
  for (const OutputEntry& e : outputs) {
    if (!e.value.is_json() || !e.value.json().is_array()) continue;
    const auto& items = e.value.json().items();
    if (items.size() < kShortest || items.size() > kLongest) continue;
    if (std::optional<std::vector<double>> v = numbers_of(items)) out.push_back(NumberList{&e, std::move(*v)});
  }
  return out;
}

std::vector<const NumberList*> related_series(std::span<const NumberList> candidates, const NumberList& reference,
                                              std::size_t k) {
  std::vector<const NumberList*> out;
  // Lists of whole numbers are grouped only with other such lists, so counts do not share an axis
  // with fractions.
  const bool whole = whole_numbers(reference.values);
  for (const NumberList& c : candidates) {
    // Candidates are taken in their given order, so when more than k match, the later ones are
    // dropped.
    if (out.size() >= k) break;
    if (c.values.size() != reference.values.size() || c.entry->unit != reference.entry->unit ||
        whole_numbers(c.values) != whole || !related_names(c.entry->name, reference.entry->name))
      continue;
    out.push_back(&c);
  }
  return out;
}

std::optional<FigureDraft> series_figure(const AnswerFacts& facts) {
  // Every list of numbers among the outputs.
  const std::vector<NumberList> candidates = number_lists(facts.outputs);
  if (candidates.empty()) return std::nullopt;

  // Against a strictly rising list when lists of fractions of its length exist.
  for (const NumberList& c : candidates) {
    if (c.values.size() < kAgainstShortest || !strictly_increasing(c.values)) continue;
    std::vector<const NumberList*> ys;
    for (const NumberList& d : candidates) {
      if (ys.size() == kMostLists) break;
      // The name test keeps the list from being plotted against itself.
      if (d.entry->name != c.entry->name && d.values.size() == c.values.size() && !whole_numbers(d.values))
        ys.push_back(&d);
    }
    if (!ys.empty()) return against_mode(facts, c, ys);
  }
  // The empty case returned earlier, so the front that entries_mode reads exists.
  return entries_mode(facts, candidates);
}

} // namespace zu::figures
