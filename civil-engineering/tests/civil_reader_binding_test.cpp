// The values of typed questions placed on the civil capabilities' inputs,
// with the civil question index's word weights.
#include "zu/civil/model.h"
#include "zu/base/json.h"
#include "zu/reader/binder.h"
#include "zu/reader/index.h"

#include <gtest/gtest.h>

#include <string>

namespace {

const zu::Capability& capability(const std::string& key) {
  for (const zu::Capability& c : zu::civil::civil_model().procedures)
    if (c.key == key) return c;
  ADD_FAILURE() << "no capability " << key;
  return zu::civil::civil_model().procedures.front();
}

// "Q=\"8 m^3/s\" b=\"3 m\" | doubt... | unread N", inputs in declared order.
std::string bound(const std::string& key, const std::string& question) {
  const zu::Capability& cap = capability(key);
  const auto index = zu::question_index(zu::civil::civil_model());
  const zu::StatedValues s =
      zu::bind_stated_values(zu::civil::civil_model(), *index, cap, zu::tokenize_question(question));
  std::string out;
  for (const zu::CapabilityInput& in : cap.inputs) {
    auto it = s.bindings.find(in.symbol);
    if (it == s.bindings.end()) continue;
    if (!out.empty()) out += ' ';
    out += in.symbol + "=" + zu::json_write(zu::engine_value_to_json(it->second));
  }
  for (const std::string& d : s.doubt) out += " | " + d;
  if (s.unread) out += " | unread " + std::to_string(s.unread);
  return out;
}

TEST(CivilBinding, TypedQuestions) {
  const struct {
    const char* key;
    const char* question;
    const char* expected;
  } cases[] = {
      {"critical_depth_rectangular", "What is the critical depth in the rectangular channel for Q = 8 m^3/s and b = 3 m?",
       R"(Q="8 m^3/s" b="3 m")"},
      {"critical_depth_rectangular", "Q = 8 m^3/s and b = 3 m. What is the critical depth in the rectangular channel?",
       R"(Q="8 m^3/s" b="3 m")"},
      {"chezy_from_manning", "What is the Chezy coefficient for n = 0.013 and R = 0.75 m?", R"(n=0.013 R="0.75 m")"},
      // Free numbers go by the words around them.
      {"critical_depth_rectangular", "A discharge of 8 m^3/s in a channel 3 m wide: what is the critical depth?",
       R"(Q="8 m^3/s" b="3 m")"},
      // The result's two (rarer) words before the 8 outweigh "discharge".
      {"critical_depth_rectangular", "Critical depth for a discharge of 8 m^3/s in a channel 3 m wide",
       R"(Q="8 m^3/s" b="3 m" | the words before 8 describe a result, not Q)"},
  };
  for (const auto& c : cases) EXPECT_EQ(bound(c.key, c.question), c.expected) << c.question;
}

} // namespace
