//===- record_program_test.cpp - Tests of a script recorded to a frames folder --===//
//
// A script recorded by the real program to a frames folder: the pointer
// travelling to an input and clicking it, a highlight ring, a zoom in and a
// zoom out, in the dark theme and again in the light one. The frames are
// checked by what a viewer sees: the ring in the theme's accent, and a zoom
// that moves on every frame.
// Before Xlib's macros (Bool, None), which the support header brings in.
#include "zu/base/json.h"


#include <fstream>

#include <fmt/format.h>

#include "program_support.h"
#include "reply_support.h"

namespace zu::desktop {
namespace {

using namespace program_testing;
namespace fs = std::filesystem;

// Pixels of exactly this colour in a PNG; -1 when it cannot be read.
long count_colour(const fs::path& png, std::array<std::uint8_t, 3> rgb, int& width, int& height) {
  const Screenshot shot = read_screenshot(png);
  width = shot.width;
  height = shot.height;
  if (shot.px.empty()) return -1;
  const unsigned long colour = (static_cast<unsigned long>(rgb[0]) << 16) | (static_cast<unsigned long>(rgb[1]) << 8) | rgb[2];
  return static_cast<long>(program_testing::count_colour(shot.px, colour));
}

TEST(ProgramRecording, ScriptToAFramesFolder) {
  const TestFolder data("zu-record-frames");
  // The sanitizer build composes and writes PNGs several times slower: it
  // records the dark part alone, smaller, without the pointer's travel.
#if defined(ZU_SANITIZED_BUILD)
  constexpr bool kBothThemes = false;
  const std::string size = "640x480";
  const std::string pointer = "false";
#else
  constexpr bool kBothThemes = true;
  const std::string size = "800x600";
  const std::string pointer = "true";
#endif
  const std::string part = R"(
      "set Q 0.5 m^3/s",
      {"action": "highlight", "region": "answer", "seconds": 0.6},
      {"action": "zoom", "region": "300,150,240,160", "seconds": 0.3},
      {"action": "zoom", "region": "out", "seconds": 0.3})";
  std::ofstream(data / "tour.json") << R"({"size": ")" + size + R"(", "theme": "dark",
    "record": {"file": "t.mp4", "frames": true, "hold": 0.1, "pointer": )" + pointer + R"(},
    "steps": ["open civil_engineering/critical_depth_rectangular",)" +
                                           part + (kBothThemes ? ", \"theme light\"," + part : "") + "]}";
  const auto run = run_to_end(data, {"--script", (data / "tour.json").string(), "--out", data.string()});
  ASSERT_EQ(run.status, 0) << run.err << run.out;
  const std::vector<JsonValue>& replies = run.replies;
  // record start, the steps, record stop, the closing line.
  const std::size_t stop = kBothThemes ? 11 : 6;
  ASSERT_EQ(replies.size(), stop + 2) << run.out;
  for (const JsonValue& reply : replies) ASSERT_TRUE(reply.find("ok")->as_bool()) << json_write(reply);

  const fs::path folder = data / "t_frames";
  const std::vector<ListedFrame> frames = read_frames_list(folder / "frames.txt", 30);
  ASSERT_GT(frames.size(), 20u);
  EXPECT_EQ(std::to_string(frames.back().first + frames.back().count),
            replies[stop].find("recording")->find("frames")->number_text())
      << "the list covers the whole video";

  // The PNG showing video frame `f`.
  const auto showing = [&](std::uint64_t f) -> const ListedFrame* {
    for (const ListedFrame& l : frames)
      if (l.first <= f && f < l.first + l.count) return &l;
    return nullptr;
  };
  // Every frame of a zoom differs from the one before: one PNG a frame.
  std::vector<std::size_t> zoom_steps{4, 5};
  if (kBothThemes) zoom_steps.insert(zoom_steps.end(), {9, 10});
  for (const std::size_t zoom_step : zoom_steps) {
    for (std::uint64_t f = video_frame(replies[zoom_step - 1]); f < video_frame(replies[zoom_step]); ++f) {
      const ListedFrame* l = showing(f);
      ASSERT_NE(l, nullptr) << f;
      EXPECT_EQ(l->count, 1u) << "zoom step " << zoom_step << ", frame " << f << ": " << l->file;
    }
  }
  // The ring in the theme's accent: many more pixels of that exact colour
  // than the window shows by itself (the first frame of each part).
  struct Part {
    const char* name;
    std::size_t from_reply, to_reply;  // the frames between these replies
    std::array<std::uint8_t, 3> accent;
  };
  std::vector<Part> parts{{"dark", 1, 3, {0xf0, 0x34, 0x7a}}};
  if (kBothThemes) parts.push_back({"light", 6, 8, {0xc8, 0x15, 0x5a}});
  for (const Part& part : parts) {
    long least = -1, most = -1;
    for (std::uint64_t f = video_frame(replies[part.from_reply]); f < video_frame(replies[part.to_reply]); ++f) {
      const ListedFrame* l = showing(f);
      ASSERT_NE(l, nullptr) << f;
      if (l->first != f) continue;
      int w = 0, h = 0;
      const long n = count_colour(folder / l->file, part.accent, w, h);
      ASSERT_GE(n, 0) << l->file;
      EXPECT_EQ(fmt::format("{}x{}", w, h), size);
      least = least < 0 ? n : std::min(least, n);
      most = std::max(most, n);
    }
    EXPECT_GT(most - least, 1000) << part.name << ": from " << least << " to " << most;
  }
}

} // namespace
} // namespace zu::desktop
