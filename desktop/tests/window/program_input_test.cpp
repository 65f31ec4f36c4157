// The real program under the virtual display with real input: it starts on
// the home view in the asked theme, a question typed with xdotool and sent
// with a click on the Ask button opens a capability, and closing the window
// ends the program with status 0. Screens are read back with Xlib.
#include "program_support.h"

namespace zu::desktop {
namespace {

using namespace program_testing;
namespace fs = std::filesystem;
using namespace std::chrono_literals;

TEST(ProgramInput, StartsTypesAsksAndQuits) {
  Display* d = XOpenDisplay(nullptr);
  ASSERT_NE(d, nullptr) << "no display";
  XSetErrorHandler(XErrorsIgnored);
  const fs::path data = testing::fresh_folder("zu-input");
  const auto start = Clock::now();
  RunningProgram program({"--size", "1000x700", "--theme", "dark"}, data);
  ASSERT_TRUE(program.started());

  // 1. The first frame: the home view's page colour (#0b0b10) between the
  //    overview's header card and its topic cards, and the top bar's
  //    (#101017) at its left.
  Window w = 0;
  const bool shown = poll_until(90s, [&] {
    if (w == 0) w = find_window(d, DefaultRootWindow(d), "ZUMIRA Civil Engineering");
    if (w == 0) return false;
    return pixel(d, w, 600, 197) == 0x0b0b10ul && pixel(d, w, 300, 45) == 0x101017ul;
  });
  ASSERT_TRUE(shown) << "no first frame";
  const double first_frame_s = std::chrono::duration<double>(Clock::now() - start).count();
  RecordProperty("first_frame_seconds", std::to_string(first_frame_s));
  std::printf("first frame after %.3f s\n", first_frame_s);

  // 2. A question typed into the ask box (focused from the start) and sent
  //    with the Ask button, at the ask panel's right edge (margins 18 and 10).
  const std::vector<unsigned long> before = area(d, w, 300, 60, 680, 200);
  ASSERT_FALSE(before.empty());
  const std::string id = std::to_string(w);
  ASSERT_EQ(run_tool({"xdotool", "mousemove", "--window", id, "600", "650"}), 0);
  ASSERT_EQ(run_tool({"xdotool", "type", "--delay", "5", "--window", id, "What is the kinetic energy of a 3 kg mass moving at 4 m/s?"}), 0);
  ASSERT_EQ(run_tool({"xdotool", "mousemove", "--window", id, "934", "658", "click", "1"}), 0);

  // 3. The reading opens a capability: the content's heading changes.
  const bool changed = poll_until(90s, [&] {
    const std::vector<unsigned long> now = area(d, w, 300, 60, 680, 200);
    std::size_t differ = 0;
    for (std::size_t i = 0; i < now.size() && i < before.size(); ++i) differ += now[i] != before[i];
    return differ > 200;
  });
  EXPECT_TRUE(changed) << "the question did not change the page";

  // 4. Closing the window ends the program normally.
  close_window(d, w);
  const std::optional<int> status = program.wait_exit(20s);
  ASSERT_TRUE(status.has_value()) << "the program did not end";
  EXPECT_EQ(*status, 0);
  const std::string log = testing::read_text(data / "zumira" / "zumira.log");
  EXPECT_NE(log.find(" UTC closed normally (renderer "), std::string::npos) << log;
  XCloseDisplay(d);
  fs::remove_all(data);
}

} // namespace
} // namespace zu::desktop
