//===- relation_readings_test.cpp - Tests of questions read against relations --===//
//
// Questions in words read against a small model with relations: a stone
// dropped or thrown, a car speeding up, a force on a mass, and one
// capability beside them. The model's terms carry every kind of member the
// reader reads, so that each rule of the situation and of the relation
// readings is met by at least one question here. Values are checked by
// substituting back into the relation and against
// data/relation_readings_expected.py.
#include "zu/reader/relation_terms.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "zu/base/json.h"
#include "zu/engine/relation_solve.h"
#include "zu/reader/read_question.h"
#include "zu/reader/written_values.h"

namespace zu {
namespace {

#include "reader/data/relation_readings_expected.inc"

// Some entries under "terms" have the wrong shape on purpose: the numbers 5, 7, 4 and 3 where
// texts or objects belong, a context entry with a tag but no phrase, a tag for a kind that is not
// declared, and an implied final speed without a value. The reader has to get past each of them
// and still use its neighbours. The residual terms of a relation sum to zero when it holds: for
// free fall h - g t^2/2, so h = 20 and g = 9.80665 give t = sqrt(40 / 9.80665), about 2.02 s.
constexpr const char* kModelText = R"json({
  "model": "relation_reader_test", "version": "0.1",
  "kinds": {
    "length": {"dim": ["0", "1"], "unit": "m"},
    "speed": {"dim": ["0", "1", "-1"], "unit": "m/s"},
    "time": {"dim": ["0", "0", "1"], "unit": "s"},
    "acceleration": {"dim": ["0", "1", "-2"], "unit": "m/s^2"},
    "mass": {"dim": ["1"], "unit": "kg"},
    "force": {"dim": ["1", "1", "-2"], "unit": "N"},
    "ratio": {"dim": [], "unit": "1"}
  },
  "labels": {
    "distance": ["length", "plain"], "how far": ["length", "plain"], "height": ["length", "height"],
    "drop height": ["length", "height"], "time": ["time", "plain"], "how long": ["time", "plain"],
    "speed": ["speed", "plain"], "initial speed": ["speed", "initial"], "final speed": ["speed", "final"],
    "acceleration": ["acceleration", "plain"], "gravity": ["acceleration", "gravity"],
    "force": ["force", "plain"], "weight": ["force", "weight"], "mass": ["mass", "plain"]
  },
  "terms": {
    "unsupported": ["relative to the train", 5],
    "sign": ["decelerat", "slows down by"],
    "refine": ["highest point", "climb"],
    "context": [{"phrase": "dropped", "tag": "free_fall"}, {"phrase": "falls", "tag": "free_fall"},
                {"phrase": "speeds up", "tag": "accelerated"}, {"phrase": "moon", "tag": "non_earth"},
                {"phrase": "thrown", "tag": "thrown"}, {"phrase": "after braking", "tag": "braking"},
                {"phrase": "already moving", "tag": "moving_start"}, {"tag": "never"}, 7],
    "kind_tags": {"acceleration": "accelerated", "ratio": "counted", "no_such_kind": "ghost", "speed": 3},
    "role_default_tags": ["braking", 4],
    "implied": [{"phrase": "from rest", "kind": "speed", "role": "initial", "value": 0, "unit": "m/s"},
                {"phrase": "comes to a stop", "kind": "speed", "role": "final", "unit": "m/s"}]
  },
  "relations": [
    {"key": "free_fall", "name": "Free fall", "equation": "h = g t^2/2", "lhs": "h", "dimensions_consistent": true,
     "family": "kinematics", "requires": ["free_fall"], "excludes": ["thrown"],
     "examples": ["a stone dropped from a height falls freely"],
     "order": ["h", "t", "g"],
     "symbols": {"h": {"kind": "length", "role": "height", "sign": "nonnegative", "desc": "drop height"},
                 "t": {"kind": "time", "sign": "positive", "desc": "fall time"},
                 "g": {"kind": "acceleration", "role": "gravity", "sign": "positive", "desc": "gravitational acceleration",
                       "default": {"value": "9.80665", "unit": "m/s^2", "assumption": "standard gravity",
                                   "unless": ["non_earth"]}}},
     "forms": {"h": [{"form": {"*": [{"q": [1, 2]}, {"s": "g"}, {"^": [{"s": "t"}, {"n": 2}]}]}, "terms": [], "bounded_terms": []}],
               "t": [{"form": {"^": [{"*": [{"n": 2}, {"s": "h"}, {"^": [{"s": "g"}, {"n": -1}]}]}, {"q": [1, 2]}]}, "terms": [], "bounded_terms": []}],
               "g": [{"form": {"*": [{"n": 2}, {"s": "h"}, {"^": [{"s": "t"}, {"n": -2}]}]}, "terms": [], "bounded_terms": []}]},
     "residual_terms": [{"s": "h"}, {"*": [{"q": [-1, 2]}, {"s": "g"}, {"^": [{"s": "t"}, {"n": 2}]}]}],
     "residual_bounded": []},
    {"key": "uniform", "name": "Distance under constant acceleration", "equation": "s = u t + a t^2/2", "lhs": "s",
     "dimensions_consistent": true, "family": "kinematics", "requires": ["accelerated"],
     "order": ["s", "u", "t", "a"],
     "symbols": {"s": {"kind": "length", "desc": "distance travelled"},
                 "u": {"kind": "speed", "role": "initial", "desc": "initial speed",
                       "default": {"value": "0", "unit": "m/s", "assumption": "starts from rest",
                                   "unless": ["moving_start"]}},
                 "t": {"kind": "time", "sign": "positive", "desc": "elapsed time"},
                 "a": {"kind": "acceleration", "desc": "acceleration"}},
     "forms": {"s": [{"form": {"+": [{"*": [{"s": "u"}, {"s": "t"}]}, {"*": [{"q": [1, 2]}, {"s": "a"}, {"^": [{"s": "t"}, {"n": 2}]}]}]}, "terms": [], "bounded_terms": []}],
               "a": [{"form": {"*": [{"n": 2}, {"+": [{"s": "s"}, {"*": [{"n": -1}, {"s": "u"}, {"s": "t"}]}]}, {"^": [{"s": "t"}, {"n": -2}]}]}, "terms": [], "bounded_terms": []}]},
     "residual_terms": [{"s": "s"}, {"*": [{"n": -1}, {"s": "u"}, {"s": "t"}]}, {"*": [{"q": [-1, 2]}, {"s": "a"}, {"^": [{"s": "t"}, {"n": 2}]}]}],
     "residual_bounded": []},
    {"key": "final_speed", "name": "Final speed under constant acceleration", "equation": "v = u + a t", "lhs": "v",
     "dimensions_consistent": true, "family": "kinematics",
     "order": ["v", "u", "a", "t"],
     "symbols": {"v": {"kind": "speed", "role": "final", "desc": "final speed"},
                 "u": {"kind": "speed", "role": "initial", "desc": "initial speed"},
                 "a": {"kind": "acceleration", "desc": "acceleration"},
                 "t": {"kind": "time", "sign": "positive", "desc": "elapsed time"}},
     "forms": {"v": [{"form": {"+": [{"s": "u"}, {"*": [{"s": "a"}, {"s": "t"}]}]}, "terms": [], "bounded_terms": []}]},
     "residual_terms": [{"s": "v"}, {"*": [{"n": -1}, {"s": "u"}]}, {"*": [{"n": -1}, {"s": "a"}, {"s": "t"}]}],
     "residual_bounded": []},
    {"key": "newton", "name": "Newton's second law", "equation": "F = m a", "lhs": "F", "dimensions_consistent": true,
     "family": "dynamics",
     "order": ["F", "m", "a"],
     "symbols": {"F": {"kind": "force", "desc": "net force"}, "m": {"kind": "mass", "sign": "positive", "desc": "mass"},
                 "a": {"kind": "acceleration", "desc": "acceleration"}},
     "forms": {"F": [{"form": {"*": [{"s": "m"}, {"s": "a"}]}, "terms": [], "bounded_terms": []}],
               "a": [{"form": {"*": [{"s": "F"}, {"^": [{"s": "m"}, {"n": -1}]}]}, "terms": [], "bounded_terms": []}]},
     "residual_terms": [{"s": "F"}, {"*": [{"n": -1}, {"s": "m"}, {"s": "a"}]}], "residual_bounded": []},
    {"key": "weight", "name": "Weight", "equation": "W = m g", "lhs": "W", "dimensions_consistent": true,
     "family": "dynamics",
     "order": ["W", "m", "g"],
     "symbols": {"W": {"kind": "force", "role": "weight", "desc": "weight"},
                 "m": {"kind": "mass", "sign": "positive", "desc": "mass"},
                 "g": {"kind": "acceleration", "role": "gravity", "sign": "positive", "desc": "gravitational acceleration",
                       "default": {"value": "9.80665", "unit": "m/s^2", "assumption": "standard gravity",
                                   "unless": ["non_earth"]}}},
     "forms": {"W": [{"form": {"*": [{"s": "m"}, {"s": "g"}]}, "terms": [], "bounded_terms": []}]},
     "residual_terms": [{"s": "W"}, {"*": [{"n": -1}, {"s": "m"}, {"s": "g"}]}], "residual_bounded": []}
  ],
  "forms": [
    {"q": "A ball is dropped from a height of 45 m. How long is its fall?", "outcome": "SOLVED", "key": "free_fall",
     "inputs": {"h": {"si": 45}}, "target": "t",
     "checks": [{"q": "A ball is dropped from a height of 80 m. How long is its fall?", "inputs": {"h": {"si": 80}}}]},
    {"q": "How heavy is a 3 kg mass on a planet with no name?", "outcome": "NEEDS_INPUT"}
  ],
  "procedures": [
    {"key": "average_speed", "name": "Average speed", "primary": "v", "method": "v = d / t",
     "keywords": ["average speed", "mean speed"],
     "inputs": [{"symbol": "d", "kind": "length", "meaning": "distance covered"},
                {"symbol": "t", "kind": "time", "meaning": "travel time"}],
     "outputs": [{"symbol": "v", "kind": "speed", "meaning": "average speed",
                  "expr": {"*": [{"s": "d"}, {"^": [{"s": "t"}, {"n": -1}]}]}}],
     "conditions": [{"text": "t > 0", "diff": {"s": "t"}, "op": ">"}]}
  ]
})json";

