//===- graph_figure.cpp - A network of named nodes joined by edges --------===//

#include "zu/figures/graph_figure.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <variant>

#include "zu/base/json.h"
#include "zu/base/text.h"
#include "zu/figures/anchors.h"
#include "zu/figures/figure_numbers.h"
#include "zu/figures/plane_frame.h"
#include "zu/figures/primitives.h"
#include "zu/figures/input_coerce.h"
#include "zu/figures/svg.h"
#include "zu/figures/values.h"

namespace zu::figures {

namespace {

constexpr std::size_t kMostEdges = 60;
constexpr std::size_t kMostNodes = 32;
// More weights than this would cover the drawing.
constexpr std::size_t kWeightsUpTo = 30;
constexpr std::size_t kLargeNodesUpTo = 16;
// A longer list output is data, not a choice of nodes.
constexpr std::size_t kNodeListLongest = 64;

struct GraphEdge {
  std::string from;
  std::string to;
  std::optional<double> weight;
};

struct EdgeSource {
  std::vector<GraphEdge> edges;
  std::string name;
  bool computed = false;
};

bool contains(const std::vector<std::string>& list, std::string_view s) {
  return std::find(list.begin(), list.end(), s) != list.end();
}

// The name a JSON item gives an edge end: a string's text, any other value's
// JSON text (a number its digits).
std::string end_name(const JsonValue& v) { return v.is_string() ? v.as_string() : json_write(v); }

// A node named by an answer item: a string, or a whole number in decimal.
std::optional<std::string> node_text(const JsonValue& v) {
  if (v.is_string()) return v.as_string();
  if (v.is_number())
    if (const std::optional<std::int64_t> i = json_number_to_i64(v.number_text())) return std::to_string(*i);
  return std::nullopt;
}

// The first input that coerces to an edge list.
std::optional<EdgeSource> given_edges(const AnswerFacts& facts) {
  for (const GivenInput& g : facts.given) {
    const InputSpec* spec = find_input_spec(facts.input_specs, g.first);
    if (spec == nullptr || spec->type != "edges") continue;
    const std::optional<TypedValue> t = coerce_by_spec(*spec, g.second);
    const auto* edges = t ? std::get_if<TypedValue::Edges>(&t->v) : nullptr;
    if (edges == nullptr) continue;
    if (edges->edges.empty()) return std::nullopt;
    EdgeSource src;
    src.name = g.first;
    for (const Edge& e : edges->edges) src.edges.push_back(GraphEdge{e.from, e.to, e.weight});
    return src;
  }
  return std::nullopt;
}

// The edges of every answer output named like an edge list. An item
// that is not a pair abandons the figure (the outer nullopt).
std::optional<EdgeSource> computed_edges(const AnswerFacts& facts) {
  EdgeSource src;
  src.computed = true;
  for (const OutputEntry& e : facts.outputs) {
    if (e.name.find("edge") == std::string::npos || !e.value.is_json() || !e.value.json().is_array()) continue;
    const std::vector<JsonValue>& items = e.value.json().items();
    const std::size_t n = std::min(items.size(), kMostEdges);
    for (std::size_t i = 0; i < n; ++i) {
      const JsonValue& item = items[i];
      if (!item.is_array() || item.items().size() < 2) return std::nullopt;
      src.edges.push_back(GraphEdge{end_name(item.items()[0]), end_name(item.items()[1]), std::nullopt});
    }
    if (n > 0) src.name = e.name;
    // Past the limit the figure is refused below; stop reading early.
    if (src.edges.size() > kMostEdges) break;
  }
  return src;
}

// An unsigned decimal row number: an optional "+", then ASCII digits only.
std::optional<std::uint64_t> row_number(std::string_view s) {
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  if (s.empty()) return std::nullopt;
  std::uint64_t n = 0;
  for (const char c : s) {
    if (!is_ascii_digit(c)) return std::nullopt;
    const std::uint64_t d = static_cast<std::uint64_t>(c - '0');
    if (n > (UINT64_MAX - d) / 10) return std::nullopt;
    n = n * 10 + d;
  }
  return n;
}

// Positions from the last two-column matrix input whose rows every
// node name numbers.
std::optional<std::vector<std::pair<double, double>>> given_coordinates(const AnswerFacts& facts,
                                                                        const std::vector<std::string>& nodes) {
  std::optional<std::vector<std::pair<double, double>>> found;
  for (const GivenInput& g : facts.given) {
    const InputSpec* spec = find_input_spec(facts.input_specs, g.first);
    if (spec == nullptr || spec->type != "matrix") continue;
    const std::optional<TypedValue> t = coerce_by_spec(*spec, g.second);
    const auto* m = t ? std::get_if<TypedValue::Matrix>(&t->v) : nullptr;
    if (m == nullptr || m->rows.empty() || m->rows.front().size() != 2) continue;
    std::vector<std::pair<double, double>> raw;
    for (const std::string& name : nodes) {
      const std::optional<std::uint64_t> k = row_number(name);
      if (!k || *k >= m->rows.size() || m->rows[*k].size() < 2) break;
      raw.emplace_back(m->rows[*k][0], m->rows[*k][1]);
    }
    if (raw.size() == nodes.size()) found = std::move(raw);
  }
  return found;
}

struct NodeMarks {
  std::vector<std::string> filled;
  std::optional<std::string> label_name;
  std::string label_unit;  // of the values under the nodes, written once in the caption
  std::vector<std::string> labels;
};

// The nodes the answer names, and one number per node.
NodeMarks answer_marks(const AnswerFacts& facts, const std::vector<std::string>& nodes) {
  static const char* const kNamingWords[] = {"best", "most", "node", "nearest", "farthest"};
  NodeMarks marks;
  for (const OutputEntry& e : facts.outputs) {
    if (!e.value.is_json()) continue;
    const JsonValue& v = e.value.json();
    if (v.is_array()) {
      const std::vector<JsonValue>& items = v.items();
      if (items.empty() || items.size() > kNodeListLongest) continue;
      std::vector<std::optional<std::string>> texts;
      for (const JsonValue& item : items) texts.push_back(node_text(item));
      const bool all_named = std::all_of(texts.begin(), texts.end(), [&](const auto& t) {
        return t && contains(nodes, *t);
      });
      const bool numbers = std::all_of(items.begin(), items.end(), [](const JsonValue& x) {
        return json_finite_number(x).has_value();
      });
      if (!marks.label_name && items.size() == nodes.size() && numbers && !all_named) {
        marks.label_name = e.name;
        if (e.unit != "1") marks.label_unit = e.unit;
        // As the answer card writes them; each with its unit.
        for (std::size_t i = 0; i < items.size(); ++i) {
          const double x = *json_finite_number(items[i]);
          const std::optional<std::string> card = card_number(facts.outputs, PlottedQuantity{e.name, i});
          const std::string t = card ? kept_figure_number(x, *card) : figure_number(x, 6);
          marks.labels.push_back(marks.label_unit.empty() ? t : t + " " + marks.label_unit);
        }
      } else if (all_named && items.size() < nodes.size()) {
        for (const auto& t : texts)
          if (!contains(marks.filled, *t)) marks.filled.push_back(*t);
      }
      continue;
    }
    const std::optional<std::string> t = node_text(v);
    if (!t || !contains(nodes, *t)) continue;
    for (const char* w : kNamingWords)
      if (e.name.find(w) != std::string::npos) {
        marks.filled.push_back(*t);
        break;
      }
  }
  return marks;
}

// The nodes other inputs name, each once.
std::vector<std::string> ringed_nodes(const AnswerFacts& facts, const std::vector<std::string>& nodes,
                                      const std::string& source_name) {
  std::vector<std::string> ringed;
  for (const GivenInput& g : facts.given) {
    if (g.first == source_name) continue;
    const InputSpec* spec = find_input_spec(facts.input_specs, g.first);
    if (spec == nullptr) continue;
    const std::string text = engine_value_text(g.second).value_or("");
    std::vector<std::string> tokens;
    if (spec->type == "text" || spec->type == "integer" || spec->type == "vector") {
      tokens = split_fields(text);
    } else if (spec->type == "number") {
      const std::string_view trimmed = trim_white_space(text);
      if (!trimmed.empty()) tokens.emplace_back(trimmed);
    } else {
      continue;
    }
    if (tokens.empty() || tokens.size() >= nodes.size()) continue;
    if (!std::all_of(tokens.begin(), tokens.end(), [&](const std::string& t) { return contains(nodes, t); }))
      continue;
    for (const std::string& t : tokens)
      if (!contains(ringed, t)) ringed.push_back(t);
  }
  return ringed;
}

std::string join_names(const std::vector<std::string>& names) { return join(names, ", "); }

} // namespace

std::vector<std::string> split_fields(std::string_view text) {
  std::vector<std::string> out;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= text.size(); ++i) {
    if (i < text.size() && text[i] != ',' && text[i] != ';' && text[i] != ' ') continue;
    const std::string_view field = trim_white_space(text.substr(start, i - start));
    if (!field.empty()) out.emplace_back(field);
    start = i + 1;
  }
  return out;
}

