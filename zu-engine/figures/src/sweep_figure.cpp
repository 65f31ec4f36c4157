//===- sweep_figure.cpp - How the outputs move as one input moves ---------===//

#include "zu/figures/sweep_figure.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "plain_sort.h"
#include "zu/base/utf8.h"
#include "zu/engine/units.h"
#include "zu/figures/figure_numbers.h"
#include "zu/figures/line_chart.h"
#include "zu/figures/svg.h"
#include "zu/figures/sweep_samples.h"
#include "zu/figures/values.h"

namespace zu::figures {

namespace {

// The walk stops after this many re-solves per wanted sample (at least 24
// samples' worth), or once it has more than 15 answered points.
constexpr std::size_t kWalkSteps = 400;
constexpr std::size_t kWalkPointsEnough = 15;
constexpr std::uint64_t kRefineFrom = 8;
constexpr std::uint64_t kRefineMost = 25;

struct SweepPoint {
  double x = 0;
  std::vector<std::optional<double>> values;  // one per plotted quantity
  std::optional<std::string> shade;

  bool data() const {
    return shade || std::any_of(values.begin(), values.end(), [](const auto& v) { return v.has_value(); });
  }
};

std::string fmt4(double x) { return figure_number(x); }

bool near_entered(double x, double v) { return std::fabs(x - v) <= std::max(std::fabs(v), 1e-300) * 1e-12; }

class Sweep {
 public:
  Sweep(ResolveBudget& budget, const AnswerFacts& facts, const SweepVariable& var)
      : budget_(budget), facts_(facts), var_(var) {}

  std::vector<SweepPoint> points;
  std::vector<double> too_long;

  SweepPoint point_from(std::span<const OutputEntry> entries, double x) const {
    SweepPoint p;
    p.x = x;
    for (const PlottedQuantity& q : var_.plotted) p.values.push_back(plotted_value(entries, q));
    if (var_.shade_output)
      for (const OutputEntry& e : entries)
        if (e.name == *var_.shade_output) {
          p.shade = choice_word(e.value);
          break;
        }
    return p;
  }

  void add_entered() {
    if (std::any_of(points.begin(), points.end(), [&](const SweepPoint& p) { return p.x == var_.entered; })) return;
    points.push_back(point_from(facts_.outputs, var_.entered));
  }

  // One re-solve at x: a new point, a refused point, or a too-long value.
  void resolve_at(double x) {
    const std::uint64_t before = budget_.started;
    const std::optional<Answer> a = resolve_with_inputs(budget_, set_sweep_value(facts_.given, var_, x));
    if (a) {
      points.push_back(point_from(resolved_outputs(budget_, *a), x));
      return;
    }
    // Not admitted after all (the clock ran out in between): nothing was tried.
    if (budget_.started == before) return;
    if (budget_.exhausted) {
      too_long.push_back(x);
      return;
    }
    SweepPoint refused;
    refused.x = x;
    refused.values.assign(var_.plotted.size(), std::nullopt);
    points.push_back(std::move(refused));
  }

  bool known(double x) const {
    return std::any_of(points.begin(), points.end(), [&](const SweepPoint& p) { return p.x == x; }) ||
           std::find(too_long.begin(), too_long.end(), x) != too_long.end();
  }

  // The samples coarse to fine, then the points by x.
  void sample(const std::vector<double>& samples) {
    for (std::size_t i : coarse_to_fine_order(samples.size())) {
      const double x = samples[i];
      if (known(x)) continue;
      if (near_entered(x, var_.entered)) {
        add_entered();
        continue;
      }
      if (!resolve_admitted(budget_)) continue;
      resolve_at(x);
    }
    sort_points();
  }

  void walk(std::size_t n) {
    add_entered();
    const std::size_t most = 4 * std::max<std::size_t>(n, 24);
    std::size_t tried = 0;
    for (std::size_t k = 1; k <= kWalkSteps; ++k) {
      for (const double x : {var_.entered - static_cast<double>(k), var_.entered + static_cast<double>(k)}) {
        if ((var_.minimum && x < *var_.minimum) || (var_.maximum && x > *var_.maximum)) continue;
        if (tried >= most || data_count() > kWalkPointsEnough || !resolve_admitted(budget_)) {
          sort_points();
          return;
        }
        resolve_at(x);
        ++tried;
      }
    }
    sort_points();
  }