// The model is loaded once, on first use, so a load failure is reported inside whichever test asks
// for it first. That failure does not stop the run: an empty Model is returned and the tests go on
// to fail on their own expectations. The error message is read only when the load failed.
const Model& model() {
  static const Model m = [] {
    TextResult<Model> r = load_model(kModelText);
    EXPECT_TRUE(r.ok()) << (r.ok() ? "" : r.message());
    return r.ok() ? std::move(r).value() : Model();
  }();
  return m;
}

// Search hits name entries by their position here, so entry_of and apply_terms must work on this
// same index.
const QuestionIndex& index() { return *question_index(model()); }

// An absent member gives "<absent>", while a member that is present but null is written as "null".
// The expected capability "null" in the whole-question rows relies on that difference. Texts come
// back without quotes, other values as their JSON text.
std::string text_of(const JsonValue& o, std::string_view key) {
  const JsonValue* v = o.find(key);
  if (!v) return "<absent>";
  return v->is_string() ? v->as_string() : json_write(*v);
}

QuestionSituation situation(std::string_view question) { return read_situation(model(), tokenize_question(question)); }

// The position of a relation's or capability's entry in the index.
std::uint64_t entry_of(std::string_view key) {
  // The first entry with the key wins. An unknown key marks the test as failed but does not end
  // it: the caller carries on with entry 0, so later mismatches in the same test may only follow
  // from this one.
  for (std::size_t i = 0; i < index().entries.size(); ++i)
    if (index().entries[i].key == key) return i;
  ADD_FAILURE() << "no entry " << key;
  return 0;
}

