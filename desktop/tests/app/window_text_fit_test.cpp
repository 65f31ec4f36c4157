//===- window_text_fit_test.cpp - Tests of texts fitted to their room ------===//
//
// Texts the window shortens or boxes: the breadcrumb's title shortened at a
// word, a tooltip's lines in the room the main window leaves. The rules run
// on widths of one point a character (the mark "…" one character too), so
// that the cases read as counts; the tooltip and the breadcrumb's room are
// then checked in frames of small windows at large zooms, with real fonts.
#include <gtest/gtest.h>

#include <imgui.h>
#include <imgui_internal.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "app/text_fit.h"
#include "support/window_frame_support.h"
#include "zu/base/utf8.h"

namespace zu::desktop {
namespace {

float chars(std::string_view s) { return static_cast<float>(zu::utf8_length(s)); }

// [SECTION] Shortened at a word

TEST(TextFit, ShortenedAfterAWholeWord) {
  struct Case {
    const char* text;
    float room;
    const char* shown;
  };
  const Case cases[] = {
      {"Muskingum flood routing", 23, "Muskingum flood routing"},
      {"Muskingum flood routing", 22, "Muskingum flood\u2026"},
      {"Muskingum flood routing", 16, "Muskingum flood\u2026"},
      {"Muskingum flood routing", 15, "Muskingum\u2026"},
      {"Muskingum flood routing", 10, "Muskingum\u2026"},
      // Not even the first word: nothing, never "Muski…" or "…".
      {"Muskingum flood routing", 9, ""},
      {"Muskingum flood routing", 1, ""},
      // A closing small word goes with the rest.
      {"Flow of water in pipes", 12, "Flow\u2026"},
      {"Théis drawdown − recovery", 16, "Théis drawdown\u2026"},
      {"", 5, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(shorten_at_word(c.text, chars, c.room), c.shown) << c.text << " in " << c.room;
  }
  // Cut even when the text fits: the mark says that more follows.
  EXPECT_EQ(cut_at_word("one two", chars, 8), "one two\u2026");
  EXPECT_EQ(cut_at_word("one two", chars, 7), "one\u2026");
}

// Random titles of short and long words: the shown text fits, is the
// title whole or a start of it that ends where a word ends, with the mark.
TEST(TextFit, ShortenedTextsFitAndEndAtAWord) {
  std::mt19937 rng(2024);
  const auto next = [&rng](std::uint32_t n) { return std::uniform_int_distribution<std::uint32_t>(0, n - 1)(rng); };
  const std::vector<std::string> letters = {"a", "b", "é", "ß", "x", "z"};
  for (int n = 0; n < 3000; ++n) {
    std::string text;
    const std::uint32_t words = 1 + next(6);
    for (std::uint32_t w = 0; w < words; ++w) {
      if (w > 0) text += ' ';
      for (std::uint32_t k = 0, len = 1 + next(12); k < len; ++k) text += letters[next(letters.size())];
    }
    const float room = static_cast<float>(next(60));
    const std::string shown = shorten_at_word(text, chars, room);
    ASSERT_LE(chars(shown), room) << text;
    if (shown.empty() || shown == text) continue;
    ASSERT_TRUE(shown.ends_with("\u2026")) << shown;
    const std::string start = shown.substr(0, shown.size() - std::string("\u2026").size());
    ASSERT_TRUE(text.starts_with(start)) << text << " | " << shown;
    ASSERT_EQ(text[start.size()], ' ') << text << " | " << shown;
  }
}

// [SECTION] Boxed

TEST(TextFit, BoxedLinesWrapAndEndInTheMark) {
  struct Case {
    const char* text;
    float width;
    std::size_t lines;
    std::vector<std::string> shown;
  };
  const Case cases[] = {
      {"a bb ccc dddd", 6, 5, {"a bb", "ccc", "dddd"}},
      {"a bb ccc dddd", 6, 2, {"a bb", "ccc\u2026"}},
      {"one two three four", 9, 1, {"one two\u2026"}},
      // A word wider than the box breaks between characters.
      {"abcdefghij", 4, 10, {"abcd", "efgh", "ij"}},
      {"abcdefghij", 4, 2, {"abcd", "efg\u2026"}},
      {"ab\ncd", 10, 5, {"ab", "cd"}},
      // A box of no lines still shows one.
      {"ab cd", 10, 0, {"ab cd"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(fit_text_box(c.text, chars, c.width, c.lines), c.shown) << c.text << " in " << c.width;
  }
}

// Random texts in random boxes: every line fits, no more lines than the
// box holds, and the lines are the text from its start, in order, whole
// when they do not end in the mark.
TEST(TextFit, BoxedLinesFitAndKeepTheTextInOrder) {
  std::mt19937 rng(77);
  const auto next = [&rng](std::uint32_t n) { return std::uniform_int_distribution<std::uint32_t>(0, n - 1)(rng); };
  const std::vector<std::string> letters = {"a", "b", "é", "−", "7", ",", "."};
  for (int n = 0; n < 3000; ++n) {
    std::string text;
    const std::uint32_t words = 1 + next(30);
    for (std::uint32_t w = 0; w < words; ++w) {
      if (w > 0) text += ' ';
      for (std::uint32_t k = 0, len = 1 + next(n % 7 == 0 ? 40 : 10); k < len; ++k)
        text += letters[next(letters.size())];
    }
    const float width = static_cast<float>(3 + next(40));
    const std::size_t max_lines = 1 + next(6);
    const std::vector<std::string> lines = fit_text_box(text, chars, width, max_lines);
    ASSERT_FALSE(lines.empty());
    ASSERT_LE(lines.size(), max_lines);
    const std::string mark = "\u2026";
    const bool shortened = lines.back().ends_with(mark);
    std::size_t at = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
      ASSERT_LE(chars(lines[i]), width) << text << " | " << lines[i];
      std::string line = lines[i];
      if (shortened && i + 1 == lines.size()) line.resize(line.size() - mark.size());
      ASSERT_EQ(text.compare(at, line.size(), line), 0) << text << " | line " << i << ": " << lines[i];
      at += line.size();
      if (at < text.size() && text[at] == ' ') ++at;
    }
    EXPECT_EQ(at >= text.size(), !shortened) << text;
  }
}

TEST(TextFit, TooltipRoomIsTheWindowLessItsMargins) {
  struct Case {
    float w, h, font, pad;
    float width;
    std::size_t lines;
  };
  // width = min(30 font sizes, w - 2 (6 + pad)), at least a font size;
  // lines = (h - 2 (6 + pad)) / font size, at least one.
  const Case cases[] = {
      {320, 240, 13, 8, 292, 16},
      {1920, 1080, 13, 8, 390, 80},
      {100, 30, 13, 8, 72, 1},
      {10, 10, 13, 8, 13, 1},
  };
  for (const Case& c : cases) {
    const TooltipRoom r = tooltip_room(c.w, c.h, c.font, c.pad, c.pad);
    EXPECT_FLOAT_EQ(r.width, c.width) << c.w << " x " << c.h;
    EXPECT_EQ(r.lines, c.lines) << c.w << " x " << c.h;
  }
}

// [SECTION] In the window

class SmallZoomedWindow : public testing::FrameTest {
 protected:
  // 640 x 480 pixels at a zoom of 2.
  void zoomed_frame() {
    ImGui::GetIO().DisplayFramebufferScale = ImVec2(2.0f, 2.0f);
    frame(320, 240);
  }
  ImGuiWindow* shown_tooltip() {
    for (ImGuiWindow* w : ImGui::GetCurrentContext()->Windows) {
      if ((w->Flags & ImGuiWindowFlags_Tooltip) != 0 && w->WasActive) return w;
    }
    return nullptr;
  }
};

// The purpose line's tooltip, the page's longest, at zooms 2 to 4 in
// windows from 640 x 480 pixels: the tooltip stands inside the window.
TEST_F(SmallZoomedWindow, TooltipStaysInsideTheWindow) {
  make();
  open_capability(*app_, kCivilModelId, "muskingum_routing", false);
  const struct {
    float zoom, width, height;  // the window in pixels
  } windows[] = {{2, 640, 480}, {4, 640, 480}, {4, 1280, 800}, {4, 1920, 1080}};
  for (const auto& w : windows) {
    const float points_w = w.width / w.zoom, points_h = w.height / w.zoom;
    auto zoomed = [&] {
      ImGui::GetIO().DisplayFramebufferScale = ImVec2(w.zoom, w.zoom);
      frame(points_w, points_h);
    };
    // The first window is the one the page is known to show its purpose
    // line in, under the pointer at both places.
    const bool shown = &w == &windows[0];
    ImGui::GetIO().MousePos = ImVec2(-100.0f, -100.0f);
    for (int i = 0; i < 2; ++i) zoomed();
    ASSERT_TRUE(!shown || app_->screen.regions.contains("capability_name"));
    if (!app_->screen.regions.contains("capability_name")) continue;
    const Rect name = app_->screen.regions.at("capability_name");
    for (const float x : {name.left + 4.0f, name.left + 200.0f}) {
      ImGui::GetIO().MousePos = ImVec2(x, name.bottom + 10.0f);
      for (int i = 0; i < 4; ++i) zoomed();
      const ImGuiWindow* tip = shown_tooltip();
      SCOPED_TRACE(std::to_string(w.width) + "x" + std::to_string(w.height) + " at " + std::to_string(w.zoom));
      if (shown) {
        ASSERT_NE(tip, nullptr) << x;
        EXPECT_GT(tip->Size.y, 2.0f * ImGui::GetFontSize());
      }
      if (tip == nullptr) continue;  // no purpose line under the pointer at this size
      EXPECT_GE(tip->Pos.x, 0.0f);
      EXPECT_GE(tip->Pos.y, 0.0f);
      EXPECT_LE(tip->Pos.x + tip->Size.x, points_w);
      EXPECT_LE(tip->Pos.y + tip->Size.y, points_h);
    }
  }
}

// 1280 x 800 pixels at a zoom of 3: the breadcrumb's 60 points hold no
// whole word of "Muskingum flood routing", so it takes the room up to the
// theme switch (less the bar's 14-point gap), where "Muskingum…" fits.
TEST_F(SmallZoomedWindow, BreadcrumbTakesTheRoomItsTitleNeeds) {
  make();
  open_capability(*app_, kCivilModelId, "muskingum_routing", false);
  ImGui::GetIO().DisplayFramebufferScale = ImVec2(3.0f, 3.0f);
  frame(1280.0f / 3.0f, 800.0f / 3.0f);
  const auto& regions = app_->screen.regions;
  ASSERT_TRUE(regions.contains("breadcrumb"));
  EXPECT_FLOAT_EQ(regions.at("breadcrumb").right, regions.at("theme_button").left - 14.0f);
  EXPECT_GT(regions.at("breadcrumb").width(), 60.0f);
}

} // namespace
} // namespace zu::desktop
