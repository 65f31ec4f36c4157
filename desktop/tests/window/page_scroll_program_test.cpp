//===- page_scroll_program_test.cpp - Tests of the real program's page scrolling --===//
//
// The capability page of the real program holding still and scrolling as a
// whole, driven through control mode and read back from its state reports
// (rectangles in pixels), with Ctrl+K typed for real with xdotool: the form
// under the keyboard stays put while a question's answer turns into a
// refusal and back; at --scale 2 every field can be scrolled into view and
// no two texts overlap; a page opens at its top after a scrolled one; the
// figures tab of a narrow window scrolled to its tabs shows its first figure
// whole; and Ctrl+K finds the search field with the navigation hidden.

#include <algorithm>
#include <map>
#include <set>

#include "program_support.h"
#include "zu/base/json.h"

namespace zu::desktop {
namespace {

using namespace program_testing;
using namespace std::chrono_literals;

bool ok(const JsonValue& reply) { return reply.find("ok") != nullptr && reply.find("ok")->as_bool(); }

const JsonValue* state_of(const JsonValue& reply) { return reply.find("state"); }

std::optional<PixelRect> rect_of(const JsonValue& reply, const std::string& name) {
  const JsonValue* state = state_of(reply);
  return state ? state_rect(*state, name) : std::nullopt;
}

std::string answer_state(const JsonValue& reply) {
  const JsonValue* state = state_of(reply);
  const JsonValue* answer = state ? state->find("answer") : nullptr;
  return answer ? answer->string_member("state") : "";
}

// A member of the reading card's report; "(none)" when it is null or absent.
std::string reading_member(const JsonValue& reply, const char* member) {
  const JsonValue* state = state_of(reply);
  const JsonValue* reading = state ? state->find("reading") : nullptr;
  const JsonValue* m = reading && !reading->is_null() ? reading->find(member) : nullptr;
  return m && m->is_string() ? m->as_string() : "(none)";
}

// The symbols of the form's fields, in order.
std::vector<std::string> field_symbols(const JsonValue& reply) {
  std::vector<std::string> out;
  const JsonValue* state = state_of(reply);
  const JsonValue* inputs = state ? state->find("inputs") : nullptr;
  const JsonValue* fields = inputs ? inputs->find("fields") : nullptr;
  if (fields == nullptr || !fields->is_array()) return out;
  for (const JsonValue& f : fields->items()) out.push_back(f.string_member("symbol"));
  return out;
}

bool overlap(const PixelRect& a, const PixelRect& b) {
  return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

bool inside(const PixelRect& a, const PixelRect& outer) {
  return a.x >= outer.x && a.y >= outer.y && a.x + a.w <= outer.x + outer.w && a.y + a.h <= outer.y + outer.h;
}

std::string text_of(const PixelRect& r) {
  return std::to_string(r.x) + "," + std::to_string(r.y) + " " + std::to_string(r.w) + "x" + std::to_string(r.h);
}

// The settlement question reads every value but the stress increase: the
// reading card carries the reader's message, and the form's focus goes to
// the empty field ds.
constexpr const char* kPartlyRead =
    "ask Consolidation settlement of a normally consolidated clay with compression index = 0.32, initial void ratio = "
    "0.92, thickness = 4 m, initial effective stress = 80 kPa";

// [SECTION] The form holds still

// An answer, a refusal and an answer again in the field the reading
// focused: the field's row and the inputs card keep their rectangles to the
// pixel, while the reading card gives the reader's message up for good and
// says that the form was changed.
TEST(ProgramPageScroll, TheFormHoldsStillThroughAnswerRefusalAnswer) {
  for (const char* size : {"1320x860", "800x700"}) {
    SCOPED_TRACE(size);
    const TestFolder data("zu-form-holds");
    const std::string input = std::string(kPartlyRead) +
                              "\nwait idle\n"
                              "set ds 50\nwait idle\n"
                              "set ds -50\nwait idle\n"
                              "set ds 60\nwait idle\n";
    const auto result = run_to_end(data, {"--control", "--size", size}, input);
    EXPECT_EQ(result.status, 0) << result.err;
    const std::vector<JsonValue>& replies = result.replies;
    ASSERT_EQ(replies.size(), 8u) << result.out.substr(0, 400);
    for (const JsonValue& r : replies) ASSERT_TRUE(ok(r)) << json_write(r).substr(0, 300);
    // Before any edit: the message, no note, no answer of the user's own.
    EXPECT_NE(reading_member(replies[1], "message").find("could not be read completely"), std::string::npos)
        << reading_member(replies[1], "message");
    EXPECT_EQ(reading_member(replies[1], "note"), "(none)");
    EXPECT_EQ(answer_state(replies[3]), "answer");
    EXPECT_EQ(answer_state(replies[5]), "refused");
    EXPECT_EQ(answer_state(replies[7]), "answer");
    for (const std::size_t i : {3u, 5u, 7u}) {
      SCOPED_TRACE(i);
      EXPECT_EQ(reading_member(replies[i], "message"), "(none)");
      EXPECT_EQ(reading_member(replies[i], "note"), "the form was changed after this reading");
    }
    // The rectangles of the first state with the reading card, then of every
    // state after an edit.
    const std::optional<PixelRect> row = rect_of(replies[1], "input:ds");
    const std::optional<PixelRect> card = rect_of(replies[1], "inputs");
    const std::optional<PixelRect> reading = rect_of(replies[1], "reading");
    ASSERT_TRUE(row && card && reading);
    EXPECT_GE(row->h, 32) << "the focused field is not whole in view";
    for (const std::size_t i : {2u, 3u, 4u, 5u, 6u, 7u}) {
      SCOPED_TRACE(i);
      const std::optional<PixelRect> r = rect_of(replies[i], "input:ds");
      const std::optional<PixelRect> c = rect_of(replies[i], "inputs");
      const std::optional<PixelRect> g = rect_of(replies[i], "reading");
      ASSERT_TRUE(r && c && g);
      EXPECT_EQ(text_of(*r), text_of(*row)) << "the field moved";
      EXPECT_EQ(text_of(*c), text_of(*card)) << "the inputs card moved";
      EXPECT_EQ(g->h, reading->h) << "the reading card changed its height";
    }
  }
}

// [SECTION] The whole zoom scrolls

// At --scale 2 a window of 1320x860 or 800x700 pixels holds the page in
// 660x430 or 400x350 points: the page scrolls as a whole, every input
// row can be brought into view whole, the rows lie inside the content
// panel, and no two texts of the top bar, the tab row or the form's header
// overlap.
TEST(ProgramPageScroll, ScaleTwoScrollsThePageToEveryField) {
  for (const char* size : {"1320x860", "800x700"}) {
    for (const char* theme : {"dark", "light"}) {
      SCOPED_TRACE(std::string(size) + " " + theme);
      const TestFolder data("zu-scale-scroll");
      constexpr int kSteps = 16;
      std::string input = std::string(kPartlyRead) + "\nwait idle\n";
      for (int k = 0; k < kSteps; ++k) input += "scroll inputs 60\nwait idle\n";
      const auto result = run_to_end(data, {"--control", "--size", size, "--scale", "2", "--theme", theme}, input);
      EXPECT_EQ(result.status, 0) << result.err;
      const std::vector<JsonValue>& replies = result.replies;
      ASSERT_EQ(replies.size(), 2u + 2u * kSteps) << result.out.substr(0, 400);
      const std::vector<std::string> symbols = field_symbols(replies[1]);
      ASSERT_EQ(symbols.size(), 5u);
      std::set<std::string> whole;
      for (std::size_t i = 1; i < replies.size(); i += 2) {
        SCOPED_TRACE(i);
        const JsonValue& reply = replies[i];
        ASSERT_TRUE(ok(reply)) << json_write(reply).substr(0, 300);
        const std::optional<PixelRect> content = rect_of(reply, "content");
        ASSERT_TRUE(content.has_value());
        // The top bar's texts, the tabs and the form's header apart.
        std::vector<std::pair<std::string, PixelRect>> texts;
        for (const char* name : {"nav_button", "home_button", "breadcrumb", "theme_button", "about_button", "tab:inputs",
                                 "tab:figures", "tab:explanation", "compute_button", "reset_button", "capability_name"}) {
          if (const std::optional<PixelRect> r = rect_of(reply, name)) texts.emplace_back(name, *r);
        }
        for (std::size_t a = 0; a < texts.size(); ++a)
          for (std::size_t b = a + 1; b < texts.size(); ++b)
            EXPECT_FALSE(overlap(texts[a].second, texts[b].second)) << texts[a].first << " over " << texts[b].first;
        // The rows: inside the content panel, apart from each other.
        std::vector<std::pair<std::string, PixelRect>> rows;
        for (const std::string& s : symbols) {
          const std::optional<PixelRect> r = rect_of(reply, "input:" + s);
          if (!r) continue;
          EXPECT_TRUE(inside(*r, *content)) << s << " at " << text_of(*r) << " outside " << text_of(*content);
          for (const auto& [other, o] : rows) EXPECT_FALSE(overlap(*r, o)) << s << " over " << other;
          rows.emplace_back(s, *r);
          // A whole row is 32 points high, 64 pixels.
          if (r->h >= 64) whole.insert(s);
        }
      }
      EXPECT_EQ(whole.size(), symbols.size()) << "some field never came into view whole";
      // The rows seen whole were not all there from the start: the page scrolled.
      const std::optional<PixelRect> first = rect_of(replies[1], "capability_name");
      const std::optional<PixelRect> last = rect_of(replies.back(), "capability_name");
      EXPECT_TRUE(first.has_value());
      EXPECT_TRUE(!last || last->y < first->y) << "the page did not scroll";
    }
  }
}

// At --scale 4 in 640x480 pixels (160 x 120 points) the top bar's title
// was drawn over the toggle, "Dark" and "About", and the page had no room at
// all: the bar's controls now stand apart inside it, the page keeps three
// fifths of what the bar leaves, and scrolling brings its inputs into view
// whole.
TEST(ProgramPageScroll, ScaleFourIn640x480KeepsTheBarAndThePage) {
  const TestFolder data("zu-scale-four");
  constexpr int kSteps = 12;
  std::string input = "open civil_engineering/three_reservoir_problem\nwait idle\n";
  for (int k = 0; k < kSteps; ++k) input += "scroll inputs 80\nwait idle\n";
  const auto result = run_to_end(data, {"--control", "--size", "640x480", "--scale", "4"}, input);
  EXPECT_EQ(result.status, 0) << result.err;
  const std::vector<JsonValue>& replies = result.replies;
  ASSERT_EQ(replies.size(), 2u + 2u * kSteps) << result.out.substr(0, 400);
  bool a_row_whole = false;
  for (std::size_t i = 1; i < replies.size(); i += 2) {
    SCOPED_TRACE(i);
    const JsonValue& reply = replies[i];
    ASSERT_TRUE(ok(reply)) << json_write(reply).substr(0, 300);
    std::vector<std::pair<std::string, PixelRect>> controls;
    for (const char* name : {"nav_button", "home_button", "breadcrumb", "theme_button", "about_button"}) {
      const std::optional<PixelRect> r = rect_of(reply, name);
      if (!r) {
        EXPECT_STREQ(name, "breadcrumb");  // only the breadcrumb gives way
        continue;
      }
      EXPECT_TRUE(inside(*r, PixelRect{0, 0, 640, 208})) << name << " at " << text_of(*r);
      for (const auto& [other, o] : controls) EXPECT_FALSE(overlap(*r, o)) << name << " over " << other;
      controls.emplace_back(name, *r);
    }
    const std::optional<PixelRect> content = rect_of(reply, "content");
    ASSERT_TRUE(content.has_value());
    EXPECT_GE(content->h, (480 - 208) * 3 / 5 - 4);
    for (const char* s : {"input:z", "input:L", "input:D", "input:C"})
      if (const std::optional<PixelRect> r = rect_of(reply, s); r && r->h >= 128) a_row_whole = true;
  }
  EXPECT_TRUE(a_row_whole) << "no input row came into view whole";
}

// [SECTION] A page opens at its top

// After the form of one page was scrolled, the next page opens at its top:
// its name and its first input row are where a page opened first has them.
TEST(ProgramPageScroll, APageOpensAtItsTop) {
  for (const std::vector<std::string>& look :
       {std::vector<std::string>{"--size", "800x700"}, std::vector<std::string>{"--size", "1320x860", "--scale", "2"}}) {
    SCOPED_TRACE(look.back());
    const TestFolder data("zu-page-top");
    const std::string input =
        "open civil_engineering/manning_velocity\nwait idle\n"
        "open civil_engineering/theis_drawdown\nwait idle\n"
        "scroll inputs 400\nwait idle\n"
        "open civil_engineering/manning_velocity\nwait idle\n";
    std::vector<std::string> args{"--control"};
    args.insert(args.end(), look.begin(), look.end());
    const auto result = run_to_end(data, args, input);
    EXPECT_EQ(result.status, 0) << result.err;
    const std::vector<JsonValue>& replies = result.replies;
    ASSERT_EQ(replies.size(), 8u) << result.out.substr(0, 400);
    for (const JsonValue& r : replies) ASSERT_TRUE(ok(r)) << json_write(r).substr(0, 300);
    // The scroll moved the Theis page.
    const std::optional<PixelRect> theis_name = rect_of(replies[3], "capability_name");
    const std::optional<PixelRect> scrolled_name = rect_of(replies[5], "capability_name");
    ASSERT_TRUE(theis_name.has_value());
    EXPECT_TRUE(!scrolled_name || scrolled_name->y < theis_name->y) << "the scroll did not move the page";
    // The same page opened again stands as when it was opened first: its
    // name and answer, and its first field where that is in view at all.
    const std::vector<std::string> symbols = field_symbols(replies[1]);
    ASSERT_FALSE(symbols.empty());
    for (const std::string& name : {std::string("capability_name"), std::string("answer"), "input:" + symbols.front()}) {
      SCOPED_TRACE(name);
      const std::optional<PixelRect> fresh = rect_of(replies[1], name);
      const std::optional<PixelRect> again = rect_of(replies[7], name);
      if (name.starts_with("input:") && !fresh) continue;
      ASSERT_TRUE(fresh.has_value());
      ASSERT_TRUE(again.has_value()) << "not in view after the scrolled page";
      EXPECT_EQ(text_of(*again), text_of(*fresh));
    }
  }
}

// [SECTION] The first figure whole

// In the narrow layout of an 800x700 window, the page scrolled to its tab
// row, choosing the figures tab shows the first figure whole in the room
// below the row (which stays where it was): its rectangle has the shape it
// has in a wide window where nothing cuts it, and lies inside the content
// panel.
TEST(ProgramPageScroll, TheFiguresTabShowsTheFirstFigureWhole) {
  std::map<std::string, PixelRect> figure;
  std::optional<PixelRect> content;
  for (const char* size : {"1600x1000", "800x700"}) {
    SCOPED_TRACE(size);
    const bool narrow = std::string_view(size) == "800x700";
    const std::string input = std::string("open civil_engineering/consolidation_settlement_nc\nwait idle\n") +
                              (narrow ? "scroll inputs 250\nwait idle\n" : "") + "tab figures\nwait idle\n";
    const std::size_t last = narrow ? 5 : 3;
    const TestFolder data("zu-figure-whole");
    const auto result = run_to_end(data, {"--control", "--size", size}, input);
    EXPECT_EQ(result.status, 0) << result.err;
    ASSERT_EQ(result.replies.size(), last + 1) << result.out.substr(0, 400);
    const std::optional<PixelRect> r = rect_of(result.replies[last], "figure:1");
    ASSERT_TRUE(r.has_value());
    figure[size] = *r;
    content = rect_of(result.replies[last], "content");
  }
  const PixelRect wide = figure["1600x1000"], narrow = figure["800x700"];
  ASSERT_TRUE(content.has_value());
  EXPECT_TRUE(inside(narrow, *content)) << text_of(narrow);
  EXPECT_NEAR(static_cast<double>(narrow.h) / narrow.w, static_cast<double>(wide.h) / wide.w, 0.02)
      << text_of(narrow) << " against " << text_of(wide);
  EXPECT_GE(narrow.w, 250);
}

// [SECTION] Ctrl+K with the navigation hidden

// In a window too narrow for the navigation, Ctrl+K opens it with the
// search field taking the keys: a search typed next lists its first result
// as control mode draws it, and Enter opens it.
TEST(ProgramPageScroll, CtrlKFindsTheSearchWithTheNavigationHidden) {
  const std::vector<std::string> look{"--size", "800x700", "--theme", "dark"};
  const std::vector<RegionPicture> expected = control_mode_regions(
      look, {"nav show", "search critical depth", "choose 1"}, {{1, "result:1"}, {2, "capability_name"}});
  ASSERT_EQ(expected.size(), 2u);
  ASSERT_FALSE(expected[0].pixels.empty()) << "control mode drew no first result";
  ASSERT_FALSE(expected[1].pixels.empty()) << "control mode drew no page name";

  ProgramOnDisplay program;
  ASSERT_TRUE(program.start("zu-ctrl-k", look));
  const std::string& id = program.id();
  // The home view's first frame: the top bar's fill at its left.
  ASSERT_TRUE(poll_until(90s, [&] { return pixel(program.display(), program.window(), 300, 45) == 0x101017ul; }));
  // The pointer away from the list, so that no row shows hovered.
  ASSERT_TRUE(program.xdotool({"mousemove", "--window", id, "700", "300"}));
  // Hidden: the page's colour where the navigation would stand.
  ASSERT_NE(pixel(program.display(), program.window(), 140, 400), 0x101017ul);
  // Ctrl+K held until the navigation shows: a press and release that reach
  // the window between two frames would never be seen down.
  const auto navigation_shown = [&] { return pixel(program.display(), program.window(), 140, 400) == 0x101017ul; };
  ASSERT_TRUE(program.xdotool({"keydown", "--window", id, "ctrl+k"}));
  const bool shown = poll_until(60s, navigation_shown);
  ASSERT_TRUE(program.xdotool({"keyup", "--window", id, "ctrl+k"}));
  ASSERT_TRUE(shown) << "Ctrl+K did not show the navigation";
  ASSERT_TRUE(program.xdotool({"type", "--delay", "20", "--window", id, "critical depth"}));
  ASSERT_TRUE(shows(program, expected[0], 60s))
      << "the typed search did not list its first result: " << mismatch(program, expected[0]);
  ASSERT_TRUE(program.xdotool({"key", "--window", id, "Return"}));
  EXPECT_TRUE(shows(program, expected[1], 90s))
      << "the search did not open " << open_page(expected[1].state) << ": " << mismatch(program, expected[1]);
}

} // namespace
} // namespace zu::desktop
