//===- test_json.h - JSON values from text for the tests ----------------------===//
#pragma once

#include <string_view>

#include <gtest/gtest.h>

#include "zu/base/json.h"

namespace zu::test {

// The value of a JSON text; a text that does not read fails the test and
// gives null.
inline JsonValue J(std::string_view text) {
  JsonRead r = json_parse(text);
  EXPECT_TRUE(r.ok()) << text;
  return r.ok() ? r.value() : JsonValue();
}

} // namespace zu::test
