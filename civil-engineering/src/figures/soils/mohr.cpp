//===- mohr.cpp - Mohr circles of the failure and triaxial figures ------------===//
//
// Both figures show the answer already computed and solve nothing again.
// Stresses are drawn in kPa at equal scales on both axes, so a circle looks
// round and the envelope's slope is the friction angle.
//
#include "figures/soils/mohr.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "figures/core/shapes.h"
#include "zu/base/num.h"
#include "zu/figure_helpers/kit.h"
#include "zu/figure_helpers/values.h"

namespace zu::civil {

namespace fh = figure_helpers;

namespace {

double between(double v, double lo, double hi) { return std::min(std::max(v, lo), hi); }

double radians(double degrees) { return degrees * std::numbers::pi / 180; }

fh::PlotFrame mohr_frame(double x0, double x1, double y0, double y1) {
  const MohrWindow w = equal_scale_window(x0, x1, y0, y1);
  fh::PlotFrame f;
  f.x = fh::ScaleRange{w.x_lo, w.x_hi, false};
  f.y = fh::ScaleRange{w.y_lo, w.y_hi, false};
  return f;
}

std::optional<std::vector<double>> stress_list(figures::FigureContext& ctx, std::string_view name) {
  if (std::optional<std::vector<double>> v = figures::number_list_input(ctx, name)) return v;
  return figures::answer_number_list(ctx.answer->values, name);
}

} // namespace

MohrWindow equal_scale_window(double x0, double x1, double y0, double y1) {
  // Pixels per kPa: the tighter of the two directions.
  const figures::PlotArea& area = figures::kPlotArea;
  const double k = std::min(area.width / std::max(x1 - x0, 1e-300), area.height / std::max(y1 - y0, 1e-300));
  // The window round the centre.
  const double cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
  return MohrWindow{cx - area.width / 2 / k, cx + area.width / 2 / k, cy - area.height / 2 / k, cy + area.height / 2 / k};
}

std::optional<figures::Figure> mohr_failure_figure(figures::FigureContext& ctx) {
  if (ctx.answer == nullptr) return std::nullopt;
  // The inputs and the returned stresses, in kPa.
  const std::optional<double> s3 = fh::input_number(ctx, "s3"), c = fh::input_number(ctx, "c"),
                              phi = fh::input_number(ctx, "phi");
  const std::optional<double> s1 = figures::answer_number(*ctx.answer, "s1"),
                              sf = figures::answer_number(*ctx.answer, "sigma_f"),
                              tf = figures::answer_number(*ctx.answer, "tau_f");
  if (!s3 || !c || !phi || !s1 || !sf || !tf) return std::nullopt;
  const double s3k = *s3 / 1000, ck = *c / 1000, s1k = *s1 / 1000;
  if (!(s3k < s1k)) return std::nullopt;
  // The window: the circle, the envelope's start and a margin.
  const double r = (s1k - s3k) / 2;
  const double t = std::tan(radians(*phi));
  double xe = 0;
  if (t > 0) xe = std::min(0.0, std::max(-ck / t, -0.6 * r));
  const double x1 = s1k + 0.25 * r;
  const double y1 = between(ck + t * x1, 1.15 * r, 1.6 * r);
  const double x0 = xe - 0.1 * r;
  const double y0 = -0.12 * r;
  const fh::PlotFrame frame = mohr_frame(x0, x1, y0, y1);
  // The circle, the envelope and the failure plane inside the plot, then the
  // failure point and the principal stresses over it.
  std::string body;
  fh::legend_rows(body, {{"Mohr circle at failure", "zup-c", true}, {"envelope \u03C4 = c + \u03C3 tan \u03C6", "zup-c3", true}});
  fh::frame_axes(frame, body, "\u03C3, normal stress (kPa)", "\u03C4, shear stress (kPa)", "");
  plot_clip_open(frame, body);
  fh::path_line(body, {fh::map_point(frame, frame.x.lo, 0), fh::map_point(frame, frame.x.hi, 0)}, "zup-k", false);
  const double centre = (s3k + s1k) / 2;
  fh::path_line(body, mohr_semicircle(centre, r, frame), "zup-c", false);
  fh::path_line(body, {fh::map_point(frame, xe, ck + t * xe), fh::map_point(frame, frame.x.hi, ck + t * frame.x.hi)},
                "zup-c3", false);
  const fh::Point failure = fh::map_point(frame, *sf / 1000, *tf / 1000);
  fh::path_line(body, {failure, fh::map_point(frame, centre, 0)}, "zup-c4", true);
  body += "</g>";
  fh::circle_mark(body, "zup-m", failure.first, failure.second, 6);
  fh::clamped_text(body, "end", "zup-mt", "(" + fh::sig4(*sf / 1000) + ", " + fh::sig4(*tf / 1000) + ")", failure.first - 10,
                   failure.second - 10, figures::point_anchor(failure.first, failure.second, 6));
  const fh::Point p3 = fh::map_point(frame, s3k, 0), p1 = fh::map_point(frame, s1k, 0);
  fh::circle_mark(body, "zup-d", p3.first, p3.second, 4);
  fh::frame_text(frame, body, "middle", "zup-lt", "\u03C33 = " + fh::sig4(s3k), p3.first, p3.second + 17, false,
                 figures::point_anchor(p3.first, p3.second, 4));
  fh::circle_mark(body, "zup-d", p1.first, p1.second, 4);
  fh::frame_text(frame, body, "middle", "zup-vt", "\u03C31 = " + fh::sig4(s1k), p1.first, p1.second + 17, false,
                 figures::point_anchor(p1.first, p1.second, 4));
  // The alternative text. Without a returned plane angle the sentence
  // leaves the plane out rather than print a missing number.
  const std::optional<double> theta = figures::answer_number(*ctx.answer, "theta");
  const std::string plane = theta ? " (plane at \u03B8 = " + degrees_text(*theta) + " to the major principal plane)" : "";
  const std::string alt = "Mohr-Coulomb failure for \u03C33 = " + fh::sig4(s3k) + " kPa, c = " + fh::sig4(ck) +
                          " kPa, \u03C6 = " + degrees_text(*phi) +
                          ": the circle through \u03C33 and the returned major principal stress at failure \u03C31 = " +
                          fh::sig4(s1k) + " kPa touches the envelope at the returned stresses on the failure plane \u03C3f = " +
                          fh::sig4(*sf / 1000) + " kPa, \u03C4f = " + fh::sig4(*tf / 1000) + " kPa" + plane +
                          ". Equal scales on both axes.";
  return figures::finish_model_figure(ctx, "mohr", "Mohr-Coulomb failure: circle and envelope", 340, alt, body);
}

std::optional<figures::Figure> triaxial_figure(figures::FigureContext& ctx) {
  if (ctx.answer == nullptr) return std::nullopt;
  // The tests (kPa as given) and the returned strength parameters.
  const std::optional<std::vector<double>> s3 = stress_list(ctx, "s3"), s1 = stress_list(ctx, "s1");
  const std::optional<double> c = figures::answer_number(*ctx.answer, "c"),
                              phi = figures::answer_number(*ctx.answer, "phi");
  if (!s3 || !s1 || !c || !phi || s3->empty() || s3->size() != s1->size()) return std::nullopt;
  for (std::size_t i = 0; i < s3->size(); ++i)
    if (!((*s1)[i] > (*s3)[i])) return std::nullopt;
  // The window: the largest circle and the envelope above it.
  double smax = 0, rmax = 0;
  for (std::size_t i = 0; i < s3->size(); ++i) {
    smax = std::max(smax, (*s1)[i]);
    rmax = std::max(rmax, ((*s1)[i] - (*s3)[i]) / 2);
  }
  const double t = std::tan(radians(*phi));
  const double x1 = 1.08 * smax;
  const double y1 = between(*c + t * x1, 1.15 * rmax, 1.8 * rmax);
  const fh::PlotFrame frame = mohr_frame(-0.04 * smax, x1, -0.1 * rmax, y1);
  // The test circles and the fitted envelope inside the plot, then its
  // intercept c over it.
  std::string body;
  fh::legend_rows(body, {{"test circles (input)", "zup-c", true},
                         {"fitted envelope c = " + fh::sig4(*c) + ", \u03C6 = " + degrees_text(*phi), "zup-c3", true}});
  fh::frame_axes(frame, body, "\u03C3, normal stress (kPa)", "\u03C4, shear stress (kPa)", "");
  plot_clip_open(frame, body);
  fh::path_line(body, {fh::map_point(frame, frame.x.lo, 0), fh::map_point(frame, frame.x.hi, 0)}, "zup-k", false);
  for (std::size_t i = 0; i < s3->size(); ++i)
    fh::path_line(body, mohr_semicircle(((*s3)[i] + (*s1)[i]) / 2, ((*s1)[i] - (*s3)[i]) / 2, frame), "zup-c", false);
  fh::path_line(body, {fh::map_point(frame, 0, *c), fh::map_point(frame, frame.x.hi, *c + t * frame.x.hi)}, "zup-c3",
                false);
  body += "</g>";
  const fh::Point pc = fh::map_point(frame, 0, *c);
  fh::circle_mark(body, "zup-m", pc.first, pc.second, 6);
  fh::clamped_text(body, "start", "zup-mt", "c = " + fh::sig4(*c) + " kPa", pc.first + 10, pc.second - 10,
                   figures::point_anchor(pc.first, pc.second, 6));
  // The alternative text.
  const std::optional<double> alpha = figures::answer_number(*ctx.answer, "alpha");
  const std::string alt = "Triaxial tests at confining stresses \u03C33 = [" + fh::sig4_list(*s3) +
                          "] kPa failing at \u03C31 = [" + fh::sig4_list(*s1) +
                          "] kPa (circles from these inputs) and the strength envelope from the returned parameters c = " +
                          fh::sig4(*c) + " kPa and \u03C6 = " + degrees_text(*phi) + (alpha ? kf_slope_text(*alpha) : "") +
                          ". Equal scales on both axes.";
  return figures::finish_model_figure(ctx, "mohr", "Triaxial tests: Mohr circles and strength envelope", 340, alt,
                                      body);
}

} // namespace zu::civil
