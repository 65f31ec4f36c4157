//===- window_inputs_test.cpp - Tests of the input form and the inputs card --===//
//
// The input form: what it derives from its fields (shown fields, columns,
// label widths, unit boxes, hints, the find row's text) as tables, then the
// form drawn in a GUI context with no window (one or two columns, the rows'
// regions, scrolling a row into view) and the inputs card in whole frames
// (Compute, Reset, Enter, typing). Expected numbers come from
// data/window_page_values.py.
#include <gtest/gtest.h>

#include <SDL_scancode.h>
#include <imgui.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "app/capability_page.h"
#include "app/page_drawing.h"
#include "app/palette.h"
#include "app/start_work.h"
#include "compute/capability_form.h"
#include "math/math_fonts.h"
#include "support/window_frame_support.h"

namespace zu::desktop {
namespace {

using namespace std::chrono_literals;

FormField field(std::string symbol, std::string type = "number", bool required = true, std::string si_unit = "m") {
  FormField f;
  f.symbol = std::move(symbol);
  f.meaning = "meaning of " + f.symbol;
  f.type = std::move(type);
  f.required = required;
  f.si_unit = std::move(si_unit);
  return f;
}

// [SECTION] Derived texts and sizes

TEST(InputFormRules, ColumnsAndLabelWidths) {
  EXPECT_EQ(input_columns(819.9f), 1);
  EXPECT_EQ(input_columns(820.0f), 2);
  EXPECT_EQ(input_columns(0.0f), 1);
  struct Row {
    float width, label;
  };
  const std::vector<Row> rows = {{100.0f, 96.0f},    {228.5f, 96.0f},   {229.0f, 96.18f},
                                 {400.0f, 168.0f},   {595.2f, 249.984f}, {596.0f, 250.0f}, {900.0f, 250.0f}};
  for (const Row& row : rows) EXPECT_NEAR(input_label_width(row.width), row.label, 1e-3) << row.width;
}

// Two labels cut to the same words ("distance…") are shown from the word
// that tells them apart. Widths: 10 points a byte.
TEST(InputFormRules, LabelsKeepTheWordsThatTellThemApart) {
  const auto width = [](std::string_view s) { return 10.0f * static_cast<float>(s.size()); };
  const std::string nearer = "distance of the nearer observation well";
  const std::string farther = "distance of the farther observation well";
  const std::vector<std::string> thiem = {"pumping rate", nearer, farther, "drawdown at r1", "drawdown at r2"};
  struct Row {
    std::string label;
    float room;
    std::string shown;
  };
  const std::vector<Row> rows = {
      // Fits: whole.
      {nearer, 400, nearer},
      // The differing word and the mark fit before the cut ("…" is 3 bytes):
      // as it is, for the cell to cut.
      {nearer, 250, nearer},
      {farther, 260, farther},
      {farther, 259, "\u2026farther observation well"},
      // It does not: from that word on.
      {nearer, 100, "\u2026nearer observation well"},
      {farther, 100, "\u2026farther observation well"},
      // No shared start with any other label: as it is.
      {"pumping rate", 60, "pumping rate"},
      // The same start, told apart at the last word.
      {"drawdown at r1", 80, "\u2026r1"},
  };
  for (const Row& r : rows) EXPECT_EQ(distinct_label(r.label, thiem, width, r.room), r.shown) << r.label << " in " << r.room;
  // An identical label elsewhere tells nothing apart.
  EXPECT_EQ(distinct_label("flow depth", {"flow depth", "flow depth"}, width, 50), "flow depth");
}

TEST(InputFormRules, UnitBoxesHintsAndChoiceTexts) {
  EXPECT_TRUE(has_unit_box(field("R", "number", true, "m")));
  EXPECT_FALSE(has_unit_box(field("S", "number", true, "1")));
  EXPECT_FALSE(has_unit_box(field("k", "number", true, "")));

  struct Hint {
    const char* type;
    bool required;
    const char* hint;
  };
  const std::vector<Hint> hints = {{"number", true, ""},
                                   {"number", false, "default"},
                                   {"vector", true, "e.g. 1, 2, 3"},
                                   {"vector", false, "e.g. 1, 2, 3"},
                                   {"matrix", true, "e.g. [[1, 2], [3, 4]]"},
                                   {"text", false, "default"}};
  for (const Hint& h : hints) EXPECT_EQ(input_hint(field("x", h.type, h.required)), h.hint) << h.type << h.required;

  FormField shape = field("shape", "choice", false, "");
  shape.choices = {"strip", "square", "circular"};
  EXPECT_EQ(choice_preview(shape), "default");
  shape.required = true;
  EXPECT_EQ(choice_preview(shape), "choose");
  shape.value = "square";
  EXPECT_EQ(choice_preview(shape), "square");
}

TEST(InputFormRules, ShownFieldsAndTheFindText) {
  CapabilityForm form;
  form.fields = {field("V"), field("R"), field("S", "number", true, "1")};
  EXPECT_EQ(shown_fields(form), (std::vector<std::size_t>{0, 1, 2}));
  EXPECT_EQ(find_text(form), "");
  form.target = "R";
  EXPECT_EQ(shown_fields(form), (std::vector<std::size_t>{0, 2}));
  EXPECT_EQ(find_text(form), "R   meaning of R");
  // A target that names no field is shown as it is and hides nothing.
  form.target = "Q";
  EXPECT_EQ(shown_fields(form), (std::vector<std::size_t>{0, 1, 2}));
  EXPECT_EQ(find_text(form), "Q");
  // A form whose one field is the target shows none.
  CapabilityForm lone;
  lone.fields = {field("V")};
  lone.target = "V";
  EXPECT_TRUE(shown_fields(lone).empty());
}

// [SECTION] The form in a frame

class InputFormFrames : public testing::FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    make();
  }
  // The form alone in a window whose room is `room` points wide (the form
  // takes 6 less) and `height` high.
  InputRegions form_frame(CapabilityForm& form, float room, float height = 600.0f,
                          std::optional<std::string> scroll_to = std::nullopt, PageOutput* out = nullptr) {
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = ImVec2(1400.0f, 900.0f);
    io.DeltaTime = 1.0f / 60.0f;
    ImGui::NewFrame();
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(ImVec2(room, height));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
    ImGui::Begin("##form_test", nullptr, ImGuiWindowFlags_NoDecoration);
    ImGui::PopStyleVar();
    PageOutput local;
    InputRegions regions;
    input_form(form, make_palette(false), out != nullptr ? *out : local, std::nullopt, scroll_to, regions);
    last_scroll_ = ImGui::GetScrollY();
    ImGui::End();
    ImGui::Render();
    return regions;
  }
  float last_scroll_ = 0.0f;
};

