//===- rasterize_test.cpp - Tests of rasterizing answer figures into pixels --===//
//
// Answer figures into pixels: the coordinate and theme passes worked as
// documented, real renders through librsvg with the embedded fonts, and the
// memory kept between figures giving the bytes a fresh render gives.
#include "compute/rasterize.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <cairo.h>
#include <librsvg/rsvg.h>

#include "support/non_regular_files.h"
#include "support/process_util.h"

namespace zu::desktop {
namespace {

TEST(Rasterize, PathsAndCoordinates) {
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

  EXPECT_EQ(rewrite_figure_text("fill:#8a879455;stroke:#85828f;color:#7f7c8a", true),
            "fill:#a19eac55;stroke:#b4b1bf;color:#b9b6c4");
  EXPECT_EQ(rewrite_figure_text("fill:#8a879455", false), "fill:#8a879455");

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
  EXPECT_EQ(raster_side(520.0f, 1e30f), 4096u);
}

std::size_t opaque_pixels(const RasterImage& image) {
  std::size_t n = 0;
  for (std::size_t i = 3; i < image.pixels.size(); i += 4) n += image.pixels[i] != 0 ? 1 : 0;
  return n;
}

TEST(Rasterize, RendersWithStraightAlpha) {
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
  EXPECT_EQ(image->svg_width, 20.0f);
  EXPECT_EQ(image->svg_height, 10.0f);
  ASSERT_EQ(image->pixels.size(), 40u * 20u * 4u);
  const std::uint8_t* red = &image->pixels[(5 * 40 + 5) * 4];
  EXPECT_EQ(red[0], 255);
  EXPECT_EQ(red[1], 0);
  EXPECT_EQ(red[2], 0);
  EXPECT_EQ(red[3], 255);
  // Half-covered blue comes back as full blue at half alpha, not darkened.
  const std::uint8_t* blue = &image->pixels[(5 * 40 + 30) * 4];
  EXPECT_EQ(blue[0], 0);
  EXPECT_EQ(blue[2], 255);
  EXPECT_NEAR(blue[3], 128, 1);
}

TEST(Rasterize, TextUsesTheEmbeddedFonts) {
  const char* svg = R"(<svg xmlns="http://www.w3.org/2000/svg" width="200" height="40">)"
                    R"(<text x="4" y="30" font-family="sans-serif" font-size="24" fill="#000">Depth 1.2 m</text></svg>)";
  const std::optional<RasterImage> image = rasterize_figure(svg, true, 1.0f);
  ASSERT_TRUE(image.has_value());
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
  const std::string png = ::testing::TempDir() + "zu-raster-red.png";
  {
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
  for (const std::string& href : std::vector<std::string>{png, "file://" + png, "http://127.0.0.1:9/x.png"}) {
    const std::string svg = R"(<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" )"
                            R"(width="8" height="8"><image width="8" height="8" xlink:href=")" + href + R"("/></svg>)";
    const std::optional<RasterImage> image = rasterize_figure(svg, false, 1.0f);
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
  if (bomb) {
    EXPECT_EQ(bomb->width, 10u);
  }

  // Deep nesting and huge sizes.
  std::string deep = R"(<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10">)";
  for (int i = 0; i < 100000; ++i) deep += "<g>";
  for (int i = 0; i < 100000; ++i) deep += "</g>";
  deep += "</svg>";
  (void)rasterize_figure(deep, false, 1.0f);
  const std::optional<RasterImage> huge =
      rasterize_figure(R"(<svg xmlns="http://www.w3.org/2000/svg" width="1e9" height="3"></svg>)", false, 1.0f);
  ASSERT_TRUE(huge.has_value());
  EXPECT_EQ(huge->width, 4096u);  // the width attribute is clamped first, then the side capped
  EXPECT_EQ(huge->height, 3u);
}

} // namespace
} // namespace zu::desktop

namespace zu::desktop {
namespace {

// [SECTION] Memory kept between figures draws what fresh memory draws

// The rasteriser done plainly: a fresh zero-filled surface for the figure,
// and the documented straight-alpha rule, c x 255 / a + 0.5 clamped and
// truncated, in floating point.
std::optional<RasterImage> plain_raster(std::string_view svg, bool dark, float scale) {
  const std::string text = rewrite_figure_text(svg, dark);
  use_svg_fonts_on_this_thread(SvgFonts::Figure);
  RsvgHandle* handle =
      rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(text.data()), text.size(), nullptr);
  if (!handle) return std::nullopt;
  gdouble w = 0, h = 0;
  if (!rsvg_handle_get_intrinsic_size_in_pixels(handle, &w, &h)) {
    g_object_unref(handle);
    return std::nullopt;
  }
  RasterImage image;
  image.svg_width = static_cast<float>(w);
  image.svg_height = static_cast<float>(h);
  image.width = raster_side(image.svg_width, scale);
  image.height = raster_side(image.svg_height, scale);
  cairo_surface_t* surface =
      cairo_image_surface_create(CAIRO_FORMAT_ARGB32, static_cast<int>(image.width), static_cast<int>(image.height));
  cairo_t* cr = cairo_create(surface);
  cairo_scale(cr, scale, scale);
  const RsvgRectangle viewport{0.0, 0.0, w, h};
  const bool drawn = rsvg_handle_render_document(handle, cr, &viewport, nullptr);
  cairo_destroy(cr);
  cairo_surface_flush(surface);
  g_object_unref(handle);
  if (!drawn) {
    cairo_surface_destroy(surface);
    return std::nullopt;
  }
  const unsigned char* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  for (std::uint32_t y = 0; y < image.height; ++y) {
    for (std::uint32_t x = 0; x < image.width; ++x) {
      std::uint32_t p;
      std::memcpy(&p, data + static_cast<std::size_t>(y) * stride + x * 4, 4);
      const double a = p >> 24;
      const double premultiplied[3] = {static_cast<double>((p >> 16) & 0xFF), static_cast<double>((p >> 8) & 0xFF),
                                       static_cast<double>(p & 0xFF)};
      for (double c : premultiplied) {
        const double straight = a == 0 ? 0.0 : a == 255 ? c : std::min(255.0, c * 255.0 / a + 0.5);
        image.pixels.push_back(static_cast<std::uint8_t>(straight));
      }
      image.pixels.push_back(static_cast<std::uint8_t>(a));
    }
  }
  cairo_surface_destroy(surface);
  return image;
}

// Text at several sizes, translucent fills and strokes, the style sheet's
// greys (changed by the dark theme): what an answer figure is made of.
std::string sample_figure(int width, int height) {
  std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(width) + "\" height=\"" +
                    std::to_string(height) + "\">";
  svg += "<rect x=\"2\" y=\"2\" width=\"" + std::to_string(width - 4) + "\" height=\"" + std::to_string(height - 4) +
         "\" fill=\"#8a879455\" stroke=\"#8a8794\"/>";
  svg += "<polyline points=\"0," + std::to_string(height) + " " + std::to_string(width / 3) + ",4 " +
         std::to_string(width) + "," + std::to_string(height / 2) +
         "\" fill=\"none\" stroke=\"#3b82f6\" stroke-opacity=\"0.6\" stroke-width=\"2.5\"/>";
  svg += "<circle cx=\"" + std::to_string(width / 2) + "\" cy=\"" + std::to_string(height / 2) +
         "\" r=\"6\" fill=\"#e11d48\" fill-opacity=\"0.35\"/>";
  svg += "<text x=\"6\" y=\"16\" font-size=\"11\" fill=\"#85828f\">Q = 1.25 m³/s</text>";
  svg += "<text x=\"6\" y=\"" + std::to_string(height - 6) +
         "\" font-size=\"14\" font-weight=\"bold\" fill=\"#7f7c8a\">Depth y (m)</text>";
  svg += "</svg>";
  return svg;
}

struct Job {
  std::string svg;
  bool dark;
  float scale;
};

// Large and small figures in turn, so each draws over memory a larger one
// has painted before; both themes; several scales.
std::vector<Job> mixed_jobs() {
  const std::string large = sample_figure(520, 340), small = sample_figure(60, 40), wide = sample_figure(700, 90);
  return {{large, true, 2.0f}, {small, false, 1.0f}, {wide, false, 2.0f}, {large, false, 1.0f},
          {small, true, 2.5f}, {large, false, 2.0f}, {wide, true, 1.0f}};
}

std::size_t differing_bytes(const RasterImage& a, const RasterImage& b) {
  if (a.pixels.size() != b.pixels.size()) return std::max(a.pixels.size(), b.pixels.size());
  std::size_t n = 0;
  for (std::size_t i = 0; i < a.pixels.size(); ++i) n += a.pixels[i] != b.pixels[i] ? 1 : 0;
  return n;
}

TEST(RasterizeKeptMemory, SameBytesAsAFreshRender) {
  const std::vector<Job> jobs = mixed_jobs();
  for (int round = 0; round < 2; ++round) {
    for (std::size_t i = 0; i < jobs.size(); ++i) {
      const std::optional<RasterImage> got = rasterize_figure(jobs[i].svg, jobs[i].dark, jobs[i].scale);
      const std::optional<RasterImage> want = plain_raster(jobs[i].svg, jobs[i].dark, jobs[i].scale);
      ASSERT_TRUE(got && want) << i;
      EXPECT_EQ(got->width, want->width) << i;
      EXPECT_EQ(got->height, want->height) << i;
      EXPECT_EQ(differing_bytes(*got, *want), 0u) << "job " << i << " round " << round;
    }
  }
  // A figure that fails to draw after one that drew leaves nothing behind.
  EXPECT_FALSE(rasterize_figure("<svg", false, 2.0f).has_value());
  const std::optional<RasterImage> after = rasterize_figure(jobs[1].svg, jobs[1].dark, jobs[1].scale);
  ASSERT_TRUE(after.has_value());
  EXPECT_EQ(differing_bytes(*after, *plain_raster(jobs[1].svg, jobs[1].dark, jobs[1].scale)), 0u);
}

// Workers are short-lived threads, several at once; each new one takes the
// fonts and memory a finished one gave back.
TEST(RasterizeKeptMemory, SameBytesFromShortLivedThreadsAtOnce) {
  const std::vector<Job> jobs = mixed_jobs();
  std::vector<RasterImage> want;
  for (const Job& j : jobs) want.push_back(*plain_raster(j.svg, j.dark, j.scale));
  std::atomic<std::size_t> wrong{0}, missing{0};
  for (int wave = 0; wave < 3; ++wave) {
    std::vector<std::thread> threads;
    for (int t = 0; t < 3; ++t) {
      threads.emplace_back([&, t] {
        for (std::size_t k = 0; k < jobs.size(); ++k) {
          const std::size_t i = (k + static_cast<std::size_t>(t) * 2) % jobs.size();
          const std::optional<RasterImage> got = rasterize_figure(jobs[i].svg, jobs[i].dark, jobs[i].scale);
          if (!got) ++missing;
          else if (differing_bytes(*got, want[i]) != 0) ++wrong;
        }
      });
    }
    for (std::thread& t : threads) t.join();
  }
  EXPECT_EQ(missing.load(), 0u);
  EXPECT_EQ(wrong.load(), 0u);
}

} // namespace
} // namespace zu::desktop

