// The real program driven by another program: control lines on its standard
// input, one JSON reply a line on its standard output; and a script run with
// --headless where there is no display, which runs again under xvfb-run.
// Before Xlib's macros (Bool, None), which the support header brings in.
#include "zu/base/json.h"

#include "program_support.h"
#include "reply_support.h"

namespace zu::desktop {
namespace {

using namespace program_testing;
namespace fs = std::filesystem;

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

struct Png {
  int width = 0, height = 0;
};
Png png_size(const fs::path& path) {
  // The width and height stand big-endian at bytes 16 and 20 of a PNG.
  const std::string bytes = testing::read_text(path);
  if (bytes.size() < 24 || bytes.compare(1, 3, "PNG") != 0) return {};
  const auto be = [&](std::size_t at) {
    return (static_cast<unsigned char>(bytes[at]) << 24) | (static_cast<unsigned char>(bytes[at + 1]) << 16) |
           (static_cast<unsigned char>(bytes[at + 2]) << 8) | static_cast<unsigned char>(bytes[at + 3]);
  };
  return Png{static_cast<int>(be(16)), static_cast<int>(be(20))};
}

TEST(ProgramAutomation, AScreenshotOfTheWholeWindow) {
  const fs::path data = testing::fresh_folder("zu-shot");
  const std::string shot = (data / "shot.png").string();
  const auto run = testing::run_program(ZU_PROGRAM_PATH, {"--screenshot", shot, "--size", "1280x800"},
                                        testing::environment_with({{"XDG_DATA_HOME", data.string()}}));
  EXPECT_EQ(run.status, 0) << run.err << run.out;
  const Png png = png_size(shot);
  EXPECT_EQ(png.width, 1280);
  EXPECT_EQ(png.height, 800);
  EXPECT_NE(run.out.find(",\"width\":1280,\"height\":800,\"renderer\":"), std::string::npos) << run.out;
  fs::remove_all(data);
}

TEST(ProgramAutomation, ScreenshotsOfNamedRegionsInAControlSession) {
  const fs::path data = testing::fresh_folder("zu-shot-region");
  const std::string input =
      "open civil_engineering/critical_depth_rectangular\n"
      "screenshot parts/answer.png answer\n"
      "screenshot x.png nowhere\n";
  const auto run = testing::run_program(ZU_PROGRAM_PATH, {"--control", "--out", data.string(), "--size", "1200x800"},
                                        testing::environment_with({{"XDG_DATA_HOME", data.string()}}), input);
  EXPECT_EQ(run.status, 0) << run.err;
  const std::vector<JsonValue> replies = reply_lines(run.out);
  ASSERT_EQ(replies.size(), 3u) << run.out.substr(0, 300);
  const JsonValue* rect = replies[1].find("state")->find("rects")->find("answer");
  ASSERT_NE(rect, nullptr);
  ASSERT_TRUE(replies[1].find("ok")->as_bool()) << replies[1].string_member("error");
  const Png png = png_size(data / "parts" / "answer.png");
  EXPECT_EQ(std::to_string(png.width) + ".0", rect->items()[2].number_text());
  EXPECT_EQ(std::to_string(png.height) + ".0", rect->items()[3].number_text());
  EXPECT_EQ(replies[1].find("width")->number_text(), std::to_string(png.width));
  EXPECT_TRUE(replies[2].string_member("error").starts_with("no region \"nowhere\" on screen: give x,y,w,h in pixels or one of "))
      << replies[2].string_member("error");
  EXPECT_FALSE(fs::exists(data / "x.png"));
  fs::remove_all(data);
}

TEST(ProgramAutomation, ARecordingInAControlSession) {
  const fs::path data = testing::fresh_folder("zu-record");
  const std::string input = "record start r.mp4 30\nhome\nrecord stop\n";
  const auto run = testing::run_program(ZU_PROGRAM_PATH, {"--control", "--out", data.string(), "--size", "1000x700"},
                                        testing::environment_with({{"XDG_DATA_HOME", data.string()}}), input);
  EXPECT_EQ(run.status, 0) << run.err;
  const std::vector<JsonValue> replies = reply_lines(run.out);
  ASSERT_EQ(replies.size(), 3u) << run.out.substr(0, 300);
  const JsonValue& start = replies[0];
  ASSERT_TRUE(start.find("ok")->as_bool()) << start.string_member("error");
  EXPECT_EQ(start.string_member("recording"), (data / "r.mp4").string());
  EXPECT_EQ(start.find("width")->number_text(), "1000");
  EXPECT_EQ(start.find("height")->number_text(), "700");
  EXPECT_EQ(start.find("fps")->number_text(), "30");
  EXPECT_TRUE(replies[1].find("ok")->as_bool()) << replies[1].string_member("error");
  EXPECT_TRUE(replies[1].find("video_seconds") != nullptr);
  EXPECT_TRUE(replies[2].find("ok")->as_bool()) << replies[2].string_member("error");
  EXPECT_GT(fs::file_size(data / "r.mp4"), 0u);
  fs::remove_all(data);
}

// A --do plan reads its sentence and runs what it says.
TEST(ProgramAutomation, ADoPlanRunsItsSentence) {
  const fs::path data = testing::fresh_folder("zu-later");
  const auto env = testing::environment_with({{"XDG_DATA_HOME", data.string()}});
  const auto run = testing::run_program(ZU_PROGRAM_PATH, {"--do", "go home"}, env);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out,
            "{\"step\":1,\"action\":\"do go home\",\"ok\":true,\"plan\":[\"home\"],\"runs\":true}\n"
            "{\"step\":2,\"action\":\"home\",\"ok\":true}\n{\"done\":true,\"step\":2,\"ok\":true}\n");
  fs::remove_all(data);
}

} // namespace
} // namespace zu::desktop
