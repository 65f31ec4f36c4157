//===- record_cards_program_test.cpp - Tests of title and caption cards the program records --===//
//
// Title and caption cards recorded by the real program to a frames folder,
// in the dark theme and again in the light one: the title fades in from
// black, holds in the theme's colours and fades back into the window; a
// caption shown while the pointer rests on the question box at the bottom
// sits raised at the top of the frame instead.
// Before Xlib's macros (Bool, None), which the support header brings in.
#include "zu/base/json.h"


#include <fstream>

#include "program_support.h"
#include "reply_support.h"

namespace zu::desktop {
namespace {

using namespace program_testing;
namespace fs = std::filesystem;

using Rgb = std::array<int, 3>;

// A frame's pixels as red, green and blue; empty when it cannot be read.
struct Picture : Screenshot {
  Rgb at(int x, int y) const { return rgb_of(Screenshot::at(x, y)); }
  long count(Rgb c) const {
    const unsigned long colour = (static_cast<unsigned long>(c[0]) << 16) | (static_cast<unsigned long>(c[1]) << 8) |
                                 static_cast<unsigned long>(c[2]);
    return static_cast<long>(count_colour(px, colour));
  }
};

Picture load(const fs::path& png) { return Picture{read_screenshot(png)}; }

// Pixels of the band [y0, y1) x [x0, x1) that differ by more than 48 in a
// channel between two frames.
long changed(const Picture& a, const Picture& b, int x0, int x1, int y0, int y1) {
  long n = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      const Rgb p = a.at(x, y), q = b.at(x, y);
      for (int c = 0; c < 3; ++c)
        if (std::abs(p[c] - q[c]) > 48) {
          ++n;
          break;
        }
    }
  return n;
}

TEST(ProgramRecordingCards, TitlesAndCaptionsInBothThemes) {
  const TestFolder data("zu-record-cards");
  std::ofstream(data / "cards.json") << R"({"size": "800x600", "theme": "dark",
    "record": {"file": "c.mp4", "frames": true, "hold": 0.1},
    "steps": [
      {"action": "title", "title": "Broad-crested weirs", "subtitle": "Discharge over a weir & its <crest>", "seconds": 1.0},
      "open civil_engineering/critical_depth_rectangular",
      {"action": "caption", "text": "First we set the discharge", "seconds": 1.0},
      "set Q 0.5 m^3/s",
      {"action": "ask", "question": "critical depth in a rectangular channel with discharge 0.5 m^3/s and width 1.2 m"},
      {"action": "caption", "text": "Asked in words, the caption steps out of the way", "seconds": 1.0},
      {"action": "highlight", "region": "answer", "seconds": 0.6},
      "theme light",
      {"action": "title", "title": "In the light theme", "subtitle": "The same card, the other colours", "seconds": 1.0},
      {"action": "ask", "question": "critical depth in a rectangular channel with discharge 0.8 m^3/s and width 1.2 m"},
      {"action": "caption", "text": "A raised caption in the light theme", "seconds": 1.0},
      {"action": "highlight", "region": "answer", "seconds": 0.6}
    ]})";
  const auto run = run_to_end(data, {"--script", (data / "cards.json").string(), "--out", data.string()});
  ASSERT_EQ(run.status, 0) << run.err << run.out;
  const std::vector<JsonValue>& replies = run.replies;
  // record start, twelve steps, record stop, the closing line.
  ASSERT_EQ(replies.size(), 15u) << run.out;
  for (const JsonValue& reply : replies) ASSERT_TRUE(reply.find("ok")->as_bool()) << json_write(reply);

  const fs::path folder = data / "c_frames";
  const std::vector<ListedFrame> frames = read_frames_list(folder / "frames.txt", 30);
  const auto showing = [&](std::uint64_t f) -> Picture {
    for (const ListedFrame& l : frames)
      if (l.first <= f && f < l.first + l.count) return load(folder / l.file);
    return {};
  };
  const auto png_count = [&](std::uint64_t f) -> std::uint64_t {
    for (const ListedFrame& l : frames)
      if (l.first == f) return l.count;
    return 0;
  };

  // The first title: one second at 30 frames, a fade of ten from black,
  // then the card held for the other 21 frames as one picture.
  for (std::uint64_t f = 0; f < 9; ++f) EXPECT_EQ(png_count(f), 1u) << "fade frame " << f;
  EXPECT_EQ(png_count(9), 21u) << "the tenth frame is the card itself";
  const Picture first = showing(0);
  const Picture held = showing(10);
  ASSERT_EQ(held.width, 800);
  ASSERT_EQ(held.height, 600);
  EXPECT_EQ(held.at(0, 0), (Rgb{0x0b, 0x0b, 0x10}));
  EXPECT_EQ(held.at(799, 599), (Rgb{0x0b, 0x0b, 0x10}));
  for (int c = 0; c < 3; ++c) EXPECT_NEAR(first.at(0, 0)[c], held.at(0, 0)[c] / 10.0, 1.0) << "from black";
  EXPECT_GT(held.count({0xee, 0xed, 0xf3}), 500) << "the title's colour";
  EXPECT_GT(held.count({0xf0, 0x34, 0x7a}), 100) << "the accent bar";
  EXPECT_GT(held.count({0xa4, 0xa1, 0xad}), 100) << "the subtitle's colour";
  // The frames after the card fade back into the window, each different.
  const std::uint64_t after_title = video_frame(replies[1]);
  EXPECT_EQ(after_title, 30u);
  for (std::uint64_t f = after_title; f < after_title + 3; ++f) EXPECT_EQ(png_count(f), 1u) << "fade back " << f;

  // The light title, later in the recording, holds in the light colours.
  const std::uint64_t light_title_end = video_frame(replies[9]);
  const Picture light = showing(light_title_end - 1);
  EXPECT_EQ(light.at(0, 0), (Rgb{0xf6, 0xf4, 0xef}));
  EXPECT_GT(light.count({0x19, 0x17, 0x1f}), 500) << "the title's colour";
  EXPECT_GT(light.count({0xc8, 0x15, 0x5a}), 100) << "the accent bar";

  // Each raised caption: with the pointer on the question box, the band at
  // the top of the frame changes when the caption appears (over the dark
  // header mostly its white text, over the light one the whole box), the
  // low band where it would otherwise sit does not.
  for (const auto& [caption_reply, least] : {std::pair{6u, 600L}, std::pair{11u, 3000L}}) {
    const std::uint64_t s = video_frame(replies[caption_reply]);
    const Picture before = showing(s - 1);
    const Picture during = showing(s + 15);
    ASSERT_EQ(during.width, 800) << "frame " << s + 15;
    EXPECT_GT(changed(before, during, 250, 550, 40, 76), least) << "the raised caption, from frame " << s;
    EXPECT_LT(changed(before, during, 250, 550, 530, 566), 300) << "nothing at the low position, from frame " << s;
  }
}

} // namespace
} // namespace zu::desktop
