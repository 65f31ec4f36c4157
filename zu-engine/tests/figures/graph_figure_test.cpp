//===- graph_figure_test.cpp - Tests of the network figure ----------------===//
//
// The network figure: layout on the ellipse and at given coordinates, the
// limits on edges and nodes, and the marks the answer and the other inputs
// put on the nodes. Pixel positions come from data/plane_figures_expected.py.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "figures/plane_expected.h"
#include "figures/svg_check.h"
#include "zu/base/json.h"
#include "zu/figures/graph_figure.h"

namespace zu::figures {
namespace {

using testing::body_elements;
using testing::SvgElement;
using testing::with_class;
using testing::XY;

InputSpec spec(const char* symbol, const char* type) {
  InputSpec s;
  s.symbol = symbol;
  s.kind = "number";
  s.type = type;
  return s;
}

OutputEntry output(const char* name, const std::string& json) {
  return OutputEntry{name, "", "", EngineValue(json_parse(json).value())};
}

// A capability with an edges input "g", a coordinate matrix "xy" and a text
// input "t"; only the inputs given are set.
AnswerFacts network(const std::string& edges, std::vector<OutputEntry> outputs = {},
                    std::vector<GivenInput> more = {}) {
  AnswerFacts f;
  f.input_specs = {spec("g", "edges"), spec("xy", "matrix"), spec("xy2", "matrix"), spec("t", "text"),
                   spec("k", "number"), spec("v", "vector")};
  if (!edges.empty()) f.given.emplace_back("g", EngineValue::text(edges));
  for (GivenInput& g : more) f.given.push_back(std::move(g));
  f.outputs = std::move(outputs);
  f.answer_label = "cost = 4";
  return f;
}

std::vector<SvgElement> drawn(const FigureDraft& d) {
  bool sound = false;
  const std::vector<SvgElement> all = body_elements(d.body, &sound);
  EXPECT_TRUE(sound) << d.body;
  return all;
}

// The node discs, in node order (the rings are class zup-k).
std::vector<SvgElement> discs(const std::vector<SvgElement>& all) {
  std::vector<SvgElement> out;
  for (const SvgElement& e : all)
    if (e.name == "circle" && e.attr("class") != "zup-k" && e.attr("class") != "zup-lb") out.push_back(e);
  return out;
}

void expect_at(const std::vector<SvgElement>& circles, const std::vector<XY>& expected) {
  ASSERT_EQ(circles.size(), expected.size());
  for (std::size_t i = 0; i < circles.size(); ++i) {
    EXPECT_EQ(circles[i].attr("cx"), expected[i].x) << i;
    EXPECT_EQ(circles[i].attr("cy"), expected[i].y) << i;
  }
}

// n nodes in a chain: n0-n1, n1-n2, ...
std::string chain(std::size_t n) {
  std::string s;
  for (std::size_t i = 0; i + 1 < n; ++i) s += (i ? "; " : "") + ("n" + std::to_string(i)) + "-n" + std::to_string(i + 1);
  return s;
}

TEST(GraphFigure, SplitFields) {
  const struct {
    const char* text;
    std::vector<std::string> fields;
  } cases[] = {
      {"A, B;C  D", {"A", "B", "C", "D"}},
      {"", {}},
      {" ,; ,", {}},
      {"\tA\u00a0,B", {"A", "B"}},  // white space around a field is trimmed, tabs and no-break spaces too
      {"one", {"one"}},
  };
  for (const auto& c : cases) EXPECT_EQ(split_fields(c.text), c.fields) << c.text;
}

TEST(GraphFigure, NodesOnTheEllipse) {
  const struct {
    std::string edges;
    const std::vector<XY>* at;
    const char* radius;
  } cases[] = {
      {"A-B", &testing::kEllipse2, "13"},
      {"A-B; B-C; C-A", &testing::kEllipse3, "13"},
      {"A-B; B-C; C-D; D-A", &testing::kEllipse4, "13"},
      {chain(17), &testing::kEllipse17, "9"},
  };
  for (const auto& c : cases) {
    const std::optional<FigureDraft> d = graph_figure(network(c.edges));
    ASSERT_TRUE(d) << c.edges;
    const std::vector<SvgElement> nodes = discs(drawn(*d));
    expect_at(nodes, *c.at);
    for (const SvgElement& n : nodes) {
      EXPECT_EQ(n.attr("r"), c.radius);
      EXPECT_EQ(n.attr("class"), "zup-d4");
    }
    // Each name on a disc of the panel's colour inside its node: 3 px in,
    // or 0.7 of a small node's radius (9 x 0.7 = 6.3).
    const std::vector<SvgElement> backs = with_class(drawn(*d), "circle", "zup-lb");
    ASSERT_EQ(backs.size(), nodes.size());
    for (const SvgElement& b : backs) EXPECT_EQ(b.attr("r"), std::string(c.radius) == "13" ? "10.0" : "6.3");
  }
}

TEST(GraphFigure, OneEdgeTitleAndCaption) {
  const std::optional<FigureDraft> d = graph_figure(network("A-B"));
  ASSERT_TRUE(d);
  EXPECT_EQ(d->title, "The network of g (2 nodes, 1 edges)");
  EXPECT_EQ(d->caption, "The 1 edges as given, drawn with the nodes on a circle.");
  const std::vector<SvgElement> all = drawn(*d);
  // The edge is a path from rim to rim (nodes of radius 13 at 56 and
  // 274), which the label pass keeps texts off.
  const std::vector<SvgElement> lines = with_class(all, "path", "zup-k");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].attr("d"), "M300.0,69.0 L300.0,261.0");
  // The answer label is the top line.
  const std::vector<SvgElement> top = with_class(all, "text", "zup-mt");
  ASSERT_EQ(top.size(), 1u);
  EXPECT_EQ(top[0].text, "cost = 4");
  // Names in the middle of their discs.
  const std::vector<SvgElement> names = with_class(all, "text", "zup-bt");
  ASSERT_EQ(names.size(), 2u);
  EXPECT_EQ(names[0].text, "A");
  EXPECT_EQ(names[0].attr("y"), "60.5");
}

