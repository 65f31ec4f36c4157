//===- civil_reading_choice_test.cpp - Tests of question readings and the choice among them --===//
//
// One capability's reading of a question (the asked output and the doubts
// of the asked quantity), the answer object of a reading, and the choice
// among readings, on the civil model's capabilities.
#include "zu/civil/model.h"
#include "zu/base/json.h"
#include "zu/reader/asked_output.h"
#include "zu/reader/binder.h"
#include "zu/reader/choose.h"
#include "zu/reader/outcome.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using zu::CandidateReading;
using zu::civil::civil_model;

const zu::Capability& capability(const std::string& key) {
  const zu::Capability* c = zu::find_capability(civil_model().procedures, key);
  EXPECT_NE(c, nullptr) << key;
  return c ? *c : civil_model().procedures.front();
}

std::string member_text(const zu::JsonValue& o, std::string_view key) {
  const zu::JsonValue* v = o.find(key);
  if (!v) return "<absent>";
  return v->is_string() ? v->as_string() : zu::json_write(*v);
}

std::string keys_of(const zu::JsonValue& o) {
  std::string out;
  for (const zu::JsonMember& m : o.members()) out += (out.empty() ? "" : " ") + m.key;
  return out;
}

TEST(CivilAskedOutput, TiersOfTheAskedWord) {
  const struct {
    const char* key;
    const char* question;
    const char* output;  // "" for none
  } cases[] = {
      // W = [alternate, depth], t = depth: y_alt and yc name depth; y_alt matches twice.
      {"alternate_depth_rectangular", "What is the alternate depth?", "y_alt"},
      // Both say more than "depth" (alternate, critical): no answer.
      {"alternate_depth_rectangular", "What is the depth?", ""},
      {"alternate_depth_rectangular", "What is the critical depth?", "yc"},
      // No output names flow; the name's head noun is flow: the primary output.
      {"hazen_williams_flow", "What is the pipe flow?", "Q"},
      {"critical_depth_rectangular", "What is q?", "q"},  // a one-letter target alone
      {"critical_depth_rectangular", "What is the critical velocity?", "Vc"},
      // No asked phrase ("Given ..."): the clause words decide. Q, m and s
      // are words of q's set (discharge per unit width (m^2/s)) more than of
      // Vc's (m, s) or yc's (m).
      {"critical_depth_rectangular", "Given Q = 8 m^3/s and b = 3 m.", "q"},
      {"critical_depth_rectangular", "Given b = 3 m.", ""},  // m in every set: a tie
      // A measure word after "how" asks for what it measures: the curve's
      // length, not the output whose name holds "long" (the long chord).
      {"horizontal_circular_curve", "How long is the curve?", "L"},
      {"horizontal_circular_curve", "how long is the curve", "L"},
      {"horizontal_circular_curve", "What is the long chord?", "LC"},
  };
  for (const auto& c : cases) {
    const auto got = zu::asked_output(capability(c.key), zu::tokenize_question(c.question));
    EXPECT_EQ(got.value_or(""), c.output) << c.question;
  }
}

CandidateReading read(const std::string& key, const std::string& question) {
  return zu::bind_values(civil_model(), *zu::question_index(civil_model()), capability(key),
                         zu::tokenize_question(question));
}

bool has_doubt(const CandidateReading& r, const std::string& text) {
  return std::find(r.doubt.begin(), r.doubt.end(), text) != r.doubt.end();
}

TEST(CivilAskedQuantity, DoubtsAndBonus) {
  CandidateReading r = read("critical_depth_rectangular", "What is the critical depth in a rectangular channel for Q = 8 m^3/s and b = 3 m?");
  EXPECT_TRUE(r.complete()) << (r.doubt.empty() ? "" : r.doubt[0]);
  EXPECT_EQ(r.target.value_or(""), "yc");
  EXPECT_EQ(r.bonus, 3.5f);  // the primary output (1.5) sharing critical and depth (2)
  EXPECT_EQ(r.inputs.size(), 2u);

  r = read("critical_depth_rectangular", "What is the depth for Q = 8 m^3/s and b = 3 m?");
  EXPECT_EQ(r.target.value_or(""), "yc");
  EXPECT_TRUE(has_doubt(r, "the result is the 'critical' one, which the question does not say"));

  r = read("critical_depth_rectangular", "What is the critical depth for b = 3 m?");
  EXPECT_EQ(r.needs, std::vector<std::string>{"Q"});

  // The circular sibling's name lacks rectangular and channel: one must be said.
  r = read("critical_depth_rectangular", "What is the critical depth for Q = 8 m^3/s and b = 3 m?");
  EXPECT_TRUE(has_doubt(r, "the question does not say 'channel', which tells this capability from Critical depth in a "
                           "circular conduit"));

  r = read("critical_depth_rectangular", "Given b = 3 m.");
  EXPECT_FALSE(r.target.has_value());
  EXPECT_EQ(r.bonus, 0.0f);
  EXPECT_TRUE(has_doubt(r, "the question does not name a result this capability gives"));
  EXPECT_TRUE(has_doubt(r, "the question does not say which quantity it asks for"));

  r = read("critical_depth_rectangular", "What is a + b for Q = 8 m^3/s and b = 3 m?");
  EXPECT_TRUE(has_doubt(r, "the question asks about '+', which this capability does not mention"));

  r = read("critical_depth_rectangular", "Find the ratio of critical depth for Q = 8 m^3/s and b = 3 m.");
  EXPECT_TRUE(has_doubt(r, "the question asks about 'ratio', which this capability does not mention"));

  r = read("critical_depth_rectangular", "What is Q?");
  EXPECT_TRUE(has_doubt(r, "the asked quantity is written as the symbol 'q'"));

  r = read("manning_velocity", "What is the velocity of the pump for n = 0.013, R = 0.5 m and S = 0.001?");
  EXPECT_TRUE(has_doubt(r, "the question asks about a result of 'pump', which this capability does not name"));

  // "width" makes q (discharge per unit width) the target, but the asked
  // channel width shares two words with the input b and one with q.
  r = read("critical_depth_rectangular", "What is the critical channel width?");
  EXPECT_EQ(r.target.value_or(""), "q");
  EXPECT_TRUE(has_doubt(r, "the asked quantity is the input b"));
}