  // More samples between the neighbours of the answered stretch
  // when fewer than half of the samples answered.
  void refine() {
    if (var_.integer || var_.step || var_.samples) return;
    const std::size_t d = data_count();
    if (d < 1 || 2 * d >= points.size() || remaining_resolves(budget_) < kRefineFrom) return;
    std::size_t first = 0;
    while (!points[first].data()) ++first;
    std::size_t last = points.size() - 1;
    while (!points[last].data()) --last;
    const double lo = points[first == 0 ? 0 : first - 1].x;
    const double hi = points[std::min(last + 1, points.size() - 1)].x;
    const std::uint64_t m = remaining_resolves(budget_);
    const std::uint64_t k = std::max(std::min<std::uint64_t>(m, kRefineFrom), m / 2);
    const std::uint64_t c = std::min(k, kRefineMost);
    std::vector<double> samples;
    for (std::uint64_t i = 1; i < c; ++i)
      samples.push_back(lo + static_cast<double>(i) * (hi - lo) / static_cast<double>(c));
    sample(samples);
  }

  std::size_t data_count() const {
    return static_cast<std::size_t>(std::count_if(points.begin(), points.end(), [](const SweepPoint& p) {
      return p.data();
    }));
  }

 private:
  void sort_points() { detail::plain_stable_sort(points, [](const SweepPoint& p) { return p.x; }); }

