//===- window_start_work_test.cpp - Tests of opening pages and starting work --===//
//
// Opening pages and starting work from the window: a question's reading
// fills the page's inputs, the focus goes to the input still needed, and the
// readings and answers that arrive through the channel open what they name.
// Worker jobs are held, never run: only the state the window keeps is checked.
#include <gtest/gtest.h>

#include <imgui.h>

#include "app/app_state.h"
#include "app/apply_action.h"
#include "app/frame.h"
#include "app/start_work.h"

namespace zu::desktop {
namespace {

class NoHost final : public GuiHost {
 public:
  void request_repaint() override {}
  void request_repaint_after(std::chrono::milliseconds) override {}
  TextureHandle upload_texture(std::string_view, const RasterImage&) override { return nullptr; }
  void copy_to_clipboard(std::string_view) override {}
  void set_window_size(float, float) override {}
};

class StartWork : public ::testing::Test {
 protected:
  void SetUp() override {
    context_ = ImGui::CreateContext();
    ImGui::GetIO().IniFilename = nullptr;
    app_ = create_app(AppStart{}, std::make_shared<NoHost>(), [this](std::function<void()>) {
      ++jobs_;
      return true;
    });
  }
  void TearDown() override {
    app_.reset();
    ImGui::DestroyContext(context_);
  }
  void frame() {
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = ImVec2(1320, 860);
    io.DeltaTime = 1.0f / 60.0f;
    ImGui::NewFrame();
    update_frame(*app_);
    ImGui::Render();
  }
  const FormField& field(std::string_view symbol) {
    for (const FormField& f : app_->page()->form.fields)
      if (f.symbol == symbol) return f;
    ADD_FAILURE() << "no field " << symbol;
    static const FormField none;
    return none;
  }
  static SearchRow row(std::string key) {
    SearchRow r;
    r.key = std::move(key);
    r.name = r.key;
    r.model = kCivilModel;
    return r;
  }

