//===- civil_output_bounds_test.cpp - Results no physics allows, methods past their range --===//
//
// A result outside what its quantity can be (a storativity above 1, a
// velocity no pipe carries, a void ratio below 0, a negative outflow) is
// refused, naming the output, its value and the inputs that drive it; a
// result beyond the range its method was fitted to (Hazen-Williams past
// about 3 m/s, Cooper-Jacob where u is not small) stays SOLVED with one
// sentence that the answer, the question reader's answer and the bounds
// data all carry. Expected values: data/output_bounds_expected.py.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "zu/base/json.h"
#include "zu/civil/model.h"
#include "zu/engine/model.h"
#include "zu/engine/solve_json.h"
#include "zu/reader/read_question.h"

namespace zu::civil {
namespace {

enum class Expect { Refused, Warned, Quiet };

struct BoundsCase {
  Expect expect;
  const char* name;
  const char* key;
  const char* inputs;
  const char* output;  // the output a refusal names
  const char* text;    // its value as the card writes it, or the warning
};

JsonValue solved(const BoundsCase& c) {
  const std::string request = std::string(R"({"key":")") + c.key + R"(","inputs":)" + c.inputs + R"(,"target":null})";
  return json_parse(solve_json(civil_model(), request)).value();
}

// Each case: a refusal names its output, the value the card would show and
// every input; a warning is the one sentence of a SOLVED answer; within
// every range nothing is said.
TEST(CivilOutputBounds, RefusedOrWarnedByName) {
  const BoundsCase cases[] = {
      {Expect::Refused, "storativity above 1", "cooper_jacob_analysis", R"({"times":[10.0,20.0,50.0,100.0,200.0,500.0],"drawdowns":[0.62,0.79,1.02,1.19,1.36,1.59],"Q":0.023148148148148147,"r":0.5})", "S", "3.29649"},
      {Expect::Refused, "a velocity no pipe carries", "hazen_williams_head_loss", R"({"Q":50.0,"D":0.05,"L":100000.0,"C":130.0})", "V", "25464.8"},
      {Expect::Refused, "a void ratio below 0", "consolidation_settlement_nc", R"({"Cc":0.9,"H":4.0,"ds":1500000.0,"e0":0.8,"s0":50000.0})", "e_final", "-0.542226"},
      {Expect::Refused, "a settlement beyond its layer", "consolidation_settlement_nc", R"({"Cc":0.9,"H":4.0,"ds":80000000.0,"e0":0.92,"s0":80000.0})", "Sc", "5.62581"},
      {Expect::Refused, "a layer below the water table lighter than water", "effective_stress_at_depth", R"({"H":[10.0],"gam":[9.0],"zw":0.0,"z":10.0})", "sigma_eff", "-8100"},
      {Expect::Refused, "a negative outflow", "muskingum_routing", R"({"K":43200.0,"X":0.2,"dt":21600.0,"inflow":[10.0,30.0,68.0,50.0],"O1":-5.0})", "outflow", "-5"},
      {Expect::Warned, "early readings off the straight line", "cooper_jacob_analysis", R"({"times":[10.0,20.0,50.0,100.0,200.0,500.0],"drawdowns":[0.3,0.47,0.7,0.87,1.04,1.27],"Q":0.023148148148148147,"r":50.0})", "", "u = r^2 S/(4 T t) is 0.168 at the earliest reading (10 min), above the 0.05 below which the straight line holds: T and S may be well off; fit only the readings after 33.6 min"},
      {Expect::Warned, "one pipe beyond the fitted velocities", "hazen_williams_head_loss", R"({"C":120.0,"D":0.3,"L":1000.0,"Q":0.3})", "", "The water runs at 4.24 m/s, faster than the velocities Hazen-Williams was fitted to (up to about 3 m/s): the friction loss may be well off"},
      {Expect::Warned, "a head that drives the water too fast", "hazen_williams_flow", R"({"C":110.0,"D":0.3,"L":1500.0,"hf":100.0})", "", "The water runs at 4.23 m/s, faster than the velocities Hazen-Williams was fitted to (up to about 3 m/s): the friction loss may be well off"},
      {Expect::Warned, "the fastest of two parallel pipes", "parallel_pipes_hazen_williams", R"({"C":[120.0,110.0],"D":[300.0,400.0],"L":[800.0,1200.0],"Q":1.5})", "", "Pipe 1 carries its water at 8.26 m/s, faster than the velocities Hazen-Williams was fitted to (up to about 3 m/s): the friction loss may be well off"},
      {Expect::Quiet, "the documented pipe", "hazen_williams_head_loss", R"({"C":120.0,"D":0.3,"L":1000.0,"Q":0.05})", "", ""},
      {Expect::Quiet, "the documented pumping test", "cooper_jacob_analysis", R"({"times":[10.0,20.0,50.0,100.0,200.0,500.0],"drawdowns":[0.62,0.79,1.02,1.19,1.36,1.59],"Q":0.023148148148148147,"r":50.0})", "", ""},
      {Expect::Quiet, "a layer as heavy as water", "effective_stress_at_depth", R"({"H":[10.0],"gam":[9.81],"zw":0.0,"z":10.0})", "", ""},
  };
  for (const BoundsCase& c : cases) {
    const JsonValue answer = solved(c);
    const std::string message = answer.string_member("message");
    const JsonValue* warnings = answer.find("warnings");
    switch (c.expect) {
      case Expect::Refused: {
        EXPECT_EQ(answer.string_member("outcome"), "INVALID_INPUT") << c.name;
        EXPECT_NE(message.find(std::string(c.output) + " ("), std::string::npos) << c.name << ": " << message;
        EXPECT_NE(message.find(std::string("comes out at ") + c.text), std::string::npos) << c.name << ": " << message;
        const Capability* cap = find_capability(civil_model().procedures, c.key);
        ASSERT_TRUE(cap) << c.key;
        // The bound's reason, where the data gives one.
        for (const CapabilityOutput& out : cap->outputs)
          if (out.symbol == c.output && out.bounds && !out.bounds->why.empty())
            EXPECT_NE(message.find("(" + out.bounds->why + ")"), std::string::npos) << c.name << ": " << message;
        const std::string drivers = message.substr(message.find("it follows from "));
        for (const CapabilityInput& in : cap->inputs)
          EXPECT_NE(drivers.find(in.symbol), std::string::npos) << c.name << ": " << in.symbol << " in " << message;
        break;
      }
      case Expect::Warned:
        EXPECT_EQ(answer.string_member("outcome"), "SOLVED") << c.name << ": " << message;
        ASSERT_TRUE(warnings && warnings->is_array() && warnings->items().size() == 1) << c.name;
        EXPECT_EQ(warnings->items()[0].as_string(), c.text) << c.name;
        break;
      case Expect::Quiet:
        EXPECT_EQ(answer.string_member("outcome"), "SOLVED") << c.name << ": " << message;
        EXPECT_EQ(warnings, nullptr) << c.name;
        break;
    }
  }
}

// A flow no channel or pipe carries, refused by the velocity its depth,
// Froude number, energy or flow implies, as the Froude-number page refuses
// it; an allowable pressure above the ultimate one, refused for its factor
// of safety; a factor of safety of 1 stands. Word for word, from
// data/output_bounds_expected.py.
TEST(CivilOutputBounds, ImpliedVelocitiesAndAllowablePressures) {
  const struct {
    const char* name;
    const char* key;
    const char* inputs;
    const char* message;  // empty: SOLVED
  } cases[] = {
      {"a jump from a 1 cm depth", "hydraulic_jump_rectangular", R"({"Q":10.0,"b":2.0,"y1":0.01})",
       "Hydraulic jump in a rectangular channel: Fr1 (upstream Froude number) comes out at 1596.38, a flow velocity of 500 m/s, above 100 m/s, where no real value lies (no flow of water in a channel or pipe reaches 100 m/s); it follows from Q, b and y1: check them."},
      {"alternate depths of a 1 cm flow", "alternate_depth_rectangular", R"({"Q":6.0,"b":2.0,"y":0.01})",
       "Specific energy and alternate depth in a rectangular channel: E (specific energy y + V^2/2g) comes out at 4587.17 m, a flow velocity of 300 m/s, above 100 m/s, where no real value lies (no flow of water in a channel or pipe reaches 100 m/s); it follows from Q, b and y: check them."},
      {"a profile 1 and 2 mm deep", "gradually_varied_flow_length", R"({"Q":20.0,"S0":0.0004,"b":5.0,"n":0.015,"y1":0.001,"y2":0.002})",
       "Length of a gradually varied flow profile (rectangular channel): L (distance from section 1 to section 2, positive downstream) comes out at 0.0516008 m, a flow velocity of 4000 m/s, above 100 m/s, where no real value lies (no flow of water in a channel or pipe reaches 100 m/s); it follows from Q, b, y1 and y2: check them."},
      {"a factor of safety of 0.5", "strip_footing_bearing_capacity", R"({"c":10000.0,"phi":30.0,"gam":18000.0,"B":2.0,"Df":1.0,"FS":0.5})",
       "Ultimate bearing capacity of a strip footing: qa (allowable bearing pressure qu/FS) comes out at 2.07172e+06 Pa, above qu at 1.03586e+06 Pa, where no real value lies (an allowable pressure is the ultimate one divided by a factor of safety of 1 or more); it follows from FS: check it."},
      {"Terzaghi's square footing at a factor of safety of 0.9", "terzaghi_bearing_capacity", R"({"c":20000.0,"gam":18000.0,"B":2.0,"Df":1.5,"Nc":37.16,"Nq":22.46,"Ngamma":19.13,"shape":"square","FS":0.9})",
       "Terzaghi bearing capacity with stated factors: qa (allowable bearing capacity qu/FS) comes out at 2.05339e+06 Pa, above qu at 1.84805e+06 Pa, where no real value lies (an allowable pressure is the ultimate one divided by a factor of safety of 1 or more); it follows from FS: check it."},
      {"two parallel pipes of a few centimetres", "parallel_pipes_hazen_williams", R"({"Q":1.5,"L":[800.0,1200.0],"D":[30.0,40.0],"C":[120.0,110.0]})",
       "Flow division among parallel pipes (Hazen-Williams): item 1 of flows (flow in each pipe) comes out at 0.583793 m^3/s, a flow velocity of 825.898 m/s, above 100 m/s, where no real value lies (no flow of water in a channel or pipe reaches 100 m/s); it follows from Q, L, D and C: check them."},
  };
  for (const auto& c : cases) {
    const JsonValue answer = solved({Expect::Refused, c.name, c.key, c.inputs, "", ""});
    EXPECT_EQ(answer.string_member("outcome"), *c.message ? "INVALID_INPUT" : "SOLVED") << c.name;
    EXPECT_EQ(answer.string_member("message"), c.message) << c.name;
  }
}

// Every formula of a quantity an output implies, and of where it holds,
// names only inputs and outputs of its capability (or the sum of a list's
// items ahead of the one judged), so none is silently left unjudged.
TEST(CivilOutputBounds, ImpliedQuantitiesNameTheirCapabilitysValues) {
  std::size_t formulas = 0;
  for (const Capability& cap : civil_model().procedures)
    for (const CapabilityOutput& out : cap.outputs) {
      if (!out.bounds) continue;
      for (const OutputBounds& implied : out.bounds->implies) {
        ASSERT_TRUE(implied.of) << cap.key << "." << out.symbol;
        ++formulas;
        std::vector<const FormulaNode*> open = {&*implied.of};
        if (implied.when) open.push_back(&*implied.when);
        while (!open.empty()) {
          const FormulaNode* n = open.back();
          open.pop_back();
          for (const FormulaNode& child : n->children) open.push_back(&child);
          if (n->kind != FormulaKind::Symbol) continue;
          bool known = false;
          for (const CapabilityInput& in : cap.inputs) known = known || in.symbol == n->name;
          for (const CapabilityOutput& o : cap.outputs) known = known || o.symbol == n->name;
          for (const std::string& list : implied.before) known = known || n->name == list + "_before";
          EXPECT_TRUE(known) << cap.key << "." << out.symbol << " implies a value of " << n->name;
        }
      }
    }
  EXPECT_GE(formulas, 20u);
}

// The question reader's answer carries the warning as the engine wrote it.
TEST(CivilOutputBounds, TheReadingCarriesTheWarning) {
  const JsonValue outcome = read_question(
      civil_model(),
      "Hazen williams head loss with discharge = 300 L/s, diameter = 300 mm, length = 1000 m and Hazen-Williams C = 120.");
  ASSERT_EQ(outcome.string_member("outcome"), "SOLVED");
  const JsonValue* answer = outcome.find("answer");
  ASSERT_TRUE(answer && answer->find("warnings"));
  EXPECT_EQ(answer->find("warnings")->items()[0].as_string(),
            "The water runs at 4.24 m/s, faster than the velocities Hazen-Williams was fitted to (up to about 3 m/s): "
            "the friction loss may be well off");
}

// Every output of a kind no real value of which lies below zero (a length,
// an area, a volume, a discharge's size) declares at least that bound, and
// every bound names only inputs of its capability.
TEST(CivilOutputBounds, BoundsAreDeclaredWhereTheQuantityHasThem) {
  for (const Capability& cap : civil_model().procedures)
    for (const CapabilityOutput& out : cap.outputs) {
      if (!out.bounds) continue;
      for (const std::string& d : out.bounds->drivers) {
        bool known = false;
        for (const CapabilityInput& in : cap.inputs) known = known || in.symbol == d;
        EXPECT_TRUE(known) << cap.key << "." << out.symbol << " names " << d;
      }
      const bool some = out.bounds->min || out.bounds->max || out.bounds->above || out.bounds->below ||
                        !out.bounds->implies.empty();
      EXPECT_TRUE(some) << cap.key << "." << out.symbol;
      // A bound that names a value names one of its capability, an output
      // or an input.
      auto names_a_value = [&](const OutputBounds& bounds) {
        for (const std::optional<Bound>* b : {&bounds.min, &bounds.max, &bounds.above, &bounds.below})
          if (*b && !(*b)->symbol.empty()) {
            bool known = false;
            for (const CapabilityOutput& o : cap.outputs) known = known || o.symbol == (*b)->symbol;
            for (const CapabilityInput& in : cap.inputs) known = known || in.symbol == (*b)->symbol;
            EXPECT_TRUE(known) << cap.key << "." << out.symbol << " is bounded by " << (*b)->symbol;
          }
      };
      names_a_value(*out.bounds);
      for (const OutputBounds& implied : out.bounds->implies) {
        names_a_value(implied);
        EXPECT_TRUE(implied.of && !implied.as.empty()) << cap.key << "." << out.symbol;
        EXPECT_TRUE(implied.max || implied.min || implied.above || implied.below) << cap.key << "." << out.symbol;
        // A quantity of each item of a list is of a list input, and sums
        // ahead of the item lists of its length.
        for (const std::string& list : {implied.each})
          if (!list.empty()) {
            const CapabilityInput* in = nullptr;
            for (const CapabilityInput& i : cap.inputs)
              if (i.symbol == list) in = &i;
            EXPECT_TRUE(in && in->type == "vector") << cap.key << "." << out.symbol << " judges each of " << list;
          }
        for (const std::string& list : implied.before) {
          bool vector = false;
          for (const CapabilityInput& i : cap.inputs) vector = vector || (i.symbol == list && i.type == "vector");
          EXPECT_TRUE(vector && !implied.each.empty()) << cap.key << "." << out.symbol << " sums " << list;
        }
      }
    }
  const char* const kNeverNegative[] = {"area", "volume", "power", "speed", "hydraulic_conductivity", "transmissivity"};
  for (const Capability& cap : civil_model().procedures)
    for (const CapabilityOutput& out : cap.outputs)
      for (const char* kind : kNeverNegative)
        if (out.kind == kind) EXPECT_TRUE(out.bounds && out.bounds->min) << cap.key << "." << out.symbol;
}

} // namespace
} // namespace zu::civil