  ResolveBudget& budget_;
  const AnswerFacts& facts_;
  const SweepVariable& var_;
};

std::string unit_part(const std::string& unit) { return unit.empty() || unit == "1" ? "" : " " + unit; }

// A value as its axis shows it: divided by the axis's kilo factor, with the
// unit the axis names ("935.1 kPa", "2.519 m", "30" without a unit).
std::string axis_value(double x, double k, const std::string& unit) {
  return fmt4(x / k) + (k != 1 ? " k" + unit : unit_part(unit));
}

// The answer's value of a plotted quantity (`x` as its axis holds it) as
// the axis shows it: in the answer's own unit as the answer card writes it,
// else as axis_value.
std::string answer_value(const AnswerFacts& facts, const PlottedQuantity& q, double x, double k,
                         const std::string& unit) {
  const OutputEntry* e = nullptr;
  for (const OutputEntry& o : facts.outputs)
    if (o.name == q.name) e = &o;
  if (k == 1 && e && e->unit == unit)
    if (const std::optional<std::string> shown = card_number(facts.outputs, q))
      return kept_figure_number(x, *shown) + unit_part(unit);
  return axis_value(x, k, unit);
}

// The numbers the user gave, each as given (a list's every item): the
// values a marked input must never be written alike with.
std::vector<double> given_numbers(const AnswerFacts& facts) {
  std::vector<double> out;
  for (const auto& [name, value] : facts.given) {
    if (value.is_float()) out.push_back(value.as_float());
    if (value.is_int()) out.push_back(static_cast<double>(value.as_int()));
    if (value.is_json() && value.json().is_array())
      for (const JsonValue& item : value.json().items())
        if (const std::optional<double> x = json_finite_number(&item)) out.push_back(*x);
  }
  return out;
}

// The entered value, the marked point, as its axis shows it: as the user
// typed it where the axis writes it in the unit typed, else with the
// digits that tell it from every other number given.
std::string entered_value(const SweepVariable& var, double k, const AnswerFacts& facts) {
  const double x = var.entered;
  const std::string unit = k != 1 ? " k" + var.unit : unit_part(var.unit);
  if (k == 1 && stands_as_typed(var.entered_text)) return typed_figure_number(x, var.entered_text) + unit;
  std::vector<double> others = given_numbers(facts);
  for (double& o : others) o /= k;
  return kept_figure_number(x / k, distinct_sig(x / k, others)) + unit;
}

const OutputEntry* entry_named(std::span<const OutputEntry> entries, std::string_view name) {
  for (const OutputEntry& e : entries)
    if (e.name == name) return &e;
  return nullptr;
}

// The factor that writes a value counted in `from` in `to`, when the two
// differ and measure one dimension without an offset; 1 otherwise.
double same_kind_factor(const std::string& from, const std::string& to) {
  if (from.empty() || to.empty() || from == to || from == "1" || to == "1") return 1;
  const TextResult<Unit> a = parse_quantity(from), b = parse_quantity(to);
  if (!a.ok() || !b.ok() || !(a.value().dimension == b.value().dimension)) return 1;
  if (a.value().offset != 0 || b.value().offset != 0 || !(b.value().scale > 0)) return 1;
  const double f = a.value().scale / b.value().scale;
  return std::isfinite(f) && f > 0 ? f : 1;
}

// The unit of the first plotted quantity, and whether every other one
// shares it (one axis can then be written in another unit).
std::pair<std::string, bool> plotted_unit(const AnswerFacts& facts, const SweepVariable& var) {
  std::string unit;
  bool shared = true;
  for (std::size_t i = 0; i < var.plotted.size(); ++i) {
    const OutputEntry* e = entry_named(facts.outputs, var.plotted[i].name);
    if (i == 0) unit = e ? e->unit : "";
    shared = shared && e != nullptr && e->unit == unit;
  }
  return {unit, shared};
}

std::string value_axis_text(const AnswerFacts& facts, const SweepVariable& var, std::size_t series) {
  if (series == 0) return "";
  const PlottedQuantity& first = var.plotted.front();
  const OutputEntry* e = entry_named(facts.outputs, first.name);
  if (var.plotted.size() == 1 || series == 1) {
    const std::string label = value_label(facts.outputs, first);
    if (utf8_length(label) <= 34) return label;
    return quantity_short_name(first) + (e && !e->unit.empty() && e->unit != "1" ? " (" + e->unit + ")" : "");
  }
  if (!first.index && e && !e->unit.empty() && e->unit != "1") return "Value (" + e->unit + ")";
  return "Value";
}

} // namespace

namespace {

// Re-solves over the variable's range: whole steps outwards from the
// entered value, or samples over the range, coarse to fine, then more where
// too few answered.
void sample_the_range(Sweep& sweep, const SweepVariable& var, std::size_t n) {
  if (var.walk) {
    sweep.walk(n);
    return;
  }
  sweep.sample(sweep_samples(var, std::max<std::size_t>(n, 3)));
  sweep.refine();
}

// The distinct values of the shading word output, in order of first
// answer.
std::vector<std::string> distinct_shades(const std::vector<SweepPoint>& points) {
  std::vector<std::string> shades;
  for (const SweepPoint& p : points)
    if (p.data() && p.shade && std::find(shades.begin(), shades.end(), *p.shade) == shades.end())
      shades.push_back(*p.shade);
  return shades;
}

// True when no plotted value varies over the answered points (or there is
// none).
bool flat_curves(const std::vector<SweepPoint>& points) {
  bool any = false;
  double lo_y = 0;
  double hi_y = 0;
  for (const SweepPoint& p : points) {
    if (!p.data()) continue;
    for (const auto& y : p.values) {
      if (!y || std::isnan(*y)) continue;
      lo_y = any ? std::min(lo_y, *y) : *y;
      hi_y = any ? std::max(hi_y, *y) : *y;
      any = true;
    }
  }
  return !any || hi_y - lo_y <= 1e-12 * std::max(std::fabs(lo_y), std::fabs(hi_y));
}

// The answered stretch of x, and the plotted stretch: the answered one
// widened to the entered value.
struct Stretch {
  double xmin = 0, xmax = 0;
  double plot_lo = 0, plot_hi = 0;
};

// Finds the stretch and drops the points outside the plotted one.
Stretch keep_shown_stretch(std::vector<SweepPoint>& points, double entered) {
  Stretch s;
  bool first = true;
  for (const SweepPoint& p : points) {
    if (!p.data()) continue;
    s.xmin = first ? p.x : std::min(s.xmin, p.x);
    s.xmax = first ? p.x : std::max(s.xmax, p.x);
    first = false;
  }
  s.plot_lo = std::min(s.xmin, entered);
  s.plot_hi = std::max(s.xmax, entered);
  std::erase_if(points, [&](const SweepPoint& p) { return !(p.x >= s.plot_lo && p.x <= s.plot_hi); });
  return s;
}

// One series per plotted quantity with at least 2 values.
std::vector<ChartSeries> plotted_series(const SweepVariable& var, const std::vector<SweepPoint>& points) {
  std::vector<ChartSeries> series;
  for (std::size_t j = 0; j < var.plotted.size(); ++j) {
    ChartSeries s;
    s.name = quantity_short_name(var.plotted[j]);
    std::size_t present = 0;
    for (const SweepPoint& p : points) {
      const std::optional<double>& y = p.values[j];
      s.points.push_back(ChartPoint{y.has_value(), p.x, y.value_or(0.0)});
      present += y.has_value() ? 1 : 0;
    }
    if (present >= 2) series.push_back(std::move(s));
  }
  return series;
}

// The marked entered point: the answer's value of the first plotted
// quantity when the curves show it, else only the entered x.
struct EnteredMark {
  std::optional<double> y0;
  ChartMarker marker;
  std::string text;
};

EnteredMark entered_mark(const AnswerFacts& facts, const SweepVariable& var, bool flat, const std::string& label) {
  EnteredMark m;
  const double v = var.entered;
  if (!flat && !var.plotted.empty()) m.y0 = plotted_value(facts.outputs, var.plotted.front());
  if (m.y0) {
    const OutputEntry* e = entry_named(facts.outputs, var.plotted.front().name);
    m.marker = std::pair{v, *m.y0};
    m.text = quantity_short_name(var.plotted.front()) + " = " + answer_value(facts, var.plotted.front(), *m.y0, 1, e ? e->unit : "") +
             " at " + label + " = " + entered_value(var, 1, facts);
  } else {
    m.text = "your " + label + " = " + entered_value(var, 1, facts);
  }
  return m;
}

// What the figure shows: the first plotted quantity, else the shading
// output.
std::string shown_quantity(const AnswerFacts& facts, const SweepVariable& var, bool flat) {
  if (!flat && !var.plotted.empty()) return value_label(facts.outputs, var.plotted.front());
  if (var.shade_output) return output_label(facts.outputs, *var.shade_output);
  return {};
}

// The caption: the range and the count of solutions, what was left out and
// why, the marked point and the shading.
std::string sweep_caption(const AnswerFacts& facts, const SweepVariable& var, const Sweep& sweep,
                          const std::string& q, const std::string& label, const Stretch& stretch, std::size_t data,
                          const std::optional<double>& y0,
                          const std::vector<std::string>& shades, bool shading, double kx, double ky,
                          const std::string& y_unit) {
  std::string caption = capitalise_first(strip_unit(q)) + " as " + label + " runs from " + fmt4(stretch.xmin / kx) +
                        " to " + axis_value(stretch.xmax, kx, var.unit) + ", every other input as you entered it (" +
                        std::to_string(data) + " solutions).";
  std::size_t refused = 0;
  for (const SweepPoint& p : sweep.points) refused += p.data() ? 0 : 1;
  if (refused > 0)
    caption += " Values in this range where the inputs admit no answer (" + std::to_string(refused) + " of " +
               std::to_string(sweep.points.size()) + ") are left out.";
  const std::size_t slow = static_cast<std::size_t>(
      std::count_if(sweep.too_long.begin(), sweep.too_long.end(),
                    [&](double x) { return x >= stretch.plot_lo && x <= stretch.plot_hi; }));
  if (slow > 0)
    caption += " " + std::to_string(slow) + " value" + (slow == 1 ? "" : "s") +
               " that would take too long to compute here " + (slow == 1 ? "is" : "are") + " left out.";
  if (y0) {
    caption += " Marked: your " + label + " = " + entered_value(var, kx, facts) + " gives " +
               quantity_short_name(var.plotted.front()) + " = " + answer_value(facts, var.plotted.front(), *y0, ky, y_unit) + ".";
  }
  if (shading) {
    std::string list;
    for (std::size_t i = 0; i < shades.size() && i < 4; ++i) list += (i ? ", " : "") + shades[i];
    caption += " Shaded by " + lower_first_word(output_label(facts.outputs, *var.shade_output)) + ": " + list + ".";
  }
  return caption;
}

} // namespace

std::optional<FigureDraft> sweep_figure(ResolveBudget& budget, const AnswerFacts& facts, const SweepVariable& var,
                                        std::size_t n) {
  // Nothing to draw against.
  if (var.plotted.empty() && !var.shade_output) return std::nullopt;
  Sweep sweep(budget, facts, var);
  sample_the_range(sweep, var, n);
  std::vector<SweepPoint>& points = sweep.points;

  // Enough answered points?
  const bool discrete = var.integer || var.step.has_value();
  const std::size_t data = sweep.data_count();
  if (data < (discrete ? 2u : 3u)) return std::nullopt;

  // Shading by a word output with 2 to 4 distinct values.
  const std::vector<std::string> shades = distinct_shades(points);
  const bool shading = shades.size() >= 2 && shades.size() <= 4;

  // Flat curves say nothing unless the shading does.
  const bool flat = flat_curves(points);
  if (flat && !shading) return std::nullopt;

  const Stretch stretch = keep_shown_stretch(points, var.entered);
  std::vector<ChartSeries> series;
  if (!flat) series = plotted_series(var, points);
  const std::string y_text = value_axis_text(facts, var, series.size());
  const std::string label = sweep_label(var);
  const EnteredMark mark = entered_mark(facts, var, flat, label);

  // The chart, with the shading as bands.
  std::vector<ChartBand> bands;
  if (shading)
    for (const SweepPoint& p : points) bands.push_back(ChartBand{p.x, p.shade});
  // Axes of large stresses and forces in kPa and kN.
  std::string x_text = sweep_axis_text(var);
  std::string y_axis_text = y_text;
  double plot_lo = stretch.plot_lo, plot_hi = stretch.plot_hi;
  ChartMarker marker = mark.marker;
  std::string marker_text = mark.text;
  // An output of the swept input's own kind is drawn in the unit the input
  // was entered in, so that one axis reads against the other: "fc = 10
  // mm/h gives f = 11.19 mm/h", not "f = 3.108e-06 m/s".
  auto [y_unit, shared_unit] = plotted_unit(facts, var);
  std::optional<double> y0 = mark.y0;
  if (const double ku = series.empty() || !shared_unit ? 1 : same_kind_factor(y_unit, var.unit); ku != 1) {
    const std::string tail = " (" + y_unit + ")";
    if (y_axis_text.ends_with(tail)) {
      y_axis_text.resize(y_axis_text.size() - tail.size());
      y_axis_text += " (" + var.unit + ")";
      y_unit = var.unit;
      for (ChartSeries& c : series)
        for (ChartPoint& p : c.points) p.y *= ku;
      if (marker) marker->second *= ku;
      if (y0) *y0 *= ku;
    }
  }
  const double kx = kilo_axis(x_text, std::max(std::fabs(plot_lo), std::fabs(plot_hi)));
  double ky = 1;
  if (const double k = kx; k != 1) {
    if (!mark.y0) marker_text = "your " + label + " = " + entered_value(var, kx, facts);
    plot_lo /= k;
    plot_hi /= k;
    for (ChartSeries& c : series)
      for (ChartPoint& p : c.points) p.x /= k;
    for (ChartBand& b : bands) b.x /= k;
    if (marker) marker->first /= k;
  }
  if (!series.empty()) {
    double largest = 0;
    for (const ChartSeries& c : series)
      for (const ChartPoint& p : c.points)
        if (p.valid && std::isfinite(p.y)) largest = std::max(largest, std::fabs(p.y));
    ky = kilo_axis(y_axis_text, largest);
    if (const double k = ky; k != 1) {
      for (ChartSeries& c : series)
        for (ChartPoint& p : c.points) p.y /= k;
      if (marker) marker->second /= k;
    }
    // The marked values as the axes show them, each with its unit.
    if (y0)
      marker_text = quantity_short_name(var.plotted.front()) + " = " + answer_value(facts, var.plotted.front(), *y0, ky, y_unit) +
                    " at " + label + " = " + entered_value(var, kx, facts);
  }
  LineChartFlags flags;
  flags.points = discrete;
  flags.log_x = var.log;
  // The banner in the unit of its axis.
  const std::string banner = kx != 1 || ky != 1 ? kilo_values(facts.answer_label) : facts.answer_label;
  const std::string body = line_chart(series, bands, x_text, plot_lo, plot_hi, y_axis_text, marker, marker_text,
                                      banner, flags);

  const std::string q = shown_quantity(facts, var, flat);
  // The input's name as the model writes it: its meanings start with a
  // capital only for a proper name ("Manning roughness coefficient").
  const std::string title = capitalise_first(truncate_text(strip_unit(q), 60)) + " as " +
                            truncate_text(var.label, 50) + " varies";
  const std::string caption =
      sweep_caption(facts, var, sweep, q, label, stretch, data, y0, shades, shading, kx, ky, y_unit);
  return FigureDraft{title, body, caption};
}

} // namespace zu::figures