// The readings of the question for hits on the given keys, in that order.
RelationReadings read_for(std::string_view question, const std::vector<std::string>& keys) {
  // The hits stand in for a ranked search result: the first key gets 10, the next 9, and so on
  // down. The post-decrement matters, because EachRuleOfAReading expects a reading made from the
  // first hit to carry exactly 10.
  std::vector<SearchHit> hits;
  float score = 10.0f;
  for (const std::string& k : keys) hits.push_back({entry_of(k), score--});
  return apply_terms(model(), index(), tokenize_question(question), hits);
}

// Inputs are joined in the order the reading holds them, which in the expected rows is the
// relation's "order" list and not the order of the question: for uniform, u comes before t and t
// before a. Stated values keep their wording ("4 s"), while the implied zero is written as a float
// ("0.0 m/s").
std::string inputs_text(const CandidateReading& r) {
  std::string out;
  for (const auto& [name, value] : r.inputs) out += (out.empty() ? "" : ", ") + name + "=" + engine_value_to_json(value).as_string();
  return out;
}

// [SECTION] The situation of a question

TEST(RelationSituation, WordingsNotReadAreNoted) {
  struct Row {
    const char* question;
    // The whole list is compared, so order and repeats count: a question with two bracketed lists
    // has to yield the same note twice.
    std::vector<std::string> notes;
  };
  // Two routes lead to this note. "after braking" sets the tag braking, which role_default_tags
  // lists. A stated 20 m/s sets the tag of the speed kind, which is the number 3 in the model and
  // so reads as empty, and the 4 in role_default_tags reads as empty too, so the two match.
  const std::string kState = "the wording sets which state a stated quantity belongs to";
  // The stem rule is held from both sides: the nine letters of "decelerat" match "decelerates",
  // but the five of "climb" do not match "climbs". If the length at which a stem starts to match
  // is moved, these rows show whether it still falls between the two.
  const std::vector<Row> rows = {
      {"How far does the ball roll relative to the train?", {"the wording 'relative to the train' is not read by this reader"}},
      // A long enough one-word stem matches the words it begins.
      {"The car decelerates at 3 m/s^2. How far does it go?", {"the wording 'decelerat' is not read by this reader"}},
      {"It slows down by 2 m/s^2. What is the final speed?", {"the wording 'slows down by' is not read by this reader"}},
      // A short one matches only itself.
      {"The lift climbs 20 m. How long does it take?", {}},
      {"The lift will climb 20 m. How long does it take?", {"the wording 'climb' is not read by this reader"}},
      {"What is the highest point reached?", {"the wording 'highest point' is not read by this reader"}},
      {"Average the speeds [1, 2] and [3, 4].", {"a list of values", "a list of values"}},
      {"What is the speed after braking for 3 s?", {kState}},
      {"How far does it go?", {}},
      // A kind tag that is not a text reads as the empty tag, and so does a
      // role default tag that is not one: a stated speed meets both.
      {"A car at 20 m/s. How far does it go?", {kState}},
  };
  for (const Row& row : rows) EXPECT_EQ(situation(row.question).relation_notes, row.notes) << row.question;
}