TEST(GraphFigure, EdgeAndNodeLimits) {
  // 17 nodes: small discs and rings of 14.
  std::vector<GivenInput> ring = {{"t", EngineValue::text("n3")}};
  std::optional<FigureDraft> d = graph_figure(network(chain(17), {}, ring));
  ASSERT_TRUE(d);
  const std::vector<SvgElement> rings = with_class(drawn(*d), "circle", "zup-k");
  ASSERT_EQ(rings.size(), 1u);
  EXPECT_EQ(rings[0].attr("r"), "14.0");
  EXPECT_EQ(rings[0].attr("cx"), testing::kEllipse17[3].x);
  // 32 nodes are drawn, 33 are not.
  EXPECT_TRUE(graph_figure(network(chain(32))));
  EXPECT_FALSE(graph_figure(network(chain(33))));
  // 60 edges among few nodes are drawn, 61 are not.
  auto repeated = [](std::size_t n) {
    std::string s;
    for (std::size_t i = 0; i < n; ++i) s += (i ? "; " : "") + std::string(i % 2 ? "A-B" : "B-C");
    return s;
  };
  EXPECT_TRUE(graph_figure(network(repeated(60))));
  EXPECT_FALSE(graph_figure(network(repeated(61))));
  // No edges at all: nothing.
  EXPECT_FALSE(graph_figure(network("")));
}

