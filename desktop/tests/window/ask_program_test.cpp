// The ask panel of the real program under the virtual display: a question
// typed with xdotool and sent with Enter is read (its capability page
// replaces the home view and the field empties), Shift+Enter only adds a
// line, and a question that no capability reads brings up the not-read
// card in its own colours.
#include <algorithm>

#include "program_support.h"

namespace zu::desktop {
namespace {

using namespace program_testing;
namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The number of pixels of `colour` in a rectangle of the window.
std::size_t count_colour(Display* d, Window w, int x, int y, int width, int height, unsigned long colour) {
  const std::vector<unsigned long> px = area(d, w, x, y, width, height);
  return static_cast<std::size_t>(std::count(px.begin(), px.end(), colour));
}

void press_return(const std::string& id) {
  ASSERT_EQ(run_tool({"xdotool", "keydown", "--window", id, "Return"}), 0);
  ASSERT_EQ(run_tool({"xdotool", "keyup", "--window", id, "Return"}), 0);
}

TEST(ProgramAsk, EnterAsksShiftEnterAddsALineNotReadCard) {
  Display* d = XOpenDisplay(nullptr);
  ASSERT_NE(d, nullptr) << "no display";
  XSetErrorHandler(XErrorsIgnored);
  const fs::path data = testing::fresh_folder("zu-ask");
  RunningProgram program({"--size", "1000x700", "--theme", "dark"}, data);
  ASSERT_TRUE(program.started());

  // 1. The first frame, home view (page colour between the overview's cards).
  Window w = 0;
  const bool shown = poll_until(90s, [&] {
    if (w == 0) w = find_window(d, DefaultRootWindow(d), "ZUMIRA Civil Engineering");
    if (w == 0) return false;
    return pixel(d, w, 600, 197) == 0x0b0b10ul && pixel(d, w, 300, 45) == 0x101017ul;
  });
  ASSERT_TRUE(shown) << "no first frame";
  const std::string id = std::to_string(w);
  ASSERT_EQ(run_tool({"xdotool", "mousemove", "--window", id, "600", "400"}), 0);

  // 2. Shift+Enter adds a line: the box (focused from the start) grows by a
  //    row, and no question is read, so the home view stays.
  // The overview's header card: its caption and title.
  const std::vector<unsigned long> home = area(d, w, 300, 60, 680, 60);
  ASSERT_EQ(run_tool({"xdotool", "type", "--delay", "5", "--window", id, "What is the critical depth"}), 0);
  // Each key goes down and up in calls of its own: the window takes a key
  // that went down and up between two frames as never pressed.
  const auto shift_return = [&] {
    const std::pair<const char*, const char*> steps[] = {
        {"keydown", "shift"}, {"keydown", "Return"}, {"keyup", "Return"}, {"keyup", "shift"}};
    for (const auto& [step, key] : steps) ASSERT_EQ(run_tool({"xdotool", step, "--window", id, key}), 0);
  };
  shift_return();
  ASSERT_EQ(run_tool({"xdotool", "type", "--delay", "5", "--window", id, "in a rectangular channel"}), 0);
  shift_return();
  ASSERT_EQ(run_tool({"xdotool", "type", "--delay", "5", "--window", id, "for Q = 8 m^3/s and b = 3 m?"}), 0);
  // The box's card fill (#15151d) reaches higher once it holds three rows:
  //    its top moves from about 610 to about 593 (window_ask_values.py).
  const bool grew = poll_until(60s, [&] { return count_colour(d, w, 320, 595, 380, 10, 0x15151dul) > 2000; });
  EXPECT_TRUE(grew) << "the field did not grow with the new line";
  EXPECT_EQ(area(d, w, 300, 60, 680, 60), home) << "Shift+Enter asked";

  // 3. Enter asks: the capability's page replaces the home view.
  press_return(id);
  const bool read = poll_until(90s, [&] {
    const std::vector<unsigned long> now = area(d, w, 300, 60, 680, 60);
    std::size_t differ = 0;
    for (std::size_t i = 0; i < now.size() && i < home.size(); ++i) differ += now[i] != home[i];
    return differ > 500;
  });
  EXPECT_TRUE(read) << "the question was not read";

  // 4. A question no capability reads: the not-read card's fill (#34181a).
  ASSERT_EQ(run_tool({"xdotool", "type", "--delay", "5", "--window", id, "what is the capital of France"}), 0);
  press_return(id);
  const bool not_read = poll_until(90s, [&] { return count_colour(d, w, 280, 52, 720, 300, 0x34181aul) > 5000; });
  EXPECT_TRUE(not_read) << "no not-read card";

  XCloseDisplay(d);
  fs::remove_all(data);
}

} // namespace
} // namespace zu::desktop
