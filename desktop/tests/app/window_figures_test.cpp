//===- window_figures_test.cpp - Tests of the figures card and enlarged-figure window --===//
//
// The figures card, its raster requests and textures, and the enlarged-
// figure window, in a GUI context with no window: the layout arithmetic
// (columns, tabs, raster widths, the enlarged scale) against
// data/window_figures_values.py, the straight-alpha upload, the rule that a
// slot is asked for a raster only when its width or theme changed (a
// figure that never renders starts one raster, not one a frame), and the
// regions, actions and keys of the card and the window.
#include <gtest/gtest.h>

#include <SDL_scancode.h>
#include <imgui.h>

#include <cmath>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "app/figure_parts.h"
#include "app/frame.h"
#include "app/page_drawing.h"
#include "app/page_parts.h"
#include "app/palette.h"
#include "app/start_work.h"
#include "math/math_fonts.h"
#include "support/window_frame_support.h"

namespace zu::desktop {
namespace {

#include "data/window_figures_values.inc"

// [SECTION] Arithmetic

TEST(FigureArithmetic, RasterWidthsAreMultiplesOf48UpTo4096) {
  for (const RasterWidthCase& c : kRasterWidthCases) {
    EXPECT_EQ(figure_raster_width(c.points, c.ppp), c.width) << c.points << " x " << c.ppp;
  }
  EXPECT_EQ(figure_raster_width(std::nanf(""), 1.0f), 96u);
}

TEST(FigureArithmetic, ColumnsAndTabs) {
  for (const GridCase& c : kGridCases) {
    const FigureGrid g = choose_figure_grid(c.count, c.width, c.height, {c.natural_width, c.natural_height});
    EXPECT_EQ(g.columns, c.columns) << c.count << " in " << c.width << " x " << c.height;
    EXPECT_EQ(g.tabs, c.tabs) << c.count << " in " << c.width << " x " << c.height;
  }
}

TEST(FigureArithmetic, TabLabelsCutAfter34Characters) {
  for (const LabelCase& c : kTabLabelCases) EXPECT_EQ(figure_tab_label(c.title), c.label) << c.title;
}

TEST(FigureArithmetic, EnlargedScale) {
  for (const ScaleCase& c : kScaleCases) {
    EXPECT_NEAR(enlarged_content_room(c.sw, 14.0f), c.room, 1e-3f) << c.sw;
    EXPECT_NEAR(enlarged_display_scale(c.fw, c.fh, c.sw, c.sh, c.room), c.scale, 1e-5f * c.scale)
        << c.fw << " x " << c.fh << " on " << c.sw << " x " << c.sh;
  }
}

// The header's controls, Close, Next, Previous and the count, by hand: one
// row at the right end while they fit; else Close alone above the pager,
// which wraps between its controls; a control wider than a row at its left.
TEST(FigureArithmetic, PagerRowsKeepEveryControlWhole) {
  struct Case {
    std::vector<float> widths;
    float row_width;
    std::vector<PagerPlace> places;
    float width;
  };
  const Case cases[] = {
      {{50, 60, 80, 40}, 400, {{350, 0}, {282, 0}, {194, 0}, {146, 0}}, 400},
      {{50, 60, 80, 40}, 254, {{204, 0}, {136, 0}, {48, 0}, {0, 0}}, 254},
      {{50, 60, 80, 40}, 253, {{203, 0}, {193, 1}, {105, 1}, {57, 1}}, 253},
      {{50, 60, 80, 40}, 150, {{100, 0}, {90, 2}, {2, 2}, {110, 1}}, 150},
      {{50, 60, 80, 40}, 70, {{20, 0}, {10, 3}, {0, 2}, {30, 1}}, 80},
      {{50}, 30, {{0, 0}}, 50},
      {{50}, 400, {{350, 0}}, 400},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row_width);
    const PagerLayout l = lay_out_pager(c.widths, c.row_width, 8.0f);
    ASSERT_EQ(l.places.size(), c.places.size());
    for (std::size_t i = 0; i < c.places.size(); ++i) {
      EXPECT_FLOAT_EQ(l.places[i].x, c.places[i].x) << i;
      EXPECT_EQ(l.places[i].row, c.places[i].row) << i;
    }
    EXPECT_FLOAT_EQ(l.width, c.width);
    std::size_t rows = 0;
    for (const PagerPlace& p : c.places) rows = std::max(rows, p.row + 1);
    EXPECT_EQ(l.rows, rows);
  }
}

// Over random widths and rows: no control starts left of the header or
// overlaps another of its row, each keeps inside its row unless it alone
// is wider, Close stands at the first row's right end, and the pager keeps
// its order (the count, Previous, Next) reading left to right, top to bottom.
TEST(FigureArithmetic, PagerRowsHoldForAnyWidths) {
  std::mt19937 rng(12345);
  const auto next = [&rng](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
  for (int n = 0; n < 2000; ++n) {
    std::vector<float> widths{next(30, 120)};
    if (n % 5 != 0) {
      for (int i = 0; i < 3; ++i) widths.push_back(next(20, 160));
    }
    const float row = next(10, 600);
    const PagerLayout l = lay_out_pager(widths, row, 8.0f);
    ASSERT_EQ(l.places.size(), widths.size());
    for (std::size_t i = 0; i < widths.size(); ++i) {
      const PagerPlace& a = l.places[i];
      ASSERT_GE(a.x, 0.0f);
      if (widths[i] <= row) {
        ASSERT_LE(a.x + widths[i], row + 1e-3f) << n << " " << i;
      } else {
        ASSERT_EQ(a.x, 0.0f);
      }
      ASSERT_LE(a.x + widths[i], l.width + 1e-3f);
      for (std::size_t j = i + 1; j < widths.size(); ++j) {
        const PagerPlace& b = l.places[j];
        if (a.row != b.row) continue;
        ASSERT_TRUE(a.x >= b.x + widths[j] || b.x >= a.x + widths[i]) << n << ": " << i << " and " << j;
      }
    }
    EXPECT_EQ(l.places[0].row, 0u);
    if (widths[0] <= row) {
      EXPECT_NEAR(l.places[0].x + widths[0], row, 1e-3f);
    }
    for (std::size_t i = 2; i < widths.size(); ++i) {
      const PagerPlace& right = l.places[i - 1];
      const PagerPlace& left = l.places[i];
      ASSERT_TRUE(left.row < right.row || (left.row == right.row && left.x < right.x)) << n << " " << i;
    }
  }
}

TEST(FigureArithmetic, StatusTexts) {
  CapabilityPage page;
  EXPECT_EQ(figures_status_text(page), "The figures appear with the answer.");
  page.result = ComputeResult{};
  EXPECT_EQ(figures_status_text(page), "No figure: these inputs were not computed.");
  page.result->solved = true;
  EXPECT_EQ(figures_status_text(page), "No figure is drawn for these inputs.");
  page.computing = true;
  EXPECT_EQ(figures_status_text(page), "Drawing the figures");
}

// [SECTION] Pixels and textures

struct CapturingHost final : GuiHost {
  std::vector<std::pair<std::string, RasterImage>> uploads;
  void request_repaint() override {}
  void request_repaint_after(std::chrono::milliseconds) override {}
  TextureHandle upload_texture(std::string_view name, const RasterImage& image) override {
    uploads.emplace_back(std::string(name), image);
    return std::make_shared<testing::FakeTexture>(std::string(name));
  }
  void copy_to_clipboard(std::string_view) override {}
  void set_window_size(float, float) override {}
};

// Both ImGui back ends blend straight alpha, so the rasteriser's pixels,
// partly transparent ones included, reach the host as they are.
TEST(FigureTextures, UploadKeepsStraightAlphaAndChecksTheBufferLength) {
  RasterImage image;
  image.width = static_cast<std::uint32_t>(std::size(kPixelCases));
  image.height = 1;
  for (const PixelCase& c : kPixelCases) image.pixels.insert(image.pixels.end(), c.straight, c.straight + 4);
  CapturingHost host;
  ASSERT_TRUE(upload_figure_texture(host, "fig-3-1-true", image));
  ASSERT_EQ(host.uploads.size(), 1u);
  EXPECT_EQ(host.uploads[0].first, "fig-3-1-true");
  const RasterImage& got = host.uploads[0].second;
  EXPECT_EQ(got.width, image.width);
  EXPECT_EQ(got.height, 1u);
  ASSERT_EQ(got.pixels.size(), std::size(kPixelCases) * 4);
  for (std::size_t i = 0; i < std::size(kPixelCases); ++i) {
    for (int k = 0; k < 4; ++k) {
      EXPECT_EQ(got.pixels[i * 4 + k], kPixelCases[i].straight[k]) << "pixel " << i << " channel " << k;
    }
  }
  // A buffer one byte short or long, or an empty image, is not uploaded.
  for (int delta : {-1, 1}) {
    RasterImage bad = image;
    bad.pixels.resize(bad.pixels.size() + delta);
    EXPECT_FALSE(upload_figure_texture(host, "bad", bad));
  }
  RasterImage empty;
  EXPECT_FALSE(upload_figure_texture(host, "empty", empty));
  EXPECT_EQ(host.uploads.size(), 1u);
}

// [SECTION] The card and its rasters in a frame

class FiguresCard : public testing::FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    DesktopApp& app = make();
    held_.jobs.clear();  // the warm-up
    open_first_capability();
    app.compute_generation = 7;
    app.spawn = [this](std::function<void()> job) {
      ++spawned_;
      if (!spawn_works_) return false;
      held_.jobs.push_back(std::move(job));
      return true;
    };
  }

