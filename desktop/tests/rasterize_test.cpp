// Answer figures into pixels: the coordinate and theme passes worked as
// documented, and real renders through librsvg with the embedded fonts.
#include "compute/rasterize.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace zu::desktop {
namespace {

// Three levels are checked separately: one path string, a whole figure text whose attributes go
// through the path and number passes, and the number formatter behind the rewritten values.
TEST(Rasterize, PathsAndCoordinates) {
  // Simple paths (absolute M and L) are clipped to a box from -4000 to 4520 once a coordinate is
  // far enough out. In the four-point case the first segment is cut at x=4520, the second lies
  // wholly outside and vanishes, and the third re-enters at 4520,10, so it needs its own M. Paths
  // that are not simple keep their shape and only have each number limited to 100000 in size.
  const struct {
    const char* d;
    const char* rewritten;
  } paths[] = {
      {"M0,0 L10,10", "M0,0 L10,10"},                         // within +-3000: as written
      {"M0,0 L10000,0", "M0,0 L4520,0"},
      {"M-9000,-9000 L-8000,-8000", "M0,0"},                  // wholly outside the box
      {"M0,0 L10000,0 L10000,10 L0,10", "M0,0 L4520,0 M4520,10 L0,10"},
      {"M0,0 C200000,0 1,1 2,2", "M0,0 C100000,0 1,1 2,2"},   // a curve: not simple
      {"M0,0 l200000,5", "M0,0 l100000,5"},                   // relative: not simple
      {"M-5000-5000 L100,100", "M-4000,-4000 L100,100"},      // "-" starts a number
      {"M1e4,0 L0,0", "M4520,0 L0,0"},
      {"5,5 M0,0", "5,5 M0,0"},                                // a number before the command
  };
  for (const auto& c : paths) EXPECT_EQ(rewrite_path(c.d), c.rewritten) << c.d;

  // Only a double-quoted attribute that follows a blank is rewritten; everything else must come
  // back byte for byte. 1e999 overflows a double and becomes 0, while 200000.5 is finite and is
  // limited to 100000. Numbers already in range keep their spelling, as 2e-3 shows.
  const struct {
    const char* in;
    const char* out;
  } texts[] = {
      {R"(<rect x="1e999" y="200000.5" width="12.5"/>)", R"(<rect x="0" y="100000" width="12.5"/>)"},
      {"<rect\nx=\"1e999\"/>", "<rect\nx=\"1e999\"/>"},            // not after a blank
      {"<rect x='1e999'/>", "<rect x='1e999'/>"},                  // single quotes
      {R"x(<g transform="translate(200000,0)"/>)x", R"x(<g transform="translate(200000,0)"/>)x"},
      {R"(<polyline points="0,0 -300000,2e-3"/>)", R"(<polyline points="0,0 -100000,2e-3"/>)"},
      {R"(<rect x="5)", R"(<rect x="5)"},                          // no closing quote: copied
      {R"(<path d="M0,0 L10000,0" class="a"/>)", R"(<path d="M0,0 L4520,0" class="a"/>)"},
  };
  for (const auto& c : texts) EXPECT_EQ(rewrite_figure_text(c.in, false), c.out) << c.in;

  // The colour is swapped wherever it stands, and a trailing alpha pair such as 55 survives the
  // swap.
  EXPECT_EQ(rewrite_figure_text("fill:#8a879455;stroke:#85828f;color:#7f7c8a", true),
            "fill:#a19eac55;stroke:#b4b1bf;color:#b9b6c4");
  // With the flag off, the same colour must pass through untouched.
  EXPECT_EQ(rewrite_figure_text("fill:#8a879455", false), "fill:#8a879455");

  // At most two decimals, with trailing zeros dropped. A tiny negative rounds to zero but keeps
  // its sign, hence "-0".
  const struct {
    double x;
    const char* text;
  } numbers[] = {{12.5, "12.5"}, {3, "3"}, {100000, "100000"}, {-0.001, "-0"}, {0.004, "0"}, {-4520.126, "-4520.13"}};
  for (const auto& c : numbers) EXPECT_EQ(format_coordinate(c.x), c.text) << c.x;
}

TEST(Rasterize, PixelSizes) {
  EXPECT_EQ(raster_side(520.0f, 2.0f), 1040u);
  EXPECT_EQ(raster_side(340.5f, 1.0f), 341u);
  EXPECT_EQ(raster_side(520.0f, 0.0f), 1u);
  EXPECT_EQ(raster_side(520.0f, -3.0f), 1u);
  EXPECT_EQ(raster_side(520.0f, 100.0f), 4096u);
  // The product, about 5.2e32, does not fit an unsigned integer, so the limit has to apply before
  // the conversion.
  EXPECT_EQ(raster_side(520.0f, 1e30f), 4096u);
}

// Counts pixels with any alpha at all, so faint ones count too. Alpha is the fourth byte of each
// pixel, hence the start at 3 and the step of 4.
std::size_t opaque_pixels(const RasterImage& image) {
  std::size_t n = 0;
  for (std::size_t i = 3; i < image.pixels.size(); i += 4) n += image.pixels[i] != 0 ? 1 : 0;
  return n;
}

TEST(Rasterize, RendersWithStraightAlpha) {
  // Empty text, text that is not XML and a tag cut short all yield no image.
  EXPECT_FALSE(rasterize_figure("", false, 1.0f).has_value());
  EXPECT_FALSE(rasterize_figure("not xml at all", false, 1.0f).has_value());
  EXPECT_FALSE(rasterize_figure("<svg xmlns=\"http://www.w3.org/2000/svg\"", false, 1.0f).has_value());

  const char* svg = R"(<svg xmlns="http://www.w3.org/2000/svg" width="20" height="10">)"
                    R"(<rect x="0" y="0" width="10" height="10" fill="#ff0000"/>)"
                    R"(<rect x="10" y="0" width="10" height="10" fill="#0000ff" fill-opacity="0.5"/></svg>)";
  const std::optional<RasterImage> image = rasterize_figure(svg, false, 2.0f);
  ASSERT_TRUE(image.has_value());
  EXPECT_EQ(image->width, 40u);
  EXPECT_EQ(image->height, 20u);
  // The SVG size stays in figure units; only width and height carry the scale of 2.
  EXPECT_EQ(image->svg_width, 20.0f);
  EXPECT_EQ(image->svg_height, 10.0f);
  // An assertion rather than an expectation, because the pointers below index into this buffer.
  ASSERT_EQ(image->pixels.size(), 40u * 20u * 4u);
  // Row 5, column 5 of a 40-pixel-wide image, inside the left square. Column 30 below is x=15 in
  // figure units, inside the right one.
  const std::uint8_t* red = &image->pixels[(5 * 40 + 5) * 4];
  EXPECT_EQ(red[0], 255);
  EXPECT_EQ(red[1], 0);
  EXPECT_EQ(red[2], 0);
  EXPECT_EQ(red[3], 255);
  // Half-covered blue comes back as full blue at half alpha, not darkened.
  const std::uint8_t* blue = &image->pixels[(5 * 40 + 30) * 4];
  EXPECT_EQ(blue[0], 0);
  EXPECT_EQ(blue[2], 255);
  // Half of 255 is 127.5, so either rounding is accepted.
  EXPECT_NEAR(blue[3], 128, 1);
}

TEST(Rasterize, TextUsesTheEmbeddedFonts) {
  const char* svg = R"(<svg xmlns="http://www.w3.org/2000/svg" width="200" height="40">)"
                    R"(<text x="4" y="30" font-family="sans-serif" font-size="24" fill="#000">Depth 1.2 m</text></svg>)";
  const std::optional<RasterImage> image = rasterize_figure(svg, true, 1.0f);
  ASSERT_TRUE(image.has_value());
  // A count instead of exact pixels leaves room for differences in glyph shape and smoothing. If
  // no glyphs were drawn, the count would be 0.
  EXPECT_GT(opaque_pixels(*image), 200u);
}

} // namespace
} // namespace zu::desktop