std::pair<double, double> ellipse_position(std::size_t i, std::size_t n) {
  const double t = 2 * std::numbers::pi * static_cast<double>(i) / static_cast<double>(n) - std::numbers::pi / 2;
  return {300 + 136.25 * std::cos(t), 165 + 109 * std::sin(t)};
}

namespace {

// The nodes in order of first appearance; nothing beyond the most drawn.
std::optional<std::vector<std::string>> graph_nodes(const std::vector<GraphEdge>& edges) {
  std::vector<std::string> nodes;
  for (const GraphEdge& e : edges) {
    if (!contains(nodes, e.from)) nodes.push_back(e.from);
    if (!contains(nodes, e.to)) nodes.push_back(e.to);
    if (nodes.size() > kMostNodes) return std::nullopt;
  }
  return nodes;
}

// Where the nodes sit: at the given coordinates on one scale, else on an
// ellipse.
struct NodePlaces {
  std::vector<std::pair<double, double>> pos;
  bool given = false;
};

NodePlaces node_places(const AnswerFacts& facts, const std::vector<std::string>& nodes) {
  NodePlaces out;
  const std::optional<std::vector<std::pair<double, double>>> raw = given_coordinates(facts, nodes);
  out.given = raw.has_value();
  if (raw) {
    std::vector<double> xs;
    std::vector<double> ys;
    for (const auto& [x, y] : *raw) {
      xs.push_back(x);
      ys.push_back(y);
    }
    const PlaneFrame frame = equal_scale_frame(xs, ys);
    for (const auto& [x, y] : *raw) out.pos.emplace_back(frame.px(x), frame.py(y));
  } else {
    for (std::size_t i = 0; i < nodes.size(); ++i) out.pos.push_back(ellipse_position(i, nodes.size()));
  }
  return out;
}

// The edges (with their weights when they fit), then the nodes: ringed,
// filled, named, and labelled with the answer's numbers.
std::string graph_body(const AnswerFacts& facts, const std::vector<GraphEdge>& edges,
                       const std::vector<std::string>& nodes, const std::vector<std::pair<double, double>>& pos,
                       const NodeMarks& marks, const std::vector<std::string>& ringed, bool weights) {
  auto at = [&](const std::string& name) {
    return pos[static_cast<std::size_t>(std::find(nodes.begin(), nodes.end(), name) - nodes.begin())];
  };
  const int r = nodes.size() <= kLargeNodesUpTo ? 13 : 9;
  std::string body;
  marker_title(body, facts.answer_label);
  // The edges as paths from rim to rim, so that the label pass keeps texts
  // off them and the names inside the nodes stay clear; each weight names
  // its edge.
  for (const GraphEdge& e : edges) {
    const auto [x1, y1] = at(e.from);
    const auto [x2, y2] = at(e.to);
    const double len = std::hypot(x2 - x1, y2 - y1);
    const double ux = len > 2.0 * r ? (x2 - x1) / len * r : 0, uy = len > 2.0 * r ? (y2 - y1) / len * r : 0;
    body += "<path class=\"zup-k\" d=\"M" + fixed1(x1 + ux) + "," + fixed1(y1 + uy) + " L" + fixed1(x2 - ux) + "," +
            fixed1(y2 - uy) + "\"/>";
    if (weights && e.weight)
      body += "<text class=\"zup-vt\" x=\"" + fixed1((x1 + x2) / 2 + 4) + "\" y=\"" + fixed1((y1 + y2) / 2 - 4) +
              "\" text-anchor=\"middle\"" + anchor_attribute(line_anchor(x1, y1, x2, y2)) + ">" +
              xml_escape(figure_number(*e.weight)) + "</text>";
  }
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    const auto [x, y] = pos[i];
    const std::string cx = fixed1(x);
    const std::string cy = fixed1(y);
    if (contains(ringed, nodes[i]))
      body += "<circle class=\"zup-k\" cx=\"" + cx + "\" cy=\"" + cy + "\" r=\"" + fixed1(r + 5) + "\"/>";
    body += std::string("<circle class=\"") + (contains(marks.filled, nodes[i]) ? "zup-d" : "zup-d4") + "\" cx=\"" +
            cx + "\" cy=\"" + cy + "\" r=\"" + std::to_string(r) + "\"/>";
    // The name on a disc of the panel's colour inside the node, readable on
    // either theme whatever the node's fill.
    body += "<circle class=\"zup-lb\" cx=\"" + cx + "\" cy=\"" + cy + "\" r=\"" + fixed1(std::max(r - 3.0, r * 0.7)) +
            "\"/><text class=\"zup-bt\" x=\"" + cx +
            "\" y=\"" + fixed1(y + 4.5) + "\" text-anchor=\"middle\"" + anchor_attribute(box_anchor(x - r, y - r, x + r, y + r)) +
            ">" + xml_escape(truncate_text(nodes[i], 4)) + "</text>";
    if (marks.label_name)
      body += "<text class=\"zup-vt\" x=\"" + cx + "\" y=\"" + fixed1(y + r + 15) + "\" text-anchor=\"middle\"" +
              anchor_attribute(point_anchor(x, y, r)) + ">" + xml_escape(marks.labels[i]) + "</text>";
  }
  return body;
}

} // namespace