  CapabilityPage& page() { return *app_->page(); }

  void add_figures(std::size_t n, const std::string& svg = "<svg xmlns='http://www.w3.org/2000/svg'/>") {
    for (std::size_t i = 0; i < n; ++i) {
      PageFigure f;
      f.title = "Figure " + std::to_string(i + 1);
      f.caption = "Caption " + std::to_string(i + 1);
      f.svg = svg;
      page().figures.push_back(std::move(f));
    }
  }

  // One frame with only the figures card in `rect`, the pointer at `mouse`.
  PageOutput card_frame(const Rect& rect, ImVec2 mouse = ImVec2(-1, -1), bool down = false) {
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = ImVec2(1600, 1000);
    io.DeltaTime = 1.0f / 60.0f;
    io.MousePos = mouse;
    io.MouseDown[0] = down;
    ImGui::NewFrame();
    app_->screen = ScreenReport{};
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(ImVec2(1600, 1000));
    ImGui::Begin("page", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoBackground);
    PageOutput out;
    figures_section(*app_, make_palette(app_->dark), rect, page(), out);
    ImGui::End();
    ImGui::Render();
    io.MouseDown[0] = false;
    return out;
  }

  // Runs the held raster jobs and hands their answers to the page.
  void deliver() {
    held_.run_all();
    for (WorkerMessage& m : app_->worker_rx->drain()) {
      if (auto* r = std::get_if<FigureRaster>(&m)) take_figure_raster(*app_, *r);
    }
  }

