//===- reach_program_test.cpp - Tests that every control is in reach in a small window --===//
//
// Every control of the real program within reach in a small window (800x700
// pixels, zoomed twice: 400x350 points; both themes), read from the
// state reports of control mode and clicked for real with xdotool: with the
// navigation open the ask box keeps its field and its Ask button; the About
// window fits the window and closes by a click on its Close button; and a
// click on a tab never moves the tab row, so a second click at the same
// point lands on a tab again.

#include <algorithm>

#include "program_support.h"
#include "zu/base/json.h"

namespace zu::desktop {
namespace {

using namespace program_testing;
using namespace std::chrono_literals;

const std::vector<std::string> kThemes{"dark", "light"};

std::vector<std::string> zoomed_look(const std::string& theme, const char* scale = "2") {
  return {"--size", "800x700", "--scale", scale, "--theme", theme};
}

bool inside(const PixelRect& a, const PixelRect& outer) {
  return a.x >= outer.x && a.y >= outer.y && a.x + a.w <= outer.x + outer.w && a.y + a.h <= outer.y + outer.h;
}

std::string text_of(const std::optional<PixelRect>& r) {
  if (!r) return "(none)";
  return std::to_string(r->x) + "," + std::to_string(r->y) + " " + std::to_string(r->w) + "x" + std::to_string(r->h);
}

std::optional<PixelRect> rect_of(const JsonValue& reply, const std::string& name) {
  const JsonValue* state = reply.find("state");
  return state ? state_rect(*state, name) : std::nullopt;
}

// The replies of a control-mode run of `lines` in the window of `look`.
std::vector<JsonValue> replies_of(const std::vector<std::string>& look, const std::vector<std::string>& lines,
                                  const std::string& stem) {
  const TestFolder data(stem);
  std::string input;
  for (const std::string& line : lines) input += line + "\n";
  std::vector<std::string> args{"--control"};
  for (const std::string& a : look) args.push_back(a);
  const ProgramRun run = run_to_end(data, args, input);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.replies.size(), lines.size()) << run.out.substr(0, 400);
  return run.replies;
}

constexpr PixelRect kWindow{0, 0, 800, 700};

// The ask box holds its field and its button, with the navigation open over
// the home view and over a page.
TEST(ProgramReach, TheAskBoxKeepsItsFieldBesideTheNavigation) {
  for (const std::string& theme : kThemes) {
    SCOPED_TRACE(theme);
    const std::vector<JsonValue> replies = replies_of(
        zoomed_look(theme), {"nav show", "wait idle", "open civil_engineering/manning_trapezoidal_discharge", "wait idle", "nav show",
                "wait idle"},
        "zu-reach-ask");
    ASSERT_EQ(replies.size(), 6u);
    for (const std::size_t at : {std::size_t{1}, std::size_t{5}}) {
      SCOPED_TRACE(at);
      const auto box = rect_of(replies[at], "ask_box");
      const auto button = rect_of(replies[at], "ask_button");
      const auto navigation = rect_of(replies[at], "navigation");
      ASSERT_TRUE(box && button && navigation) << text_of(box) << " " << text_of(button) << " " << text_of(navigation);
      EXPECT_TRUE(inside(*box, kWindow)) << text_of(box);
      EXPECT_TRUE(inside(*button, *box)) << text_of(button) << " in " << text_of(box);
      // Room for the question: at least 100 points (200 pixels) left of the
      // button inside the box.
      EXPECT_GE(button->x - box->x, 200) << text_of(button) << " in " << text_of(box);
    }
  }
}

// The About window lies inside the window with its Close button, and a real
// click on that button closes it.
TEST(ProgramReach, TheAboutWindowFitsAndClosesByItsButton) {
  for (const std::string& theme : kThemes) {
    SCOPED_TRACE(theme);
    const std::vector<RegionPicture> pictures =
        control_mode_regions(zoomed_look(theme), {"wait idle", "about"}, {{0, "top_bar"}, {1, "about"}});
    ASSERT_EQ(pictures.size(), 2u);
    const RegionPicture& top_bar = pictures[0];
    const RegionPicture& about = pictures[1];
    ASSERT_FALSE(top_bar.pixels.empty());
    ASSERT_FALSE(about.pixels.empty()) << "no About window was drawn";
    const auto window = state_rect(about.state, "about");
    const auto close = state_rect(about.state, "about_close");
    const auto about_button = state_rect(top_bar.state, "about_button");
    ASSERT_TRUE(window && close && about_button);
    EXPECT_TRUE(inside(*window, kWindow)) << text_of(window);
    EXPECT_TRUE(inside(*close, *window)) << text_of(close) << " in " << text_of(window);
    EXPECT_GE(close->w, 20);
    EXPECT_GE(close->h, 20);

    ProgramOnDisplay program;
    ASSERT_TRUE(program.start("zu-reach-about", zoomed_look(theme)));
    const std::string& id = program.id();
    ASSERT_TRUE(shows(program, top_bar, 90s)) << mismatch(program, top_bar);
    // A real button through the X server's own input (the window takes no
    // button sent to it as an event), the pointer coming in from outside
    // the window; a press missed by a slow frame is tried again.
    const auto click_until = [&](const PixelRect& r, const RegionPicture& then) {
      for (int attempt = 0; attempt < 3; ++attempt) {
        if (!program.xdotool({"mousemove", "1700", "1050"}) ||
            !program.xdotool({"mousemove", "--window", id, std::to_string(r.x + r.w / 2), std::to_string(r.y + r.h / 2)}) ||
            !program.xdotool({"mousedown", "1"}) || !program.xdotool({"mouseup", "1"}))
          return false;
        if (shows(program, then, 20s)) return true;
      }
      return false;
    };
    // Open: the window's title shows as control mode drew it (the text
    // below names the data folder, which differs between the two runs).
    const RegionPicture title = crop(about, 0, 0, about.width, std::min(about.height, 100));
    ASSERT_TRUE(click_until(*about_button, title)) << "the About window did not open: " << mismatch(program, title);
    // Closed: the top bar as it was before, with no backdrop over it.
    EXPECT_TRUE(click_until(*close, top_bar)) << "the About window did not close: " << mismatch(program, top_bar);
  }
}

// A tab chosen never moves the tab row: the rectangles of the tabs stay put
// through Figures, Inputs, What this means and Inputs again, so every click
// at the same point lands on a tab. At 800x700 from the page's top; zoomed
// twice, where the row starts below the view, from the page scrolled to it.
TEST(ProgramReach, ChoosingATabLeavesTheTabRowInPlace) {
  struct Case {
    const char* scale;
    const char* scroll;
  };
  for (const std::string& theme : kThemes) {
    for (const Case c : {Case{"1", nullptr}, Case{"2", "scroll inputs 150"}}) {
      SCOPED_TRACE(theme + " at scale " + c.scale);
      std::vector<std::string> lines{"open civil_engineering/consolidation_settlement_nc", "wait idle"};
      if (c.scroll != nullptr) {
        lines.push_back(c.scroll);
        lines.push_back("wait idle");
      }
      const std::size_t before = lines.size() - 1;
      for (const char* tab : {"figures", "inputs", "explanation", "inputs", "figures"}) {
        lines.push_back(std::string("tab ") + tab);
        lines.push_back("wait idle");
      }
      const std::vector<JsonValue> replies = replies_of(zoomed_look(theme, c.scale), lines, "zu-reach-tabs");
      ASSERT_EQ(replies.size(), lines.size());
      const JsonValue* capability = replies[before].find("state")->find("capability");
      ASSERT_NE(capability, nullptr);
      EXPECT_EQ(capability->string_member("layout"), "narrow");
      const auto inputs = rect_of(replies[before], "tab:inputs");
      const auto figures = rect_of(replies[before], "tab:figures");
      ASSERT_TRUE(inputs && figures) << "the tab row is not in view";
      EXPECT_TRUE(inside(*inputs, kWindow) && inside(*figures, kWindow)) << text_of(inputs) << " " << text_of(figures);
      for (std::size_t i = before + 2; i < replies.size(); i += 2) {
        SCOPED_TRACE(lines[i - 1]);
        EXPECT_EQ(text_of(rect_of(replies[i], "tab:inputs")), text_of(inputs));
        EXPECT_EQ(text_of(rect_of(replies[i], "tab:figures")), text_of(figures));
      }
    }
  }
}

} // namespace
} // namespace zu::desktop
