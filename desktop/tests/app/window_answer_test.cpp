//===- window_answer_test.cpp - Tests of the answer card and its section --===//
//
// The answer card: its texts (time taken, cut values, sizes) as tables, then
// the answer section drawn in a GUI context with no window: the compact row
// of a low section, the copy button's region and its action. Expected texts
// come from data/window_page_values.py.
#include <gtest/gtest.h>

#include <imgui.h>

#include <cstdint>
#include <random>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "app/answer_rows.h"
#include "app/app_state.h"
#include "app/capability_page.h"
#include "app/page_drawing.h"
#include "app/palette.h"
#include "app/start_work.h"
#include "compute/compute_bridge.h"
#include "math/math_fonts.h"
#include "support/window_frame_support.h"
#include "zu/base/text.h"
#include "zu/base/utf8.h"

namespace zu::desktop {
namespace {

TEST(AnswerTexts, TimeTaken) {
  struct Row {
    double ms;
    const char* text;
  };
  const std::vector<Row> rows = {
      {0.5, "0.50 ms"},   {0.004, "0.00 ms"}, {0.999, "1.00 ms"}, {12.34, "12.3 ms"},  {99.96, "100.0 ms"},
      {99.94, "99.9 ms"}, {100.0, "100 ms"},  {150.6, "151 ms"},  {150.5, "150 ms"}, {2500.0, "2500 ms"},
  };
  for (const Row& row : rows) EXPECT_EQ(elapsed_text(row.ms), row.text) << row.ms;
}

TEST(AnswerTexts, ValuesAreCutAt1500Characters) {
  const std::string ellipsis = " \u2026";
  EXPECT_EQ(value_display_text(""), "");
  EXPECT_EQ(value_display_text(std::string(1500, '7')), std::string(1500, '7'));
  EXPECT_EQ(value_display_text(std::string(1501, '7')), std::string(1500, '7') + ellipsis);
  EXPECT_EQ(value_display_text(std::string(100000, '7')), std::string(1500, '7') + ellipsis);
  // Characters, not bytes: a two-byte character counts once and is never split.
  std::string accents, cut;
  for (int i = 0; i < 1501; ++i) accents += "\u00e9";
  for (int i = 0; i < 1500; ++i) cut += "\u00e9";
  EXPECT_EQ(value_display_text(accents), cut + ellipsis);
  EXPECT_EQ(value_display_text(cut), cut);
}

// A list answer breaks between its items, never after a number's point or
// inside it; one item wider than the line stands whole while the room
// allows; the blank at a break starts no line. Widths: 10 points a byte.
TEST(AnswerTexts, ValueLinesBreakBetweenItems) {
  const auto width = [](std::string_view s) { return 10.0f * static_cast<float>(s.size()); };
  const std::string flows = "[0.07144, 0.0331344, -0.0168656, -0.04856, -0.0016944]";
  struct Row {
    std::string text;
    float wrap, room;
    std::vector<std::string> lines;
  };
  const std::vector<Row> rows = {
      {flows, 300, 300, {"[0.07144, 0.0331344,", "-0.0168656, -0.04856,", "-0.0016944]"}},
      {flows, 120, 120, {"[0.07144,", "0.0331344,", "-0.0168656,", "-0.04856,", "-0.0016944]"}},
      {"[0, 2.39875, 3.56974, 2.37675]", 160, 160, {"[0, 2.39875,", "3.56974,", "2.37675]"}},
      {"2.5", 100, 100, {"2.5"}},
      {"", 100, 100, {""}},
      // Wider than the wrap width, within the room: whole.
      {"-0.048560000000000001", 120, 400, {"-0.048560000000000001"}},
      // Wider than the room too: cut where it reaches the room.
      {"12345678", 30, 50, {"12345", "678"}},
  };
  for (const Row& r : rows) {
    const std::vector<std::string_view> got = value_lines(r.text, width, r.wrap, r.room);
    EXPECT_EQ(std::vector<std::string>(got.begin(), got.end()), r.lines) << r.text << " at " << r.wrap;
  }
}

// The heading's word: the worked example shown beside a question none of
// whose values it took is headed as such until the user edits the form.
TEST(AnswerTexts, HeadingWord) {
  struct Row {
    const char* what;
    bool has_result, solved, example_for_question, edited;
    const char* word;
  };
  const Row rows[] = {
      {"no result", false, false, false, false, "Computing"},
      {"an answer", true, true, false, false, "Answer"},
      {"the example for a question", true, true, true, false, "Worked example"},
      {"edited after the question", true, true, true, true, "Answer"},
      {"a refusal for a question", true, false, true, false, "Not computed"},
  };
  for (const Row& r : rows) {
    CapabilityPage page;
    page.example_for_question = r.example_for_question;
    page.edited = r.edited;
    if (r.has_result) {
      page.result = ComputeResult{};
      page.result->solved = r.solved;
      page.result->outcome = r.solved ? Outcome::Solved : Outcome::NeedsInput;
    }
    EXPECT_EQ(answer_heading_word(page), r.word) << r.what;
  }
}

TEST(AnswerTexts, FirstValueSizes) {
  struct Row {
    bool compact;
    std::size_t characters;
    float size;
  };
  const std::vector<Row> rows = {{false, 40, 30.0f}, {false, 41, 17.0f}, {true, 40, 22.0f}, {true, 41, 15.0f}, {false, 0, 30.0f}};
  for (const Row& row : rows) {
    EXPECT_FLOAT_EQ(first_value_size(row.compact, std::string(row.characters, '5')), row.size)
        << row.compact << " " << row.characters;
  }
  // A cut value is long.
  EXPECT_FLOAT_EQ(first_value_size(false, value_display_text(std::string(1501, '5'))), 17.0f);
}

// [SECTION] Rows

// Widths of so many points a character for each kind of text, as the
// card's sizes make them roughly: the rules, not the fonts, are checked.
RowMeasures per_character() {
  const auto measure = [](float per, float line) {
    return TextMeasure{[per](std::string_view s) { return per * static_cast<float>(zu::utf8_length(s)); }, line};
  };
  return RowMeasures{measure(7.5f, 13.5f), measure(8.5f, 15.5f), measure(7.0f, 13.5f), measure(6.5f, 12.5f)};
}

std::vector<std::string> texts_of(const std::vector<PlacedLine>& lines) {
  std::vector<std::string> out;
  for (const PlacedLine& l : lines) out.emplace_back(l.text);
  return out;
}

// "peak_outflow" was cut to "peak_out…" in its 70-point cell: the cell
// widens while the value keeps 120 points beside it, else the symbol takes
// a line of its own; a meaning that does not fit the rest of the row wraps
// in the column beside the value, or under it when that column is narrow.
TEST(AnswerRows, FurtherValuesPlaceTheirTextsWhole) {
  const RowMeasures m = per_character();
  struct Case {
    const char* name;
    const char* value;
    const char* meaning;
    float V;
    float value_x, value_y;
    std::vector<std::string> meaning_lines;
    float meaning_x;
  };
  const Case cases[] = {
      // 12 characters: 90 points, and 90 + 6 + 120 <= 400.
      // The meaning after the unit: 96 + 51 + 42 + 10.
      {"peak_outflow", "45.836", "peak outflow", 400, 96, 0, {"peak outflow"}, 199},
      // 90 + 6 + 120 > 200: the symbol above, the value under it.
      {"peak_outflow", "45.836", "", 200, 0, 13.5f, {}, 0},
      // Within its 70 points: the cell of 70.
      {"C0", "0.047619", "coefficient C0", 400, 76, 0, {"coefficient C0"}, 196},
      // 40 characters of meaning (260 points) in a column of 204 (31
      // characters): wrapped there.
      {"C0", "0.047619", "flow in each pipe, positive from its end", 400, 76, 0,
       {"flow in each pipe, positive", "from its end"}, 196},
      // A column of 54 points: under the value, from its left edge, in 174
      // points (26 characters).
      {"C0", "0.047619", "flow in each pipe, positive from its end", 250, 76, 0,
       {"flow in each pipe,", "positive from its end"}, 76},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(c.V));
    const ValueRow row = lay_out_further_value(RowTexts{c.name, c.value, " m^3/s", c.meaning}, m, c.V);
    ASSERT_EQ(texts_of(row.name), std::vector<std::string>{c.name});
    EXPECT_FLOAT_EQ(row.value_x, c.value_x);
    EXPECT_FLOAT_EQ(row.value_y, c.value_y);
    EXPECT_EQ(texts_of(row.meaning), c.meaning_lines);
    if (!row.meaning.empty()) {
      EXPECT_FLOAT_EQ(row.meaning.front().x, c.meaning_x);
    }
    if (row.meaning.size() > 1 && c.meaning_x < 100) {
      EXPECT_GE(row.meaning.front().y, row.value_y + row.value.height);
    }
  }
}

// The compact row's list was cut with "…" and its meaning to "fl…": the
// list wraps at V - 150 and the meaning goes under the row.
TEST(AnswerRows, CompactListWrapsAndItsMeaningGoesUnder) {
  const RowMeasures m = per_character();
  float button = 0.0f;
  const std::string flows = "[0.07144, 0.0331344, -0.0168656, -0.04856, -0.0016944]";
  const ValueRow row = lay_out_compact_first(
      RowTexts{"flows", flows, "  m^3/s", "flow in each pipe, positive from its first to its second node (m^3/s)"}, m,
      500, 45, button);
  EXPECT_FLOAT_EQ(button, 455);
  // Wrapped at 350 points: 41 characters a line at most.
  EXPECT_EQ(texts_of(row.value.value),
            (std::vector<std::string>{"[0.07144, 0.0331344, -0.0168656,", "-0.04856, -0.0016944]"}));
  // 69 characters, 449 points: one line under the row.
  EXPECT_EQ(texts_of(row.meaning),
            (std::vector<std::string>{"flow in each pipe, positive from its first to its second node (m^3/s)"}));
  EXPECT_FLOAT_EQ(row.meaning.front().x, 0);
  EXPECT_GE(row.meaning.front().y, row.value_y + row.value.height);
}

// The lines of `text` read back in order: a break between words takes the
// blank back, a break inside a word takes nothing.
void expect_whole(const std::vector<PlacedLine>& lines, std::string_view text, const std::string& what) {
  std::size_t at = 0;
  for (const PlacedLine& l : lines) {
    ASSERT_EQ(text.compare(at, l.text.size(), l.text), 0) << what << ": " << text << " | " << l.text;
    at += l.text.size();
    while (at < text.size() && text[at] == ' ') ++at;
  }
  EXPECT_EQ(at, text.size()) << what << ": " << text;
}

struct Box {
  float left, top, right, bottom;
};

void expect_laid_out(const ValueRow& row, const RowMeasures& m, const RowTexts& t, float V,
                     std::optional<Box> button = std::nullopt) {
  expect_whole(row.name, t.name, "name");
  expect_whole(row.value.value, t.value, "value");
  // The unit keeps its blanks beside the value, and drops them on a line of its own.
  const bool beside = !row.value.unit.empty() && row.value.unit.front().text == t.unit;
  expect_whole(row.value.unit, beside ? t.unit : zu::trim_white_space(t.unit), "unit");
  expect_whole(row.meaning, t.meaning, "meaning");
  std::vector<std::pair<Box, std::string>> boxes;
  const auto add = [&](const std::vector<PlacedLine>& lines, float line, const char* what) {
    for (const PlacedLine& l : lines) {
      if (l.text.empty()) continue;
      boxes.push_back({Box{l.x, l.y, l.x + l.width, l.y + line}, what});
    }
  };
  add(row.name, m.name.line_height, "name");
  add(row.value.value, m.value.line_height, "value");
  add(row.value.unit, m.value.line_height, "unit");
  add(row.meaning, m.meaning.line_height, "meaning");
  if (button) boxes.push_back({*button, "button"});
  for (std::size_t i = 0; i < boxes.size(); ++i) {
    const Box& a = boxes[i].first;
    EXPECT_GE(a.left, 0.0f) << boxes[i].second;
    EXPECT_LE(a.right, V + 1e-3f) << boxes[i].second << " of " << t.name << " at " << V;
    EXPECT_LE(a.bottom, row.height + 1e-3f) << boxes[i].second;
    for (std::size_t j = i + 1; j < boxes.size(); ++j) {
      const Box& b = boxes[j].first;
      const bool apart = a.right <= b.left + 1e-3f || b.right <= a.left + 1e-3f || a.bottom <= b.top + 1e-3f ||
                         b.bottom <= a.top + 1e-3f;
      EXPECT_TRUE(apart) << boxes[i].second << " and " << boxes[j].second << " of " << t.name << " at " << V;
    }
  }
}

// Random symbols, values, units and meanings in rows from 120 to 800
// points: every text whole, in order, inside the row, over no other text
// and not under the copy button.
TEST(AnswerRows, EveryTextWholeInsideItsRow) {
  const RowMeasures m = per_character();
  std::mt19937 rng(31);
  const auto next = [&rng](std::uint32_t n) { return std::uniform_int_distribution<std::uint32_t>(0, n - 1)(rng); };
  const auto word = [&](std::uint32_t longest, const char* letters) {
    std::string w;
    const std::size_t count = std::strlen(letters);
    for (std::uint32_t k = 0, len = 1 + next(longest); k < len; ++k) w += letters[next(static_cast<std::uint32_t>(count))];
    return w;
  };
  const auto words = [&](std::uint32_t most, std::uint32_t longest, const char* letters, const char* joint) {
    std::string s;
    for (std::uint32_t i = 0, n = next(most + 1); i < n; ++i) s += (i > 0 ? joint : "") + word(longest, letters);
    return s;
  };
  for (int n = 0; n < 3000; ++n) {
    const std::string name = word(18, "abcdefgh_0123");
    const std::string value = n % 3 == 0 ? "[" + words(14, 10, "0123456789.-", ", ") + "]" : word(24, "0123456789.e-");
    const std::string unit = n % 4 == 0 ? std::string() : "  " + word(n % 11 == 0 ? 40 : 8, "m^3/s");
    const std::string meaning = words(14, n % 13 == 0 ? 50 : 9, "abcdefghij()", " ");
    const float V = static_cast<float>(120 + next(681));
    const RowTexts t{name, value, unit, meaning};
    SCOPED_TRACE(n);
    expect_laid_out(lay_out_further_value(t, m, V), m, t, V);
    float button = 0.0f;
    const ValueRow compact = lay_out_compact_first(t, m, V, 45.0f, button);
    expect_laid_out(compact, m, t, V, Box{button, 1.0f, button + 45.0f, 29.0f});
    const RowTexts head{name, {}, {}, meaning};
    expect_laid_out(lay_out_name_and_meaning(head, m, V), m, head, V);
    if (HasFailure()) break;
  }
}

class AnswerSection : public testing::FrameTest {
 protected:
  CapabilityPage& open_with(std::optional<ComputeResult> result) {
    DesktopApp& app = make();
    app.focus_ask = false;
    app.nav_open = false;
    open_capability(app, kCivilModelId, "manning_velocity", false);
    EXPECT_NE(app.page(), nullptr);
    app.page()->result = std::move(result);
    return *app.page();
  }
  // The answer section alone in a window of its own, `height` points high.
  PageOutput section(float height) {
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = ImVec2(800.0f, 600.0f);
    io.DeltaTime = 1.0f / 60.0f;
    ImGui::NewFrame();
    app_->screen = ScreenReport{};
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(ImVec2(800.0f, 600.0f));
    ImGui::Begin("##answer_test", nullptr, ImGuiWindowFlags_NoDecoration);
    PageOutput out;
    answer_section(*app_, make_palette(true), Rect{20.0f, 20.0f, 520.0f, 20.0f + height}, *app_->page(), out);
    ImGui::End();
    ImGui::Render();
    return out;
  }
  static ComputeResult velocity(std::size_t values = 1) {
    ComputeResult r;
    r.outcome = Outcome::Solved;
    r.solved = true;
    r.elapsed_ms = 0.5;
    r.values.push_back(ComputeValue{"V", "mean velocity", "0.7907", "0.79065", "m/s"});
    for (std::size_t i = 1; i < values; ++i) r.values.push_back(ComputeValue{"Q", "discharge", "1.5", "1.5", "m^3/s"});
    return r;
  }
};

// The Hardy Cross worked example's lists, broken with the card's own fonts
// at the card widths of the layouts from narrow to 1280x800 and wider: every
// line but the last ends an item, so no number is split.
TEST_F(AnswerSection, HardyCrossListsBreakBetweenNumbers) {
  open_with(velocity());
  section(300.0f);  // the fonts are built
  const ComputeResult r = compute_request(built_in_models().front(), *capability_info("hardy_cross_network"));
  ASSERT_TRUE(r.solved) << r.message;
  std::size_t broken = 0;
  for (float V = 300.0f; V <= 640.0f; V += 20.0f)
    for (std::size_t i = 0; i < r.values.size(); ++i) {
      const std::string text = value_display_text(r.values[i].text);
      const float size = i == 0 ? first_value_size(false, text) : 15.5f;
      const float wrap = i == 0 ? V - 70.0f : std::max(0.5f * V, 120.0f);
      const auto measure = [&](std::string_view t) { return text_width(math::kBoldFamily, size, t); };
      const std::vector<std::string_view> lines = value_lines(text, measure, wrap, i == 0 ? wrap : V - 76.0f);
      std::string joined;
      for (std::size_t k = 0; k < lines.size(); ++k) {
        joined += (k > 0 ? " " : "") + std::string(lines[k]);
        if (k + 1 < lines.size()) {
          EXPECT_TRUE(lines[k].ends_with(",")) << r.values[i].name << " at " << V << ": " << lines[k];
        }
      }
      EXPECT_EQ(joined, text);
      broken += lines.size() > 1 ? 1 : 0;
    }
  EXPECT_GT(broken, 0u);  // the lists do wrap at these widths
}

// Below 170 points the first value and its copy button share the first row;
// from 170 the symbol has a row of its own above them.
TEST_F(AnswerSection, CompactRowBelow170Points) {
  open_with(velocity(2));
  section(169.9f);
  ASSERT_TRUE(app_->screen.regions.contains("copy_button"));
  const float compact = app_->screen.regions.at("copy_button").top - app_->screen.regions.at("answer").top;
  section(170.0f);
  ASSERT_TRUE(app_->screen.regions.contains("copy_button"));
  const float large = app_->screen.regions.at("copy_button").top - app_->screen.regions.at("answer").top;
  EXPECT_GE(large - compact, 15.0f);
  EXPECT_NEAR(app_->screen.regions.at("answer").height(), 170.0f, 1e-3);
}

// The copy region exists only while the button is drawn and shows.
TEST_F(AnswerSection, CopyRegionOnlyForAVisibleAnswer) {
  struct Row {
    const char* label;
    std::optional<ComputeResult> result;
    float height;
    bool region;
  };
  ComputeResult failed;
  failed.outcome = Outcome::InvalidInput;
  failed.message = "n must be a number";
  failed.values.push_back(ComputeValue{"V", "", "1", "1", ""});  // never shown for a failure
  const std::vector<Row> rows = {
      {"answer", velocity(), 200.0f, true},
      {"no result", std::nullopt, 200.0f, false},
      {"failure", failed, 200.0f, false},
      {"answer in a card too low for its body", velocity(), 40.0f, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.label);
    open_with(row.result);
    const PageOutput out = section(row.height);
    EXPECT_TRUE(app_->screen.regions.contains("answer"));
    EXPECT_EQ(app_->screen.regions.contains("copy_button"), row.region);
    EXPECT_TRUE(out.actions.empty());
    EXPECT_FALSE(out.inputs_changed);
  }
}

// A click on Copy queues "copy answer", which puts the first value and its
// unit on the clipboard when the frame applies it.
TEST_F(AnswerSection, CopyButtonCopiesTheAnswer) {
  open_with(velocity());
  frame(1200.0f, 800.0f);
  click_region("copy_button", 1200.0f, 800.0f);
  EXPECT_EQ(host_->clipboard, "0.7907 m/s");
}

} // namespace
} // namespace zu::desktop