  int spawned_ = 0;
  bool spawn_works_ = true;
};

// Two figures in an area about 600 wide and 400 high sit side by side, 294
// points each, and ask for 336-pixel rasters; nothing is shown as tabs.
TEST_F(FiguresCard, TwoFiguresShareARow) {
  add_figures(2);
  const Rect rect{100, 50, 100 + 600 + 36, 520};
  card_frame(rect);
  const auto& regions = app_->screen.regions;
  ASSERT_TRUE(regions.contains("figures"));
  ASSERT_TRUE(regions.contains("figure:1"));
  ASSERT_TRUE(regions.contains("figure:2"));
  const Rect a = regions.at("figure:1");
  const Rect b = regions.at("figure:2");
  // The area's height from the layout: the first image starts 24 below it.
  const float H = (rect.bottom - 14.0f) - (a.top - 24.0f);
  ASSERT_GT(H, 380.0f);
  ASSERT_LT(H, 420.0f);
  EXPECT_FLOAT_EQ(a.width(), 294.0f);
  EXPECT_FLOAT_EQ(a.top, b.top);
  EXPECT_FLOAT_EQ(a.left, 118.0f);
  EXPECT_FLOAT_EQ(b.left, 118.0f + 294.0f + 12.0f);
  EXPECT_FALSE(app_->screen.figures_as_tabs);
  EXPECT_FALSE(regions.contains("figure_tab:1"));
  for (const PageFigure& f : page().figures) {
    EXPECT_TRUE(f.card_slot.waiting);
    EXPECT_EQ(f.card_slot.requested_width, 336u);
    EXPECT_EQ(f.card_slot.requested_dark, app_->dark);
  }
  EXPECT_EQ(spawned_, 2);
}

