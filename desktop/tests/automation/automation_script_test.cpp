//===- automation_script_test.cpp - Tests of script files end to end ------===//
//
// Script files end to end: the program refuses a bad script before any
// window, a fuzz run over script texts, and a refused set leaving the input
// as it was for the compute that follows.
#include <gtest/gtest.h>

#include <fstream>
#include <random>

#include <imgui.h>

#include "app/app_state.h"
#include "app/apply_action.h"
#include "automation/plan.h"
#include "support/automation_guide.h"
#include "support/process_util.h"

namespace zu::desktop {
namespace {

namespace fs = std::filesystem;
using namespace zu::desktop::testing;

TEST(ScriptProgram, MissingAndInvalidScripts) {
  const auto dir = fresh_folder("zu-script-run");
  const auto env = environment_with({{"XDG_DATA_HOME", dir.string()}, {"DISPLAY", std::nullopt}});
  const fs::path bad = dir / "bad.json";
  std::ofstream(bad) << R"({"size": "1600x1000", "steps": ["home", "  # remark", {"action": "wait", "ms": 600001}]})";
  const fs::path missing = dir / "missing.json";
  const auto no_file = run_program(ZU_PROGRAM_PATH, {"--script", missing.string()}, env);
  EXPECT_EQ(no_file.status, 2);
  EXPECT_EQ(no_file.err, "could not read the script " + missing.string() + ": No such file or directory\n");
  // No window: the run ends at once even without a display.
  const auto invalid = run_program(ZU_PROGRAM_PATH, {"--script", bad.string(), "--size", "800x600"}, env);
  EXPECT_EQ(invalid.status, 2);
  EXPECT_EQ(invalid.err, bad.string() + ": step 3: wait at most 600000 ms\n");
  EXPECT_EQ(invalid.out, "");
  fs::remove_all(dir);
}

// Any text gives a plan or one message; the count and seed are fixed.
TEST(ScriptFuzz, RandomAndMutatedTexts) {
  const std::vector<std::string> values = {"null", "true", "false", "0", "-5", "2.5", "1e999", "600001",
                                           "123456789012345678901234567890", "\"\"", "\"30\"", "\"  # x\"",
                                           "[]", "{}", "[1,2]", "\"home\"", "\"\\u00e9\""};
  const std::vector<std::string> members = {"action", "hold", "wait", "ms", "index", "number", "title", "name",
                                            "text", "file", "fps", "seconds", "secs", "chapter", "caption",
                                            "width", "height", "size", "region", "by", "amount", "show", "value",
                                            "symbol", "input", "unit", "model", "path", "run", "block"};
  // The action words of the user's guide.
  std::vector<std::string> words;
  for (const DocumentedStep& row : documented_steps(automation_guide_text()))
    words.insert(words.end(), row.words.begin(), row.words.end());
  ASSERT_FALSE(words.empty());
  // Every member of every step with every JSON type.
  for (const auto& word : words)
    for (const auto& m : members)
      for (const auto& v : values) {
        const std::string text = "[{\"action\": \"" + word + "\", \"" + m + "\": " + v + "}]";
        const TextResult<automation::Plan> r = automation::parse_script(text);
        if (!r.ok()) { EXPECT_FALSE(r.message().empty()) << text; }
      }
  // Mutations of a valid script, and a few shapes at the edges of the reader.
  const std::string seed =
      R"({"size": "1600x1000", "theme": "dark", "record": {"file": "v.mp4", "fps": 30, "hold": 2}, "scale": 1.5,)"
      R"( "steps": ["home", {"action": "set", "symbol": "Q", "value": 2.50}, {"action": "wait", "ms": 100}]})";
  std::mt19937 rng(61);
  for (int i = 0; i < 3000; ++i) {
    std::string text = seed;
    const int edits = 1 + static_cast<int>(rng() % 4);
    for (int e = 0; e < edits && !text.empty(); ++e) {
      const std::size_t at = rng() % text.size();
      switch (rng() % 3) {
      case 0: text[at] = static_cast<char>(rng() % 256); break;
      case 1: text.erase(at, 1 + rng() % 8); break;
      default: text.insert(at, std::string(1 + rng() % 3, "{}[]\",:#0\xff"[rng() % 10])); break;
      }
    }
    const TextResult<automation::Plan> r = automation::parse_script(text);
    if (!r.ok()) { EXPECT_FALSE(r.message().empty()); }
  }
  for (const std::string& text : {std::string(100000, '['), "[\"" + std::string(10u << 20, 'a') + "\"]",
                                  std::string("[\"\xc3\x28\"]"), "[" + std::string(400, '9') + "]"}) {
    const TextResult<automation::Plan> r = automation::parse_script(text);
    EXPECT_FALSE(r.ok());
  }
}

class NoHost final : public GuiHost {
 public:
  void request_repaint() override {}
  void request_repaint_after(std::chrono::milliseconds) override {}
  TextureHandle upload_texture(std::string_view, const RasterImage&) override { return nullptr; }
  void copy_to_clipboard(std::string_view) override {}
  void set_window_size(float, float) override {}
};

// A script whose set is refused goes on to compute with the input unchanged.
TEST(ScriptSet, RefusedUnitLeavesTheInput) {
  ImGuiContext* context = ImGui::CreateContext();
  ImGui::GetIO().IniFilename = nullptr;
  {
    std::unique_ptr<DesktopApp> app =
        create_app(AppStart{}, std::make_shared<NoHost>(), [](std::function<void()>) { return true; });
    const TextResult<automation::Plan> plan = automation::parse_script(
        R"(["open civil_engineering/manning_velocity", {"action": "set", "symbol": "n", "value": 0.5, "unit": "m"},
            "compute"])");
    ASSERT_TRUE(plan.ok()) << plan.message();
    ASSERT_TRUE(apply_action(*app, plan.value().steps[0].action).ok());
    std::string before;
    for (const FormField& f : app->page()->form.fields)
      if (f.symbol == "n") before = f.value;
    const TextResult<JsonValue> set = apply_action(*app, plan.value().steps[1].action);
    ASSERT_FALSE(set.ok());
    EXPECT_EQ(set.message(), "n has no unit");
    EXPECT_TRUE(apply_action(*app, plan.value().steps[2].action).ok());
    for (const FormField& f : app->page()->form.fields)
      if (f.symbol == "n") { EXPECT_EQ(f.value, before); }
  }
  ImGui::DestroyContext(context);
}

} // namespace
} // namespace zu::desktop
