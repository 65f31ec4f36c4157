//===- documented_road.cpp - Answering a question by its documented questions --===//
//
// Answering a question that reads by documented questions: the one reading
// they agree on, a documented refusal, or a choice when they disagree.
#include <algorithm>

#include "zu/base/num.h"
#include "zu/engine/answer.h"
#include "zu/engine/value.h"
#include "zu/reader/asked_output.h"
#include "zu/reader/read_question.h"

namespace zu {
namespace {

const char* const kNotAnswered =
    "This documented question is not answered by the package: see the capability's guide for what it computes.";

// An empty key marks a documented question that no capability answers.
bool keyed(const DocumentedMatch& m) { return !m.question->key.empty(); }

// The "!" keeps refusals apart from capability keys, and answer_documented uses it to leave them
// out of the alternatives.
std::string label_of(const DocumentedMatch& m) { return keyed(m) ? m.question->key : "!" + m.question->outcome; }

// Compares target and values only. Callers that need the same key or outcome must test it
// themselves.
bool agree(const DocumentedMatch& a, const DocumentedMatch& b) {
  return a.question->target == b.question->target && values_equal(a.values, b.values);
}

// The documented target is a starting point: when the key is found among the procedures, the
// output asked for in the typed tokens replaces it.
CandidateReading documented_reading(const Model& model, const DocumentedMatch& m, std::span<const Token> tokens) {
  CandidateReading r;
  r.key = m.question->key;
  r.inputs = m.values;
  r.target = m.question->target;
  if (const Capability* c = find_capability(model.procedures, r.key)) r.target = asked_output(*c, tokens);
  return r;
}

// A keyed match goes to the engine with its values; a refusal is put together here without running
// it.
AskOutcome answer_one(const Model& model, const DocumentedMatch& m, std::span<const Token> tokens) {
  if (keyed(m)) return answer_object(model, documented_reading(model, m, tokens), "form", {});
  // The documented outcome as the form writes it; UNRECOGNIZED_FORMAT when it writes none.
  AskOutcome o = outcome_object(Outcome::UnrecognizedFormat, kNotAnswered);
  if (!m.question->outcome.empty()) o.set("outcome", JsonValue::string(m.question->outcome));
  o.set("reading", JsonValue::string("form"));
  return o;
}

// Stricter than the fit that read_documented_values asks for: white space inside a list counts
// here, so "[1,2]" isn't exact for "[1, 2]". It serves to settle ties between matches.
bool exact(const DocumentedMatch& m, std::span<const Token> core) {
  const std::vector<Token>& t = m.question->tokens;
  if (t.size() != core.size()) return false;
  for (std::size_t i = 0; i < t.size(); ++i)
    if (t[i].raw != core[i].raw) return false;
  return true;
}

// JSON equality where numbers compare by the value they read as: two forms
// of one capability may read the same typed list, one as written ([3, 5])
// and one as its documented floats ([3.0, 5.0]).
bool same_value(const JsonValue& a, const JsonValue& b) {
  if (a.is_number() && b.is_number()) {
    const std::optional<double> x = parse_float_text(a.number_text());
    const std::optional<double> y = parse_float_text(b.number_text());
    // If either number can't be read as a float, the two must be written alike.
    return x && y ? *x == *y : a.number_text() == b.number_text();
  }
  // Arrays are walked here and not handed to json_equal, so that the comparison by value reaches
  // nested numbers too.
  if (a.is_array() && b.is_array()) {
    if (a.items().size() != b.items().size()) return false;
    for (std::size_t i = 0; i < a.items().size(); ++i)
      if (!same_value(a.items()[i], b.items()[i])) return false;
    return true;
  }
  return json_equal(a, b);
}

} // namespace

// Order matters: both readings must list the same symbols in the same places. Values are turned
// into JSON first so that same_value can compare them.
bool values_equal(const std::vector<ReadValue>& a, const std::vector<ReadValue>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i].first != b[i].first) return false;
    if (!same_value(engine_value_to_json(a[i].second), engine_value_to_json(b[i].second))) return false;
  }
  return true;
}

