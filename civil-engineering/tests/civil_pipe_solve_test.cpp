//===- civil_pipe_solve_test.cpp - Tests of the pipe-flow capabilities end to end --===//
//
// The pipe-flow capabilities end to end through the JSON exchange: the
// refusals as the user reads them, and the documented invalid questions.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "civil_test_support.h"
#include "zu/base/json.h"
#include "zu/civil/model.h"

namespace zu::civil {
namespace {

using namespace civil::test;

TEST(PipeSolve, RefusalsAsTheUserReadsThem) {
  const RefusedRequest rows[] = {
      {R"({"key": "hazen_williams_head_loss", "inputs": {"Q": 0.05, "D": 0.3, "L": 1000, "C": 400}})",
       "Hazen-Williams head loss in a pipe: the Hazen-Williams C must lie between 40 and 160."},
      {R"({"key": "parallel_pipes_hazen_williams",
           "inputs": {"Q": 0.3, "L": [800, 1200], "D": [300, 5001], "C": [120, 110]}})",
       "Flow division among parallel pipes (Hazen-Williams): the diameter must not exceed 5 m."},
      {R"({"key": "three_reservoir_problem",
           "inputs": {"z": [50, 50, 50], "L": [2000, 1500, 2500], "D": [400, 300, 350], "C": [120, 120, 120]}})",
       "Three-reservoir problem (Hazen-Williams): the reservoir levels must differ."},
      {R"({"key": "hardy_cross_network", "inputs": {"pipes": "1-2, 3-4", "L": [600, 500], "D": [300, 250],
           "C": [120, 120], "demands": [0, 0.04, 0.05, 0.03]}})",
       "Pipe network flows by the Hardy Cross method (Hazen-Williams): the network must be connected."},
      {R"({"key": "hardy_cross_network", "inputs": {"pipes": "1-2, 1-2, 1-2", "L": [1000, 1000, 1000],
           "D": [100, 2000, 2000], "C": [120, 120, 120], "demands": [0, 0.1]}})",
       "Pipe network flows by the Hardy Cross method (Hazen-Williams): the loop flows did not settle within 2000 "
       "Hardy Cross sweeps."},
  };
  expect_refusals(rows);
  // Node names as written reach the procedure: 01 and 1 are one node.
  Reply named = solve_request(R"({"key": "hardy_cross_network", "inputs": {"pipes": "01-2, 2-3, 3-1",
                          "L": [600, 500, 400], "D": [300, 250, 200], "C": [120, 120, 120],
                          "demands": [0, 0.04, 0.05]}})");
  EXPECT_EQ(named.outcome, "SOLVED") << named.message;
}

// Every documented invalid question of the pipe-flow capabilities, with the
// SI inputs its text states, is refused.
TEST(PipeSolve, DocumentedInvalidQuestionsAreRefused) {
  const std::map<std::string, std::string> requests = {
      {"Hazen williams head loss with discharge = 50 L/s, diameter = 300 mm, length = 1000 m and Hazen-Williams C = "
       "400.",
       R"({"key": "hazen_williams_head_loss", "inputs": {"Q": 0.05, "D": 0.3, "L": 1000, "C": 400}})"},
  };
  const std::set<std::string> keys = {"hazen_williams_head_loss", "hazen_williams_flow",
                                      "parallel_pipes_hazen_williams", "three_reservoir_problem",
                                      "hardy_cross_network"};
  // The documented questions stand in capability order, each capability's
  // questions together.
  const Model& model = civil_model();
  int seen = 0;
  std::size_t f = 0;
  for (const Capability& capability : model.procedures) {
    for (std::size_t i = 0; i < capability.questions.size() && f < model.forms.size(); ++i, ++f) {
      const JsonValue& form = model.forms[f];
      const JsonValue* outcome = form.find("outcome");
      const JsonValue* q = form.find("q");
      if (!keys.count(capability.key) || !outcome || !outcome->is_string()) continue;
      if (outcome->as_string() != "INVALID_INPUT" || !q || !q->is_string()) continue;
      ++seen;
      auto it = requests.find(q->as_string());
      ASSERT_NE(it, requests.end()) << "no inputs written down for: " << q->as_string();
      EXPECT_EQ(solve_request(it->second).outcome, "INVALID_INPUT") << q->as_string();
    }
  }
  EXPECT_EQ(seen, static_cast<int>(requests.size()));
}

}  // namespace
}  // namespace zu::civil
