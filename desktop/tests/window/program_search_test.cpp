//===- program_search_test.cpp - Tests of a typed search in the real program --===//
//
// The real program under the virtual display with real input on the
// navigation panel: a click in the search box, a search typed with xdotool and Enter open the
// capability that ranks first. What the list and the page should show is
// what the program in control mode draws for the same search, with the
// page its state report names; screens are read back with Xlib.
#include "program_support.h"

namespace zu::desktop {
namespace {

using namespace program_testing;
using namespace std::chrono_literals;

TEST(ProgramSearch, TypedSearchAndEnterOpenTheCapability) {
  const std::vector<std::string> look{"--size", "1000x700", "--theme", "dark"};
  // The first result row once the search is in, and the page's name once
  // the first result is chosen.
  const std::vector<RegionPicture> expected =
      control_mode_regions(look, {"search critical depth", "choose 1"}, {{0, "result:1"}, {1, "capability_name"}});
  ASSERT_EQ(expected.size(), 2u);
  ASSERT_FALSE(expected[0].pixels.empty()) << "control mode drew no first result";
  ASSERT_FALSE(expected[1].pixels.empty()) << "control mode drew no page name";
  EXPECT_EQ(open_page(expected[1].state), "civil_engineering/critical_depth_rectangular");

  ProgramOnDisplay program;
  ASSERT_TRUE(program.start("zu-search", look));
  ASSERT_TRUE(program.shows_home_view()) << "no first frame";
  const std::string& id = program.id();
  // A click in the search box (below the top bar, inside the panel's margins).
  // Press and release as two events apart, so that frames see both; both
  // through the X server's own input, as a real button's: the window takes
  // no button sent to it as an event (the typing that follows would then go
  // to the topic tree).
  ASSERT_TRUE(program.xdotool({"mousemove", "--window", id, "140", "80"}));
  ASSERT_TRUE(program.xdotool({"mousedown", "1"}));
  ASSERT_TRUE(program.xdotool({"mouseup", "1"}));
  ASSERT_TRUE(program.xdotool({"type", "--delay", "20", "--window", id, "critical depth"}));
  // The results replace the topic tree in the list before Enter goes in.
  ASSERT_TRUE(shows(program, expected[0], 60s))
      << "the typed search did not list its first result: " << mismatch(program, expected[0]);
  // One quick tap: its press and release may reach the window together, and
  // the press must still count.
  ASSERT_TRUE(program.xdotool({"key", "--window", id, "Return"}));
  EXPECT_TRUE(shows(program, expected[1], 90s))
      << "the search did not open " << open_page(expected[1].state) << ": " << mismatch(program, expected[1]);
}

} // namespace
} // namespace zu::desktop
