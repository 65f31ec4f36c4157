//===- text_placement.h - Labels moved off each other, legends and frame lines -===//
//
// A figure's builders place each label beside what it names, but at inputs
// other than the usual ones two labels can land on each other, on a legend,
// or across the plot frame. This last pass over a finished body finds such a
// label and moves it, with the backing drawn under it and the lines stacked
// with it, to the first of its candidate places (above, below, left, right,
// then further out, then the nearest free place inside its frame) that
// covers no other text, legend entry, point marker or frame line.
//
// Tick texts, axis titles, the title line at the top and legend entries
// (a swatch followed by its text) never move: they are what the labels keep
// clear of. Labels earlier in the body keep their place; a later one yields.
// A label with no free place anywhere stays where it was drawn.
//
#pragma once

#include <string>
#include <string_view>

namespace zu::figures {

// Gaps the pass keeps between two texts: side by side, and one line over
// the other.
inline constexpr double kTextSideGap = 5;
inline constexpr double kTextLineGap = 2;

// A copy of an SVG body of a figure width x height with its labels placed
// as above; a body whose labels already stand clear comes back unchanged.
std::string place_texts(std::string_view body, double width, double height);

} // namespace zu::figures