// 820 points of form: two columns, the odd last field alone at the left;
// 819.9: one column.
// Thiem's two distances, cut to their label cells with the form's own font
// at every width of a form column from the narrow layout to 1280x800's
// (r1 and r2 both read "distance…" before), show different words.
TEST_F(InputFormFrames, ThiemsDistancesReadApart) {
  CapabilityForm form = *capability_info("thiem_confined_transmissivity");
  form_frame(form, 400.0f);  // the fonts are built
  const FormField* r1 = find_field(form, "r1", false);
  const FormField* r2 = find_field(form, "r2", false);
  ASSERT_TRUE(r1 && r2);
  std::vector<std::string> labels;
  for (std::size_t i : shown_fields(form)) labels.push_back(form.fields[i].meaning);
  const auto measure = [](std::string_view t) { return text_width(math::kProportionalFamily, 12.5f, t); };
  // What the cell paints of a label: as much as fits with "…" after it.
  const auto painted = [&](const std::string& t, float room) {
    if (measure(t) <= room) return t;
    std::string kept;
    for (char c : t) {
      if (measure(kept + c + "\u2026") > room) break;
      kept += c;
    }
    return kept + "\u2026";
  };
  for (float column = 300.0f; column <= 420.0f; column += 15.0f) {
    const float room = input_label_width(column) - text_width(math::kMonospaceFamily, 13.5f, "r1") - 6.0f;
    const std::string a = painted(distinct_label(r1->meaning, labels, measure, room), room);
    const std::string b = painted(distinct_label(r2->meaning, labels, measure, room), room);
    EXPECT_NE(a, b) << column;
  }
}

TEST_F(InputFormFrames, OneOrTwoColumns) {
  CapabilityForm form;
  form.fields = {field("a"), field("b"), field("c")};
  const InputRegions two = form_frame(form, 826.0f);
  ASSERT_EQ(two.size(), 3u);
  EXPECT_EQ(two[0].first, "input:a");
  EXPECT_FLOAT_EQ(two[0].second.top, two[1].second.top);
  EXPECT_GT(two[1].second.left, two[0].second.right);
  EXPECT_FLOAT_EQ(two[2].second.left, two[0].second.left);
  EXPECT_GT(two[2].second.top, two[0].second.bottom);

  const InputRegions one = form_frame(form, 825.9f);
  ASSERT_EQ(one.size(), 3u);
  EXPECT_FLOAT_EQ(one[0].second.left, one[1].second.left);
  EXPECT_FLOAT_EQ(one[1].second.left, one[2].second.left);
  EXPECT_GT(one[1].second.top, one[0].second.bottom);
  EXPECT_GT(one[2].second.top, one[1].second.bottom);
}