// The page's figures are rastered at the zoom: the same 294-point cells ask
// for three and four times as many pixels (882 and 1176, taken up to
// multiples of 48), never more than the rasteriser's 4096.
TEST_F(FiguresCard, RastersFollowTheZoom) {
  struct Case {
    float zoom;
    Rect card;
    std::uint32_t pixels;
  };
  // The last card holds two columns of 1194 points: 4776 pixels at 4.
  const Case cases[] = {{3.0f, Rect{100, 50, 736, 520}, 912u},
                        {4.0f, Rect{100, 50, 736, 520}, 1200u},
                        {4.0f, Rect{0, 0, 2436, 1500}, 4096u}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.zoom);
    page().figures.clear();
    add_figures(2);
    ImGui::GetIO().DisplayFramebufferScale = ImVec2(c.zoom, c.zoom);
    card_frame(c.card);
    for (const PageFigure& f : page().figures) EXPECT_EQ(f.card_slot.requested_width, c.pixels);
    ImGui::GetIO().DisplayFramebufferScale = ImVec2(1.0f, 1.0f);
  }
}

// Four figures in 400 x 300 show as four tabs and one figure; a click on a
// tab picks that figure, a click on the figure enlarges it.
TEST_F(FiguresCard, FourFiguresInASmallAreaShowAsTabs) {
  add_figures(4);
  page().selected_figure = 2;
  const Rect rect{0, 0, 400 + 36, 300 + 60};
  card_frame(rect);
  EXPECT_TRUE(app_->screen.figures_as_tabs);
  const auto& regions = app_->screen.regions;
  for (int i = 1; i <= 4; ++i) EXPECT_TRUE(regions.contains("figure_tab:" + std::to_string(i))) << i;
  EXPECT_TRUE(regions.contains("figure:3"));
  EXPECT_FALSE(regions.contains("figure:1"));
  EXPECT_EQ(spawned_, 1);  // only the figure on show

  const Rect tab = regions.at("figure_tab:2");
  const ImVec2 at((tab.left + tab.right) / 2, (tab.top + tab.bottom) / 2);
  card_frame(rect, at);
  card_frame(rect, at, true);
  PageOutput out = card_frame(rect, at);
  ASSERT_EQ(out.actions.size(), 1u);
  const auto* figure = std::get_if<action::Figure>(&out.actions[0]);
  ASSERT_NE(figure, nullptr);
  EXPECT_EQ(figure->item, action::ItemRef(std::uint64_t{2}));

  const Rect fig = app_->screen.regions.at("figure:3");
  const ImVec2 on((fig.left + fig.right) / 2, (fig.top + fig.bottom) / 2);
  card_frame(rect, on);
  card_frame(rect, on, true);
  out = card_frame(rect, on);
  ASSERT_EQ(out.actions.size(), 1u);
  const auto* enlarge = std::get_if<action::Enlarge>(&out.actions[0]);
  ASSERT_NE(enlarge, nullptr);
  EXPECT_EQ(enlarge->item, action::ItemRef(std::uint64_t{3}));
}

// With no figures and no compute: only the card's region.
TEST_F(FiguresCard, NoFiguresRecordOnlyTheCard) {
  card_frame(Rect{0, 0, 500, 300});
  EXPECT_TRUE(app_->screen.regions.contains("figures"));
  for (const auto& [name, r] : app_->screen.regions) {
    if (name.rfind("figure", 0) == 0) { EXPECT_EQ(name, "figures"); }
  }
  EXPECT_EQ(spawned_, 0);
}

