//===- site_physics.cpp - Whether a page's inputs describe a site that can be -===//

#include "support/site_physics.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>

namespace zu::desktop::testing {

namespace {

constexpr double kWaterUnitWeight = 9.81;  // kN/m^3
// A quantity this near its bound (relatively) is either side of it.
constexpr double kNear = 1e-9;

std::optional<double> one(const SiteNumbers& in, const std::string& name) {
  const auto it = in.find(name);
  if (it == in.end() || it->second.size() != 1 || !std::isfinite(it->second.front())) return std::nullopt;
  return it->second.front();
}

const std::vector<double>* list(const SiteNumbers& in, const std::string& name) {
  const auto it = in.find(name);
  return it == in.end() ? nullptr : &it->second;
}

bool all_positive(std::initializer_list<std::optional<double>> xs) {
  return std::all_of(xs.begin(), xs.end(), [](const std::optional<double>& x) { return x && *x > 0; });
}

// A quantity that must lie above `bound`, judged with its scale.
SiteJudgement above(double x, double bound, double scale, const std::string& what) {
  if (!std::isfinite(x)) return {SiteVerdict::Unknown, ""};
  if (std::fabs(x - bound) <= kNear * std::max(std::fabs(scale), 1e-300)) return {SiteVerdict::Near, what};
  return x > bound ? SiteJudgement{SiteVerdict::Real, ""} : SiteJudgement{SiteVerdict::NotReal, what};
}

// The void ratio a layer of initial ratio e0 keeps after a change de.
SiteJudgement voids_kept(double e0, double de) { return above(e0 - de, 0, e0, "a final void ratio at or below 0"); }

// The primary consolidation of a normally consolidated layer: de = Cc
// log10((s0 + ds)/s0).
SiteJudgement normally_consolidated(const SiteNumbers& in) {
  const auto Cc = one(in, "Cc"), e0 = one(in, "e0"), H = one(in, "H"), s0 = one(in, "s0"), ds = one(in, "ds");
  if (!all_positive({Cc, e0, H, s0, ds})) return {};
  return voids_kept(*e0, *Cc * std::log10((*s0 + *ds) / *s0));
}

// Over-consolidated: recompression with Cs up to the preconsolidation
// stress, virgin compression with Cc beyond it.
SiteJudgement over_consolidated(const SiteNumbers& in) {
  const auto Cc = one(in, "Cc"), Cs = one(in, "Cs"), e0 = one(in, "e0"), H = one(in, "H"), s0 = one(in, "s0"),
             ds = one(in, "ds"), sp = one(in, "sp");
  if (!all_positive({Cc, Cs, e0, H, s0, ds, sp}) || !(*Cs < *Cc) || !(*sp >= *s0)) return {};
  const double s1 = *s0 + *ds;
  const double de = s1 <= *sp ? *Cs * std::log10(s1 / *s0) : *Cs * std::log10(*sp / *s0) + *Cc * std::log10(s1 / *sp);
  return voids_kept(*e0, de);
}

// Simpson's rule over [a, b] in n (even) steps.
double simpson(const std::function<double(double)>& f, double a, double b, int n) {
  const double h = (b - a) / n;
  double sum = f(a) + f(b);
  for (int i = 1; i < n; ++i) sum += (i % 2 ? 4 : 2) * f(a + i * h);
  return sum * h / 3;
}

// A thick layer: the mean change of void ratio (1 + e0)/H times the
// settlement, integrated over the effective stress s from the top to the
// bottom of the layer (ds/dz = gsub), in ln s where the integrand is smooth;
// and the one-layer estimate at mid-depth.
SiteJudgement thick_layer(const SiteNumbers& in) {
  const auto H = one(in, "H"), st = one(in, "s_top"), g = one(in, "gsub"), ds = one(in, "ds"), Cc = one(in, "Cc"),
             e0 = one(in, "e0");
  if (!all_positive({H, st, g, ds, Cc, e0})) return {};
  const double sb = *st + *g * *H;
  const double integral = simpson(
      [&](double u) {
        const double s = std::exp(u);
        return std::log10((s + *ds) / s) * s;
      },
      std::log(*st), std::log(sb), 1 << 14);
  const double mean_de = *Cc * integral / *g / *H;
  const SiteJudgement integrated = voids_kept(*e0, mean_de);
  if (integrated.verdict != SiteVerdict::Real) return integrated;
  const double mid = *st + *g * *H / 2;
  return voids_kept(*e0, *Cc * std::log10((mid + *ds) / mid));
}

// Secondary compression: de = C_alpha log10(t2/t1) from the void ratio at
// the end of primary consolidation.
SiteJudgement secondary(const SiteNumbers& in) {
  const auto Ca = one(in, "Ca"), H = one(in, "H"), ep = one(in, "ep"), t1 = one(in, "t1"), t2 = one(in, "t2");
  if (!all_positive({Ca, H, ep, t1, t2}) || *Ca > 0.2 || *ep > 10 || !(*t1 < *t2)) return {};
  return voids_kept(*ep, *Ca * std::log10(*t2 / *t1));
}

// A compaction test's least-squares parabola, in water contents centred on
// their mean: its peak, which no soil compacts above the zero-air-voids
// density at that water content (its solids at most 3 times as dense as
// water when their specific gravity is not given).
SiteJudgement compaction(const SiteNumbers& in) {
  const std::vector<double>* w = list(in, "w");
  const std::vector<double>* rho = list(in, "rho_d");
  if (w == nullptr || rho == nullptr || w->size() != rho->size() || w->size() < 3) return {};
  for (std::size_t i = 0; i < w->size(); ++i)
    if (!((*w)[i] > 0) || !((*rho)[i] > 0)) return {};
  long double mean = 0;
  for (double x : *w) mean += x;
  mean /= static_cast<long double>(w->size());
  long double s[5] = {0, 0, 0, 0, 0}, t[3] = {0, 0, 0};
  for (std::size_t i = 0; i < w->size(); ++i) {
    const long double u = (*w)[i] - mean;
    long double p = 1;
    for (int k = 0; k < 5; ++k, p *= u) {
      s[k] += p;
      if (k < 3) t[k] += p * (*rho)[i];
    }
  }
  // Cramer's rule on the 3 x 3 normal equations.
  auto det = [](long double a, long double b, long double c, long double d, long double e, long double f, long double g,
                long double h, long double i) { return a * (e * i - f * h) - b * (d * i - f * g) + c * (d * h - e * g); };
  const long double D = det(s[0], s[1], s[2], s[1], s[2], s[3], s[2], s[3], s[4]);
  if (D == 0) return {};
  const long double c0 = det(t[0], s[1], s[2], t[1], s[2], s[3], t[2], s[3], s[4]) / D;
  const long double c1 = det(s[0], t[0], s[2], s[1], t[1], s[3], s[2], t[2], s[4]) / D;
  const long double c2 = det(s[0], s[1], t[0], s[1], s[2], t[1], s[2], s[3], t[2]) / D;
  if (!(c2 < 0)) return {};
  const long double peak_u = -c1 / (2 * c2);
  const double w_opt = static_cast<double>(mean + peak_u);
  if (w_opt < *std::min_element(w->begin(), w->end()) || w_opt > *std::max_element(w->begin(), w->end())) return {};
  const double rho_max = static_cast<double>(c0 + c1 * peak_u + c2 * peak_u * peak_u);
  if (const auto Gs = one(in, "Gs")) {
    if (!(*Gs >= 2.0 && *Gs <= 3.0)) return {};
    const double zav = *Gs / (1 + w_opt / 100 * *Gs);
    return above(zav, rho_max, rho_max, "a peak above the zero-air-voids density");
  }
  const double room = 1 - w_opt / 100 * rho_max;
  if (!(room > 0)) return {SiteVerdict::NotReal, "a peak no solids give at full saturation"};
  return above(3, rho_max / room, 3, "solids denser than three times water");
}

// Layers from the surface down: every one reaching below the water table,
// above the depth asked about, weighs at least as much as water.
SiteJudgement layers(const SiteNumbers& in) {
  const std::vector<double>* h = list(in, "H");
  const std::vector<double>* gam = list(in, "gam");
  const auto zw = one(in, "zw"), z = one(in, "z");
  if (h == nullptr || gam == nullptr || h->size() != gam->size() || h->empty() || !zw || !z || *zw < 0 || !(*z > 0))
    return {};
  double top = 0;
  for (double x : *h) {
    if (!(x > 0)) return {};
    top += x;
  }
  if (*z > top * (1 + 1e-12)) return {};
  top = 0;
  SiteJudgement verdict{SiteVerdict::Real, ""};
  for (std::size_t i = 0; i < h->size(); ++i) {
    const double bottom = top + (*h)[i];
    if (!((*gam)[i] > 0)) return {};
    if (bottom > *zw && top < *z) {
      const SiteJudgement layer =
          (*gam)[i] == kWaterUnitWeight ? SiteJudgement{SiteVerdict::Real, ""}
                                        : above((*gam)[i], kWaterUnitWeight, kWaterUnitWeight,
                                                "a layer below the water table lighter than water");
      if (layer.verdict == SiteVerdict::NotReal) return layer;
      if (layer.verdict == SiteVerdict::Near) verdict = layer;
    }
    top = bottom;
  }
  return verdict;
}

// A stress below a surface load is never negative, its influence never
// above the load itself: every admitted load is a real site.
SiteJudgement surface_load(const SiteNumbers& in, std::initializer_list<const char*> positive) {
  for (const char* name : positive)
    if (!all_positive({one(in, name)})) return {};
  return {SiteVerdict::Real, ""};
}

} // namespace

SiteJudgement judge_site(const std::string& key, const SiteNumbers& in) {
  if (key == "consolidation_settlement_nc") return normally_consolidated(in);
  if (key == "consolidation_settlement_oc") return over_consolidated(in);
  if (key == "thick_clay_layer_settlement") return thick_layer(in);
  if (key == "secondary_compression_settlement") return secondary(in);
  if (key == "proctor_compaction_optimum") return compaction(in);
  if (key == "effective_stress_at_depth") return layers(in);
  if (key == "stress_below_strip_load") {
    if (!one(in, "x") && in.count("x")) return {};
    return surface_load(in, {"q", "B", "z"});
  }
  if (key == "stress_below_rectangular_load") return surface_load(in, {"q", "B", "L", "z"});
  if (key == "stress_below_circular_load") return surface_load(in, {"q", "a", "z"});
  return {};
}

} // namespace zu::desktop::testing
