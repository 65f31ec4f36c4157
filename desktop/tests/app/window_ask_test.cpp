//===- window_ask_test.cpp - Tests of the ask panel driven through the frame --===//
//
// The ask panel driven through the frame in a GUI context with no window:
// its column and box on screen, the field's growth, the hint row, the hint's
// example in a narrow window, and the keys of the question field. Expected
// numbers come from data/window_ask_values.py.
#include <gtest/gtest.h>

#include <SDL_scancode.h>
#include <imgui.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "app/frame.h"
#include "app/panels.h"
#include "app/start_work.h"
#include "support/window_frame_support.h"

namespace zu::desktop {
namespace {

// A line of the field at 15.5 points and of the hint row at 12, in the
// proportional family's first font (window_ask_values.py).
constexpr float kFieldLine = 17.31640625f;
constexpr float kHintLine = 13.40625f;
// The toolkit places windows on whole points.
constexpr float kSnap = 1.0f;

class AskPanel : public testing::FrameTest {
 protected:
  DesktopApp& make_wide_open() {
    DesktopApp& app = make();
    app.nav_open = false;
    return app;
  }
  Rect region(const std::string& name) {
    EXPECT_TRUE(app_->screen.regions.contains(name)) << name;
    return app_->screen.regions.contains(name) ? app_->screen.regions.at(name) : Rect{};
  }
  void click(const std::string& name, float w, float h) { click_region(name, w, h); }
  void type(std::string_view text, float w, float h) {
    ImGui::GetIO().AddInputCharactersUTF8(std::string(text).c_str());
    frame(w, h);
  }
  // The field holds the focus after the first frames.
  void focus(float w, float h) {
    frame(w, h);
    frame(w, h);
    ASSERT_TRUE(app_->ask_field_focused);
  }
};

// The column is at most 1040 points wide and centred; the box holds the
// button at its right end, 10 points in.
TEST_F(AskPanel, ColumnAndButtonPlaces) {
  struct Row {
    float window;
    float box_left, box_right, button_left, button_right;
  };
  const Row rows[] = {
      {1236, 98.0f, 1138.0f, 1032.0f, 1128.0f},  // 1200 available: 80 on each side
      {1076, 18.0f, 1058.0f, 952.0f, 1048.0f},   // exactly 1040
      {1100, 30.0f, 1070.0f, 964.0f, 1060.0f},
      {736, 18.0f, 718.0f, 612.0f, 708.0f},  // 700 available: no margin
      {500, 18.0f, 482.0f, 376.0f, 472.0f},
  };
  DesktopApp& app = make_wide_open();
  for (const Row& r : rows) {
    frame(r.window, 800);
    frame(r.window, 800);
    const Rect box = region("ask_box");
    const Rect button = region("ask_button");
    EXPECT_NEAR(box.left, r.box_left, kSnap) << r.window;
    EXPECT_NEAR(box.right, r.box_right, kSnap) << r.window;
    EXPECT_NEAR(button.left, r.button_left, kSnap) << r.window;
    EXPECT_NEAR(button.right, r.button_right, kSnap) << r.window;
    EXPECT_NEAR(button.height(), 42.0f, 0.01f);
    // The button sits in the middle of the box's row.
    EXPECT_NEAR((button.top + button.bottom) * 0.5f, (box.top + box.bottom) * 0.5f, 0.01f) << r.window;
  }
  EXPECT_TRUE(app.pending.empty());
}

// The box is two rows high (one in a narrow window) and grows with the
// question's lines up to 132 points of field; the key hint row shows under
// it except in a narrow window; the central panel ends where the panel starts.
TEST_F(AskPanel, BoxHeightAndHintRow) {
  struct Row {
    float window;
    std::string text;
    float box_height;
    float below_box;  // from the box's bottom to the window's
  };
  const float hint_row = 4.0f + kHintLine;
  const std::vector<Row> rows = {
      {1100, "", 10 + (2 * kFieldLine + 8) + 10, hint_row + 10},
      {700, "", 62.0f, 10.0f},  // one row: the button's 42 sets the height
      {1100, "a\nb\nc", 10 + (3 * kFieldLine + 8) + 10, hint_row + 10},
      {1100, "1\n2\n3\n4\n5\n6\n7\n8\n9\n10", 152.0f, hint_row + 10},
      {700, "1\n2\n3\n4\n5\n6\n7\n8\n9\n10", 152.0f, 10.0f},
  };
  DesktopApp& app = make_wide_open();
  for (const Row& r : rows) {
    app.ask_text = r.text;
    app.ask_text_replaced = true;
    frame(r.window, 800);
    frame(r.window, 800);
    const Rect box = region("ask_box");
    EXPECT_NEAR(box.height(), r.box_height, 0.01f) << r.window << " " << r.text.size();
    EXPECT_NEAR(800.0f - box.bottom, r.below_box, kSnap) << r.window << " " << r.text.size();
    // The panel starts 8 above the box, and the central panel ends there.
    EXPECT_NEAR(region("content").bottom, box.top - 8.0f, kSnap);
  }
}

// While a question is being read the hint row shows even in a narrow
// window (with the spinner), and leaves again once the reading arrives.
TEST_F(AskPanel, NarrowWindowShowsTheReadingRowOnlyWhileReading) {
  DesktopApp& app = make_wide_open();
  focus(700, 800);
  type("what is the capital of France", 700, 800);
  frame(700, 800, {SDL_SCANCODE_RETURN});
  ASSERT_TRUE(app.reading_busy);
  frame(700, 800);
  frame(700, 800);
  EXPECT_NEAR(800.0f - region("ask_box").bottom, 4.0f + kHintLine + 10.0f, kSnap);
  // The reading (the ask worker's job, run here) arrives.
  held_.run_all();
  frame(700, 800);
  EXPECT_FALSE(app.reading_busy);
  frame(700, 800);
  EXPECT_NEAR(800.0f - region("ask_box").bottom, 10.0f, kSnap);
  EXPECT_EQ(app.question, "what is the capital of France");
}

// The example of the hint in a narrow window: floor(F / 7.4) − 18
// characters when that is at least 21, else 20, trailing spaces dropped.
TEST(AskHint, ExampleCutToTheNarrowField) {
  struct Row {
    std::string example;
    float field_width;
    std::string shown;
  };
  const std::vector<Row> rows = {
      {"What is the critical depth in a channel?", 300, "What is the critical d\u2026"},
      {"What is the critical depth in a channel?", 100, "What is the critical\u2026"},
      {"What is the critical depth in a channel?", -5, "What is the critical\u2026"},
      {"What is the critical depth in a channel?", 290, "What is the critical\u2026"},
      {"What is the critical depth in a channel?", 282, "What is the critical\u2026"},
      {"Wie gro\u00df ist die Grenztiefe \u00fcberhaupt hier?", 300, "Wie gro\u00df ist die Grenz\u2026"},
      {"The flow of a big river in summer", 300, "The flow of a big rive\u2026"},
      {"The flow of a big river in summer", 290, "The flow of a big riv\u2026"},
      {"Short question", 100, "Short question"},
      {"Exactly twenty chars", 100, "Exactly twenty chars"},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(ask_hint_example(r.example, true, r.field_width), r.shown) << r.example << " " << r.field_width;
    // A wide window shows the example whole.
    EXPECT_EQ(ask_hint_example(r.example, false, r.field_width), r.example);
  }
}

TEST(AskHint, ColumnRule) {
  struct Row {
    float available, width, margin;
  };
  const Row rows[] = {{1200, 1040, 80}, {700, 700, 0}, {1040, 1040, 0}, {0, 0, 0}, {-20, 0, 0}};
  for (const Row& r : rows) {
    const AskColumn c = ask_column(r.available);
    EXPECT_EQ(c.width, r.width) << r.available;
    EXPECT_EQ(c.margin, r.margin) << r.available;
  }
}

// The question wraps word by word at the field's width: the space where a
// line ends shows as a line break, so the shown text keeps the question's
// length. Widths here count one point a byte.
TEST(AskWrap, WordsWrapAtTheWidth) {
  struct Row {
    std::string text;
    float width;
    std::string shown;
    std::vector<std::size_t> soft;
  };
  const std::vector<Row> rows = {
      {"aaa bbb ccc", 7, "aaa bbb\nccc", {7}},
      {"aaa bbb ccc", 6, "aaa\nbbb\nccc", {3, 7}},
      {"aaa bbb ccc", 11, "aaa bbb ccc", {}},
      // A word wider than the field stays whole on its own line.
      {"abcdefghij kl", 5, "abcdefghij\nkl", {10}},
      // A paragraph of the page breaks the same way: a number is one word,
      // never broken after its point.
      {"a constant of 0.00111111 per second", 16, "a constant of\n0.00111111 per\nsecond", {13, 28}},
      // A line break of the user's starts a new line to fill.
      {"aaa\nbbb ccc", 7, "aaa\nbbb ccc", {}},
      {"aaa\nbbb ccc dd", 7, "aaa\nbbb ccc\ndd", {11}},
      // Of several spaces the last one ends the line.
      {"aa  bb", 4, "aa \nbb", {3}},
      {" aa bb", 3, " aa\nbb", {3}},
      {"", 5, "", {}},
  };
  const auto bytes = [](std::string_view s) { return static_cast<float>(s.size()); };
  for (const Row& r : rows) {
    const WrappedQuestion w = wrap_question(r.text, bytes, r.width);
    EXPECT_EQ(w.shown, r.shown) << r.text << " at " << r.width;
    EXPECT_EQ(w.soft_breaks, r.soft) << r.text << " at " << r.width;
  }
}

// An edit of the shown text gives back the question: the wrapped line ends
// the edit left alone turn back into spaces, those after it having moved;
// line breaks the user typed stay.
TEST(AskWrap, EditsOfTheShownTextGiveTheQuestion) {
  struct Row {
    const char* what;
    std::string after;
    std::string question;
  };
  // Shown "aaa bbb\nccc" with its wrapped line end at 7.
  const std::string before = "aaa bbb\nccc";
  const std::vector<std::size_t> soft = {7};
  const std::vector<Row> rows = {
      {"typed at the end", "aaa bbb\ncccx", "aaa bbb cccx"},
      {"typed at the start", "xaaa bbb\nccc", "xaaa bbb ccc"},
      {"typed before the line end", "aaa bbbx\nccc", "aaa bbbx ccc"},
      {"the line end deleted", "aaa bbbccc", "aaa bbbccc"},
      {"a line break typed at 3", "aaa\n bbb\nccc", "aaa\n bbb ccc"},
      {"all replaced", "q", "q"},
      {"nothing changed", "aaa bbb\nccc", "aaa bbb ccc"},
  };
  for (const Row& r : rows) EXPECT_EQ(unwrap_question(before, soft, r.after), r.question) << r.what;
}

// A long question typed into the field: the question itself has no line
// break, the field shows it on several lines and grows with them, up to
// 132 points, then scrolls.
TEST_F(AskPanel, ALongQuestionWrapsAndGrowsTheField) {
  DesktopApp& app = make_wide_open();
  focus(1100, 800);
  std::string question = "What is the discharge of a trapezoidal channel";
  for (int i = 0; i < 6; ++i) question += " with a bottom width of 3 m and side slopes of 2 to 1";
  type(question, 1100, 800);
  frame(1100, 800);
  EXPECT_EQ(app.ask_text, question);
  const std::size_t lines = static_cast<std::size_t>(std::count(app.ask_shown.begin(), app.ask_shown.end(), '\n')) + 1;
  ASSERT_GE(lines, 3u) << app.ask_shown;
  EXPECT_EQ(app.ask_shown.size(), question.size());
  EXPECT_NEAR(region("ask_box").height(), 10 + (static_cast<float>(lines) * kFieldLine + 8) + 10, 0.01f);
  // More words: the field stops at 132 points.
  for (int i = 0; i < 16; ++i) type(" and a longitudinal slope of one in a thousand", 1100, 800);
  frame(1100, 800);
  ASSERT_GE(std::count(app.ask_shown.begin(), app.ask_shown.end(), '\n'), 8);
  EXPECT_EQ(app.ask_text.find('\n'), std::string::npos);
  EXPECT_NEAR(region("ask_box").height(), 152.0f, 0.01f);
  // Enter asks the question as typed.
  frame(1100, 800, {SDL_SCANCODE_RETURN});
  ASSERT_FALSE(app.ask_history.empty());
  EXPECT_TRUE(app.ask_history.back().starts_with(question)) << app.ask_history.back();
  EXPECT_EQ(app.ask_history.back().find('\n'), std::string::npos);
  held_.jobs.clear();
}

// Up and Down browse only an empty field or one showing a history entry;
// typing after browsing ends the browsing; a line break stops it.
TEST_F(AskPanel, HistoryBrowsingStopsAtTypedText) {
  DesktopApp& app = make_wide_open();
  app.ask_history = {"first", "second"};
  focus(1100, 800);
  frame(1100, 800, {SDL_SCANCODE_UP});
  EXPECT_EQ(app.ask_text, "second");
  ASSERT_EQ(app.history_pos, std::optional<std::size_t>(1));
  frame(1100, 800);
  type("x", 1100, 800);
  EXPECT_EQ(app.ask_text, "secondx");
  EXPECT_FALSE(app.history_pos.has_value());
  frame(1100, 800, {SDL_SCANCODE_UP});
  frame(1100, 800, {SDL_SCANCODE_DOWN});
  EXPECT_EQ(app.ask_text, "secondx");
  EXPECT_FALSE(app.history_pos.has_value());
  // A text with a line break is never replaced.
  app.ask_text = "two\nlines";
  app.ask_text_replaced = true;
  frame(1100, 800);
  frame(1100, 800, {SDL_SCANCODE_UP});
  EXPECT_EQ(app.ask_text, "two\nlines");
  EXPECT_FALSE(app.history_pos.has_value());
}

// Shift+Enter adds a line and asks nothing; Enter asks the whole text.
TEST_F(AskPanel, ShiftEnterAddsALineEnterAsks) {
  DesktopApp& app = make_wide_open();
  focus(1100, 800);
  type("Q = 8", 1100, 800);
  const std::uint64_t g = app.ask_generation;
  frame(1100, 800, {SDL_SCANCODE_RETURN}, false, true);
  EXPECT_EQ(app.ask_text, "Q = 8\n");
  EXPECT_EQ(app.ask_generation, g);
  EXPECT_FALSE(app.reading_busy);
  type("b = 3", 1100, 800);
  frame(1100, 800, {SDL_SCANCODE_RETURN});
  EXPECT_EQ(app.ask_generation, g + 1);
  EXPECT_EQ(app.ask_history.back(), "Q = 8\nb = 3");
  held_.jobs.clear();
}

// The button: disabled on a blank field, asks otherwise, and stays
// enabled while a question is read so that a newer one supersedes it.
TEST_F(AskPanel, ButtonAsksAndStaysEnabledWhileReading) {
  DesktopApp& app = make_wide_open();
  frame(1100, 800);
  app.ask_text = "   ";
  app.ask_text_replaced = true;
  frame(1100, 800);
  const std::uint64_t g = app.ask_generation;
  click("ask_button", 1100, 800);
  EXPECT_EQ(app.ask_generation, g);
  EXPECT_EQ(app.ask_text, "   ");
  app.ask_text = "What is the critical depth?";
  app.ask_text_replaced = true;
  frame(1100, 800);
  click("ask_button", 1100, 800);
  EXPECT_EQ(app.ask_generation, g + 1);
  ASSERT_TRUE(app.reading_busy);
  app.ask_text = "What is the normal depth?";
  app.ask_text_replaced = true;
  frame(1100, 800);
  click("ask_button", 1100, 800);
  EXPECT_EQ(app.ask_generation, g + 2);
  EXPECT_EQ(app.ask_history.back(), "What is the normal depth?");
  held_.jobs.clear();
}

} // namespace
} // namespace zu::desktop
