//===- automation_program_test.cpp - Tests of the real program driven by another program --===//
//
// The real program driven by another program: control lines on its standard
// input, one JSON reply a line on its standard output; and a script run with
// --headless where there is no display, which runs again under xvfb-run.
// Before Xlib's macros (Bool, None), which the support header brings in.
#include "zu/base/json.h"

#include <cmath>
#include <iostream>
#include <map>

#include "program_support.h"
#include "reply_support.h"

namespace zu::desktop {
namespace {

using namespace program_testing;
namespace fs = std::filesystem;

TEST(ProgramAutomation, AControlSessionThroughStandardInput) {
  const TestFolder data("zu-control");
  const std::string input =
      "open civil_engineering/critical_depth_rectangular\n"
      "{\"action\": \"set\", \"input\": \"Q\", \"value\": \"0.5\", \"unit\": \"m^3/s\"}\n"
      "set b 1.2 m\r\n"
      "\n"
      "wait idle\n"
      "find yc\n";
  const auto run = run_to_end(data, {"--control", "--size", "1100x760"}, input);
  EXPECT_EQ(run.status, 0) << run.err;
  const std::vector<JsonValue>& replies = run.replies;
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
}

TEST(ProgramAutomation, AHeadlessScriptRunsAgainUnderTheVirtualDisplay) {
  const TestFolder data("zu-headless-script");
  std::ofstream(data / "tour.json") << R"({"size": "1000x700", "steps": ["home", "# a remark", "search weir", "choose 1"]})";
  const auto run = run_to_end(data, {"--script", (data / "tour.json").string(), "--headless"}, {},
                              {{"DISPLAY", std::nullopt}, {"WAYLAND_DISPLAY", std::nullopt}});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out,
            "{\"step\":1,\"action\":\"home\",\"ok\":true}\n"
            "{\"step\":2,\"action\":\"search weir\",\"ok\":true,\"results\":3}\n"
            "{\"step\":3,\"action\":\"choose 1\",\"ok\":true}\n"
            "{\"done\":true,\"step\":3,\"ok\":true}\n");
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
  const TestFolder data("zu-shot");
  const std::string shot = (data / "shot.png").string();
  const auto run = run_to_end(data, {"--screenshot", shot, "--size", "1280x800"});
  EXPECT_EQ(run.status, 0) << run.err << run.out;
  const Png png = png_size(shot);
  EXPECT_EQ(png.width, 1280);
  EXPECT_EQ(png.height, 800);
  EXPECT_NE(run.out.find(",\"width\":1280,\"height\":800,\"renderer\":"), std::string::npos) << run.out;
}

TEST(ProgramAutomation, ScreenshotsOfNamedRegionsInAControlSession) {
  const TestFolder data("zu-shot-region");
  const std::string input =
      "open civil_engineering/critical_depth_rectangular\n"
      "screenshot parts/answer.png answer\n"
      "screenshot x.png nowhere\n";
  const auto run = run_to_end(data, {"--control", "--out", data.string(), "--size", "1200x800"}, input);
  EXPECT_EQ(run.status, 0) << run.err;
  const std::vector<JsonValue>& replies = run.replies;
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
}

// The integrated loudness and the true peak that ffmpeg's loudnorm reads in
// a sound; NaN when it cannot.
std::pair<double, double> loudness_of(const fs::path& file) {
  const testing::RunResult r = testing::run_program(
      "/usr/bin/env",
      {"ffmpeg", "-hide_banner", "-nostats", "-i", file.string(), "-vn", "-af",
       "loudnorm=I=-16:TP=-1.5:LRA=11:print_format=json", "-f", "null", "-"},
      testing::environment_with({}));
  const std::size_t open = r.err.rfind('{');
  JsonRead report = json_parse(open == std::string::npos ? std::string() : r.err.substr(open));
  if (r.status != 0 || !report.ok()) return {NAN, NAN};
  const auto number = [&](const char* key) {
    return json_number_to_double(report.value().string_member(key)).value_or(NAN);
  };
  return {number("input_i"), number("input_tp")};
}

// A recording of about two seconds in control mode, narrated through the
// text-to-speech program of the environment (espeak-ng behind a stand-in
// that takes a Piper's arguments) when it is installed. Short speech whose
// peaks are near full scale cannot reach the target: the video is as loud as
// the true-peak ceiling allows, and never near silence.
TEST(ProgramAutomation, ARecordingInAControlSession) {
  const TestFolder data("zu-record");
  const char* const said = "Hello there, this is a test.";
  const bool speaks = answers({"espeak-ng", "--version"});
  std::map<std::string, std::optional<std::string>> env;
  if (speaks) {
    std::ofstream(data / "voice.onnx") << "a voice";
    std::ofstream(data / "tts") << "#!/bin/sh\nwhile [ $# -gt 0 ]; do [ \"$1\" = --output_file ] && out=$2; shift; done\n"
                                   "exec espeak-ng --stdin -w \"$out\"\n";
    fs::permissions(data / "tts", fs::perms::owner_all);
    env["ZUMIRA_PIPER"] = (data / "tts").string();
    env["ZUMIRA_PIPER_VOICE"] = (data / "voice.onnx").string();
  }
  const std::string input = std::string("record start r.mp4 30\n") +
                            (speaks ? "{\"action\": \"say\", \"text\": \"" + std::string(said) + "\", \"block\": true}\n"
                                    : "home\n") +
                            "record stop\n";
  const auto run = run_to_end(data, {"--control", "--out", data.string(), "--size", "1000x700"}, input, env);
  EXPECT_EQ(run.status, 0) << run.err;
  const std::vector<JsonValue>& replies = run.replies;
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
  if (speaks) {
    ASSERT_NE(replies[1].find("spoken"), nullptr) << json_write(replies[1]);
    EXPECT_TRUE(replies[1].find("spoken")->as_bool()) << json_write(replies[1]);
    EXPECT_EQ(replies[1].find("note"), nullptr) << json_write(replies[1]);
    const JsonValue* audio = replies[2].find("recording")->find("audio");
    ASSERT_NE(audio, nullptr) << json_write(replies[2]);
    const double reported = json_number_to_double(audio->find("loudness_lufs")->number_text()).value_or(NAN);
    // What the file has, by ffmpeg alone.
    EXPECT_NEAR(loudness_of(data / "r.mp4").first, reported, 0.15);
    // The same speech on its own: the target, or the gain its peak allows.
    const fs::path clip = data / "clip.wav";
    ASSERT_EQ(testing::run_program("/usr/bin/env", {"espeak-ng", "-w", clip.string(), said}, testing::environment_with({}))
                  .status,
              0);
    const auto [clip_i, clip_tp] = loudness_of(clip);
    const double expected = std::min(-16.0, clip_i + (-1.5 - clip_tp));
    EXPECT_NEAR(reported, expected, 1.0) << "speech at " << clip_i << " LUFS, peak " << clip_tp;
    EXPECT_GT(reported, -30.0);
    std::cout << "narrated control recording: " << replies[2].find("recording")->find("seconds")->number_text()
              << " s at " << reported << " LUFS (speech alone " << clip_i << " LUFS, peak " << clip_tp << " dBTP)\n";
  }
}

// A --do plan reads its sentence and runs what it says.
TEST(ProgramAutomation, ADoPlanRunsItsSentence) {
  const TestFolder data("zu-later");
  const auto run = run_to_end(data, {"--do", "go home"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out,
            "{\"step\":1,\"action\":\"do go home\",\"ok\":true,\"plan\":[\"home\"],\"runs\":true}\n"
            "{\"step\":2,\"action\":\"home\",\"ok\":true}\n{\"done\":true,\"step\":2,\"ok\":true}\n");
}

} // namespace
} // namespace zu::desktop