TEST(GraphFigure, WeightsUpToThirtyEdges) {
  auto weighted = [](std::size_t n) {
    std::string s;
    for (std::size_t i = 0; i < n; ++i) s += (i ? "; " : "") + std::string(i % 2 ? "A-B" : "B-C") + " 2.5";
    return s;
  };
  std::optional<FigureDraft> d = graph_figure(network(weighted(30)));
  ASSERT_TRUE(d);
  EXPECT_EQ(with_class(drawn(*d), "text", "zup-vt").size(), 30u);
  EXPECT_EQ(d->caption, "The 30 edges as given (weights written on them), drawn with the nodes on a circle.");
  d = graph_figure(network(weighted(31)));
  ASSERT_TRUE(d);
  EXPECT_TRUE(with_class(drawn(*d), "text", "zup-vt").empty());
  EXPECT_EQ(d->caption, "The 31 edges as given, drawn with the nodes on a circle.");
  // One weight, over the middle of its edge.
  d = graph_figure(network("A-B 1234567"));
  ASSERT_TRUE(d);
  const std::vector<SvgElement> w = with_class(drawn(*d), "text", "zup-vt");
  ASSERT_EQ(w.size(), 1u);
  EXPECT_EQ(w[0].text, "1.235e+06");
  EXPECT_EQ(w[0].attr("x"), testing::kWeightAt[0].x);
  EXPECT_EQ(w[0].attr("y"), testing::kWeightAt[0].y);
}

TEST(GraphFigure, GivenCoordinates) {
  const struct {
    std::string edges;
    std::string matrix;
    const std::vector<XY>* at;
  } cases[] = {
      {"0-1", "0 0; 1 0", &testing::kCoordsPair},
      {"0-1; 1-2", "0 0; 3 4; 6 0", &testing::kCoordsTriangle},
      {"0-1", "5 5; 5 5", &testing::kCoordsSame},
      {"+0-1", "0 0; 1 0", &testing::kCoordsPair},  // "+0" numbers row 0
  };
  for (const auto& c : cases) {
    const std::optional<FigureDraft> d = graph_figure(network(c.edges, {}, {{"xy", EngineValue::text(c.matrix)}}));
    ASSERT_TRUE(d) << c.edges;
    expect_at(discs(drawn(*d)), *c.at);
    EXPECT_EQ(d->caption, "The " + std::to_string(c.at->size() - 1) + " edges as given, drawn at the given coordinates.");
  }
  // The last qualifying matrix wins.
  const std::optional<FigureDraft> d = graph_figure(
      network("0-1", {}, {{"xy", EngineValue::text("9 9; 8 8")}, {"xy2", EngineValue::text("0 0; 1 0")}}));
  ASSERT_TRUE(d);
  expect_at(discs(drawn(*d)), testing::kCoordsPair);
}

TEST(GraphFigure, MatricesThatGiveNoCoordinates) {
  const struct {
    std::string edges;
    std::string matrix;
  } cases[] = {
      {"0-1", "0 0 0; 1 0 0"},          // three columns
      {"a-1; 1-2", "0 0; 1 0; 2 2"},    // a name that is no number
      {"-1 2", "0 0; 1 0; 2 2"},        // nor is a signed one
      {"0-3", "0 0; 1 0; 2 2"},         // row 3 of 3 rows
      {"0-18446744073709551616", "0 0; 1 1"},  // past 64 bits
  };
  for (const auto& c : cases) {
    const std::optional<FigureDraft> d = graph_figure(network(c.edges, {}, {{"xy", EngineValue::text(c.matrix)}}));
    ASSERT_TRUE(d) << c.edges;
    EXPECT_NE(d->caption.find("with the nodes on a circle"), std::string::npos) << c.edges;
  }
}

TEST(GraphFigure, NodeNamesCutAndEscaped) {
  const std::optional<FigureDraft> d = graph_figure(network("Alpha-Bus; Bus-<&>"));
  ASSERT_TRUE(d);
  const std::vector<SvgElement> names = with_class(drawn(*d), "text", "zup-bt");
  ASSERT_EQ(names.size(), 3u);
  EXPECT_EQ(names[0].text, "A...");
  EXPECT_EQ(names[1].text, "Bus");
  EXPECT_EQ(names[2].text, "<&>");
  EXPECT_NE(d->body.find("&lt;&amp;&gt;"), std::string::npos);
}

