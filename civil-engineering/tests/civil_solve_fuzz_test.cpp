//===- civil_solve_fuzz_test.cpp - Fuzz tests of every computing capability's requests --===//
//
// Mangled inputs for every capability that computes: each request gets one
// well-formed answer with a known outcome, never a crash, a hang or a
// sanitizer report. Values are taken from the documented questions and bent
// towards the edges (zero, negative, huge, tiny, beyond the double range,
// digit groups, non-numbers, odd and long lists). An internal error is a
// defect whatever the inputs, and a solved answer never holds a null.
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "dispatch.h"
#include "zu/civil/model.h"
#include "zu/base/json.h"
#include "zu/engine/solve_json.h"

namespace zu::civil {
namespace {

// A small deterministic generator, so a failure names a reproducible case.
struct Rng {
  std::uint64_t s;
  std::uint64_t next() {
    s ^= s << 13;
    s ^= s >> 7;
    s ^= s << 17;
    return s;
  }
  std::size_t below(std::size_t n) { return static_cast<std::size_t>(next() % n); }
};

// Each question draws from its own stream, seeded from its text, so that a
// capability gaining its procedure changes no other capability's requests.
Rng rng_for(std::string_view question) {
  std::uint64_t h = 0xcbf29ce484222325ULL;  // FNV-1a
  for (const char c : question) h = (h ^ static_cast<unsigned char>(c)) * 0x100000001b3ULL;
  return Rng{h | 1};  // xorshift must not start at zero
}

// Numbers as a user may type them: ordinary, at the ends of the double range,
// beyond it, and with Python's digit groups.
const char* const kNumbers[] = {"0",      "-1",     "1e308",  "-1e308", "1e-308", "5e-324",
                                "0.5",    "3",      "100000", "-0.0",   "2",      "1e15",
                                "1e-300", "1e300",  "1e-12",  "1e12",   "1.7976931348623157e308",
                                "1e309",  "-1e309", "4e-301", "3e299"};
const char* const kTexts[] = {"", "abc", "1e999 m", "nan", "-inf", "1 2; 3", "[1, 2, 3]", "A-B 4; B-C",
                              "1-2, 2-3", "3 kg", "0 m", "-5 m", "1_000", "1__0", "2_5 m", "1e3_0"};

JsonValue any_number(Rng& rng) { return JsonValue::number(kNumbers[rng.below(std::size(kNumbers))]); }

// A documented list with one item replaced, or made long by repeating it.
JsonValue bent_list(const JsonValue& v, Rng& rng) {
  std::vector<JsonValue> items = v.items();
  if (items.empty()) return v;
  if (rng.below(4) == 0) {
    const std::size_t n = 200 + rng.below(800);
    std::vector<JsonValue> long_items;
    long_items.reserve(n);
    for (std::size_t i = 0; i < n; ++i) long_items.push_back(items[i % items.size()]);
    return JsonValue::array(std::move(long_items));
  }
  items[rng.below(items.size())] = any_number(rng);
  return JsonValue::array(std::move(items));
}

JsonValue bent(const JsonValue& v, Rng& rng) {
  switch (rng.below(7)) {
    case 0: return any_number(rng);
    case 1: return JsonValue::string(kTexts[rng.below(std::size(kTexts))]);
    case 2: return JsonValue::array({});
    case 3: {
      std::vector<JsonValue> items;
      const std::size_t n = rng.below(6);
      for (std::size_t i = 0; i < n; ++i) items.push_back(any_number(rng));
      return JsonValue::array(std::move(items));
    }
    case 4: return JsonValue::null();
    case 5: return v.is_array() ? bent_list(v, rng) : any_number(rng);
    default: return v;  // unchanged
  }
}

// A null anywhere in a solved answer's values is a number that was not
// finite: never to be shown as solved.
bool holds_null(const JsonValue& v) {
  if (v.is_null()) return true;
  if (v.is_array())
    for (const JsonValue& item : v.items())
      if (holds_null(item)) return true;
  if (v.is_object())
    for (const JsonMember& m : v.members())
      if (holds_null(m.value)) return true;
  return false;
}

TEST(CivilSolveFuzz, EveryRequestGetsOneKnownOutcome) {
  const std::set<std::string> outcomes = {"SOLVED", "NEEDS_INPUT", "INVALID_INPUT"};
  const Model& model = civil_model();
  int requests = 0;
  for (const JsonValue& form : model.forms) {
    const JsonValue* key = form.find("key");
    const JsonValue* inputs = form.find("inputs");
    if (!key || !key->is_string() || !inputs || !inputs->is_object()) continue;
    const DispatchRow* row = find_dispatch_row(key->as_string());
    if (row == nullptr || row->procedure == nullptr) continue;
    const JsonValue* question = form.find("q");
    Rng rng = rng_for(question && question->is_string() ? question->as_string() : key->as_string());
    for (int round = 0; round < 60; ++round) {
      JsonValue mangled = JsonValue::object();
      for (const JsonMember& m : inputs->members()) {
        if (rng.below(10) == 0) continue;  // sometimes leave an input out
        mangled.set(m.key, rng.below(3) == 0 ? bent(m.value, rng) : m.value);
      }
      JsonValue request = JsonValue::object();
      request.set("key", *key);
      request.set("inputs", mangled);
      const std::string text = json_write(request);
      const std::string answer = solve_json(model, text);
      JsonRead read = json_parse(answer);
      ASSERT_TRUE(read.ok()) << text << "\n" << answer;
      const JsonValue* outcome = read.value().find("outcome");
      ASSERT_TRUE(outcome && outcome->is_string()) << text;
      // An internal error is a defect whatever the numbers were.
      EXPECT_TRUE(outcomes.count(outcome->as_string())) << text << "\n" << answer;
      if (outcome->as_string() == "SOLVED") {
        const JsonValue* values = read.value().find("values");
        EXPECT_TRUE(values && !holds_null(*values)) << text << "\n" << answer;
      }
      ++requests;
    }
  }
  EXPECT_GT(requests, 0);
}

}  // namespace
}  // namespace zu::civil
