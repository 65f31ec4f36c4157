//===- choose.cpp - Choosing among the readings of a question -------------===//

#include "zu/reader/choose.h"

#include <algorithm>

#include "zu/base/text.h"
#include "zu/reader/phrases.h"
#include "zu/reader/words.h"

namespace zu {
// Turns the ranked readings of a question into one outcome: an answer, a request to choose, or out
// of scope. choose_reading takes a list already sorted as reading_order sorts it, best score first
// and equal scores by key, and treats the front as the top reading. The first complete reading is
// the candidate to answer. rival_readings looks below it for complete readings that come close,
// and is_sibling_reading decides whether a higher incomplete reading asks for the same quantity.
// Both compare quantities through asked_quantity_words.
bool reading_order(const CandidateReading& a, const CandidateReading& b) {
  if (a.score != b.score) return a.score > b.score;
  return a.key < b.key;
}

// Filters in place and keeps the order of what remains. With no relations, none_of holds for each
// reading, so the list ends up empty.
void keep_relation_readings(std::vector<CandidateReading>& readings, const std::vector<Relation>& relations) {
  std::erase_if(readings, [&](const CandidateReading& r) {
    return std::none_of(relations.begin(), relations.end(), [&](const Relation& rel) { return rel.key == r.key; });
  });
}

// The quantity is the normalized head of the noun phrase that opens the target output's meaning.
// The result is nullopt when the target, capability, output or head is missing, and callers count
// that as no match, so two unknown quantities are not taken as equal.
std::optional<std::vector<std::string>> asked_quantity_words(const Model& model, const CandidateReading& reading) {
  if (!reading.target) return std::nullopt;
  const Capability* c = find_capability(model.procedures, reading.key);
  if (!c) return std::nullopt;
  const CapabilityOutput* output = nullptr;
  for (const CapabilityOutput& o : c->outputs) {
    if (o.symbol == *reading.target) {
      output = &o;
      break;
    }
  }
  if (!output) return std::nullopt;
  const std::vector<Token> tokens = tokenize_question(output->meaning);
  std::vector<std::string> words;
  for (const std::string& h : read_noun_phrase(tokens, 0, tokens.size()).head) words.push_back(normalize_word(h));
  if (words.empty()) return std::nullopt;
  return words;
}

// The pointers refer into the given readings, which must outlive the result unchanged.
std::vector<const CandidateReading*> rival_readings(const Model& model, std::span<const CandidateReading> readings,
                                                    std::size_t at) {
  const CandidateReading& f = readings[at];
  std::vector<const CandidateReading*> out;
  // The outer optional tells whether the words were computed, the inner one whether there are any,
  // so an empty result is not looked up again.
  std::optional<std::optional<std::vector<std::string>>> f_words;  // computed on first need
  for (std::size_t i = at + 1; i < readings.size(); ++i) {
    const CandidateReading& c = readings[i];
    if (!c.complete()) continue;
    // Against a score of 6, a 5.5 is a rival whatever it asks for (6.6 >= 6). A 4 misses this
    // bound (4.8) but reaches the doubled one (8), so it counts only when it asks for the same
    // target symbol or the same quantity words.
    if (c.score * 1.2f >= f.score) {
      out.push_back(&c);
      continue;
    }
    const bool twice_reaches = c.score * 2.0f >= f.score;
    if (c.target && f.target && *c.target == *f.target) {
      if (twice_reaches) out.push_back(&c);
      continue;
    }
    if (!f_words) f_words = asked_quantity_words(model, f);
    const auto c_words = asked_quantity_words(model, c);
    if (*f_words && c_words && **f_words == *c_words && twice_reaches) out.push_back(&c);
  }
  return out;
}

bool is_sibling_reading(const Model& model, const QuestionIndex& index, const CandidateReading& first,
                        const CandidateReading& top) {
  const Capability* c = find_capability(model.procedures, first.key);
  if (!c) return false;
  const std::vector<std::string> siblings = sibling_capabilities(index, *c);
  if (std::find(siblings.begin(), siblings.end(), top.key) == siblings.end()) return false;
  const auto top_words = asked_quantity_words(model, top);
  const auto first_words = asked_quantity_words(model, first);
  return top_words && first_words && *top_words == *first_words;
}

// Each hit's entry is an index into index.entries, so the hits must belong to this index.
std::vector<std::string> hit_keys(std::span<const SearchHit> hits, std::size_t count, const QuestionIndex& index) {
  std::vector<std::string> keys;
  for (std::size_t i = 0; i < std::min(count, hits.size()); ++i) keys.push_back(index.entries[hits[i].entry].key);
  return keys;
}

AskOutcome choose_reading(const Model& model, const std::vector<CandidateReading>& readings,
                          std::span<const SearchHit> hits, const std::vector<std::string>& relation_notes,
                          const QuestionIndex& index) {
  constexpr std::size_t kAlternatives = 4;
  if (readings.empty()) {
    const std::string notes = relation_notes.empty() ? "" : " (" + join(relation_notes, "; ") + ")";
    AskOutcome o = outcome_object(
        Outcome::OutOfScope,
        "No capability of this model reads this question" + notes + ". Search the capabilities, or use a documented example.");
    o.set("alternatives", alternative_entry(model, hit_keys(hits, kAlternatives, index)));
    return o;
  }
  const CandidateReading& top = readings.front();
  std::size_t f_at = readings.size();
  for (std::size_t i = 0; i < readings.size(); ++i) {
    if (readings[i].complete()) {
      f_at = i;
      break;
    }
  }
  // With no complete reading, the top one is still passed on, with up to four readings of other
  // keys as alternatives.
  if (f_at == readings.size()) {
    std::vector<std::string> others;
    for (std::size_t i = 1; i < readings.size() && others.size() < kAlternatives; ++i)
      if (readings[i].key != top.key) others.push_back(readings[i].key);
    return answer_object(model, top, "reader", alternative_entry(model, others).items());
  }
  const CandidateReading& f = readings[f_at];
  const std::vector<const CandidateReading*> rivals = rival_readings(model, readings, f_at);
  if (!rivals.empty()) {
    std::vector<std::string> keys;
    for (const CandidateReading* r : rivals) keys.push_back(r->key);
    std::vector<JsonValue> alternatives = alternative_entry(model, keys).items();
    // Added after the alternatives are built, so the message names f first while the alternatives
    // hold only its rivals.
    keys.insert(keys.begin(), f.key);
    return ambiguous_object(model, f, std::move(alternatives),
                            "This question can be read by several capabilities (" + join(keys, ", ") + "): choose one.");
  }
  if (f.key == top.key) return answer_object(model, f, "reader", {});
  // With f at 5 and top at 7, 7.5 > 7 lets the complete reading win unless the two are siblings.
  // At 4 it reaches only 6, and the user has to choose.
  if (f.score * 1.5f > top.score && !is_sibling_reading(model, index, f, top)) return answer_object(model, f, "reader", {});
  return ambiguous_object(model, top, alternative_entry(model, {f.key}).items(),
                          "This could be " + capability_label(model, top.key).first + " or " +
                              capability_label(model, f.key).first + ": choose one.");
}

} // namespace zu
