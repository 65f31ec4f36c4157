// Mangled inputs for every capability that computes: each request gets one
// well-formed answer with a known outcome, never a crash, a hang or a
// sanitizer report. Values are taken from the documented questions and bent
// towards the edges (zero, negative, huge, tiny, non-numbers, odd lists).
// An internal error is a defect unless the request is one of the listed
// extreme-input cases.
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

JsonValue bent(const JsonValue& v, Rng& rng) {
  static const char* const kNumbers[] = {"0", "-1", "1e308", "-1e308", "1e-308", "5e-324", "0.5",
                                         "3", "100000", "-0.0", "2", "1e15"};
  static const char* const kTexts[] = {"", "abc", "1e999 m", "nan", "-inf", "1 2; 3", "[1, 2, 3]",
                                       "A-B 4; B-C", "1-2, 2-3", "3 kg", "0 m", "-5 m"};
  switch (rng.below(6)) {
    case 0: return JsonValue::number(kNumbers[rng.below(std::size(kNumbers))]);
    case 1: return JsonValue::string(kTexts[rng.below(std::size(kTexts))]);
    case 2: return JsonValue::array({});
    case 3: {
      std::vector<JsonValue> items;
      const std::size_t n = rng.below(6);
      for (std::size_t i = 0; i < n; ++i) items.push_back(JsonValue::number(kNumbers[rng.below(std::size(kNumbers))]));
      return JsonValue::array(std::move(items));
    }
    case 4: return JsonValue::null();
    default: return v;  // unchanged
  }
}

// A request whose internal error is understood: the capability, one input
// holding a value at the edge of the double range (the JSON text as the
// fuzzer writes it), and why the arithmetic fails there. Every one is a
// float underflow or overflow at the edge of the double range.
struct ExtremeCase {
  const char* key;
  const char* symbol;
  const char* value;
  const char* reason;
};

const ExtremeCase kExtremeCases[] = {
    {"alternate_depth_rectangular", "y", "1e-308", "y*y underflows to 0, so the velocity head divides by zero"},
    {"circular_channel_section", "y", "1e-308",
     "2y/D ~ 4e-308 leaves 1 - 2y/D exactly 1, so the wetted angle is 0, P = 0 and R = A/P divides by zero"},
    {"critical_depth_trapezoidal", "b", "1e308", "a product of the 1e308 bottom width overflows the float range"},
    {"manning_partially_full_pipe", "y", "5e-324",
     "1 - 2y/D is exactly 1, so the wetted perimeter is 0 and R = A/P divides by zero"},
    {"normal_depth_rectangular", "b", "1e308",
     "the self-check's discharge V b yn overflows, so the answer cannot be checked and is withheld"},
};

const ExtremeCase* extreme_case(const std::string& key, const JsonValue& inputs) {
  for (const ExtremeCase& c : kExtremeCases) {
    if (key != c.key) continue;
    const JsonValue* v = inputs.find(c.symbol);
    if (v && v->is_number() && v->number_text() == c.value) return &c;
  }
  return nullptr;
}

TEST(CivilSolveFuzz, EveryRequestGetsOneKnownOutcome) {
  const std::set<std::string> outcomes = {"SOLVED", "NEEDS_INPUT", "INVALID_INPUT", "INTERNAL_ERROR"};
  std::set<const ExtremeCase*> met;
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
    for (int round = 0; round < 40; ++round) {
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
      EXPECT_TRUE(outcomes.count(outcome->as_string())) << text << "\n" << answer;
      if (outcome->as_string() == "INTERNAL_ERROR") {
        const ExtremeCase* known = extreme_case(key->as_string(), mangled);
        EXPECT_NE(known, nullptr) << "an internal error for inputs not on the list of extreme cases:\n" << text;
        if (known) met.insert(known);
      }
      ++requests;
    }
  }
  EXPECT_GT(requests, 0);
  // The list holds only cases the fuzzer still meets as internal errors.
  for (const ExtremeCase& c : kExtremeCases)
    EXPECT_TRUE(met.count(&c)) << c.key << " " << c.symbol << " = " << c.value << " no longer fails internally";
}

}  // namespace
}  // namespace zu::civil
