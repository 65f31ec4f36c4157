//===- civil_documented_solve_test.cpp - Tests that every documented question solves --===//
//
// The documented questions of every capability whose procedure exists solve
// through the JSON exchange with their stated SI inputs, and so does every
// check variant. The test grows by itself as procedures are added to the
// dispatcher: capabilities without a procedure are counted, not tested.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <set>
#include <map>
#include <string>
#include <vector>

#include "civil_stated_values.h"
#include "civil_test_support.h"
#include "dispatch.h"
#include "zu/civil/model.h"
#include "zu/base/json.h"

namespace zu::civil {
namespace {

using civil_questions::Assignments;
using civil_questions::phrases;
using civil_questions::stated_values;
using test::Reply;
using test::solve_inputs;

const std::string& text_of(const JsonValue& form, std::string_view member) {
  static const std::string none;
  const JsonValue* v = form.find(member);
  return v && v->is_string() ? v->as_string() : none;
}

bool has_procedure(const std::string& key) {
  const DispatchRow* row = find_dispatch_row(key);
  return row != nullptr && row->procedure != nullptr;
}

TEST(CivilDocumentedSolve, SolvedQuestionsAndTheirChecksSolve) {
  int solved = 0, skipped = 0;
  for (const JsonValue& form : civil_model().forms) {
    const JsonValue* outcome = form.find("outcome");
    const JsonValue* key = form.find("key");
    if (!outcome || !outcome->is_string() || outcome->as_string() != "SOLVED" || !key || !key->is_string()) continue;
    if (!has_procedure(key->as_string())) {
      ++skipped;
      continue;
    }
    const JsonValue* q = form.find("q");
    const std::string question = q && q->is_string() ? q->as_string() : "";
    Reply r = solve_inputs(key->as_string(), *form.find("inputs"));
    EXPECT_EQ(r.outcome, "SOLVED") << question << "\n" << r.message;
    ++solved;
    if (const JsonValue* checks = form.find("checks"); checks && checks->is_array()) {
      for (const JsonValue& check : checks->items()) {
        const JsonValue* cq = check.find("q");
        Reply c = solve_inputs(key->as_string(), *check.find("inputs"));
        EXPECT_EQ(c.outcome, "SOLVED") << (cq && cq->is_string() ? cq->as_string() : "") << "\n" << c.message;
        ++solved;
      }
    }
  }
  RecordProperty("solved", solved);
  RecordProperty("waiting_for_a_procedure", skipped);
}

// Every check varies one stated value of its question, so its answer must
// differ from the question's in at least one output value: a procedure that
// ignored an input, or read it in place of another, would otherwise pass.
// A check that legitimately gives its question's outputs (the varied value
// enters no formula in that regime, or a clamp holds) is listed below by its
// text with a one-line reason; anything else that does is a fault. Every
// check of the procedures written so far changes an output.
TEST(CivilDocumentedSolve, EveryCheckChangesTheOutputs) {
  const std::map<std::string, std::string> same_outputs = {
      {"Consolidation settlement of an overconsolidated clay with compression index = 0.3675, swelling index = "
       "0.05, initial void ratio = 0.95, thickness = 3 m, initial effective stress = 70 kPa, stress increase = 40 "
       "kPa and preconsolidation stress = 130 kPa.",
       "the final stress stays below the preconsolidation stress, so the compression index enters no formula"},
      {"Effective stress at depth with thicknesses = [3, 5.25], unit weights = [17.5, 19.5], water table depth = 3 "
       "m and depth = 8 m.",
       "the point is at the base of the layers; a thicker last layer below it adds no weight"},
      {"Effective stress at depth with thicknesses = [2, 4, 6.3], unit weights = [16.8, 18.9, 20.1], water table "
       "depth = 1.5 m and depth = 9 m.",
       "the last layer's thickness below the point adds no weight above it"},
      {"Muskingum routing with inflow = [20, 80, 210, 240, 190, 130, 80, 45, 30, 23.1], storage constant = 8 h, "
       "weighting factor = 0.25 and interval = 4 h.",
       "dt = 2 K X makes C0 = 0, so the last inflow enters no outflow, and the peak inflow is unchanged"},
      {"Phi index with rainfall = [4, 9, 18, 12, 3, 1.05], interval = 1 h and runoff = 20 mm.",
       "the last interval stays below the phi-index, so it adds no excess and does not contribute"},
      {"Phi index with rainfall = [2.5, 7.5, 12, 5, 1.575], interval = 0.5 h and runoff = 9 mm.",
       "the last interval stays below the phi-index, so it adds no excess and does not contribute"},
      {"Terzaghi bearing capacity with cohesion = 0 kPa, unit weight = 19 kN/m^3, width = 1.5 m, depth = 1 m, Nc = "
       "60.64, Nq = 41.44 and Ngamma = 45.41.",
       "the cohesion is 0, so Nc multiplies nothing"},
  };
  std::set<std::string> seen_same;
  int compared = 0;
  for (const JsonValue& form : civil_model().forms) {
    const std::string& key = text_of(form, "key");
    if (text_of(form, "outcome") != "SOLVED" || !has_procedure(key)) continue;
    const std::string& question = text_of(form, "q");
    const Reply base = solve_inputs(key, *form.find("inputs"));
    ASSERT_EQ(base.outcome, "SOLVED") << question << "\n" << base.message;
    ASSERT_FALSE(base.outputs.empty()) << question;
    for (const JsonValue& check : form.find("checks")->items()) {
      const std::string& cq = text_of(check, "q");
      const Reply varied = solve_inputs(key, *check.find("inputs"));
      if (varied.outcome != "SOLVED") continue;  // the test above reports it
      ++compared;
      if (varied.outputs != base.outputs) continue;
      seen_same.insert(cq);
      EXPECT_TRUE(same_outputs.count(cq)) << "the check gives its question's outputs:\n  " << question << "\n  " << cq
                                          << "\n  " << ::testing::PrintToString(base.outputs);
    }
  }
  // The list holds only checks that still give the same outputs.
  for (const auto& [cq, reason] : same_outputs) EXPECT_TRUE(seen_same.count(cq)) << "now differs: " << cq;
  EXPECT_GT(compared, 0);
  RecordProperty("compared", compared);
}

// [SECTION] Questions that do not solve

// The capability a documented question belongs to, or null.
const Capability* capability_of(const std::string& question) {
  for (const Capability& cap : civil_model().procedures)
    for (const std::string& q : cap.questions)
      if (q == question) return &cap;
  return nullptr;
}

// A stated value text split into its number and its unit text ("50 mm" gives
// 50 and "mm"); false for a word.
bool split_value(const std::string& text, double& number, std::string& unit) {
  std::size_t used = 0;
  try {
    number = std::stod(text, &used);
  } catch (...) {
    return false;
  }
  unit = text.substr(used);
  return true;
}

// The entries of a stated list "[1, 2.5, 3]"; false for anything else.
bool split_list(const std::string& text, std::vector<double>& entries) {
  if (text.size() < 2 || text.front() != '[' || text.back() != ']') return false;
  std::string body = text.substr(1, text.size() - 2);
  for (std::size_t start = 0; start <= body.size();) {
    std::size_t comma = body.find(", ", start);
    std::string item = body.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    double x = 0;
    std::string unit;
    if (!split_value(item, x, unit) || !unit.empty()) return false;
    entries.push_back(x);
    if (comma == std::string::npos) break;
    start = comma + 2;
  }
  return true;
}

// A JSON number as the model data writes one: the shortest text of the
// double, with a fraction part unless the input is an integer.
JsonValue json_number(double x, bool integer) {
  if (integer) return JsonValue::number(std::to_string(static_cast<long long>(std::llround(x))));
  char buf[40];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, x);
  std::string text(buf, end);
  if (text.find_first_of(".eEn") == std::string::npos) text += ".0";
  return JsonValue::number(text);
}

// The SI value of a stated value that differs from the template's, scaled
// as the template's own value is; null when that cannot be told.
JsonValue scaled_like(const std::string& value, const std::string& template_value, const JsonValue& template_si) {
  double x = 0, x0 = 0;
  std::string unit, unit0;
  if (template_si.is_number() && split_value(value, x, unit) && split_value(template_value, x0, unit0) &&
      unit == unit0 && x0 != 0) {
    const bool integer = template_si.number_text().find_first_of(".eE") == std::string::npos;
    return json_number(x * (std::stod(template_si.number_text()) / x0), integer);
  }
  std::vector<double> xs, xs0;
  if (!template_si.is_array() || !split_list(value, xs) || !split_list(template_value, xs0)) return {};
  for (std::size_t k = 0; k < xs0.size() && k < template_si.items().size(); ++k) {
    if (xs0[k] == 0 || !template_si.items()[k].is_number()) continue;
    const double scale = std::stod(template_si.items()[k].number_text()) / xs0[k];
    std::vector<JsonValue> out;
    for (double e : xs) out.push_back(json_number(e * scale, false));
    return JsonValue::array(std::move(out));
  }
  return {};
}

// The SI inputs of a question that the question reader would build: a
// solved question of the same capability with the same phrases serves as
// the template, its checks tell which symbol each phrase sets, and a value
// that differs from the template's is scaled to SI as the template's value
// is. Phrases the question leaves out stay out of the inputs. False when no
// template can tell (a changed list of words, for instance).
bool inputs_of_question(const Capability& cap, const std::string& question, JsonValue& inputs) {
  const Assignments stated = stated_values(question);
  for (const JsonValue& form : civil_model().forms) {
    if (text_of(form, "outcome") != "SOLVED" || text_of(form, "key") != cap.key) continue;
    const Assignments solved = stated_values(text_of(form, "q"));
    // The phrase -> symbol table from the checks, each changing one of each.
    std::map<std::string, std::string> symbol_of;
    const JsonValue& base = *form.find("inputs");
    for (const JsonValue& check : form.find("checks")->items()) {
      const Assignments changed = stated_values(text_of(check, "q"));
      for (std::size_t i = 0; i < changed.size() && i < solved.size(); ++i)
        if (changed[i].second != solved[i].second)
          for (const JsonMember& m : check.find("inputs")->members())
            if (const JsonValue* old = base.find(m.key); !old || !(*old == m.value)) symbol_of[changed[i].first] = m.key;
    }
    std::map<std::string, const std::string*> value_of;
    for (const auto& [phrase, value] : solved) value_of[phrase] = &value;
    inputs = JsonValue::object();
    bool fits = true;
    for (const auto& [phrase, value] : stated) {
      if (!symbol_of.count(phrase) || !value_of.count(phrase)) {
        fits = false;
        break;
      }
      const std::string& symbol = symbol_of[phrase];
      const JsonValue& si = *base.find(symbol);
      JsonValue v = value == *value_of[phrase] ? si : scaled_like(value, *value_of[phrase], si);
      if (v.is_null()) {
        fits = false;
        break;
      }
      inputs.set(symbol, std::move(v));
    }
    if (fits) return true;
  }
  return false;
}

// Calls `check` with every documented question of the outcome whose
// capability has a procedure and whose inputs the stated values give; the
// questions only the question reader can read are returned.
template <class Check>
std::vector<std::string> for_each_stated_question(const char* outcome, Check check) {
  std::vector<std::string> left_for_the_reader;
  for (const JsonValue& form : civil_model().forms) {
    if (text_of(form, "outcome") != outcome) continue;
    const std::string& q = text_of(form, "q");
    const Capability* cap = capability_of(q);
    EXPECT_NE(cap, nullptr) << q;
    if (cap == nullptr || !has_procedure(cap->key)) continue;
    JsonValue inputs;
    if (!inputs_of_question(*cap, q, inputs)) {
      left_for_the_reader.push_back(q);
      continue;
    }
    check(cap, q, inputs);
  }
  return left_for_the_reader;
}

// Every question documented as INVALID_INPUT, of a capability whose
// procedure exists, is refused by that procedure: the refusal carries the
// capability's name, not a complaint about the request.
TEST(CivilDocumentedSolve, InvalidQuestionsAreRefusedByTheirProcedure) {
  // The refusals these capabilities give their documented question.
  const std::map<std::string, std::string> exact = {
      {"critical_depth_circular",
       "Critical depth in a circular conduit: the critical depth would exceed 0.95 D: the conduit is too small for "
       "this discharge."},
      {"hydraulic_jump_rectangular",
       "Hydraulic jump in a rectangular channel: the upstream flow must be supercritical (Fr1 > 1) for a hydraulic "
       "jump."},
      {"v_notch_weir_discharge", "V-notch (triangular) weir discharge: the notch angle must be below 180 degrees."},
      {"rectangular_weir_discharge",
       "Sharp-crested rectangular weir discharge: the discharge coefficient must not exceed 1."},
      {"orifice_discharge", "Discharge through a small orifice under a head: the discharge coefficient must not exceed 1."},
  };
  std::set<std::string> tested;
  const std::vector<std::string> left_for_the_reader =
      for_each_stated_question("INVALID_INPUT", [&](const Capability* cap, const std::string& q, const JsonValue& inputs) {
    Reply r = solve_inputs(cap->key, inputs);
    tested.insert(cap->key);
    EXPECT_EQ(r.outcome, "INVALID_INPUT") << q << "\n" << json_write(inputs) << "\n" << r.message;
    EXPECT_EQ(r.message.rfind(cap->name + ": ", 0), 0u) << q << "\n" << r.message;
    if (auto it = exact.find(cap->key); it != exact.end()) {
      EXPECT_EQ(r.message, it->second) << q;
    }
  });
  for (const auto& [key, message] : exact) EXPECT_TRUE(tested.count(key)) << key << " was not tested";
  RecordProperty("refused", static_cast<int>(tested.size()));
  RecordProperty("left_for_the_question_reader", ::testing::PrintToString(left_for_the_reader));
}

// A question documented as NEEDS_INPUT leaves out a required value: the
// request with the values it does state asks for the rest.
TEST(CivilDocumentedSolve, QuestionsLeavingAValueOutNeedIt) {
  std::set<std::string> tested;
  const std::vector<std::string> left_for_the_reader =
      for_each_stated_question("NEEDS_INPUT", [&](const Capability* cap, const std::string& q, const JsonValue& inputs) {
    Reply r = solve_inputs(cap->key, inputs);
    tested.insert(cap->key);
    EXPECT_EQ(r.outcome, "NEEDS_INPUT") << q << "\n" << r.message;
    EXPECT_EQ(r.message.rfind(cap->key + " needs ", 0), 0u) << q << "\n" << r.message;
  });
  for (const char* key : {"critical_depth_rectangular", "critical_depth_trapezoidal", "critical_depth_circular",
                          "channel_froude_number", "alternate_depth_rectangular", "hydraulic_jump_rectangular",
                          "v_notch_weir_discharge", "rectangular_weir_discharge", "broad_crested_weir_discharge",
                          "orifice_discharge"})
    EXPECT_TRUE(tested.count(key)) << key << " was not tested";
  RecordProperty("asked", static_cast<int>(tested.size()));
  RecordProperty("left_for_the_question_reader", ::testing::PrintToString(left_for_the_reader));
}

}  // namespace
}  // namespace zu::civil