// [SECTION] Where the font files are placed

namespace zu::desktop {
namespace {

namespace fs = std::filesystem;

std::string face_bytes(const FontFace& face) {
  return std::string(reinterpret_cast<const char*>(face.data.data()), face.data.size());
}

// The paths a set was placed at hold its faces' bytes, in the set's order.
void expect_faces_at(const FontSet& set, const std::vector<std::string>& paths) {
  ASSERT_EQ(paths.size(), set.faces.size());
  for (std::size_t i = 0; i < paths.size(); ++i) EXPECT_TRUE(testing::read_text(paths[i]) == face_bytes(set.faces[i])) << paths[i];
}

// In a folder the files are written once and kept; a link at a face's name
// is replaced, never written through, and its target stays as it was.
TEST(FontFiles, KeptInTheFolderAndNeverThroughALink) {
  const fs::path dir = testing::fresh_folder("zu-font-files");
  const FontSet& set = load_figure_fonts();
  std::ofstream(dir / "victim.ttf") << "the user's file";
  fs::create_directories(dir / "fonts");
  fs::create_symlink(dir / "victim.ttf", dir / "fonts" / set.faces[0].file);
  TextResult<std::vector<std::string>> placed = place_font_files(set, dir / "fonts");
  ASSERT_TRUE(placed.ok()) << placed.message();
  EXPECT_EQ(placed.value()[0], (dir / "fonts" / set.faces[0].file).string());
  expect_faces_at(set, placed.value());
  EXPECT_EQ(testing::read_text(dir / "victim.ttf"), "the user's file");
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(dir / "fonts" / set.faces[0].file)));

