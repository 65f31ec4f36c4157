//===- network.h - The flows of a looped pipe network as a diagram ------------===//
//
// The nodes as labelled boxes on an ellipse (on the corners of a rectangle
// for four nodes), each pipe an arrow the way its returned flow runs with
// the flow in L/s beside it, each box giving its node's demand, and a footer
// with the counts of pipes, loops and iterations. A layout, not to scale;
// no re-solve.
//
#pragma once

#include <optional>
#include <utility>

#include "zu/figures/figure.h"

namespace zu::civil {

// Kind "network", 520 x 340; nothing unless the given pipes are a non-empty
// list of edges over at most 10 distinct nodes, the answer returns one flow
// per pipe, and demands, L and D (given, else returned) are not empty.
std::optional<figures::Figure> pipe_network_figure(figures::FigureContext& ctx);

// The pixel centre of node i of n: the rectangle's corners for four nodes,
// else the ellipse from the upper left, clockwise.
std::pair<double, double> network_node_position(std::size_t i, std::size_t n);

} // namespace zu::civil
