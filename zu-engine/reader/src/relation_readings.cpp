//===- relation_readings.cpp - Each relation hit read against the question --===//
//
// Each relation hit read against the question's situation: which quantity
// is asked for, where the stated values go, what the wording implies, what
// is still needed and what cannot be trusted. A relation the question does
// not fit gives no reading at all rather than a guess.
#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "zu/base/json.h"
#include "zu/base/num.h"
#include "zu/reader/assignment.h"
#include "zu/reader/relation_terms.h"
#include "zu/reader/word_lists.h"
#include "zu/reader/words.h"
#include "zu/reader/written_values.h"
#include "zu/base/text.h"

namespace zu {

namespace {

const Relation* relation_of(const Model& model, std::string_view key) {
  for (const Relation& r : model.relations)
    if (r.key == key) return &r;
  return nullptr;
}

WordSet word_set(std::string_view text) {
  WordSet out;
  for (std::string& w : content_words(text)) out.insert(std::move(w));
  return out;
}


void add_part_forms(WordSet& set, std::string_view text) {
  std::size_t from = 0;
  while (from <= text.size()) {
    std::size_t cut = text.find('_', from);
    if (cut == std::string_view::npos) cut = text.size();
    if (cut > from) set.insert(normalize_word(text.substr(from, cut - from)));
    from = cut + 1;
  }
}

// An "implied" entry's number; NaN when it is missing, not a number or
// beyond the double range.
double implied_value(const JsonValue& entry) {
  const JsonValue* v = entry.find("value");
  if (!v || !v->is_number()) return std::nan("");
  std::optional<double> d = json_number_to_double(v->number_text());
  return d && std::isfinite(*d) ? *d : std::nan("");
}

std::string role_of(const JsonValue& entry) {
  std::string role = entry.string_member("role");
  return role.empty() ? "plain" : role;
}

bool has_tag(const QuestionSituation& s, const std::vector<std::string>& tags) {
  return std::any_of(tags.begin(), tags.end(), [&](const std::string& t) { return s.situation_tags.contains(t); });
}

const QuantityKind* kind_of(const Model& model, const std::string& name) {
  auto it = model.kinds.find(name);
  return it == model.kinds.end() ? nullptr : &it->second;
}

// The reading of one relation, or nothing when the question does not fit it.
std::optional<CandidateReading> read_relation(const Model& model, const QuestionIndex& index,
                                              const Relation& relation, const QuestionSituation& s,
                                              std::span<const std::string> words, float score) {
  if (!s.asked_label) return std::nullopt;
  const AskedLabel& label = *s.asked_label;
  CandidateReading r;
  r.key = relation.key;
  r.score = score;

  // The asked quantity: the one symbol of the label's kind and role, or the
  // one whose description shares most words with the question's asked words.
  std::vector<const RelationSymbol*> matching;
  for (const RelationSymbol& sym : relation.symbols)
    if (sym.kind == label.kind && (label.role == "plain" || sym.role == label.role)) matching.push_back(&sym);
  if (matching.empty()) return std::nullopt;
  const RelationSymbol* target = matching.front();
  if (matching.size() > 1) {
    std::vector<std::pair<std::size_t, const RelationSymbol*>> counted;
    for (const RelationSymbol* sym : matching) counted.emplace_back(common_count(word_set(sym->desc), s.asked_word_set), sym);
    std::stable_sort(counted.begin(), counted.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    if (counted[0].first == 0 || counted[0].first == counted[1].first) return std::nullopt;
    target = counted[0].second;
  }
  r.target = target->name;

  for (const std::string& tag : relation.requires_)
    if (!s.situation_tags.contains(tag)) r.doubt.push_back("the situation '" + underscores_as_spaces(tag) + "' is not stated");
  if (has_tag(s, relation.excludes)) return std::nullopt;

  std::vector<const RelationSymbol*> others;
  for (const RelationSymbol& sym : relation.symbols)
    if (sym.name != target->name) others.push_back(&sym);

  // The stated values onto the other quantities: only a quantity of the
  // value's own dimension can take it, and the words around the value pick
  // among those.
  std::vector<WordSet> symbol_words;
  for (const RelationSymbol* sym : others) {
    WordSet set = word_set(sym->desc);
    for (const auto& [phrase, kr] : model.labels)
      if (kr.first == sym->kind && kr.second == sym->role)
        for (std::string& w : content_words(phrase)) set.insert(std::move(w));
    symbol_words.push_back(std::move(set));
  }
  std::vector<std::vector<float>> scores(s.stated_values.size(), std::vector<float>(others.size(), 0.0f));
  if (!others.empty() && !model.kinds.empty())
    for (std::size_t v = 0; v < s.stated_values.size(); ++v) {
      const Dimension& dim = s.stated_values[v].dimension;
      auto fits = [&](const RelationSymbol* sym) {
        const QuantityKind* k = kind_of(model, sym->kind);
        return k && same_dimension(k->dimension, dim);
      };
      const auto fitting = static_cast<std::size_t>(std::count_if(others.begin(), others.end(), fits));
      for (std::size_t j = 0; j < others.size(); ++j) {
        if (!fits(others[j])) continue;
        float cell = context_score(s.stated_values[v].context_words, symbol_words[j], index.word_weight);
        if (fitting == 1) cell += SINGLE_DIMENSION_BONUS;
        scores[v][j] = cell;
      }
    }
  const Assignment placed = assign_values(scores, RELATION_ASSIGN_MARGIN);
  if (!placed.free_rows.empty()) return std::nullopt;
  std::unordered_map<std::string, std::string> bound;
  for (const auto& [v, j] : placed.pairs) bound[others[j]->name] = s.stated_values[v].text;

  // Values the wording implies fill quantities nothing was stated for.
  if (model.terms.is_object())
    if (const JsonValue* implied = model.terms.find("implied"); implied && implied->is_array())
      for (const JsonValue& e : implied->items()) {
        if (!e.is_object()) continue;
        const std::vector<std::string> phrase = phrase_words(e.string_member("phrase"));
        if (!occurs_as_run(phrase, words)) continue;
        const std::string kind = e.string_member("kind"), role = role_of(e);
        for (const RelationSymbol* sym : others)
          if (sym->kind == kind && sym->role == role && !bound.contains(sym->name)) {
            bound[sym->name] = float_repr(implied_value(e)) + " " + e.string_member("unit");
            break;
          }
      }

  // A default stands in unless the situation rules it out.
  for (const RelationSymbol* sym : others)
    if (!bound.contains(sym->name) && (!sym->default_value || has_tag(s, sym->default_value->unless)))
      r.needs.push_back(sym->name);
  for (const RelationSymbol& sym : relation.symbols)
    if (auto it = bound.find(sym.name); it != bound.end()) r.inputs.emplace_back(sym.name, EngineValue::text(it->second));
  r.doubt.insert(r.doubt.end(), s.relation_notes.begin(), s.relation_notes.end());

  // An asked word the target does not account for may change what is asked.
  WordSet target_words = word_set(target->desc);
  add_part_forms(target_words, target->kind);
  add_part_forms(target_words, target->role);
  for (const std::string& w : s.extra_asked_words) {
    if (target_words.contains(w) || is_generic_or_list_word(w)) continue;
    r.doubt.push_back("the asked '" + w + "' is not part of " + target->desc);
    break;
  }
  return r;
}

} // namespace

RelationReadings apply_terms(const Model& model, const QuestionIndex& index, std::span<const Token> tokens,
                             std::span<const SearchHit> hits) {
  const QuestionSituation s = read_situation(model, tokens);
  const std::vector<std::string> words = question_words(tokens);
  RelationReadings out;
  for (std::size_t i = 0; i < hits.size() && i < RELATION_HIT_LIMIT; ++i) {
    const Relation* relation = relation_of(model, index.entries[hits[i].entry].key);
    if (!relation) continue;
    if (std::optional<CandidateReading> r = read_relation(model, index, *relation, s, words, hits[i].score))
      out.readings.push_back(std::move(*r));
  }
  out.notes = s.relation_notes;
  if (!s.asked_label) out.notes.push_back("the asked quantity is not named");
  return out;
}

} // namespace zu
