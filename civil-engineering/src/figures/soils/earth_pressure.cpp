//===- earth_pressure.cpp - Earth pressure on a retaining wall ----------------===//
#include "figures/soils/earth_pressure.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

#include "figures/core/shapes.h"
#include "zu/base/num.h"
#include "zu/figure_helpers/kit.h"
#include "zu/figure_helpers/values.h"
#include "zu/figures/heat_map.h"
#include "zu/figures/primitives.h"
#include "zu/figures/svg.h"

namespace zu::civil {

namespace fh = figure_helpers;
using figures::fixed1;

namespace {

double radians(double degrees) { return degrees * std::numbers::pi / 180; }

// The last pressure of a profile (its base).
double last_pressure(const PressureSeries& s) { return s.points.back().second; }

// The pressure on the wall: its profiles (depth, pressure), the base
// pressure, the height of the thrust above the base and, for Coulomb, the
// wall friction and backfill slope in degrees.
struct WallPressures {
  std::vector<PressureSeries> profiles;
  double pb = 0;
  double ybar = 0;
  double delta = 0;
  double beta = 0;
};

// Coulomb's triangle from the returned thrust: base pressure 2P/H, the
// thrust at H/3.
std::optional<WallPressures> coulomb_pressures(figures::FigureContext& ctx, double h, double p) {
  const std::optional<double> d = fh::input_number(ctx, "delta"), b = fh::input_number(ctx, "beta");
  if (!d || !b) return std::nullopt;
  WallPressures out;
  out.delta = *d;
  out.beta = *b;
  out.pb = 2 * p / h;
  out.ybar = h / 3;
  out.profiles.push_back({"", {{0, 0}, {h, out.pb}}, false});
  return out;
}

// Rankine's profile at 21 depths, each the base pressure the model returns
// for a wall that high; a wall of no height is taken a millionth of H high.
// An active wall is compared with the same wall with a 20 kPa surcharge, or
// without the given one, when every depth of that solves.
std::optional<WallPressures> rankine_pressures(figures::FigureContext& ctx, double h, bool active) {
  const std::optional<double> yb = figures::answer_number(*ctx.answer, "ybar"),
                              sb = figures::answer_number(*ctx.answer, "sigma_base");
  if (!yb || !sb) return std::nullopt;
  WallPressures out;
  out.ybar = *yb;
  out.pb = *sb;
  const std::vector<double> depths = figures::sample_range(21, false, 0, h);
  PressureSeries main;
  for (double z : depths) {
    const std::optional<double> s = resolve_base_pressure(ctx, {{"H", z == 0 ? h * 1e-6 : z}});
    if (!s) return std::nullopt;
    main.points.emplace_back(z, *s);
  }
  out.profiles.push_back(std::move(main));
  if (active) {
    const std::optional<double> q = fh::input_number(ctx, "q");
    const bool loaded = q && *q != 0;
    PressureSeries other;
    other.label = loaded ? "without surcharge" : "with a " + pa_as_kpa_text(20000) + " surcharge";
    other.dashed = true;
    for (double z : depths)
      if (const std::optional<double> s =
              resolve_base_pressure(ctx, {{"H", std::max(z, h * 1e-6)}, {"q", loaded ? 0.0 : 20000.0}}))
        other.points.emplace_back(z, *s);
    if (other.points.size() == depths.size()) out.profiles.push_back(std::move(other));
  }
  return out;
}

// The backfill up to its surface (rising `rise` px over its width), the wall
// and its footing on the ground in front.
void draw_wall(std::string& body, double rise, bool coulomb, double beta) {
  body += "<path class=\"zup-ka\" d=\"M" + fixed1(278) + "," + fixed1(82) + " L" + fixed1(500) + "," +
          fixed1(82 - rise) + " L" + fixed1(500) + "," + fixed1(272) + " L" + fixed1(278) + "," + fixed1(272) +
          " Z\"/>";
  fh::path_line(body, {{278, 82}, {500, 82 - rise}}, "zup-k", false);
  if (coulomb && beta != 0)
    fh::clamped_text(body, "middle", "zup-lt", "\u03B2 = " + degrees_text(beta), 430, 82 - 0.75 * rise - 10);
  else
    fh::clamped_text(body, "middle", "zup-lt", "ground surface", 430, 74);
  filled_rect(body, "zup-ka", 262, 78, 16, 194);
  filled_rect(body, "zup-ka", 230, 272, 130, 14);
  hatched_ground(body, 24, 230, 286);
}

// The profiles to the left of the wall, kx px per Pa and ky px per metre of
// depth: the main one filled, a comparison dashed with its base pressure and
// its label. Returns the largest base pressure drawn, which places the base
// pressure's text clear of every profile.
double draw_pressures(std::string& body, const std::vector<PressureSeries>& profiles, double pb, double kx,
                      double ky) {
  const auto at = [&](const Point& zp) { return Point{262 - zp.second * kx, 82 + zp.first * ky}; };
  double pe = pb;
  for (const PressureSeries& s : profiles) {
    std::vector<Point> mapped;
    for (const Point& zp : s.points) mapped.push_back(at(zp));
    pe = std::max(pe, last_pressure(s));
    if (!s.dashed) {
      std::vector<Point> area = {{262, 82}};
      area.insert(area.end(), mapped.begin(), mapped.end());
      area.emplace_back(262, 272);
      body += "<path class=\"zup-s\" d=\"" + fh::path_data(area) + " Z\"/>";
      fh::path_line(body, mapped, "zup-c", false);
    } else {
      fh::path_line(body, mapped, "zup-c3", true);
      fh::clamped_text(body, "end", "zup-lt", fh::sig4(last_pressure(s) / 1000) + " kPa",
                       262 - kx * std::max(last_pressure(s), pb) - 8, 248);
      fh::clamped_text(body, "start", "zup-lt", "dashed: " + s.label, 24, 64);
    }
  }
  return pe;
}

} // namespace

std::optional<figures::Figure> earth_pressure_figure(figures::FigureContext& ctx, WallTheory theory, bool active) {
  if (ctx.answer == nullptr) return std::nullopt;
  const bool coulomb = theory == WallTheory::Coulomb;
  const std::string word = active ? "active" : "passive";
  const std::string k_name = active ? "Ka" : "Kp";
  const std::string p_name = active ? "Pa" : "Pp";
  // The wall's height, the soil and the returned coefficient and thrust.
  const std::optional<double> h = fh::input_number(ctx, "H"), phi = fh::input_number(ctx, "phi"),
                              gam = fh::input_number(ctx, "gam");
  const std::optional<double> k = figures::answer_number(*ctx.answer, k_name),
                              p = figures::answer_number(*ctx.answer, p_name);
  if (!h || !phi || !gam || !(*h > 0) || !k || !p) return std::nullopt;
  const std::optional<WallPressures> wall =
      coulomb ? coulomb_pressures(ctx, *h, *p) : rankine_pressures(ctx, *h, active);
  if (!wall) return std::nullopt;
  const std::vector<PressureSeries>& profiles = wall->profiles;
  const double pb = wall->pb, ybar = wall->ybar, delta = wall->delta, beta = wall->beta;
  // The pressure scale: the largest pressure is 160 px, the wall 190 px.
  const double pmax = max_abs_pressure(profiles);
  if (!(pmax > 0)) return std::nullopt;
  const double kx = 160 / pmax, ky = 190 / *h;
  // The backfill's surface at its slope, within 40 px down and 32 px up.
  const double rise = std::clamp(std::tan(radians(coulomb ? beta : 0)) * 222, -40.0, 32.0);
  std::string body;
  draw_wall(body, rise, coulomb, beta);
  const double pe = draw_pressures(body, profiles, pb, kx, ky);
  // The base pressure.
  fh::clamped_text(body, "end", "zup-vt", pa_as_kpa_text(pb), 262 - kx * pe - 8, 266);
  // The thrust's line of action.
  const double yr = 272 - ky * ybar;
  body += "<path class=\"zup-c4\" stroke-dasharray=\"5 4\" d=\"M" + fixed1(202) + "," + fixed1(yr) + " L" +
          fixed1(262) + "," + fixed1(yr) + "\"/>";
  // A thrust in the unit and digits of the answer card.
  auto thrust_text = [&](const std::string& name, double value) {
    return fh::card_value_text(ctx, name).value_or(kn_per_m_text(value));
  };
  // The thrust leans at the wall friction angle.
  const double dr = coulomb ? radians(delta) : 0;
  const double tx = 280 + 92 * std::cos(dr);
  const double ty = active ? yr - 92 * std::sin(dr) : yr + 92 * std::sin(dr);
  arrow_line(body, "zup-c2", tx, ty, 280, yr);
  fh::clamped_text(body, "start", "zup-vt", p_name + " = " + thrust_text(p_name, *p), tx + 4, active ? ty - 8 : ty + 18,
                   figures::line_anchor(tx, ty, 280, yr));
  // Its height above the base, and the wall's height.
  fh::clamped_text(body, "end", "zup-lt", figures::fmt_si("m", ybar), 256, yr - 6, figures::line_anchor(202, yr, 262, yr));
  fh::clamped_text(body, "start", "zup-lt", "H = " + figures::fmt_si("m", *h), 286, 153,
                   figures::line_anchor(280, 272 - ky * *h, 280, 272));
  // The returned coefficient, and the thrust's components for Coulomb.
  std::vector<std::string> list = {k_name + " = " + fh::sig4(*k)};
  if (coulomb) {
    const std::optional<double> ph = figures::answer_number(*ctx.answer, p_name + "_h"),
                                pv = figures::answer_number(*ctx.answer, p_name + "_v");
    if (ph && pv) {
      list.push_back("horizontal " + thrust_text(p_name + "_h", *ph));
      list.push_back("vertical " + thrust_text(p_name + "_v", *pv));
    }
  }
  for (std::size_t i = 0; i < list.size(); ++i)
    fh::clamped_text(body, "start", "zup-vt", list[i], 24, 22 + 17 * static_cast<double>(i));
  std::string title, alt;
  if (coulomb) {
    title = "Coulomb " + word + " thrust on a rough wall";
    const std::string parts = list.size() == 3 ? ", " + list[1] + ", " + list[2] : "";
    alt = "Coulomb " + word + " thrust on a rough vertical wall of height H = " + figures::fmt_si("m", *h) +
          " (\u03C6 = " + degrees_text(*phi) + ", wall friction \u03B4 = " + degrees_text(delta) +
          ", backfill slope \u03B2 = " + degrees_text(beta) + ", \u03B3 = " + fh::sig4(*gam / 1000) +
          " kN/m^3). The triangular pressure distribution is drawn with the thrust the model returned (base "
          "value 2P/H = " +
          pa_as_kpa_text(2 * *p / *h) + ", derived), the thrust at H/3 inclined at \u03B4. Marked: " + k_name +
          " = " + fh::sig4(*k) + ", " + p_name + " = " + thrust_text(p_name, *p) + parts + ".";
  } else {
    title = "Rankine " + word + " earth pressure on a wall";
    const std::optional<double> c = fh::input_number(ctx, "c"), q = fh::input_number(ctx, "q");
    std::string soil;
    if (c && q)
      soil = ", c = " + pa_as_kpa_text(*c) + ", surcharge " + pa_as_kpa_text(*q);
    else if (c)
      soil = ", c = " + pa_as_kpa_text(*c);
    else if (q)
      soil = ", surcharge " + pa_as_kpa_text(*q);
    const std::string comparison =
        profiles.size() > 1 ? " Dashed: the same wall " + profiles[1].label + " (solved again), base " +
                                  pa_as_kpa_text(last_pressure(profiles[1])) + "."
                            : "";
    alt = "Rankine " + word + " earth pressure on a wall of height H = " + figures::fmt_si("m", *h) +
          " (\u03C6 = " + degrees_text(*phi) + ", \u03B3 = " + fh::sig4(*gam / 1000) + " kN/m^3" + soil +
          "): the pressure at each of 21 depths is the base pressure the model returns for a wall of that height, "
          "growing to " +
          pa_as_kpa_text(pb) + " at the base; the thrust " + p_name + " = " + thrust_text(p_name, *p) + " acts " +
          figures::fmt_si("m", ybar) + " above the base (arrow). Marked: " + k_name + " = " + fh::sig4(*k) + "." +
          comparison;
  }
  return figures::finish_model_figure(ctx, "diagram", title, 322, alt, body);
}

std::optional<figures::Figure> coulomb_active_figure(figures::FigureContext& ctx) {
  return earth_pressure_figure(ctx, WallTheory::Coulomb, true);
}
std::optional<figures::Figure> coulomb_passive_figure(figures::FigureContext& ctx) {
  return earth_pressure_figure(ctx, WallTheory::Coulomb, false);
}
std::optional<figures::Figure> rankine_active_figure(figures::FigureContext& ctx) {
  return earth_pressure_figure(ctx, WallTheory::Rankine, true);
}
std::optional<figures::Figure> rankine_passive_figure(figures::FigureContext& ctx) {
  return earth_pressure_figure(ctx, WallTheory::Rankine, false);
}

} // namespace zu::civil