// The target's field is not shown; with nothing left the form says so and
// records no row.
TEST_F(InputFormFrames, TheTargetsFieldIsNotShown) {
  CapabilityForm form;
  form.fields = {field("a"), field("b")};
  form.target = "a";
  const InputRegions regions = form_frame(form, 600.0f);
  ASSERT_EQ(regions.size(), 1u);
  EXPECT_EQ(regions[0].first, "input:b");
  form.target = "b";
  form.fields.erase(form.fields.begin());
  EXPECT_TRUE(form_frame(form, 600.0f).empty());
}

// Rows below the visible part record no region; a row a script set is
// scrolled into view once, and the next frame leaves the scroll alone.
TEST_F(InputFormFrames, ScrollingAScriptsRowIntoView) {
  CapabilityForm form;
  for (char c = 'a'; c <= 'l'; ++c) form.fields.push_back(field(std::string(1, c)));
  const InputRegions first = form_frame(form, 500.0f, 150.0f);
  EXPECT_LT(first.size(), form.fields.size());
  EXPECT_TRUE(std::none_of(first.begin(), first.end(), [](const auto& r) { return r.first == "input:l"; }));
  (void)form_frame(form, 500.0f, 150.0f, std::string("l"));
  const InputRegions after = form_frame(form, 500.0f, 150.0f);
  EXPECT_GT(last_scroll_, 0.0f);
  const auto l = std::find_if(after.begin(), after.end(), [](const auto& r) { return r.first == "input:l"; });
  ASSERT_NE(l, after.end());
  EXPECT_LE(l->second.bottom, 150.0f);
  const float held = last_scroll_;
  (void)form_frame(form, 500.0f, 150.0f);
  EXPECT_FLOAT_EQ(last_scroll_, held);
}

// [SECTION] The inputs card in whole frames

class InputsCard : public testing::FrameTest {
 protected:
  CapabilityPage& open_manning() {
    DesktopApp& app = make();
    app.focus_ask = false;
    app.nav_open = false;
    open_capability(app, kCivilModelId, "manning_velocity", false);
    EXPECT_NE(app.page(), nullptr);
    return *app.page();
  }
  FormField& input(const std::string& symbol) {
    auto& fields = app_->page()->form.fields;
    auto it = std::find_if(fields.begin(), fields.end(), [&](const FormField& f) { return f.symbol == symbol; });
    EXPECT_NE(it, fields.end()) << symbol;
    return *it;
  }
};

TEST_F(InputsCard, ComputeAndResetButtons) {
  CapabilityPage& page = open_manning();
  frame(1200.0f, 800.0f);
  ASSERT_TRUE(app_->screen.regions.contains("compute_button"));
  ASSERT_TRUE(app_->screen.regions.contains("reset_button"));
  EXPECT_LT(app_->screen.regions.at("reset_button").right, app_->screen.regions.at("compute_button").left);
  click_region("compute_button", 1200.0f, 800.0f);
  EXPECT_EQ(app_->compute_generation, 1u);
  // Reset puts the worked example back and computes.
  const std::string example = input("n").value;
  input("n").value = "0.5";
  page.edited = true;
  click_region("reset_button", 1200.0f, 800.0f);
  EXPECT_EQ(input("n").value, example);
  EXPECT_FALSE(page.edited);
  EXPECT_EQ(app_->compute_generation, 2u);
}

// Enter in a value field computes at once, exactly once; typing alone waits.
TEST_F(InputsCard, EnterInAFieldComputes) {
  CapabilityPage& page = open_manning();
  frame(1200.0f, 800.0f);
  click_region("input:n", 1200.0f, 800.0f, 260.0f);
  ASSERT_TRUE(ImGui::IsAnyItemActive());
  ImGui::GetIO().AddInputCharactersUTF8("2");
  frame(1200.0f, 800.0f);
  EXPECT_EQ(app_->compute_generation, 0u);
  EXPECT_TRUE(page.edited);
  frame(1200.0f, 800.0f, {SDL_SCANCODE_RETURN});
  EXPECT_EQ(app_->compute_generation, 1u);
  frame(1200.0f, 800.0f);
  EXPECT_FALSE(ImGui::IsAnyItemActive());
}

// Only a unit other than "1" has a box: R (metres) has one, S and n none,
// and their value fields are 80 points wider.
TEST_F(InputsCard, UnitBoxesOnlyForUnits) {
  open_manning();
  EXPECT_TRUE(has_unit_box(input("R")));
  EXPECT_FALSE(has_unit_box(input("S")));
  EXPECT_FALSE(has_unit_box(input("n")));
  frame(1200.0f, 800.0f);
  // Typing into R's unit box is an edit of the unit.
  const Rect row = app_->screen.regions.at("input:R");
  click_region("input:R", 1200.0f, 800.0f, row.width() - 20.0f);
  ImGui::GetIO().AddInputCharactersUTF8("c");
  frame(1200.0f, 800.0f);
  EXPECT_EQ(input("R").unit.back(), 'c');
  EXPECT_TRUE(app_->page()->edited);
}

} // namespace
} // namespace zu::desktop
