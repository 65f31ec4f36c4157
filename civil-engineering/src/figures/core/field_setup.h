//===- field_setup.h - Field maps of the civil keys and the well overlay --===//
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

#include "zu/figure_helpers/field_map.h"
#include "zu/figures/figure.h"

namespace zu::civil {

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
// with its pumping rate below it, kept inside the figure; past
// kWrittenWells wells the rates are the caption's alone.
struct Well {
  double x, y, q;
};
inline constexpr std::size_t kWrittenWells = 12;
figure_helpers::OverlayWriter well_markers(std::vector<Well> wells);

} // namespace zu::civil