// Tags have two sources, the context phrases found in the text and the kinds of the values stated
// in it. "20 m on the moon" gets non_earth from the phrase alone, since the length kind has no
// tag.
TEST(RelationSituation, TagsComeFromPhrasesAndStatedKinds) {
  struct Row {
    const char* question;
    std::vector<std::string> tags;  // sorted
  };
  // No row here states a speed: its kind tag in the model is not a text and would add an empty tag
  // to the expected list.
  const std::vector<Row> rows = {
      {"A stone is dropped from 20 m on the moon.", {"free_fall", "non_earth"}},
      {"The car speeds up for 4 s.", {"accelerated"}},
      // A stated acceleration sets the tag of its kind; a plain number never
      // sets that of a dimensionless kind, and a kind the model lacks none.
      {"A car moves at 3 m/s^2 for 5 s.", {"accelerated"}},
      {"A ball is thrown 5 times.", {"thrown"}},
      {"Nothing happens here.", {}},
  };
  for (const Row& row : rows) {
    const QuestionSituation s = situation(row.question);
    std::vector<std::string> tags(s.situation_tags.begin(), s.situation_tags.end());
    // Sorting keeps the comparison independent of the order in which the situation holds its tags.
    std::sort(tags.begin(), tags.end());
    EXPECT_EQ(tags, row.tags) << row.question;
  }
}

// In "2 m^3" the exponent belongs to the unit, and in "3 ^ 2" the 2 is the power of the 3, so
// neither becomes a value of its own. "7 units" yields a bare 7, as "units" is no unit. The volume
// is kept although the model declares no kind with that dimension.
TEST(RelationSituation, StatedValuesSkipUnitExponents) {
  const QuestionSituation s = situation("A tank of 2 m^3 fills in 40 s at 3 ^ 2 or 7 units.");
  std::vector<std::string> texts;
  for (const StatedValue& v : s.stated_values) texts.push_back(v.text);
  EXPECT_EQ(texts, (std::vector<std::string>{"2 m^3", "40 s", "3", "7"}));
  // This has to be an ASSERT: the lines below index into the list, and a shorter one would be read
  // past its end.
  ASSERT_EQ(s.stated_values.size(), 4u);
  EXPECT_TRUE(is_dimensionless(s.stated_values[2].dimension));
  EXPECT_EQ(s.stated_values[1].dimension, model().kinds.at("time").dimension);
}

// The phrase asked for is matched against the model's labels. "initial speed" contains the label
// "speed" as well, and the longer label has to win, or the role would come out as plain instead of
// initial. Asked words outside the chosen label are handed on as extra words, from which the
// relation readings later raise a doubt.
TEST(RelationSituation, TheAskedLabelIsTheLongestThatAgrees) {
  struct Row {
    const char* question;
    std::vector<std::string> asked_words;
    std::optional<std::string> kind_role;
    std::vector<std::string> extra;
  };
  // When no label is chosen, all asked words count as extra. The extra words come sorted, not in
  // question order: "weight mass" is asked in that order but gives mass before weight. A hyphen
  // separates words, so "Fast-moving" leaves two extra words.
  const std::vector<Row> rows = {
      // "how" is kept for labels such as "how far".
      {"How far does it go?", {"how", "far"}, "length/plain", {}},
      {"What is the initial speed of the car?", {"initial", "speed"}, "speed/initial", {}},
      {"What is the drop height?", {"drop", "height"}, "length/height", {}},
      // Two one-word labels of different kinds: neither names the quantity.
      {"What is the weight mass?", {"weight", "mass"}, std::nullopt, {"mass", "weight"}},
      {"What is the blue car speed?", {"blue", "car", "speed"}, "speed/plain", {"blue", "car"}},
      {"What is the colour?", {"colour"}, std::nullopt, {"colour"}},
      {"Fast-moving speed?", {"fast", "moving", "speed"}, "speed/plain", {"fast", "moving"}},
  };
  for (const Row& row : rows) {
    const QuestionSituation s = situation(row.question);
    EXPECT_EQ(s.asked_words, row.asked_words) << row.question;
    // The optional keeps "no label" apart from any label text, so a row with nullopt fails if the
    // reader picks a label after all.
    std::optional<std::string> got;
    if (s.asked_label) got = s.asked_label->kind + "/" + s.asked_label->role;
    EXPECT_EQ(got, row.kind_role) << row.question;
    EXPECT_EQ(s.extra_asked_words, row.extra) << row.question;
  }
}

