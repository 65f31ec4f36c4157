//===- figures.h - The civil model's figure hook and its three dispatchers ----===//
//
// The civil model draws its own figures through the figure engine's
// model-figure interface. The hook hands the context to the hydraulics
// dispatcher, then to the hydrology, groundwater, surveying and soil-test
// dispatcher, which always appends what the soils and foundations dispatcher
// draws. Each dispatcher knows its keys (their sets do not overlap), draws
// at most one figure for a key and nothing for any other; a builder that
// cannot draw from what it is given returns none (never a broken figure).
//
#pragma once

#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "zu/figure_helpers/field_map.h"
#include "zu/figures/figure.h"

namespace zu::civil {

// One figure of a key, or none.
using FigureBuilder = std::optional<figures::Figure> (*)(figures::FigureContext& ctx);

// A key a dispatcher knows, with its builder (null: the key draws nothing).
struct KeyFigure {
  std::string_view key;
  FigureBuilder draw = nullptr;
};

// The hook stored in the civil Model: the hydraulics figures, then the
// others, with every re-solve bounded as the generic figures' are.
std::vector<figures::Figure> model_figures(figures::FigureContext& ctx);

std::vector<figures::Figure> hydraulics_figures(figures::FigureContext& ctx);
std::vector<figures::Figure> geo_figures(figures::FigureContext& ctx);
std::vector<figures::Figure> soil_figures(figures::FigureContext& ctx);

// The one figure a dispatcher's table draws for the context's key, or none
// (a key the table does not know, a null builder, a builder that declines).
std::vector<figures::Figure> draw_key(std::span<const KeyFigure> keys, figures::FigureContext& ctx);

// The keys of each dispatcher, in the order of its table.
std::span<const KeyFigure> hydraulics_figure_keys();
std::span<const KeyFigure> geo_figure_keys();
std::span<const KeyFigure> soil_figure_keys();

// The field map of an output over two inputs, each swept from half to one
// and a half times its given value (a given value of 0 gives no figure).
std::optional<figures::Figure> field_map_setup(figures::FigureContext& ctx, std::string_view x, std::string_view y,
                                               std::string_view out);

// The risk or return-period output over the input x ("R" or "T") and the
// design life n in whole years.
std::optional<figures::Figure> design_life_field(figures::FigureContext& ctx, std::string_view x,
                                                 std::string_view out);
// The design-life samples of a given life n: 15 geometric values from 1 to
// max(2n, 100) and n itself, rounded to whole years, without repeats.
std::vector<double> design_life_samples(double n);

// The overlay of a well-field map: each well (x, y, Q in m³/d) as a dot
// with its pumping rate below it, kept inside the figure.
struct Well {
  double x, y, q;
};
figure_helpers::OverlayWriter well_markers(std::vector<Well> wells);

// The Mohr circle at failure and the triaxial tests' circles, at equal
// scales on both axes.
std::optional<figures::Figure> mohr_failure_figure(figures::FigureContext& ctx);
std::optional<figures::Figure> triaxial_figure(figures::FigureContext& ctx);

// The data window of a Mohr figure that makes one kPa equally long on both
// axes of the 408 x 234 px plot: (x lo, x hi, y lo, y hi).
struct MohrWindow {
  double x_lo, x_hi, y_lo, y_hi;
};
MohrWindow equal_scale_window(double x0, double x1, double y0, double y1);

} // namespace zu::civil
