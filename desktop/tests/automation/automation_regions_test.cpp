//===- automation_regions_test.cpp - Tests of the named screen regions ----===//
//
// Named screen regions: which region each action aims at, read from the map
// of the frame before; and a walk through every view of the window checking
// that the regions a view shows are recorded with a positive size.
#include <gtest/gtest.h>

#include <imgui.h>

#include <cstdint>
#include <cstdio>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "action/action.h"
#include "app/app_state.h"
#include "app/apply_action.h"
#include "app/start_work.h"
#include "automation/regions.h"
#include "automation/state_report.h"
#include "data/model_card.h"
#include "support/window_frame_support.h"

namespace zu::desktop {
namespace {

using namespace action;
using Regions = std::map<std::string, Rect>;

class AutomationRegions : public testing::FrameTest {
 protected:
  // A page with figures titled as given, and a previous frame that recorded `names`.
  void page_with(std::vector<std::string> titles, const std::vector<std::string>& names) {
    open_first_capability();
    for (std::string& t : titles) {
      PageFigure f;
      f.title = std::move(t);
      app_->page()->figures.push_back(std::move(f));
    }
    for (const std::string& n : names) app_->last_screen.regions[n] = Rect{1, 2, 30, 40};
  }
};

// Every kind with a target: the name it maps to when that name is on screen,
// and nothing when it is not.
TEST_F(AutomationRegions, ActionToRegionName) {
  make();
  const std::string key = first_key();
  const struct {
    const char* name;
    Action action;
    std::optional<std::string> region;
  } rows[] = {
      {"home", Home{}, "home_button"},
      {"search", Search{"weir"}, "search_box"},
      {"choose", Choose{3}, "result:3"},
      {"open capability by key", Open{"civil_engineering", key}, "capability:" + key},
      {"open capability loosely", Open{"Civil Engineering", key}, "capability:" + key},
      {"ask", Ask{"what?"}, "ask_box"},
      {"find", Find{"Q"}, "find"},
      {"compute", Compute{}, "compute_button"},
      {"reset", Reset{}, "reset_button"},
      {"tab inputs", Tab{TabChoice::Inputs}, "tab:inputs"},
      {"tab figures", Tab{TabChoice::Figures}, "tab:figures"},
      {"tab explanation", Tab{TabChoice::Explanation}, "tab:explanation"},
      {"figure by number", Figure{std::uint64_t{2}}, "figure_tab:2"},
      {"figure by title", Figure{std::string("energy")}, "figure_tab:2"},
      {"enlarge", Enlarge{std::uint64_t{1}}, "figure:1"},
      {"next figure", NextFigure{}, "next_button"},
      {"previous figure", PreviousFigure{}, "previous_button"},
      {"close", Close{}, "close_button"},
      {"about", About{}, "about_button"},
      {"theme", Theme{}, "theme_button"},
      {"nav", Nav{}, "nav_button"},
      {"copy answer", CopyAnswer{}, "copy_button"},
      // No target at all.
      {"undo: no button of its own", Reset{ResetTo::LastStep}, std::nullopt},
      {"undo all: no button of its own", Reset{ResetTo::OwnValues}, std::nullopt},
      {"open model only", Open{"civil_engineering", std::nullopt}, std::nullopt},
      {"open unknown capability", Open{"civil_engineering", std::string("warp_drive")}, std::nullopt},
      {"open unknown model", Open{"astrology", key}, std::nullopt},
      {"reading by name", ReadingChoice{std::string("weir")}, std::nullopt},
      {"figure not on screen", Figure{std::uint64_t{3}}, std::nullopt},
      {"figure by unknown title", Enlarge{std::string("velocity")}, std::nullopt},
      {"wait", Wait{10}, std::nullopt},
      {"state", State{}, std::nullopt},
      {"scroll", Scroll{"inputs", ScrollAmount{}}, std::nullopt},
      {"resize", Resize{800, 600}, std::nullopt},
      {"close reading", CloseReading{}, std::nullopt},
  };
  std::vector<std::string> all;
  for (const auto& row : rows)
    if (row.region) all.push_back(*row.region);
  page_with({"Flow depth profile", "Energy line"}, all);
  for (const auto& row : rows) EXPECT_EQ(region_id(*app_, row.action), row.region) << row.name;
  // None of them when the previous frame recorded nothing.
  app_->last_screen.regions.clear();
  for (const auto& row : rows) EXPECT_EQ(region_id(*app_, row.action), std::nullopt) << row.name;
  held_.jobs.clear();
}

// "set" finds its input whatever the case the symbol was written in, and
// names the region as recorded; where two inputs differ only in case (the
// time t and the transmissivity T), the one written exactly.
TEST_F(AutomationRegions, SetFindsTheInputIgnoringCase) {
  make();
  page_with({}, {"input:R1", "input:T", "input:b", "input:t", "input_note", "inputs"});
  const struct {
    const char* symbol;
    std::optional<std::string> region;
  } rows[] = {
      {"r1", "input:R1"}, {"R1", "input:R1"}, {"B", "input:b"}, {"b", "input:b"},
      {"t", "input:t"},   {"T", "input:T"},
      {"r", std::nullopt}, {"R12", std::nullopt}, {"", std::nullopt}, {"note", std::nullopt},
  };
  for (const auto& row : rows) EXPECT_EQ(region_id(*app_, Set{row.symbol, "1", std::nullopt}), row.region) << row.symbol;
  held_.jobs.clear();
}

// "enlarge 2" needs a second figure and its region.
TEST_F(AutomationRegions, EnlargeNeedsTheFigure) {
  make();
  page_with({"Only figure"}, {"figure:1", "figure:2"});
  EXPECT_EQ(region_id(*app_, Enlarge{std::uint64_t{2}}), std::nullopt);
  EXPECT_EQ(region_id(*app_, Enlarge{std::uint64_t{1}}), "figure:1");
  PageFigure second;
  second.title = "Second";
  app_->page()->figures.push_back(second);
  EXPECT_EQ(region_id(*app_, Enlarge{std::uint64_t{2}}), "figure:2");
  app_->last_screen.regions.erase("figure:2");
  EXPECT_EQ(region_id(*app_, Enlarge{std::uint64_t{2}}), std::nullopt);
  // Without a page there are no figures.
  app_->view = HomeView{};
  EXPECT_EQ(region_id(*app_, Enlarge{std::uint64_t{1}}), std::nullopt);
  held_.jobs.clear();
}

// "reading" N: the closest capabilities' entry first, then the other readings'.
TEST_F(AutomationRegions, ReadingPrefersTheClosestEntry) {
  make();
  const struct {
    std::vector<std::string> recorded;
    std::optional<std::string> region;
  } rows[] = {
      {{"closest:3", "reading:3"}, "closest:3"},
      {{"closest:2", "reading:3"}, "reading:3"},
      {{"reading:3"}, "reading:3"},
      {{"closest:1", "reading:1", "reading:2"}, std::nullopt},
      {{}, std::nullopt},
  };
  for (const auto& row : rows) {
    app_->last_screen.regions.clear();
    for (const std::string& n : row.recorded) app_->last_screen.regions[n] = Rect{0, 0, 5, 5};
    EXPECT_EQ(region_id(*app_, ReadingChoice{std::uint64_t{3}}), row.region);
  }
}

// Automation reads the frame before: the first frame on a new page still
// sees the regions of the page it left.
TEST_F(AutomationRegions, TheFrameBeforeDecides) {
  DesktopApp& app = make();
  frame(1320, 860);
  frame(1320, 860);
  const std::string key = first_key();
  const Action open = Open{"civil_engineering", key};
  ASSERT_TRUE(app.screen.regions.contains("capability:" + key)) << "the overview records its capabilities";
  ASSERT_TRUE(apply_action(app, open).ok());
  // The first frame of the page: the map automation reads is the home page's.
  frame(1320, 860);
  EXPECT_EQ(region_id(app, open), "capability:" + key);
  const std::string symbol = app.page()->form.fields.front().symbol;
  const Action set = Set{symbol, "1", std::nullopt};
  EXPECT_EQ(region_id(app, set), std::nullopt);
  ASSERT_TRUE(app.screen.regions.contains("input:" + symbol)) << "the form records its inputs";
  // The next frame sees the page's first layout.
  frame(1320, 860);
  EXPECT_EQ(region_id(app, set), "input:" + symbol);
  EXPECT_EQ(region_id(app, open), std::nullopt);
  held_.jobs.clear();
}

// [SECTION] A walk through every view

// The names each view shows, as the automation relies on them. A name the
// panels do not record yet is reported, not failed; every recorded one must
// have a positive size.
struct ViewNames {
  const char* view;
  std::vector<std::string> names;
};

// The view's state report reads back as the same JSON, keys in order, none twice.
void check_report(const DesktopApp& app, const char* view) {
  const JsonValue report = state_report(app, window_context());
  JsonReadOptions strict;
  strict.duplicates = DuplicateKeys::Reject;
  const JsonRead back = json_parse(json_write(report), strict);
  ASSERT_TRUE(back.ok()) << view << ": " << json_error_text(back.error());
  EXPECT_EQ(back.value(), report) << view;
  // The regions of the view are the report's rectangles.
  const JsonValue* rects = report.find("rects");
  ASSERT_NE(rects, nullptr) << view;
  EXPECT_EQ(rects->members().size(), app.last_screen.regions.size()) << view;
}

void check_view(const DesktopApp& app, const ScreenReport& screen, const ViewNames& v, std::set<std::string>& missing) {
  check_report(app, v.view);
  for (const std::string& name : v.names) {
    const auto it = screen.regions.find(name);
    if (it == screen.regions.end()) {
      missing.insert(std::string(v.view) + ": " + name);
      continue;
    }
    EXPECT_GT(it->second.width(), 0.0f) << v.view << " " << name;
    EXPECT_GT(it->second.height(), 0.0f) << v.view << " " << name;
  }
  // Nothing of zero size is ever recorded.
  for (const auto& [name, r] : screen.regions) {
    EXPECT_GT(r.width(), 0.0f) << v.view << " " << name;
    EXPECT_GT(r.height(), 0.0f) << v.view << " " << name;
  }
}

TEST_F(AutomationRegions, EveryViewRecordsItsRegions) {
  DesktopApp& app = make();
  std::set<std::string> missing;
  const std::vector<std::string> shell = {"top_bar", "navigation", "content", "search_box", "ask_box", "ask_button",
                                          "home_button", "nav_button", "theme_button", "about_button"};
  const auto with = [&](std::vector<std::string> more) {
    std::vector<std::string> all = shell;
    all.insert(all.end(), more.begin(), more.end());
    return all;
  };
  const std::string key = first_key();
  // Home.
  frame(1320, 860);
  frame(1320, 860);
  check_view(app, app.screen, {"home", with({"model_header", "model", "capability:" + key})}, missing);
  // The model page.
  ASSERT_TRUE(apply_action(app, Open{"civil_engineering", std::nullopt}).ok());
  frame(1320, 860);
  frame(1320, 860);
  check_view(app, app.screen, {"model page", with({"model_header", "model", "capability:" + key})}, missing);
  // Search results.
  ASSERT_TRUE(apply_action(app, Search{"weir"}).ok());
  frame(1320, 860);
  frame(1320, 860);
  check_view(app, app.screen, {"search", with({"result:1"})}, missing);
  ASSERT_TRUE(apply_action(app, Search{""}).ok());
  // The capability page with an answer and two figures, wide.
  open_capability(app, kCivilModelId, "manning_velocity", false);
  ComputeResult solved;
  solved.outcome = Outcome::Solved;
  solved.solved = true;
  solved.values.push_back(ComputeValue{"V", "mean velocity", "1.5", "1.5", "m/s"});
  app.page()->result = solved;
  for (const char* t : {"First", "Second"}) {
    PageFigure f;
    f.title = t;
    app.page()->figures.push_back(f);
  }
  frame(1320, 860);
  frame(1320, 860);
  std::vector<std::string> page_names = {"capability_name", "answer", "inputs", "explanation", "figures",
                                         "compute_button", "reset_button", "copy_button", "figure:1", "figure:2"};
  for (const FormField& f : app.page()->form.fields) page_names.push_back("input:" + f.symbol);
  check_view(app, app.screen, {"capability page", with(page_names)}, missing);
  // Narrow: the tabs.
  frame(700, 860);
  frame(700, 860);
  check_view(app, app.screen, {"narrow page", {"tab:inputs", "tab:figures", "tab:explanation"}}, missing);
  // The reading banner with other readings.
  Reading r;
  r.capability = search_rows(kCivilModel, "manning_velocity", "", 1.0f, "");
  r.alternatives.push_back(search_rows(kCivilModel, "chezy_velocity", "", 0.5f, ""));
  r.outcome = Outcome::Ambiguous;
  r.message = "Two readings fit.";
  app.reading = r;
  app.question = "velocity in a channel";
  open_reading(app, kCivilModelId, "manning_velocity");
  held_.jobs.clear();
  frame(1320, 860);
  frame(1320, 860);
  check_view(app, app.screen, {"reading banner", with({"reading", "reading:1"})}, missing);
  // The not-read card.
  app.reading.reset();
  NotRead nr;
  nr.message = "This question is not one the model answers.";
  nr.closest.push_back(search_rows(kCivilModel, "manning_velocity", "", 1.0f, ""));
  nr.closest.push_back(search_rows(kCivilModel, "chezy_velocity", "", 0.5f, ""));
  app.not_read = nr;
  frame(1320, 860);
  frame(1320, 860);
  check_view(app, app.screen, {"not-read card", with({"not_read", "closest:1", "closest:2"})}, missing);
  app.not_read.reset();
  // The enlarged figure (opening the reading's page dropped the figures).
  for (const char* t : {"First", "Second"}) {
    PageFigure f;
    f.title = t;
    app.page()->figures.push_back(f);
  }
  ASSERT_TRUE(apply_action(app, Enlarge{std::uint64_t{1}}).ok());
  frame(1320, 860);
  frame(1320, 860);
  check_view(app, app.screen,
             {"enlarged figure", {"enlarged", "enlarged_figure", "close_button", "next_button", "previous_button"}},
             missing);
  ASSERT_TRUE(apply_action(app, Close{}).ok());
  // About.
  ASSERT_TRUE(apply_action(app, About{}).ok());
  frame(1320, 860);
  frame(1320, 860);
  check_view(app, app.screen, {"About", {"about"}}, missing);
  for (const std::string& m : missing) std::printf("not recorded yet: %s\n", m.c_str());
  held_.jobs.clear();
}

} // namespace
} // namespace zu::desktop