// The note on a bracketed list comes from the text itself and survives without any terms, whereas
// "dropped" and "decelerates" mean nothing once the terms are gone. An array in place of the terms
// object is read like null.
TEST(RelationSituation, AModelWithoutTermsReadsAsEmpty) {
  // The terms are removed from a copy, because model() is shared by the other tests of this file.
  Model bare = model();
  bare.terms = JsonValue::null();
  const QuestionSituation s = read_situation(bare, tokenize_question("A stone is dropped; it decelerates [1, 2]."));
  EXPECT_TRUE(s.situation_tags.empty());
  EXPECT_EQ(s.relation_notes, std::vector<std::string>{"a list of values"});
  bare.terms = JsonValue::array();
  EXPECT_TRUE(read_situation(bare, tokenize_question("A stone is dropped.")).situation_tags.empty());
}

// [SECTION] Relation readings

TEST(RelationReadings, EachRuleOfAReading) {
  // Each row puts its question to a single relation, so the result shows the rules of that
  // relation without rivals.
  struct Row {
    const char* question;
    const char* key;
    // "" when the relation gives no reading.
    std::string target;
    std::string inputs;
    // Quantities with neither a stated or implied value nor a default that holds. A default in
    // force shows up in neither list: with uniform and no initial speed stated, u is missing from
    // both the inputs and the needs.
    std::vector<std::string> needs;
    // The order is part of the expectation: a required situation that was not stated comes before
    // the wordings the reader could not read.
    std::vector<std::string> doubt;
  };
  // A default holds until one of its "unless" tags is set: "moon" sets non_earth, which moves g
  // from its default to the needs. In the "decelerates" row the stated 3 m/s^2 already sets the
  // tag accelerated, so the required situation is met and the unread wording is the one doubt
  // left.
  const std::vector<Row> rows = {
      // The stated height goes to h, the default g stands in.
      {"A stone is dropped from a height of 20 m. How long does it take to fall?", "free_fall", "t", "h=20 m", {}, {}},
      // On the moon the default does not hold: g is needed.
      {"A stone is dropped from a height of 20 m on the moon. How long does it take to fall?", "free_fall", "t",
       "h=20 m", {"g"}, {}},
      // Required situation not stated: a doubt, the reading kept.
      {"A stone starts from a height of 20 m. How long does it take?", "free_fall", "t", "h=20 m", {},
       {"the situation 'free fall' is not stated"}},
      // An excluded situation: no reading.
      {"A stone is thrown from a height of 20 m. How long does it take to fall?", "free_fall", "", "", {}, {}},
      // A stated value of a dimension no other quantity has: no reading.
      {"A stone is dropped from a height of 20 m with a mass of 2 kg. How long does it take?", "free_fall", "", "",
       {}, {}},
      // The implied initial speed fills u; a and t are stated.
      {"A car speeds up from rest at 3 m/s^2 for 4 s. How far does it go?", "uniform", "s",
       "u=0.0 m/s, t=4 s, a=3 m/s^2", {}, {}},
      // Already moving: the default initial speed no longer holds.
      {"A car already moving speeds up at 3 m/s^2 for 4 s. How far does it go?", "uniform", "s", "t=4 s, a=3 m/s^2",
       {"u"}, {}},
      // An implied value with no number binds nan.
      {"A car speeds up at 2 m/s^2 and comes to a stop. What is the initial speed?", "final_speed", "u",
       "v=nan m/s, a=2 m/s^2", {"t"}, {}},
      // A plain "speed" matches both speeds of final_speed; the asked words
      // tell them apart, or nothing does.
      {"What is the final speed after 4 s at 2 m/s^2 from rest?", "final_speed", "v", "u=0.0 m/s, a=2 m/s^2, t=4 s",
       {}, {}},
      {"What is the speed after 4 s at 2 m/s^2?", "final_speed", "", "", {}, {}},
      // An asked word the target does not cover: the first in byte order.
      {"What is the blue car weight for a mass of 2 kg?", "weight", "W", "m=2 kg", {}, {"the asked 'blue' is not part of weight"}},
      // Generic asked words pass.
      {"What is the weight value set for a mass of 2 kg?", "weight", "W", "m=2 kg", {}, {}},
      // Relation notes come after the situation notes.
      {"The car decelerates at 3 m/s^2 for 4 s. How far does it go?", "uniform", "s", "t=4 s, a=3 m/s^2", {},
       {"the wording 'decelerat' is not read by this reader"}},
      {"A car moves for 4 s relative to the train. How far does it go?", "uniform", "s", "t=4 s", {"a"},
       {"the situation 'accelerated' is not stated", "the wording 'relative to the train' is not read by this reader"}},
      // No quantity of the asked kind.
      {"What is the weight of a mass of 2 kg?", "free_fall", "", "", {}, {}},
  };
  for (const Row& row : rows) {
    const RelationReadings rr = read_for(row.question, {row.key});
    // With an empty target the row expects the relation to drop out entirely, so there is no
    // reading whose fields could be compared.
    if (row.target.empty()) {
      EXPECT_TRUE(rr.readings.empty()) << row.question;
      continue;
    }
    ASSERT_EQ(rr.readings.size(), 1u) << row.question;
    const CandidateReading& r = rr.readings[0];
    EXPECT_EQ(r.key, row.key);
    EXPECT_EQ(r.target, std::optional<std::string>(row.target)) << row.question;
    EXPECT_EQ(inputs_text(r), row.inputs) << row.question;
    EXPECT_EQ(r.needs, row.needs) << row.question;
    EXPECT_EQ(r.doubt, row.doubt) << row.question;
    // The score is the search score of the hit, passed through unchanged even when the reading
    // carries needs or doubts.
    EXPECT_EQ(r.score, 10.0f);
    // A reading leaves no stated value aside. A value that fits no quantity of the relation, such
    // as the 2 kg put to free_fall, costs the whole reading instead.
    EXPECT_EQ(r.unread, 0u);
  }
}