// An empty span agrees with whatever match is given.
bool matches_agree(std::span<const DocumentedMatch> matches, const DocumentedMatch& match) {
  return std::all_of(matches.begin(), matches.end(), [&](const DocumentedMatch& m) {
    return m.question->key == match.question->key && agree(m, match);
  });
}

// Tries the ways to a single answer in turn: a refusal that the engine confirms, then an exactly
// worded question, then full agreement under one label. What none of them settles becomes a
// choice.
AskOutcome answer_documented(const Model& model, std::span<const DocumentedMatch> matches,
                             std::span<const Token> tokens, std::span<const Token> core) {
  std::vector<std::string> labels;
  for (const DocumentedMatch& m : matches) labels.push_back(label_of(m));
  // Sorting is needed because unique drops only neighbouring duplicates. It also puts the
  // alternatives in a fixed order.
  std::sort(labels.begin(), labels.end());
  labels.erase(std::unique(labels.begin(), labels.end()), labels.end());

  std::vector<DocumentedMatch> with_key, without_key;
  for (const DocumentedMatch& m : matches) (keyed(m) ? with_key : without_key).push_back(m);
  if (!with_key.empty() && !without_key.empty()) {
    // A documented refusal that a keyed reading also gives: answer with the
    // reading, which says why in the engine's words.
    const std::string& x = without_key.front().question->outcome;
    const bool one_outcome = std::all_of(without_key.begin(), without_key.end(),
                                         [&](const DocumentedMatch& m) { return m.question->outcome == x; });
    // The engine is asked only if the refusals share one written outcome other than solved and the
    // keyed matches share key, target and values.
    if (one_outcome && !x.empty() && parse_outcome(x) != Outcome::Solved && matches_agree(with_key, with_key.front())) {
      AskOutcome o = answer_object(model, documented_reading(model, with_key.front(), tokens), "form", {});
      const JsonValue* outcome = o.find("outcome");
      // The engine's answer counts only if it ends in the documented outcome; otherwise it is
      // dropped and the steps below decide.
      if (outcome && outcome->is_string() && outcome->as_string() == x) return o;
    }
  }

  // Different labels compete here. If the typed words equal a documented question of one
  // capability and only fit that of another, the exact one wins, provided all the exact matches
  // say the same.
  if (labels.size() >= 2) {
    std::vector<const DocumentedMatch*> exact_matches;
    for (const DocumentedMatch& m : matches)
      if (exact(m, core)) exact_matches.push_back(&m);
    if (!exact_matches.empty()) {
      const DocumentedMatch& first = *exact_matches.front();
      const bool same = std::all_of(exact_matches.begin(), exact_matches.end(), [&](const DocumentedMatch* m) {
        return m->question->key == first.question->key && m->question->outcome == first.question->outcome &&
               agree(*m, first);
      });
      if (same) return answer_one(model, first, tokens);
    }
  }
  // One label alone isn't enough: two forms of one capability that read different values or
  // targets still end in a choice. The size test comes first, so front() isn't reached with no
  // matches.
  if (labels.size() == 1 &&
      std::all_of(matches.begin(), matches.end(), [&](const DocumentedMatch& m) { return agree(m, matches.front()); }))
    return answer_one(model, matches.front(), tokens);

  std::vector<std::string> keys;
  // Refusals are left out, as they have no capability to choose.
  for (const std::string& l : labels)
    if (!l.starts_with("!")) keys.push_back(l);
  AskOutcome o = outcome_object(Outcome::Ambiguous,
                                "This question matches documented questions of different capabilities, or reads its "
                                "values differently: choose one.");
  o.set("alternatives", alternative_entry(model, keys));
  o.set("reading", JsonValue::string("form"));
  return o;
}

} // namespace zu
