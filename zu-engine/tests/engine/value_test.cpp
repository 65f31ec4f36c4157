//===- value_test.cpp - Tests of engine values and their JSON forms -------===//

#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "zu/engine/value.h"
#include "zu/base/json.h"
#include "base/test_json.h"

namespace zu {
namespace {

using test::J;

EngineValue E(std::string_view text) { return json_to_engine_value(J(text)); }

// Numbers become Int when their text is a 64-bit integer, else Float; a
// number with no finite double stays the JSON number it was.
TEST(EngineValue, NumbersFromJson) {
  const struct {
    const char* text;
    std::int64_t i;
  } ints[] = {{"3", 3}, {"-0", 0}, {"9223372036854775807", INT64_MAX}, {"-9223372036854775808", INT64_MIN}};
  for (const auto& c : ints) {
    EngineValue v = E(c.text);
    ASSERT_TRUE(v.is_int()) << c.text;
    EXPECT_EQ(v.as_int(), c.i) << c.text;
  }
  const struct {
    const char* text;
    double x;
  } floats[] = {{"3.0", 3.0}, {"1e2", 100.0}, {"9223372036854775808", 9223372036854775808.0},
                {"-9223372036854775809", -9223372036854775808.0}, {"2.50", 2.5}, {"1e-400", 0.0}};
  for (const auto& c : floats) {
    EngineValue v = E(c.text);
    ASSERT_TRUE(v.is_float()) << c.text;
    EXPECT_EQ(v.as_float(), c.x) << c.text;
  }
  EXPECT_EQ(E("9223372036854775808").as_float(), std::ldexp(1.0, 63));
  // Beyond the double range: kept as the JSON number, so that a message can
  // quote it as written.
  for (const char* text : {"1e400", "-1e400"}) {
    EngineValue v = E(text);
    ASSERT_TRUE(v.is_json() && v.json().is_number()) << text;
    EXPECT_EQ(v.json().number_text(), text);
  }
}

TEST(EngineValue, OtherJsonValues) {
  EngineValue s = E(R"("2.5")");
  ASSERT_TRUE(s.is_text());
  EXPECT_EQ(s.as_text(), "2.5");
  EXPECT_EQ(E("null").kind(), EngineKind::Null);
  EXPECT_EQ(E("true").kind(), EngineKind::Bool);

  // Arrays and objects stay JSON, their elements unconverted.
  EngineValue a = E(R"([1, "a", [2]])");
  ASSERT_EQ(a.kind(), EngineKind::Array);
  EXPECT_EQ(a.json(), J(R"([1, "a", [2]])"));
  EXPECT_EQ(E(R"({"b": 2.50})").json().find("b")->number_text(), "2.50");
}

TEST(EngineValue, Items) {
  auto items = engine_value_items(E(R"([1, "a", [2], 2.5, null])"));
  ASSERT_TRUE(items.has_value());
  ASSERT_EQ(items->size(), 5u);
  EXPECT_EQ((*items)[0], EngineValue::int_value(1));
  EXPECT_EQ((*items)[1], EngineValue::text("a"));
  EXPECT_EQ((*items)[2], EngineValue(J("[2]")));
  EXPECT_EQ((*items)[3], EngineValue::float_value(2.5));
  EXPECT_EQ((*items)[4].kind(), EngineKind::Null);

  auto keys = engine_value_items(E(R"({"b": 1, "a": 2})"));
  ASSERT_TRUE(keys.has_value());
  EXPECT_EQ(*keys, (std::vector<EngineValue>{EngineValue::text("b"), EngineValue::text("a")}));

  // Neither a text nor a scalar reads as a list.
  for (const EngineValue& v : {EngineValue::text("1, 2"), EngineValue::int_value(1), EngineValue::float_value(1.5),
                               EngineValue(J("null")), EngineValue(J("true")), EngineValue(J("3")),
                               EngineValue(J(R"("1, 2")"))})
    EXPECT_FALSE(engine_value_items(v).has_value());
  EXPECT_EQ(engine_value_items(E("[]"))->size(), 0u);
}

TEST(EngineValue, CloneIsIndependent) {
  EngineValue original = E(R"({"a": [1, {"b": "c"}]})");
  EngineValue copy = engine_value_clone(original);
  EXPECT_EQ(copy, original);
  JsonValue changed = copy.json();
  changed.members()[0].value.items().push_back(JsonValue::null());
  EXPECT_EQ(original.json().find("a")->items().size(), 2u);
  EXPECT_EQ(engine_value_clone(EngineValue::text("t")), EngineValue::text("t"));
}

// Python literal style: numbers by their integer or float reading, strings
// in repr quotes, containers with ", " and ": ".
TEST(EngineValue, JsonValueRepr) {
  const struct {
    const char* json;
    const char* repr;
  } rows[] = {
      {R"([1, 2.5, "a", null, true])", "[1, 2.5, 'a', None, True]"},
      {R"({"k": [1]})", "{'k': [1]}"},
      {"1e400", "1e400"},  // beyond the double range: as written
      {"3.0", "3.0"},
      {"3", "3"},
      {"-0", "0"},
      {"-0.0", "-0.0"},
      {"2.50", "2.5"},
      {"1e16", "1e+16"},
      {"12345678901234567890", "1.2345678901234567e+19"},
      {"false", "False"},
      {R"("it's")", R"("it's")"},
      {R"({"a\nb": {}, "c": []})", R"({'a\nb': {}, 'c': []})"},
  };
  for (const auto& r : rows) EXPECT_EQ(json_value_repr(J(r.json)), r.repr) << r.json;
  EXPECT_EQ(json_entry_repr({"k", J("[1, null]")}), "'k': [1, None]");
}

}  // namespace
}  // namespace zu