  ImGuiContext* context_ = nullptr;
  std::unique_ptr<DesktopApp> app_;
  int jobs_ = 0;
};

TEST_F(StartWork, OpenCapabilityBuildsThePage) {
  open_capability(*app_, "civil_engineering", "manning_velocity", false);
  const CapabilityPage* page = app_->page();
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->title, "Manning velocity from hydraulic radius");
  EXPECT_FALSE(page->topic.empty());
  EXPECT_FALSE(page->computing);
  EXPECT_FALSE(page->edited);
  EXPECT_EQ(app_->selection, (ModelTarget{"civil_engineering", "manning_velocity"}));
  EXPECT_EQ(field("R").value, "0.8");
  // Other models and unknown keys change nothing.
  open_capability(*app_, "other", "manning_velocity", true);
  open_capability(*app_, "civil_engineering", "no_such_key", true);
  EXPECT_EQ(app_->page()->key, "manning_velocity");
  EXPECT_EQ(app_->compute_generation, 0u);
}

// Values read from the question replace the example; those not mentioned
// become empty; the focus goes to the reader's first needed input; a value
// read as 3.0 fills the input as 3.
TEST_F(StartWork, ReadingFillsTheInputs) {
  Reading r;
  r.capability = row("manning_velocity");
  r.inputs = {{"R", "3.0", "ft"}, {"n", "1.50", ""}};
  r.needs = {"S"};
  app_->reading = r;
  open_reading(*app_, "civil_engineering", "manning_velocity");
  ASSERT_NE(app_->page(), nullptr);
  EXPECT_TRUE(app_->page()->edited);
  EXPECT_EQ(field("R").value, "3");
  EXPECT_EQ(field("R").unit, "ft");
  EXPECT_EQ(field("n").value, "1.50");
  EXPECT_EQ(field("S").value, "");
  EXPECT_EQ(app_->focus_input, "S");
  EXPECT_EQ(app_->reading_target, (ModelTarget{"civil_engineering", "manning_velocity"}));
  EXPECT_TRUE(app_->page()->computing);
  EXPECT_EQ(app_->compute_generation, 1u);
  // The banner shows for this page, and closes on request.
  EXPECT_NE(reading_banner(*app_), nullptr);
  ASSERT_TRUE(apply_action(*app_, action::CloseReading{}).ok());
  EXPECT_EQ(reading_banner(*app_), nullptr);
}

// A reading without any value for this form keeps the example and computes it.
TEST_F(StartWork, ReadingWithoutValuesKeepsTheExample) {
  Reading r;
  r.capability = row("manning_velocity");
  r.inputs = {{"Q", "5", "m3/s"}};
  app_->reading = r;
  open_reading(*app_, "civil_engineering", "manning_velocity");
  ASSERT_NE(app_->page(), nullptr);
  EXPECT_FALSE(app_->page()->edited);
  EXPECT_EQ(field("R").value, "0.8");
  EXPECT_EQ(app_->compute_generation, 1u);
}

// An alternative reading applies the values to its own fields; the reader's
// needs belong to the other capability and do not move the focus.
TEST_F(StartWork, AlternativeReadingIgnoresTheNeeds) {
  Reading r;
  r.capability = row("coulomb_active_thrust");
  r.alternatives = {row("manning_velocity")};
  r.inputs = {{"R", "2", "m"}};
  r.needs = {"n"};
  app_->reading = r;
  open_reading(*app_, "civil_engineering", "manning_velocity");
  ASSERT_NE(app_->page(), nullptr);
  EXPECT_EQ(field("R").value, "2");
  EXPECT_NE(app_->focus_input, std::optional<std::string>("n"));
  // The other readings of the banner: the question's own capability.
  const std::vector<const SearchRow*> others = other_readings(r, "civil_engineering", "manning_velocity");
  ASSERT_EQ(others.size(), 1u);
  EXPECT_EQ(others[0]->key, "coulomb_active_thrust");
}

// What arrives on the channel: a reading opens its capability, a not-read
// card opens the first closest capability, an old ask is dropped.
TEST_F(StartWork, ReadMessagesOpenWhatTheyName) {
  app_->ask_text = "first";
  start_ask_worker(*app_);
  app_->ask_text = "second";
  start_ask_worker(*app_);
  ASSERT_EQ(app_->ask_generation, 2u);
  Reading r;
  r.capability = row("manning_velocity");
  app_->worker_tx.send(Read{"first", r, 1});
  frame();
  EXPECT_TRUE(app_->reading_busy);
  EXPECT_EQ(app_->page(), nullptr);
  NotRead nr{"Not read.", {row("manning_velocity")}};
  app_->worker_tx.send(Read{"second", nr, 2});
  frame();
  EXPECT_FALSE(app_->reading_busy);
  EXPECT_EQ(app_->question, "second");
  ASSERT_TRUE(app_->not_read.has_value());
  ASSERT_NE(app_->page(), nullptr);
  EXPECT_EQ(app_->page()->key, "manning_velocity");
  EXPECT_TRUE(app_->page()->computing);
  // A choice on the not-read card opens that capability and keeps the card.
  ASSERT_TRUE(apply_action(*app_, action::ReadingChoice{std::string("manning")}).ok());
  EXPECT_TRUE(app_->not_read.has_value());
  const TextResult<JsonValue> bad = apply_action(*app_, action::ReadingChoice{std::uint64_t{4}});
  ASSERT_FALSE(bad.ok());
  EXPECT_EQ(bad.error().text, "closest capabilities: there is no number 4: 1 on screen");
  ASSERT_TRUE(apply_action(*app_, action::CloseReading{}).ok());
  EXPECT_FALSE(app_->not_read.has_value());
}

TEST_F(StartWork, ExampleQuestionOfTheHint) {
  const std::optional<std::string> model_example = worked_example_question("civil_engineering");
  ASSERT_TRUE(model_example.has_value());
  EXPECT_EQ(pick_example_question(*app_), *model_example);
  open_capability(*app_, "civil_engineering", "manning_velocity", false);
  EXPECT_EQ(pick_example_question(*app_),
            "Manning velocity with hydraulic radius = 0.8 m, slope = 0.0005 and Manning n = 0.015.");
}

// Set and find follow the input's type and unit; the edit starts the delay.
TEST_F(StartWork, SetAndFind) {
  open_capability(*app_, "civil_engineering", "manning_velocity", false);
  ASSERT_TRUE(apply_action(*app_, action::Set{"r", "120 mm", std::nullopt}).ok());
  EXPECT_EQ(field("R").value, "120");
  EXPECT_EQ(field("R").unit, "mm");
  EXPECT_TRUE(app_->last_input_change.has_value());
  EXPECT_TRUE(app_->page()->edited);
  const TextResult<JsonValue> missing = apply_action(*app_, action::Set{"Q", "1", std::nullopt});
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.error().text, "the open capability has no input \"Q\"");
  const TextResult<JsonValue> find = apply_action(*app_, action::Find{"R"});
  ASSERT_FALSE(find.ok());
  EXPECT_EQ(find.error().text, "this capability is a procedure: its outputs are fixed (find is for a formula)");
  // Reset puts the example back and computes.
  ASSERT_TRUE(apply_action(*app_, action::Reset{}).ok());
  EXPECT_EQ(field("R").value, "0.8");
  EXPECT_FALSE(app_->page()->edited);
  EXPECT_EQ(app_->compute_generation, 1u);
}

} // namespace
} // namespace zu::desktop
