//===- window_cards_test.cpp - Tests of the reading card and the not-read card --===//
//
// The question's cards laid out inside one GUI frame with no window: the
// reading card's texts, its other readings as chips or a menu and the
// actions its clicks queue; the not-read card's closest capabilities, the
// chip of the open one, and what its clicks report. Expected numbers come
// from data/window_ask_values.py.
#include <gtest/gtest.h>

#include <imgui.h>

#include <functional>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "app/apply_action.h"
#include "app/page_parts.h"
#include "app/palette.h"
#include "app/panels.h"
#include "app/start_work.h"
#include "app/widgets.h"
#include "data/model_card.h"
#include "support/window_frame_support.h"

namespace zu::desktop {
namespace {

constexpr float kHostLeft = 50.0f, kHostTop = 40.0f;

SearchRow row(const char* key, const char* name, const char* model = kCivilModel, const char* display = "Civil engineering") {
  SearchRow r;
  r.key = key;
  r.name = name;
  r.model = model;
  r.model_display = display;
  return r;
}

// [SECTION] What the reading card says

TEST(ReadingCardTexts, FormatAssignment) {
  const std::vector<ReadInput> inputs = {
      {"b", "2.0", "m"}, {"b", "2.05", "m"}, {"b", "20.0", "m"}, {"n", "3.0", ""},  {"dz", "-12.0", "m"},
      {"x", ".0", ""},   {"x", "-.0", "m"},  {"x", "1e5.0", ""}, {"Q", "8", "m^3/s"},
  };
  const std::vector<std::string> want = {"b = 2 m", "b = 2.05 m", "b = 20 m", "n = 3",     "dz = -12 m",
                                         "x = .0",  "x = -.0 m",  "x = 1e5.0", "Q = 8 m^3/s"};
  EXPECT_EQ(format_assignment(inputs), want);
  EXPECT_TRUE(format_assignment({}).empty());
}

TEST(ReadingCardTexts, VerbAndMessage) {
  struct Row {
    bool primary, has_answer;
    std::string outcome;
    std::string verb;
    bool message_shown;
  };
  const Row rows[] = {
      {true, false, "NEEDS_INPUT", "Closest match", true}, {true, false, "AMBIGUOUS", "Closest match", true},
      {true, false, "", "Closest match", true},           {true, false, "INVALID_INPUT", "Read as", true},
      {true, true, "SOLVED", "Read as", false},            {true, true, "", "Read as", false},
      {false, false, "NEEDS_INPUT", "Read as", false},     {false, true, "SOLVED", "Read as", false},
  };
  CapabilityPage page;
  for (const Row& r : rows) {
    Reading reading;
    reading.has_answer = r.has_answer;
    reading.outcome = parse_outcome(r.outcome);
    reading.message = "Give the flow.";
    EXPECT_EQ(reading_verb(reading, r.primary), r.verb) << r.outcome;
    EXPECT_EQ(reading_message(reading, r.primary, page).has_value(), r.message_shown) << r.outcome;
  }
}

// The page's own refusal with the same words leaves the message out.
TEST(ReadingCardTexts, MessageNotShownTwice) {
  Reading reading;
  reading.outcome = Outcome::NeedsInput;
  reading.message = "Give the flow Q.";
  CapabilityPage page;
  EXPECT_EQ(reading_message(reading, true, page), std::optional<std::string>("Give the flow Q."));
  page.result = ComputeResult{};
  page.result->solved = false;
  page.result->message = "  Give the flow Q.\n";
  EXPECT_FALSE(reading_message(reading, true, page).has_value());
  page.result->message = "Give the width b.";
  EXPECT_TRUE(reading_message(reading, true, page).has_value());
  page.result->solved = true;
  page.result->message = "Give the flow Q.";
  EXPECT_TRUE(reading_message(reading, true, page).has_value());
  reading.message.clear();
  EXPECT_FALSE(reading_message(reading, true, page).has_value());
}

// The message of a reading not read completely gives way once the user's
// own form has had its answer (the page is settled), and stays away when a
// refusal follows; before that it shows whatever the page holds.
TEST(ReadingCardTexts, MessageGivesWayToTheUsersAnswer) {
  Reading reading;
  reading.outcome = Outcome::NeedsInput;
  reading.message = "Give the flow Q.";
  struct Row {
    bool settled, solved, computing, shown;
  };
  const Row rows[] = {
      {false, true, false, true}, {false, false, false, true}, {false, true, true, true},
      {true, true, false, false}, {true, false, false, false}, {true, true, true, false},
  };
  for (const Row& r : rows) {
    CapabilityPage page;
    page.changed_by_user = true;
    page.reading_settled = r.settled;
    page.computing = r.computing;
    page.result = ComputeResult{};
    page.result->solved = r.solved;
    page.result->message = "Another message.";
    EXPECT_EQ(reading_message(reading, true, page).has_value(), r.shown) << r.settled << r.solved << r.computing;
  }
}

// The note that the form no longer holds what was read comes with the
// first change of the form (an edit, a set, a reset) and not before.
TEST(ReadingCardTexts, NoteOnceTheFormChanged) {
  CapabilityPage page;
  EXPECT_FALSE(reading_note(page).has_value());
  page.edited = true;  // values of a reading put in
  EXPECT_FALSE(reading_note(page).has_value());
  page.changed_by_user = true;
  ASSERT_TRUE(reading_note(page).has_value());
  EXPECT_EQ(*reading_note(page), "the form was changed after this reading");
}

TEST(ReadingCardTexts, LabelsAndTheirEstimate) {
  EXPECT_EQ(reading_label(row("k", "Critical depth"), kCivilModelId), "Critical depth");
  EXPECT_EQ(reading_label(row("k", "Critical depth", "other_model", "Other model"), kCivilModelId), "Critical depth \u00b7 Other model");
  // 7 points a character and 34 a chip (window_ask_values.py): 382.
  const std::vector<std::string> labels = {"Froude number", "Normal depth", "Specific energy"};
  EXPECT_TRUE(readings_fit_inline(labels, 382.0f));
  EXPECT_FALSE(readings_fit_inline(labels, 381.5f));
  // Characters, not bytes: 272 for a label with a middle dot.
  EXPECT_TRUE(readings_fit_inline({"Critical depth \u00b7 Civil engineering"}, 272.0f));
  EXPECT_FALSE(readings_fit_inline({"Critical depth \u00b7 Civil engineering"}, 271.0f));
  EXPECT_TRUE(readings_fit_inline({}, 0.0f));
  EXPECT_FALSE(readings_fit_inline({}, -1.0f));
}

// [SECTION] The cards inside a frame

class QuestionCards : public testing::FrameTest {
 protected:
  // One GUI frame with the card inside a window `width` × `height` points
  // without margins; `body` lays the card out.
  void card_frame(float width, float height, const std::function<void()>& body) {
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = ImVec2(1400, 900);
    io.DeltaTime = 1.0f / 60.0f;
    ImGui::NewFrame();
    ImGui::SetNextWindowPos(ImVec2(kHostLeft, kHostTop));
    ImGui::SetNextWindowSize(ImVec2(width, height));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
    ImGui::Begin("card host", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoSavedSettings);
    ImGui::PopStyleVar();
    body();
    ImGui::End();
    ImGui::Render();
  }
  // Down over the centre of `r` in one frame, up in the next: the click
  // lands in the last frame `draw` lays out.
  void click(const Rect& r, const std::function<void()>& draw) {
    ImGuiIO& io = ImGui::GetIO();
    io.MousePos = ImVec2((r.left + r.right) * 0.5f, (r.top + r.bottom) * 0.5f);
    draw();
    io.MouseDown[0] = true;
    draw();
    io.MouseDown[0] = false;
    draw();
    io.MousePos = ImVec2(-FLT_MAX, -FLT_MAX);
  }
  // Whether something inside `r` was filled with `color` in the card's window.
  static bool filled_in(const ImDrawList* dl, const Rect& r, Rgba color) {
    for (const ImDrawVert& v : dl->VtxBuffer) {
      if (v.col == color.packed() && v.pos.x > r.left && v.pos.x < r.right && v.pos.y > r.top && v.pos.y < r.bottom) return true;
    }
    return false;
  }

