//===- enlarged_fit_program_test.cpp - Tests of the enlarged figure in a small window --===//
//
// The enlarged figure in a small window, as the real program in control mode
// lays it out: at 640x480, and at 640x480 with the zoom at 1.25, the window
// keeps inside the main window, its title breaks only between words, and
// its caption's last line can be scrolled to and shown whole. At the zooms
// of 2 (640x480) and 4 (1920x1080) its pager and Close stay whole, by the
// state report's regions, and the figure fills the window's width.

#include "zu/base/json.h"

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "program_support.h"
#include "reply_support.h"

namespace zu::desktop {
namespace {

using namespace program_testing;

bool ok(const JsonValue& reply) {
  const JsonValue* value = reply.find("ok");
  return value != nullptr && value->is_bool() && value->as_bool();
}

std::vector<std::string> words_of(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

TEST(ProgramEnlargedFit, SmallWindowAndZoomKeepTheFigureWholeAndReachable) {
  struct Case {
    const char* scale;
  };
  for (const Case c : {Case{"1"}, Case{"1.25"}}) {
    SCOPED_TRACE(std::string("scale ") + c.scale);
    const TestFolder data("zu-enlarged-fit");
    const auto result = run_to_end(data, {"--control", "--size", "640x480", "--scale", c.scale},
                                   "open civil_engineering/three_reservoir_problem\nwait idle\n"
                                   "enlarge 1\nwait idle\nscroll enlarged bottom\nwait idle\n");
    EXPECT_EQ(result.status, 0) << result.err;
    ASSERT_EQ(result.replies.size(), 6u) << result.out.substr(0, 400);
    for (const JsonValue& reply : result.replies) ASSERT_TRUE(ok(reply)) << reply.string_member("error");
    const JsonValue* state = result.replies[5].find("state");
    ASSERT_NE(state, nullptr);
    const JsonValue* enlarged = state->find("enlarged");
    ASSERT_TRUE(enlarged != nullptr && enlarged->is_object()) << json_write(*state).substr(0, 600);

    // The title's lines hold its words whole, in order: no word broken
    // across two lines, no line of a lone sign.
    const std::string title = enlarged->string_member("title");
    EXPECT_EQ(title, "Three-reservoir problem: junction head and flows");
    const JsonValue* lines = enlarged->find("title_lines");
    ASSERT_TRUE(lines != nullptr && lines->is_array() && !lines->items().empty());
    std::vector<std::string> words;
    for (const JsonValue& line : lines->items()) {
      const std::vector<std::string> w = words_of(line.as_string());
      EXPECT_FALSE(w.empty());
      EXPECT_NE(line.as_string(), ":");
      words.insert(words.end(), w.begin(), w.end());
    }
    EXPECT_EQ(words, words_of(title));

    // The window inside the main window's 640 x 480 pixels.
    const std::optional<PixelRect> window = state_rect(*state, "enlarged");
    ASSERT_TRUE(window.has_value());
    EXPECT_GE(window->x, 0);
    EXPECT_GE(window->y, 0);
    EXPECT_LE(window->x + window->w, 640);
    EXPECT_LE(window->y + window->h, 480);

    // Scrolled to its end, the caption's last line is in the window and
    // whole: at least its 13-point size high (a line cut by the window's
    // edge is shorter).
    const double ppp =
        json_number_to_double(state->find("window")->find("pixels_per_point")->number_text()).value_or(0);
    EXPECT_DOUBLE_EQ(ppp, std::stod(c.scale));
    const std::optional<PixelRect> last = state_rect(*state, "enlarged_caption_end");
    ASSERT_TRUE(last.has_value()) << json_write(*state->find("rects")).substr(0, 800);
    EXPECT_GE(last->h, static_cast<int>(13 * ppp));
    EXPECT_GE(last->y, window->y);
    EXPECT_LE(last->y + last->h, window->y + window->h);
  }
}

// The state report with the first of Muskingum routing's four figures
// enlarged, in a window of `size` pixels at the zoom `scale`.
JsonValue enlarged_state(const char* size, const char* scale) {
  const TestFolder data("zu-enlarged-zoom");
  const auto result = run_to_end(data, {"--control", "--size", size, "--scale", scale},
                                 "open civil_engineering/muskingum_routing\nwait idle\nenlarge 1\nwait idle\n");
  EXPECT_EQ(result.status, 0) << result.err;
  if (result.replies.size() != 4) {
    ADD_FAILURE() << result.out.substr(0, 400);
    return JsonValue::null();
  }
  for (const JsonValue& reply : result.replies) EXPECT_TRUE(ok(reply)) << reply.string_member("error");
  const JsonValue* state = result.replies[3].find("state");
  return state != nullptr ? *state : JsonValue::null();
}

bool inside(const PixelRect& r, const PixelRect& outer) {
  return r.x >= outer.x && r.y >= outer.y && r.x + r.w <= outer.x + outer.w && r.y + r.h <= outer.y + outer.h;
}

bool overlap(const PixelRect& a, const PixelRect& b) {
  return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

// "‹ Previous" was cut to "ous" and the count hidden at a zoom of 2: each
// control is now as large as at zoom 1 (in a window that holds it easily)
// times the zoom, inside the enlarged window and clear of the others; the
// figure takes most of the window's width, so that it grows with the zoom
// as the window's own texts do.
TEST(ProgramEnlargedFit, PagerAndCloseStayWholeAtLargeZooms) {
  const char* kControls[] = {"enlarged_count", "previous_button", "next_button", "close_button"};
  const JsonValue reference = enlarged_state("1280x800", "1");
  std::map<std::string, PixelRect> whole;
  for (const char* name : kControls) {
    const std::optional<PixelRect> r = state_rect(reference, name);
    ASSERT_TRUE(r.has_value()) << name;
    whole[name] = *r;
  }
  struct Case {
    const char* size;
    const char* scale;
    int width, height, zoom;
  };
  for (const Case c : {Case{"640x480", "2", 640, 480, 2}, Case{"1920x1080", "4", 1920, 1080, 4}}) {
    SCOPED_TRACE(std::string(c.size) + " at " + c.scale);
    const JsonValue state = enlarged_state(c.size, c.scale);
    const std::optional<PixelRect> window = state_rect(state, "enlarged");
    ASSERT_TRUE(window.has_value());
    EXPECT_TRUE(inside(*window, PixelRect{0, 0, c.width, c.height}));
    std::vector<PixelRect> shown;
    for (const char* name : kControls) {
      const std::optional<PixelRect> r = state_rect(state, name);
      ASSERT_TRUE(r.has_value()) << name;
      // Regions are rounded to whole pixels: a pixel of slack for each.
      EXPECT_NEAR(r->w, whole[name].w * c.zoom, 2 * c.zoom) << name;
      EXPECT_NEAR(r->h, whole[name].h * c.zoom, 2 * c.zoom) << name;
      EXPECT_TRUE(inside(*r, *window)) << name;
      for (const PixelRect& other : shown) EXPECT_FALSE(overlap(*r, other)) << name;
      shown.push_back(*r);
    }
    // The window's content lies inside its 20-point margins.
    const std::optional<PixelRect> figure = state_rect(state, "enlarged_figure");
    ASSERT_TRUE(figure.has_value());
    EXPECT_GE(figure->w, 0.8 * (window->w - 40 * c.zoom));
  }
}

} // namespace
} // namespace zu::desktop
