//===- typeset_check_test.cpp - Tests of math tree checks before layout ---===//
//
// Math trees are checked before layout: the first malformed node is named,
// typeset_check reports a formula's size or why it has none, every tree of
// the built-in card typesets, and random trees never crash either.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <string_view>

#include "data/model_card.h"
#include "math/formula_check.h"
#include "math/math_fonts.h"
#include "math/paint_math.h"
#include "math/typeset.h"
#include "zu/base/json.h"

#include <imgui.h>
#include <imgui_internal.h>

namespace zu::desktop::math {
namespace {

const MathFonts& fonts() {
  static const HeadlessMathFonts* headless = new HeadlessMathFonts();  // lives as long as the tests
  static const MathFonts f = headless->fonts();
  return f;
}

JsonValue tree(std::string_view json) {
  JsonRead r = json_parse(json);
  EXPECT_TRUE(r.ok()) << json;
  return r.ok() ? r.value() : JsonValue();
}

std::string check_message(std::string_view json) {
  const auto r = check_formula_tree(tree(json));
  return r.ok() ? "ok" : r.error();
}

// [SECTION] The tree check

TEST(FormulaCheck, FirstMalformedNodeIsNamed) {
  struct {
    std::string_view json;
    std::string_view message;
  } const cases[] = {
      {R"j(["^", ["i", "x"]])j", "unknown node ^ with 1 arguments"},
      {R"j(["L", 5, null, null])j", "L: text"},
      {R"j(["L", "∑", null, null])j", "ok"},
      {R"j(["L", "∑", null])j", "unknown node L with 2 arguments"},
      {R"j(["L", "∑", ["x"], ["i"]])j", "unknown node x with 0 arguments"},
      {R"j(["o"])j", "o: text"},
      {R"j(["o", 5])j", "o: text"},
      {R"j(["o", "+", "extra"])j", "ok"},
      {R"j(["x", 1])j", "unknown node x with 1 arguments"},
      {R"j(["ab"])j", "unknown node ab with 0 arguments"},
      {"7", "not a node: 7"},
      {"[3]", "not a node: [3]"},
      {"[]", "not a node: []"},
      {R"j({"a": [1, "b"]})j", R"j(not a node: {"a":[1,"b"]})j"},
      {R"j(["g"])j", "g: row"},
      {R"j(["g", {}])j", "g: row"},
      {R"j(["g", []])j", "ok"},
      {R"j(["g", [["i", "x"], ["s", "em"]]])j", "s: em"},
      {R"j(["g", [["i", "x"], ["s", 1e400]]])j", "s: em"},
      {R"j(["g", [["i", "x"], ["s", 0.25]]])j", "ok"},
      {R"j(["m", [["n", "1"]], "(", ")"])j", R"j(not a node: "n")j"},  // a row of two strings
      {R"j(["m", [[["n", "1"]]], "(", ")"])j", "ok"},
      {R"j(["m", [[["n", "1"]]]])j", "unknown node m with 1 arguments"},
      {R"j(["m", 5, "(", ")"])j", "m: rows"},
      {R"j(["m", [5], "(", ")"])j", "m: row"},
      {R"j(["m", [[["x"]]], "(", ")"])j", "unknown node x with 0 arguments"},
      {R"j(["m", [], 1, ")"])j", "m: text"},
      // A bad cell in an earlier row is found before a row that is not a list
      // and before the delimiter texts.
      {R"j(["m", [[["x"]], 5], 1, ")"])j", "unknown node x with 0 arguments"},
      {R"j(["m", [[["i", "a"]], 5, [["x"]]], 1, ")"])j", "m: row"},
      {R"j(["m", [[["i", "a"]], [["i", "b"]]], "(", 2])j", "m: text"},
      {R"j(["f", ["n", "1"], ["x"]])j", "unknown node x with 0 arguments"},
      {R"j(["f", ["n", "1"], ["n", "2"], "anything"])j", "ok"},
      {R"j(["f", ["n", "1"]])j", "unknown node f with 1 arguments"},
      {R"j(["q"])j", "unknown node q with 0 arguments"},
      {R"j(["q", ["n", "2"], ["y"]])j", "unknown node y with 0 arguments"},
      {R"j(["d", "(", ")", ["i", "x"]])j", "ok"},
      {R"j(["d", "(", 1, ["i", "x"]])j", "d: text"},
      {R"j(["d", "(", ")"])j", "unknown node d with 2 arguments"},
      {R"j(["a", "bar", ["i", "x"]])j", "ok"},
      {R"j(["a", null, ["i", "x"]])j", "a: text"},
      {R"j(["^_", ["i", "x"], ["n", "1"]])j", "unknown node ^_ with 2 arguments"},
      {R"j(["^_", ["i", "x"], ["n", 1], ["n", "2"]])j", "n: text"},
      // Depth first, left to right: the first of two faults is reported.
      {R"j(["g", [["f", ["x"], ["n", 1]], ["o"]]])j", "unknown node x with 0 arguments"},
      {R"j(["_", ["g", [["t", 1]]], ["y"]])j", "t: text"},
  };
  for (const auto& c : cases) EXPECT_EQ(check_message(c.json), c.message) << c.json;
}

// [SECTION] Checking a typeset formula

TEST(FormulaCheck, TypesetCheckSizes) {
  const auto one = typeset_check(fonts(), tree(R"j(["n", "1"])j"), 21);
  ASSERT_TRUE(one.ok());
  EXPECT_GT(one.value().width, 0);
  EXPECT_EQ(one.value().ascent, 0.74f * 21.0f);
  EXPECT_EQ(one.value().descent, 0.02f * 21.0f);
  struct {
    std::string_view json;
    float size;
    std::string_view message;
  } const failures[] = {
      {R"j(["g", []])j", 21, "empty or not finite: 0 x 0+0"},
      {R"j(["s", 0])j", 21, "empty or not finite: 0 x 0+0"},
      {R"j(["^", ["i", "x"]])j", 21, "unknown node ^ with 1 arguments"},
      {R"j(["n", "1"])j", std::nanf(""), "empty or not finite: NaN x NaN+NaN"},
      {R"j(["s", -1])j", 21, "empty or not finite: -21 x 0+0"},
      {R"j(["s", 1e300])j", 21, "empty or not finite: inf x 0+0"},
  };
  for (const auto& f : failures) {
    const auto r = typeset_check(fonts(), tree(f.json), f.size);
    ASSERT_FALSE(r.ok()) << f.json;
    EXPECT_EQ(r.error(), f.message) << f.json;
  }
}

// Shortest round-trip texts of 32-bit floats without exponents, from
// data/typeset_float32_text.py.
TEST(FormulaCheck, Float32Texts) {
  struct {
    std::uint32_t bits;
    std::string_view text;
  } const cases[] = {
      {0x00000000u, "0"},
      {0x80000000u, "-0"},
      {0x3FC00000u, "1.5"},
      {0x3DCCCCCDu, "0.1"},
      {0x7149F2CAu, "1000000000000000000000000000000"},
      {0x7F7FFFFFu, "340282350000000000000000000000000000000"},
      {0x33D6BF95u, "0.0000001"},
      {0xC0200000u, "-2.5"},
      {0x41A80000u, "21"},
      {0x00000001u, "0.000000000000000000000000000000000000000000001"},
      {0x7F800000u, "inf"},
      {0xFF800000u, "-inf"},
      {0x7FC00000u, "NaN"},
  };
  for (const auto& c : cases) {
    float x;
    std::memcpy(&x, &c.bits, sizeof x);
    EXPECT_EQ(float32_plain_text(x), c.text) << std::hex << c.bits;
  }
}

// [SECTION] The built-in card

// What the self-test does: every formula at 21 and every condition at 15.5.
TEST(FormulaCheck, EveryCardTreeTypesets) {
  const ModelData& card = load_model_card(0);
  ASSERT_EQ(card.caps.size(), 88u);
  std::size_t formulas = 0;
  std::size_t conditions = 0;
  for (const auto& [id, cap] : card.caps) {
    ASSERT_TRUE(cap.math.has_value()) << id;
    for (float size : {21.0f, 15.5f}) {
      const auto r = typeset_check(fonts(), *cap.math, size);
      EXPECT_TRUE(r.ok()) << id << ": " << (r.ok() ? "" : r.error());
      formulas += r.ok() ? 1 : 0;
      for (const JsonValue& c : cap.cond_math) {
        if (c.is_null()) continue;
        const auto rc = typeset_check(fonts(), c, size);
        EXPECT_TRUE(rc.ok()) << id << " condition: " << (rc.ok() ? "" : rc.error());
        conditions += rc.ok() ? 1 : 0;
      }
    }
  }
  EXPECT_EQ(formulas, 2 * 88u);
  EXPECT_EQ(conditions, 2 * 98u);
}

// [SECTION] Random trees

// Random trees of every tag with arguments of the wrong kind, empty lists,
// numbers out of range, deep nesting and huge or NaN sizes: the check and the
// typesetter answer, and painting what they made does not trip the toolkit.
class RandomTrees {
 public:
  explicit RandomTrees(std::uint32_t seed) : rng_(seed) {}

