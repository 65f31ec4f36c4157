//===- civil_network_figure_test.cpp - Tests of the Hardy Cross network figure --===//
//
// The Hardy Cross network through the figure request as the window sends
// it: the pipes input is drawn as a network of four nodes on the ellipse
// with five pipes, and the head loss per node is written under each node.
// Node positions come from zu-engine/tests/figures/data/plane_figures_expected.py.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "zu/base/json.h"
#include "zu/civil/model.h"
#include "zu/figures/figure_request.h"

#include "figures/plane_expected.h"
#include "figures/svg_check.h"

namespace zu::civil {
namespace {

using figures::testing::SvgElement;
using figures::testing::with_class;

TEST(CivilNetworkFigure, HardyCrossPipesDrawnAsANetwork) {
  const std::string request =
      R"({"key":"hardy_cross_network","inputs":{"pipes":"1-2, 2-3, 3-4, 4-1, 2-4",)"
      R"("L":[600, 500, 600, 500, 780],"D":[300, 250, 200, 250, 200],"C":[120, 120, 120, 120, 120],)"
      R"("demands":[0, 0.04, 0.05, 0.03]},"budget":400,"clock":false})";
  JsonRead list = json_parse(figures::figure_request(civil_model(), request));
  ASSERT_TRUE(list.ok());
  const JsonValue* graph = nullptr;
  for (const JsonValue& f : list.value().items())
    if (f.find("kind")->as_string() == "graph") graph = &f;
  ASSERT_NE(graph, nullptr) << json_write(list.value());
  EXPECT_EQ(graph->find("slug")->as_string().rfind("hardy-cross-network-", 0), 0u);
  EXPECT_EQ(graph->find("title")->as_string(), "The network of pipes (4 nodes, 5 edges)");
  const std::string caption = graph->find("caption")->as_string();
  EXPECT_EQ(caption.rfind("The 5 edges as given, drawn with the nodes on a circle. Under each node: its head_loss (m).", 0),
            0u)
      << caption;

  const std::string svg = graph->find("svg")->as_string();
  const figures::testing::SvgFacts facts = figures::testing::parse_svg(svg);
  EXPECT_TRUE(facts.well_formed);
  EXPECT_TRUE(facts.unknown_classes.empty());
  EXPECT_TRUE(facts.bad_numbers.empty());
  const std::vector<SvgElement> all = figures::testing::svg_elements(svg);
  EXPECT_EQ(with_class(all, "path", "zup-k").size(), 5u);
  const std::vector<SvgElement> nodes = with_class(all, "circle", "zup-d4");
  ASSERT_EQ(nodes.size(), 4u);
  const std::vector<SvgElement> names = with_class(all, "text", "zup-bt");
  ASSERT_EQ(names.size(), 4u);
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(nodes[i].attr("cx"), figures::testing::kEllipse4[i].x);
    EXPECT_EQ(nodes[i].attr("cy"), figures::testing::kEllipse4[i].y);
    EXPECT_EQ(names[i].text, std::to_string(i + 1));
  }
  // One head loss under each node, with its unit, and the source's is
  // nothing.
  const std::vector<SvgElement> under = with_class(all, "text", "zup-vt");
  ASSERT_EQ(under.size(), 4u);
  EXPECT_EQ(under[0].text, "0 m");
}

}  // namespace
}  // namespace zu::civil
