//===- points_figure_test.cpp - Tests of the points and vectors figure ----===//
//
// The points and vectors figure: which mode the inputs choose, class colours
// and legend, squares, stars and the decision line in points mode, and the
// unit filter, zero vectors and label anchors in vectors mode. Pixel
// positions come from data/plane_figures_expected.py.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "figures/plane_expected.h"
#include "figures/svg_check.h"
#include "zu/base/json.h"
#include "zu/figures/points_figure.h"

namespace zu::figures {
namespace {

using testing::body_elements;
using testing::SvgElement;
using testing::with_class;

InputSpec spec(const char* symbol, const char* type, const char* unit = "") {
  InputSpec s;
  s.symbol = symbol;
  s.kind = "number";
  s.type = type;
  s.unit = unit;
  return s;
}

OutputEntry output(const char* name, const std::string& json, const char* unit = "") {
  return OutputEntry{name, unit, "", EngineValue(json_parse(json).value())};
}

// A capability with matrix inputs X and S, vector inputs w, x, u and y, a
// number b and an edges input g.
AnswerFacts facts_of(std::vector<GivenInput> given, std::vector<OutputEntry> outputs = {}) {
  AnswerFacts f;
  f.input_specs = {spec("X", "matrix"), spec("S", "matrix"), spec("w", "vector"), spec("x", "vector"),
                   spec("u", "vector", "m"),  spec("y", "vector"), spec("b", "number"), spec("g", "edges")};
  f.given = std::move(given);
  f.outputs = std::move(outputs);
  f.answer_label = "top";
  return f;
}

GivenInput text_input(const char* name, const char* text) { return {name, EngineValue::text(text)}; }

std::string rows_text(std::size_t n) {
  std::string s;
  for (std::size_t i = 0; i < n; ++i) s += (i ? "; " : "") + std::to_string(i) + " " + std::to_string(i % 7);
  return s;
}

std::vector<SvgElement> drawn(const FigureDraft& d) {
  bool sound = false;
  const std::vector<SvgElement> all = body_elements(d.body, &sound);
  EXPECT_TRUE(sound) << d.body;
  return all;
}

std::vector<SvgElement> dots(const std::vector<SvgElement>& all) {
  std::vector<SvgElement> out;
  for (const SvgElement& e : all)
    if (e.name == "circle" && e.attr("r") == "5") out.push_back(e);
  return out;
}

const char* const kUnitSquare = "0 0; 1 0; 0 1; 1 1";

TEST(PointsFigure, ModeByMatrixRows) {
  const OutputEntry answer_vector = output("v", "[1, 2]");
  const struct {
    std::size_t rows;
    const char* title;
  } cases[] = {
      {2, "The vectors in the plane"},
      {3, "The points of X in the plane"},
      {400, "The points of X in the plane"},
      {401, "The vectors in the plane"},
  };
  for (const auto& c : cases) {
    const std::optional<FigureDraft> d =
        points_figure(facts_of({text_input("X", rows_text(c.rows).c_str()), text_input("x", "3, 4")}, {answer_vector}));
    ASSERT_TRUE(d) << c.rows;
    EXPECT_EQ(d->title, c.title) << c.rows;
    drawn(*d);
  }
  // An edges input belongs to the graph figure.
  EXPECT_FALSE(points_figure(facts_of({text_input("X", kUnitSquare), text_input("g", "A-B")})));
}

TEST(PointsFigure, PointsAtTheirPlaces) {
  const std::optional<FigureDraft> d = points_figure(facts_of({text_input("X", kUnitSquare)}));
  ASSERT_TRUE(d);
  const std::vector<SvgElement> all = drawn(*d);
  const std::vector<SvgElement> p = dots(all);
  ASSERT_EQ(p.size(), 4u);
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(p[i].attr("class"), "zup-d");
    EXPECT_EQ(p[i].attr("cx"), testing::kSquareDots[i].x);
    EXPECT_EQ(p[i].attr("cy"), testing::kSquareDots[i].y);
  }
  EXPECT_EQ(d->caption, "The 4 rows of X as points (first column across, second up).");
  // The points are clipped to the plot area; the axis titles name the columns.
  ASSERT_EQ(testing::with_class(all, "text", "zup-l").size(), 2u);
  EXPECT_EQ(testing::with_class(all, "text", "zup-l")[0].text, "First column");
  EXPECT_NE(d->body.find("<g clip-path=\"url(#CLIPID)\">"), std::string::npos);
}

TEST(PointsFigure, ClassLabels) {
  const struct {
    std::vector<OutputEntry> outputs;
    std::vector<GivenInput> more;
    std::vector<std::string> classes;
    std::vector<std::string> legend;  // empty: no legend
    const char* phrase;
  } cases[] = {
      {{output("c", "[\"a\", \"b\", \"a\"]")}, {}, {"zup-d", "zup-d2", "zup-d"}, {"c a", "c b"}, ", coloured by c."},
      {{output("c", "[\"p\", \"q\", \"r\", \"s\", \"t\"]")},
       {},
       {"zup-d", "zup-d2", "zup-d3", "zup-d4", "zup-d"},
       {},
       ", coloured by c."},
      {{output("c", "[1, 2.5, 1]")}, {}, {"zup-d", "zup-d2", "zup-d"}, {"c 1", "c 2.5"}, ", coloured by c."},
      {{output("c", "[1e400, 0, 2]")}, {}, {"zup-d", "zup-d", "zup-d2"}, {"c 0", "c 2"}, ", coloured by c."},
      // A list of other length, or with other items, labels nothing; an
      // input vector of the right length does.
      {{output("c", "[1, 2]"), output("e", "[1, [2], 3]")}, {}, {"zup-d", "zup-d", "zup-d"}, {}, "."},
      {{}, {text_input("y", "7, 7, 0.125")}, {"zup-d", "zup-d", "zup-d2"}, {"y 7", "y 0.125"}, ", coloured by y."},
  };
  for (const auto& c : cases) {
    std::vector<GivenInput> given = {text_input("X", c.classes.size() == 5 ? "0 0; 1 0; 0 1; 1 1; 2 2" : "0 0; 1 0; 0 1")};
    for (const GivenInput& g : c.more) given.push_back(g);
    const std::optional<FigureDraft> d = points_figure(facts_of(given, c.outputs));
    ASSERT_TRUE(d);
    const std::vector<SvgElement> all = drawn(*d);
    const std::vector<SvgElement> p = dots(all);
    ASSERT_EQ(p.size(), c.classes.size());
    for (std::size_t i = 0; i < p.size(); ++i) EXPECT_EQ(p[i].attr("class"), c.classes[i]) << i;
    const std::vector<SvgElement> legend = with_class(all, "text", "zup-lt");
    ASSERT_EQ(legend.size(), c.legend.size());
    // The legend is written from the right, so the last entry comes first.
    for (std::size_t i = 0; i < legend.size(); ++i) EXPECT_EQ(legend[i].text, c.legend[legend.size() - 1 - i]);
    EXPECT_EQ(d->caption, "The " + std::to_string(c.classes.size()) + " rows of X as points (first column across, second up)" +
                              c.phrase);
  }
}

TEST(PointsFigure, DecisionLine) {
  const struct {
    const char* w;
    const char* b;
    const std::vector<testing::XY>* ends;
  } cases[] = {
      {"1, -1", "0", &testing::kLineDiagonal},
      {"0, 2", "-2", &testing::kLineHorizontal},
      {"3, 0", "-3", &testing::kLineVertical},
      {"0, 0", "1", nullptr},
      {"1, 1", "one", nullptr},  // b that does not read as a number
  };
  for (const auto& c : cases) {
    const std::optional<FigureDraft> d =
        points_figure(facts_of({text_input("X", kUnitSquare), text_input("w", c.w), text_input("b", c.b)}));
    ASSERT_TRUE(d);
    const std::vector<SvgElement> lines = with_class(drawn(*d), "line", "zup-c4");
    if (c.ends == nullptr) {
      EXPECT_TRUE(lines.empty()) << c.w;
      EXPECT_EQ(d->caption.find("Line:"), std::string::npos);
      continue;
    }
    ASSERT_EQ(lines.size(), 1u) << c.w;
    EXPECT_EQ(lines[0].attr("stroke-dasharray"), "6 4");
    EXPECT_EQ(lines[0].attr("x1"), (*c.ends)[0].x);
    EXPECT_EQ(lines[0].attr("y1"), (*c.ends)[0].y);
    EXPECT_EQ(lines[0].attr("x2"), (*c.ends)[1].x);
    EXPECT_EQ(lines[0].attr("y2"), (*c.ends)[1].y);
    EXPECT_TRUE(d->caption.ends_with(" Line: where w.x + b = 0.")) << d->caption;
    // w is no star.
    EXPECT_EQ(d->caption.find("Star"), std::string::npos);
  }
}

TEST(PointsFigure, StarsAndSquares) {
  std::optional<FigureDraft> d = points_figure(facts_of({text_input("X", kUnitSquare), text_input("x", "0.5, 0.5")}));
  ASSERT_TRUE(d);
  const std::vector<SvgElement> stars = with_class(drawn(*d), "path", "zup-m");
  ASSERT_EQ(stars.size(), 1u);
  EXPECT_EQ(stars[0].attr("d"), testing::kStarPath);
  EXPECT_TRUE(d->caption.ends_with(" Star: x = (0.5, 0.5).")) << d->caption;

  // Squares from a short matrix input and from the answer widen the window.
  d = points_figure(facts_of({text_input("X", kUnitSquare), text_input("S", "2 2")}, {output("far", "[[3, -1]]")}));
  ASSERT_TRUE(d);
  const std::vector<SvgElement> squares = with_class(drawn(*d), "rect", "zup-k");
  ASSERT_EQ(squares.size(), 2u);
  // The answer's set comes first.
  EXPECT_EQ(squares[0].attr("x"), testing::kSquareCorners[1].x);
  EXPECT_EQ(squares[0].attr("y"), testing::kSquareCorners[1].y);
  EXPECT_EQ(squares[1].attr("x"), testing::kSquareCorners[0].x);
  EXPECT_EQ(squares[1].attr("width"), "12");
  EXPECT_EQ(d->caption,
            "The 4 rows of X as points (first column across, second up). Squares: far (1 points). Squares: S (1 points).");
  // At most 40 squares of one set are drawn; all are counted.
  std::string many = "[";
  for (int i = 0; i < 45; ++i) many += std::string(i ? "," : "") + "[" + std::to_string(i % 3) + ", 1]";
  d = points_figure(facts_of({text_input("X", kUnitSquare)}, {output("near", many + "]")}));
  ASSERT_TRUE(d);
  EXPECT_EQ(with_class(drawn(*d), "rect", "zup-k").size(), 0u);  // 45 rows: not a matrix output (at most 40)
  d = points_figure(facts_of({text_input("X", kUnitSquare), text_input("S", rows_text(21).c_str())}));
  ASSERT_TRUE(d);
  EXPECT_EQ(d->caption.find("Squares"), std::string::npos);  // an input set of more than 20 rows
}

TEST(PointsFigure, VectorsFromTheOrigin) {
  std::optional<FigureDraft> d =
      points_figure(facts_of({text_input("u", "1, 0")}, {output("v", "[0, 2]", "m")}));
  ASSERT_TRUE(d);
  const std::vector<SvgElement> all = drawn(*d);
  std::vector<SvgElement> lines;
  std::vector<SvgElement> tips;
  std::vector<SvgElement> texts = with_class(all, "text", "zup-bt");
  for (const SvgElement& e : all) {
    if (e.name == "line" && e.attr("class") != "zup-g") lines.push_back(e);
    if (e.name == "circle") tips.push_back(e);
  }
  ASSERT_EQ(lines.size(), 2u);
  ASSERT_EQ(tips.size(), 2u);
  ASSERT_EQ(texts.size(), 2u);
  const char* segment[] = {"zup-c4", "zup-c2"};
  const char* tip[] = {"zup-d4", "zup-d2"};
  for (std::size_t i = 0; i < 2; ++i) {
    const testing::VectorExpected& e = testing::kVectorsUV[i];
    EXPECT_EQ(lines[i].attr("class"), segment[i]);
    EXPECT_EQ(lines[i].attr("x1"), e.x1);
    EXPECT_EQ(lines[i].attr("y1"), e.y1);
    EXPECT_EQ(lines[i].attr("x2"), e.x2);
    EXPECT_EQ(lines[i].attr("y2"), e.y2);
    EXPECT_EQ(tips[i].attr("class"), tip[i]);
    EXPECT_EQ(tips[i].attr("cx"), e.x2);
    EXPECT_EQ(tips[i].attr("r"), "4.5");
    EXPECT_EQ(texts[i].text, e.text);
    EXPECT_EQ(texts[i].attr("x"), e.text_x);
    EXPECT_EQ(texts[i].attr("y"), e.text_y);
    EXPECT_EQ(texts[i].attr("text-anchor"), e.anchor);
  }
  EXPECT_EQ(d->title, "The vectors in the plane");
  EXPECT_EQ(d->caption, "Each vector drawn from the origin: u = (1, 0), v = (0, 2) (answers drawn bold).");

  // A long label near the right edge is anchored at its end.
  d = points_figure(facts_of({}, {output("u", "[-1, 0.5]"), output("velocity", "[3, 0.25]")}));
  ASSERT_TRUE(d);
  texts = with_class(drawn(*d), "text", "zup-bt");
  ASSERT_EQ(texts.size(), 2u);
  for (std::size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(texts[i].attr("x"), testing::kVectorsRightEdge[i].text_x);
    EXPECT_EQ(texts[i].attr("text-anchor"), testing::kVectorsRightEdge[i].anchor);
  }
}

TEST(PointsFigure, WhichVectorsAreDrawn) {
  const struct {
    std::vector<GivenInput> given;
    std::vector<OutputEntry> outputs;
    const char* caption;  // nullptr: no figure
  } cases[] = {
      // Only input vectors: nothing.
      {{text_input("u", "1, 0"), text_input("x", "0, 1")}, {}, nullptr},
      // An answer vector of another unit than the first answer vector's is
      // dropped before counting, and so is an input of another unit.
      {{text_input("u", "1, 0")}, {output("v", "[0, 2]", "m/s")}, nullptr},
      {{text_input("x", "1, 1")},
       {output("v", "[0, 2]"), output("p", "[1, 1]", "N")},
       "Each vector drawn from the origin: x = (1, 1), v = (0, 2) (answers drawn bold)."},
      // A zero vector is named, not drawn.
      {{text_input("u", "1, 0")},
       {output("v", "[0, 2]", "m"), output("z", "[0, 0.0]", "m")},
       "Each vector drawn from the origin: u = (1, 0), v = (0, 2) (answers drawn bold). Zero (not drawn): z."},
      {{}, {output("v", "[0, 2]"), output("z", "[0, 0]")}, nullptr},
      // Lists of other lengths or with a non-number are no vectors.
      {{}, {output("v", "[0, 2]"), output("a", "[1, 2, 3]"), output("s", "[1, \"2\"]"), output("f", "[1, 1e400]")},
       nullptr},
  };
  for (const auto& c : cases) {
    const std::optional<FigureDraft> d = points_figure(facts_of(c.given, c.outputs));
    if (c.caption == nullptr) {
      EXPECT_FALSE(d) << (d ? d->caption : "");
      continue;
    }
    ASSERT_TRUE(d);
    EXPECT_EQ(d->caption, c.caption);
    drawn(*d);
  }
}

TEST(PointsFigure, AnswerVectorKeptAmongMany) {
  // Five input vectors and one answer vector: only five are drawn, and the
  // answer's is one of them, so that the caption's bold vector is there.
  AnswerFacts f;
  for (const char* n : {"a", "b", "c", "d", "e"}) {
    f.input_specs.push_back(spec(n, "vector"));
    f.given.push_back(text_input(n, "1, 2"));
  }
  f.outputs = {output("r", "[3, 4]")};
  std::optional<FigureDraft> d = points_figure(f);
  ASSERT_TRUE(d);
  EXPECT_EQ(d->caption,
            "Each vector drawn from the origin: a = (1, 2), b = (1, 2), c = (1, 2), d = (1, 2), r = (3, 4) (answers "
            "drawn bold).");
  const std::vector<SvgElement> all = drawn(*d);
  EXPECT_EQ(with_class(all, "line", "zup-c4").size(), 4u);
  // The answer vector is the fifth drawn: index 4, the second strong class.
  EXPECT_EQ(with_class(all, "line", "zup-c2").size(), 1u);
  // Six answer vectors: the first five.
  f.given.clear();
  f.outputs.clear();
  for (const char* n : {"p", "q", "r", "s", "t", "v"}) f.outputs.push_back(output(n, "[1, -1]"));
  d = points_figure(f);
  ASSERT_TRUE(d);
  EXPECT_EQ(d->caption.find("v ="), std::string::npos);
  EXPECT_NE(d->caption.find("t = (1, -1) (answers"), std::string::npos);
}

TEST(PointsFigure, SmallHelpers) {
  const std::vector<double> xs = {1, 2.5, 1234567, 0.0001234, -0.0};
  EXPECT_EQ(sig4_texts(xs), (std::vector<std::string>{"1", "2.5", "1.235e+06", "0.0001234", "-0"}));
  const AnswerFacts f = facts_of({}, {output("v", "[1, 2]", "m")});
  EXPECT_TRUE(has_unit(f, "m", "v", true));
  EXPECT_FALSE(has_unit(f, "", "v", true));
  EXPECT_FALSE(has_unit(f, "m", "nothing", true));
  EXPECT_TRUE(has_unit(f, "m", "u", false));
  EXPECT_TRUE(has_unit(f, "", "x", false));
  EXPECT_FALSE(has_unit(f, "", "nothing", false));
}

}  // namespace
}  // namespace zu::figures