  JsonValue node(int depth) {
    static constexpr std::string_view kTags[] = {"g", "i", "n", "o", "p", "r", "k", "t", "s", "f",
                                                 "q", "d", "L", "a", "^", "_", "^_", "m", "zz", ""};
    if (depth <= 0 || pick(8) == 0) return leaf();
    const std::string_view tag = kTags[pick(std::size(kTags))];
    std::vector<JsonValue> a{JsonValue::string(std::string(tag))};
    const std::size_t n = pick(5);
    for (std::size_t i = 0; i < n; ++i) a.push_back(argument(depth - 1));
    return JsonValue::array(std::move(a));
  }

 private:
  std::size_t pick(std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(rng_); }

  JsonValue leaf() {
    static constexpr std::string_view kTexts[] = {"x", "", "∑", "∫", "min", "(", ")", "{", "}", "‖", "⟨",
                                                  "′", "″", "−", "=", "sin", "\n", "αβγ", "\xef\xbf\xbd", "[",
                                                  "bar", "hat", "vec", "dot", "ddot", "ring", "wave"};
    static constexpr std::string_view kNumbers[] = {"0", "-0", "1", "0.0", "1e400", "-1e400", "1e-400",
                                                    "3.5", "-7", "1e38", "99999999999999999999"};
    switch (pick(6)) {
      case 0: return JsonValue::string(std::string(kTexts[pick(std::size(kTexts))]));
      case 1: return JsonValue::number(std::string(kNumbers[pick(std::size(kNumbers))]));
      case 2: return JsonValue::null();
      case 3: return JsonValue::array();
      case 4: return JsonValue::object();
      default: {
        std::vector<JsonValue> a{JsonValue::string("i"), JsonValue::string("x")};
        return JsonValue::array(std::move(a));
      }
    }
  }

