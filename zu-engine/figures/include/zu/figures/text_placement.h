//===- text_placement.h - Labels moved off each other, legends and frame lines -===//
//
// A figure's builders place each label beside what it names, but at inputs
// other than the usual ones two labels can land on each other, on a legend,
// across the plot frame, or on another label's mark. This last pass over a
// finished body finds such a label and moves it.
//
// A label that carries its anchor (anchors.h) moves only to places from
// which it still reads as its anchor's: over or inside its bar, beside its
// point, along its line, inside its area; a node's label stays in its box.
// A moved label never stands nearer another label's bar, point or line
// than its own, so labels keep the order of what they name, and a bar's
// value inside its bar stands there backing and all. When no such place is
// free it stands at the nearest free place within a leader's reach, joined
// to its anchor by a leader line that crosses no text and no other leader;
// failing that it goes into a numbered key under the figure, its number
// beside its mark; a bar's value with no place is dropped. A label that names nothing the pass knows moves, with the
// backing drawn under it and the lines stacked with it, to the first of its
// candidate places (above, below, left, right, then further out, then the
// nearest free place inside its frame). No label is left over another
// label's bar, mark or box, and a label that a curve runs through gets a
// backing of the panel's colour.
//
// Tick texts, axis titles, the title line at the top and legend entries
// (a swatch followed by its text) never move: they are what the labels keep
// clear of. Labels earlier in the body keep their place; a later one yields.
//
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace zu::figures {

// Gaps the pass keeps between two texts: side by side, and one line over
// the other.
inline constexpr double kTextSideGap = 5;
inline constexpr double kTextLineGap = 2;

// A placed body and the height it takes: the figure's own, or more when a
// key of the labels that had no place of their own stands under it; and
// how many labels of points, lines and areas had not even room for their
// key's number (their marks crowd each other), which the caption says.
struct PlacedTexts {
  std::string body;
  double height = 0;
  std::size_t left_out = 0;
};

// The caption's sentence for labels left out: "" for none, else
// " 3 labels are left out: their marks stand too close together."
std::string left_out_note(std::size_t left_out);

// A copy of an SVG body of a figure width x height with its labels placed
// as above; a body whose labels already stand clear comes back unchanged.
PlacedTexts place_texts(std::string_view body, double width, double height);

} // namespace zu::figures