// A figure whose raster always fails is asked once per width and theme,
// not once a frame; it shows as not drawn. A theme switch asks again.
TEST_F(FiguresCard, AFailingFigureIsNotAskedEveryFrame) {
  add_figures(1, "this is not SVG");
  const Rect rect{0, 0, 636, 480};
  for (int i = 0; i < 8; ++i) {
    card_frame(rect);
    deliver();
  }
  EXPECT_EQ(spawned_, 1);
  const TextureSlot& slot = page().figures[0].card_slot;
  EXPECT_FALSE(slot.waiting);
  EXPECT_FALSE(slot.texture);
  EXPECT_EQ(slot.width, slot.requested_width);
  app_->dark = !app_->dark;
  for (int i = 0; i < 4; ++i) {
    card_frame(rect);
    deliver();
  }
  EXPECT_EQ(spawned_, 2);
}

// A raster that renders becomes the card's texture under its name; a theme
// switch asks again while the old texture stays; answers of an older
// compute, or for a figure that is gone, change nothing.
TEST_F(FiguresCard, RastersReplaceTexturesOfTheCurrentCompute) {
  add_figures(1);
  const Rect rect{0, 0, 636, 480};
  card_frame(rect);
  const std::uint32_t width = page().figures[0].card_slot.requested_width;
  RasterImage image;
  image.width = 2;
  image.height = 1;
  image.pixels.assign(8, 255);
  take_figure_raster(*app_, FigureRaster{image, 6, 0, width, false, app_->dark});  // older compute
  take_figure_raster(*app_, FigureRaster{image, 7, 3, width, false, app_->dark});  // no such figure
  EXPECT_TRUE(page().figures[0].card_slot.waiting);
  EXPECT_TRUE(host_->uploads.empty());
  held_.jobs.clear();
  take_figure_raster(*app_, FigureRaster{image, 7, 0, width, false, app_->dark});
  ASSERT_EQ(host_->uploads.size(), 1u);
  EXPECT_EQ(host_->uploads[0], "fig-7-0-false");
  ASSERT_TRUE(page().figures[0].card_slot.texture);
  card_frame(rect);
  EXPECT_EQ(spawned_, 1);
  app_->dark = !app_->dark;
  card_frame(rect);
  EXPECT_EQ(spawned_, 2);
  EXPECT_TRUE(page().figures[0].card_slot.texture);  // the old one, until the new one comes
  EXPECT_EQ(page().figures[0].card_slot.requested_dark, app_->dark);
}

// A raster job that cannot start leaves its slot waiting: it is not asked
// again during this compute.
TEST_F(FiguresCard, AJobThatCannotStartIsNotRetried) {
  add_figures(1);
  spawn_works_ = false;
  for (int i = 0; i < 3; ++i) card_frame(Rect{0, 0, 636, 480});
  EXPECT_EQ(spawned_, 1);
  EXPECT_TRUE(page().figures[0].card_slot.waiting);
}

// [SECTION] The enlarged-figure window through the frame update

