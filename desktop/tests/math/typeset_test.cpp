//===- typeset_test.cpp - Tests of the formula typesetter's layout rules --===//
//
// The formula typesetter's layout rules on small trees: text runs and their
// estimated extents, row spacing, fences and stretched delimiters, scripts,
// primes, big operators, accents, fractions, radicals and matrices. Lengths
// are checked against the rules' own figures, with the advance widths of
// the glyphs read from the font files by data/typeset_glyph_widths.py.
#include <gtest/gtest.h>

#include <imgui.h>

#include <algorithm>
#include <limits>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "math/math_fonts.h"
#include "math/typeset.h"
#include "zu/base/json.h"

namespace zu::desktop::math {
namespace {

// [SECTION] Helpers

const MathFonts& fonts() {
  static const HeadlessMathFonts* headless = new HeadlessMathFonts();  // lives as long as the tests
  static const MathFonts f = headless->fonts();
  return f;
}

constexpr std::uint32_t kMath = IM_COL32(10, 20, 30, 255);
constexpr std::uint32_t kProseColor = IM_COL32(40, 50, 60, 255);

TypesetContext ctx() { return TypesetContext{fonts(), kMath, kProseColor}; }

JsonValue tree(std::string_view json) {
  JsonRead r = json_parse(json);
  EXPECT_TRUE(r.ok()) << json;
  return r.ok() ? r.value() : JsonValue();
}

MathBox set(std::string_view json, float size, bool display = false) {
  return typeset_formula(ctx(), tree(json), MathStyle{size, size, display});
}

// Advance widths in ems, from the font files (data/typeset_glyph_widths.py).
struct GlyphWidth {
  std::string_view family;
  std::string_view text;
  double em;
};
constexpr GlyphWidth kWidths[] = {
    {"math", "1", 0.636230469},    {"math", "2", 0.636230469},      {"math", "=", 0.837890625},
    {"math", "−", 0.837890625},    {"math", "sin", 1.47705078},     {"math", "∑", 0.713867188},
    {"math-it", "x", 0.563964844}, {"math-it", "K", 0.747070312},   {"math-it", "ab", 1.23632812},
    {"math-bf", "v", 0.581054688}, {"prose", "ha", 1.11230469},      {"math", "ln", 0.963867188},
    {"math", "az", 1.12304688},    {"math-it", "d", 0.640136719},
};

float w(std::string_view family, std::string_view text, float size) {
  for (const GlyphWidth& g : kWidths)
    if (g.family == family && g.text == text) return static_cast<float>(g.em) * size;
  ADD_FAILURE() << "no width for " << text;
  return 0;
}

std::vector<const TextItem*> texts(const MathBox& box) {
  std::vector<const TextItem*> out;
  for (const MathItem& item : box.items)
    if (const auto* t = std::get_if<TextItem>(&item)) out.push_back(t);
  return out;
}
std::vector<const PathItem*> paths(const MathBox& box) {
  std::vector<const PathItem*> out;
  for (const MathItem& item : box.items)
    if (const auto* p = std::get_if<PathItem>(&item)) out.push_back(p);
  return out;
}
std::vector<const RectItem*> rects(const MathBox& box) {
  std::vector<const RectItem*> out;
  for (const MathItem& item : box.items)
    if (const auto* r = std::get_if<RectItem>(&item)) out.push_back(r);
  return out;
}

// Where a run's baseline lies in the box.
float baseline(const TextItem* t) { return t->pos.y + t->run->baseline; }
float run_width(const TextItem* t) { return t->run->width; }

constexpr float kTol = 2e-3f;

// [SECTION] Fonts and text runs

// Each family is set at the em size asked for: a run's width is the sum of
// its glyphs' advances times the size.
TEST(TypesetFonts, RunWidthsAreTheFontsAdvancesAtTheSize) {
  for (const GlyphWidth& g : kWidths) {
    for (float size : {20.0f, 15.5f, 21.0f}) {
      const MathBox box = layout_text_run(ctx(), g.text, g.family, size, kMath);
      EXPECT_NEAR(box.width, g.em * size, 1e-3 * size) << g.family << " " << g.text << " at " << size;
    }
  }
}

TEST(TypesetFonts, SixFamiliesWithTheProportionalOneFirst) {
  HeadlessMathFonts h;
  const ImFontAtlas& atlas = h.atlas();
  ASSERT_EQ(atlas.Fonts.Size, 6);
  EXPECT_EQ(find_font_family(atlas, kProportionalFamily), atlas.Fonts[0]);
  for (std::string_view f : {kMonospaceFamily, kBoldFamily, kMathFamily, kMathItalicFamily, kMathBoldFamily})
    EXPECT_NE(find_font_family(atlas, f), nullptr) << f;
  EXPECT_EQ(find_font_family(atlas, "serif"), nullptr);
  // Installing again leaves the atlas alone.
  install_math_fonts(h.atlas());
  EXPECT_EQ(h.atlas().Fonts.Size, 6);
  // Every symbol the card draws has a glyph of its own, not the fallback.
  const ImFont* math = find_font_family(atlas, kMathFamily);
  for (char32_t c : std::u32string_view(U"∑∫√≤≥−·×±∞′″‖⌈⌉⌊⌋⟨⟩ℓ∂αβγδεζηθλμνξπρστφχψωΔΣΦΨΩ∘"))
    EXPECT_NE(math->FindGlyphNoFallback(static_cast<ImWchar>(c)), nullptr) << static_cast<unsigned>(c);
}

struct RunCase {
  std::string_view json;
  float ascent;   // in s
  float descent;  // in s
  bool italic;
};

// Extents by glyph class, and the italic-letter flag of one-letter
// identifiers.
TEST(TypesetRuns, ExtentsAndItalicLetter) {
  const RunCase cases[] = {
      {R"j(["i", "x"])j", 0.54f, 0.02f, true},  {R"j(["i", "xy"])j", 0.54f, 0.22f, false},
      {R"j(["i", "α"])j", 0.54f, 0.02f, true},  {R"j(["n", "x"])j", 0.54f, 0.02f, false},
      {R"j(["n", "7"])j", 0.74f, 0.02f, false}, {R"j(["r", "g"])j", 0.54f, 0.22f, false},
      {R"j(["i", "Σ"])j", 0.74f, 0.02f, true},  {R"j(["i", "σ"])j", 0.54f, 0.02f, true},
      {R"j(["o", "("])j", 0.74f, 0.22f, false}, {R"j(["r", "ℓ"])j", 0.74f, 0.02f, false},
      {R"j(["o", "+"])j", 0.54f, 0.02f, false}, {R"j(["p", ","])j", 0.54f, 0.22f, false},
  };
  for (const RunCase& c : cases) {
    const MathBox box = set(c.json, 20);
    EXPECT_NEAR(box.ascent, c.ascent * 20, kTol) << c.json;
    EXPECT_NEAR(box.descent, c.descent * 20, kTol) << c.json;
    EXPECT_EQ(box.italic_letter, c.italic) << c.json;
    ASSERT_EQ(texts(box).size(), 1u) << c.json;
    EXPECT_NEAR(baseline(texts(box)[0]), 0, kTol) << c.json;
  }
}

// A run with no text still has one item, its top 0.93 s above the baseline.
TEST(TypesetRuns, EmptyTextKeepsOneItem) {
  for (std::string_view json : {R"j(["n", ""])j", R"j(["n", 5])j"}) {
    const MathBox box = set(json, 20);
    ASSERT_EQ(box.items.size(), 1u) << json;
    const TextItem* t = texts(box)[0];
    EXPECT_NEAR(t->pos.x, 0, kTol);
    EXPECT_NEAR(t->pos.y, -0.93f * 20, kTol);
    EXPECT_NEAR(box.ascent, 0.54f * 20, kTol);
    EXPECT_NEAR(box.descent, 0.02f * 20, kTol);
    EXPECT_EQ(box.width, 0);
  }
}

TEST(TypesetRuns, SpacesAndValuesThatAreNotNodes) {
  struct {
    std::string_view json;
    float width;
  } const cases[] = {
      {R"j(["s", "wide"])j", 0}, {R"j(["s", null])j", 0}, {R"j(["s", 1.0])j", 20}, {R"j(["s", 0.25])j", 5},
      {R"j(["x", "a"])j", 0},    {R"j(["G", 1])j", 0},    {"42", 0},             {R"j("text")j", 0},
      {"[]", 0},               {R"j(["s", 1e400])j", 0},
  };
  for (const auto& c : cases) {
    const MathBox box = set(c.json, 20);
    EXPECT_TRUE(box.items.empty()) << c.json;
    EXPECT_NEAR(box.width, c.width, kTol) << c.json;
    EXPECT_EQ(box.ascent, 0) << c.json;
    EXPECT_EQ(box.descent, 0) << c.json;
  }
}

// Prose runs at 0.94 of the size in the proportional family and the prose
// colour.
TEST(TypesetRuns, ProseIsSmallerAndInItsOwnColour) {
  const MathBox box = set(R"j(["t", "ha"])j", 20);
  const TextItem* t = texts(box).at(0);
  EXPECT_NEAR(t->run->size, 18.8f, 1e-4f);
  EXPECT_EQ(t->run->font, fonts().prose);
  EXPECT_EQ(t->run->color, kProseColor);
  EXPECT_NEAR(box.width, w("prose", "ha", 18.8f), kTol);
  EXPECT_EQ(texts(set(R"j(["i", "x"])j", 20)).at(0)->run->font, fonts().math_it);
  EXPECT_EQ(texts(set(R"j(["k", "v"])j", 20)).at(0)->run->font, fonts().math_bf);
  EXPECT_EQ(texts(set(R"j(["k", "v"])j", 20)).at(0)->run->color, kMath);
}

// [SECTION] Rows

TEST(TypesetRows, OperatorGaps) {
  const float s = 20;
  // A binary minus between ordinary atoms: 0.22 s each side.
  EXPECT_NEAR(set(R"j(["g", [["i", "a"], ["o", "−"], ["i", "b"]]])j", s).width,
              w("math-it", "ab", s) + 4.4f + w("math", "−", s) + 4.4f, kTol);
  // A minus at the start of a row is unary.
  EXPECT_NEAR(set(R"j(["g", [["o", "−"], ["i", "x"]]])j", s).width, w("math", "−", s) + w("math-it", "x", s), kTol);
  // "=" at the start gets 0.28 s; the minus after it is unary.
  EXPECT_NEAR(set(R"j(["g", [["o", "="], ["o", "−"], ["n", "1"]]])j", s).width,
              5.6f + w("math", "=", s) + 5.6f + w("math", "−", s) + w("math", "1", s), kTol);
  // An operator of two characters always gets 0.28 s.
  const MathBox assign = set(R"j(["g", [["o", ":="]]])j", s);
  EXPECT_NEAR(texts(assign).at(0)->pos.x, 5.6f, kTol);
  EXPECT_NEAR(assign.width, 11.2f + run_width(texts(assign)[0]), kTol);
}

// Below 0.99 of the base size (outside display style) operator gaps shrink
// to 0.6 of themselves.
TEST(TypesetRows, ScriptSizeShrinksOperatorGaps) {
  const JsonValue row = tree(R"j(["g", [["i", "x"], ["o", "="], ["n", "1"]]])j");
  const float s = 14.2f;
  const MathBox reduced = typeset_formula(ctx(), row, MathStyle{s, 20, false});
  const float gap = 0.6f * 0.28f * s;
  EXPECT_NEAR(reduced.width, w("math-it", "x", s) + 2 * gap + w("math", "=", s) + w("math", "1", s), kTol);
  const MathBox display = typeset_formula(ctx(), row, MathStyle{s, 20, true});
  EXPECT_NEAR(display.width, w("math-it", "x", s) + 2 * 0.28f * s + w("math", "=", s) + w("math", "1", s), kTol);
}

TEST(TypesetRows, FunctionNamesAndPunctuation) {
  const float s = 20;
  // 0.2 s between a number and a name and between the name and an identifier.
  const MathBox a = set(R"j(["g", [["n", "2"], ["r", "sin"], ["i", "x"]]])j", s);
  EXPECT_NEAR(texts(a).at(1)->pos.x, w("math", "2", s) + 4, kTol);
  EXPECT_NEAR(a.width, w("math", "2", s) + 4 + w("math", "sin", s) + 4 + w("math-it", "x", s), kTol);
  // No space between "sin" and "("; "cos" after ")" gets 0.2 s.
  const MathBox b = set(R"j(["g", [["r", "sin"], ["r", "("], ["i", "x"], ["r", ")"], ["r", "cos"]]])j", s);
  const auto bt = texts(b);
  ASSERT_EQ(bt.size(), 5u);
  EXPECT_NEAR(bt[1]->pos.x, w("math", "sin", s), kTol);
  EXPECT_NEAR(bt[4]->pos.x, bt[3]->pos.x + run_width(bt[3]) + 4, kTol);
  // A value that is not a node is skipped and stops the space after "sin".
  EXPECT_NEAR(set(R"j(["g", [["r", "sin"], 5, ["i", "x"]]])j", s).width,
              w("math", "sin", s) + w("math-it", "x", s), kTol);
  // 0.17 s after a comma.
  const MathBox c = set(R"j(["g", [["p", ","], ["i", "x"]]])j", s);
  EXPECT_NEAR(texts(c).at(1)->pos.x, run_width(texts(c)[0]) + 3.4f, kTol);
  EXPECT_FALSE(set(R"j(["g", [["i", "x"]]])j", s).italic_letter);
}

// Two upright words side by side ("ln ln", "sin az") are set apart by the
// thin space of 0.2 s, like a name and an ordinary atom; box widths at 20 px.
TEST(TypesetRows, TwoNamesInARowAreSetApart) {
  const float s = 20;
  struct Row {
    const char* tree;
    float width;
  };
  const Row rows[] = {
      {R"j(["g", [["r", "ln"], ["r", "ln"]]])j", w("math", "ln", s) + 4 + w("math", "ln", s)},
      {R"j(["g", [["r", "ln"], ["r", "ln"], ["i", "x"]]])j",
       w("math", "ln", s) + 4 + w("math", "ln", s) + 4 + w("math-it", "x", s)},
      {R"j(["g", [["i", "d"], ["r", "sin"], ["r", "az"]]])j",
       w("math-it", "d", s) + 4 + w("math", "sin", s) + 4 + w("math", "az", s)},
      // A bracket is no word: "sin(" stays closed up.
      {R"j(["g", [["r", "sin"], ["r", "("]]])j", w("math", "sin", s) + set(R"j(["r", "("])j", s).width},
  };
  for (const Row& r : rows) EXPECT_NEAR(set(r.tree, s).width, r.width, kTol) << r.tree;
}

// [SECTION] Fences and stretched delimiters

TEST(TypesetFences, PlainGlyphsAroundALineOfText) {
  const float s = 20;
  const MathBox box = set(R"j(["d", "(", ")", ["g", [["n", "1"]]]])j", s);
  const auto t = texts(box);
  ASSERT_EQ(t.size(), 3u);
  EXPECT_TRUE(paths(box).empty());
  EXPECT_NEAR(t[1]->pos.x, run_width(t[0]) + 0.8f, kTol);
  EXPECT_NEAR(t[2]->pos.x, run_width(t[0]) + 0.8f + w("math", "1", s) + 0.8f, kTol);
  EXPECT_NEAR(box.width, t[2]->pos.x + run_width(t[2]), kTol);
  // An empty delimiter is 0.05 s of room.
  const MathBox open = set(R"j(["d", "", ")", ["g", [["n", "1"]]]])j", s);
  EXPECT_NEAR(texts(open).at(0)->pos.x, 1 + 0.8f, kTol);
}

TEST(TypesetFences, StretchedAroundAFraction) {
  const float s = 20;
  const MathBox frac = set(R"j(["f", ["g", [["n", "1"]]], ["g", [["n", "2"]]]])j", s, true);
  const MathBox box = set(R"j(["d", "(", ")", ["g", [["f", ["g", [["n", "1"]]], ["g", [["n", "2"]]]]]]])j", s, true);
  const auto p = paths(box);
  ASSERT_EQ(p.size(), 2u);
  const float top = 1.6f + frac.ascent;
  const float bottom = 1.6f + frac.descent;
  const float wd = 9;  // 0.45 s
  ASSERT_EQ(p[0]->points.size(), 17u);
  EXPECT_NEAR(p[0]->width, 1.5f, kTol);
  EXPECT_NEAR(p[0]->points[0].x, 0.7f * wd, kTol);
  EXPECT_NEAR(p[0]->points[0].y, -top, kTol);
  EXPECT_NEAR(p[0]->points[16].x, 0.7f * wd, kTol);
  EXPECT_NEAR(p[0]->points[16].y, bottom, kTol);
  EXPECT_NEAR(p[0]->points[8].x, 0.25f * wd, kTol);
  EXPECT_NEAR(p[0]->points[8].y, (bottom - top) / 2, kTol);
  EXPECT_NEAR(p[1]->points[8].x, wd + 2 + frac.width + 2 + 0.75f * wd, kTol);
  EXPECT_NEAR(box.width, wd + 2 + frac.width + 2 + wd, kTol);
  EXPECT_NEAR(box.ascent, top, kTol);
  EXPECT_NEAR(box.descent, bottom, kTol);
}

TEST(TypesetFences, DelimiterShapes) {
  const float s = 20;
  const float wd = 9;
  struct {
    std::string_view text;
    std::vector<Point> points;
  } const cases[] = {
      {"[", {{0.8f * wd, -30}, {0.35f * wd, -30}, {0.35f * wd, 10}, {0.8f * wd, 10}}},
      {"]", {{0.2f * wd, -30}, {0.65f * wd, -30}, {0.65f * wd, 10}, {0.2f * wd, 10}}},
      {"⌈", {{0.8f * wd, -30}, {0.35f * wd, -30}, {0.35f * wd, 10}}},
      {"⌋", {{0.65f * wd, -30}, {0.65f * wd, 10}, {0.2f * wd, 10}}},
      {"|", {{0.5f * wd, -30}, {0.5f * wd, 10}}},
      {"⟨", {{0.8f * wd, -30}, {0.25f * wd, -10}, {0.8f * wd, 10}}},
  };
  for (const auto& c : cases) {
    const MathBox box = layout_delimiters(ctx(), c.text, 30, 10, s);
    ASSERT_EQ(paths(box).size(), 1u) << c.text;
    const PathItem* p = paths(box)[0];
    ASSERT_EQ(p->points.size(), c.points.size()) << c.text;
    for (std::size_t i = 0; i < c.points.size(); ++i) {
      EXPECT_NEAR(p->points[i].x, c.points[i].x, kTol) << c.text << " " << i;
      EXPECT_NEAR(p->points[i].y, c.points[i].y, kTol) << c.text << " " << i;
    }
    EXPECT_NEAR(box.width, wd, kTol);
    EXPECT_EQ(box.ascent, 30);
    EXPECT_EQ(box.descent, 10);
  }
  EXPECT_EQ(paths(layout_delimiters(ctx(), "‖", 30, 10, s)).size(), 2u);
  // The line is never thinner than 1.3.
  EXPECT_NEAR(paths(layout_delimiters(ctx(), "|", 30, 10, 10)).at(0)->width, 1.3f, kTol);
  // Anything else is its glyph, however tall the content.
  const MathBox lt = layout_delimiters(ctx(), "<", 50, 50, s);
  EXPECT_TRUE(paths(lt).empty());
  EXPECT_EQ(texts(lt).size(), 1u);
}

// Braces: hooks toward 0.82 W at the ends, the point at 0.08 W, the stem at
// 0.45 W between; the closing brace mirrored.
TEST(TypesetFences, Braces) {
  const float wd = 9;
  const MathBox open = layout_delimiters(ctx(), "{", 30, 30, 20);
  const MathBox close = layout_delimiters(ctx(), "}", 30, 30, 20);
  const auto& po = paths(open).at(0)->points;
  const auto& pc = paths(close).at(0)->points;
  ASSERT_EQ(po.size(), 49u);
  EXPECT_NEAR(po[0].x, 0.82f * wd, kTol);
  EXPECT_NEAR(po[24].x, 0.08f * wd, kTol);
  EXPECT_NEAR(po[12].x, 0.45f * wd, kTol);
  EXPECT_NEAR(po[48].x, 0.82f * wd, kTol);
  EXPECT_NEAR(po[48].y, 30, kTol);
  for (std::size_t i = 0; i < 49; ++i) EXPECT_NEAR(pc[i].x, wd - po[i].x, kTol) << i;
}

// [SECTION] Scripts and primes

TEST(TypesetScripts, SuperscriptKernsAfterAnItalicLetter) {
  const float s = 20;
  const MathBox x2 = set(R"j(["^", ["i", "x"], ["n", "2"]])j", s);
  const auto t = texts(x2);
  ASSERT_EQ(t.size(), 2u);
  EXPECT_NEAR(t[1]->run->size, 14.2f, 1e-4f);
  EXPECT_NEAR(t[1]->pos.x, w("math-it", "x", s) + 1.2f, kTol);
  EXPECT_NEAR(baseline(t[1]), -8.4f, kTol);  // u = 0.42 s
  EXPECT_NEAR(x2.width, w("math-it", "x", s) + 1.2f + w("math", "2", 14.2f) + 0.8f, kTol);
  EXPECT_FALSE(x2.italic_letter);
  // Not an italic letter: 0.02 s; a tall nucleus lifts the script to its
  // ascent less 0.3 s.
  const MathBox ten = set(R"j(["^", ["n", "10"], ["n", "2"]])j", s);
  EXPECT_NEAR(texts(ten).at(1)->pos.x, 2 * w("math", "1", s) + 0.4f, kTol);
  EXPECT_NEAR(baseline(texts(ten)[1]), -8.8f, kTol);
  // Scripts never shrink below half the base size.
  const MathBox small = typeset_formula(ctx(), tree(R"j(["^", ["i", "x"], ["n", "2"]])j"), MathStyle{12, 30, false});
  EXPECT_NEAR(texts(small).at(1)->run->size, 15.0f, 1e-4f);
}

TEST(TypesetScripts, SubscriptAndBothScripts) {
  const float s = 20;
  const MathBox ka = set(R"j(["_", ["i", "K"], ["g", [["i", "a"]]]])j", s);
  EXPECT_NEAR(texts(ka).at(1)->pos.x, w("math-it", "K", s) + 0.4f, kTol);
  EXPECT_NEAR(baseline(texts(ka)[1]), 3.6f, kTol);  // v = 0.18 s
  // A tall subscript under a deep superscript is pushed down until 0.12 s
  // separate them: v = 0.74 (14.2) - 0.42 s + 0.22 (14.2) + 0.12 s.
  const MathBox both = set(R"j(["^_", ["i", "x"], ["g", [["i", "K"]]], ["g", [["r", "g"]]]])j", s);
  const auto t = texts(both);
  ASSERT_EQ(t.size(), 3u);
  EXPECT_EQ(t[1]->run->text, "g");  // the superscript is placed first
  EXPECT_NEAR(baseline(t[1]), -8.4f, kTol);
  EXPECT_NEAR(baseline(t[2]), 7.632f, kTol);
  EXPECT_NEAR(t[2]->pos.x, w("math-it", "x", s) + 0.4f, kTol);
}

TEST(TypesetScripts, Primes) {
  const float s = 20;
  const MathBox f1 = set(R"j(["^", ["i", "f"], ["r", "′"]])j", s);
  const auto t = texts(f1);
  ASSERT_EQ(t.size(), 2u);
  EXPECT_NEAR(t[1]->run->size, 18.4f, 1e-4f);
  EXPECT_NEAR(t[1]->pos.x, run_width(t[0]) + 3.4f, kTol);
  EXPECT_NEAR(baseline(t[1]), -1.2f, kTol);
  EXPECT_NEAR(f1.width, run_width(t[0]) + 3.4f + run_width(t[1]), kTol);
  EXPECT_FALSE(f1.italic_letter);
  // A row starting with a prime: the rest is the superscript, kerned as
  // after anything that is not an italic letter.
  const MathBox f2 = set(R"j(["^", ["i", "f"], ["g", [["r", "″"], ["n", "2"]]]])j", s);
  const auto u = texts(f2);
  ASSERT_EQ(u.size(), 3u);
  EXPECT_EQ(u[1]->run->text, "″");
  EXPECT_NEAR(u[2]->pos.x, run_width(u[0]) + 3.4f + run_width(u[1]) + 0.4f, kTol);
  EXPECT_NEAR(u[2]->run->size, 14.2f, 1e-4f);
}

// [SECTION] Big operators

TEST(TypesetBigOperators, ScriptsOnASumAreItsLimits) {
  const MathBox box = set(R"j(["^_", ["L", "∑", ["i", "j"], null], ["i", "i"], ["i", "n"]])j", 20, true);
  const auto t = texts(box);
  ASSERT_EQ(t.size(), 3u);
  EXPECT_EQ(t[0]->run->text, "∑");
  EXPECT_EQ(t[1]->run->text, "n");
  EXPECT_EQ(t[2]->run->text, "i");
}

TEST(TypesetBigOperators, SumStacksInDisplayAndGoesToTheSideInText) {
  const float s = 20;
  const char* sum = R"j(["L", "∑", ["g", [["i", "i"]]], ["g", [["i", "n"]]]])j";
  const MathBox d = set(sum, s, true);
  const auto t = texts(d);
  ASSERT_EQ(t.size(), 3u);
  // 1.45 s, centred on the axis: A = 0.77 (29), D = 0.25 (29).
  EXPECT_NEAR(t[0]->run->size, 29, 1e-4f);
  const float ws = w("math", "∑", 29);
  const float shift = (0.77f * 29 - 0.25f * 29) / 2 - 6;
  EXPECT_NEAR(baseline(t[0]), shift, kTol);
  const float wide = std::max({ws, run_width(t[1]), run_width(t[2])});
  EXPECT_NEAR(t[0]->pos.x, (wide - ws) / 2, kTol);
  EXPECT_NEAR(t[1]->pos.x, (wide - run_width(t[1])) / 2, kTol);
  EXPECT_NEAR(baseline(t[1]), -((0.77f * 29 - shift) + 2.4f + 0.02f * 14.2f), kTol);
  EXPECT_NEAR(baseline(t[2]), (0.25f * 29 + shift) + 2.4f + 0.54f * 14.2f, kTol);
  EXPECT_NEAR(d.width, wide + 2, kTol);
  // Outside display style: 1.1 s and limits at the side.
  const MathBox side = set(sum, s, false);
  const auto u = texts(side);
  ASSERT_EQ(u.size(), 3u);
  EXPECT_NEAR(u[0]->run->size, 22, 1e-4f);
  const float ws2 = w("math", "∑", 22);
  const float shift2 = (0.77f * 22 - 0.25f * 22) / 2 - 6;
  EXPECT_NEAR(u[1]->pos.x, ws2 + 0.8f, kTol);
  EXPECT_NEAR(baseline(u[1]), -((0.77f * 22 - shift2) - 7 + 0.02f * 14.2f), kTol);
  EXPECT_NEAR(u[2]->pos.x, ws2, kTol);
  EXPECT_NEAR(baseline(u[2]), (0.25f * 22 + shift2) - 2 + 0.5f * 0.54f * 14.2f, kTol);
  EXPECT_NEAR(side.width, ws2 + std::max(run_width(u[1]), run_width(u[2])) + 2.4f, kTol);
}

TEST(TypesetBigOperators, IntegralAlwaysAtTheSide) {
  const MathBox box = set(R"j(["L", "∫", ["g", [["n", "0"]]], ["g", [["i", "x"]]]])j", 20, true);
  const auto t = texts(box);
  ASSERT_EQ(t.size(), 3u);
  EXPECT_NEAR(t[0]->run->size, 35, 1e-4f);
  const float wi = run_width(t[0]);
  EXPECT_NEAR(t[1]->pos.x, wi, kTol);         // the upper limit at the right edge
  EXPECT_NEAR(t[2]->pos.x, wi - 3.6f, kTol);  // the lower one 0.18 s left of it
  EXPECT_NEAR(baseline(t[0]), (0.93f * 35 - 0.26f * 35) / 2 - 6, kTol);
}

TEST(TypesetBigOperators, NamesStackTheirLimitAtEveryStyle) {
  for (bool display : {true, false}) {
    const MathBox box = set(R"j(["L", "min", ["g", [["i", "x"]]], null])j", 20, display);
    const auto t = texts(box);
    ASSERT_EQ(t.size(), 2u);
    EXPECT_NEAR(t[0]->run->size, 20, 1e-4f);
    EXPECT_NEAR(baseline(t[1]), 0.4f + 2.4f + 0.54f * 14.2f, kTol);
    EXPECT_NEAR(box.width, std::max(run_width(t[0]), run_width(t[1])) + 2, kTol);
  }
}

// [SECTION] Accents

TEST(TypesetAccents, BarOverARow) {
  const MathBox box = set(R"j(["a", "bar", ["g", [["i", "P"]]]])j", 20);
  const auto r = rects(box);
  ASSERT_EQ(r.size(), 1u);
  const float wp = run_width(texts(box).at(0));
  const float hw = std::max(0.45f * wp, 3.6f);
  EXPECT_NEAR(r[0]->max.y, -(14.8f + 2), kTol);
  EXPECT_NEAR(r[0]->min.y, -(14.8f + 2) - 1, kTol);
  EXPECT_NEAR(r[0]->min.x, wp / 2 - hw, kTol);
  EXPECT_NEAR(r[0]->max.x, wp / 2 + hw, kTol);
  EXPECT_NEAR(box.ascent, 14.8f + 2 + 4.4f, kTol);
  EXPECT_NEAR(box.width, wp, kTol);
}

TEST(TypesetAccents, WaveLeansWithAnItalicLetter) {
  const MathBox box = set(R"j(["a", "tilde", ["i", "x"]])j", 20);
  const auto p = paths(box);
  ASSERT_EQ(p.size(), 1u);
  ASSERT_EQ(p[0]->points.size(), 13u);
  const float cx = w("math-it", "x", 20) / 2 + 1.6f;
  const float hw = std::max(0.45f * w("math-it", "x", 20), 3.6f);
  EXPECT_NEAR(p[0]->points[0].x, cx - hw, kTol);
  EXPECT_NEAR(p[0]->points[6].x, cx, kTol);
  EXPECT_NEAR(p[0]->points[3].y, -(10.8f + 2 + 1.6f) - 1.2f, kTol);
  EXPECT_NEAR(p[0]->width, 1, kTol);
  // Over an empty body the half-width is still 0.18 s.
  const MathBox hat = set(R"j(["a", "hat", ["g", []]])j", 20);
  const auto& q = paths(hat).at(0)->points;
  EXPECT_NEAR(q[0].x, -3.6f, kTol);
  EXPECT_NEAR(q[2].x, 3.6f, kTol);
  EXPECT_NEAR(q[1].y, -2 - 3.2f, kTol);
  // Dots and rings.
  const MathBox ddot = set(R"j(["a", "ddot", ["g", []]])j", 20);
  EXPECT_EQ(ddot.items.size(), 2u);
  EXPECT_TRUE(std::holds_alternative<RingItem>(set(R"j(["a", "ring", ["g", []]])j", 20).items.at(0)));
}

// [SECTION] Fractions

TEST(TypesetFractions, TextStyle) {
  const MathBox box = set(R"j(["f", ["n", "1"], ["n", "2"]])j", 20);
  const auto t = texts(box);
  ASSERT_EQ(t.size(), 2u);
  EXPECT_NEAR(t[0]->run->size, 14.2f, 1e-4f);
  const float wd = w("math", "1", 14.2f);
  EXPECT_NEAR(box.width, 4.8f + wd, kTol);
  EXPECT_NEAR(t[0]->pos.x, 2.4f, kTol);
  // The rule 1.1 thick centred 6 above the baseline, 1.2 in from each side.
  const auto r = rects(box);
  ASSERT_EQ(r.size(), 1u);
  EXPECT_NEAR(r[0]->min.x, 1.2f, kTol);
  EXPECT_NEAR(r[0]->max.x, box.width - 1.2f, kTol);
  EXPECT_NEAR(r[0]->min.y, -6.55f, kTol);
  EXPECT_NEAR(r[0]->max.y, -5.45f, kTol);
  // Gaps of 0.10 s from the rule to the parts' estimated extents.
  EXPECT_NEAR(baseline(t[0]), -(6 + 0.55f + 2 + 0.02f * 14.2f), kTol);
  EXPECT_NEAR(baseline(t[1]), 2 + 0.55f - 6 + 0.74f * 14.2f, kTol);
  EXPECT_TRUE(std::holds_alternative<RectItem>(box.items.back()));
}

TEST(TypesetFractions, DisplayStyleKeepsFullSizeAndWiderGaps) {
  const MathBox box = set(R"j(["f", ["n", "1"], ["n", "2"]])j", 20, true);
  const auto t = texts(box);
  EXPECT_NEAR(t.at(0)->run->size, 20, 1e-4f);
  EXPECT_NEAR(box.width, 4.8f + w("math", "1", 20), kTol);
  EXPECT_NEAR(baseline(t[0]), -(6 + 0.55f + 3.2f + 0.4f), kTol);
  EXPECT_NEAR(baseline(t[1]), 3.2f + 0.55f - 6 + 14.8f, kTol);
}

TEST(TypesetFractions, RuleFlagAndThinRules) {
  struct {
    std::string_view json;
    std::size_t rects;
  } const cases[] = {
      {R"j(["f", ["n", "1"], ["n", "2"], 0])j", 0},   {R"j(["f", ["n", "1"], ["n", "2"], -0])j", 0},
      {R"j(["f", ["n", "1"], ["n", "2"], 1])j", 1},   {R"j(["f", ["n", "1"], ["n", "2"], 0.0])j", 1},
      {R"j(["f", ["n", "1"], ["n", "2"], "0"])j", 1}, {R"j(["f", ["n", "1"], ["n", "2"], null])j", 1},
  };
  for (const auto& c : cases) EXPECT_EQ(rects(set(c.json, 20)).size(), c.rects) << c.json;
  // Below about 18.18 the rule is exactly 1 thick.
  const MathBox thin = set(R"j(["f", ["n", "1"], ["n", "2"]])j", 15);
  const auto r = rects(thin);
  ASSERT_EQ(r.size(), 1u);
  EXPECT_NEAR(r[0]->max.y - r[0]->min.y, 1, kTol);
}

// [SECTION] Radicals

TEST(TypesetRadicals, WithoutAnIndex) {
  const MathBox box = set(R"j(["q", ["n", "2"]])j", 20);
  const auto p = paths(box);
  ASSERT_EQ(p.size(), 1u);
  const float a = 14.8f + 3.2f;
  const float d = 0.4f + 0.8f;
  const float wr = w("math", "2", 20);
  const std::vector<Point> sign{{0, -0.3f * a}, {0.18f * 12.4f, -0.4f * a}, {0.48f * 12.4f, d},
                                {12.4f, -a},   {12.4f + wr + 2, -a}};
  ASSERT_EQ(p[0]->points.size(), sign.size());
  for (std::size_t i = 0; i < sign.size(); ++i) {
    EXPECT_NEAR(p[0]->points[i].x, sign[i].x, kTol) << i;
    EXPECT_NEAR(p[0]->points[i].y, sign[i].y, kTol) << i;
  }
  EXPECT_NEAR(p[0]->width, 1.2f, kTol);
  EXPECT_NEAR(texts(box).at(0)->pos.x, 13.4f, kTol);
  EXPECT_NEAR(box.width, 12.4f + wr + 3.2f, kTol);
  EXPECT_NEAR(box.ascent, a + 1.2f, kTol);
  EXPECT_NEAR(box.descent, d, kTol);
  // Below about 16.67 the sign's line is exactly 1 wide.
  EXPECT_NEAR(paths(set(R"j(["q", ["n", "2"]])j", 15)).at(0)->width, 1, kTol);
}

TEST(TypesetRadicals, AnIndexShiftsTheSignOnlyWhenWide) {
  const float a = 14.8f + 3.2f;
  const float si = 0.71f * 14.2f;  // two script steps from 20
  // A narrow index (0.2 em at the index size) leaves the sign at 0.
  const MathBox narrow = set(R"j(["q", ["n", "2"], ["s", 0.2]])j", 20);
  EXPECT_NEAR(paths(narrow).at(0)->points[0].x, 0, kTol);
  // A digit is wider than 0.35 of the sign: the sign moves right by the
  // difference.
  const MathBox wide = set(R"j(["q", ["n", "2"], ["n", "3"]])j", 20);
  const auto t = texts(wide);
  ASSERT_EQ(t.size(), 2u);
  EXPECT_EQ(t[0]->run->text, "3");
  EXPECT_NEAR(t[0]->run->size, si, 1e-3f);
  const float o = run_width(t[0]) - 0.35f * 12.4f;
  ASSERT_GT(o, 0);
  EXPECT_NEAR(paths(wide).at(0)->points[0].x, o, kTol);
  EXPECT_NEAR(baseline(t[0]), -(0.15f * a + 0.02f * si + 2), kTol);
  EXPECT_NEAR(t[1]->pos.x, o + 12.4f + 1, kTol);
}

// [SECTION] Matrices

TEST(TypesetMatrices, TwoByTwoInParentheses) {
  const float s = 20;
  const MathBox box = set(R"j(["m", [[["n", "1"], ["n", "2"]], [["n", "3"], ["n", "4"]]], "(", ")"])j", s);
  const auto t = texts(box);
  ASSERT_EQ(t.size(), 4u);
  const float wd = w("math", "1", s);
  // Rows 0.74 s over 0.2 s each, 0.28 s apart, centred on the axis.
  const float h = 5.6f + 2 * (14.8f + 4);
  const float top = 6 + h / 2;
  EXPECT_NEAR(baseline(t[0]), -top + 14.8f, kTol);
  EXPECT_NEAR(baseline(t[2]), -top + 18.8f + 5.6f + 14.8f, kTol);
  EXPECT_NEAR(t[0]->pos.x, 9 + 3.6f, kTol);
  EXPECT_NEAR(t[1]->pos.x, 9 + 3.6f + wd + 16, kTol);
  EXPECT_NEAR(box.width, 9 + 3.6f + 2 * wd + 16 + 3.6f + 9, kTol);
  const auto p = paths(box);
  ASSERT_EQ(p.size(), 2u);
  EXPECT_NEAR(p[0]->points[0].y, -(top + 1.2f), kTol);
  EXPECT_NEAR(p[0]->points[16].y, h - top + 1.2f, kTol);
}

TEST(TypesetMatrices, CasesBlock) {
  const float s = 20;
  const MathBox box =
      set(R"j(["m", [[["n", "1"], ["i", "x"]], [["n", "22"], ["i", "x"]]], "{", "", "rl"])j", s);
  const auto t = texts(box);
  ASSERT_EQ(t.size(), 4u);
  const float wd = w("math", "1", s);
  EXPECT_NEAR(t[0]->pos.x, 12.6f + wd, kTol);  // right-aligned under "22"
  EXPECT_NEAR(t[2]->pos.x, 12.6f, kTol);
  EXPECT_NEAR(t[1]->pos.x, 12.6f + 2 * wd + 20, kTol);  // a gap of s, left-aligned
  EXPECT_NEAR(box.width, 12.6f + 2 * wd + 20 + w("math-it", "x", s) + 3.6f, kTol);
  EXPECT_EQ(paths(box).size(), 1u);
}

TEST(TypesetMatrices, LeftAlignedAndDegenerate) {
  const float s = 20;
  const MathBox l = set(R"j(["m", [[["n", "1"], ["n", "2"]], [["n", "22"]]], "", "", "l"])j", s);
  const auto t = texts(l);
  ASSERT_EQ(t.size(), 3u);
  EXPECT_NEAR(t[0]->pos.x, 0, kTol);
  EXPECT_NEAR(t[1]->pos.x, 2 * w("math", "1", s) + 20, kTol);
  EXPECT_NEAR(t[2]->pos.x, 0, kTol);
  // No rows: no width, the axis above, nothing below.
  const MathBox empty = set(R"j(["m", [], "", ""])j", s);
  EXPECT_EQ(empty.width, 0);
  EXPECT_NEAR(empty.ascent, 6, kTol);
  EXPECT_EQ(empty.descent, 0);
  // A row that is not a list still takes 0.7 s over 0.2 s.
  const MathBox five = set(R"j(["m", [5], "", ""])j", s);
  EXPECT_NEAR(five.ascent, 6 + 9, kTol);
  EXPECT_NEAR(five.descent, 18 - 15, kTol);
}

// [SECTION] Box helpers

TEST(TypesetBoxes, PlaceBoxMovesEveryItemAndIgnoresNaN) {
  MathBox child;
  child.items.emplace_back(RectItem{{0, 0}, {1, 1}});
  child.items.emplace_back(PathItem{{{1, 2}, {3, 4}}, 1});
  child.items.emplace_back(DotItem{{5, 6}, 1});
  child.items.emplace_back(RingItem{{7, 8}, 1, 1});
  child.ascent = std::numeric_limits<float>::quiet_NaN();
  child.descent = 2;
  child.width = 99;
  MathBox parent;
  parent.ascent = 3;
  place_box(parent, child, 10, 1);
  EXPECT_EQ(parent.width, 0);
  EXPECT_EQ(parent.ascent, 3);
  EXPECT_EQ(parent.descent, 3);
  EXPECT_EQ(std::get<RectItem>(parent.items[0]).max, (Point{11, 2}));
  EXPECT_EQ(std::get<PathItem>(parent.items[1]).points[1], (Point{13, 5}));
  EXPECT_EQ(std::get<DotItem>(parent.items[2]).center, (Point{15, 7}));
  EXPECT_EQ(std::get<RingItem>(parent.items[3]).center, (Point{17, 9}));
  EXPECT_EQ(json_write(row_node({JsonValue::string("x")})), R"j(["g",["x"]])j");
}

} // namespace
} // namespace zu::desktop::math
