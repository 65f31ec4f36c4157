//===- network.cpp - The flows of a looped pipe network as a diagram ----------===//
#include "figures/hydraulics/network.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>
#include <numbers>
#include <tuple>

#include "figures/hydraulics/drawing.h"
#include "figures/core/reading.h"
#include "procedures/core/common.h"
#include "zu/base/num.h"
#include "zu/base/text.h"
#include "zu/figure_helpers/values.h"
#include "zu/figures/heat_map.h"
#include "zu/figures/svg.h"
#include "zu/figures/text_metrics.h"

namespace zu::civil {

using figure_helpers::sig4;

using figures::fixed1;

namespace {

constexpr std::size_t kMaxNodes = 10;
// The shortest arrow drawn between two boxes: shorter than its own head, an
// arrow would point backwards.
constexpr double kShortestArrow = 12;

// The node number of a name: an unsigned decimal integer with an optional
// leading "+", digits only; nothing for any other name or one too large to
// be a node's number.
std::optional<std::uint64_t> node_number(std::string_view name) {
  if (!name.empty() && name.front() == '+') name.remove_prefix(1);
  if (name.empty()) return std::nullopt;
  std::uint64_t k = 0;
  for (char ch : name) {
    if (ch < '0' || ch > '9') return std::nullopt;
    if (k > (UINT64_MAX - 9) / 10) return std::nullopt;
    k = k * 10 + static_cast<std::uint64_t>(ch - '0');
  }
  return k;
}

// The distinct names in order of first appearance; nothing once there are
// more than `limit`, so a long list is refused without being collected.
std::optional<std::vector<std::string>> distinct_nodes(const std::vector<std::pair<std::string, std::string>>& pipes,
                                                       std::size_t limit) {
  std::vector<std::string> nodes;
  for (const auto& [from, to] : pipes)
    for (const std::string* name : {&from, &to})
      if (std::find(nodes.begin(), nodes.end(), *name) == nodes.end()) {
        if (nodes.size() == limit) return std::nullopt;
        nodes.push_back(*name);
      }
  return nodes;
}

std::size_t index_of(const std::vector<std::string>& nodes, const std::string& name) {
  return static_cast<std::size_t>(std::find(nodes.begin(), nodes.end(), name) - nodes.begin());
}

// Each pipe as an arrow the way its water flows, with its flow beside it;
// returns each pipe's entry for the caption: its ends and its flow in L/s.
std::vector<std::string> draw_flow_arrows(figures::FigureCanvas& canvas,
                                          const std::vector<std::pair<std::string, std::string>>& pipes,
                                          const std::vector<double>& flows, const std::vector<std::string>& nodes,
                                          const std::vector<std::pair<double, double>>& at) {
  std::vector<std::string> entries;
  entries.reserve(pipes.size());
  for (std::size_t k = 0; k < pipes.size(); ++k) {
    const double q = flows[k];
    auto [ax, ay] = at[index_of(nodes, pipes[k].first)];
    auto [bx, by] = at[index_of(nodes, pipes[k].second)];
    if (q < 0) {
      std::swap(ax, bx);
      std::swap(ay, by);
    }
    const double dx = bx - ax, dy = by - ay;
    const double length = std::max(std::hypot(dx, dy), 1.0);
    const double ux = dx / length, uy = dy / length;
    // The arrow leaves each node's box with 6 px to spare. Between boxes
    // closer than that allows, it is kept short around the middle instead
    // of being turned round.
    double m = std::min(48 / std::max(std::fabs(ux), 1e-9), 20 / std::max(std::fabs(uy), 1e-9)) + 6;
    if (length - 2 * m < kShortestArrow) m = std::max(0.0, (length - kShortestArrow) / 2);
    arrow_line(canvas.body, "zup-c", ax + m * ux, ay + m * uy, bx - m * ux, by - m * uy);
    double s = 0;
    if (std::fabs(ux) > 0.5) s = ux > 0 ? -1 : 1;
    else s = uy < 0 ? 1 : -1;
    const double mx = (ax + bx) / 2, my = (ay + by) / 2;
    const double p = -uy * s;
    const char* anchor = std::fabs(p) < 0.3 ? "middle" : p > 0 ? "start" : "end";
    figures::anchored_text(canvas, anchor, "zup-lt", sig4(std::fabs(q) * 1000) + " L/s", mx - 12 * uy * s,
                           my + 12 * ux * s + 4,
                           figures::line_anchor(ax + m * ux, ay + m * uy, bx - m * ux, by - m * uy));
    entries.push_back(pipes[k].first + "\u2192" + pipes[k].second + ": " + sig4(q * 1000));
  }
  return entries;
}

// A node's demand as the user entered it, in L/s: a demand of +0.04 m^3/s
// reads "40 L/s", a negative one (water fed in) with its minus sign.
std::string demand_text(double demand) {
  std::string t = sig4(demand * 1000);
  if (t.starts_with("-")) t = "\u2212" + t.substr(1);
  return t + " L/s";
}

// One node's box with its label: the source, a demand, or another name.
struct NodeLabel {
  std::string name, label, demand;  // demand: its text, empty for none
  bool source = false;
  double x = 0, y = 0, w = 0;
};

std::vector<NodeLabel> node_labels(const std::vector<std::string>& nodes, const std::vector<std::pair<double, double>>& at,
                                   const std::vector<double>& demands) {
  std::vector<NodeLabel> out;
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    NodeLabel n;
    n.name = n.label = nodes[i];
    std::tie(n.x, n.y) = at[i];
    const std::optional<std::uint64_t> k = node_number(nodes[i]);
    if (k && *k >= 1 && *k <= demands.size()) {
      n.source = *k == 1;
      if (n.source)
        n.label = nodes[i] + ": source";
      else
        n.demand = demand_text(demands[*k - 1]);
      if (!n.source) n.label = nodes[i] + ": " + n.demand;
    }
    n.w = figures::measured_width(n.label, "zup-bt") + 18;
    out.push_back(std::move(n));
  }
  return out;
}

bool boxes_meet(const NodeLabel& a, const NodeLabel& b) {
  return std::fabs(a.x - b.x) < (a.w + b.w) / 2 + 4 && std::fabs(a.y - b.y) < 24 + 4;
}

// Boxes that would meet a neighbour's keep the node's name alone; the
// demand then stands beside the box, where the placement pass keeps it
// (or joins it by a leader).
void narrow_crowded_boxes(std::vector<NodeLabel>& labels) {
  for (std::size_t i = 0; i < labels.size(); ++i) {
    NodeLabel& n = labels[i];
    if (n.demand.empty()) continue;
    const bool crowded = std::any_of(labels.begin(), labels.end(),
                                     [&](const NodeLabel& o) { return &o != &n && boxes_meet(n, o); }) ||
                         n.x - n.w / 2 < 4 || n.x + n.w / 2 > 516;
    if (!crowded) continue;
    n.label = n.name;
    n.w = figures::measured_width(n.label, "zup-bt") + 18;
  }
}

// The node boxes over the arrows: each label inside its own box.
void draw_node_boxes(figures::FigureCanvas& canvas, const std::vector<NodeLabel>& labels) {
  for (const NodeLabel& n : labels) {
    const double left = n.x - n.w / 2, top = n.y - 12;
    canvas.body += "<rect class=\"" + std::string(n.source ? "zup-b2" : "zup-b3") + "\" x=\"" + fixed1(left) +
                   "\" y=\"" + fixed1(top) + "\" width=\"" + fixed1(n.w) + "\" height=\"24\" rx=\"5\"/>";
    // The text on the panel's colour inside a rim of the box's own, so that
    // it reads on either theme.
    canvas.body += "<rect class=\"zup-lb\" x=\"" + fixed1(left + 2.5) + "\" y=\"" + fixed1(n.y - 9.5) +
                   "\" width=\"" + fixed1(n.w - 5) + "\" height=\"19\" rx=\"3.5\"/>";
    figures::anchored_text(canvas, "middle", "zup-bt", n.label, n.x, n.y + 5,
                           figures::box_anchor(left, top, left + n.w, top + 24));
  }
  // The demands of the boxes that hold the name alone, beside them.
  for (const NodeLabel& n : labels)
    if (!n.demand.empty() && n.label == n.name) {
      const double left = n.x - n.w / 2, bottom = n.y + 12;
      figures::anchored_text(canvas, "middle", "zup-lt", n.demand, n.x, bottom + 14,
                             figures::line_anchor(left, bottom, left + n.w, bottom));
    }
}

} // namespace