TEST(GraphFigure, FilledByTheAnswer) {
  const std::string square = "A-B; B-C; C-D; D-A";
  const struct {
    std::vector<OutputEntry> outputs;
    std::vector<std::string> filled;
    const char* phrase;
  } cases[] = {
      {{output("nearest_node", "\"C\"")}, {"C"}, " Filled: nodes named by the answer (C)."},
      {{output("cost", "\"C\"")}, {}, ""},
      {{output("route", "[\"A\", \"C\"]")}, {"A", "C"}, " Filled: nodes named by the answer (A, C)."},
      {{output("route", "[\"A\", \"B\", \"C\", \"D\"]")}, {}, ""},
      {{output("route", "[\"A\", \"E\"]")}, {}, ""},
      // Two naming outputs of one node list it twice; a list adds it once.
      {{output("best", "\"B\""), output("most_used", "\"B\""), output("path", "[\"B\"]")},
       {"B"},
       " Filled: nodes named by the answer (B, B)."},
  };
  for (const auto& c : cases) {
    const std::optional<FigureDraft> d = graph_figure(network(square, c.outputs));
    ASSERT_TRUE(d);
    const std::vector<SvgElement> nodes = discs(drawn(*d));
    const char* names[] = {"A", "B", "C", "D"};
    for (std::size_t i = 0; i < 4; ++i) {
      const bool filled = std::find(c.filled.begin(), c.filled.end(), names[i]) != c.filled.end();
      EXPECT_EQ(nodes[i].attr("class"), filled ? "zup-d" : "zup-d4") << names[i];
    }
    EXPECT_EQ(d->caption, "The 4 edges as given, drawn with the nodes on a circle." + std::string(c.phrase));
  }
  // Whole numbers name nodes by their digits.
  const std::optional<FigureDraft> d = graph_figure(network("1-2; 2-3", {output("farthest", "3")}));
  ASSERT_TRUE(d);
  EXPECT_EQ(discs(drawn(*d))[2].attr("class"), "zup-d");
}

TEST(GraphFigure, NumbersUnderTheNodes) {
  std::optional<FigureDraft> d = graph_figure(network("A-B; B-C; C-D; D-A", {output("degree", "[2, 3, 1.5, 2.0]")}));
  ASSERT_TRUE(d);
  const std::vector<SvgElement> labels = with_class(drawn(*d), "text", "zup-vt");
  ASSERT_EQ(labels.size(), 4u);
  const char* texts[] = {"2", "3", "1.5", "2"};
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(labels[i].text, texts[i]);
    EXPECT_EQ(labels[i].attr("x"), testing::kLabelsUnder4[i].x);
    EXPECT_EQ(labels[i].attr("y"), testing::kLabelsUnder4[i].y);
  }
  EXPECT_TRUE(d->caption.ends_with(" Under each node: its degree."));
  // Whole numbers that all name nodes are not numbers per node.
  d = graph_figure(network("1-2; 2-3; 3-4; 4-1", {output("degree", "[2, 3, 1, 4]")}));
  ASSERT_TRUE(d);
  EXPECT_TRUE(with_class(drawn(*d), "text", "zup-vt").empty());
  // As the answer card writes them: six significant digits, a whole
  // number with its own.
  d = graph_figure(network("A-B", {output("h", "[0.12345, 1e400]")}));
  ASSERT_TRUE(d);
  EXPECT_TRUE(with_class(drawn(*d), "text", "zup-vt").empty());  // 1e400 is no finite number
  d = graph_figure(network("A-B", {output("h", "[0.12345, 98765]")}));
  ASSERT_TRUE(d);
  const std::vector<SvgElement> h = with_class(drawn(*d), "text", "zup-vt");
  ASSERT_EQ(h.size(), 2u);
  EXPECT_EQ(h[0].text, "0.12345");
  EXPECT_EQ(h[1].text, "98765");
  // Each value with its unit, and with the digits that tell it from the
  // others: 2.38 m beside 2.4 m, 1.0004 beside 1.0001.
  OutputEntry heads = output("head_loss", "[0, 2.4, 3.57, 2.38, 1.0004, 1.0001]");
  heads.unit = "m";
  d = graph_figure(network("1-2; 2-3; 3-4; 4-5; 5-6; 6-1", {heads}));
  ASSERT_TRUE(d);
  std::vector<std::string> written;
  for (const SvgElement& e : with_class(drawn(*d), "text", "zup-vt")) {
    written.push_back(e.text);
    EXPECT_TRUE(e.attr("data-anchor").starts_with("point ")) << e.text;  // the pass keeps it by its node
  }
  EXPECT_EQ(written, (std::vector<std::string>{"0 m", "2.4 m", "3.57 m", "2.38 m", "1.0004 m", "1.0001 m"}));
  EXPECT_TRUE(d->caption.ends_with(" Under each node: its head_loss (m)."));
}

