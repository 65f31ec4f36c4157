//===- slip_walk_test.cpp - Every capability with two and three inputs slipped at once -===//
//
// The slips an engineer makes: two or three inputs of a documented question
// at once typed 1000, 3600, 86400 or 100 times too large or too small
// (kilo for base units, hours and days for seconds, percent for fractions)
// or with the wrong sign; points anywhere within three decades of the
// documented inputs; single inputs at the edges of six decades. Each page
// is computed as the window computes it and drawn as it draws it, and held
// to what no real case breaks (support/page_walk.h): the bounds of the
// site it describes, judged by the site physics independently of the
// program, and the texts as the window writes them. The documented
// questions and their checks are real sites: none is refused.
//
// CI walks a seeded sample; ZU_SLIP_WALK_ALL=1 walks all of it
// (slip_walk_long.sh beside this file runs it and prints the counts).
#include <gtest/gtest.h>

#include <cmath>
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

// The factors of a slip: kilo, hours, days, percent, each way, and a sign.
constexpr double kSlips[] = {1000, 1e-3, 3600, 1.0 / 3600, 86400, 1.0 / 86400, 100, 0.01, -1};
// The pages of each kind made from one documented question in the long run.
constexpr int kPairs = 60, kTriples = 60, kNear = 40, kEdges = 10;

// A page of the walk, and whether it is a documented question's own.
struct SlipPage {
  WalkRequest request;
  bool documented = false;
};

std::vector<SlipPage> slip_requests() {
  std::vector<SlipPage> out;
  std::set<std::string> seen;
  auto add = [&](const std::string& key, const JsonValue& inputs, bool real, bool documented = false) {
    if (seen.insert(key + json_write(inputs)).second) out.push_back({{key, inputs, real}, documented});
  };
  std::mt19937_64 rng(20270173);
  const JsonValue model = json_parse(civil::civil_model_json()).value();
  for (const JsonValue& form : model.find("forms")->items()) {
    const JsonValue* inputs = form.find("inputs");
    if (inputs == nullptr || !inputs->is_object() || !form.find("key")) continue;
    const std::string key = form.string_member("key");
    // The documented site and every check of it.
    add(key, *inputs, true, true);
    if (const JsonValue* checks = form.find("checks"); checks && checks->is_array())
      for (const JsonValue& c : checks->items())
        if (const JsonValue* in = c.find("inputs"); in && in->is_object()) add(key, *in, true);
    // The inputs a slip can touch: numbers and lists of numbers.
    std::vector<std::size_t> slippable;
    for (std::size_t i = 0; i < inputs->members().size(); ++i)
      if (testing::scaled(inputs->members()[i].value, 1)) slippable.push_back(i);
    auto scaled_at = [&](JsonValue& in, std::size_t i, double by) {
      if (const std::optional<JsonValue> v = testing::scaled(in.members()[i].value, by)) in.members()[i].value = *v;
    };
    auto slipped = [&](std::size_t count) {
      JsonValue in = *inputs;
      std::vector<std::size_t> pool = slippable;
      std::shuffle(pool.begin(), pool.end(), rng);
      for (std::size_t k = 0; k < count; ++k) scaled_at(in, pool[k], kSlips[rng() % std::size(kSlips)]);
      add(key, in, false);
    };
    if (slippable.size() >= 2)
      for (int n = 0; n < kPairs; ++n) slipped(2);
    if (slippable.size() >= 3)
      for (int n = 0; n < kTriples; ++n) slipped(3);
    std::uniform_real_distribution<double> decades(-3, 3);
    for (int n = 0; n < kNear && !slippable.empty(); ++n) {
      JsonValue in = *inputs;
      for (const std::size_t i : slippable) scaled_at(in, i, std::pow(10.0, decades(rng)));
      add(key, in, false);
    }
    for (int n = 0; n < kEdges && !slippable.empty(); ++n) {
      JsonValue in = *inputs;
      scaled_at(in, slippable[rng() % slippable.size()], rng() % 2 ? 1e6 : 1e-6);
      add(key, in, false);
    }
  }
  return out;
}

TEST(SlipWalk, NoSlipIsSolvedBeyondItsSiteAndNoSiteIsRefused) {
  const std::vector<SlipPage> requests = slip_requests();
  const char* all_env = std::getenv("ZU_SLIP_WALK_ALL");
  const bool all = all_env && std::string_view(all_env) == "1";
  // CI walks a seeded two-hundredth and every documented site (a
  // thousandth and every sixth under the sanitizers).
#if defined(ZU_SANITIZED_BUILD)
  constexpr std::uint64_t kOneIn = 1000, kDocumentedOneIn = 6;
  constexpr std::size_t kLeastSolved = 20;
#else
  constexpr std::uint64_t kOneIn = 200, kDocumentedOneIn = 1;
  constexpr std::size_t kLeastSolved = 50;
#endif
  std::mt19937_64 pick(173);
  PageWalk walk;
  for (const SlipPage& p : requests)
    if (all || pick() % (p.documented ? kDocumentedOneIn : kOneIn) == 0) walk.page(p.request);
  EXPECT_GE(requests.size(), 20000u);
  EXPECT_GE(walk.counts.solved, all ? 10000u : kLeastSolved);
  EXPECT_EQ(walk.counts.false_refusals, 0u);
  for (const std::string& f : walk.faults) ADD_FAILURE() << f;
  std::printf("slip walk: %s\n", testing::walk_summary(walk.counts, requests.size(), walk.faults.size()).c_str());
}

} // namespace
} // namespace zu::desktop
