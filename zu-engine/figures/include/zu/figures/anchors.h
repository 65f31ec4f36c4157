//===- anchors.h - What a figure label names, and where it may stand -----------===//
//
// A label on a figure names one thing: a bar, a point, a node's box, a layer,
// a line. The builder that writes the label knows that thing and writes it on
// the label's text element as an attribute, data-anchor="bar 101.0 219.9
// 135.4 265.5" (its kind, then its box left, top, right, bottom; a point is a
// box of no size or its mark's square, a line its two ends). The placement
// pass moves a label only to places from which it still reads as its
// anchor's, and keeps every label off every other label's anchor:
//
//   bar    over or inside its bar: its middle within the bar's width, its
//          box within the reach of the bar's end;
//   point  beside the point: its box within the reach of the point's mark,
//          never over the mark itself;
//   box    inside the box (a node's box is drawn round its label);
//   area   inside the area (a layer, a band);
//   line   within the reach of the line.
//
// A label the pass moved is marked data-moved="1".
//
// A label with no such place left is joined to its anchor by a leader line
// (a path of class "zup-ld" drawn just before the text, and the text marked
// data-leader="1") that crosses no text and no other leader, the label never
// over its point's mark; failing that it goes into the numbered key under
// the figure (its number beside its mark, data-key="n" on the number and on
// the key's entry), or, a bar's value, is dropped: the bar's axis gives its
// size.
//
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "zu/figures/text_metrics.h"

namespace zu::figures {

enum class AnchorKind { Bar, Point, Box, Area, Line };

struct Anchor {
  AnchorKind kind = AnchorKind::Point;
  // Left, top, right, bottom; for a line its two ends (x0, y0, x1, y1).
  TextBox box;
};

// How far a label's box may stand from its bar's end, its point's mark or
// its line, in px.
inline constexpr double kAnchorReach = 24;
// How far a label joined by a leader may stand from its anchor.
inline constexpr double kLeaderReach = 150;

Anchor point_anchor(double x, double y, double r = 0);
Anchor bar_anchor(double left, double top, double right, double bottom);
Anchor box_anchor(double left, double top, double right, double bottom);
Anchor area_anchor(double left, double top, double right, double bottom);
Anchor line_anchor(double x0, double y0, double x1, double y1);

// The attribute written on a label's start tag, with its leading blank:
// ` data-anchor="point 10.0 20.0 10.0 20.0"`.
std::string anchor_attribute(const Anchor& anchor);

// The anchor a start tag carries, when it carries a readable one.
std::optional<Anchor> anchor_of_tag(std::string_view start_tag);

// The shortest distance between a label's box and its anchor (a line's
// segment, or the anchor's box); 0 when they meet.
double anchor_gap(const Anchor& anchor, const TextBox& label);

// Whether a label's box stands over the middle of its point's mark (never
// for an anchor of another kind): where no label of that point may stand,
// joined by a leader or not.
bool over_own_mark(const Anchor& anchor, const TextBox& label);

// Whether a label's box stands where it reads as its anchor's, by the rule
// of the anchor's kind above.
bool reads_as_anchors(const Anchor& anchor, const TextBox& label);

// The box an anchor covers that other labels keep off: a bar's, a mark's or
// a box's; nothing for a line or an area (labels of others may cross those).
std::optional<TextBox> covered_box(const Anchor& anchor);

// The point of the anchor a leader line ends at: the point of its box (or
// line) nearest the label's box centre.
std::pair<double, double> leader_end(const Anchor& anchor, const TextBox& label);

} // namespace zu::figures