  JsonValue argument(int depth) {
    switch (pick(4)) {
      case 0: return leaf();
      case 1: {
        std::vector<JsonValue> list;
        const std::size_t n = pick(4);
        for (std::size_t i = 0; i < n; ++i) list.push_back(pick(3) == 0 ? argument(depth - 1) : node(depth));
        return JsonValue::array(std::move(list));
      }
      default: return node(depth);
    }
  }

  std::mt19937 rng_;
};

// A chain of `depth` nodes; built with moves only, since copying a deep
// value recurses as deep as it is.
JsonValue nested(std::string_view tag, int depth) {
  std::vector<JsonValue> leaf;
  leaf.push_back(JsonValue::string("i"));
  leaf.push_back(JsonValue::string("x"));
  JsonValue v = JsonValue::array(std::move(leaf));
  for (int i = 0; i < depth; ++i) {
    std::vector<JsonValue> a;
    a.push_back(JsonValue::string(std::string(tag)));
    if (tag == "g") {
      std::vector<JsonValue> row;
      row.push_back(std::move(v));
      a.push_back(JsonValue::array(std::move(row)));
    } else if (tag == "a") {
      a.push_back(JsonValue::string("bar"));
      a.push_back(std::move(v));
    } else {
      a.push_back(std::move(v));
    }
    if (tag == "^") a.push_back(JsonValue::array({JsonValue::string("n"), JsonValue::string("2")}));
    v = JsonValue::array(std::move(a));
  }
  return v;
}

void paint(const MathBox& box) {
  ImDrawListSharedData shared;
  shared.ClipRectFullscreen = ImVec4(-1e5f, -1e5f, 1e5f, 1e5f);
  shared.InitialFlags = ImDrawListFlags_AntiAliasedLines | ImDrawListFlags_AntiAliasedFill;
  ImDrawList draw(&shared);
  draw._ResetForNewFrame();
  draw.PushClipRectFullScreen();
  draw.PushTextureID(nullptr);
  paint_math_box(draw, box.items, IM_COL32_WHITE, 10, 40);
}

TEST(FormulaFuzz, RandomTreesNeverCrash) {
  const float sizes[] = {21.0f, 15.5f, 0.0f, -3.0f, 1e30f, std::nanf(""), INFINITY, 1e-30f};
  const TypesetContext ctx{fonts(), IM_COL32_WHITE, IM_COL32_WHITE};
  std::size_t accepted = 0;
  for (std::uint32_t seed = 1; seed <= 3000; ++seed) {
    RandomTrees gen(seed);
    const JsonValue t = gen.node(6);
    const auto checked = check_formula_tree(t);
    accepted += checked.ok() ? 1 : 0;
    const float size = sizes[seed % std::size(sizes)];
    const auto r = typeset_check(fonts(), t, size);
    if (!checked.ok()) {
      ASSERT_FALSE(r.ok());
      EXPECT_EQ(r.error(), checked.error());
    }
    // The typesetter is also robust on trees the check refused.
    const MathBox box = typeset_formula(ctx, t, MathStyle{size, size, seed % 2 == 0});
    if (size == 21.0f && std::isfinite(box.width)) paint(box);
  }
  EXPECT_GT(accepted, 30u);  // the generator reaches well-formed trees too
}

TEST(FormulaFuzz, DeepNesting) {
  // Deeper than the typesetter goes (it leaves nodes past 256 levels empty),
  // within what a value's own destructor can take.
  for (std::string_view tag : {"g", "^", "q", "a"}) {
    const JsonValue deep = nested(tag, 600);
    EXPECT_TRUE(check_formula_tree(deep).ok()) << tag;
    // Only the innermost leaf has room, and it lies past the depth the
    // typesetter goes to: an empty formula, reported as such.
    const auto r = typeset_check(fonts(), deep, 21);
    EXPECT_EQ(r.ok(), tag == "^" || tag == "q") << tag;
  }
  // A wide row and a wide matrix are linear work.
  std::vector<JsonValue> row;
  for (int i = 0; i < 20000; ++i) row.push_back(JsonValue::array({JsonValue::string("i"), JsonValue::string("x")}));
  JsonValue g = JsonValue::array({JsonValue::string("g"), JsonValue::array(row)});
  EXPECT_TRUE(typeset_check(fonts(), g, 21).ok());
  JsonValue m = JsonValue::array({JsonValue::string("m"), JsonValue::array({JsonValue::array(row), JsonValue::array(row)}),
                                  JsonValue::string("["), JsonValue::string("]")});
  EXPECT_TRUE(typeset_check(fonts(), m, 21).ok());
}

} // namespace
} // namespace zu::desktop::math
