//===- page_program_test.cpp - Tests of an input edit recomputing the real answer --===//
//
// The real program under the virtual display: a capability page opened from
// the command line, one input changed with xdotool, and the answer card
// following it after the delay; a value that is no number shows the engine's
// message in the answer card's tinted box, and the program lives on.
// The field is found by its fill in the inputs card; the answer card is
// compared with the one control mode draws for the same value of the input
// (its state report saying an answer, or a refusal), once the field's row
// shows the value typed as control mode draws it. Screens are read back with
// Xlib.
#include <algorithm>

#include "program_support.h"

namespace zu::desktop {
namespace {

using namespace program_testing;
using namespace std::chrono_literals;

// The dark theme's field fill and soft red.
constexpr unsigned long kFieldFill = 0x1c1c26ul;
constexpr unsigned long kBadSoft = 0x34181aul;

// The vertical middles of the runs of field fill down the column x.
std::vector<int> field_middles(Display* d, Window w, int x, int top, int bottom) {
  const std::vector<unsigned long> column = area(d, w, x, top, 1, bottom - top);
  std::vector<int> middles;
  int start = -1;
  for (int i = 0; i <= static_cast<int>(column.size()); ++i) {
    const bool in = i < static_cast<int>(column.size()) && column[i] == kFieldFill;
    if (in && start < 0) start = i;
    if (!in && start >= 0) {
      if (i - start >= 12) middles.push_back(top + (start + i) / 2);
      start = -1;
    }
  }
  return middles;
}

// A click into the field at height y, once its text cursor shows (the
// field's fill stays the same).
bool click_field(Display* d, Window w, int x, int y) {
  const std::vector<unsigned long> before = area(d, w, 480, y - 8, 240, 16);
  if (run_tool({"xdotool", "mousemove", "--window", std::to_string(w), std::to_string(x), std::to_string(y), "click", "1"}) != 0) {
    return false;
  }
  return poll_until(60s, [&] { return differing_pixels(area(d, w, 480, y - 8, 240, 16), before) > 10; });
}

// Ctrl+A held until the field shows its text selected: a press and release
// that reach the window between two frames would never be seen down.
bool select_all(Display* d, Window w, int y) {
  const std::string id = std::to_string(w);
  const std::vector<unsigned long> before = area(d, w, 480, y - 8, 240, 16);
  if (run_tool({"xdotool", "keydown", "--window", id, "ctrl+a"}) != 0) return false;
  const bool selected = poll_until(60s, [&] { return differing_pixels(area(d, w, 480, y - 8, 240, 16), before) > 150; });
  return run_tool({"xdotool", "keyup", "--window", id, "ctrl+a"}) == 0 && selected;
}

// Types `text` over the field's old text at height y and ends the edit with
// Enter, until the row shows what control mode drew for it holding `text`: a
// keystroke lost on a busy machine leaves another text there, and the value
// is typed again. Enter is held until the row shows the text or the look
// ends, since a press and release between two frames would not be seen. The
// bound on each look only ends a hang; the verdict is the row's text.
bool type_value(ProgramOnDisplay& program, int x, int y, const std::string& text, const RegionPicture& row) {
  Display* d = program.display();
  const Window w = program.window();
  const std::string& id = program.id();
  constexpr int kAttempts = 4;
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    if (!click_field(d, w, x, y) || !select_all(d, w, y)) continue;
    if (!program.xdotool({"type", "--delay", "20", "--window", id, text})) return false;
    if (!program.xdotool({"mousemove", "--window", id, "1300", "880"})) return false;
    if (!program.xdotool({"keydown", "--window", id, "Return"})) return false;
    const bool shown = shows(program, row, 30s);
    if (!program.xdotool({"keyup", "--window", id, "Return"})) return false;
    if (shown) return true;
  }
  return false;
}

TEST(ProgramPage, AnInputEditRecomputesTheAnswer) {
  const std::vector<std::string> look{"--size", "1400x900", "--theme", "dark",
                                      "--open", "civil_engineering/manning_velocity"};
  // The answer card as control mode draws it for the worked example, for n
  // = 0.02 and for n = abc. Its left half: the right one holds the time the
  // computation took.
  // Then n's row holding each new value.
  const std::vector<RegionPicture> cards =
      control_mode_regions(look, {"wait idle", "set n 0.02", "set n abc"},
                           {{0, "answer"}, {1, "answer"}, {2, "answer"}, {1, "input:n"}, {2, "input:n"}});
  ASSERT_EQ(cards.size(), 5u);
  std::vector<RegionPicture> expected;
  for (std::size_t i = 0; i < 3; ++i) {
    expected.push_back(crop(cards[i], 0, 0, cards[i].width / 2, cards[i].height));
    ASSERT_FALSE(expected.back().pixels.empty()) << "control mode drew no answer card";
  }
  const RegionPicture& row_002 = cards[3];
  const RegionPicture& row_abc = cards[4];
  ASSERT_FALSE(row_002.pixels.empty() || row_abc.pixels.empty()) << "control mode drew no row for n";
  ASSERT_NE(row_002.pixels, row_abc.pixels);
  const auto answer_state = [](const RegionPicture& p) {
    const JsonValue* answer = p.state.find("answer");
    return answer != nullptr ? answer->string_member("state") : "";
  };
  ASSERT_EQ(answer_state(cards[1]), "answer");
  ASSERT_EQ(answer_state(cards[2]), "refused");
  ASSERT_NE(expected[0].pixels, expected[1].pixels) << "the new n draws the same card";

  ProgramOnDisplay program;
  ASSERT_TRUE(program.start("zu-page", look));
  Display* d = program.display();
  const Window w = program.window();

  // The page with its worked example: three fields (R, S, n) in the inputs
  // card of the left column, and the example's answer on the card.
  constexpr int kColumn = 620;
  std::vector<int> fields;
  const bool shown = poll_until(90s, [&] {
    fields = field_middles(d, w, kColumn, 300, 800);
    return fields.size() == 3;
  });
  ASSERT_TRUE(shown) << "no inputs card with three fields";
  ASSERT_TRUE(shows(program, expected[0], 60s))
      << "not the worked example's answer: " << mismatch(program, expected[0]);

  // n becomes 0.02: the answer follows once the typing has stopped.
  ASSERT_TRUE(type_value(program, kColumn, fields[2], "0.02", row_002))
      << "n's row does not show 0.02: " << mismatch(program, row_002);
  EXPECT_TRUE(shows(program, expected[1], 60s))
      << "the answer did not follow the new n: " << mismatch(program, expected[1]);
  // A new answer, not a refusal.
  EXPECT_EQ(count_colour(program.area(300, 150, 450, 160), kBadSoft), 0u);

  // A value that is no number: the answer card shows the engine's message
  // in its soft red box, and the program lives on.
  ASSERT_TRUE(type_value(program, kColumn, fields[2], "abc", row_abc))
      << "n's row does not show abc: " << mismatch(program, row_abc);
  const bool refused = poll_until(60s, [&] { return count_colour(program.area(300, 150, 450, 160), kBadSoft) > 2000; });
  EXPECT_TRUE(refused) << "no message box on the answer card";
  EXPECT_TRUE(shows(program, expected[2], 60s))
      << "not the engine's message for n = abc: " << mismatch(program, expected[2]);
  EXPECT_FALSE(program.program().wait_exit(100ms).has_value()) << "the program ended";

  // Closing the window ends the program normally.
  close_window(d, w);
  const std::optional<int> status = program.program().wait_exit(20s);
  ASSERT_TRUE(status.has_value()) << "the program did not end";
  EXPECT_EQ(*status, 0);
}

} // namespace
} // namespace zu::desktop
