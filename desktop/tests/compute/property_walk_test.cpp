//===- property_walk_test.cpp - Every capability at its documented inputs, one input at a time 100 times smaller and larger -===//
//
// The walk: every documented question the model solves, at its stated
// values and with one number input (or one list, every item) at a time made
// 100 times smaller and 100 times larger, computed as the window computes a
// page and drawn as its figures are drawn, each page held to what no real
// case breaks (support/page_walk.h). CI walks a seeded sample;
// ZU_PROPERTY_WALK_ALL=1 walks all of it (run by hand before a change of
// the model's outputs, bounds or figures is committed). The counts are
// printed.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "support/page_walk.h"
#include "zu/base/json.h"
#include "zu/civil/model_data.h"

namespace zu::desktop {
namespace {

using testing::PageWalk;
using testing::WalkRequest;

std::vector<WalkRequest> walk_requests() {
  std::vector<WalkRequest> out;
  std::set<std::string> seen;
  auto add = [&](const std::string& key, const JsonValue& inputs, bool real) {
    if (seen.insert(key + json_write(inputs)).second) out.push_back({key, inputs, real});
  };
  const JsonValue model = json_parse(civil::civil_model_json()).value();
  for (const JsonValue& form : model.find("forms")->items()) {
    const JsonValue* inputs = form.find("inputs");
    if (inputs == nullptr || !inputs->is_object() || !form.find("key")) continue;
    const std::string key = form.string_member("key");
    add(key, *inputs, true);
    for (std::size_t i = 0; i < inputs->members().size(); ++i)
      for (const double by : {0.01, 100.0})
        if (const std::optional<JsonValue> v = testing::scaled(inputs->members()[i].value, by)) {
          JsonValue changed = *inputs;
          changed.members()[i].value = *v;
          add(key, changed, false);
        }
  }
  return out;
}

TEST(PropertyWalk, NoPageHoldsWhatNoRealCaseHas) {
  const std::vector<WalkRequest> requests = walk_requests();
  const char* all_env = std::getenv("ZU_PROPERTY_WALK_ALL");
  const bool all = all_env && std::string_view(all_env) == "1";
  // CI walks a seeded twelfth (a thirty-sixth under the sanitizers), the
  // documented inputs of the levelling run among them.
#if defined(ZU_SANITIZED_BUILD)
  constexpr std::uint64_t kOneIn = 36;
#else
  constexpr std::uint64_t kOneIn = 12;
#endif
  std::mt19937_64 rng(20270164);
  PageWalk walk;
  for (const WalkRequest& r : requests)
    if (all || rng() % kOneIn == 0) walk.page(r);
  EXPECT_GE(requests.size(), 1000u);
  EXPECT_GE(walk.counts.solved, all ? 800u : 20u);
  EXPECT_EQ(walk.counts.false_refusals, 0u);
  for (const std::string& f : walk.faults) ADD_FAILURE() << f;
  std::printf("property walk: %s\n", testing::walk_summary(walk.counts, requests.size(), walk.faults.size()).c_str());
}

// The levelling run of the documented readings from RL0 = 0.58 m, whose
// second level doubles leave at -1.1e-16, a square traverse whose second
// station lies -3.1e-15 m east of its first, and the pages once seen wrong:
// each page of the walk held to the same checks.
TEST(PropertyWalk, TheCasesOnceSeenWrong) {
  PageWalk walk;
  const std::vector<WalkRequest> cases = {
      {"levelling_rise_and_fall",
       json_parse(R"({"RL0":0.58,"readings":[1.525,2.105,1.64,0.985,2.32],"sights":"BS, IS, FS, BS, FS"})").value()},
      {"kling_gupta_efficiency",
       json_parse(R"({"obs":[12.0,30.0,55.0,41.0,22.0,15.0],"sim":[12.0000012,30.000003000000003,55.0000055,)"
                  R"(41.000004100000005,22.0000022,15.000001500000002]})")
           .value()},
      {"thiessen_polygon_rainfall",
       json_parse(R"({"bx":[0.0,10.0,10.0,0.0],"by":[0.0,0.0,10.0,10.0],"gx":[2.0,8.0,5.0],"gy":[2.0,3.0,9.0],)"
                  R"("rain":[45.0,45.0001,45.0002]})")
           .value()},
      {"effective_stress_at_depth", json_parse(R"({"H":[3.0,5.0],"gam":[17.5,19.5],"z":7.99999,"zw":3.0})").value()},
      {"traverse_bowditch_adjustment",
       json_parse(R"({"az":[0.0,90.0,180.0,270.0],"d":[100.0,100.0,100.0,100.0],"E0":0.0,"N0":0.0})").value()},
  };
  for (const WalkRequest& r : cases) walk.page(r);
  EXPECT_EQ(walk.counts.solved, cases.size());
  for (const std::string& f : walk.faults) ADD_FAILURE() << f;
}

} // namespace
} // namespace zu::desktop