class EnlargedWindow : public FiguresCard {
 protected:
  void open(std::size_t figures, bool with_texture) {
    add_figures(figures);
    for (PageFigure& f : page().figures) {
      f.natural_size = {600.0f, 400.0f};
      if (with_texture) f.card_slot.texture = std::make_shared<testing::FakeTexture>("card");
    }
    app_->enlarged_figure = 0;
  }
  void click(const std::string& region) {
    ASSERT_TRUE(app_->screen.regions.contains(region)) << region;
    const Rect r = app_->screen.regions.at(region);
    ImGuiIO& io = ImGui::GetIO();
    io.MousePos = ImVec2((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    frame(1920, 1080);
    io.MouseDown[0] = true;
    frame(1920, 1080);
    io.MouseDown[0] = false;
    frame(1920, 1080);
  }
};

// A 600 x 400 figure on 1920 x 1080 shows 1161 points wide and asks for a
// 1200-pixel raster for the enlarged slot; with one figure there is no pager.
TEST_F(EnlargedWindow, OneFigureAtTheScreensScale) {
  open(1, true);
  frame(1920, 1080);
  frame(1920, 1080);
  const auto& regions = app_->screen.regions;
  ASSERT_TRUE(regions.contains("enlarged"));
  ASSERT_TRUE(regions.contains("close_button"));
  EXPECT_FALSE(regions.contains("next_button"));
  EXPECT_FALSE(regions.contains("previous_button"));
  ASSERT_TRUE(regions.contains("enlarged_figure"));
  EXPECT_NEAR(regions.at("enlarged_figure").width(), 1161.0f, 0.01f);
  EXPECT_NEAR(regions.at("enlarged_figure").height(), 774.0f, 0.01f);
  const TextureSlot& slot = page().figures[0].enlarged_slot;
  EXPECT_TRUE(slot.waiting);
  EXPECT_EQ(slot.requested_width, 1200u);
  click("close_button");
  EXPECT_FALSE(app_->enlarged_figure.has_value());
}

// 640 x 480 pixels at a zoom of 2 hold 320 x 240 points: the figure takes
// the window's width (the height alone would make it a quarter of its own
// size), is asked for at twice its width in points, as the zoom makes its
// pixels, and the pager and Close stand whole inside the window.
TEST_F(EnlargedWindow, AZoomOfTwoRastersTheFigureAtTheWindowsWidth) {
  open(3, true);
  ImGui::GetIO().DisplayFramebufferScale = ImVec2(2.0f, 2.0f);
  frame(320, 240);
  frame(320, 240);
  const auto& regions = app_->screen.regions;
  ASSERT_TRUE(regions.contains("enlarged"));
  const Rect window = regions.at("enlarged");
  // The width bound: 0.86 of the screen, within the room inside the
  // window's margins (12 and 20 a side) and its scroll bar.
  const float dw = std::min(0.86f * 320.0f, 320.0f - 64.0f - ImGui::GetStyle().ScrollbarSize);
  ASSERT_TRUE(regions.contains("enlarged_figure"));
  EXPECT_NEAR(regions.at("enlarged_figure").width(), dw, 0.01f);
  const TextureSlot& slot = page().figures[0].enlarged_slot;
  EXPECT_EQ(slot.requested_width, static_cast<std::uint32_t>(std::ceil(2.0f * dw / 48.0f) * 48.0f));
  std::vector<Rect> controls;
  for (const char* name : {"enlarged_count", "previous_button", "next_button", "close_button"}) {
    ASSERT_TRUE(regions.contains(name)) << name;
    const Rect r = regions.at(name);
    EXPECT_GE(r.left, window.left) << name;
    EXPECT_LE(r.right, window.right) << name;
    for (const Rect& other : controls) EXPECT_TRUE(intersect(r, other).width() <= 0.0f || intersect(r, other).height() <= 0.0f) << name;
    controls.push_back(r);
  }
  // Whole: as wide as their texts with the button's padding.
  const float padding = 2.0f * ImGui::GetStyle().FramePadding.x;
  EXPECT_NEAR(regions.at("previous_button").width(), text_width(math::kProportionalFamily, 13.0f, "‹ Previous") + padding, 0.5f);
  EXPECT_NEAR(regions.at("enlarged_count").width(), text_width(math::kProportionalFamily, 12.5f, "1 of 3"), 0.5f);
}

// Without any raster the window says so and records no figure region;
// Right and Left page, Escape closes.
TEST_F(EnlargedWindow, PagesWithTheKeysAndClosesOnEscape) {
  open(3, false);
  frame(1920, 1080);
  frame(1920, 1080);
  const auto& regions = app_->screen.regions;
  EXPECT_TRUE(regions.contains("next_button"));
  EXPECT_TRUE(regions.contains("previous_button"));
  EXPECT_FALSE(regions.contains("enlarged_figure"));
  frame(1920, 1080, {SDL_SCANCODE_RIGHT});
  EXPECT_EQ(app_->enlarged_figure, std::optional<std::size_t>(1));
  frame(1920, 1080, {SDL_SCANCODE_LEFT});
  frame(1920, 1080, {SDL_SCANCODE_LEFT});
  EXPECT_EQ(app_->enlarged_figure, std::optional<std::size_t>(2));
  click("next_button");
  EXPECT_EQ(app_->enlarged_figure, std::optional<std::size_t>(0));
  frame(1920, 1080, {SDL_SCANCODE_ESCAPE});
  EXPECT_FALSE(app_->enlarged_figure.has_value());
}

} // namespace
} // namespace zu::desktop
