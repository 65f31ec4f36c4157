//===- window_formula_test.cpp - Tests of the explanation card's formula and conditions --===//
//
// The explanation card's formula and conditions in a GUI context with no
// window: where a too-wide formula breaks, how far lines and conditions
// shrink, which conditions fall back to their text, and the whole body laid
// out for every card of the model at a narrow and a wide width. The trees
// of the tables are made of spaces, whose widths are exact; the expected
// lines come from data/window_figures_values.py.
#include <gtest/gtest.h>

#include <imgui.h>

#include <string>
#include <utility>
#include <vector>

#include "app/details_parts.h"
#include "app/page_parts.h"
#include "app/palette.h"
#include "data/model_card.h"
#include "math/math_box.h"
#include "support/window_frame_support.h"
#include "zu/base/json.h"

namespace zu::desktop {
namespace {

#include "data/window_figures_values.inc"

JsonValue parse(const char* text) {
  JsonRead v = json_parse(text);
  EXPECT_TRUE(v.ok()) << text;
  return v.ok() ? v.value() : JsonValue();
}

class WindowFormula : public testing::FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    make();
  }
};

// Breaks only at spaces of at least 0.99 em, joins the pieces of a line
// with one em (21 points), and scales a line that still does not fit, never
// below 0.7 of 21.
TEST_F(WindowFormula, TooWideFormulasBreakAtWideSpacesAndShrinkToAFloor) {
  for (const FormulaCase& c : kFormulaCases) {
    const std::vector<math::MathBox> lines = formula_lines(parse(c.tree), c.limit, Rgba{255, 255, 255, 255});
    ASSERT_EQ(lines.size(), c.lines.size()) << c.name;
    for (std::size_t i = 0; i < lines.size(); ++i) {
      EXPECT_NEAR(lines[i].width, c.lines[i].second, 1e-3) << c.name << " line " << i;
    }
  }
}

// The pieces themselves: a wide space meeting an empty run joins it.
TEST_F(WindowFormula, PiecesOfAGroup) {
  struct Row {
    const char* tree;
    std::vector<const char*> pieces;
  };
  const Row rows[] = {
      {R"(["g",[["i","a"],["s",1],["i","b"]]])", {R"(["g",[["i","a"]]])", R"(["g",[["i","b"]]])"}},
      {R"(["g",[["s",2],["i","a"],["s",0.5],["i","b"]]])", {R"(["g",[["s",2],["i","a"],["s",0.5],["i","b"]]])"}},
      // The second wide space meets an empty run and joins it; the last ends a run.
      {R"(["g",[["i","a"],["s",1],["s",1],["i","b"],["s",3]]])", {R"(["g",[["i","a"]]])", R"(["g",[["s",1],["i","b"]]])"}},
      {R"(["f","sin",["i","x"]])", {R"(["f","sin",["i","x"]])"}},
      {R"(["g",[]])", {R"(["g",[]])"}},
  };
  for (const Row& row : rows) {
    const std::vector<JsonValue> pieces = formula_pieces(parse(row.tree));
    ASSERT_EQ(pieces.size(), row.pieces.size()) << row.tree;
    for (std::size_t i = 0; i < pieces.size(); ++i) EXPECT_EQ(json_write(pieces[i]), row.pieces[i]) << row.tree;
  }
}

// Conditions are typeset at 15.5 and shrink to fit, never below 11.625.
TEST_F(WindowFormula, ConditionsShrinkToFitDownTo11625) {
  for (const ConditionCase& c : kConditionCases) {
    EXPECT_NEAR(condition_box(parse(c.tree), c.limit, Rgba{}).width, c.width, 1e-3) << c.tree;
  }
}

// A condition whose tree is null, missing or faulty shows its text; a
// string shows as it is, anything else as compact JSON.
TEST_F(WindowFormula, ConditionsWithoutASoundTreeShowTheirText) {
  CapData card;
  for (int i = 0; i < 5; ++i) card.conditions.push_back(JsonValue::string("c"));
  card.cond_math = {JsonValue(), parse(R"(["s","em"])"), parse(R"(["s",1])"), parse(R"(["zz",1,2])")};
  EXPECT_EQ(condition_tree(card, 0), nullptr);
  EXPECT_EQ(condition_tree(card, 1), nullptr);
  ASSERT_NE(condition_tree(card, 2), nullptr);
  EXPECT_EQ(*condition_tree(card, 2), card.cond_math[2]);
  EXPECT_EQ(condition_tree(card, 3), nullptr);
  EXPECT_EQ(condition_tree(card, 4), nullptr);  // fewer trees than conditions
  for (const ConditionTextCase& c : kConditionTextCases) EXPECT_EQ(condition_text(parse(c.json)), c.text) << c.json;
}

// The whole body for every card, narrow and wide, in one frame each: no
// size the toolkit refuses, whatever the formula.
TEST_F(WindowFormula, EveryCardLaysOutNarrowAndWide) {
  const ModelData& data = load_model_card(0);
  ASSERT_FALSE(data.caps.empty());
  CapabilityPage page;
  page.result = ComputeResult{};
  page.result->solved = true;
  page.result->explanation = "The depth at which the specific energy is least.";
  for (float width : {120.0f, 900.0f}) {
    for (const auto& [id, card] : data.caps) {
      page.card = &card;
      ImGuiIO& io = ImGui::GetIO();
      io.DisplaySize = ImVec2(1000, 800);
      io.DeltaTime = 1.0f / 60.0f;
      ImGui::NewFrame();
      ImGui::SetNextWindowPos(ImVec2(0, 0));
      ImGui::SetNextWindowSize(ImVec2(width, 800));
      ImGui::Begin("body", nullptr, ImGuiWindowFlags_NoDecoration);
      details_body(page, make_palette(true));
      const float bottom = ImGui::GetCursorScreenPos().y;
      ImGui::End();
      ImGui::Render();
      EXPECT_GT(bottom, 0.0f) << id;
    }
  }
  // A card with neither formula nor conditions lays out only its purpose.
  CapData bare;
  bare.purpose = "Only words.";
  page.card = &bare;
  page.result.reset();
  ImGui::NewFrame();
  ImGui::Begin("bare");
  details_body(page, make_palette(false));
  ImGui::End();
  ImGui::Render();
}

} // namespace
} // namespace zu::desktop
