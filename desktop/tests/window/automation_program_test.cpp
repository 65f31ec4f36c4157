// The real program driven by another program: control lines on its standard
// input, one JSON reply a line on its standard output; and a script run with
// --headless where there is no display, which runs again under xvfb-run.
// Before Xlib's macros (Bool, None), which the support header brings in.
#include "zu/base/json.h"

#include "program_support.h"

namespace zu::desktop {
namespace {

using namespace program_testing;
namespace fs = std::filesystem;

std::vector<JsonValue> reply_lines(const std::string& out) {
  std::vector<JsonValue> replies;
  std::size_t start = 0;
  while (start < out.size()) {
    const std::size_t end = out.find('\n', start);
    const std::string line = out.substr(start, end - start);
    JsonRead r = json_parse(line);
    EXPECT_TRUE(r.ok()) << line.substr(0, 200);
    if (r.ok()) replies.push_back(std::move(r.value()));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return replies;
}

std::string answer_digits(const JsonValue& reply, std::string_view symbol) {
  const JsonValue* answer = reply.find("state") ? reply.find("state")->find("answer") : nullptr;
  const JsonValue* values = answer ? answer->find("values") : nullptr;
  if (values == nullptr || !values->is_array()) return "";
  for (const JsonValue& v : values->items())
    if (v.string_member("symbol") == symbol) return v.string_member("digits");
  return "";
}

TEST(ProgramAutomation, AControlSessionThroughStandardInput) {
  const fs::path data = testing::fresh_folder("zu-control");
  const std::string input =
      "open civil_engineering/critical_depth_rectangular\n"
      "{\"action\": \"set\", \"input\": \"Q\", \"value\": \"0.5\", \"unit\": \"m^3/s\"}\n"
      "set b 1.2 m\r\n"
      "\n"
      "wait idle\n"
      "find yc\n";
  const auto run = testing::run_program(ZU_PROGRAM_PATH, {"--control", "--size", "1100x760"},
                                        testing::environment_with({{"XDG_DATA_HOME", data.string()}}), input);
  EXPECT_EQ(run.status, 0) << run.err;
  const std::vector<JsonValue> replies = reply_lines(run.out);
  ASSERT_EQ(replies.size(), 5u) << run.out.substr(0, 400);
  const char* actions[] = {"open civil_engineering/critical_depth_rectangular", "set Q 0.5 m^3/s", "set b 1.2 m",
                           "wait idle", "find yc"};
  for (std::size_t i = 0; i < replies.size(); ++i) {
    EXPECT_EQ(replies[i].find("step")->number_text(), std::to_string(i + 1));
    EXPECT_EQ(replies[i].string_member("action"), actions[i]);
    EXPECT_EQ(replies[i].find("ok")->as_bool(), i < 4) << i;
  }
  EXPECT_EQ(answer_digits(replies[3], "yc"), "0.260597054767");
  EXPECT_EQ(replies[4].string_member("error"), "this capability is a procedure: its outputs are fixed (find is for a formula)");
  fs::remove_all(data);
}

TEST(ProgramAutomation, AHeadlessScriptRunsAgainUnderTheVirtualDisplay) {
  const fs::path data = testing::fresh_folder("zu-headless-script");
  std::ofstream(data / "tour.json") << R"({"size": "1000x700", "steps": ["home", "# a remark", "search weir", "choose 1"]})";
  const auto env = testing::environment_with(
      {{"DISPLAY", std::nullopt}, {"WAYLAND_DISPLAY", std::nullopt}, {"XDG_DATA_HOME", data.string()}});
  const auto run = testing::run_program(ZU_PROGRAM_PATH, {"--script", (data / "tour.json").string(), "--headless"}, env);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out,
            "{\"step\":1,\"action\":\"home\",\"ok\":true}\n"
            "{\"step\":2,\"action\":\"search weir\",\"ok\":true,\"results\":3}\n"
            "{\"step\":3,\"action\":\"choose 1\",\"ok\":true}\n"
            "{\"done\":true,\"step\":3,\"ok\":true}\n");
  fs::remove_all(data);
}

// Command sentences and pictures of the window come in later builds: the
// plan says so and ends as a failure.
TEST(ProgramAutomation, StepsOfLaterBuildsFailThePlan) {
  const fs::path data = testing::fresh_folder("zu-later");
  const auto env = testing::environment_with({{"XDG_DATA_HOME", data.string()}});
  const auto run = testing::run_program(ZU_PROGRAM_PATH, {"--do", "go home"}, env);
  EXPECT_EQ(run.status, 1) << run.err;
  EXPECT_EQ(run.out,
            "{\"step\":1,\"action\":\"do go home\",\"ok\":false,\"error\":\"command sentences are not available "
            "in this build\"}\n{\"done\":true,\"step\":1,\"ok\":false}\n");
  fs::remove_all(data);
}

} // namespace
} // namespace zu::desktop
