//===- record_cards_title_test.cpp - Tests of title and caption cards over a recording --===//
//
// Title and caption cards over a recording: their timing in frames, the
// caption's cue and position, the title's fade, and their failures.
#include "record/title_cards.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <stb/stb_image.h>

#include "record/cards.h"
#include "record/frames.h"
#include "support/result_support.h"

namespace zu::desktop::record {
namespace {

namespace fs = std::filesystem;
using Rgba = std::array<std::uint8_t, 4>;

Recorder window_recording(std::uint32_t width, std::uint32_t height, bool dark = true) {
  Recorder r;
  r.fps = 30;
  r.dark_cards = dark;
  r.frame_width = width;
  r.frame_height = height;
  // Opaque green, filled a row at a time (a frame of 1920 x 1080 pixel by
  // pixel is slow under the sanitizers).
  std::vector<std::uint8_t> row(std::size_t{width} * 4);
  for (std::size_t i = 0; i < row.size(); i += 4) {
    row[i + 1] = 200;
    row[i + 3] = 255;
  }
  r.picture.reserve(row.size() * height);
  for (std::uint32_t y = 0; y < height; ++y) r.picture.insert(r.picture.end(), row.begin(), row.end());
  r.picture_width = width;
  r.picture_height = height;
  r.picture_serial = 1;
  return r;
}

Rgba pixel(const RgbaImage& image, std::uint32_t x, std::uint32_t y) {
  const std::size_t at = (std::size_t{y} * image.width + x) * 4;
  return {image.rgba[at], image.rgba[at + 1], image.rgba[at + 2], image.rgba[at + 3]};
}

// A folder of its own for one test, removed afterwards.
class TempFolder {
 public:
  explicit TempFolder(const std::string& name) : path_(fs::temp_directory_path() / (name + std::to_string(::getpid()))) {
    fs::remove_all(path_);
    fs::create_directories(path_);
  }
  ~TempFolder() { fs::remove_all(path_); }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

Rgba png_pixel(const fs::path& png, int x, int y) {
  int w = 0, h = 0, channels = 0;
  stbi_uc* pixels = stbi_load(png.c_str(), &w, &h, &channels, 4);
  if (pixels == nullptr || x >= w || y >= h) {
    if (pixels) stbi_image_free(pixels);
    return {1, 2, 3, 4};
  }
  const std::size_t at = (std::size_t(y) * w + x) * 4;
  const Rgba out{pixels[at], pixels[at + 1], pixels[at + 2], pixels[at + 3]};
  stbi_image_free(pixels);
  return out;
}

void expect_near(Rgba got, std::array<double, 3> want, double tolerance, const std::string& what) {
  for (int c = 0; c < 3; ++c) EXPECT_NEAR(got[c], want[c], tolerance) << what << " channel " << c;
}

TEST(RecordCaptionCard, LastsItsFramesAndBecomesACue) {
  const struct {
    float seconds;
    std::uint64_t frames;
  } cases[] = {{1.0f, 30}, {2.5f, 75}, {0.0f, 1}, {-3.0f, 1}, {NAN, 1}, {0.01f, 1}, {0.05f, 2}};
  for (const auto& c : cases) {
    Recorder r = window_recording(320, 180);
    r.frame_count = 7;
    ASSERT_TRUE(draw_caption_card(r, "  Set H to 0.3 m \n", c.seconds).ok());
    EXPECT_EQ(r.frame_count, 7u) << "a caption writes no frames of its own";
    ASSERT_TRUE(r.caption_overlay);
    EXPECT_EQ(r.caption_overlay->start_frame, 7u);
    EXPECT_EQ(r.caption_overlay->end_frame, 7u + c.frames) << c.seconds;
    ASSERT_EQ(r.caption_cues.size(), 1u);
    EXPECT_EQ(r.caption_cues[0].text, "Set H to 0.3 m");
    EXPECT_EQ(r.caption_cues[0].start_frame, 7u);
    EXPECT_EQ(r.caption_cues[0].end_frame, 7u + c.frames);
  }
}

TEST(RecordCaptionCard, TheNextCaptionWaitsForTheLast) {
  Recorder r = window_recording(320, 180);
  ASSERT_TRUE(draw_caption_card(r, "first", 1.0f).ok());
  ASSERT_TRUE(draw_caption_card(r, "second", 2.0f).ok());
  EXPECT_EQ(r.frame_count, 30u);
  ASSERT_EQ(r.caption_cues.size(), 2u);
  EXPECT_EQ(r.caption_cues[1].start_frame, 30u);
  EXPECT_EQ(r.caption_cues[1].end_frame, 90u);
  EXPECT_EQ(r.caption_overlay->start_frame, 30u);

  // A blank text lets the caption on screen finish, removes it, and adds no cue.
  ASSERT_TRUE(draw_caption_card(r, " \t\n", 5.0f).ok());
  EXPECT_EQ(r.frame_count, 90u);
  EXPECT_FALSE(r.caption_overlay);
  EXPECT_EQ(r.caption_cues.size(), 2u);
  // A caption whose time has already run is removed without a frame.
  ASSERT_TRUE(draw_caption_card(r, "third", 0.0f).ok());
  ASSERT_TRUE(draw_caption_card(r, "", 0.0f).ok());
  EXPECT_EQ(r.frame_count, 91u);
  // Its time over, the next caption starts at once.
  ASSERT_TRUE(draw_caption_card(r, "fourth", 1.0f).ok());
  EXPECT_EQ(r.frame_count, 91u);
  EXPECT_EQ(r.caption_cues.back().start_frame, 91u);
}

TEST(RecordCaptionCard, StepsOutOfThePointersWay) {
  // "Set H to 0.3 m" at 1920 x 1080: a 276 x 80 card at x 822, low at 946;
  // the margin is 12 pixels.
  const struct {
    WindowRect target;
    WindowRect view;
    float raise;
  } cases[] = {
      {{0.45f, 0.9f, 0.05f, 0.05f}, {0.0f, 0.0f, 1.0f, 1.0f}, 1.0f},   // on the card
      {{0.1f, 0.1f, 0.05f, 0.05f}, {0.0f, 0.0f, 1.0f, 1.0f}, 0.0f},    // far away
      {{0.45f, 0.8f, 0.05f, 0.05f}, {0.0f, 0.0f, 1.0f, 1.0f}, 0.0f},   // above it: bottom at 918 < 946 - 12
      {{0.45f, 0.8f, 0.05f, 0.09f}, {0.0f, 0.0f, 1.0f, 1.0f}, 1.0f},   // reaching into the margin: 961
      {{0.0f, 0.9f, 0.4218f, 0.05f}, {0.0f, 0.0f, 1.0f, 1.0f}, 0.0f},  // left of it: right edge 809.9 < 810
      {{0.0f, 0.9f, 0.4225f, 0.05f}, {0.0f, 0.0f, 1.0f, 1.0f}, 1.0f},  // 811.2 > 810
      {{0.725f, 0.95f, 0.01f, 0.01f}, {0.5f, 0.5f, 0.5f, 0.5f}, 1.0f},  // through the zoomed view
      {{0.45f, 0.9f, 0.05f, 0.05f}, {0.5f, 0.5f, 0.5f, 0.5f}, 0.0f},   // out of the zoomed view
  };
  for (const auto& c : cases) {
    Recorder r = window_recording(1920, 1080);
    r.pointer_target = c.target;
    r.view_rect = c.view;
    ASSERT_TRUE(draw_caption_card(r, "Set H to 0.3 m", 2.0f).ok());
    ASSERT_EQ(r.caption_overlay->x, 822);
    ASSERT_EQ(r.caption_overlay->y_low, 946.0f);
    EXPECT_EQ(r.caption_overlay->raise, c.raise) << c.target[0] << "," << c.target[1] << " " << c.target[2] << "x"
                                                 << c.target[3];
  }
  Recorder none = window_recording(1920, 1080);
  ASSERT_TRUE(draw_caption_card(none, "Set H to 0.3 m", 2.0f).ok());
  EXPECT_EQ(none.caption_overlay->raise, 0.0f);
}

TEST(RecordCaptionCard, ThePicture) {
  Recorder r = window_recording(1920, 1080);
  ASSERT_TRUE(draw_caption_card(r, "Set H to 0.3 m", 2.0f).ok());
  const RgbaImage& card = r.caption_overlay->card;
  ASSERT_EQ(card.width, 276u);
  ASSERT_EQ(card.height, 80u);
  // The rounded corner is bare; the box is #0b0b10 at 0.86, premultiplied.
  EXPECT_EQ(pixel(card, 0, 0), (Rgba{0, 0, 0, 0}));
  EXPECT_EQ(pixel(card, 275, 79), (Rgba{0, 0, 0, 0}));
  const Rgba fill = pixel(card, 10, 40);
  EXPECT_NEAR(fill[3], 219, 1);
  expect_near(fill, {11 * 0.86, 11 * 0.86, 16 * 0.86}, 1.0, "box");
  // The accent stroke along the top edge.
  const Rgba edge = pixel(card, 138, 0);
  EXPECT_GT(edge[3], 200);
  EXPECT_GT(edge[0], 110);
  // White text inside the box, between the side margins.
  long white = 0;
  for (std::uint32_t y = 0; y < card.height; ++y)
    for (std::uint32_t x = 0; x < card.width; ++x) {
      const Rgba p = pixel(card, x, y);
      if (p[0] > 200 && p[1] > 200 && p[2] > 200) {
        ++white;
        EXPECT_GE(x, 28u);
        EXPECT_LT(x, 248u);
        EXPECT_GT(y, 20u);
        EXPECT_LT(y, 60u);
      }
    }
  EXPECT_GT(white, 100);
}

TEST(RecordCaptionCard, WiderThanTheFrame) {
  Recorder r = window_recording(100, 200);
  ASSERT_TRUE(draw_caption_card(r, "Supercalifragilistic", 1.0f).ok());
  const CaptionOverlay& o = *r.caption_overlay;
  EXPECT_EQ(o.card.width, 92u);
  EXPECT_EQ(o.x, 4);
  // The word runs on to the box's edge, where it is cut.
  long ink_at_edge = 0;
  for (std::uint32_t y = 0; y < o.card.height; ++y)
    for (std::uint32_t x = 84; x < 90; ++x) {
      const Rgba p = pixel(o.card, x, y);
      if (p[0] > 120 && p[1] > 120) ++ink_at_edge;
    }
  EXPECT_GT(ink_at_edge, 0);
}

TEST(RecordCaptionCard, TallerThanTheFrameIsDrawnAsFarAsItShows) {
  Recorder r = window_recording(320, 180);
  std::string words;
  for (int i = 0; i < 400; ++i) words += "word ";
  ASSERT_TRUE(draw_caption_card(r, words, 1.0f).ok());
  EXPECT_EQ(r.caption_overlay->card.height, 180u);
  EXPECT_EQ(r.caption_overlay->y_low, 0.0f);
}

TEST(RecordCaptionCard, Failures) {
  Recorder r = window_recording(320, 180);
  ASSERT_TRUE(draw_caption_card(r, "first", 1.0f).ok());
  // A character XML cannot hold is left out of the card, which is drawn.
  EXPECT_TRUE(draw_caption_card(r, "bell \x07 here", 1.0f).ok());
  EXPECT_EQ(r.frame_count, 30u);
  EXPECT_TRUE(r.caption_overlay);
  EXPECT_EQ(r.caption_cues.size(), 2u);

  // A frame that cannot be written stops the wait with its own error.
  const fs::path missing = fs::temp_directory_path() / "zu-cards-no-such-folder" / "deeper";
  Recorder failing = window_recording(64, 36);
  failing.output = ToFrames{missing, "ffconcat version 1.0\n", missing / "v.mp4", std::nullopt, 0, false};
  ASSERT_TRUE(draw_caption_card(failing, "first", 1.0f).ok());
  const TextResult<Ok> drawn = draw_caption_card(failing, "second", 1.0f);
  ASSERT_FALSE(drawn.ok());
  EXPECT_TRUE(drawn.message().starts_with("could not write " + (missing / "f000001.png").string())) << drawn.message();
  EXPECT_EQ(failing.caption_cues.size(), 1u);
}

TEST(RecordTitleCard, FramesAndFade) {
  const struct {
    float seconds;
    std::uint64_t frames;
  } cases[] = {{0.0f, 1}, {-2.0f, 1}, {NAN, 1}, {0.1f, 3}, {3.0f, 90}};
  for (const auto& c : cases) {
    Recorder r = window_recording(160, 90);
    ASSERT_TRUE(draw_title_card(r, "Weirs", "", c.seconds, std::nullopt).ok());
    EXPECT_EQ(r.frame_count, c.frames) << c.seconds;
    ASSERT_TRUE(r.title_fade);
    EXPECT_EQ(r.title_fade->ended_at, c.frames);
    EXPECT_EQ(r.title_fade->card.width, 160u);
    EXPECT_EQ(r.title_fade->card.height, 90u);
    EXPECT_EQ(r.last_key, fmt::format("title:{}:1000:true", frame_hash(r.title_fade->card.rgba)));
  }
}

// The frames of a light title card in a frames folder: fifteen fade frames,
// then the held card as one PNG.
TEST(RecordTitleCard, FadesInFromBlackThenFromTheWindow) {
  TempFolder dir("zu-cards-title");
  Recorder r = window_recording(160, 90, false);
  r.output = ToFrames{dir.path(), "ffconcat version 1.0\n", dir.path() / "v.mp4", std::nullopt, 0, false};
  r.highlight = HighlightRing{{0.1f, 0.1f, 0.2f, 0.2f}, 0, 100};
  r.click_mark = ClickMark{{0.5f, 0.5f}, 0};
  ASSERT_TRUE(draw_title_card(r, "Weirs", "", 3.0f, std::nullopt).ok());
  EXPECT_FALSE(r.highlight);
  EXPECT_FALSE(r.click_mark);
  EXPECT_EQ(r.frame_count, 90u);
  const auto& out = std::get<ToFrames>(r.output);
  EXPECT_EQ(out.frames_written, 15u);
  ASSERT_TRUE(out.pending);
  EXPECT_EQ(out.pending->repeats, 76u);
  // The light background #f6f4ef over black at i / 15.
  for (const int i : {1, 2, 8, 15}) {
    const double k = i / 15.0;
    expect_near(png_pixel(dir.path() / fmt::format("f{:06}.png", i), 0, 0), {246 * k, 244 * k, 239 * k}, 1.5,
                fmt::format("frame {}", i));
  }

  // A later card fades in from the window (green), not from black.
  Recorder later = window_recording(160, 90, false);
  later.frame_count = 5;
  later.last_frame = later.picture;
  ASSERT_TRUE(draw_title_card(later, "Weirs", "", 1.0f, std::nullopt).ok());
  EXPECT_EQ(later.last_key, fmt::format("title:{}:1000:false", frame_hash(later.title_fade->card.rgba)));
  TempFolder dir2("zu-cards-title-later");
  Recorder shown = window_recording(160, 90, false);
  shown.frame_count = 5;
  shown.output = ToFrames{dir2.path(), "ffconcat version 1.0\n", dir2.path() / "v.mp4", std::nullopt, 0, false};
  ASSERT_TRUE(draw_title_card(shown, "Weirs", "", 1.0f, std::nullopt).ok());
  // 1 s at 30: ten frames, a fade of ten; the first at 1/10 over green.
  expect_near(png_pixel(dir2.path() / "f000001.png", 0, 0), {246 * 0.1, 244 * 0.1 + 200 * 0.9, 239 * 0.1}, 1.5,
              "first frame over the window");
}

TEST(RecordTitleCard, ThemesAndParts) {
  const struct {
    bool dark;
    Rgba background, accent;
  } themes[] = {{true, {0x0b, 0x0b, 0x10, 255}, {0xf0, 0x34, 0x7a, 255}},
                {false, {0xf6, 0xf4, 0xef, 255}, {0xc8, 0x15, 0x5a, 255}}};
  for (const auto& t : themes) {
    Recorder r = window_recording(1920, 1080, t.dark);
    ASSERT_TRUE(draw_title_card(r, "Broad-crested weirs", "Discharge over a weir", 0.0f, std::nullopt).ok());
    const RgbaImage& card = r.title_fade->card;
    EXPECT_EQ(pixel(card, 0, 0), t.background);
    EXPECT_EQ(pixel(card, 1919, 1079), t.background);
    // The accent bar: 120 x 6 at (900, 551).
    EXPECT_EQ(pixel(card, 960, 554), t.accent);
    // Title text on the title's rows, nowhere near the corners.
    long text = 0;
    for (std::uint32_t y = 460; y < 540; ++y)
      for (std::uint32_t x = 0; x < 1920; ++x)
        if (pixel(card, x, y) != t.background) ++text;
    EXPECT_GT(text, 2000);
    for (const std::uint32_t y : {0u, 100u, 1000u})
      for (std::uint32_t x = 0; x < 1920; ++x) ASSERT_EQ(pixel(card, x, y), t.background) << x << "," << y;
  }
  // Without a subtitle there is no bar.
  Recorder bare = window_recording(1920, 1080, true);
  ASSERT_TRUE(draw_title_card(bare, "Broad-crested weirs", "", 0.0f, std::nullopt).ok());
  const std::vector<std::uint8_t>& bytes = bare.title_fade->card.rgba;
  for (std::size_t i = 0; i < bytes.size(); i += 4) {
    ASSERT_FALSE(bytes[i] == 0xf0 && bytes[i + 1] == 0x34 && bytes[i + 2] == 0x7a) << "accent at pixel " << i / 4;
  }
}

TEST(RecordTitleCard, WaitsForEarlierNarrationOnly) {
  const struct {
    const char* what;
    std::optional<std::uint64_t> cue_start;
    std::uint64_t until;
    std::uint64_t frames_after;  // one title frame included
  } cases[] = {
      {"its own narration plays over it", 10, 50, 11},
      {"an earlier narration finishes first", 4, 50, 51},
      {"no narration cue", std::nullopt, 50, 51},
      {"narration already over", 4, 6, 11},
  };
  for (const auto& c : cases) {
    Recorder r = window_recording(64, 36);
    r.frame_count = 10;
    r.last_frame = r.picture;
    r.narration_until = c.until;
    if (c.cue_start) r.narration_cues.push_back(Cue{*c.cue_start, c.until, "spoken"});
    ASSERT_TRUE(draw_title_card(r, "T", "", 0.0f, "Part one").ok()) << c.what;
    EXPECT_EQ(r.frame_count, c.frames_after) << c.what;
    ASSERT_EQ(r.chapters.size(), 1u);
    EXPECT_EQ(r.chapters[0].frame, c.frames_after - 1) << "the chapter starts with the card: " << c.what;
    EXPECT_EQ(r.chapters[0].title, "Part one");
  }
  // A blank chapter marks nothing; no chapter marks nothing.
  Recorder r = window_recording(64, 36);
  ASSERT_TRUE(draw_title_card(r, "T", "", 0.0f, " ").ok());
  ASSERT_TRUE(draw_title_card(r, "T", "", 0.0f, std::nullopt).ok());
  EXPECT_TRUE(r.chapters.empty());
}

TEST(RecordTitleCard, FinishesTheCaptionFirst) {
  Recorder r = window_recording(64, 36);
  ASSERT_TRUE(draw_caption_card(r, "before", 1.0f).ok());
  ASSERT_TRUE(draw_title_card(r, "T", "", 0.0f, std::nullopt).ok());
  EXPECT_EQ(r.frame_count, 31u);
  EXPECT_FALSE(r.caption_overlay);
}

TEST(RecordTitleCard, Failures) {
  // Characters XML cannot hold are left out of the card, which is drawn.
  Recorder r = window_recording(64, 36);
  EXPECT_TRUE(draw_title_card(r, "\x07" "bell", "", 1.0f, "Kept").ok());
  EXPECT_EQ(r.frame_count, 30u);
  ASSERT_EQ(r.chapters.size(), 1u);
  EXPECT_EQ(r.chapters[0].title, "Kept");
  EXPECT_TRUE(draw_title_card(r, "fine", "sub \x1b", 1.0f, std::nullopt).ok());

  Recorder empty;
  empty.frame_width = 0;
  empty.frame_height = 0;
  EXPECT_EQ(testing::failure_of(draw_title_card(empty, "T", "", 1.0f, std::nullopt)), "frame size");

  const fs::path missing = fs::temp_directory_path() / "zu-cards-no-such-folder" / "deeper";
  Recorder failing = window_recording(64, 36);
  failing.output = ToFrames{missing, "ffconcat version 1.0\n", missing / "v.mp4", std::nullopt, 0, false};
  const TextResult<Ok> drawn = draw_title_card(failing, "T", "", 1.0f, std::nullopt);
  ASSERT_FALSE(drawn.ok());
  EXPECT_TRUE(drawn.message().starts_with("could not write " + (missing / "f000001.png").string())) << drawn.message();
  EXPECT_FALSE(failing.title_fade);
}

// Random texts over small and large frames: the step succeeds or fails with
// the card's message, never anything else.
TEST(RecordCardsOnFrames, FuzzedTexts) {
#if defined(ZU_SANITIZED_BUILD)
  constexpr int kRounds = 10;
  constexpr int kWords = 1000;
#else
  constexpr int kRounds = 40;
  constexpr int kWords = 10000;
#endif
  const std::vector<std::string> pieces = {
      "weir", "\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D", "\xD9\x85\xD8\xB1\xD8\xAD\xD8\xA8\xD8\xA7", "e\xCC\x81\xCC\x81",
      "\xF0\x9F\x98\x80", "&", "<", ">", "\"", "'", "&amp;", "]]>", "\x01", "\x1f", "\t", "\n", " ", "\xE2\x80\xAE",
      "\xE4\xB8\xAD\xE6\x96\x87", "crest"};
  const std::array<std::array<std::uint32_t, 2>, 4> sizes = {{{8, 8}, {64, 36}, {320, 180}, {1280, 720}}};
  std::mt19937 random(172);
  for (int round = 0; round < kRounds; ++round) {
    std::string text;
    const int n = static_cast<int>(random() % 10);
    for (int i = 0; i < n; ++i) text += pieces[random() % pieces.size()];
    const auto size = sizes[random() % sizes.size()];
    Recorder r = window_recording(size[0], size[1], random() % 2 == 0);
    const TextResult<Ok> caption = draw_caption_card(r, text, 0.1f);
    if (!caption.ok()) {
      EXPECT_EQ(caption.message(), "the caption could not be drawn") << text;
    }
    const TextResult<Ok> title = draw_title_card(r, text, text, 0.05f, text);
    if (!title.ok()) {
      EXPECT_EQ(title.message(), "the title card could not be drawn") << text;
    }
  }
  // Ten thousand words on a caption; a tenth of that as a title and its
  // subtitle (each line of either is measured word by word).
  std::string many;
  for (int i = 0; i < kWords; ++i) many += "weir ";
  Recorder r = window_recording(1280, 720);
  EXPECT_TRUE(draw_caption_card(r, many, 0.1f).ok());
  EXPECT_EQ(r.caption_overlay->card.height, 720u);
  const std::string tenth = many.substr(0, many.size() / 10);
  EXPECT_TRUE(draw_title_card(r, tenth, tenth, 0.0f, std::nullopt).ok());
}

} // namespace
} // namespace zu::desktop::record
