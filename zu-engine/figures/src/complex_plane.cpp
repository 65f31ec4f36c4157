//===- complex_plane.cpp - Complex numbers as points of the plane ---------===//

#include "zu/figures/complex_plane.h"

#include <algorithm>
#include <cmath>

#include "plain_sort.h"
#include "zu/base/text.h"
#include "zu/figures/figure_numbers.h"
#include "zu/figures/line_chart.h"
#include "zu/figures/plane_frame.h"
#include "zu/figures/plot_area.h"
#include "zu/figures/primitives.h"
#include "zu/figures/svg.h"
#include "zu/figures/sweep_samples.h"
#include "zu/figures/values.h"

namespace zu::figures {

namespace {

const char* const kCurveClass[] = {"zup-c", "zup-c2", "zup-c3", "zup-c4"};

// A trace takes a share of the re-solves left, at least min(r, 9), and
// needs more than two samples to show a path.
constexpr double kTraceShare = 0.3;
constexpr std::uint64_t kTraceFloor = 9;
constexpr std::size_t kTraceMost = 31;
constexpr std::size_t kTraceFewest = 3;

// One re-solve's values: the swept value and each complex output's value.
struct TracePoint {
  double x = 0;
  std::vector<std::optional<std::pair<double, double>>> values;
};

struct ComplexOutput {
  std::string name;
  double re = 0;
  double im = 0;
};

std::vector<ComplexOutput> complex_outputs(std::span<const OutputEntry> outputs) {
  std::vector<ComplexOutput> out;
  for (const OutputEntry& e : outputs) {
    if (!e.value.is_json() || !e.value.json().is_object()) continue;
    if (const auto c = complex_value(e.value)) out.push_back(ComplexOutput{e.name, c->first, c->second});
  }
  return out;
}

std::size_t trace_samples(std::uint64_t r) {
  const auto share = static_cast<std::uint64_t>(std::floor(kTraceShare * static_cast<double>(r)));
  return static_cast<std::size_t>(std::max(share, std::min(r, kTraceFloor)));
}

// The outputs' values along the variable, by swept value. A sample whose
// re-solve is refused or fails adds nothing; a value that is not a finite
// complex number is left out of its own path only.
std::vector<TracePoint> trace(ResolveBudget& budget, const AnswerFacts& facts, const SweepVariable& v,
                              const std::vector<ComplexOutput>& outs, std::size_t n) {
  std::vector<TracePoint> points;
  const std::vector<double> samples = sweep_samples(v, n);
  std::size_t visited = 0;
  for (const std::size_t i : coarse_to_fine_order(samples.size())) {
    if (visited == n || !resolve_admitted(budget)) break;
    ++visited;
    const double x = samples[i];
    const std::optional<Answer> a = resolve_with_inputs(budget, set_sweep_value(facts.given, v, x));
    if (!a) continue;
    const std::vector<OutputEntry> entries = resolved_outputs(budget, *a);
    TracePoint p;
    p.x = x;
    for (const ComplexOutput& o : outs) {
      std::optional<std::pair<double, double>> value;
      for (const OutputEntry& e : entries)
        if (e.name == o.name) {
          value = complex_value(e.value);
          break;
        }
      p.values.push_back(value);
    }
    points.push_back(std::move(p));
  }
  detail::plain_stable_sort(points, [](const TracePoint& p) { return p.x; });
  return points;
}

bool names_a_radius(std::span<const OutputEntry> outputs) {
  return std::any_of(outputs.begin(), outputs.end(), [](const OutputEntry& e) {
    return e.meaning.find("radius") != std::string::npos || e.name == "radius";
  });
}

} // namespace

std::string complex_plane_figure(std::span<const TracedCurve> curves, std::span<const LabelledPoint> points,
                                 bool unit_circle, std::string_view marker) {
  // The window: every value, the origin, and the unit circle's ends.
  std::vector<double> xs;
  std::vector<double> ys;
  for (const TracedCurve& c : curves)
    for (const auto& [re, im] : c.points) {
      xs.push_back(re);
      ys.push_back(im);
    }
  for (const LabelledPoint& p : points) {
    xs.push_back(p.re);
    ys.push_back(p.im);
  }
  xs.push_back(0);
  ys.push_back(0);
  if (unit_circle) {
    xs.insert(xs.end(), {-1.0, 1.0});
    ys.insert(ys.end(), {-1.0, 1.0});
  }
  const PlaneFrame f = equal_scale_frame(xs, ys);

  // The body.
  std::string body;
  plot_axes(body, f.x, f.y, "Real part", "Imaginary part", marker);
  body += plot_area_clip_open();
  if (unit_circle)
    body += "<circle class=\"zup-c4\" stroke-dasharray=\"5 4\" cx=\"" + fixed1(f.px(0)) + "\" cy=\"" +
            fixed1(f.py(0)) + "\" r=\"" + fixed1(std::fabs(f.px(1) - f.px(0))) + "\"/>";
  for (std::size_t i = 0; i < curves.size(); ++i) {
    std::vector<ChartPoint> path;
    for (const auto& [re, im] : curves[i].points) path.push_back(ChartPoint{true, re, im});
    const std::string d = series_path(path, f.x, f.y);
    if (!d.empty()) body += std::string("<path class=\"") + kCurveClass[i % 4] + "\" d=\"" + d + "\"/>";
  }
  body += "</g>";
  for (std::size_t k = 0; k < points.size(); ++k) {
    const LabelledPoint& p = points[k];
    const double X = f.px(p.re);
    const double Y = f.py(p.im);
    body += "<circle class=\"zup-m\" cx=\"" + fixed1(X) + "\" cy=\"" + fixed1(Y) +
            "\" r=\"6\"/><text class=\"zup-mt\" x=\"" + fixed1(X + 9) + "\" y=\"" +
            fixed1(Y - 8 + 16 * static_cast<double>(k)) + "\">" +
            xml_escape(p.label + " = " + complex_text(p.re, p.im)) + "</text>";
  }
  return body;
}

std::optional<FigureDraft> complex_roots_figure(ResolveBudget& budget, const AnswerFacts& facts,
                                                const SweepVariable* variable) {
  // The complex outputs, without which there is nothing to draw.
  const std::vector<ComplexOutput> outs = complex_outputs(facts.outputs);
  if (outs.empty()) return std::nullopt;

  // The paths, when an input can be varied and re-solves remain.
  std::vector<TracePoint> traced;
  if (variable != nullptr) {
    const std::size_t n = trace_samples(remaining_resolves(budget));
    if (n >= kTraceFewest) traced = trace(budget, facts, *variable, outs, std::min(n, kTraceMost));
  }
  const bool tracing = !traced.empty();
  std::vector<TracedCurve> curves;
  if (tracing)
    for (std::size_t j = 0; j < outs.size(); ++j) {
      TracedCurve c;
      c.name = outs[j].name;
      for (const TracePoint& p : traced)
        if (p.values[j]) c.points.push_back(*p.values[j]);
      curves.push_back(std::move(c));
    }

  // The roots as marked points; the unit circle when an output names a radius.
  const bool circle = names_a_radius(facts.outputs);
  std::vector<LabelledPoint> points;
  std::vector<std::string> items;
  for (const ComplexOutput& o : outs) {
    points.push_back(LabelledPoint{o.name, o.re, o.im});
    items.push_back(o.name + " = " + complex_text(o.re, o.im));
  }
  const std::string body = complex_plane_figure(curves, points, circle, facts.answer_label);

  // Title and caption.
  std::string title = "The roots in the complex plane";
  std::string caption = "Your inputs give " + join(items, ", ") + ".";
  if (tracing) {
    const std::string label = sweep_label(*variable);
    const auto [lo, hi] = sweep_range(*variable);
    title += " as " + label + " varies";
    caption += " The lines trace each root as " + label + " runs from " + figure_number(lo) + " to " +
               figure_number(hi) + " (the other inputs as entered).";
  }
  if (circle) caption += " Dashed: the unit circle.";
  return FigureDraft{title, body, caption};
}

} // namespace zu::figures
