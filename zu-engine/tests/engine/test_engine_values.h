//===- test_engine_values.h - Given values for the engine's tests -------------===//
//
// A request's given values as tests write them: a text, an int, a float, or
// a JSON text either as a request carries it (given) or kept raw (raw).
//
#pragma once

#include <cstdint>

#include "base/test_json.h"
#include "zu/engine/value.h"

namespace zu::engine_test {

inline EngineValue T(const char* s) { return EngineValue::text(s); }
inline EngineValue I(std::int64_t i) { return EngineValue::int_value(i); }
inline EngineValue F(double x) { return EngineValue::float_value(x); }
// A JSON text converted as a request's given value is.
inline EngineValue given(const char* json) { return json_to_engine_value(test::J(json)); }
// A JSON value as it is, not converted as a request would convert it.
inline EngineValue raw(const char* json) { return EngineValue(test::J(json)); }

} // namespace zu::engine_test