TEST(CivilAskedQuantity, WordThatTellsSiblingsApart) {
  const std::string passive = "Rankine passive earth pressure and thrust";
  CandidateReading r = read("rankine_active_thrust", "What is the Rankine earth pressure coefficient?");
  EXPECT_TRUE(has_doubt(r, "the question does not say 'active', which tells this capability from " + passive));
  r = read("rankine_active_thrust", "What is the Rankine earth pressure coefficient on the wall?");
  EXPECT_FALSE(has_doubt(r, "the question does not say 'active', which tells this capability from " + passive));
}

CandidateReading complete(const char* key, float score, const char* target = nullptr) {
  CandidateReading r;
  r.key = key;
  r.score = score;
  if (target) r.target = target;
  return r;
}

CandidateReading incomplete(const char* key, float score) {
  CandidateReading r = complete(key, score);
  r.needs = {"Q"};
  return r;
}

zu::AskOutcome choose(std::vector<CandidateReading> readings) {
  std::stable_sort(readings.begin(), readings.end(), zu::reading_order);
  return zu::choose_reading(civil_model(), readings, {}, {}, *zu::question_index(civil_model()));
}

TEST(CivilChooseReading, RivalsSiblingsAndMargins) {
  // 8.4 x 1.2 = 10.08 reaches 10.
  zu::AskOutcome o = choose({complete("manning_velocity", 10.0f, "V"), complete("chezy_from_manning", 8.4f, "C")});
  EXPECT_EQ(member_text(o, "outcome"), "AMBIGUOUS");
  EXPECT_EQ(member_text(o, "message"),
            "This question can be read by several capabilities (manning_velocity, chezy_from_manning): choose one.");
  EXPECT_EQ(member_text(o, "alternatives"),
            R"([{"capability":"chezy_from_manning","name":"Chezy coefficient from Manning's n"}])");
  EXPECT_EQ(o.find("answer"), nullptr);
  // Removing "answer" (the last key) leaves the others in place.
  EXPECT_EQ(keys_of(o), "capability name kind inputs target request reading alternatives outcome message");

  // 8.0 x 1.2 < 10, different targets and asked words: the first answers.
  o = choose({complete("manning_velocity", 10.0f, "V"), complete("chezy_from_manning", 8.0f, "C")});
  EXPECT_EQ(member_text(o, "capability"), "manning_velocity");
  EXPECT_EQ(o.find("alternatives"), nullptr);
  EXPECT_NE(member_text(o, "outcome"), "AMBIGUOUS");

  // The same target symbol: 5 x 2 reaches 10.
  o = choose({complete("manning_velocity", 10.0f, "V"), complete("hazen_williams_flow", 5.0f, "V")});
  EXPECT_EQ(member_text(o, "outcome"), "AMBIGUOUS");

  // Equal scores: the key that sorts first is the first complete reading.
  o = choose({complete("manning_velocity", 10.0f, "V"), complete("chezy_from_manning", 10.0f, "C")});
  EXPECT_EQ(member_text(o, "capability"), "chezy_from_manning");

  // No complete reading: the top, with at most four other keys.
  o = choose({incomplete("manning_velocity", 10.0f), incomplete("manning_velocity", 9.0f),
              incomplete("chezy_from_manning", 8.0f), incomplete("hazen_williams_flow", 7.0f),
              incomplete("critical_depth_rectangular", 6.0f), incomplete("normal_depth_rectangular", 5.0f),
              incomplete("alternate_depth_rectangular", 4.0f)});
  EXPECT_EQ(member_text(o, "capability"), "manning_velocity");
  EXPECT_EQ(member_text(o, "outcome"), "NEEDS_INPUT");
  EXPECT_EQ(o.find("alternatives")->items().size(), 4u);
  EXPECT_EQ(member_text(o.find("alternatives")->items()[3], "capability"), "normal_depth_rectangular");

  // An incomplete top at 10 and a complete reading at 6: 6 x 1.5 = 9 is not above 10.
  o = choose({incomplete("manning_velocity", 10.0f), complete("chezy_from_manning", 6.0f, "C")});
  EXPECT_EQ(member_text(o, "outcome"), "AMBIGUOUS");
  EXPECT_EQ(member_text(o, "message"),
            "This could be Manning velocity from hydraulic radius or Chezy coefficient from Manning's n: choose one.");
  EXPECT_EQ(member_text(o, "capability"), "manning_velocity");
  EXPECT_EQ(o.find("alternatives")->items().size(), 1u);
  EXPECT_EQ(keys_of(o), "capability name kind inputs target request reading alternatives outcome needs message");
  // At 7 (10.5 above 10) the complete reading answers.
  o = choose({incomplete("manning_velocity", 10.0f), complete("chezy_from_manning", 7.0f, "C")});
  EXPECT_EQ(member_text(o, "capability"), "chezy_from_manning");
  EXPECT_EQ(o.find("alternatives"), nullptr);
}

TEST(CivilChooseReading, NoReadingIsOutOfScope) {
  const auto index = zu::question_index(civil_model());
  std::vector<zu::SearchHit> hits;
  for (std::uint64_t e = 0; e < 6; ++e) hits.push_back({e, 10.0f - static_cast<float>(e)});
  zu::AskOutcome o = zu::choose_reading(civil_model(), {}, hits, {}, *index);
  EXPECT_EQ(keys_of(o), "outcome capability inputs target message alternatives");
  EXPECT_EQ(member_text(o, "outcome"), "OUT_OF_SCOPE");
  EXPECT_EQ(member_text(o, "message"),
            "No capability of this model reads this question. Search the capabilities, or use a documented example.");
  EXPECT_EQ(o.find("alternatives")->items().size(), 4u);
  o = zu::choose_reading(civil_model(), {}, hits, {"a note", "another"}, *index);
  EXPECT_EQ(member_text(o, "message"),
            "No capability of this model reads this question (a note; another). Search the capabilities, or use a "
            "documented example.");
}

TEST(CivilAnswerObject, IncompleteAndCompleteReadings) {
  CandidateReading r;
  r.key = "manning_velocity";
  r.needs = {"Q", "n"};
  r.unread = 2;
  r.doubt = {"the question does not name a result this capability gives"};
  zu::AskOutcome o = zu::answer_object(civil_model(), r, "reader", {});
  EXPECT_EQ(keys_of(o), "capability name kind inputs target request reading outcome needs message");
  EXPECT_EQ(member_text(o, "needs"), R"(["Q","n"])");
  EXPECT_EQ(member_text(o, "message"),
            "This looks like Manning velocity from hydraulic radius, but the question could not be read completely (it "
            "needs: Q, n; 2 stated value(s) could not be placed; the question does not name a result this capability "
            "gives). Check the inputs and solve it from the form.");

  r.needs.clear();
  r.unread = 0;
  o = zu::answer_object(civil_model(), r, "reader", {});
  EXPECT_EQ(member_text(o, "needs"), "[]");
  EXPECT_NE(member_text(o, "message").find("completely (the question does not name"), std::string::npos);

  // A complete reading of a procedure: the asked target is shown, the solve has none.
  r.doubt.clear();
  r.target = "V";
  r.inputs = {{"n", zu::EngineValue::float_value(0.013)},
              {"R", zu::EngineValue::text("0.5 m")},
              {"S", zu::EngineValue::float_value(0.001)}};
  o = zu::answer_object(civil_model(), r, "form", {});
  EXPECT_EQ(keys_of(o), "capability name kind inputs target request reading outcome message answer");
  EXPECT_EQ(member_text(o, "target"), "V");
  EXPECT_EQ(member_text(*o.find("request"), "target"), "null");
  EXPECT_EQ(member_text(o, "outcome"), "SOLVED");
  EXPECT_EQ(member_text(o, "message"), "Manning velocity from hydraulic radius.");
  // V = R^(2/3) S^(1/2) / n = 1.5323923806378645 (CPython), shown to 12 digits.
  EXPECT_EQ(member_text(*o.find("answer"), "value"), "1.53239238064");

  // An unknown key: empty name and kind, the engine's refusal as the outcome.
  r.key = "no_such_capability";
  o = zu::answer_object(civil_model(), r, "reader", {});
  EXPECT_EQ(member_text(o, "name"), "");
  EXPECT_EQ(member_text(o, "outcome"), "INVALID_INPUT");
  EXPECT_EQ(member_text(o, "message"), "unknown capability 'no_such_capability'");
}

// An alternative the model does not know keeps its key, with an empty name.
TEST(CivilAnswerObject, AnUnknownAlternativeHasAnEmptyName) {
  EXPECT_EQ(member_text(zu::alternative_entry(civil_model(), {"no_such_key"}), "x"), "<absent>");
  EXPECT_EQ(zu::json_write(zu::alternative_entry(civil_model(), {"no_such_key"})), R"([{"capability":"no_such_key","name":""}])");
}

} // namespace