// Both sides of the limit are tested. Capability hits give no relation reading but still use up
// places, so a relation ranked right after RELATION_HIT_LIMIT of them is not read.
TEST(RelationReadings, HitsBeyondTheLimitAndProceduresAreSkipped) {
  const char* question = "What is the weight of a mass of 2 kg?";
  std::vector<std::string> keys(RELATION_HIT_LIMIT, "average_speed");
  keys.push_back("weight");
  EXPECT_TRUE(read_for(question, keys).readings.empty());
  // The list shrinks from limit + 1 entries to limit - 1, which drops "weight" and one filler.
  // Adding "weight" again puts it in the last place that is still read.
  keys.resize(RELATION_HIT_LIMIT - 1);
  keys.push_back("weight");
  const RelationReadings rr = read_for(question, keys);
  ASSERT_EQ(rr.readings.size(), 1u);
  EXPECT_EQ(rr.readings[0].key, "weight");
}

// The notes of the situation come first, then the missing name of the asked quantity. That note
// appears once although two relations were tried.
TEST(RelationReadings, AnUnnamedQuantityEndsTheNotes) {
  const RelationReadings rr = read_for("What is the colour of the car relative to the train?", {"weight", "newton"});
  EXPECT_TRUE(rr.readings.empty());
  EXPECT_EQ(rr.notes, (std::vector<std::string>{"the wording 'relative to the train' is not read by this reader",
                                                "the asked quantity is not named"}));
}

// [SECTION] Whole questions

// The value of a SOLVED answer, after checking it satisfies its relation.
double solved_value(const AskOutcome& o) {
  // An answer without a numeric value gives NaN, which fails the EXPECT_NEAR of the callers, since
  // no comparison with NaN holds.
  const JsonValue* answer = o.find("answer");
  if (!answer || !answer->is_object()) return NAN;
  const JsonValue* v = answer->find("value");
  if (!v || !v->is_number()) return NAN;
  const double value = *json_number_to_double(v->number_text());
  // A capability that is not a relation, such as average_speed, matches no key here. Its value is
  // then checked by the caller's comparison alone.
  for (const Relation& r : model().relations)
    if (r.key == text_of(o, "capability")) {
      // The bindings are the answer's own SI inputs plus the value it solved for, so the relation
      // is tested with the numbers that were reported and not with the expected ones. The value
      // can join them directly because the units of the model's kinds are SI units.
      Bindings at;
      for (const JsonValue& pair : answer->find("si")->items())
        at[pair.items()[0].as_string()] = *json_number_to_double(pair.items()[1].number_text());
      at[text_of(*answer, "solved_for")] = value;
      // An empty result counts as a failure too, so a relation that cannot be checked does not
      // pass unnoticed.
      const std::optional<RelationCheck> check = verify_relation(r, at);
      EXPECT_TRUE(check && check->residual <= 1e-12) << text_of(o, "capability");
    }
  return value;
}

