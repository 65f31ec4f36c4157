//===- civil_pipes_test.cpp - Tests of Hazen-Williams pipes and three reservoirs --===//
//
// Hazen-Williams pipes: one pipe, parallel pipes and three reservoirs. The
// expected values come from tests/data/expected_values.py (CPython, the same
// formulas; not run by CI).
#include "procedures/pipes/pipes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "procedures/core/finish.h"
#include "zu/runtime/repr.h"
#include "civil_test_support.h"

namespace zu::civil {
namespace {

using namespace civil::test;

// The head loss is k Q^1.852, where the resistance k holds L, D and C. For 0.05 m^3/s in the 0.3 m
// pipe, 530.071 x 0.05^1.852 gives 2.06456 m; V is Q over the pipe's area, 0.05 / 0.0706858 =
// 0.707355 m/s, and Sf is hf / L. The resistance takes L before D, while the two procedures take D
// before L, so swapped arguments would still compile.
TEST(HazenWilliams, ResistanceAndWorkedValues) {
  // The full SI factor, not the rounded 10.6668 of the method text.
  NumResult k = hazen_williams_resistance(f(1000), f(0.3), f(120));
  ASSERT_TRUE(k.ok());
  // The resistance is compared at its full repr, so a rounded factor would show here. The
  // procedure results below carry at most 12 significant digits.
  EXPECT_EQ(value_repr(k.value()), "530.0710111456722");
  EXPECT_EQ(outcome(hazen_williams_head_loss(f(0.05), f(0.3), f(1000), f(120))),
            "{'hf': 2.06455521352, 'V': 0.707355302631, 'Sf': 0.00206455521352}");
  // The flow inverts the same law, Q = (hf / k)^(1/1.852). A 1500 m pipe with C = 110 has k near
  // 934.2, and (5 / 934.2)^(1/1.852) gives 0.05936 m^3/s.
  EXPECT_EQ(outcome(hazen_williams_flow(f(5), f(0.3), f(1500), f(110))), "{'Q': 0.0593636598191, 'V': 0.839823991132}");
  // The flow of the head loss a flow causes is that flow again.
  EXPECT_EQ(outcome(hazen_williams_flow(f(2.06455521352), f(0.3), f(1000), f(120))),
            "{'Q': 0.05, 'V': 0.707355302631}");
}

// Checks in their fixed order: the procedure's own input, then L, D, C
// finite, then positive, then the C range, then the diameter limit.
TEST(HazenWilliams, RefusalsInOrder) {
  struct Row {
    const char* name;
    double Q, D, L, C;
    // Either a whole refusal or just the opening of a solved answer; the loop compares only as
    // many characters as this holds.
    std::string result;
  };
  const double nan = std::nan("");
  const double inf = HUGE_VAL;
  // The opening of any solved head loss: rows that expect it check that the input is accepted, not
  // the numbers that come out.
  const std::string ok = "{'hf'";
  // Rows with several faults fix the order. Q = 0 is named although L is -1 and C is 400, and D =
  // -1 with L = 0 is refused for L. A new check must keep its place or these messages change.
  const Row rows[] = {
      {"C 40 passes", 0.05, 0.3, 1000, 40, ok},
      {"C 160 passes", 0.05, 0.3, 1000, 160, ok},
      {"C 39.99", 0.05, 0.3, 1000, 39.99, refusal("the Hazen-Williams C must lie between 40 and 160")},
      {"C 160.01", 0.05, 0.3, 1000, 160.01, refusal("the Hazen-Williams C must lie between 40 and 160")},
      {"C 400", 0.05, 0.3, 1000, 400, refusal("the Hazen-Williams C must lie between 40 and 160")},
      {"D 5 m passes", 0.05, 5, 1000, 120, ok},
      {"D 5.01 m", 0.05, 5.01, 1000, 120, refusal("the diameter must not exceed 5 m")},
      {"C range before D limit", 0.05, 6, 1000, 400, refusal("the Hazen-Williams C must lie between 40 and 160")},
      {"Q zero before bad pipe", 0, 0.3, -1, 400, refusal("Q must be positive")},
      {"Q NaN", nan, 0.3, 1000, 120, refusal("Q must be a finite number")},
      {"finiteness of D before the sign of L", 0.05, inf, -1, 120, refusal("D must be a finite number")},
      {"L before D", 0.05, -1, 0, 120, refusal("L must be positive")},
      {"C non-positive", 0.05, 0.3, 1000, 0, refusal("C must be positive")},
  };
  for (const Row& r : rows) {
    const std::string got = outcome(hazen_williams_head_loss(f(r.Q), f(r.D), f(r.L), f(r.C)));
    EXPECT_EQ(got.substr(0, r.result.size()), r.result) << r.name;
  }
  // C is 400 in both calls: hf = 0 is refused first, and only with hf = 5 does the pipe check get
  // to speak.
  EXPECT_EQ(outcome(hazen_williams_flow(f(0), f(0.3), f(1500), f(400))), refusal("hf must be positive"));
  EXPECT_EQ(outcome(hazen_williams_flow(f(5), f(0.3), f(1500), f(400))),
            refusal("the Hazen-Williams C must lie between 40 and 160"));
  // A diameter whose power underflows is no refusal: the arithmetic fails.
  EXPECT_EQ(outcome(hazen_williams_head_loss(f(0.05), f(1e-100), f(1000), f(120))), "ZeroDivision");
}

// Parallel pipes share one head loss, and their flows add up to Q: 0.116759 + 0.183241 = 0.3. The
// lists give diameters in millimetres, unlike the metres of the single pipe. Pipe 1 has k near
// 424.06, and 424.06 x 0.116759^1.852 gives back the common 7.944 m.
TEST(ParallelPipes, FlowDivision) {
  EXPECT_EQ(outcome(parallel_pipes_hazen_williams(f(0.3), fl({800, 1200}), fl({300, 400}), fl({120, 110}))),
            "{'hf': 7.94406736932, 'flows': [0.116758581689, 0.183241418311]}");
  // The pipe order carries through to the flows.
  EXPECT_EQ(outcome(parallel_pipes_hazen_williams(f(0.3), fl({1200, 800}), fl({400, 300}), fl({110, 120}))),
            "{'hf': 7.94406736932, 'flows': [0.183241418311, 0.116758581689]}");
  // With three pipes the flows still add up to Q, here 0.15, and the narrowest carries the least
  // although it is the shortest and smoothest.
  EXPECT_EQ(outcome(parallel_pipes_hazen_williams(f(0.15), fl({500, 650, 900}), fl({200, 250, 300}),
                                                  fl({130, 120, 100}))),
            "{'hf': 3.64983323078, 'flows': [0.0368759234991, 0.0531302920946, 0.0599937844063]}");
}

TEST(ParallelPipes, RefusalsInOrder) {
  struct Row {
    const char* name;
    PyValue Q, L, D, C;
    std::string result;
  };
  // Q comes first, then the number of pipes and the lists, then each pipe in turn. Pipe 1 at 6000
  // mm is therefore refused before the C of 39.9 on pipe 2, though within one pipe the C range is
  // checked ahead of the diameter limit. In the last row 1e-322 mm is above zero as given but
  // underflows to 0.0 once in metres, hence the single-pipe wording of its refusal.
  const Row rows[] = {
      {"Q zero before the lists", f(0), fl({800}), fl({}), fl({}), refusal("Q must be positive")},
      {"one pipe", f(0.3), fl({800}), fl({300}), fl({120}), refusal("give at least two pipes")},
      {"L entry", f(0.3), fl({800, -1}), fl({300, 400}), fl({120, 110}), refusal("every entry of L must be positive")},
      {"D one longer than L", f(0.3), fl({800, 1200}), fl({300, 400, 500}), fl({120, 110}),
       refusal("D must have 2 entries")},
      {"C count", f(0.3), fl({800, 1200}), fl({300, 400}), fl({120}), refusal("C must have 2 entries")},
      {"5000 mm passes", f(0.3), fl({800, 1200}), fl({300, 5000}), fl({120, 110}), "{'hf'"},
      {"5001 mm", f(0.3), fl({800, 1200}), fl({300, 5001}), fl({120, 110}), refusal("the diameter must not exceed 5 m")},
      {"first failing pipe decides", f(0.3), fl({800, 1200}), fl({6000, 400}), fl({120, 39.9}),
       refusal("the diameter must not exceed 5 m")},
      {"C 160.1 on pipe 2", f(0.3), fl({800, 1200}), fl({300, 400}), fl({120, 160.1}),
       refusal("the Hazen-Williams C must lie between 40 and 160")},
      {"a diameter that is 0.0 m", f(0.3), fl({800, 1200}), fl({300, 1e-322}), fl({120, 110}),
       refusal("D must be positive")},
  };
  for (const Row& r : rows) {
    const std::string got = outcome(parallel_pipes_hazen_williams(r.Q, r.L, r.D, r.C));
    EXPECT_EQ(got.substr(0, r.result.size()), r.result) << r.name;
  }
}

// The junction head is the level at which the three flows sum to zero. A flow is positive when it
// leaves its reservoir for the junction: at 91.947 m the reservoir at 120 gives 0.2998, while
// those at 90 and 40 take 0.0389 and 0.2609.
TEST(ThreeReservoirs, JunctionHead) {
  struct Row {
    const char* name;
    std::vector<double> z, L, D, C;
    const char* result;
  };
  // Only differences of level drive the flows: lowering 100, 50, 0 by 100 m moves the junction
  // from 50 to -50 and leaves the flows alone. With no drop, the middle pipe must print 0.0, not
  // -0.0.
  const Row rows[] = {
      {"middle reservoir receives", {120, 90, 40}, {2000, 1500, 2500}, {400, 300, 350}, {120, 120, 120},
       "{'h_junction': 91.9467900035, 'flows': [0.299838366058, -0.0389148570849, -0.260923508973]}"},
      {"reservoir order carries through", {40, 120, 90}, {2500, 2000, 1500}, {350, 400, 300}, {120, 120, 120},
       "{'h_junction': 91.9467900035, 'flows': [-0.260923508973, 0.299838366058, -0.0389148570849]}"},
      {"middle reservoir feeds", {100, 95, 60}, {1000, 1200, 800}, {300, 250, 300}, {130, 110, 100},
       "{'h_junction': 87.8349045524, 'flows': [0.141141557943, 0.0503454547189, -0.191487012662]}"},
      // Symmetric pipes put the junction exactly at the middle level.
      {"junction at a reservoir level", {100, 50, 0}, {1000, 1000, 1000}, {300, 300, 300}, {120, 120, 120},
       "{'h_junction': 50.0, 'flows': [0.279478050657, 0.0, -0.279478050657]}"},
      {"zero and negative levels", {0, -50, -100}, {1000, 1000, 1000}, {300, 300, 300}, {120, 120, 120},
       "{'h_junction': -50.0, 'flows': [0.279478050657, 0.0, -0.279478050657]}"},
  };
  // The whole answer is compared here, so the order of its keys and the signs count too.
  for (const Row& r : rows)
    EXPECT_EQ(outcome(three_reservoir_problem(fl(r.z), fl(r.L), fl(r.D), fl(r.C))), r.result) << r.name;
}

TEST(ThreeReservoirs, RefusalsInOrder) {
  struct Row {
    const char* name;
    // These are PyValue rather than vectors so that a row can pass a plain number where a list
    // belongs.
    PyValue z, L, D, C;
    std::string result;
  };
  // Valid lists shared by the rows, so that each row shows only what it changes.
  const PyValue L = fl({2000, 1500, 2500}), D = fl({400, 300, 350}), C = fl({120, 120, 120});
  // The levels are compared last: three equal levels with a 5001 mm pipe are refused for the pipe.
  // A spread of 5e-7 m counts as equal, while 2e-6 m is enough to solve.
  const Row rows[] = {
      {"z not a list", f(3), L, D, C, refusal("z must be a list of numbers")},
      {"z two entries", fl({120, 90}), L, D, C, refusal("z must have 3 entries")},
      {"z NaN", fl({120, std::nan(""), 40}), L, D, C, refusal("z must hold finite numbers")},
      {"L zero", fl({120, 90, 40}), fl({2000, 0, 2500}), D, C, refusal("every entry of L must be positive")},
      {"D two entries", fl({120, 90, 40}), L, fl({400, 300}), C, refusal("D must have 3 entries")},
      {"C 39.9 on pipe 3", fl({120, 90, 40}), L, D, fl({120, 120, 39.9}),
       refusal("the Hazen-Williams C must lie between 40 and 160")},
      {"D 5001 mm", fl({120, 90, 40}), L, fl({400, 5001, 350}), C, refusal("the diameter must not exceed 5 m")},
      {"pipe checks before the levels", fl({50, 50, 50}), L, fl({400, 5001, 350}), C,
       refusal("the diameter must not exceed 5 m")},
      {"levels within 1e-6 m", fl({50, 50.0000005, 50}), L, D, C, refusal("the reservoir levels must differ")},
      {"levels 2e-6 m apart", fl({50, 50.000002, 50}), L, D, C, "{'h_junction'"},
  };
  for (const Row& r : rows) {
    const std::string got = outcome(three_reservoir_problem(r.z, r.L, r.D, r.C));
    EXPECT_EQ(got.substr(0, r.result.size()), r.result) << r.name;
  }
}

}  // namespace
}  // namespace zu::civil
