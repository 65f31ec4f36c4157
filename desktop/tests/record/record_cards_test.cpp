//===- record_cards_test.cpp - Tests of SVG cards: escaping, measuring and rendering --===//
//
// SVG cards: escaping, measuring with the card fonts, fitting words into
// lines, and rendering a card document into premultiplied pixels.
#include "record/cards.h"

#include "compute/rasterize.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "zu/base/text.h"

namespace zu::desktop::record {
namespace {

// The pixel at (x, y) as R, G, B, A.
std::array<std::uint8_t, 4> pixel(const RgbaImage& image, std::uint32_t x, std::uint32_t y) {
  const std::size_t at = (std::size_t{y} * image.width + x) * 4;
  return {image.rgba[at], image.rgba[at + 1], image.rgba[at + 2], image.rgba[at + 3]};
}

using Rgba = std::array<std::uint8_t, 4>;

TEST(RecordCards, Escaping) {
  const struct {
    const char* in;
    const char* out;
  } cases[] = {
      {"&lt;", "&amp;lt;"},               // an entity is escaped again
      {"it's", "it's"},                   // the apostrophe passes
      {"a & b", "a &amp; b"},
      {"<svg>", "&lt;svg&gt;"},
      {"say \"hi\"", "say &quot;hi&quot;"},
      {"&amp;", "&amp;amp;"},
      {"", ""},
      {"\xC3\xA9\xE2\x80\x8F\xF0\x9F\x98\x80", "\xC3\xA9\xE2\x80\x8F\xF0\x9F\x98\x80"},  // é, RLM, emoji
      // What XML cannot hold is left out; tab, line feed, carriage return
      // and DEL stay.
      {"\x07" "bell", "bell"},
      {"a\x01\x08\x0b\x0c\x1b\x1f" "b", "ab"},
      {"a\tb\nc\rd\x7f", "a\tb\nc\rd\x7f"},
      {"\xEF\xBF\xBE" "x\xEF\xBF\xBF" "y\xEF\xBF\xBD\xEF\xBF\xBC", "xy\xEF\xBF\xBD\xEF\xBF\xBC"},  // U+FFFE, U+FFFF out
      {"<\x07&>", "&lt;&amp;&gt;"},
  };
  for (const auto& c : cases) EXPECT_EQ(xml_escape(c.in), c.out) << c.in;
}

TEST(RecordCards, BlankTextsMeasureNothingAndFitNoLine) {
  for (const char* blank : {"", " ", "\t\n  \r", "\xE3\x80\x80", "\xC2\xA0\xE2\x80\x83"}) {  // ideographic, nbsp, em space
    EXPECT_EQ(measure_text_width(blank, false, 34.0f), 0.0f) << blank;
    EXPECT_EQ(measure_text_width(blank, true, 70.0f), 0.0f) << blank;
    EXPECT_TRUE(fit_text_lines(blank, false, 34.0f, 500.0f).empty()) << blank;
  }
}

TEST(RecordCards, WidthsAreTheDrawnExtentOfTheGlyphs) {
  // The ampersand is measured as itself, and "&lt;" as its four characters.
  const float amp = measure_text_width("&", false, 34.0f);
  const float lt = measure_text_width("<", false, 34.0f);
  const float entity = measure_text_width("&lt;", false, 34.0f);
  EXPECT_GT(amp, 15.0f);
  EXPECT_GT(entity, amp + lt);
  // Wider with the size, and bold wider than regular.
  EXPECT_LT(measure_text_width("Hello", false, 12.0f), measure_text_width("Hello", false, 34.0f));
  EXPECT_LT(measure_text_width("Hello", false, 34.0f), measure_text_width("Hello", true, 34.0f));
  // Leading white space is not drawn, so it adds nothing on the left; the
  // untrimmed text still measures.
  EXPECT_EQ(measure_text_width("Hello", false, 34.0f), measure_text_width("Hello   ", false, 34.0f));
}

// Characters XML cannot hold are left out of the card, so they take no
// room in it either.
TEST(RecordCards, ForbiddenCharactersTakeNoRoom) {
  const struct {
    const char* text;
    const char* drawn;
  } cases[] = {
      {"a\x01" "b", "ab"},
      {"\x1b[0m", "[0m"},
      {"x\xEF\xBF\xBF", "x"},
      {"\xC3\xA9\x02\xC3\xA9", "\xC3\xA9\xC3\xA9"},
  };
  for (const auto& c : cases) {
    for (const float size : {12.0f, 34.0f}) {
      EXPECT_FLOAT_EQ(measure_text_width(c.text, false, size), measure_text_width(c.drawn, false, size))
          << c.text << " at " << size;
      EXPECT_GT(measure_text_width(c.text, false, size), 0.0f);
    }
  }
  // Sizes that draw nothing measure nothing.
  for (const float size : {-10.0f, 0.0f, NAN, -INFINITY, INFINITY}) {
    EXPECT_EQ(measure_text_width("Hello", false, size), 0.0f) << size;
    EXPECT_EQ(measure_text_width("a\x01", false, size), 0.0f) << size;
  }
}

TEST(RecordCards, FittingLines) {
  // A word wider than the limit stands alone, never broken.
  EXPECT_EQ(fit_text_lines("Supercalifragilistic", false, 34.0f, 10.0f),
            std::vector<std::string>{"Supercalifragilistic"});
  EXPECT_EQ(fit_text_lines("aa Supercalifragilistic bb", false, 34.0f, 60.0f),
            (std::vector<std::string>{"aa", "Supercalifragilistic", "bb"}));
  // The joined width exactly at the limit stays on one line; a pixel less
  // room (or any less) breaks it.
  const float joined = measure_text_width("weir crest", false, 34.0f);
  EXPECT_EQ(fit_text_lines("weir crest", false, 34.0f, joined), std::vector<std::string>{"weir crest"});
  EXPECT_EQ(fit_text_lines("weir crest", false, 34.0f, joined - 1.0f), (std::vector<std::string>{"weir", "crest"}));
  EXPECT_EQ(fit_text_lines("weir crest", false, 34.0f, std::nextafter(joined, 0.0f)),
            (std::vector<std::string>{"weir", "crest"}));
  // Breaks, tabs and runs of white space only separate words.
  EXPECT_EQ(fit_text_lines("  one\n\ntwo\tthree \xE2\x80\x83 four  ", false, 34.0f, 2000.0f),
            std::vector<std::string>{"one two three four"});
  EXPECT_EQ(fit_text_lines("one\ntwo", false, 34.0f, 1.0f), (std::vector<std::string>{"one", "two"}));
  // Bold lines are measured bold: a limit between the two widths.
  const float regular = measure_text_width("open channel", false, 34.0f);
  const float bold = measure_text_width("open channel", true, 34.0f);
  ASSERT_LT(regular, bold);
  const float between = (regular + bold) / 2.0f;
  EXPECT_EQ(fit_text_lines("open channel", false, 34.0f, between).size(), 1u);
  EXPECT_EQ(fit_text_lines("open channel", true, 34.0f, between).size(), 2u);
}

// Two squares: red at the top left, blue at the bottom right, of a 100 x 100
// document.
constexpr const char* kSquares =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"100\" height=\"100\">"
    "<rect x=\"0\" y=\"0\" width=\"50\" height=\"50\" fill=\"#ff0000\"/>"
    "<rect x=\"50\" y=\"50\" width=\"50\" height=\"50\" fill=\"#0000ff\"/></svg>";

TEST(RecordCards, RenderingKeepsTheDocumentsScale) {
  // Smaller than the document: cut at the right and bottom, not scaled.
  const std::optional<RgbaImage> cut = render_svg_card(kSquares, 60, 70);
  ASSERT_TRUE(cut);
  EXPECT_EQ(cut->width, 60u);
  EXPECT_EQ(cut->height, 70u);
  ASSERT_EQ(cut->rgba.size(), 60u * 70u * 4u);
  EXPECT_EQ(pixel(*cut, 10, 10), (Rgba{255, 0, 0, 255}));
  EXPECT_EQ(pixel(*cut, 45, 45), (Rgba{255, 0, 0, 255}));
  EXPECT_EQ(pixel(*cut, 55, 65), (Rgba{0, 0, 255, 255}));
  EXPECT_EQ(pixel(*cut, 55, 10), (Rgba{0, 0, 0, 0}));
  // Larger than the document: the rest stays transparent.
  const std::optional<RgbaImage> large = render_svg_card(kSquares, 150, 120);
  ASSERT_TRUE(large);
  EXPECT_EQ(pixel(*large, 99, 99), (Rgba{0, 0, 255, 255}));
  for (std::uint32_t y = 0; y < 120; ++y)
    for (std::uint32_t x = 0; x < 150; ++x)
      if (x >= 100 || y >= 100) {
        ASSERT_EQ(pixel(*large, x, y), (Rgba{0, 0, 0, 0})) << x << "," << y;
      }
  // A viewBox is the document's own scale and is kept.
  const std::optional<RgbaImage> boxed = render_svg_card(
      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"40\" height=\"40\" viewBox=\"0 0 20 20\">"
      "<rect x=\"10\" y=\"10\" width=\"10\" height=\"10\" fill=\"#00ff00\"/></svg>",
      40, 40);
  ASSERT_TRUE(boxed);
  EXPECT_EQ(pixel(*boxed, 25, 25), (Rgba{0, 255, 0, 255}));
  EXPECT_EQ(pixel(*boxed, 15, 15), (Rgba{0, 0, 0, 0}));
}

TEST(RecordCards, RenderingSizesAndRefusals) {
  const struct {
    std::uint32_t width, height, got_width, got_height;
  } sizes[] = {{0, 5, 1, 5}, {5, 0, 5, 1}, {0, 0, 1, 1}, {1, 1, 1, 1}};
  for (const auto& s : sizes) {
    const std::optional<RgbaImage> image = render_svg_card(kSquares, s.width, s.height);
    ASSERT_TRUE(image) << s.width << "x" << s.height;
    EXPECT_EQ(image->width, s.got_width);
    EXPECT_EQ(image->height, s.got_height);
    EXPECT_EQ(image->rgba.size(), std::size_t{s.got_width} * s.got_height * 4);
  }
  for (const char* bad : {"", "plain text", "<svg", "<svg xmlns=\"http://www.w3.org/2000/svg\"><text>a\x01</text></svg>",
                          "<svg xmlns=\"http://www.w3.org/2000/svg\"><text>&nbsp;</text></svg>", "<html/>"}) {
    EXPECT_FALSE(render_svg_card(bad, 10, 10)) << bad;
  }
  // A document of no size, or with nothing in it, is a transparent picture.
  for (const char* empty : {"<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"0\" height=\"0\"><rect width=\"5\" "
                            "height=\"5\"/></svg>",
                            "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\"/>"}) {
    const std::optional<RgbaImage> image = render_svg_card(empty, 4, 3);
    ASSERT_TRUE(image) << empty;
    EXPECT_EQ(image->rgba, std::vector<std::uint8_t>(4 * 3 * 4, 0)) << empty;
  }
  EXPECT_FALSE(render_svg_card(kSquares, 536'870'912u, 1));
  EXPECT_FALSE(render_svg_card(kSquares, 0xFFFFFFFFu, 1));
}

TEST(RecordCards, PicturesArePremultipliedAndUncoveredPixelsZero) {
  const std::optional<RgbaImage> image = render_svg_card(
      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"40\" height=\"20\">"
      "<rect x=\"10\" y=\"5\" width=\"20\" height=\"10\" fill=\"#ff8000\" fill-opacity=\"0.5\"/></svg>",
      40, 20);
  ASSERT_TRUE(image);
  const Rgba half = pixel(*image, 20, 10);
  EXPECT_NEAR(half[3], 128, 1);
  EXPECT_NEAR(half[0], 128, 1);  // 255 x 0.5
  EXPECT_NEAR(half[1], 64, 1);   // 128 x 0.5
  EXPECT_EQ(half[2], 0);
  for (std::uint32_t y = 0; y < 20; ++y)
    for (std::uint32_t x = 0; x < 40; ++x) {
      const bool inside = x >= 10 && x < 30 && y >= 5 && y < 15;
      if (!inside) {
        ASSERT_EQ(pixel(*image, x, y), (Rgba{0, 0, 0, 0})) << x << "," << y;
      }
    }
}

TEST(RecordCards, WidePicturesAreDrawnAcrossTiles) {
  // Wider than one drawing tile and than cairo's own limit of 32767: ink on
  // both sides of the tile edges lands where the document puts it.
  const std::optional<RgbaImage> image = render_svg_card(
      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"40000\" height=\"4\">"
      "<rect x=\"4090\" y=\"0\" width=\"12\" height=\"4\" fill=\"#ffffff\"/>"
      "<rect x=\"39990\" y=\"0\" width=\"10\" height=\"4\" fill=\"#00ff00\"/></svg>",
      40000, 4);
  ASSERT_TRUE(image);
  EXPECT_EQ(pixel(*image, 4090, 1), (Rgba{255, 255, 255, 255}));
  EXPECT_EQ(pixel(*image, 4095, 1), (Rgba{255, 255, 255, 255}));
  EXPECT_EQ(pixel(*image, 4096, 1), (Rgba{255, 255, 255, 255}));
  EXPECT_EQ(pixel(*image, 4101, 3), (Rgba{255, 255, 255, 255}));
  EXPECT_EQ(pixel(*image, 4102, 3), (Rgba{0, 0, 0, 0}));
  EXPECT_EQ(pixel(*image, 39999, 0), (Rgba{0, 255, 0, 255}));
  EXPECT_EQ(pixel(*image, 20000, 0), (Rgba{0, 0, 0, 0}));
}

TEST(RecordCards, TextIsDrawnWithTheCardFonts) {
  // A line drawn at x 0 inks up to its measured width, and not beyond it by
  // more than the anti-aliasing pixel.
  const float w = measure_text_width("Weir & crest", false, 34.0f);
  const std::string svg =
      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"400\" height=\"102\"><text x=\"0\" y=\"68\" font-family=\"" +
      std::string(kCardFamilies) + "\" font-size=\"34\" fill=\"#ffffff\">" + xml_escape("Weir & crest") +
      "</text></svg>";
  const std::optional<RgbaImage> image = render_svg_card(svg, 400, 102);
  ASSERT_TRUE(image);
  std::uint32_t right = 0;
  for (std::uint32_t y = 0; y < 102; ++y)
    for (std::uint32_t x = 0; x < 400; ++x)
      if (pixel(*image, x, y)[3] > 0) right = std::max(right, x + 1);
  EXPECT_NEAR(static_cast<float>(right), w, 1.0f);
}

TEST(RecordCards, ThreadsShareTheFontsAndMeasureAlike) {
  const float here = measure_text_width("Broad-crested weir", true, 70.0f);
  std::vector<float> there(4, -1.0f);
  std::vector<std::thread> threads;
  for (std::size_t i = 0; i < there.size(); ++i)
    threads.emplace_back([&there, i] { there[i] = measure_text_width("Broad-crested weir", true, 70.0f); });
  for (std::thread& t : threads) t.join();
  for (const float w : there) EXPECT_EQ(w, here);
}

TEST(RecordCards, FiguresAndCardsOnOneThreadKeepTheirOwnFonts) {
  // A figure's text is set in DejaVu Sans, a card's in Liberation Sans; one
  // thread drawing both in turn must not leave either with the other's.
  const std::string figure =
      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"200\" height=\"40\"><text x=\"2\" y=\"30\" "
      "font-family=\"sans-serif\" font-size=\"24\">Weir crest</text></svg>";
  const std::optional<RasterImage> figure_before = rasterize_figure(figure, false, 1.0f);
  const float card_first = measure_text_width("Weir crest", false, 24.0f);
  const std::optional<RasterImage> figure_after = rasterize_figure(figure, false, 1.0f);
  const float card_again = measure_text_width("Weir crest", false, 24.0f);
  ASSERT_TRUE(figure_before);
  ASSERT_TRUE(figure_after);
  EXPECT_EQ(figure_before->pixels, figure_after->pixels);
  EXPECT_EQ(card_first, card_again);
  // The two sets really differ: DejaVu Sans runs wider than Liberation Sans.
  std::uint32_t figure_right = 0;
  for (std::uint32_t y = 0; y < figure_after->height; ++y)
    for (std::uint32_t x = 0; x < figure_after->width; ++x)
      if (figure_after->pixels[(std::size_t{y} * figure_after->width + x) * 4 + 3] > 0) figure_right = std::max(figure_right, x + 1);
  EXPECT_GT(static_cast<float>(figure_right) - 2.0f, card_first + 5.0f);
}

// Random texts of every kind the scripts may hold: a picture or nothing,
// never a crash, and widths never negative.
TEST(RecordCards, FuzzedTexts) {
#if defined(ZU_SANITIZED_BUILD)
  constexpr int kRounds = 40;
#else
  constexpr int kRounds = 200;
#endif
  const std::vector<std::string> pieces = {
      "weir", "\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D", "\xD9\x85\xD8\xB1\xD8\xAD\xD8\xA8\xD8\xA7",  // Hebrew, Arabic
      "e\xCC\x81\xCC\x81\xCC\x81", "\xF0\x9F\x98\x80\xF0\x9F\x8C\x8A", "&", "<", ">", "\"", "'", "&lt;", "]]>",
      "<!--", "\x01", "\x1f", "\xEF\xBF\xBE", "\xFF\xFE", "\t", "\n", " ", "\xE2\x80\xAE", "\xE2\x80\x8B",
      "\xE4\xB8\xAD\xE6\x96\x87", "0.3 m\xC2\xB3/s"};
  std::mt19937 random(72);
  for (int round = 0; round < kRounds; ++round) {
    std::string text;
    const int n = static_cast<int>(random() % 12);
    for (int i = 0; i < n; ++i) text += pieces[random() % pieces.size()];
    const bool bold = random() % 2 == 0;
    const float size = static_cast<float>(random() % 100);
    const float w = measure_text_width(text, bold, size);
    ASSERT_GE(w, 0.0f) << text;
    ASSERT_FALSE(std::isnan(w)) << text;
    const std::vector<std::string> lines = fit_text_lines(text, bold, size, static_cast<float>(random() % 600));
    for (const std::string& line : lines) ASSERT_FALSE(line.empty());
    const std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"200\" height=\"60\"><text x=\"3\" y=\"40\" "
                            "font-family=\"" + std::string(kCardFamilies) + "\" font-size=\"30\">" +
                            xml_escape(text) + "</text></svg>";
    const std::optional<RgbaImage> image = render_svg_card(svg, 1 + random() % 300, 1 + random() % 80);
    if (image) {
      ASSERT_EQ(image->rgba.size(), std::size_t{image->width} * image->height * 4);
    }
  }
  // Thousands of words (ten thousand on a caption: record_cards_title_test)
  // fit into lines that hold them all, in order.
#if defined(ZU_SANITIZED_BUILD)
  constexpr int kWords = 400;
#else
  constexpr int kWords = 2000;
#endif
  std::string many;
  for (int i = 0; i < kWords; ++i) many += (i % 7 == 0 ? "\n" : " ") + std::string("w") + std::to_string(i % 10);
  const std::vector<std::string> lines = fit_text_lines(many, false, 23.0f, 700.0f);
  std::string joined;
  for (const std::string& line : lines) joined += (joined.empty() ? "" : " ") + line;
  std::string expected;
  for (int i = 0; i < kWords; ++i) expected += (i == 0 ? "" : " ") + std::string("w") + std::to_string(i % 10);
  EXPECT_EQ(joined, expected);
  EXPECT_GT(lines.size(), 10u);
}

} // namespace
} // namespace zu::desktop::record