std::pair<double, double> network_node_position(std::size_t i, std::size_t n) {
  static constexpr std::pair<double, double> kCorners[4] = {{90, 67}, {430, 67}, {430, 303}, {90, 303}};
  if (n == 4 && i < 4) return kCorners[i];
  const double deg = 135 - 360 * static_cast<double>(i) / static_cast<double>(n);
  const double a = deg * std::numbers::pi / 180;
  return {260 + 170 * std::cos(a), 185 - 118 * std::sin(a)};
}

std::optional<figures::Figure> pipe_network_figure(figures::FigureContext& ctx) {
  // The pipes as edges (weights dropped), the returned flows, the lists.
  const std::optional<TypedValue> given = figures::typed_input(ctx, "pipes");
  if (!given) return std::nullopt;
  const auto* edges = std::get_if<TypedValue::Edges>(&given->v);
  if (edges == nullptr || edges->edges.empty()) return std::nullopt;
  std::vector<std::pair<std::string, std::string>> pipes;
  pipes.reserve(edges->edges.size());
  for (const Edge& e : edges->edges) pipes.emplace_back(e.from, e.to);
  const std::optional<std::vector<double>> flows = returned_list(ctx, "flows");
  if (!flows || flows->size() != pipes.size()) return std::nullopt;
  const std::optional<std::vector<double>> demands = number_list(ctx, "demands");
  const std::optional<std::vector<double>> l = number_list(ctx, "L");
  const std::optional<std::vector<double>> d = number_list(ctx, "D");
  if (!demands || !l || !d || demands->empty() || l->empty() || d->empty()) return std::nullopt;
  const std::optional<double> loops = returned_number(ctx, "loops");
  const std::optional<double> iterations = returned_number(ctx, "iterations");
  const std::string loops_text = loops ? sig4(*loops) : "";
  const std::string iterations_text = iterations ? sig4(*iterations) : "";

  // The nodes in order and their places.
  std::optional<std::vector<std::string>> distinct = distinct_nodes(pipes, kMaxNodes);
  if (!distinct) return std::nullopt;
  std::vector<std::string> nodes = std::move(*distinct);
  for (std::size_t k = 1; k < nodes.size(); ++k) sort_numeric_or_text(nodes, k);
  const std::size_t n = nodes.size();
  std::vector<std::pair<double, double>> at;
  at.reserve(n);
  for (std::size_t i = 0; i < n; ++i) at.push_back(network_node_position(i, n));
  figures::FigureCanvas canvas;
  canvas.width = 520;
  canvas.height = 340;

  const std::vector<std::string> entries = draw_flow_arrows(canvas, pipes, *flows, nodes, at);
  std::vector<NodeLabel> labels = node_labels(nodes, at, *demands);
  narrow_crowded_boxes(labels);
  draw_node_boxes(canvas, labels);

  // The counts and the note that the layout is not to scale.
  const std::string count = std::to_string(pipes.size());
  figures::anchored_text(canvas, "start", "zup-lt",
                         count + " pipes, " + loops_text + " loops, " + iterations_text +
                             " iterations; layout not to scale",
                         16, 330);
  const std::string caption =
      "A looped pipe network (" + count + " pipes, " + loops_text + " loops; lengths [" +
      figure_helpers::sig4_list(*l) + "] m, diameters [" + figure_helpers::sig4_list(*d) +
      "] mm) balanced by the Hardy Cross method in " + iterations_text +
      " iterations: arrows show the direction and size of each pipe flow returned by the model (L/s, a negative "
      "value flows against the stated pipe direction: " +
      join(entries, ", ") +
      "); boxes give each node's demand. The node positions are a layout, not to scale. In SI units: flows = [" +
      figure_helpers::sig4_list(*flows) + "] m^3/s.";
  return figures::finish_model_figure(ctx, "network", "Flows in a looped pipe network", 340, caption, canvas.body);
}

} // namespace zu::civil
