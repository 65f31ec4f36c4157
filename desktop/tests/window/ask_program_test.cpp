//===- ask_program_test.cpp - Tests of the ask panel in the real program --===//
//
// The ask panel of the real program under the virtual display: a question
// typed with xdotool and sent with Enter is read (the page that control
// mode's state report names for it replaces the home view, and the field
// empties), Shift+Enter only adds a line, and a question that no capability
// reads brings up the not-read card in its own colours.
#include <algorithm>

#include "program_support.h"

namespace zu::desktop {
namespace {

using namespace program_testing;
using namespace std::chrono_literals;

void press_return(const ProgramOnDisplay& program) {
  ASSERT_TRUE(program.xdotool({"keydown", "--window", program.id(), "Return"}));
  ASSERT_TRUE(program.xdotool({"keyup", "--window", program.id(), "Return"}));
}

TEST(ProgramAsk, EnterAsksShiftEnterAddsALineNotReadCard) {
  const std::vector<std::string> look{"--size", "1000x700", "--theme", "dark"};
  // The page's name once control mode has asked the three lines.
  const std::vector<RegionPicture> expected = control_mode_regions(
      look,
      {R"({"action": "ask", "question": "What is the critical depth\nin a rectangular channel\nfor Q = 8 m^3/s and b = 3 m?"})"},
      {{0, "capability_name"}});
  ASSERT_EQ(expected.size(), 1u);
  const RegionPicture& page_name = expected[0];
  ASSERT_FALSE(page_name.pixels.empty()) << "control mode drew no page name";
  EXPECT_EQ(open_page(page_name.state), "civil_engineering/critical_depth_rectangular");

  ProgramOnDisplay program;
  ASSERT_TRUE(program.start("zu-ask", look));
  ASSERT_TRUE(program.shows_home_view()) << "no first frame";
  const std::string& id = program.id();
  ASSERT_TRUE(program.xdotool({"mousemove", "--window", id, "600", "400"}));

  // Shift+Enter adds a line: the box (focused from the start) grows by a
  // row, and no question is read, so the home view stays.
  // The overview's header card: its caption and title.
  const std::vector<unsigned long> home = program.area(300, 60, 680, 60);
  ASSERT_TRUE(program.xdotool({"type", "--delay", "5", "--window", id, "What is the critical depth"}));
  // Each key goes down and up in calls of its own: the window takes a key
  // that went down and up between two frames as never pressed.
  const auto shift_return = [&] {
    const std::pair<const char*, const char*> steps[] = {
        {"keydown", "shift"}, {"keydown", "Return"}, {"keyup", "Return"}, {"keyup", "shift"}};
    for (const auto& [step, key] : steps) ASSERT_TRUE(program.xdotool({step, "--window", id, key}));
  };
  shift_return();
  ASSERT_TRUE(program.xdotool({"type", "--delay", "5", "--window", id, "in a rectangular channel"}));
  shift_return();
  ASSERT_TRUE(program.xdotool({"type", "--delay", "5", "--window", id, "for Q = 8 m^3/s and b = 3 m?"}));
  // The box's card fill (#15151d) reaches higher once it holds three rows:
  // its top moves from about 610 to about 593 (app/data/window_ask_values.py).
  const bool grew = poll_until(60s, [&] { return count_colour(program.area(320, 595, 380, 10), 0x15151dul) > 2000; });
  EXPECT_TRUE(grew) << "the field did not grow with the new line";
  EXPECT_EQ(program.area(300, 60, 680, 60), home) << "Shift+Enter asked";

  // Enter asks: the page the three lines read replaces the home view.
  press_return(program);
  EXPECT_TRUE(shows(program, page_name, 90s))
      << "the question did not open " << open_page(page_name.state) << ": " << mismatch(program, page_name);

  // A question no capability reads: the not-read card's fill (#34181a).
  ASSERT_TRUE(program.xdotool({"type", "--delay", "5", "--window", id, "what is the capital of France"}));
  press_return(program);
  const bool not_read =
      poll_until(90s, [&] { return count_colour(program.area(280, 52, 720, 300), 0x34181aul) > 5000; });
  EXPECT_TRUE(not_read) << "no not-read card";
}

} // namespace
} // namespace zu::desktop