TEST(GraphFigure, RingedByOtherInputs) {
  const std::string square = "A-B; B-C; C-D; D-A";
  const struct {
    std::vector<GivenInput> given;
    std::vector<std::string> ringed;
  } cases[] = {
      {{{"t", EngineValue::text("A, C")}}, {"A", "C"}},
      {{{"t", EngineValue::text("A, B, C, D")}}, {}},
      {{{"t", EngineValue::text("A, E")}}, {}},
      {{{"t", EngineValue::text("C;A;C")}}, {"C", "A"}},
      {{{"k", EngineValue::text(" B ")}}, {"B"}},
      {{{"xy", EngineValue::text("A")}}, {}},  // a matrix names no nodes
      {{{"unknown", EngineValue::text("A")}}, {}},
  };
  for (const auto& c : cases) {
    const std::optional<FigureDraft> d = graph_figure(network(square, {}, c.given));
    ASSERT_TRUE(d);
    const std::vector<SvgElement> rings = with_class(drawn(*d), "circle", "zup-k");
    ASSERT_EQ(rings.size(), c.ringed.size());
    std::string phrase;
    for (const std::string& r : c.ringed) phrase += (phrase.empty() ? "" : ", ") + r;
    if (!c.ringed.empty())
      EXPECT_TRUE(d->caption.ends_with(" Ringed: nodes named in the inputs (" + phrase + ").")) << d->caption;
    else
      EXPECT_EQ(d->caption.find("Ringed"), std::string::npos);
  }
}

TEST(GraphFigure, EdgesComputedByTheAnswer) {
  AnswerFacts f = network("", {output("mst_edges", "[[\"A\", \"B\"], [\"B\", \"C\"]]")});
  std::optional<FigureDraft> d = graph_figure(f);
  ASSERT_TRUE(d);
  EXPECT_EQ(d->title, "The computed mst_edges as a graph");
  EXPECT_EQ(d->caption, "The 2 edges as given, drawn with the nodes on a circle.");
  EXPECT_EQ(discs(drawn(*d)).size(), 3u);
  // Numbers name their nodes by their digits.
  d = graph_figure(network("", {output("tree_edges", "[[1, 2], [2, 3.5]]")}));
  ASSERT_TRUE(d);
  const std::vector<SvgElement> names = with_class(drawn(*d), "text", "zup-bt");
  ASSERT_EQ(names.size(), 3u);
  EXPECT_EQ(names[2].text, "3.5");
  // An item that is not a pair: no figure at all.
  EXPECT_FALSE(graph_figure(network("", {output("mst_edges", "[[\"A\", \"B\"], [\"A\"]]")})));
  EXPECT_FALSE(graph_figure(network("", {output("mst_edges", "[\"AB\"]")})));
  // Only outputs named like edges count, and an empty list draws nothing.
  EXPECT_FALSE(graph_figure(network("", {output("pairs", "[[\"A\", \"B\"]]")})));
  EXPECT_FALSE(graph_figure(network("", {output("edges", "[]")})));
  // The edges input comes first.
  d = graph_figure(network("X-Y", {output("mst_edges", "[[\"A\", \"B\"]]")}));
  ASSERT_TRUE(d);
  EXPECT_EQ(d->title, "The network of g (2 nodes, 1 edges)");
}

}  // namespace
}  // namespace zu::figures
