//===- civil_test_support.h - Value makers and result texts for civil tests --===//
//
// A procedure's result as one comparable line: the repr of its dict, or its
// error in one of two forms (the finish step's debug text, or "Value: ..."
// for the tables that list refusals by their message). Tables of such lines,
// runs under a work limit, and requests through the JSON exchange of the
// built-in model, read back.
//
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "procedures/core/finish.h"
#include "zu/base/json.h"
#include "zu/civil/model.h"
#include "zu/engine/solve_json.h"
#include "zu/runtime/repr.h"
#include "zu/runtime/value.h"
#include "zu/runtime/work_budget.h"

namespace zu::civil::test {

inline constexpr double kInf = std::numeric_limits<double>::infinity();
inline constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
// Seconds, as the engine converts days and (Julian) years.
inline constexpr double kDay = 86400.0;
inline constexpr double kYear = 31557600.0;

inline PyValue f(double x) { return PyValue::from_float(x); }
inline PyValue i(std::int64_t x) { return PyValue::from_int(x); }
inline PyValue fl(std::vector<double> xs) { return make_float_list(xs); }
inline PyValue none() { return PyValue::none(); }
inline PyValue yes() { return PyValue::from_bool(true); }
inline PyValue text(const char* s) { return make_str(s); }

// The repr of a result, or its error as the finish step describes it:
// Value("message").
inline std::string outcome(const PyResult& r) {
  if (r.ok()) return value_repr(r.value());
  return pyerror_debug(r.error());
}

// The repr of a result, "Value: message" for a refusal, "other: message"
// for any other error.
inline std::string outcome_text(const PyResult& r) {
  if (r.ok()) return value_repr(r.value());
  return std::string(r.error().kind == ErrorKind::Value ? "Value: " : "other: ") + r.error().message;
}

// What outcome() gives for a refusal with this message.
inline std::string refusal(std::string_view message) { return "Value(\"" + std::string(message) + "\")"; }

// One row of a table of procedure calls and their outcome_text.
struct Case {
  const char* name;
  std::function<PyResult()> call;
  const char* expected;
};

// Every row of a table: the call's outcome_text is the expected text.
inline void expect_cases(std::span<const Case> cases) {
  for (const Case& c : cases) EXPECT_EQ(outcome_text(c.call()), c.expected) << c.name;
}

// result[key] of a result dict; a test failure, and None, where the result
// is an error or has no such key.
inline PyValue output_of(const PyResult& r, std::string_view key) {
  if (!r.ok()) {
    ADD_FAILURE() << outcome_text(r);
    return PyValue::none();
  }
  PyResult v = lookup(r.value(), key);
  if (!v.ok()) {
    ADD_FAILURE() << key << " missing";
    return PyValue::none();
  }
  return v.value();
}

// result[key] as a float; NaN where the result has no float there.
inline double float_output(const PyResult& r, std::string_view key) {
  const PyValue v = output_of(r, key);
  return v.is_float() ? v.as_float() : kNaN;
}

// What call gives with only `steps` more steps of work allowed. The budget
// must run out; the limit is lifted and the exhausted mark cleared after.
template <class Call>
auto under_work_limit(std::uint64_t steps, Call&& call) {
  WorkBudget& budget = WorkBudget::current();
  budget.set_limit(budget.steps() + steps);
  budget.clear_exhausted();
  auto r = call();
  budget.clear_limit();
  EXPECT_TRUE(budget.exhausted());
  budget.clear_exhausted();
  return r;
}

// A call that runs out of work ends with the runtime's "work limit": an
// internal failure, never a refusal.
inline void expect_work_limit(std::uint64_t steps, const std::function<PyResult()>& call) {
  const PyResult r = under_work_limit(steps, call);
  ASSERT_FALSE(r.ok());
  EXPECT_NE(r.error().kind, ErrorKind::Value);
  EXPECT_EQ(r.error().message, "work limit");
}

// The built-in model's answer to one JSON request, read back.
struct Reply {
  std::string outcome;  // "UNREADABLE" when the answer is no JSON
  std::string message;  // then the answer itself
  std::string values;   // the answer's "values" as JSON text, "" without them
  // Each output of the "values" triples: its symbol and its value as JSON
  // text, in the procedure's order ("" and "?" for a triple of another shape).
  std::vector<std::pair<std::string, std::string>> outputs;

  // The value of the output of this symbol as JSON text, "" without one.
  std::string output(std::string_view symbol) const {
    for (const auto& [name, value] : outputs)
      if (name == symbol) return value;
    return "";
  }
};

inline Reply solve_request(std::string_view request) {
  const std::string answer = solve_json(civil_model(), request);
  JsonRead read = json_parse(answer);
  if (!read.ok()) return {"UNREADABLE", answer, "", {}};
  Reply r;
  if (const JsonValue* o = read.value().find("outcome"); o && o->is_string()) r.outcome = o->as_string();
  if (const JsonValue* m = read.value().find("message"); m && m->is_string()) r.message = m->as_string();
  if (const JsonValue* values = read.value().find("values")) {
    r.values = json_write(*values);
    if (values->is_array())
      for (const JsonValue& triple : values->items()) {
        const bool shaped = triple.is_array() && triple.items().size() == 3 && triple.items()[0].is_string();
        r.outputs.emplace_back(shaped ? triple.items()[0].as_string() : "",
                               shaped ? json_write(triple.items()[1]) : "?");
      }
  }
  return r;
}

inline Reply solve_request(const JsonValue& request) { return solve_request(json_write(request)); }

// The request {"key": key, "inputs": inputs}.
inline Reply solve_inputs(const std::string& key, const JsonValue& inputs) {
  JsonValue request = JsonValue::object();
  request.set("key", JsonValue::string(key));
  request.set("inputs", inputs);
  return solve_request(request);
}

// A request the built-in model refuses, and the message it refuses it with.
struct RefusedRequest {
  const char* request;
  const char* message;
};

// Every row of a table: the answer is INVALID_INPUT with the row's message.
inline void expect_refusals(std::span<const RefusedRequest> rows) {
  for (const RefusedRequest& row : rows) {
    const Reply r = solve_request(row.request);
    EXPECT_EQ(r.outcome, "INVALID_INPUT") << row.request;
    EXPECT_EQ(r.message, row.message) << row.request;
  }
}

} // namespace zu::civil::test
