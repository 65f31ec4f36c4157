//===- program_input_test.cpp - Tests of the real program with real typed input --===//
//
// The real program under the virtual display with real input: it starts on
// the home view in the asked theme, a question typed with xdotool and sent
// with a click on the Ask button opens the capability that control mode's
// state report names for the same question, and closing the window ends the
// program with status 0. Screens are read back with Xlib.
#include "program_support.h"

namespace zu::desktop {
namespace {

using namespace program_testing;
using namespace std::chrono_literals;

constexpr const char* kQuestion = "What is the kinetic energy of a 3 kg mass moving at 4 m/s?";

TEST(ProgramInput, StartsTypesAsksAndQuits) {
  const std::vector<std::string> look{"--size", "1000x700", "--theme", "dark"};
  // The page's name as the question opens it in control mode.
  const std::vector<RegionPicture> expected =
      control_mode_regions(look, {std::string("ask ") + kQuestion}, {{0, "capability_name"}});
  ASSERT_EQ(expected.size(), 1u);
  ASSERT_FALSE(expected[0].pixels.empty()) << "control mode drew no page name";
  const RegionPicture& page_name = expected[0];
  ASSERT_FALSE(open_page(page_name.state).empty()) << "control mode opened no page";

  ProgramOnDisplay program;
  ASSERT_TRUE(program.start("zu-input", look));
  ASSERT_TRUE(program.shows_home_view()) << "no first frame";
  const double first_frame_s = program.seconds_since_start();
  RecordProperty("first_frame_seconds", std::to_string(first_frame_s));
  std::printf("first frame after %.3f s\n", first_frame_s);
  EXPECT_FALSE(shows(program, page_name, 0ms)) << "the home view shows the page's name";

  // A question typed into the ask box (focused from the start) and sent
  // with the Ask button, at the ask panel's right edge (margins 18 and 10).
  const std::string& id = program.id();
  ASSERT_TRUE(program.xdotool({"mousemove", "--window", id, "600", "650"}));
  ASSERT_TRUE(program.xdotool({"type", "--delay", "5", "--window", id, kQuestion}));
  ASSERT_TRUE(program.xdotool({"mousemove", "--window", id, "934", "658", "click", "1"}));

  // The reading opens the capability.
  EXPECT_TRUE(shows(program, page_name, 90s))
      << "the question did not open " << open_page(page_name.state) << ": " << mismatch(program, page_name);

  // Closing the window ends the program normally.
  close_window(program.display(), program.window());
  const std::optional<int> status = program.program().wait_exit(20s);
  ASSERT_TRUE(status.has_value()) << "the program did not end";
  EXPECT_EQ(*status, 0);
  const std::string log = testing::read_text(program.data() / "zumira" / "zumira.log");
  EXPECT_NE(log.find(" UTC closed normally (renderer "), std::string::npos) << log;
}

} // namespace
} // namespace zu::desktop
