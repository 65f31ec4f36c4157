//===- record_compose_test.cpp - Composed frames: key, overlays, view fit --===//
//
// Overlays are checked by their properties (colours where a stroke must
// cover a pixel, untouched pixels around it, sizes along a row), not by whole
// pictures that would change with the rasteriser. The view fit is checked
// byte for byte against data/record_fit_frame.py.
//
#include "record/compose.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>

#include <fmt/format.h>

#include "record/frames.h"
#include "support/record_support.h"
#include "support/result_support.h"

namespace zu::desktop::record {
namespace {

namespace fs = std::filesystem;
using testing::solid_picture;
using Rgb = std::array<int, 3>;

constexpr Rgb kDarkAccent{0xf0, 0x34, 0x7a};
constexpr Rgb kLightAccent{0xc8, 0x15, 0x5a};

Recorder recorder(std::uint32_t width, std::uint32_t height, std::uint8_t grey) {
  TextResult<Recorder> r = start_recording(RecordingSettings{}, solid_picture(width, height, {grey, grey, grey, 255}));
  return std::move(r).value();
}

Rgb pixel(const Recorder& r, std::uint32_t x, std::uint32_t y) {
  const std::uint8_t* p = r.last_frame->data() + (std::size_t{y} * r.frame_width + x) * 4;
  EXPECT_EQ(p[3], 255) << "frames stay opaque";
  return {p[0], p[1], p[2]};
}

// src with the alpha over dst, per channel.
Rgb over(Rgb src, double alpha, Rgb dst) {
  Rgb out;
  for (int i = 0; i < 3; ++i) out[i] = static_cast<int>(std::lround(src[i] * alpha + dst[i] * (1 - alpha)));
  return out;
}

Rgb grey(int v) { return {v, v, v}; }

// Within `tolerance` on every channel (the rasteriser's 8-bit rounding).
::testing::AssertionResult near(Rgb got, Rgb want, int tolerance = 2) {
  for (int i = 0; i < 3; ++i) {
    if (std::abs(got[i] - want[i]) > tolerance) {
      return ::testing::AssertionFailure() << "got (" << got[0] << ", " << got[1] << ", " << got[2] << "), want ("
                                           << want[0] << ", " << want[1] << ", " << want[2] << ")";
    }
  }
  return ::testing::AssertionSuccess();
}

RgbaImage solid_card(std::uint32_t width, std::uint32_t height, std::array<std::uint8_t, 4> premultiplied) {
  return RgbaImage{testing::solid_pixels(width, height, premultiplied), width, height};
}

TextResult<Ok> record_at(Recorder& r, std::uint64_t frame) {
  r.frame_count = frame;
  return record_frame(r);
}

// The counts that time the effects, rounded half away from zero, at least 1.
TEST(RecordCompose, EffectLengths) {
  struct Row {
    std::uint32_t fps;
    std::uint64_t ramp, click, raise, fade;
  };
  for (const Row& row : {Row{30, 8, 11, 11, 15}, Row{1, 1, 1, 1, 1}, Row{2, 1, 1, 1, 1}, Row{120, 30, 42, 42, 60},
                         Row{60, 15, 21, 21, 30}}) {
    const EffectLengths l = effect_lengths(row.fps);
    EXPECT_EQ(l.ramp, row.ramp) << row.fps;
    EXPECT_EQ(l.click, row.click) << row.fps;
    EXPECT_EQ(l.raise_steps, row.raise) << row.fps;
    EXPECT_EQ(l.title_fade, row.fade) << row.fps;
  }
}

// At 1080 pixels high the scale is 1 and the arrow spans 22.5 x 36.25 from its tip.
TEST(RecordCompose, ScaleAndArrow) {
  const Recorder full = recorder(1920, 1080, 0);
  EXPECT_EQ(frame_scale(full), 1.0f);
  const std::vector<FramePoint> arrow = pointer_path(1.0f, {960, 540}, {0, 0});
  ASSERT_EQ(arrow.size(), 7u);
  EXPECT_EQ(arrow.front(), (FramePoint{960, 540}));
  float right = 0, bottom = 0;
  for (const FramePoint& p : arrow) {
    EXPECT_GE(p[0], 960.0f);
    EXPECT_GE(p[1], 540.0f);
    right = std::max(right, p[0] - 960);
    bottom = std::max(bottom, p[1] - 540);
  }
  EXPECT_FLOAT_EQ(right, 22.5f);
  EXPECT_FLOAT_EQ(bottom, 36.25f);
  // The shadow's offset moves every point; the scale multiplies the shape.
  const std::vector<FramePoint> shadow = pointer_path(2.0f, {10, 20}, {4, 6});
  EXPECT_EQ(shadow[1], (FramePoint{14, 26 + 25 * 2.5f}));
  EXPECT_EQ(shadow[6], (FramePoint{14 + 18 * 2.5f, 26 + 18 * 2.5f}));
  EXPECT_EQ(accent_colour(true), (std::array<std::uint8_t, 3>{0xf0, 0x34, 0x7a}));
  EXPECT_EQ(accent_colour(false), (std::array<std::uint8_t, 3>{0xc8, 0x15, 0x5a}));
}

// Window fractions land in frame pixels through the view.
TEST(RecordCompose, WindowToFrame) {
  Recorder r = recorder(200, 100, 0);
  EXPECT_EQ(window_to_frame(r, {0.5f, 0.25f}), (FramePoint{100, 25}));
  r.view_rect = {0.5f, 0.5f, 0.25f, 0.25f};
  EXPECT_EQ(window_to_frame(r, {0.625f, 0.5f}), (FramePoint{100, 0}));
  EXPECT_EQ(window_to_frame(r, {0.25f, 0.75f}), (FramePoint{-200, 100}));
}

// The ring's strength over a 45-frame ring at 30 fps, as the key carries it.
TEST(RecordCompose, RingStrengthOverItsLife) {
  Recorder r = recorder(64, 36, 50);
  r.highlight = HighlightRing{{0.25f, 0.25f, 0.5f, 0.5f}, 10, 55};
  for (std::uint64_t c = 8; c < 58; ++c) {
    ASSERT_TRUE(record_at(r, c).ok());
    const std::size_t at = r.last_key.find(":ring");
    if (c < 10 || c >= 55) {
      EXPECT_EQ(at, std::string::npos) << c;
      continue;
    }
    ASSERT_NE(at, std::string::npos) << c;
    const std::uint64_t k = c - 10;
    const char* want = k == 0 ? "0.000" : k == 1 || k == 44 ? "0.125" : k >= 8 && k <= 37 ? "1.000" : nullptr;
    const std::string strength = r.last_key.substr(r.last_key.find(':', at + 1) + 1, 5);
    if (want) { EXPECT_EQ(strength, want) << "frame " << k << " of the ring"; }
  }
}

// At full strength the 3-pixel stroke is the accent and the 9-pixel one
// shows it at 70/255; the corners are round; inside and outside stay.
TEST(RecordCompose, RingPixels) {
  struct Row {
    const char* name;
    bool dark;
    std::uint64_t frame;  // of a ring from 0 to 100
    int inner_alpha, outer_alpha;
  };
  for (const Row& row : {Row{"dark, full", true, 20, 255, 70}, Row{"light, full", false, 20, 255, 70},
                         Row{"dark, an eighth", true, 1, 31, 8}}) {
    Recorder r = recorder(1920, 1080, 40);
    r.dark_cards = row.dark;
    const Rgb accent = row.dark ? kDarkAccent : kLightAccent;
    // Frame pixels (480, 270) to (960, 540); grown by 6: the path's top edge
    // runs along y = 264 and its left edge along x = 474.
    r.highlight = HighlightRing{{0.25f, 0.25f, 0.25f, 0.25f}, 0, 100};
    ASSERT_TRUE(record_at(r, row.frame).ok());
    const Rgb outer = over(accent, row.outer_alpha / 255.0, grey(40));
    const Rgb both = over(accent, row.inner_alpha / 255.0, outer);
    EXPECT_TRUE(near(pixel(r, 700, 264), both)) << row.name;
    EXPECT_TRUE(near(pixel(r, 474, 400), both)) << row.name;
    EXPECT_TRUE(near(pixel(r, 700, 260), outer)) << row.name;
    EXPECT_TRUE(near(pixel(r, 470, 400), outer)) << row.name;
    EXPECT_EQ(pixel(r, 700, 257), grey(40)) << row.name;
    EXPECT_EQ(pixel(r, 700, 400), grey(40)) << row.name;
    // A square corner would cover this point; the rounded one does not.
    EXPECT_EQ(pixel(r, 470, 260), grey(40)) << row.name;
  }
}

// A click at c0 marks frames c0 to c0 + 10; the ring has radius 10 on the
// first, grows by 26/11 a frame and fades from alpha 220.
TEST(RecordCompose, ClickMark) {
  Recorder small = recorder(64, 36, 50);
  small.click_mark = ClickMark{{0.5f, 0.5f}, 5};
  for (std::uint64_t c = 0; c < 20; ++c) {
    ASSERT_TRUE(record_at(small, c).ok());
    EXPECT_EQ(small.last_key.find(":click") != std::string::npos, c >= 5 && c <= 15) << c;
  }
  struct Row {
    std::uint64_t frame;
    std::uint32_t covered_from, covered_to;  // offsets right of the centre fully covered
    std::uint32_t clear_in, clear_out;       // offsets left untouched
    int alpha;
  };
  // Radius 10 +- 1.75 on the first frame; 33.64 +- 1.75 on the eleventh.
  for (const Row& row : {Row{5, 9, 10, 6, 13, 220}, Row{15, 33, 34, 29, 37, 20}}) {
    Recorder r = recorder(1920, 1080, 40);
    r.click_mark = ClickMark{{0.5f, 0.5f}, 5};
    ASSERT_TRUE(record_at(r, row.frame).ok());
    for (std::uint32_t d = row.covered_from; d <= row.covered_to; ++d) {
      EXPECT_TRUE(near(pixel(r, 960 + d, 540), over(kDarkAccent, row.alpha / 255.0, grey(40)))) << row.frame << " +" << d;
      EXPECT_TRUE(near(pixel(r, 959 - d, 539), over(kDarkAccent, row.alpha / 255.0, grey(40)))) << row.frame << " -" << d;
    }
    EXPECT_EQ(pixel(r, 960 + row.clear_in, 540), grey(40)) << row.frame;
    EXPECT_EQ(pixel(r, 960 + row.clear_out, 540), grey(40)) << row.frame;
    EXPECT_EQ(pixel(r, 960, 540), grey(40)) << row.frame;
  }
  // Gone on c0 + 11.
  Recorder r = recorder(1920, 1080, 40);
  r.click_mark = ClickMark{{0.5f, 0.5f}, 5};
  ASSERT_TRUE(record_at(r, 16).ok());
  for (std::uint32_t d = 0; d < 40; ++d) EXPECT_EQ(pixel(r, 960 + d, 540), grey(40)) << d;
}

// A click set for a frame still to come is not drawn before it.
TEST(RecordCompose, ClickInTheFuture) {
  Recorder r = recorder(64, 36, 50);
  r.click_mark = ClickMark{{0.5f, 0.5f}, 30};
  ASSERT_TRUE(record_at(r, 29).ok());
  EXPECT_EQ(r.last_key.find(":click"), std::string::npos);
  EXPECT_EQ(r.last_frame, testing::solid_pixels(64, 36, {50, 50, 50, 255}));
}

// The pointer: a white body, its black shadow at 70/255 below and right, a
// dark outline along its edge; nothing when the pointer is not drawn.
TEST(RecordCompose, PointerPixels) {
  Recorder r = recorder(1920, 1080, 200);
  r.pointer = std::array{0.5f, 0.5f};  // tip at (960, 540)
  ASSERT_TRUE(record_frame(r).ok());
  EXPECT_TRUE(near(pixel(r, 963, 554), grey(255), 1));
  EXPECT_TRUE(near(pixel(r, 961, 545), grey(255), 1));
  EXPECT_TRUE(near(pixel(r, 963, 571), over({0, 0, 0}, 70 / 255.0, grey(200))));
  // Four fifths of this pixel lie under the 1.6-pixel outline of the left edge.
  EXPECT_TRUE(near(pixel(r, 959, 550), over({20, 20, 28}, 0.8, grey(200)), 8));
  // Right of the arrow and above its tip.
  EXPECT_EQ(pixel(r, 990, 545), grey(200));
  EXPECT_EQ(pixel(r, 960, 537), grey(200));

  Recorder hidden = recorder(1920, 1080, 200);
  hidden.pointer = std::array{0.5f, 0.5f};
  hidden.draw_pointer = false;
  ASSERT_TRUE(record_frame(hidden).ok());
  EXPECT_EQ(pixel(hidden, 963, 554), grey(200));
  EXPECT_EQ(pixel(hidden, 963, 571), grey(200));
}

// The last title card fades out over 15 frames: 15/16 at its end frame,
// 1/16 fourteen frames later, then gone and the fade cleared.
TEST(RecordCompose, TitleFade) {
  Recorder r = recorder(64, 36, 100);
  r.title_fade = TitleFade{solid_card(64, 36, {10, 200, 30, 255}), 20};
  struct Row {
    std::uint64_t frame;
    double opacity;  // 0: not drawn
    const char* key;
  };
  for (const Row& row : {Row{20, 15.0 / 16, ":fade0.9375"}, Row{21, 14.0 / 16, ":fade0.8750"},
                         Row{34, 1.0 / 16, ":fade0.0625"}, Row{35, 0, nullptr}}) {
    ASSERT_TRUE(record_at(r, row.frame).ok());
    if (!row.key) {
      EXPECT_EQ(r.title_fade, std::nullopt);
      EXPECT_EQ(r.last_key.find(":fade"), std::string::npos);
      EXPECT_EQ(pixel(r, 5, 5), grey(100));
      continue;
    }
    ASSERT_TRUE(r.title_fade.has_value()) << row.frame;
    EXPECT_NE(r.last_key.find(row.key), std::string::npos) << r.last_key;
    EXPECT_TRUE(near(pixel(r, 5, 5), over({10, 200, 30}, row.opacity, grey(100)), 1)) << row.frame;
    EXPECT_TRUE(near(pixel(r, 63, 35), over({10, 200, 30}, row.opacity, grey(100)), 1)) << row.frame;
  }
}

// Card pictures are premultiplied: a half-transparent green adds its bytes
// as they are over the half of the frame it leaves.
TEST(RecordCompose, DrawPicturePremultiplied) {
  struct Row {
    const char* name;
    std::int32_t x;
    float opacity;
    std::array<Rgb, 4> want;
  };
  const RgbaImage card{{0, 100, 0, 128, 50, 50, 50, 255}, 2, 1};
  const Row rows[] = {
      {"at 1", 1, 1.0f, {grey(100), Rgb{50, 150, 50}, grey(50), grey(100)}},
      {"half opacity", 1, 0.5f, {grey(100), Rgb{75, 125, 75}, grey(75), grey(100)}},
      {"cut at the left", -1, 1.0f, {grey(50), grey(100), grey(100), grey(100)}},
      {"cut at the right", 3, 1.0f, {grey(100), grey(100), grey(100), Rgb{50, 150, 50}}},
      {"opacity clamped", 1, 7.0f, {grey(100), Rgb{50, 150, 50}, grey(50), grey(100)}},
      {"no opacity", 1, -1.0f, {grey(100), grey(100), grey(100), grey(100)}},
      {"far right", std::numeric_limits<std::int32_t>::max(), 1.0f, {grey(100), grey(100), grey(100), grey(100)}},
      {"far left", std::numeric_limits<std::int32_t>::min(), 1.0f, {grey(100), grey(100), grey(100), grey(100)}},
  };
  for (const Row& row : rows) {
    std::vector<std::uint8_t> frame = testing::solid_pixels(4, 1, {100, 100, 100, 255});
    draw_picture(frame, 4, 1, card, row.x, 0, row.opacity);
    for (std::size_t i = 0; i < 4; ++i) {
      const Rgb got{frame[i * 4], frame[i * 4 + 1], frame[i * 4 + 2]};
      EXPECT_TRUE(near(got, row.want[i], 1)) << row.name << " pixel " << i;
      EXPECT_EQ(frame[i * 4 + 3], 255) << row.name;
    }
  }
  // A picture whose bytes do not cover its size, or a frame too short, is not drawn.
  std::vector<std::uint8_t> frame = testing::solid_pixels(4, 1, {100, 100, 100, 255});
  const std::vector<std::uint8_t> before = frame;
  draw_picture(frame, 4, 1, RgbaImage{{1, 2, 3, 255}, 2, 1}, 0, 0, 1.0f);
  draw_picture(frame, 8, 1, card, 0, 0, 1.0f);
  draw_picture(frame, 4, 1, RgbaImage{}, 0, 0, 1.0f);
  EXPECT_EQ(frame, before);
}

// A pointer target over the caption's low place raises it 1/11 a frame and
// holds it still at the top; without the target it comes down the same way.
TEST(RecordCompose, CaptionMovesOutOfTheWay) {
  Recorder r = recorder(64, 36, 30);
  // The card covers x 22..41, y 26..31 low and y 2..7 high.
  r.caption_overlay = CaptionOverlay{solid_card(20, 6, {250, 250, 250, 255}), 0, 1000, 22, 26.0f, 2.0f, 0.0f};
  r.pointer_target = WindowRect{0.5f, 0.8f, 0.05f, 0.05f};
  std::uint64_t c = 0;
  ASSERT_TRUE(record_at(r, c++).ok());
  EXPECT_FLOAT_EQ(r.caption_overlay->raise, 1.0f / 11);
  // First frame at 1/8 opacity.
  EXPECT_TRUE(near(pixel(r, 30, 26), over(grey(250), 1.0 / 8, grey(30)), 1));
  for (int k = 2; k <= 11; ++k) {
    ASSERT_TRUE(record_at(r, c++).ok());
    if (k < 11) { EXPECT_NEAR(r.caption_overlay->raise, k / 11.0, 1e-6) << k; }
    const float e = (3 - 2 * r.caption_overlay->raise) * r.caption_overlay->raise * r.caption_overlay->raise;
    const auto top = static_cast<std::uint32_t>(std::lround(26 - 24 * e));
    EXPECT_NE(pixel(r, 30, top), grey(30)) << k;
    if (top > 0) { EXPECT_EQ(pixel(r, 30, top - 1), grey(30)) << k; }
  }
  EXPECT_EQ(r.caption_overlay->raise, 1.0f);
  EXPECT_EQ(pixel(r, 30, 2), grey(250));
  EXPECT_EQ(pixel(r, 30, 7), grey(250));
  EXPECT_EQ(pixel(r, 30, 8), grey(30));
  EXPECT_EQ(pixel(r, 30, 28), grey(30));
  // Held at the top: the same key, the same frame.
  const std::string held = r.last_key;
  const std::uint64_t distinct = r.distinct_frames;
  for (int k = 0; k < 5; ++k) ASSERT_TRUE(record_at(r, c++).ok());
  EXPECT_EQ(r.caption_overlay->raise, 1.0f);
  EXPECT_EQ(r.last_key, held);
  EXPECT_EQ(r.distinct_frames, distinct);
  // The target moves away: down by 1/11 a frame.
  r.pointer_target = WindowRect{0.0f, 0.0f, 0.05f, 0.05f};
  for (int k = 10; k >= 0; --k) {
    ASSERT_TRUE(record_at(r, c++).ok());
    if (k > 0) { EXPECT_NEAR(r.caption_overlay->raise, k / 11.0, 1e-6) << k; }
  }
  EXPECT_EQ(r.caption_overlay->raise, 0.0f);
  EXPECT_EQ(pixel(r, 30, 26), grey(250));
  EXPECT_EQ(pixel(r, 30, 4), grey(30));
}

// The target test: within 12 s of the card at its low place, not beyond.
TEST(RecordCompose, TargetNearCaption) {
  Recorder r = recorder(1080, 1080, 0);  // scale 1: margin 12 pixels
  struct Row {
    const char* name;
    std::optional<WindowRect> target;  // in 1080ths
    bool near;
  };
  const auto px = [](float x, float y, float w, float h) { return WindowRect{x / 1080, y / 1080, w / 1080, h / 1080}; };
  // The card: x 400..600, y 900..980.
  const Row rows[] = {
      {"none", std::nullopt, false},
      {"on it", px(450, 920, 20, 20), true},
      {"11 above", px(450, 869, 20, 20), true},
      {"13 above", px(450, 867, 20, 20), false},
      {"11 below", px(450, 991, 20, 20), true},
      {"13 below", px(450, 993, 20, 20), false},
      {"11 left", px(369, 920, 20, 20), true},
      {"13 left", px(367, 920, 20, 20), false},
      {"11 right", px(611, 920, 20, 20), true},
      {"13 right", px(613, 920, 20, 20), false},
  };
  for (const Row& row : rows) {
    r.pointer_target = row.target;
    EXPECT_EQ(target_near_caption(r, 200, 80, 400, 900.0f), row.near) << row.name;
  }
}

// The raise follows the target on every frame of the overlay, shown or not.
TEST(RecordCompose, RaiseMovesBeforeTheCaptionShows) {
  Recorder r = recorder(64, 36, 30);
  r.caption_overlay = CaptionOverlay{solid_card(20, 6, {250, 250, 250, 255}), 50, 60, 22, 26.0f, 2.0f, 0.0f};
  r.pointer_target = WindowRect{0.5f, 0.8f, 0.05f, 0.05f};
  ASSERT_TRUE(record_at(r, 3).ok());
  EXPECT_FLOAT_EQ(r.caption_overlay->raise, 1.0f / 11);
  EXPECT_EQ(r.last_key.find(":cap"), std::string::npos);
  EXPECT_EQ(pixel(r, 30, 26), grey(30));
}

// Nothing changed: the same key, the last frame written again from the same
// buffer, and in a frames folder only a longer pending PNG.
TEST(RecordCompose, StillFrames) {
  const fs::path dir = testing::fresh_folder("zu-record-compose");
  Recorder r = recorder(64, 36, 30);
  ToFrames out;
  out.folder = dir;
  r.output = std::move(out);
  r.pointer = std::array{0.25f, 0.25f};
  ASSERT_TRUE(record_frame(r).ok());
  const std::string key = r.last_key;
  const std::uint8_t* buffer = r.last_frame->data();
  const std::uint64_t digest = r.digest;
  ASSERT_TRUE(record_frame(r).ok());
  ASSERT_TRUE(record_frame(r).ok());
  EXPECT_EQ(r.last_key, key);
  EXPECT_EQ(r.last_frame->data(), buffer);
  EXPECT_EQ(r.frame_count, 3u);
  EXPECT_EQ(r.distinct_frames, 1u);
  EXPECT_NE(r.digest, digest);
  const ToFrames& frames = std::get<ToFrames>(r.output);
  EXPECT_EQ(frames.frames_written, 1u);
  ASSERT_TRUE(frames.pending);
  EXPECT_EQ(frames.pending->repeats, 3u);
  EXPECT_TRUE(fs::exists(dir / "f000001.png"));
  EXPECT_FALSE(fs::exists(dir / "f000002.png"));
  fs::remove_all(dir);
}

// The still frame advances the digest as a copied frame would.
TEST(RecordCompose, StillFrameDigestAsWriteFrame) {
  Recorder a = recorder(64, 36, 30);
  Recorder b = recorder(64, 36, 30);
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(record_frame(a).ok());
  ASSERT_TRUE(record_frame(b).ok());
  for (int i = 0; i < 2; ++i) ASSERT_TRUE(write_frame(b, *b.last_frame, b.last_key).ok());
  EXPECT_EQ(a.digest, b.digest);
  EXPECT_EQ(a.frame_count, b.frame_count);
  EXPECT_EQ(a.distinct_frames, b.distinct_frames);
  Recorder empty = recorder(64, 36, 30);
  EXPECT_EQ(testing::failure_of(write_last_frame_again(empty)), "there is no frame to repeat");
}

// Each value drawn from changes the key.
TEST(RecordCompose, KeyChanges) {
  struct Row {
    const char* name;
    void (*change)(Recorder&);
  };
  const Row rows[] = {
      {"picture serial", [](Recorder& r) { set_window_picture(r, solid_picture(64, 36, {30, 30, 30, 255})); }},
      {"view", [](Recorder& r) { r.view_rect[0] = 0.01f; }},
      {"view size", [](Recorder& r) { r.view_rect[3] = 0.99f; }},
      {"pointer", [](Recorder& r) { r.pointer = std::array{0.25f, 0.2500001f}; }},
      {"no pointer", [](Recorder& r) { r.pointer.reset(); }},
      {"ring", [](Recorder& r) { r.highlight = HighlightRing{{0.1f, 0.1f, 0.2f, 0.2f}, 0, 100}; }},
      {"click", [](Recorder& r) { r.click_mark = ClickMark{{0.5f, 0.5f}, r.frame_count}; }},
      {"caption",
       [](Recorder& r) {
         r.caption_overlay = CaptionOverlay{solid_card(4, 4, {9, 9, 9, 255}), 0, 100, 0, 20.0f, 2.0f, 0.0f};
       }},
      {"fade", [](Recorder& r) { r.title_fade = TitleFade{solid_card(64, 36, {9, 9, 9, 255}), r.frame_count}; }},
      {"theme", [](Recorder& r) { r.dark_cards = false; }},
  };
  for (const Row& row : rows) {
    Recorder r = recorder(64, 36, 30);
    r.pointer = std::array{0.25f, 0.25f};
    ASSERT_TRUE(record_frame(r).ok());
    const std::string key = r.last_key;
    row.change(r);
    ASSERT_TRUE(record_frame(r).ok());
    EXPECT_NE(r.last_key, key) << row.name;
  }
}

// A ring, click or caption whose time has passed adds nothing to the key.
TEST(RecordCompose, PastEffectsLeaveTheKey) {
  Recorder plain = recorder(64, 36, 30);
  ASSERT_TRUE(record_at(plain, 200).ok());
  Recorder r = recorder(64, 36, 30);
  r.highlight = HighlightRing{{0.1f, 0.1f, 0.2f, 0.2f}, 0, 100};
  r.click_mark = ClickMark{{0.5f, 0.5f}, 10};
  r.caption_overlay = CaptionOverlay{solid_card(4, 4, {9, 9, 9, 255}), 0, 100, 0, 20.0f, 2.0f, 0.0f};
  ASSERT_TRUE(record_at(r, 200).ok());
  EXPECT_EQ(r.last_key, plain.last_key);
  EXPECT_EQ(r.last_frame, plain.last_frame);
}

// Rectangles and points far outside, of no size, or not numbers are drawn
// as far as they reach, or not at all; the frame keeps its size.
TEST(RecordCompose, OutlandishOverlays) {
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const WindowRect rects[] = {{nan, 0.5f, 0.1f, 0.1f}, {0.1f, 0.1f, inf, 0.1f}, {-1e30f, -1e30f, 2e30f, 2e30f},
                              {0.5f, 0.5f, -0.4f, -0.4f}, {0.5f, 0.5f, 0.0f, 0.0f}, {3.0f, 3.0f, 1.0f, 1.0f}};
  for (const WindowRect& rect : rects) {
    Recorder r = recorder(64, 36, 30);
    r.highlight = HighlightRing{rect, 0, 100};
    r.click_mark = ClickMark{{rect[0], rect[1]}, 0};
    r.pointer = std::array{rect[2], rect[3]};
    r.pointer_target = rect;
    r.caption_overlay = CaptionOverlay{solid_card(4, 4, {9, 9, 9, 255}), 0, 100, -5, nan, inf, 0.5f};
    r.title_fade = TitleFade{solid_card(64, 2, {9, 9, 9, 255}), 0};
    for (std::uint64_t c = 0; c < 12; ++c) ASSERT_TRUE(record_at(r, c).ok()) << rect[0] << " " << rect[2];
    EXPECT_EQ(r.last_frame->size(), 64u * 36 * 4);
  }
}

struct FitRow {
  const char* name;
  std::uint32_t pw, ph;
  WindowRect view;
  std::uint32_t w, h;
  const char* bytes;  // hex
};
constexpr FitRow kFitRows[] = {
#include "data/record_fit_frame.inc"
};

// The bytes of picture() in record_fit_frame.py.
WindowPicture test_picture(std::uint32_t pw, std::uint32_t ph) {
  WindowPicture p{pw, ph, {}};
  for (std::uint32_t j = 0; j < ph; ++j) {
    for (std::uint32_t i = 0; i < pw; ++i) {
      for (std::uint32_t ch = 0; ch < 3; ++ch) p.rgba.push_back(static_cast<std::uint8_t>((i * 37 + j * 101 + ch * 59 + (i * j) % 13) % 256));
      p.rgba.push_back(255);
    }
  }
  return p;
}

TEST(RecordFitFrame, MatchesTheIndependentTable) {
  for (const FitRow& row : kFitRows) {
    Recorder r = recorder(row.w, row.h, 0);
    set_window_picture(r, test_picture(row.pw, row.ph));
    r.view_rect = row.view;
    const std::vector<std::uint8_t> got = fit_frame(r);
    std::string hex;
    for (std::uint8_t b : got) hex += fmt::format("{:02x}", b);
    EXPECT_EQ(hex, row.bytes) << row.name;
  }
}

// A window of another size in full view is stretched over the frame.
TEST(RecordFitFrame, StretchedToTheFrame) {
  Recorder r = recorder(64, 36, 0);
  set_window_picture(r, WindowPicture{2, 1, {255, 0, 0, 255, 0, 0, 255, 255}});
  ASSERT_TRUE(record_frame(r).ok());
  EXPECT_EQ(r.last_frame->size(), 64u * 36 * 4);
  EXPECT_EQ(pixel(r, 0, 0), (Rgb{255, 0, 0}));
  EXPECT_EQ(pixel(r, 0, 35), (Rgb{255, 0, 0}));
  EXPECT_EQ(pixel(r, 63, 0), (Rgb{0, 0, 255}));
  EXPECT_EQ(pixel(r, 63, 35), (Rgb{0, 0, 255}));
  const Rgb middle = pixel(r, 32, 10);
  EXPECT_GT(middle[0], 0);
  EXPECT_GT(middle[2], 0);
}

// Pictures and frames the window never makes: no pixels to sample gives
// black, no frame gives no bytes.
TEST(RecordFitFrame, EmptySizes) {
  Recorder r = recorder(4, 2, 9);
  r.picture.clear();
  r.picture_width = 0;
  r.picture_height = 0;
  EXPECT_EQ(fit_frame(r), testing::solid_pixels(4, 2, {0, 0, 0, 255}));
  r.picture_width = 3;
  r.picture_height = 3;  // bytes short of the size
  EXPECT_EQ(fit_frame(r), testing::solid_pixels(4, 2, {0, 0, 0, 255}));
  r.frame_width = 0;
  EXPECT_TRUE(fit_frame(r).empty());
  // A view of no size samples one pixel rather than dividing by zero.
  Recorder z = recorder(4, 2, 9);
  z.view_rect = {0.5f, 0.5f, 0.0f, 0.0f};
  EXPECT_EQ(fit_frame(z), testing::solid_pixels(4, 2, {9, 9, 9, 255}));
  z.pointer = std::array{0.5f, 0.5f};
  z.click_mark = ClickMark{{0.5f, 0.5f}, 0};
  EXPECT_TRUE(record_frame(z).ok());
}

} // namespace
} // namespace zu::desktop::record
