// The real program under the virtual display with real input on the
// navigation panel: a click in the search box, a search typed with xdotool and Enter open the
// capability that ranks first. Screens are read back with Xlib.
#include "program_support.h"

namespace zu::desktop {
namespace {

using namespace program_testing;
namespace fs = std::filesystem;
using namespace std::chrono_literals;

TEST(ProgramSearch, TypedSearchAndEnterOpenTheCapability) {
  Display* d = XOpenDisplay(nullptr);
  ASSERT_NE(d, nullptr) << "no display";
  XSetErrorHandler(XErrorsIgnored);
  const fs::path data = testing::fresh_folder("zu-search");
  RunningProgram program({"--size", "1000x700", "--theme", "dark"}, data);
  ASSERT_TRUE(program.started());
  Window w = 0;
  const bool shown = poll_until(90s, [&] {
    if (w == 0) w = find_window(d, DefaultRootWindow(d), "ZUMIRA Civil Engineering");
    if (w == 0) return false;
    // The page colour (#0b0b10) in the gap between the overview's two cards.
    return pixel(d, w, 600, 197) == 0x0b0b10ul;
  });
  ASSERT_TRUE(shown) << "no first frame";
  // The overview's header card, before and after.
  const std::vector<unsigned long> before = area(d, w, 300, 60, 680, 200);
  ASSERT_TRUE(poll_until(60s, [&] { return !area(d, w, 12, 110, 240, 200).empty(); }));
  ASSERT_FALSE(before.empty());
  const std::string id = std::to_string(w);
  // A click in the search box (below the top bar, inside the panel's margins).
  const std::vector<unsigned long> tree = area(d, w, 12, 110, 240, 200);
  ASSERT_FALSE(tree.empty());
  // Press and release as two events apart, so that frames see both.
  ASSERT_EQ(run_tool({"xdotool", "mousemove", "--window", id, "140", "80"}), 0);
  ASSERT_EQ(run_tool({"xdotool", "mousedown", "--window", id, "1"}), 0);
  ASSERT_EQ(run_tool({"xdotool", "mouseup", "--window", id, "1"}), 0);
  ASSERT_EQ(run_tool({"xdotool", "type", "--delay", "20", "--window", id, "critical depth"}), 0);
  // The results replace the topic tree in the list before Enter goes in.
  const bool listed = poll_until(60s, [&] {
    const std::vector<unsigned long> now = area(d, w, 12, 110, 240, 200);
    std::size_t differ = 0;
    for (std::size_t i = 0; i < now.size() && i < tree.size(); ++i) differ += now[i] != tree[i];
    return differ > 200;
  });
  ASSERT_TRUE(listed) << "the typed search showed no results";
  // One quick tap: its press and release may reach the window together, and
  // the press must still count.
  ASSERT_EQ(run_tool({"xdotool", "key", "--window", id, "Return"}), 0);
  const bool changed = poll_until(90s, [&] {
    const std::vector<unsigned long> now = area(d, w, 300, 60, 680, 200);
    std::size_t differ = 0;
    for (std::size_t i = 0; i < now.size() && i < before.size(); ++i) differ += now[i] != before[i];
    return differ > 200;
  });
  EXPECT_TRUE(changed) << "the search did not open a capability";
  XCloseDisplay(d);
  fs::remove_all(data);
}

} // namespace
} // namespace zu::desktop