  CapabilityPage& open(std::string_view key) {
    open_capability(*app_, kCivilModelId, key, false);
    EXPECT_NE(app_->page(), nullptr);
    return *app_->page();
  }

  Reading three_readings() {
    Reading r;
    r.capability = row("critical_depth_rectangular", "Critical depth");
    r.alternatives = {row("channel_froude_number", "Froude number"), row("normal_depth_rectangular", "Normal depth"),
                      row("manning_velocity", "Specific energy")};
    r.inputs = {{"Q", "8.0", "m^3/s"}, {"b", "3", "m"}};
    r.outcome = Outcome::Solved;
    r.has_answer = true;
    return r;
  }
};

// Three short other readings show as chips while the card is at least
// their estimate (382) plus 120 wide, and fold into "3 more ▾" below that.
TEST_F(QuestionCards, OtherReadingsInlineOrInAMenu) {
  make();
  const CapabilityPage& page = open("critical_depth_rectangular");
  const Reading reading = three_readings();
  const Palette p = make_palette(true);
  struct Row {
    float width;
    bool inline_chips;
  };
  for (const Row& r : {Row{502, true}, Row{900, true}, Row{501, false}, Row{300, false}}) {
    ScreenReport screen;
    PageOutput out;
    card_frame(r.width, 400, [&] { reading_card("What is yc?", reading, true, page, p, screen, out); });
    for (int n = 1; n <= 3; ++n) EXPECT_EQ(screen.regions.contains("reading:" + std::to_string(n)), r.inline_chips) << r.width;
    EXPECT_FALSE(screen.regions.contains("reading:4"));
    EXPECT_EQ(screen.regions.contains("readings_menu"), !r.inline_chips) << r.width;
    EXPECT_TRUE(out.actions.empty());
    // Everything lies inside the card.
    for (const auto& [name, rect] : screen.regions) {
      EXPECT_GE(rect.left, kHostLeft) << name;
      EXPECT_LE(rect.right, kHostLeft + r.width) << name;
    }
  }
}

// A chip queues the reading at its position; the cross closes the card.
TEST_F(QuestionCards, ReadingCardClicksQueueActions) {
  make();
  const CapabilityPage& page = open("critical_depth_rectangular");
  const Reading reading = three_readings();
  const Palette p = make_palette(false);
  ScreenReport screen;
  PageOutput out;
  const auto draw = [&] {
    screen = ScreenReport{};
    out = PageOutput{};
    card_frame(900, 400, [&] { reading_card("What is yc?", reading, true, page, p, screen, out); });
  };
  draw();
  ASSERT_TRUE(screen.regions.contains("reading:2"));
  click(screen.regions.at("reading:2"), draw);
  ASSERT_EQ(out.actions.size(), 1u);
  const auto* choice = std::get_if<action::ReadingChoice>(&out.actions[0]);
  ASSERT_NE(choice, nullptr);
  EXPECT_EQ(choice->item, action::ItemRef(std::uint64_t{2}));
  // The cross sits at the card's top right, 22 points square.
  click(Rect{kHostLeft + 900 - 22, kHostTop, kHostLeft + 900, kHostTop + 22}, draw);
  ASSERT_EQ(out.actions.size(), 1u);
  EXPECT_TRUE(std::holds_alternative<action::CloseReading>(out.actions[0]));
}

// After the user picked an alternative, the reading's own capability heads
// the other readings and the picked one is left out.
TEST_F(QuestionCards, PickedAlternativeListsTheReadingItself) {
  make();
  const CapabilityPage& page = open("normal_depth_rectangular");
  const Reading reading = three_readings();
  const std::vector<const SearchRow*> others = other_readings(reading, page.model.id, page.key);
  ASSERT_EQ(others.size(), 3u);
  EXPECT_EQ(others[0]->key, "critical_depth_rectangular");
  EXPECT_EQ(others[1]->key, "channel_froude_number");
  EXPECT_EQ(others[2]->key, "manning_velocity");
  ScreenReport screen;
  PageOutput out;
  card_frame(900, 400, [&] { reading_card("What is yc?", reading, false, page, make_palette(true), screen, out); });
  EXPECT_TRUE(screen.regions.contains("reading:3"));
}

// A card cut off by its window records no chip that cannot be seen.
TEST_F(QuestionCards, HiddenChipsRecordNoRegion) {
  make();
  const CapabilityPage& page = open("critical_depth_rectangular");
  const Reading reading = three_readings();
  ScreenReport screen;
  PageOutput out;
  card_frame(900, 30, [&] { reading_card("What is yc?", reading, true, page, make_palette(true), screen, out); });
  EXPECT_TRUE(screen.regions.empty());
}

class NotReadCard : public QuestionCards {
 protected:
  NotRead six_closest() {
    NotRead n;
    n.message = "No model reads this question. Try other words, use a worked example's wording, or search on the left.";
    const IndexModel& m = load_model_index().front();
    for (const IndexTopic& t : m.topics) {
      for (const IndexEntry& c : t.caps) {
        if (n.closest.size() < 6) n.closest.push_back(row(c.id.c_str(), c.name.c_str()));
      }
    }
    return n;
  }
};

// Six chips "closest:1".."closest:6"; the one open below is selected;
// choosing the third opens it, keeps the card and moves the selection.
TEST_F(NotReadCard, ClosestChipsFollowTheOpenCapability) {
  DesktopApp& app = make();
  app.not_read = six_closest();
  app.question = "what is the capital of France";
  open_capability(app, kCivilModelId, app.not_read->closest[0].key, false);
  const Palette p = make_palette(true);
  ScreenReport screen;
  NotReadChoice out;
  std::vector<bool> selected;
  const auto draw = [&] {
    screen = ScreenReport{};
    out = NotReadChoice{};
    card_frame(1000, 400, [&] {
      not_read_card(*app.not_read, app.question, app.view, p, screen, out);
      selected.clear();
      for (int n = 1; n <= 6; ++n) {
        const std::string name = "closest:" + std::to_string(n);
        selected.push_back(screen.regions.contains(name) && filled_in(ImGui::GetWindowDrawList(), screen.regions.at(name), p.accent_bg));
      }
    });
  };
  draw();
  for (int n = 1; n <= 6; ++n) EXPECT_TRUE(screen.regions.contains("closest:" + std::to_string(n))) << n;
  EXPECT_FALSE(screen.regions.contains("closest:7"));
  EXPECT_EQ(selected, (std::vector<bool>{true, false, false, false, false, false}));
  click(screen.regions.at("closest:3"), draw);
  ASSERT_EQ(out.chosen, std::optional<std::size_t>(3));
  EXPECT_FALSE(out.close);
  // The page turns the choice into the reading action.
  ASSERT_TRUE(apply_action(app, action::ReadingChoice{std::uint64_t{3}}).ok());
  ASSERT_TRUE(app.not_read.has_value());
  draw();
  EXPECT_EQ(selected, (std::vector<bool>{false, false, true, false, false, false}));
  held_.jobs.clear();
}

// No page open: no chip is selected. The cross reports the close.
TEST_F(NotReadCard, HomeViewSelectsNothingAndTheCrossCloses) {
  DesktopApp& app = make();
  app.not_read = six_closest();
  const Palette p = make_palette(false);
  ScreenReport screen;
  NotReadChoice out;
  std::vector<bool> selected;
  const auto draw = [&] {
    screen = ScreenReport{};
    out = NotReadChoice{};
    card_frame(700, 400, [&] {
      not_read_card(*app.not_read, "q", app.view, p, screen, out);
      selected.clear();
      for (const auto& [name, rect] : screen.regions) selected.push_back(filled_in(ImGui::GetWindowDrawList(), rect, p.accent_bg));
    });
  };
  draw();
  EXPECT_EQ(selected, std::vector<bool>(6, false));
  const float row = std::max(22.0f, family_font("bold", 15.0f).size);
  click(Rect{kHostLeft + 700 - row, kHostTop, kHostLeft + 700, kHostTop + row}, draw);
  EXPECT_TRUE(out.close);
  EXPECT_FALSE(out.chosen.has_value());
}

// Nothing close: no chips.
TEST_F(NotReadCard, NoClosestCapabilities) {
  make();
  NotRead n;
  n.message = "No model reads this question. Try other words, use a worked example's wording, or search on the left.";
  ScreenReport screen;
  NotReadChoice out;
  card_frame(700, 400, [&] { not_read_card(n, "zzz", app_->view, make_palette(true), screen, out); });
  EXPECT_TRUE(screen.regions.empty());
  EXPECT_FALSE(out.close);
  EXPECT_FALSE(out.chosen.has_value());
}

} // namespace
} // namespace zu::desktop