  // Placed again: the same files, not written anew.
  struct stat before {};
  ASSERT_EQ(::stat(placed.value()[1].c_str(), &before), 0);
  TextResult<std::vector<std::string>> again = place_font_files(set, dir / "fonts");
  ASSERT_TRUE(again.ok());
  struct stat after {};
  ASSERT_EQ(::stat(again.value()[1].c_str(), &after), 0);
  EXPECT_EQ(before.st_ino, after.st_ino);
  fs::remove_all(dir);
}

// A FIFO (or any node but a file) at a face's name, or no folder at all:
// the set goes to memory files that only this process sees, nothing waits
// on the FIFO and the node stays as it was.
TEST(FontFiles, MemoryWhenTheFolderCannotTakeThem) {
  const fs::path dir = testing::fresh_folder("zu-font-memory");
  const FontSet& set = load_card_fonts();
  fs::create_directories(dir / "fonts");
  ASSERT_EQ(::mkfifo((dir / "fonts" / set.faces[2].file).c_str(), 0600), 0);
  const testing::NodeIdentity fifo = testing::node_identity(dir / "fonts" / set.faces[2].file);
  for (const std::optional<fs::path>& folder : {std::optional<fs::path>(dir / "fonts"), std::optional<fs::path>()}) {
    TextResult<std::vector<std::string>> placed = place_font_files(set, folder);
    ASSERT_TRUE(placed.ok()) << placed.message();
    for (const std::string& path : placed.value()) EXPECT_TRUE(path.starts_with("/proc/self/fd/")) << path;
    expect_faces_at(set, placed.value());
  }
  EXPECT_EQ(testing::node_identity(dir / "fonts" / set.faces[2].file), fifo);
  fs::remove_all(dir);
}

} // namespace
} // namespace zu::desktop
