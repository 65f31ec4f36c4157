//===- graph_figure.h - A network of named nodes joined by edges --------------===//
//
// Serves capabilities that take an edge list ("A-B 4; B-C 2") and answers
// that are themselves lists of edges (a tree, a path, a matching). The nodes
// sit on an ellipse, or at the coordinates a two-column matrix input gives
// them when every node name is a row number. What the answer and the other
// inputs say about the nodes is marked on them: nodes the answer names are
// filled, nodes other inputs name are ringed, and a number per node that the
// answer gives is written under each node. Nothing is solved again.
//
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "zu/figures/answer_facts.h"
#include "zu/figures/figure.h"

namespace zu::figures {

// The fields of a text between ",", ";" and spaces, each trimmed of white
// space, empty fields skipped: "A, B;C  D" gives A, B, C, D.
std::vector<std::string> split_fields(std::string_view text);

// The pixel position of node i of n on the ellipse about (300, 165): the
// first at the top, the others clockwise on the screen.
std::pair<double, double> ellipse_position(std::size_t i, std::size_t n);

// Nothing without 1 to 60 edges among at most 32 nodes, and nothing when an
// answer output named like an edge list holds an item that is not a pair.
std::optional<FigureDraft> graph_figure(const AnswerFacts& facts);

} // namespace zu::figures
