//===- relation_situation.cpp - The question's situation against the model's terms --===//
//
// The question against the model's terms, once per question: the wordings
// the reader must not trust, the situation the question describes, the
// values it states and the label of the quantity it asks for. Every relation
// hit is then read against this one analysis.
#include <algorithm>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "zu/reader/phrases.h"
#include "zu/reader/relation_terms.h"
#include "zu/reader/word_lists.h"
#include "zu/reader/words.h"
#include "zu/reader/written_values.h"

namespace zu {

namespace {

const JsonValue* terms_member(const Model& model, std::string_view name) {
  return model.terms.is_object() ? model.terms.find(name) : nullptr;
}

// The text elements of an array member; anything else reads as empty.
std::vector<std::string> text_list(const Model& model, std::string_view name) {
  std::vector<std::string> out;
  const JsonValue* v = terms_member(model, name);
  if (!v || !v->is_array()) return out;
  for (const JsonValue& e : v->items())
    if (e.is_string()) out.push_back(e.as_string());
  return out;
}

bool phrase_occurs(std::string_view phrase, std::span<const std::string> words) {
  const std::vector<std::string> p = phrase_words(phrase);
  return occurs_as_run(p, words);
}

// A one-word phrase long enough to be a stem ("decelerat") also matches the
// words it begins; shorter ones ("climb") would catch unrelated words.
bool phrase_occurs_or_prefixes(std::string_view phrase, std::span<const std::string> words) {
  if (phrase_occurs(phrase, words)) return true;
  if (words.empty()) return false;
  const std::vector<std::string> p = phrase_words(phrase);
  if (p.size() != 1 || p[0].size() < PREFIX_PHRASE_MIN) return false;
  return std::any_of(words.begin(), words.end(), [&](const std::string& w) { return w.starts_with(p[0]); });
}

std::string not_read_note(std::string_view phrase) {
  return "the wording '" + std::string(phrase) + "' is not read by this reader";
}

// Wordings the model marks as untrusted each leave a note.
void note_unread_wordings(const Model& model, std::span<const std::string> words, QuestionSituation& s) {
  for (const std::string& p : text_list(model, "unsupported"))
    if (phrase_occurs(p, words)) s.relation_notes.push_back(not_read_note(p));
  for (std::string_view member : {"sign", "refine"})
    for (const std::string& p : text_list(model, member))
      if (phrase_occurs_or_prefixes(p, words)) s.relation_notes.push_back(not_read_note(p));
}

void tag_context_phrases(const Model& model, std::span<const std::string> words, QuestionSituation& s) {
  const JsonValue* context = terms_member(model, "context");
  if (!context || !context->is_array()) return;
  for (const JsonValue& e : context->items()) {
    if (!e.is_object()) continue;
    if (phrase_occurs(e.string_member("phrase"), words)) s.situation_tags.insert(e.string_member("tag"));
  }
}

// Stated values. The exponent of a unit ("m ^ 3") is no value, nor is
// anything a unit reading took.
void read_stated_values(std::span<const Token> tokens, QuestionSituation& s) {
  for (std::size_t i = 0; i < tokens.size();) {
    const Token& t = tokens[i];
    if (t.kind == TokenKind::list) {
      s.relation_notes.push_back("a list of values");
    } else if (t.kind == TokenKind::number && !(i > 0 && tokens[i - 1].raw == "^")) {
      StatedValue v;
      std::size_t taken = 0;
      if (std::optional<UnitReading> unit = read_unit_after(tokens, tokens.size(), i)) {
        v.text = t.raw + " " + unit->unit_text;
        v.dimension = unit->unit.dimension;
        taken = unit->token_count;
      } else {
        v.text = t.raw;
      }
      v.context_words = context_words(tokens, i, taken);
      s.stated_values.push_back(std::move(v));
      i += taken + 1;
      continue;
    }
    ++i;
  }
}

// A stated value of a kind's dimension implies that kind's situation tag.
void tag_stated_kinds(const Model& model, QuestionSituation& s) {
  const JsonValue* kind_tags = terms_member(model, "kind_tags");
  if (!kind_tags || !kind_tags->is_object()) return;
  for (const JsonMember& m : kind_tags->members()) {
    auto kind = model.kinds.find(m.key);
    if (kind == model.kinds.end() || is_dimensionless(kind->second.dimension)) continue;
    const bool stated = std::any_of(s.stated_values.begin(), s.stated_values.end(), [&](const StatedValue& v) {
      return same_dimension(v.dimension, kind->second.dimension);
    });
    if (stated) s.situation_tags.insert(m.value.is_string() ? m.value.as_string() : std::string());
  }
}

void note_role_default_tags(const Model& model, QuestionSituation& s) {
  const JsonValue* role_tags = terms_member(model, "role_default_tags");
  if (!role_tags || !role_tags->is_array()) return;
  for (const JsonValue& e : role_tags->items())
    if (s.situation_tags.contains(e.is_string() ? e.as_string() : std::string()))
      s.relation_notes.push_back("the wording sets which state a stated quantity belongs to");
}

// The asked words; a leading "how" is kept because labels such as "how
// far" name a quantity by it.
void read_asked_words(std::span<const Token> tokens, QuestionSituation& s) {
  const QuestionClause clause = question_clause(tokens);
  if (clause.verb < tokens.size() && tokens[clause.verb].text == "how") s.asked_words.push_back("how");
  for (const std::string& w : asked_phrase(tokens)) {
    std::size_t from = 0;
    while (from <= w.size()) {
      std::size_t dash = w.find('-', from);
      if (dash == std::string::npos) dash = w.size();
      if (dash > from) s.asked_words.push_back(w.substr(from, dash - from));
      from = dash + 1;
    }
  }
  for (const std::string& w : s.asked_words) {
    std::string form = normalize_word(w);
    if (!is_stop_word(form)) s.asked_word_set.insert(std::move(form));
  }
}

// The longest label met in the asked words names the asked quantity; two
// of that length that disagree name none.
std::optional<AskedLabel> find_asked_label(const Model& model, std::span<const std::string> asked_words) {
  struct Label {
    const std::string* phrase;
    const std::string* kind;
    const std::string* role;
  };
  std::vector<Label> labels;
  labels.reserve(model.labels.size());
  for (const auto& [phrase, kr] : model.labels) labels.push_back({&phrase, &kr.first, &kr.second});
  // Sorted so that the first of equal length is the same whatever order the model holds them in.
  std::stable_sort(labels.begin(), labels.end(), [](const Label& a, const Label& b) {
    if (*a.phrase != *b.phrase) return *a.phrase < *b.phrase;
    if (*a.kind != *b.kind) return *a.kind < *b.kind;
    return *a.role < *b.role;
  });
  std::size_t best_count = 0;
  std::optional<AskedLabel> best;
  bool conflict = false;
  for (const Label& l : labels) {
    std::vector<std::string> p = phrase_words(*l.phrase);
    if (p.empty() || p.size() > asked_words.size() || p.size() < best_count || !occurs_as_run(p, asked_words))
      continue;
    if (p.size() > best_count) {
      best_count = p.size();
      best = AskedLabel{std::move(p), *l.kind, *l.role};
      conflict = false;
    } else if (*l.kind != best->kind || *l.role != best->role) {
      conflict = true;
    }
  }
  if (conflict) return std::nullopt;
  return best;
}

// The asked words' normal forms that the asked label does not account for.
void collect_extra_asked_words(QuestionSituation& s) {
  WordSet label_forms;
  if (s.asked_label)
    for (const std::string& w : s.asked_label->words) label_forms.insert(normalize_word(w));
  for (const std::string& f : s.asked_word_set)
    if (!label_forms.contains(f)) s.extra_asked_words.push_back(f);
  std::sort(s.extra_asked_words.begin(), s.extra_asked_words.end());
}

} // namespace

// The steps run in this order because each reads what the earlier ones
// found: kind tags need the stated values, role notes need every tag.
QuestionSituation read_situation(const Model& model, std::span<const Token> tokens) {
  QuestionSituation s;
  const std::vector<std::string> words = question_words(tokens);
  note_unread_wordings(model, words, s);
  tag_context_phrases(model, words, s);
  read_stated_values(tokens, s);
  tag_stated_kinds(model, s);
  note_role_default_tags(model, s);
  read_asked_words(tokens, s);
  s.asked_label = find_asked_label(model, s.asked_words);
  collect_extra_asked_words(s);
  return s;
}

} // namespace zu