namespace zu::desktop {
namespace {

// Hostile SVG gives no image or a bounded one, quickly, and never reads a
// file or the network.
TEST(Rasterize, HostileSvg) {
  // A red PNG on disk that an image reference tries to pull in.
  const std::string png = testing::TempDir() + "zu-raster-red.png";
  {
    // Shows that a plain red figure does render, so the blank results below cannot come from a
    // renderer that always fails.
    const char* svg_red = R"(<svg xmlns="http://www.w3.org/2000/svg" width="4" height="4"><rect width="4" height="4" fill="#f00"/></svg>)";
    ASSERT_TRUE(rasterize_figure(svg_red, false, 1.0f).has_value());
  }
  // The 67-byte smallest PNG of a red pixel.
  static const unsigned char kRedPng[] = {
      0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x48, 0x44, 0x52, 0x00,
      0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x08, 0x02, 0x00, 0x00, 0x00, 0x90, 0x77, 0x53, 0xDE, 0x00,
      0x00, 0x00, 0x0C, 0x49, 0x44, 0x41, 0x54, 0x08, 0xD7, 0x63, 0xF8, 0xCF, 0xC0, 0x00, 0x00, 0x03, 0x01,
      0x01, 0x00, 0x18, 0xDD, 0x8D, 0xB0, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4E, 0x44, 0xAE, 0x42, 0x60,
      0x82};
  std::FILE* f = std::fopen(png.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  std::fwrite(kRedPng, 1, sizeof kRedPng, f);
  std::fclose(f);
  // The same file as a bare path and as a file URL, then an HTTP address on the local machine.
  for (const std::string& href : std::vector<std::string>{png, "file://" + png, "http://127.0.0.1:9/x.png"}) {
    const std::string svg = R"(<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" )"
                            R"(width="8" height="8"><image width="8" height="8" xlink:href=")" + href + R"("/></svg>)";
    const std::optional<RasterImage> image = rasterize_figure(svg, false, 1.0f);
    // Refusing the figure is as good as drawing it blank. The image element is the only content,
    // so any visible pixel would have come from the reference.
    if (image) {
      EXPECT_EQ(opaque_pixels(*image), 0u) << href;
    }
  }
  std::remove(png.c_str());

  // Entity expansion.
  std::string laughs = "<?xml version=\"1.0\"?><!DOCTYPE svg [<!ENTITY a \"aaaaaaaaaa\">";
  for (char c = 'b'; c <= 'k'; ++c)
    laughs += std::string("<!ENTITY ") + c + " \"" + std::string(10, '&') + "\">";
  for (char c = 'b'; c <= 'k'; ++c) {
    std::string refs;
    for (int i = 0; i < 10; ++i) refs += std::string("&") + static_cast<char>(c - 1) + ";";
    laughs.replace(laughs.find(std::string("<!ENTITY ") + c + " \"") + 11, 10, refs);
  }
  laughs += "]><svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\"><text>&k;</text></svg>";
  const std::optional<RasterImage> bomb = rasterize_figure(laughs, false, 1.0f);
  // No image is acceptable; if there is one, it must keep the declared width.
  if (bomb) {
    EXPECT_EQ(bomb->width, 10u);
  }

  // Deep nesting and huge sizes.
  std::string deep = R"(<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10">)";
  // 100000 open groups would exhaust the stack of an unbounded recursive walk. The result is
  // discarded because the check is simply that the call returns.
  for (int i = 0; i < 100000; ++i) deep += "<g>";
  for (int i = 0; i < 100000; ++i) deep += "</g>";
  deep += "</svg>";
  (void)rasterize_figure(deep, false, 1.0f);
  const std::optional<RasterImage> huge =
      rasterize_figure(R"(<svg xmlns="http://www.w3.org/2000/svg" width="1e9" height="3"></svg>)", false, 1.0f);
  ASSERT_TRUE(huge.has_value());
  EXPECT_EQ(huge->width, 4096u);  // the width attribute is clamped first, then the side capped
  // Each side is capped on its own, so the height stays 3 and the proportions are not kept.
  EXPECT_EQ(huge->height, 3u);
}

} // namespace
} // namespace zu::desktop
