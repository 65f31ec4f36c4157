//===- page_view_program_test.cpp - Tests of the real capability page as a user sees it --===//
//
// The capability page of the real program as a user sees it, driven through
// control mode and read back from its state reports and screenshots, and
// the ask box typed into with xdotool: the whole page zoomed by --scale with
// nothing cut off in its fields, a long question wrapping in the ask box,
// the worked example's values kept in the units the question writes, the
// worked example shown for a question that was not read, and the input form
// staying where it is while the answer card changes. Expected numbers come
// from data/page_view_values.py.

#include "zu/base/json.h"

#include <algorithm>
#include <map>
#include <set>

#include "program_support.h"
#include "reply_support.h"

namespace zu::desktop {
namespace {

using namespace program_testing;
namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The dark theme's colours (the palette's card, field fill, text and good).
constexpr unsigned long kCard = 0x15151dul;
constexpr unsigned long kFieldFill = 0x1c1c26ul;
constexpr unsigned long kGood = 0x3ddc97ul;

bool ok(const JsonValue& reply) { return reply.find("ok") != nullptr && reply.find("ok")->as_bool(); }

const JsonValue* state_of(const JsonValue& reply) { return reply.find("state"); }

// A rectangle of the state's "rects", in pixels.
std::optional<PixelRect> rect_of(const JsonValue& reply, const std::string& name) {
  const JsonValue* state = state_of(reply);
  return state ? state_rect(*state, name) : std::nullopt;
}

// The form's fields in a state: symbol to (value, unit).
std::map<std::string, std::pair<std::string, std::string>> fields_of(const JsonValue& reply) {
  std::map<std::string, std::pair<std::string, std::string>> out;
  const JsonValue* state = state_of(reply);
  const JsonValue* inputs = state ? state->find("inputs") : nullptr;
  const JsonValue* fields = inputs ? inputs->find("fields") : nullptr;
  if (fields == nullptr || !fields->is_array()) return out;
  for (const JsonValue& f : fields->items()) out[f.string_member("symbol")] = {f.string_member("value"), f.string_member("unit")};
  return out;
}

std::string answer_member(const JsonValue& reply, const char* member) {
  const JsonValue* state = state_of(reply);
  const JsonValue* answer = state ? state->find("answer") : nullptr;
  return answer ? answer->string_member(member) : "";
}

// A text box of the form found in a screenshot: its fill's extent.
struct Box {
  int left = 0, right = 0, top = 0, bottom = 0;  // right and bottom past the last fill pixel
};

// The runs of field fill along row y of [x0, x1) at least `min_width` long.
std::vector<std::pair<int, int>> fill_runs(const Screenshot& pic, int y, int x0, int x1, int min_width) {
  std::vector<std::pair<int, int>> runs;
  int start = -1;
  for (int x = x0; x <= x1; ++x) {
    const bool fill = x < x1 && pic.at(x, y) == kFieldFill;
    if (fill && start < 0) start = x;
    if (!fill && start >= 0) {
      if (x - start >= min_width) runs.emplace_back(start, x);
      start = -1;
    }
  }
  return runs;
}

// The value box and the unit box of an input's row: the runs of field fill
// at least `min_width` long on the first row, from the row's top down, that
// has any; each box then takes in the fill runs below that overlap it (its
// text and rounded corners leave shorter ones) down to the first row
// without one.
std::vector<Box> boxes_in_row(const Screenshot& pic, const PixelRect& row, int min_width) {
  std::vector<Box> boxes;
  int y0 = row.y;
  for (; y0 < row.y + row.h && boxes.empty(); ++y0)
    for (const auto& [a, b] : fill_runs(pic, y0, row.x, row.x + row.w, min_width)) boxes.push_back(Box{a, b, y0, y0 + 1});
  for (Box& box : boxes) {
    const int l0 = box.left, r0 = box.right;
    for (int y = box.top + 1; y < row.y + row.h; ++y) {
      bool any = false;
      for (const auto& [a, b] : fill_runs(pic, y, row.x, row.x + row.w, 2)) {
        if (b <= l0 || a >= r0) continue;
        any = true;
        box.left = std::min(box.left, a);
        box.right = std::max(box.right, b);
      }
      if (!any) break;
      box.bottom = y + 1;
    }
  }
  return boxes;
}

// [SECTION] The whole zoom

// At --scale 2 the whole page doubles: the window lays out half as many
// points, each two pixels; the fields grow with their text: every box is
// twice as tall as at scale 1, and every value and unit stands inside its
// box with the box's right margin clear.
TEST(ProgramPageView, ScaleTwoZoomsTheWholePageAndCutsNothing) {
  const TestFolder data("zu-scale");
  std::map<std::string, int> heights_at_1;
  for (const int scale : {1, 2}) {
    SCOPED_TRACE(scale);
    // The inputs card shows its first rows, then, scrolled step by step,
    // the others (at scale 2 it has room for about one).
    constexpr int kSteps = 11;
    std::string input =
        "nav hide\n"
        "open civil_engineering/theis_drawdown\n"
        "wait idle\n"
        "screenshot shot0.png\n";
    for (int k = 1; k <= kSteps; ++k) input += "scroll inputs 20\nwait idle\nscreenshot shot" + std::to_string(k) + ".png\n";
    const auto result = run_to_end(data,
                                   {"--control", "--out", data.string(), "--size", "1900x1060", "--scale",
                                    std::to_string(scale), "--theme", "dark"},
                                   input);
    EXPECT_EQ(result.status, 0) << result.err;
    const std::vector<JsonValue>& replies = result.replies;
    ASSERT_EQ(replies.size(), 4u + 3u * kSteps) << result.out.substr(0, 400);
    std::set<std::string> rows_seen;
    for (int k = 0; k <= kSteps; ++k) {
      const std::string file = "shot" + std::to_string(k) + ".png";
      SCOPED_TRACE(file);
      const JsonValue& shot = replies[3 + 3 * k];
      ASSERT_TRUE(ok(shot)) << shot.string_member("error");
      const JsonValue* window = state_of(shot)->find("window");
      EXPECT_DOUBLE_EQ(json_number_to_double(window->find("pixels_per_point")->number_text()).value_or(0), scale);
      EXPECT_DOUBLE_EQ(json_number_to_double(window->find("width")->number_text()).value_or(0), 1900.0 / scale);
      const Screenshot pic = read_screenshot(data / file);
      ASSERT_EQ(pic.width, 1900);
      ASSERT_EQ(pic.height, 1060);
      for (const char* symbol : {"Q", "T", "S", "r", "t"}) {
        const std::optional<PixelRect> row = rect_of(shot, std::string("input:") + symbol);
        // A row the card's scroll area cuts (its rectangle is the visible
        // part, 32 points high when whole) is looked at in another picture.
        if (!row || row->h < 32 * scale) continue;
        SCOPED_TRACE(symbol);
        rows_seen.insert(symbol);
        const int corner = 8 * scale;  // the boxes' rounding and margins are 8 points
        const std::vector<Box> boxes = boxes_in_row(pic, *row, 30 * scale);
        // S has no unit box (a plain number); the others have two.
        ASSERT_EQ(boxes.size(), std::string_view(symbol) == "S" ? 1u : 2u);
        for (std::size_t k = 0; k < boxes.size(); ++k) {
          const Box& b = boxes[k];
          const std::string key = std::string(symbol) + std::to_string(k);
          if (scale == 1) heights_at_1[key] = b.bottom - b.top;
          if (scale == 2 && heights_at_1.contains(key)) { EXPECT_NEAR(b.bottom - b.top, 2 * heights_at_1[key], 3) << key; }
          // The text never reaches the box's right margin: in the band clear
          // of the rounded corners, the last pixels before the border are
          // all fill, while the box does hold text.
          std::size_t text_pixels = 0, in_margin = 0;
          for (int y = b.top + corner; y < b.bottom - corner; ++y) {
            for (int x = b.left; x < b.right; ++x) {
              if (pic.at(x, y) == kFieldFill) continue;
              ++text_pixels;
              if (x >= b.right - (corner - 2)) ++in_margin;
            }
          }
          EXPECT_GT(text_pixels, 20u) << "no text in box " << key;
          EXPECT_EQ(in_margin, 0u) << "text cut at the right of box " << key;
        }
      }
    }
    EXPECT_EQ(rows_seen.size(), 5u);
  }
}

// [SECTION] The worked example's own units

// The Theis worked example keeps the values and units its question writes
// (2500 m^3/d, 500 m^2/d, 24 h), so u is exactly 0.001 and the drawdown the
// exact one (mpmath, data/page_view_values.py).
TEST(ProgramPageView, TheWorkedExampleKeepsItsUnits) {
  const TestFolder data("zu-example-units");
  const auto result = run_to_end(data, {"--control", "--size", "1320x860"},
                                 "open civil_engineering/theis_drawdown\nwait idle\nreset\nwait idle\n");
  EXPECT_EQ(result.status, 0) << result.err;
  const std::vector<JsonValue>& replies = result.replies;
  ASSERT_EQ(replies.size(), 4u) << result.out.substr(0, 400);
  for (const std::size_t i : {1u, 3u}) {
    SCOPED_TRACE(i);
    const auto fields = fields_of(replies[i]);
    using P = std::pair<std::string, std::string>;
    EXPECT_EQ(fields.at("Q"), (P{"2500", "m^3/d"}));
    EXPECT_EQ(fields.at("T"), (P{"500", "m^2/d"}));
    EXPECT_EQ(fields.at("t"), (P{"24", "h"}));
    EXPECT_EQ(fields.at("r"), (P{"100", "m"}));
    EXPECT_EQ(answer_digits(replies[i], "u"), "0.001");
    EXPECT_EQ(answer_digits(replies[i], "s"), "2.51923946796");
  }
}

// A question read in part, after another one: the values read fill the
// form (none is lost to the field the last page had focused), and a field
// the reading left empty keeps the unit of the worked example, so a value
// typed there means kPa, not Pa.
TEST(ProgramPageView, AReadingKeepsItsValuesAndTheExamplesUnits) {
  const TestFolder data("zu-reading-units");
  const std::string input =
      "ask thick clay layer settlement with thickness = 10 m, top effective stress = 40 kPa and compression index = 0.45\n"
      "wait idle\n"
      "ask Consolidation settlement of a normally consolidated clay with compression index = 0.32, initial void ratio = "
      "0.92, thickness = 4 m, initial effective stress = 80 kPa\n"
      "wait idle\n"
      "set ds 50\n"
      "wait idle\n";
  const auto result = run_to_end(data, {"--control", "--size", "1320x860"}, input);
  EXPECT_EQ(result.status, 0) << result.err;
  const std::vector<JsonValue>& replies = result.replies;
  ASSERT_EQ(replies.size(), 6u) << result.out.substr(0, 400);
  using P = std::pair<std::string, std::string>;
  const auto read = fields_of(replies[3]);
  EXPECT_EQ(read.at("H"), (P{"4", "m"}));
  EXPECT_EQ(read.at("s0"), (P{"80", "kPa"}));
  EXPECT_EQ(read.at("ds"), (P{"", "kPa"}));
  EXPECT_EQ(fields_of(replies[5]).at("ds"), (P{"50", "kPa"}));
  EXPECT_EQ(answer_digits(replies[5], "Sc"), "0.14056891021");
}

// [SECTION] A question that was not read

// A question that is no engineering question, and one whose only value the
// capability could not take (months are a unit the reader does not read):
// the page shows the worked example headed as such, never in the colour of
// an answer, with the reader's message above.
TEST(ProgramPageView, AnUnreadQuestionGetsNoAnswer) {
  const TestFolder data("zu-unread");
  const std::string input =
      "ask what is the meaning of life\n"
      "wait idle\n"
      "screenshot unread.png\n"
      "ask what is the risk that a flood occurs during a design life of 300 months\n"
      "wait idle\n"
      "open civil_engineering/theis_drawdown\n"
      "wait idle\n";
  const auto result =
      run_to_end(data, {"--control", "--out", data.string(), "--size", "1320x860", "--theme", "dark"}, input);
  EXPECT_EQ(result.status, 0) << result.err;
  const std::vector<JsonValue>& replies = result.replies;
  ASSERT_EQ(replies.size(), 7u) << result.out.substr(0, 400);
  // Both questions: the reader's message in the card on top, the example
  // below it, headed as the worked example and not painted as an answer.
  for (const std::size_t i : {2u, 4u}) {
    SCOPED_TRACE(i);
    const JsonValue& unread = replies[i];
    EXPECT_EQ(answer_member(unread, "title"), "Worked example");
    const JsonValue* reading = state_of(unread)->find("reading");
    ASSERT_NE(reading, nullptr);
    ASSERT_FALSE(reading->is_null());
    EXPECT_TRUE(reading->string_member("message").starts_with("This looks like ")) << reading->string_member("message");
    const std::optional<PixelRect> card = rect_of(unread, "reading");
    const std::optional<PixelRect> answer = rect_of(unread, "answer");
    ASSERT_TRUE(card && answer);
    EXPECT_LT(card->y + card->h, answer->y);
  }
  const std::optional<PixelRect> answer = rect_of(replies[2], "answer");
  const Screenshot pic = read_screenshot(data / "unread.png");
  std::size_t green = 0;
  for (int y = answer->y; y < answer->y + answer->h; ++y)
    for (int x = answer->x; x < answer->x + answer->w; ++x) green += pic.at(x, y) == kGood;
  EXPECT_EQ(green, 0u) << "the example is painted as an answer";
  // A page of its own is answered as usual.
  EXPECT_EQ(answer_member(replies[6], "title"), "Answer");
}

// A question read only in part: the reader's message stays while the
// user completes the form, and gives way once the answer of the completed
// form arrives.
TEST(ProgramPageView, TheReadersMessageGivesWayToTheUsersAnswer) {
  const TestFolder data("zu-completed");
  const std::string input =
      "ask Theis drawdown with pumping rate = 2500 m^3/d and distance = 100 m\n"
      "wait idle\n"
      "set T 500 m^2/d\n"
      "set S 0.0002\n"
      "set t 24 h\n"
      "wait idle\n";
  const auto result = run_to_end(data, {"--control", "--size", "1320x860"}, input);
  EXPECT_EQ(result.status, 0) << result.err;
  const std::vector<JsonValue>& replies = result.replies;
  ASSERT_EQ(replies.size(), 6u) << result.out.substr(0, 400);
  const auto message = [&](const JsonValue& reply) {
    const JsonValue* reading = state_of(reply)->find("reading");
    return reading == nullptr || reading->is_null() ? std::string("(no reading)") : reading->string_member("message");
  };
  EXPECT_NE(message(replies[1]).find("could not be read completely"), std::string::npos) << message(replies[1]);
  EXPECT_NE(answer_member(replies[1], "state"), "answer");
  // A value set, the answer not in yet: the message stays.
  EXPECT_NE(message(replies[2]).find("could not be read completely"), std::string::npos) << message(replies[2]);
  EXPECT_EQ(answer_member(replies[5], "state"), "answer");
  EXPECT_EQ(answer_member(replies[5], "title"), "Answer");
  EXPECT_EQ(message(replies[5]), "");
  EXPECT_EQ(answer_digits(replies[5], "s"), "2.51923946796");
}

// [SECTION] The form stays put

// The answer card keeps its height when a refusal replaces an answer and
// the other way round: the input form below it does not move, in the wide
// and the narrow layout.
TEST(ProgramPageView, TheFormStaysWhereItIs) {
  const TestFolder data("zu-form-still");
  for (const char* size : {"1320x860", "800x700"}) {
    SCOPED_TRACE(size);
    const std::string input =
        "open civil_engineering/theis_drawdown\n"
        "wait idle\n"
        "set r abc\n"
        "wait idle\n"
        "set r 100 m\n"
        "wait idle\n";
    const auto result = run_to_end(data, {"--control", "--size", size}, input);
    EXPECT_EQ(result.status, 0) << result.err;
    const std::vector<JsonValue>& replies = result.replies;
    ASSERT_EQ(replies.size(), 6u) << result.out.substr(0, 400);
    EXPECT_EQ(answer_member(replies[1], "state"), "answer");
    EXPECT_EQ(answer_member(replies[3], "state"), "refused");
    EXPECT_EQ(answer_member(replies[5], "state"), "answer");
    std::optional<int> top;
    for (const std::size_t i : {1u, 3u, 5u}) {
      const std::optional<PixelRect> inputs = rect_of(replies[i], "inputs");
      ASSERT_TRUE(inputs.has_value()) << i;
      if (!top) top = inputs->y;
      EXPECT_EQ(inputs->y, *top) << "the form moved at reply " << i;
    }
  }
}

// [SECTION] The ask box

// The box's top: the first row, from the bottom up along column x, above
// which the card fill ends.
int box_top(Display* d, Window w, int x, int bottom) {
  const std::vector<unsigned long> column = area(d, w, x, 0, 1, bottom);
  int y = bottom - 1;
  while (y > 0 && column[static_cast<std::size_t>(y)] != kCard) --y;
  while (y > 0 && column[static_cast<std::size_t>(y - 1)] == kCard) --y;
  return y;
}

// Bands of rows holding bright text pixels in a rectangle: the lines shown.
int text_lines(Display* d, Window w, int x, int y, int width, int height) {
  const std::vector<unsigned long> px = area(d, w, x, y, width, height);
  int lines = 0;
  bool in = false;
  for (int j = 0; j < height; ++j) {
    bool bright = false;
    for (int i = 0; i < width && !bright; ++i) bright = (px[static_cast<std::size_t>(j * width + i)] & 0xff) > 160;
    if (bright && !in) ++lines;
    in = bright;
  }
  return lines;
}

// A long question typed into the ask box wraps: the box grows line by line
// and shows the question's start and end at once.
TEST(ProgramPageView, ALongQuestionWrapsInTheAskBox) {
  ProgramOnDisplay program;
  ASSERT_TRUE(program.start("zu-wrap", {"--size", "1000x700", "--theme", "dark"}));
  ASSERT_TRUE(program.shows_home_view()) << "no first frame";
  Display* d = program.display();
  const Window w = program.window();
  const std::string& id = program.id();
  ASSERT_TRUE(program.xdotool({"mousemove", "--window", id, "600", "400"}));
  constexpr int kColumn = 305;  // in the box's left margin, left of the text
  const int empty_top = box_top(d, w, kColumn, 690);
  std::string question = "What is the discharge of a trapezoidal channel";
  for (int i = 0; i < 5; ++i) question += " with a bottom width of 3 m and side slopes of 2 to 1";
  ASSERT_TRUE(program.xdotool({"type", "--delay", "5", "--window", id, question}));
  // Four or more wrapped lines at about 17 points each: the box, two rows
  // high when empty, grows by two at least.
  const bool grew = poll_until(60s, [&] { return empty_top - box_top(d, w, kColumn, 690) > 30; });
  EXPECT_TRUE(grew) << "the box did not grow with the question: its top from " << empty_top << " to "
                    << box_top(d, w, kColumn, 690);
  const int top = box_top(d, w, kColumn, 690);
  EXPECT_GE(text_lines(d, w, 312, top + 6, 540, 668 - top - 6), 4) << "the question does not wrap";
}

} // namespace
} // namespace zu::desktop