TEST(RelationQuestions, EachQuestionReachesItsOutcome) {
  struct Row {
    const char* question;
    const char* outcome;
    const char* capability;  // "null" for none
    double value;            // NaN when not solved
  };
  // The solved rows can be followed by hand: a weight of 2 * 9.80665 = 19.6133 N, a distance from
  // rest of 0 * 4 + 3 * 4^2 / 2 = 24 m, an acceleration of 10 / 4 = 2.5 m/s^2 and an average speed
  // of 100 / 20 = 5 m/s. The stated gravity of 1.62 replaces the default and gives sqrt(40 /
  // 1.62), about 4.97 s.
  const std::vector<Row> rows = {
      {"A stone is dropped from a height of 20 m. How long does it take to fall?", "SOLVED", "free_fall", kDropTime},
      {"A stone is dropped from a height of 20 m on the moon. How long does it take to fall?", "NEEDS_INPUT",
       "free_fall", NAN},
      {"What is the weight of a mass of 2 kg?", "SOLVED", "weight", kWeightOf2kg},
      // A plain "force" is either force: the net force still needs an
      // acceleration, the weight has its default gravity.
      {"What is the force on a mass of 2 kg?", "SOLVED", "weight", kWeightOf2kg},
      // With an acceleration stated both read it completely, equally well.
      {"What is the force on a mass of 2 kg accelerating at 3 m/s^2?", "AMBIGUOUS", "newton", NAN},
      {"How long does a stone dropped from a height of 20 m take to fall at a gravity of 1.62 m/s^2?", "SOLVED",
       "free_fall", kMoonDropTime},
      {"A car speeds up from rest at 3 m/s^2 for 4 s. How far does it go?", "SOLVED", "uniform", kDistanceFromRest},
      {"What is the acceleration of a mass of 4 kg under a net force of 10 N?", "SOLVED", "newton",
       kAccelerationOf4kg},
      // The capability answers where the relation readings are in doubt.
      {"A runner covers a distance of 100 m in a time of 20 s. What is the average speed?", "SOLVED",
       "average_speed", kAverageSpeed},
      // No relation reads it and no capability is hit: outside the model.
      {"What is the colour of the net force?", "OUT_OF_SCOPE", "null", NAN},
  };
  for (const Row& row : rows) {
    const AskOutcome o = read_question(model(), row.question);
    EXPECT_EQ(text_of(o, "outcome"), row.outcome) << row.question << "\n" << json_write(o);
    EXPECT_EQ(text_of(o, "capability"), row.capability) << row.question;
    // NaN marks rows without a value. It must be tested with isnan, because NaN is unequal even to
    // itself.
    if (!std::isnan(row.value)) {
      // The tolerance is relative to the expected value. It would shrink to nothing for an
      // expected zero and turn negative below zero, so this form suits positive values.
      EXPECT_NEAR(solved_value(o), row.value, 1e-12 * row.value) << row.question;
    }
  }
}

// The model's documented questions answer as documented, and a question
// worded like one is read by it, with its own value.
TEST(RelationQuestions, DocumentedQuestionsReachTheirOutcomes) {
  // The count guards the loop below: with a model that failed to load there would be no forms, and
  // the loop would pass without checking anything. The question nested under "checks" does not add
  // to the two.
  ASSERT_EQ(index().documented.size(), 2u);
  for (const JsonValue& form : model().forms) {
    const AskOutcome o = read_question(model(), form.string_member("q"));
    EXPECT_EQ(text_of(o, "outcome"), form.string_member("outcome")) << json_write(o);
    EXPECT_EQ(text_of(o, "reading"), "form") << json_write(o);
  }
  const AskOutcome documented = read_question(model(), "A ball is dropped from a height of 45 m. How long is its fall?");
  EXPECT_EQ(text_of(documented, "capability"), "free_fall");
  EXPECT_NEAR(solved_value(documented), kDocumentedDropTime, 1e-12 * kDocumentedDropTime);
  // The height differs from the documented 45 m so that a reused input would show: 45 m takes
  // about 3.03 s, 5 m about 1.01 s.
  const AskOutcome like = read_question(model(), "A ball is dropped from a height of 5 m. How long is its fall?");
  EXPECT_EQ(text_of(like, "reading"), "form");
  EXPECT_NEAR(solved_value(like), kDropTimeFrom5m, 1e-12 * kDropTimeFrom5m);
}

// The request carries what the question stated and no more. The default g is left out of its
// inputs and appears as the assumption "standard gravity", and the required situation is listed
// beside it. The JSON is compared as text, so member order and spacing count.
TEST(RelationQuestions, TheRequestAsksTheRelationForItsTarget) {
  const AskOutcome o = read_question(model(), "A stone is dropped from a height of 20 m. How long does it take to fall?");
  EXPECT_EQ(text_of(o, "kind"), "formula");
  EXPECT_EQ(text_of(o, "name"), "Free fall");
  EXPECT_EQ(text_of(o, "message"), "Free fall.");
  EXPECT_EQ(text_of(o, "request"), R"({"key":"free_fall","inputs":{"h":"20 m"},"target":"t"})");
  const JsonValue& answer = *o.find("answer");
  EXPECT_EQ(text_of(answer, "assumptions"), R"(["standard gravity","the situation is: free fall"])");
  EXPECT_EQ(text_of(answer, "unit"), "s");
}

