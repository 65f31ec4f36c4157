//===- record_cards_docs_test.cpp - Tests of the caption and title card documents --===//
//
// The caption and title card documents, byte for byte, against the texts
// that data/record_cards.py computes from the card formulas in 32-bit float
// arithmetic; the widths it takes as inputs are checked here to be what the
// renderer measures and, within its grids, the glyphs' extent in the font
// files.
#include "record/cards.h"
#include "record/title_cards.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "zu/base/utf8.h"

namespace zu::desktop::record {
namespace {

struct MeasuredWidth {
  bool bold;
  float size;
  const char* text;
  float width;        // what the renderer gives, the script's input
  double font_edge;   // the right edge from the font tables
};

struct CaptionCase {
  const char* text;
  std::uint32_t width, height;
  float box_width, box_height;
  std::int32_t x;
  float y_low, y_high;
  const char* svg;
};

struct TitleCase {
  const char* title;
  const char* subtitle;
  std::uint32_t width, height;
  bool dark;
  const char* svg;
};

struct FadeCase {
  float seconds;
  std::uint32_t fps;
  std::uint64_t frames, fade;
  std::vector<std::uint32_t> keys;
};

struct FloatText {
  float value;
  const char* text;
};

#include "data/record_cards.inc"

TEST(RecordCardDocuments, MeasuredWidths) {
  for (const MeasuredWidth& m : kMeasuredWidths) {
    const float w = measure_text_width(m.text, m.bold, m.size);
    EXPECT_EQ(w, m.width) << m.text << " at " << m.size << (m.bold ? " bold" : "");
    // Glyph positions on a 1/1024-pixel grid, outline extents in 1/64 pixel.
    EXPECT_NEAR(w, m.font_edge, static_cast<double>(utf8_length(m.text)) / 1024.0 + 1.0 / 64.0) << m.text;
  }
}

TEST(RecordCardDocuments, PlainFloats) {
  for (const FloatText& f : kFloatTexts) EXPECT_EQ(card_float_text(f.value), f.text) << f.value;
}

TEST(RecordCardDocuments, MeasuringProbe) {
  EXPECT_EQ(measure_probe_document("a & \"b\"", true, 34.0f),
            "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"20000\" height=\"102\"><text x=\"0\" y=\"68\" "
            "font-family=\"Liberation Sans, DejaVu Sans\" font-size=\"34\" font-weight=\"700\">a &amp; "
            "&quot;b&quot;</text></svg>");
  EXPECT_EQ(measure_probe_document(" x ", false, 22.5f),
            "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"20000\" height=\"67.5\"><text x=\"0\" y=\"45\" "
            "font-family=\"Liberation Sans, DejaVu Sans\" font-size=\"22.5\" font-weight=\"400\"> x </text></svg>");
}

TEST(RecordCardDocuments, CaptionDocuments) {
  for (const CaptionCase& c : kCaptionCases) {
    const CaptionLayout layout = caption_layout(c.text, c.width, c.height);
    EXPECT_EQ(layout.svg, c.svg) << c.text;
    EXPECT_EQ(layout.width, c.box_width) << c.text;
    EXPECT_EQ(layout.height, c.box_height) << c.text;

    // Placed in the frame where the script puts it.
    Recorder recorder;
    recorder.frame_width = c.width;
    recorder.frame_height = c.height;
    ASSERT_TRUE(draw_caption_card(recorder, c.text, 2.0f).ok()) << c.text;
    ASSERT_TRUE(recorder.caption_overlay);
    const CaptionOverlay& overlay = *recorder.caption_overlay;
    EXPECT_EQ(overlay.x, c.x) << c.text;
    EXPECT_EQ(overlay.y_low, c.y_low) << c.text;
    EXPECT_EQ(overlay.y_high, c.y_high) << c.text;
    EXPECT_EQ(overlay.card.width, static_cast<std::uint32_t>(c.box_width)) << c.text;
    EXPECT_EQ(overlay.card.height, static_cast<std::uint32_t>(c.box_height)) << c.text;
    EXPECT_EQ(overlay.raise, 0.0f);
    EXPECT_EQ(overlay.end_frame - overlay.start_frame, 60u);
  }
}

TEST(RecordCardDocuments, TitleDocuments) {
  for (const TitleCase& c : kTitleCases) {
    EXPECT_EQ(title_card_document(c.title, c.subtitle, c.width, c.height, c.dark), c.svg) << c.title << " / " << c.subtitle;
  }
}

TEST(RecordCardDocuments, FadeKeys) {
  for (const FadeCase& c : kFadeCases) {
    ASSERT_EQ(c.keys.size(), c.frames);
    for (std::uint64_t i = 1; i <= c.frames; ++i) {
      EXPECT_EQ(title_opacity_key(i, c.fade), c.keys[i - 1]) << c.seconds << " s at " << c.fps << ", frame " << i;
    }
  }
}

} // namespace
} // namespace zu::desktop::record
