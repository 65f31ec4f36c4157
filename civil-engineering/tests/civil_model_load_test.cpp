//===- civil_model_load_test.cpp - Tests of the civil model data through the model loader --===//
//
// The built-in civil model data read through the engine's model loader.
#include "zu/civil/model_data.h"
#include "zu/civil/model_info.h"
#include "zu/engine/model.h"

#include "civil_catalogue.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

// Loads the built-in text through the engine's loader once and shares the result with the tests,
// which only read it. If loading fails, the message is recorded as a test failure and an empty
// model is returned, so `value()` is never taken from a failed result and the tests then fail on
// their counts.
const zu::Model& model() {
  static const zu::Model m = [] {
    zu::TextResult<zu::Model> r = zu::load_model(zu::civil::civil_model_json());
    if (!r.ok()) ADD_FAILURE() << r.message();
    return r.ok() ? std::move(r).value() : zu::Model();
  }();
  return m;
}

// Identity, kinds, labels and documented questions.
TEST(CivilModelLoad, IdentityAndCounts) {
  const zu::Model& m = model();
  EXPECT_EQ(m.id, zu::civil::kModelId);
  EXPECT_EQ(m.distribution, "civil-engineering-zumira");
  EXPECT_EQ(m.version, zu::civil::kModelVersion);
  EXPECT_EQ(m.kinds.size(), 60u);
  EXPECT_EQ(m.labels.size(), 317u);
  EXPECT_EQ(m.forms.size(), 390u);
  EXPECT_TRUE(m.relations.empty());
  EXPECT_TRUE(m.terms.is_object());
  // A model loaded from text alone carries no compute or figures hook, so both pointers stay null.
  EXPECT_EQ(m.compute, nullptr);
  EXPECT_EQ(m.figures, nullptr);
  // Stops the test before `at` below, which would throw for a missing kind.
  ASSERT_TRUE(m.kinds.count("temperature_difference"));
  EXPECT_TRUE(m.kinds.at("temperature_difference").difference);
  const zu::QuantityKind& chezy = m.kinds.at("chezy_coefficient");
  EXPECT_EQ(chezy.unit, "m^0.5/s");
  // The exponent text "1/2" has become an exact fraction; the whole number "-1" is held as -1 over
  // 1.
  EXPECT_EQ(chezy.dimension.exp[1], (zu::Rational64{1, 2}));
  EXPECT_EQ(chezy.dimension.exp[2], (zu::Rational64{-1, 1}));
}

// The 88 capabilities in key order, all native, none with formulas.
TEST(CivilModelLoad, Capabilities) {
  const zu::Model& m = model();
  // Guards the catalogue lookups by index in the loop.
  ASSERT_EQ(m.procedures.size(), civil_catalogue::kRows.size());
  std::map<std::string, int> topics;
  std::size_t outputs = 0;
  for (std::size_t i = 0; i < m.procedures.size(); ++i) {
    const zu::Capability& c = m.procedures[i];
    EXPECT_EQ(c.key, civil_catalogue::kRows[i].key) << i;
    EXPECT_EQ(c.name, civil_catalogue::kRows[i].name) << c.key;
    EXPECT_EQ(c.primary, civil_catalogue::kRows[i].primary) << c.key;
    EXPECT_TRUE(c.native) << c.key;
    EXPECT_TRUE(c.conditions.empty() && c.equations.empty()) << c.key;
    // Compares addresses, not contents: the lookup must return this very element, so an earlier
    // entry with the same key would fail.
    EXPECT_EQ(zu::find_capability(m.procedures, c.key), &c);
    ++topics[c.topic];
    outputs += c.outputs.size();
    // A null `expr` in the data must load as an absent value.
    for (const zu::CapabilityOutput& o : c.outputs) EXPECT_FALSE(o.expr.has_value()) << c.key;
  }
  EXPECT_EQ(outputs, 313u);
  EXPECT_EQ(topics, civil_catalogue::topic_counts());
}

// The declared inputs: types, optional ones, length bounds and the kinds
// that have no kind record.
TEST(CivilModelLoad, Inputs) {
  const zu::Model& m = model();
  std::map<std::string, int> types;
  int inputs = 0, optional = 0, with_length = 0, with_max = 0;
  std::map<std::string, int> kinds_without_record;
  for (const zu::Capability& c : m.procedures) {
    for (const zu::CapabilityInput& in : c.inputs) {
      ++inputs;
      ++types[in.type];
      if (!in.required) ++optional;
      // Counts an input once, whichever of the two bounds it has.
      if (in.min_length || in.max_length) ++with_length;
      // The bound is optional and must be tested before it is dereferenced.
      if (in.max_length) {
        ++with_max;
        EXPECT_EQ(c.key, "three_reservoir_problem") << in.symbol;
        EXPECT_EQ(*in.max_length, 3u);
      }
      if (!m.kinds.count(in.kind)) ++kinds_without_record[in.kind];
    }
  }
  EXPECT_EQ(inputs, 328);
  EXPECT_EQ(types, (std::map<std::string, int>{
                       {"number", 268}, {"vector", 53}, {"integer", 3}, {"choice", 2}, {"edges", 1}, {"text", 1}}));
  EXPECT_EQ(optional, 22);
  EXPECT_EQ(with_length, 40);
  EXPECT_GT(with_max, 0);
  // Exactly two kinds lack a record: "number" and the one rate constant checked below. The size is
  // checked first because `[]` on the map would insert a missing name.
  ASSERT_EQ(kinds_without_record.size(), 2u);
  EXPECT_TRUE(kinds_without_record.count("number"));
  EXPECT_EQ(kinds_without_record["first_order_rate_constant"], 1);
}

}  // namespace