// The 3 m/s^2 has a place in either relation, as a in newton or as g in weight, so both readings
// are complete and neither can be preferred. One of the two is still reported as the capability,
// with the other under the alternatives, but no answer is computed.
TEST(RelationQuestions, CompleteRivalsAskToChoose) {
  const AskOutcome o = read_question(model(), "What is the force on a mass of 2 kg accelerating at 3 m/s^2?");
  EXPECT_EQ(text_of(o, "message"), "This question can be read by several capabilities (newton, weight): choose one.");
  EXPECT_EQ(text_of(o, "alternatives"), R"([{"capability":"weight","name":"Weight"}])");
  EXPECT_EQ(o.find("answer"), nullptr);
}

TEST(RelationQuestions, OutsideTheModelSaysWhy) {
  const AskOutcome o = read_question(model(), "What is the colour of the net force?");
  EXPECT_EQ(text_of(o, "message"),
            "No capability of this model reads this question (the asked quantity is not named). Search the "
            "capabilities, or use a documented example.");
  // A search for one entry, not a comparison of the whole list, so that other suggestions may
  // stand beside newton.
  EXPECT_NE(text_of(o, "alternatives").find(R"("capability":"newton")"), std::string::npos) << json_write(o);
}

// A wording the reader does not read makes every capability reading
// doubtful too, so the question is not answered as if it were plain.
TEST(RelationQuestions, WordingNotesReachCapabilityReadings) {
  // The unread wording stands in the first sentence and the question in the second: the notes
  // cover the whole text, not just the asked clause. Without that first sentence both inputs of
  // average_speed are there. The outcome is left open, as long as it is not SOLVED.
  const AskOutcome o =
      read_question(model(), "The car decelerates. What is the average speed over a distance of 100 m in 20 s?");
  EXPECT_NE(text_of(o, "outcome"), "SOLVED") << json_write(o);
  EXPECT_NE(text_of(o, "message").find("the wording 'decelerat' is not read by this reader"), std::string::npos)
      << json_write(o);
}

// Any text gets an outcome object, whatever the model's terms make of it.
TEST(RelationQuestions, RandomTextsAlwaysGetAnOutcome) {
  // Beside the ordinary words there are pieces for the edges: a byte that is not valid UTF-8, a
  // number beyond the range of a double, "nan" with a unit, a negative zero, and a loose "^" and
  // "2" that can turn a preceding value into a power.
  const std::vector<std::string> pieces = {
      "how", "far", "long", "what", "is", "the", "weight", "mass", "speed", "initial", "final", "dropped", "thrown",
      "moon", "from rest", "comes to a stop", "decelerat", "relative to the train", "20 m", "3 m/s^2", "4 s",
      "2 kg", "10 N", "^", "2", "[1, 2]", "?", ".", "-", "'", "\xff", "gravity", "height", "drop", "speeds up",
      "already moving", "after braking", "not", "net force", "acceleration", "1e999 m", "nan s", "-0 kg"};
  std::mt19937_64 rng(0x5EEDu);
  for (int i = 0; i < 3000; ++i) {
    std::string q;
    // Zero to thirteen pieces, so the empty question is among the texts.
    const int n = static_cast<int>(rng() % 14);
    // About one piece in four is joined to the next without a space, which makes words and units
    // that are not in the list, such as "howfar" or "20 m^2".
    for (int k = 0; k < n; ++k) q += pieces[rng() % pieces.size()] + (rng() % 4 ? " " : "");
    const AskOutcome o = read_question(model(), q);
    const std::string outcome = text_of(o, "outcome");
    // INTERNAL_ERROR is accepted as well: what is tested is that the reader returns with one of
    // these named outcomes, not which one.
    EXPECT_TRUE(outcome == "SOLVED" || outcome == "NEEDS_INPUT" || outcome == "INVALID_INPUT" ||
                outcome == "AMBIGUOUS" || outcome == "OUT_OF_SCOPE" || outcome == "UNRECOGNIZED_FORMAT" ||
                outcome == "INTERNAL_ERROR")
        << q;
    // Called for the check inside it, so its result is dropped: a formula answer to a random text
    // must satisfy its relation too.
    if (outcome == "SOLVED" && text_of(o, "kind") == "formula") solved_value(o);
  }
}

}  // namespace
}  // namespace zu
