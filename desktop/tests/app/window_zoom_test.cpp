//===- window_zoom_test.cpp - Tests of the window at every zoom and size ----===//
//
// The window laid out at every zoom the command line takes (0.5 to 4) in
// every common window size from 640 x 480 pixels, as frames in a GUI
// context with no window: the top bar's controls never stand on each other
// or leave the bar, the page keeps at least three fifths of the height
// under the bar to scroll in, and the enlarged figure keeps its controls whole and its
// title and caption inside its width. A list field breaks its text between
// items at any width.
#include <gtest/gtest.h>

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "app/capability_page.h"
#include "app/figure_parts.h"
#include "app/page_drawing.h"
#include "app/widgets.h"
#include "math/math_fonts.h"
#include "support/window_frame_support.h"

namespace zu::desktop {
namespace {

struct Size {
  float w, h;
};
constexpr float kZooms[] = {0.5f, 0.75f, 1.0f, 1.25f, 1.5f, 2.0f, 2.5f, 3.0f, 3.5f, 4.0f};
constexpr Size kSizes[] = {{640, 480}, {800, 600}, {1024, 768}, {1280, 800}, {1920, 1080}, {2560, 1440}};

bool apart(const Rect& a, const Rect& b) { return intersect(a, b).width() <= 0.0f || intersect(a, b).height() <= 0.0f; }

class ZoomedWindow : public testing::FrameTest {
 protected:
  // Frames of `px` pixels at `zoom`, in points: a window that fits itself
  // to its content takes a few.
  void zoomed(Size px, float zoom, int frames = 2) {
    ImGui::GetIO().DisplayFramebufferScale = ImVec2(zoom, zoom);
    for (int i = 0; i < frames; ++i) frame(px.w / zoom, px.h / zoom);
  }
};

// 640 x 480 at a zoom of 4 drew the title over the toggle, "Dark" and
// "About", and left the page no room at all (72 px at 800 x 600).
TEST_F(ZoomedWindow, TopBarWholeAndPageReachableAtEveryZoom) {
  for (const Size px : kSizes)
    for (const float zoom : kZooms) {
      SCOPED_TRACE(std::to_string(px.w) + "x" + std::to_string(px.h) + " at " + std::to_string(zoom));
      make();
      open_capability(*app_, kCivilModelId, "three_reservoir_problem", false);
      zoomed(px, zoom);
      const float w = px.w / zoom, h = px.h / zoom;
      const auto& regions = app_->screen.regions;
      std::vector<std::pair<std::string, Rect>> controls;
      for (const char* name : {"nav_button", "home_button", "breadcrumb", "theme_button", "about_button"}) {
        if (!regions.contains(name)) {
          // Only the breadcrumb gives way; every switch stays.
          EXPECT_STREQ(name, "breadcrumb");
          continue;
        }
        const Rect r = regions.at(name);
        EXPECT_GE(r.left, 0.0f) << name;
        EXPECT_LE(r.right, w) << name;
        EXPECT_GE(r.top, 0.0f) << name;
        EXPECT_LE(r.bottom, 52.0f) << name;
        for (const auto& [other, o] : controls) EXPECT_TRUE(apart(r, o)) << name << " on " << other;
        controls.emplace_back(name, r);
      }
      ASSERT_TRUE(regions.contains("content"));
      EXPECT_GE(regions.at("content").height(), std::ceil((h - 52.0f) * 0.6f) - 1.0f);
    }
}

// The enlarged figure, its title and caption long, at every zoom and
// size: the window inside the screen, Close whole where the window opens,
// every control as wide as its text and inside the window's width, and
// nothing wider than the window (the caption was cut mid-word at its right
// edge, Close cut in half).
TEST_F(ZoomedWindow, EnlargedFigureKeepsItsControlsWholeAtEveryZoom) {
  for (const std::size_t figures : {std::size_t{1}, std::size_t{3}})
    for (const Size px : kSizes)
      for (const float zoom : kZooms) {
        SCOPED_TRACE(std::to_string(figures) + " figures, " + std::to_string(px.w) + "x" + std::to_string(px.h) +
                     " at " + std::to_string(zoom));
        make();
        open_capability(*app_, kCivilModelId, "three_reservoir_problem", false);
        CapabilityPage& page = *app_->page();
        for (std::size_t i = 0; i < figures; ++i) {
          PageFigure f;
          f.title = "Three-reservoir problem: junction head and flows";
          f.caption =
              "Three reservoirs with water levels [120, 90, 40] m joined at a junction J by pipes of lengths [2000, "
              "1500, 2500] m and diameters [400, 300, 350] mm (Hazen-Williams C = [120, 120, 120]); elevations to "
              "scale, layout schematic.";
          f.svg = "<svg xmlns='http://www.w3.org/2000/svg'/>";
          f.natural_size = {520.0f, 336.0f};
          f.card_slot.texture = std::make_shared<testing::FakeTexture>("card");
          page.figures.push_back(std::move(f));
        }
        app_->enlarged_figure = 0;
        zoomed(px, zoom, 4);
        const float w = px.w / zoom, h = px.h / zoom;
        const auto& regions = app_->screen.regions;
        ASSERT_TRUE(regions.contains("enlarged"));
        const Rect window = regions.at("enlarged");
        EXPECT_TRUE(window.left >= 0.0f && window.top >= 0.0f && window.right <= w && window.bottom <= h);
        const ImGuiStyle& style = ImGui::GetStyle();
        const float button_h = std::max(28.0f, family_font(math::kProportionalFamily, 13.0f).size + 2.0f * style.FramePadding.y);
        ASSERT_TRUE(regions.contains("close_button"));
        const Rect close = regions.at("close_button");
        EXPECT_NEAR(close.width(), text_width(math::kProportionalFamily, 13.0f, "Close") + 2.0f * style.FramePadding.x, 0.5f);
        EXPECT_NEAR(close.height(), button_h, 0.5f);
        const std::pair<const char*, const char*> pager[] = {{"next_button", "Next \u203A"},
                                                            {"previous_button", "\u2039 Previous"}};
        for (const auto& [name, text] : pager) {
          if (figures == 1) {
            EXPECT_FALSE(regions.contains(name));
            continue;
          }
          // Below the window's first view it may be scrolled to; seen, it
          // is as wide as its text.
          if (!regions.contains(name)) continue;
          EXPECT_NEAR(regions.at(name).width(), text_width(math::kProportionalFamily, 13.0f, text) + 2.0f * style.FramePadding.x,
                      0.5f)
              << name;
        }
        // Nothing in the window wider than its inside but a figure at its
        // least scale, a fifth of its size: it alone may scroll across.
        const ImGuiWindow* enlarged = ImGui::FindWindowByName("##enlarged");
        ASSERT_NE(enlarged, nullptr);
        const float room = enlarged_content_room(w, style.ScrollbarSize);
        EXPECT_LE(enlarged->ScrollMax.x, std::max(0.2f * 520.0f - room, 0.0f) + 0.5f);
        EXPECT_LE(close.right, enlarged->InnerClipRect.Max.x + 0.5f);
      }
}

// 40 readings in a list field: its box breaks the text only after an
// item's comma, every line within the box (an item alone on its line
// aside), and the lines joined again are the value.
TEST_F(ZoomedWindow, AListFieldBreaksBetweenItems) {
  make();
  frame(800, 600);
  std::string value;
  for (int i = 0; i < 40; ++i) value += (i ? ", " : "") + std::to_string(400 + 7 * i) + "." + std::to_string(i % 10);
  FormField list;
  list.type = "vector";
  list.value = value;
  FormField number;
  number.type = "number";
  number.value = value;
  ImGui::NewFrame();
  for (const float box : {80.0f, 120.0f, 200.0f, 333.0f, 600.0f, 2000.0f}) {
    SCOPED_TRACE(box);
    EXPECT_EQ(value_box_text(number, box), value);
    const std::string shown = value_box_text(list, box);
    ASSERT_EQ(shown.size(), value.size());
    std::string joined = shown;
    std::replace(joined.begin(), joined.end(), '\n', ' ');
    EXPECT_EQ(joined, value);
    std::size_t from = 0;
    for (std::size_t at = shown.find('\n'); from <= shown.size(); at = shown.find('\n', from)) {
      const std::string line = shown.substr(from, at == std::string::npos ? std::string::npos : at - from);
      if (at != std::string::npos) EXPECT_EQ(line.back(), ',') << line;
      if (line.find(' ') != std::string::npos)
        EXPECT_LE(ImGui::CalcTextSize(line.c_str()).x, box - 16.0f) << line;
      if (at == std::string::npos) break;
      from = at + 1;
    }
    if (box >= 200.0f && box <= 600.0f) EXPECT_NE(shown.find('\n'), std::string::npos);
  }
  ImGui::EndFrame();
}

} // namespace
} // namespace zu::desktop
