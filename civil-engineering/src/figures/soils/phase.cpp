//===- phase.cpp - Three-phase diagram of a soil ------------------------------===//
#include "figures/soils/phase.h"

#include <algorithm>
#include <string>
#include <vector>

#include "figures/core/shapes.h"
#include "zu/base/num.h"
#include "zu/figure_helpers/kit.h"
#include "zu/figure_helpers/values.h"

namespace zu::civil {

namespace fh = figure_helpers;

namespace {

// The specimen as three stacked blocks, air over water over solids, each as
// tall as its share of the volume: a block too thin to see is not drawn, one
// too thin for its name goes unnamed. Beside each block its share of the volume,
// and the given masses beside the water and the solids.
void draw_phase_blocks(std::string& body, double fa, double fw, double fs, const std::string& water_mass,
                       const std::string& solids_mass) {
  struct Block {
    double fraction;
    const char* cls;
    const char* name;
    const char* share;  // of the whole volume: "V = 0.25" would read as the specimen's volume
  };
  const Block blocks[] = {{fa, "zup-ka", "air", "Va/V"}, {fw, "zup-s3", "water", "Vw/V"}, {fs, "zup-s4", "solids", "Vs/V"}};
  double y = 40;
  double centres[3];
  for (int i = 0; i < 3; ++i) {
    const double h = 210 * blocks[i].fraction;
    if (h > 0.3) {
      filled_rect(body, blocks[i].cls, 210, y, 110, h);
      if (h > 15)
        fh::clamped_text(body, "middle", "zup-bt", blocks[i].name, 265, y + h / 2 + 5, figures::box_anchor(210, y, 320, y + h));
    }
    centres[i] = y + h / 2;
    y += h;
  }
  for (int i = 0; i < 3; ++i) {
    const double yc = centres[i];
    if (blocks[i].fraction > 0)
      fh::clamped_text(body, "end", "zup-vt", std::string(blocks[i].share) + " = " + fh::sig4(blocks[i].fraction), 200, yc + 5);
    if (i == 1) fh::clamped_text(body, "start", "zup-vt", water_mass, 330, yc + 5);
    if (i == 2) fh::clamped_text(body, "start", "zup-vt", solids_mass, 330, yc + 5);
  }
}

} // namespace

std::optional<figures::Figure> phase_diagram_figure(figures::FigureContext& ctx, PhaseMode mode) {
  if (ctx.answer == nullptr) return std::nullopt;
  const bool lab = mode == PhaseMode::Lab;
  const auto returned = [&](const char* name) { return figures::answer_number(*ctx.answer, name); };
  // The specific gravity, the void ratio and the returned S and n.
  const std::optional<double> gs = fh::input_number(ctx, "Gs");
  const std::optional<double> e = lab ? returned("e") : fh::input_number(ctx, "e");
  const std::optional<double> s = returned("S"), n = returned("n");
  if (!gs || !e || !s || !n) return std::nullopt;
  // A saturation a rounding above 1 is still saturated.
  if (!(*e > 0) || !(*s >= 0) || !(*s <= 1.000000001)) return std::nullopt;
  const double fs = 1 / (1 + *e), fw = *s * *e / (1 + *e), fa = std::max(1 - fs - fw, 0.0);
  // The masses beside the blocks need these; read them first so that no
  // half-built body is kept.
  const std::optional<double> m = fh::input_number(ctx, "M"), md = fh::input_number(ctx, "Md"),
                              v = fh::input_number(ctx, "V"), w = lab ? returned("w") : fh::input_number(ctx, "w");
  if (lab && (!m || !md)) return std::nullopt;
  if (!lab && !w) return std::nullopt;
  std::string body;
  draw_phase_blocks(body, fa, fw, fs,
                    lab ? "Mw = " + fh::sig4(*m - *md) + " kg" : "Mw/(\u03C1w Vs) = " + fh::sig4(*w * *gs),
                    lab ? "Ms = " + fh::sig4(*md) + " kg" : "Ms/(\u03C1w Vs) = Gs = " + fh::sig4(*gs));
  // The returned values under the blocks.
  std::vector<std::string> lines;
  if (lab) {
    const std::optional<double> rho = returned("rho"), rho_d = returned("rho_d"), gamma = returned("gamma"),
                                gamma_d = returned("gamma_d");
    if (!w || !rho || !rho_d || !gamma || !gamma_d) return std::nullopt;
    lines = {"w = " + fh::sig4(*w) + ", e = " + fh::sig4(*e) + ", n = " + fh::sig4(*n) + ", S = " + fh::sig4(*s),
             "\u03C1 = " + fh::sig4(*rho) + " kg/m^3, \u03C1d = " + fh::sig4(*rho_d) + " kg/m^3",
             "\u03B3 = " + fh::sig4(*gamma / 1000) + " kN/m^3, \u03B3d = " + fh::sig4(*gamma_d / 1000) + " kN/m^3"};
  } else {
    const std::optional<double> gamma = returned("gamma"), gamma_d = returned("gamma_d"),
                                gamma_sat = returned("gamma_sat"), gamma_sub = returned("gamma_sub");
    if (!gamma || !gamma_d || !gamma_sat || !gamma_sub) return std::nullopt;
    lines = {"n = " + fh::sig4(*n) + ", S = " + fh::sig4(*s),
             "\u03B3 = " + fh::sig4(*gamma / 1000) + " kN/m^3, \u03B3d = " + fh::sig4(*gamma_d / 1000) + " kN/m^3",
             "\u03B3sat = " + fh::sig4(*gamma_sat / 1000) + ", \u03B3\u2032 = " + fh::sig4(*gamma_sub / 1000) + " kN/m^3"};
  }
  for (std::size_t i = 0; i < lines.size(); ++i)
    fh::clamped_text(body, "start", "zup-vt", lines[i], 60, 274 + 17 * static_cast<double>(i));
  std::string alt;
  if (lab) {
    if (!v) return std::nullopt;
    alt = "Phase diagram of a lab specimen (mass M = " + fh::sig4(*m) + " kg, dry mass " + fh::sig4(*md) + " kg, volume " +
          fh::sig4(*v) + " m^3, Gs = " + fh::sig4(*gs) +
          "): volumes as fractions of the specimen volume, solids 1/(1 + e) and water S\u00B7e/(1 + e) from the "
          "returned void ratio e = " +
          fh::sig4(*e) + " and saturation S = " + fh::sig4(*s) + "; masses as stated (water = M \u2212 Md). Marked: " +
          lines[0] + "; " + lines[1] + "; " + lines[2] + ".";
  } else {
    alt = "Phase diagram of a soil with Gs = " + fh::sig4(*gs) + ", void ratio e = " + fh::sig4(*e) + " and water content w = " +
          fh::sig4(*w) +
          ": volumes as fractions of the total, solids 1/(1 + e), water S\u00B7e/(1 + e) with the returned degree of "
          "saturation S = " +
          fh::sig4(*s) + ", the rest air; masses relative to \u03C1w\u00B7Vs. Marked: " + lines[0] + "; " + lines[1] +
          "; " + lines[2] + ".";
  }
  return figures::finish_model_figure(ctx, "diagram",
                                      lab ? "Lab specimen phase diagram" : "Soil phase diagram: air, water, solids",
                                      274 + 17 * static_cast<double>(lines.size()), alt, body);
}

std::optional<figures::Figure> phase_relations_figure(figures::FigureContext& ctx) {
  return phase_diagram_figure(ctx, PhaseMode::Relations);
}
std::optional<figures::Figure> phase_lab_figure(figures::FigureContext& ctx) {
  return phase_diagram_figure(ctx, PhaseMode::Lab);
}

} // namespace zu::civil
