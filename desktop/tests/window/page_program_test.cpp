// The real program under the virtual display: a capability page opened from
// the command line, one input changed with xdotool, and the answer card
// following it after the delay; a value that is no number shows the engine's
// message in the answer card's tinted box, and the program lives on.
// The field is found by its fill in the inputs card; the answer's value by
// the bright text of its row. Screens are read back with Xlib.
#include <algorithm>

#include "program_support.h"

namespace zu::desktop {
namespace {

using namespace program_testing;
namespace fs = std::filesystem;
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

std::size_t count_of(const std::vector<unsigned long>& pixels, unsigned long color) {
  return static_cast<std::size_t>(std::count(pixels.begin(), pixels.end(), color));
}

// Ctrl+A held until the field shows its text selected: a press and release
// that reach the window between two frames would never be seen down.
std::size_t differ(const std::vector<unsigned long>& a, const std::vector<unsigned long>& b) {
  std::size_t n = 0;
  for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) n += a[i] != b[i];
  return n;
}

// A click into the field at height y, once its text cursor shows (the
// field's fill stays the same).
bool click_field(Display* d, Window w, int x, int y) {
  const std::vector<unsigned long> before = area(d, w, 480, y - 8, 240, 16);
  if (run_tool({"xdotool", "mousemove", "--window", std::to_string(w), std::to_string(x), std::to_string(y), "click", "1"}) != 0) {
    return false;
  }
  return poll_until(60s, [&] { return differ(area(d, w, 480, y - 8, 240, 16), before) > 10; });
}

bool select_all(Display* d, Window w, int y) {
  const std::string id = std::to_string(w);
  const std::vector<unsigned long> before = area(d, w, 480, y - 8, 240, 16);
  if (run_tool({"xdotool", "keydown", "--window", id, "ctrl+a"}) != 0) return false;
  const bool selected = poll_until(60s, [&] { return differ(area(d, w, 480, y - 8, 240, 16), before) > 150; });
  return run_tool({"xdotool", "keyup", "--window", id, "ctrl+a"}) == 0 && selected;
}

TEST(ProgramPage, AnInputEditRecomputesTheAnswer) {
  Display* d = XOpenDisplay(nullptr);
  ASSERT_NE(d, nullptr) << "no display";
  XSetErrorHandler(XErrorsIgnored);
  const fs::path data = testing::fresh_folder("zu-page");
  RunningProgram program({"--size", "1400x900", "--theme", "dark", "--open", "civil_engineering/manning_velocity"}, data);
  ASSERT_TRUE(program.started());

  // 1. The page with its worked example: three fields (R, S, n) in the
  //    inputs card of the left column.
  Window w = 0;
  constexpr int kColumn = 620;
  std::vector<int> fields;
  const bool shown = poll_until(90s, [&] {
    if (w == 0) w = find_window(d, DefaultRootWindow(d), "ZUMIRA Civil Engineering");
    if (w == 0) return false;
    fields = field_middles(d, w, kColumn, 300, 800);
    return fields.size() == 3;
  });
  ASSERT_TRUE(shown) << "no inputs card with three fields";
  // The answer's row: the value in bright text near the card's top.
  const auto value_row = [&] { return area(d, w, 320, 190, 300, 40); };
  std::vector<unsigned long> before;
  ASSERT_TRUE(poll_until(60s, [&] {
    before = value_row();
    return std::count_if(before.begin(), before.end(), [](unsigned long p) { return (p & 0xff) > 200; }) > 50;
  })) << "no answer on the card";

  // 2. n becomes 0.02: the answer follows once the typing has stopped.
  const std::string id = std::to_string(w);
  ASSERT_TRUE(click_field(d, w, kColumn, fields[2])) << "n's field did not take the click";
  ASSERT_TRUE(select_all(d, w, fields[2])) << "the text of n was not selected";
  ASSERT_EQ(run_tool({"xdotool", "type", "--delay", "20", "--window", id, "0.02"}), 0);
  ASSERT_EQ(run_tool({"xdotool", "mousemove", "--window", id, "1300", "880"}), 0);
  const bool changed = poll_until(60s, [&] { return differ(value_row(), before) > 100; });
  EXPECT_TRUE(changed) << "the answer did not follow the new n";
  // A new answer, not a refusal.
  EXPECT_EQ(count_of(area(d, w, 300, 150, 450, 160), kBadSoft), 0u);
  const std::vector<unsigned long> after = value_row();
  EXPECT_GT(std::count_if(after.begin(), after.end(), [](unsigned long p) { return (p & 0xff) > 200; }), 50);

  // 3. A value that is no number: the answer card shows the engine's
  //    message in its soft red box, and the program lives on. The field
  //    still has the keyboard.
  ASSERT_TRUE(select_all(d, w, fields[2])) << "the text of n was not selected";
  ASSERT_EQ(run_tool({"xdotool", "type", "--delay", "20", "--window", id, "abc"}), 0);
  ASSERT_EQ(run_tool({"xdotool", "mousemove", "--window", id, "1300", "880"}), 0);
  const bool refused = poll_until(60s, [&] { return count_of(area(d, w, 300, 150, 450, 160), kBadSoft) > 2000; });
  EXPECT_TRUE(refused) << "no message box on the answer card";
  EXPECT_FALSE(program.wait_exit(100ms).has_value()) << "the program ended";

  // 4. Closing the window ends the program normally.
  close_window(d, w);
  const std::optional<int> status = program.wait_exit(20s);
  ASSERT_TRUE(status.has_value()) << "the program did not end";
  EXPECT_EQ(*status, 0);
  XCloseDisplay(d);
  fs::remove_all(data);
}

} // namespace
} // namespace zu::desktop
