//===- civil_figures_test.cpp - Tests that every documented answer's figures are sound --===//
//
// Every SOLVED documented question of the civil model goes through the
// figure request entry as the window sends it (its key and stated inputs),
// and every figure that comes back must be a sound SVG document. The count
// limit is the window's (400 re-solves) with the wall clock off, so that the
// figures do not depend on the speed of the machine.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "zu/base/json.h"
#include "zu/civil/model.h"
#include "zu/engine/solve_json.h"
#include "zu/figures/figure_request.h"
#include "zu/figures/svg.h"

#include "civil_documented_questions.h"
#include "figures/svg_check.h"

namespace zu::civil {
namespace {

struct Question {
  std::string key;
  std::string topic;
  std::string text;
  std::string request;
};

std::vector<Question> solved_questions() {
  std::vector<Question> out;
  const Model& model = civil_model();
  for (const testing::DocumentedQuestion& d : testing::solved_documented_questions()) {
    const Capability* cap = find_capability(model.procedures, d.key);
    JsonValue request = JsonValue::object();
    request.set("key", JsonValue::string(d.key));
    request.set("inputs", *d.inputs);
    request.set("budget", JsonValue::number("400"));
    request.set("clock", JsonValue::boolean(false));
    out.push_back(Question{d.key, cap ? cap->topic : "", d.text, json_write(request)});
  }
  return out;
}

struct Drawn {
  std::string slug, kind, title, svg, caption;
};

std::vector<Drawn> figures_of(const std::string& request) {
  std::vector<Drawn> out;
  JsonRead list = json_parse(figures::figure_request(civil_model(), request));
  EXPECT_TRUE(list.ok()) << request;
  if (!list.ok()) return out;
  for (const JsonValue& f : list.value().items()) {
    EXPECT_EQ(f.members().size(), 5u);
    out.push_back(Drawn{f.find("slug")->as_string(), f.find("kind")->as_string(), f.find("title")->as_string(),
                        f.find("svg")->as_string(), f.find("caption")->as_string()});
  }
  return out;
}

bool is_sweep(const Drawn& d) { return d.kind == "curve" || d.kind == "sensitivity"; }

bool hydraulics(const Question& q) {
  return q.topic == "open-channel hydraulics" || q.topic == "pipe flow and water networks";
}

// The questions that get no figure, with why. None is left: the three that
// no sweep can draw get their figures from the list and bar builders (see
// ListAndBarFiguresWhereNoSweepDraws).
const std::map<std::string, int> kWithoutFigures = {};

TEST(CivilFigures, EveryFigureOfTheDocumentedQuestionsIsSound) {
  std::map<std::string, int> without;
  std::size_t questions = 0, figures = 0;
  for (const Question& q : solved_questions()) {
    ++questions;
    const std::vector<Drawn> drawn = figures_of(q.request);
    if (drawn.empty()) ++without[q.key];
    for (const Drawn& d : drawn) {
      ++figures;
      EXPECT_EQ(d.slug.rfind(figures::hyphenated_key(q.key) + "-", 0), 0u) << d.slug;
      EXPECT_TRUE(d.svg.starts_with("<svg class=\"zup\"") && d.svg.ends_with("</svg>")) << q.text;
      EXPECT_FALSE(d.title.empty()) << q.text;
      EXPECT_NE(d.caption.find(" Your inputs: "), std::string::npos) << q.text;
      const figures::testing::SvgFacts f = figures::testing::parse_svg(d.svg);
      EXPECT_TRUE(f.well_formed) << d.slug << "\n" << q.text;
      EXPECT_TRUE(f.unknown_classes.empty()) << d.slug << " " << *f.unknown_classes.begin();
      EXPECT_TRUE(f.bad_numbers.empty()) << d.slug << " " << *f.bad_numbers.begin();
    }
  }
  EXPECT_EQ(without, kWithoutFigures);
  EXPECT_EQ(questions, 176u);
  RecordProperty("figures", static_cast<int>(figures));
}

// The questions that no sweep draws get figures of their lists and numbers
// (after the model's own figure, such as the plotting positions' frequency plot):
// list outputs of seven peaks (one more than a sweep plots) as series, the
// network drawn as a graph with its lists, the sieve coefficients side by side.
TEST(CivilFigures, ListAndBarFiguresWhereNoSweepDraws) {
  std::map<std::string, std::vector<std::string>> kinds;
  for (const Question& q : solved_questions()) {
    if (q.key != "weibull_plotting_positions" && q.key != "hardy_cross_network" && q.key != "grain_size_coefficients")
      continue;
    std::string line;
    for (const Drawn& d : figures_of(q.request)) {
      line += (line.empty() ? "" : " ") + d.kind;
      // The series plot the computed lists against the exceedance probability.
      if (q.key == "weibull_plotting_positions" && d.kind == "series") {
        EXPECT_TRUE(d.title.ends_with(" against exceedance probability of each")) << d.title;
      }
    }
    kinds[q.key].push_back(line);
  }
  const std::map<std::string, std::vector<std::string>> expected = {
      {"grain_size_coefficients", {"sensitivity bars", "bars"}},
      {"hardy_cross_network", {"network graph series", "network graph series"}},
      {"weibull_plotting_positions", {"frequency sensitivity series sensitivity", "frequency series"}},
  };
  EXPECT_EQ(kinds, expected);
}

TEST(CivilFigures, EveryFigureParsesAsXml) {
  const figures::testing::SvgFacts f = figures::testing::parse_svg(figures::svg_document("zur-x-1", 340, "t", "d", ""));
  EXPECT_TRUE(f.well_formed);
}

// Every SOLVED documented question of the hydraulics capabilities (open
// channels, pipes and networks) gets a sweep figure: all 28 but the Hardy
// Cross network, whose only scalar outputs are counts (loops, iterations)
// that no input moves.
TEST(CivilFigures, EveryHydraulicsQuestionGetsASweep) {
  std::set<std::string> swept;
  for (const Question& q : solved_questions()) {
    if (!hydraulics(q) || q.key == "hardy_cross_network") continue;
    const std::vector<Drawn> drawn = figures_of(q.request);
    bool sweep = false;
    for (const Drawn& d : drawn) sweep = sweep || is_sweep(d);
    EXPECT_TRUE(sweep) << q.text;
    if (sweep) swept.insert(q.key);
  }
  EXPECT_EQ(swept.size(), 27u);
}

// The manning_velocity worked example as the window runs it: the compute's
// request text solves and fills the answer cache, and the figure request
// (the same key, inputs and target) draws V against the roughness, the input
// that moves it most.
TEST(CivilFigures, ManningWorkedExample) {
  const std::string solve = R"({"key":"manning_velocity","inputs":{"R":"0.8 m","S":"0.0005","n":"0.015"},"target":null})";
  ASSERT_NE(solve_json(civil_model(), solve).find("\"SOLVED\""), std::string::npos);
  const std::vector<Drawn> drawn = figures_of(
      R"({"key":"manning_velocity","inputs":{"R":"0.8 m","S":"0.0005","n":"0.015"},"target":null,"clock":false})");
  ASSERT_FALSE(drawn.empty());
  EXPECT_EQ(drawn[0].slug, "manning-velocity-live-1");
  EXPECT_EQ(drawn[0].kind, "curve");
  EXPECT_NE(drawn[0].title.find("as Manning roughness coefficient varies"), std::string::npos) << drawn[0].title;
  EXPECT_LE(drawn.size(), 4u);
}

TEST(CivilFigures, SameBytesAcrossRunsAndThreads) {
  for (const char* request :
       {R"({"key":"manning_velocity","inputs":{"R":"0.8 m","S":"0.0005","n":"0.015"},"clock":false})",
        R"({"key":"channel_froude_number","inputs":{"Q":"12 m^3/s","b":"4 m","y":"0.5 m"},"clock":false})"}) {
    const std::string first = figures::figure_request(civil_model(), request);
    ASSERT_NE(first, "[]") << request;
    EXPECT_EQ(figures::figure_request(civil_model(), request), first);
    std::vector<std::string> results(16);
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < results.size(); ++i)
      threads.emplace_back([&, i] { results[i] = figures::figure_request(civil_model(), request); });
    for (std::thread& t : threads) t.join();
    for (const std::string& r : results) EXPECT_EQ(r, first) << request;
  }
}

} // namespace
} // namespace zu::civil
