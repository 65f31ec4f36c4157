//===- quantity_messages_test.cpp - Tests of the given-value and quantity error messages --===//

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "zu/engine/quantity_messages.h"
#include "base/test_json.h"

namespace zu {
namespace {

using test::J;

// Given values as messages quote them.
TEST(QuantityMessages, GivenValueText) {
  struct Row {
    EngineValue value;
    const char* text;
  } rows[] = {
      {EngineValue::text("3 litres"), "'3 litres'"},
      {EngineValue::text("it's"), "\"it's\""},
      {EngineValue::text("say \"hi\" it's"), "'say \"hi\" it\\'s'"},
      {EngineValue::text(""), "''"},
      {EngineValue::int_value(-5), "-5"},
      {EngineValue::float_value(2.5), "2.5"},
      {EngineValue::float_value(3.0), "3.0"},
      {EngineValue::float_value(1e16), "1e+16"},
      {EngineValue::float_value(std::numeric_limits<double>::quiet_NaN()), "nan"},
      {EngineValue(J("null")), "None"},
      {EngineValue(J("true")), "True"},
      {EngineValue(J("2.50")), "2.5"},
      {EngineValue(J("7")), "7"},
      {EngineValue(J(R"("a")")), "'a'"},
      {EngineValue(J(R"([1, "x", [2]])")), "[1, 'x', [2]]"},
      {EngineValue(J(R"({"k": 1.5})")), "{'k': 1.5}"},
  };
  for (const Row& row : rows) EXPECT_EQ(given_value_text(row.value), row.text) << row.text;
}

// The answer for a quantity that cannot be read names the kind in words and
// its SI unit; nothing else is filled.
TEST(QuantityMessages, QuantityReadError) {
  QuantityKind flow_rate{"flow_rate", "m^3/s", {}, false};
  Answer a = quantity_read_error("Q", EngineValue::text("3 litres"), flow_rate);
  EXPECT_EQ(a.outcome, Outcome::InvalidInput);
  EXPECT_EQ(a.message, "cannot read Q='3 litres': give a number and a unit of flow rate (e.g. '3 m^3/s').");
  EXPECT_FALSE(a.value.has_value());
  EXPECT_FALSE(a.unit.has_value());
  EXPECT_TRUE(a.si.empty() && a.values.empty() && a.name.empty() && a.equation.empty());

  QuantityKind k{"first_order_rate_constant", "1/s", {}, false};
  EXPECT_EQ(quantity_read_error("k", EngineValue::float_value(0.5), k).message,
            "cannot read k=0.5: give a number and a unit of first order rate constant (e.g. '3 1/s').");
}

}  // namespace
}  // namespace zu