std::optional<FigureDraft> graph_figure(const AnswerFacts& facts) {
  // The edges: an edges input first, else the answer's edge lists.
  std::optional<EdgeSource> source = given_edges(facts);
  if (!source) {
    source = computed_edges(facts);
    if (!source) return std::nullopt;
  }
  // No edges, or too many to draw.
  const std::vector<GraphEdge>& edges = source->edges;
  if (edges.empty() || edges.size() > kMostEdges) return std::nullopt;
  const std::optional<std::vector<std::string>> listed = graph_nodes(edges);
  if (!listed) return std::nullopt;
  const std::vector<std::string>& nodes = *listed;
  const NodePlaces places = node_places(facts, nodes);
  // The numbers the answer gives the nodes, and the nodes other inputs name.
  const NodeMarks marks = answer_marks(facts, nodes);
  const std::vector<std::string> ringed = ringed_nodes(facts, nodes, source->name);
  const bool weights = edges.size() <= kWeightsUpTo &&
                       std::any_of(edges.begin(), edges.end(), [](const GraphEdge& e) { return e.weight.has_value(); });
  const std::string body = graph_body(facts, edges, nodes, places.pos, marks, ringed, weights);

  // The document shell escapes the title and caption.
  const std::string title = source->computed ? "The computed " + source->name + " as a graph"
                                             : "The network of " + source->name + " (" +
                                                   std::to_string(nodes.size()) + " nodes, " +
                                                   std::to_string(edges.size()) + " edges)";
  std::string caption = "The " + std::to_string(edges.size()) + " edges as given" +
                        (weights ? " (weights written on them)" : "") + ", drawn " +
                        (places.given ? "at the given coordinates" : "with the nodes on a circle") + ".";
  if (!marks.filled.empty()) caption += " Filled: nodes named by the answer (" + join_names(marks.filled) + ").";
  if (!ringed.empty()) caption += " Ringed: nodes named in the inputs (" + join_names(ringed) + ").";
  if (marks.label_name)
    caption += " Under each node: its " + *marks.label_name +
               (marks.label_unit.empty() ? std::string() : " (" + marks.label_unit + ")") + ".";
  return FigureDraft{title, body, caption};
}

} // namespace zu::figures
