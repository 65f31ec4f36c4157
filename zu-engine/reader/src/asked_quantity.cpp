//===- asked_quantity.cpp - Bound inputs, needs and the asked output of a reading --===//
//
// The second phase of reading a question against one capability: the bound
// inputs in order, what is still needed, the asked output, and the tests
// that keep a reading from being solved when the question says something
// this capability does not read (a qualifier of the result left unsaid, a
// word of another capability, an operation on the result, an input asked
// for as if it were a result).
#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <string_view>

#include "char_class.h"
#include "statement_shape.h"
#include "zu/base/utf8.h"
#include "zu/runtime/messages.h"
#include "zu/reader/asked_output.h"
#include "zu/reader/lexicon.h"
#include "zu/reader/binder.h"
#include "zu/reader/phrases.h"
#include "zu/reader/word_lists.h"
#include "zu/reader/word_sets.h"
#include "zu/reader/words.h"

namespace zu {
namespace {

// Words that ask for arithmetic on a result rather than for the result.
constexpr std::array<std::string_view, 30> OPERATION_WORDS = {
    "divided",  "divide",   "ratio",      "times",      "plus",     "minus",     "multiplied", "multiply",
    "product",  "squared",  "square",     "root",       "twice",    "double",    "triple",     "half",
    "adding",   "add",      "subtract",   "subtracting", "difference", "quotient", "reciprocal", "inverse",
    "percent",  "percentage", "fraction", "proportion", "total",    "combined",
};

bool is_operation_word(std::string_view w) {
  return std::find(OPERATION_WORDS.begin(), OPERATION_WORDS.end(), w) != OPERATION_WORDS.end();
}

bool is_left_out(std::string_view w) { return is_stop_word(w) || is_generic_or_list_word(w); }

void add_all(WordSet& set, std::string_view text) {
  for (std::string& w : content_words(text)) set.insert(std::move(w));
}

void add_symbol_forms(WordSet& set, std::string_view symbol, bool with_parts) {
  const std::string lower = lower_text(symbol);
  if (with_parts)
    for (std::string& p : symbol_part_forms(lower)) set.insert(std::move(p));
  set.insert(normalize_word(lower));
}

// Written in capitals and digits only, at least two characters: "SCS", "CN2".
bool is_capitals(std::string_view raw, bool need_letter) {
  if (utf8_length(raw) < 2) return false;
  bool letter = false;
  for (std::size_t i = 0; i < raw.size();) {
    const char32_t c = utf8_next(raw, i);
    if (is_ascii_digit(c)) continue;
    if (!is_upper_char(c)) return false;
    letter = letter || is_ascii_letter_char(c) || (c >= 0xAA && is_letter_char(c));
  }
  return letter || !need_letter;
}

// The tokens of a unit read after a number or a list belong to that
// value, not to what is asked: the "km" of "1.5 km of 250 mm pipe", the
// "/" of "m^3/s", the "m3" of "[2000, 1500] m3/day".
std::vector<bool> unit_tokens(std::span<const Token> tokens) {
  std::vector<bool> out(tokens.size(), false);
  for (std::size_t n = 0; n < tokens.size(); ++n) {
    if (tokens[n].kind != TokenKind::number && tokens[n].kind != TokenKind::list) continue;
    if (const auto u = read_unit_after(tokens, tokens.size(), n))
      for (std::size_t k = 1; k <= u->token_count; ++k) out[n + k] = true;
  }
  return out;
}

// A word of the question this capability does not mention, and the token
// that writes it.
struct Unmentioned {
  std::string word;
  std::size_t token = 0;
};

// Which words of a question one capability mentions, by its index entry.
class Mentions {
 public:
  Mentions(const QuestionIndex& index, const Capability& capability) : index_(index), capability_(capability) {
    threshold_ = std::log(static_cast<float>(index_.entries.size()) / 15.0f + 1.0f);
    for (const IndexEntry& e : index_.entries) {
      if (e.key == capability_.key) {
        entry_ = &e;
        break;
      }
    }
  }

  // A word weighed at least the threshold: found in few entries.
  bool specific(const std::string& w) const {
    auto it = index_.word_weight.find(w);
    return it != index_.word_weight.end() && it->second >= threshold_;
  }

  // The first word the question asks about that this capability does not
  // mention: a symbol-like word anywhere, or in the question clause an
  // operation, a symbol of arithmetic, or a word few capabilities use.
  // None without the capability's index entry.
  // `unit_token`: unit_tokens of the tokens.
  std::optional<Unmentioned> first_unmentioned(std::span<const Token> tokens, const std::vector<bool>& unit_token) const {
    if (!entry_) return std::nullopt;
    for (std::size_t i = 0; i < tokens.size(); ++i) {
      const Token& t = tokens[i];
      if (t.kind != TokenKind::word || unit_token[i] || !is_capitals(t.raw, true)) continue;
      const std::string w = normalize_word(t.text);
      if (index_.word_weight.contains(w) && !mentioned(w) && !own_symbol(w)) return Unmentioned{w, i};
    }
    const QuestionClause c = question_clause(tokens);
    for (std::size_t i = c.verb; i < c.end && i < tokens.size(); ++i) {
      const Token& t = tokens[i];
      if (t.kind == TokenKind::symbol) {
        if (!unit_token[i] && t.raw.size() == 1 && std::string_view("/+*|").find(t.raw) != std::string_view::npos)
          return Unmentioned{t.raw, i};
        continue;
      }
      if (t.kind != TokenKind::word || unit_token[i]) continue;
      const bool symbolic = is_capitals(t.raw, false);
      for (const std::string& x : hyphen_part_forms(without_apostrophes(t.text))) {
        // The words a plain statement is written with ask about nothing.
        if (is_stop_word(x) || utf8_length(x) < 2 || mentioned(x) || own_symbol(x) || is_statement_word(x)) continue;
        if (symbolic || is_operation_word(x) || specific(x)) return Unmentioned{x, i};
      }
    }
    return std::nullopt;
  }

 private:
  bool mentioned(const std::string& w) const {
    if (entry_has_word(*entry_, w)) return true;
    // The words of its things are its words: a culvert is its pipe. (Read
    // when first asked: most questions never ask.)
    if (!things_) {
      things_.emplace();
      for (const CapabilityThing& thing : capability_.things) {
        for (std::string& f : content_words(thing.name)) things_->insert(std::move(f));
        for (const std::string& w : thing.words)
          for (std::string& f : content_words(w)) things_->insert(std::move(f));
      }
    }
    if (things_->contains(w)) return true;
    // A kind of one of its things ("sewer": a pipe).
    for (std::string_view kind : kinds_of(w))
      for (const CapabilityThing& thing : capability_.things)
        if (thing.name == kind) return true;
    return false;
  }

  // The capability's own input symbols ("beta" of a thrust on a wall).
  bool own_symbol(const std::string& w) const {
    for (const CapabilityInput& in : capability_.inputs)
      if (normalize_word(lower_text(in.symbol)) == w) return true;
    return false;
  }

  const QuestionIndex& index_;
  const Capability& capability_;
  float threshold_ = 0.0f;
  const IndexEntry* entry_ = nullptr;
  mutable std::optional<WordSet> things_;
};

// The values written right beside the word at `at` (before it, with their
// unit, or right after it): a word the reader cannot follow there may say
// what the value is. A number not read whole, or written with a unit the
// reader cannot read, has a doubt of its own and is left out.
std::vector<std::size_t> values_beside(std::span<const Token> tokens, const std::vector<bool>& unit_token,
                                       std::size_t at) {
  std::vector<std::size_t> out;
  if (tokens[at].kind != TokenKind::word) return out;
  const auto is_value = [&](std::size_t k) {
    if (tokens[k].kind == TokenKind::list) return true;
    return tokens[k].kind == TokenKind::number && !std::isnan(tokens[k].value) &&
           !unreadable_unit_after(tokens, tokens.size(), k, read_unit_after(tokens, tokens.size(), k));
  };
  // The value before: the first token before the unit's tokens (the "1"
  // of "4 1/h" is its unit's, the "3" of "m^3" too).
  std::size_t n = at;
  while (n > 0 && unit_token[n - 1]) --n;
  if (n > 0) {
    --n;
    const std::optional<UnitReading> unit =
        tokens[n].kind == TokenKind::number ? read_unit_after(tokens, tokens.size(), n) : std::nullopt;
    if (n + 1 + (unit ? unit->token_count : 0) == at && is_value(n)) out.push_back(n);
  }
  if (at + 1 < tokens.size() && is_value(at + 1)) out.push_back(at + 1);
  return out;
}

// Words that say which measure a value is ("3 m wide", "2 m apart"): the
// reader follows them, whether or not the model writes them.
constexpr std::string_view MEASURE_WORDS[] = {"long", "wide", "broad", "deep", "high",
                                              "tall", "thick", "far",  "apart"};

// The values right beside a word the reader does not know at all ("3 m
// fluffy", "zorbly 3 m"), with that word as written. A word that names the
// next statement, a unit's word and a measure word are left out.
std::vector<UnplacedValue> values_beside_unknown_words(std::span<const Token> tokens, const std::vector<bool>& unit_token,
                                                       const QuestionIndex& index) {
  std::vector<UnplacedValue> out;
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    if (tokens[i].kind != TokenKind::word || unit_token[i] || knows_word(tokens[i], &index)) continue;
    if (std::find(std::begin(MEASURE_WORDS), std::end(MEASURE_WORDS), tokens[i].text) != std::end(MEASURE_WORDS))
      continue;
    if (names_next_statement(tokens, tokens.size(), i)) continue;
    for (std::size_t n : values_beside(tokens, unit_token, i)) {
      if (std::none_of(out.begin(), out.end(), [&](const UnplacedValue& u) { return u.token == n; }))
        out.push_back({n, tokens[i].raw});
    }
  }
  return out;
}

class Finisher {
 public:
  Finisher(const Model& model, const QuestionIndex& index, const Capability& capability, std::span<const Token> tokens,
           StatedValues&& stated, std::optional<Unmentioned> unmentioned)
      : model_(model),
        index_(index),
        capability_(capability),
        tokens_(tokens),
        stated_(std::move(stated)),
        unmentioned_(std::move(unmentioned)) {}

  CandidateReading run() && {
    r_.key = stated_.key;
    r_.unread = stated_.unread;
    r_.doubt = std::move(stated_.doubt);
    r_.value_doubts = r_.doubt.size();
    for (const std::string& w : question_words(tokens_)) question_forms_.insert(normalize_word(w));
    inputs_and_needs();
    r_.target = asked_output(capability_, tokens_);
    if (!r_.target) report("the question does not name a result this capability gives");
    for (const CapabilityOutput& o : capability_.outputs) {
      if (r_.target && o.symbol == *r_.target) {
        target_output_ = &o;
        break;
      }
    }
    qualifier_of_target();
    unknown_words();
    sibling_words();
    asked_phrase_and_bonus();
    asked_head_words();
    asked_of_part();
    return std::move(r_);
  }

 private:
  void report(std::string text) { r_.doubt.push_back(std::move(text)); }

  void inputs_and_needs() {
    for (const CapabilityInput& in : capability_.inputs) {
      if (auto it = stated_.bindings.find(in.symbol); it != stated_.bindings.end()) {
        r_.inputs.emplace_back(in.symbol, it->second);
      } else if (in.required) {
        r_.needs.push_back(in.symbol);
      } else if (in.type != "choice") {
        for (const std::string& w : content_words(in.meaning)) {
          if (is_generic_or_list_word(w)) continue;
          if (question_forms_.contains(w) && mentions_.specific(w)) {
            report(fill(fill("the question mentions '{}' of the optional input {}, which is not read", w), in.symbol));
            break;
          }
        }
      }
    }
  }

  // "critical depth": the question must say "critical" too.
  void qualifier_of_target() {
    if (!target_output_) return;
    const std::vector<Token> meaning = tokenize_question(target_output_->meaning);
    const NounPhrase m = read_noun_phrase(meaning, 0, meaning.size());
    if (m.head.size() < 2) return;
    for (std::size_t i = 0; i + 1 < m.head.size(); ++i) {
      NewContentWords unsaid = new_content_words(hyphen_part_forms(m.head[i]), question_forms_);
      if (const std::string* p = unsaid.next()) {
        report(fill("the result is the '{}' one, which the question does not say", *p));
        return;
      }
    }
  }

  void unknown_words() {
    if (unmentioned_)
      report(fill("the question asks about '{}', which this capability does not mention", unmentioned_->word));
  }

  // "Rankine active ... on a wall" against "Rankine passive ...": the
  // question must say one of the words the sibling's name lacks.
  void sibling_words() {
    const std::vector<std::string> siblings = sibling_capabilities(index_, capability_);
    if (siblings.size() < 2) return;
    WordSet plain_forms, hyphenated;
    for (const Token& t : tokens_) {
      if (t.kind != TokenKind::word) continue;
      std::string w = without_apostrophes(t.text);
      if (t.text.find('-') == std::string::npos)
        plain_forms.insert(normalize_word(w));
      else
        hyphenated.insert(std::move(w));
    }
    const std::vector<SourcedWord> own = sourced_content_words(capability_.name);
    std::size_t examined = 0;
    for (const std::string& k : siblings) {
      if (k == capability_.key) continue;
      if (examined == 64) break;
      ++examined;
      const Capability* sibling = find_capability(model_.procedures, k);
      if (!sibling) continue;
      WordSet theirs;
      for (SourcedWord& s : sourced_content_words(sibling->name)) theirs.insert(std::move(s.word));
      std::vector<SourcedWord> d;
      for (const SourcedWord& s : own)
        if (theirs.empty() || !theirs.contains(s.word)) d.push_back(s);
      if (d.empty()) continue;
      std::stable_sort(d.begin(), d.end(), [](const SourcedWord& a, const SourcedWord& b) {
        if (a.word != b.word) return a.word < b.word;
        if (a.source.has_value() != b.source.has_value()) return !a.source.has_value();
        return a.source && *a.source < *b.source;
      });
      const bool said = std::any_of(d.begin(), d.end(), [&](const SourcedWord& s) {
        if (s.source) return plain_forms.contains(s.word) || hyphenated.contains(*s.source);
        return question_forms_.contains(s.word);
      });
      if (!said) {
        report(fill(fill("the question does not say '{}', which tells this capability from {}", d.front().word), sibling->name));
        return;
      }
    }
  }

  void asked_phrase_and_bonus() {
    const QuestionClause c = question_clause(tokens_);
    const std::size_t verb =
        c.verb < tokens_.size() && tokens_[c.verb].kind == TokenKind::word && is_question_verb(tokens_[c.verb].text) ? 1 : 0;
    if (!asked_phrase(tokens_).empty()) asked_ = read_noun_phrase(tokens_, c.verb + verb, c.end);
    if (asked_.head.empty()) report("the question does not say which quantity it asks for");
    for (const std::string& w : asked_.head) add_content_word(asked_forms_, w);
    for (const std::string& w : asked_.of_part) add_content_word(asked_forms_, w);
    if (!r_.target) return;
    WordSet target_words;
    for (const CapabilityOutput& o : capability_.outputs) {
      if (o.symbol != *r_.target) continue;
      add_all(target_words, o.meaning);
      add_symbol_forms(target_words, o.symbol, false);
    }
    const std::size_t c_count = common_count(asked_forms_, target_words);
    r_.bonus = static_cast<float>(c_count) + (*r_.target == capability_.primary ? 1.5f : 0.0f);
    for (const CapabilityInput& in : capability_.inputs) {
      if (common_count(asked_forms_, input_words(in)) > c_count) {
        report(fill("the asked quantity is the input {}", in.symbol));
        return;
      }
    }
  }

  void asked_head_words() {
    WordSet words;
    add_all(words, capability_.name);
    add_all(words, capability_.topic);
    for (const std::string& k : capability_.keywords) add_all(words, k);
    if (target_output_) {
      add_all(words, target_output_->meaning);
      add_symbol_forms(words, target_output_->symbol, true);
    }
    for (const std::string& h : asked_.head) {
      const std::string w = normalize_word(h);
      if (is_left_out(w)) continue;
      if (utf8_length(w) < 3) {
        report(fill("the asked quantity is written as the symbol '{}'", w));
        return;
      }
      if (words.contains(w)) continue;
      if (h.find('-') == std::string::npos) {
        report(fill("the asked '{}' is not a word of this capability", w));
        return;
      }
      for (const std::string& x : hyphen_part_forms(h)) {
        if (utf8_length(x) >= 3 && !is_left_out(x) && !words.contains(x)) {
          report(fill("the asked '{}' is not a word of this capability", w));
          return;
        }
      }
    }
  }

  // "the velocity of the pump": the capability must name a pump somewhere.
  void asked_of_part() {
    if (asked_.of_part.empty()) return;
    WordSet named;
    add_all(named, capability_.name);
    for (const CapabilityOutput& o : capability_.outputs) {
      add_all(named, o.meaning);
      add_symbol_forms(named, o.symbol, false);
    }
    for (const CapabilityInput& in : capability_.inputs) {
      add_all(named, in.meaning);
      add_symbol_forms(named, in.symbol, false);  // "the thrust for phi = 30": its own symbol
    }
    for (const std::string& k : capability_.keywords) add_all(named, k);
    for (const std::string& word : asked_.of_part) {
      for (const std::string& x : hyphen_part_forms(word)) {
        if (is_left_out(x)) continue;
        if (!named.contains(x)) {
          report(fill("the question asks about a result of '{}', which this capability does not name", x));
          return;
        }
      }
    }
  }

  const Model& model_;
  const QuestionIndex& index_;
  const Capability& capability_;
  std::span<const Token> tokens_;
  StatedValues stated_;
  CandidateReading r_;
  std::optional<Unmentioned> unmentioned_;
  Mentions mentions_{index_, capability_};
  WordSet question_forms_;
  const CapabilityOutput* target_output_ = nullptr;
  NounPhrase asked_;
  WordSet asked_forms_;
};

} // namespace

QuestionStatements read_question_statements(const QuestionIndex& index, std::span<const Token> tokens) {
  // The finishing tests see each value as one token, as the binder does,
  // and no mark that only formats a statement.
  QuestionStatements out;
  out.tokens = read_written_forms(statement_tokens(tokens), &index).tokens;
  out.unit_token = unit_tokens(out.tokens);
  out.beside_unknown = values_beside_unknown_words(out.tokens, out.unit_token, index);
  return out;
}

CandidateReading bind_values(const Model& model, const QuestionIndex& index, const Capability& capability,
                             const QuestionStatements& statements) {
  const std::vector<Token>& tokens = statements.tokens;
  // A value right beside the word this capability does not follow is not
  // placed: that word may say what the value is.
  std::optional<Unmentioned> unmentioned = Mentions(index, capability).first_unmentioned(tokens, statements.unit_token);
  std::vector<UnplacedValue> unplaced = statements.beside_unknown;
  if (unmentioned)
    for (std::size_t n : values_beside(tokens, statements.unit_token, unmentioned->token))
      if (std::none_of(unplaced.begin(), unplaced.end(), [&](const UnplacedValue& u) { return u.token == n; }))
        unplaced.push_back({n, unmentioned->word});
  std::sort(unplaced.begin(), unplaced.end(),
            [](const UnplacedValue& a, const UnplacedValue& b) { return a.token < b.token; });
  StatedValues stated = bind_stated_values(model, index, capability, tokens, unplaced);
  return Finisher(model, index, capability, tokens, std::move(stated), std::move(unmentioned)).run();
}

CandidateReading bind_values(const Model& model, const QuestionIndex& index, const Capability& capability,
                             std::span<const Token> tokens) {
  return bind_values(model, index, capability, read_question_statements(index, tokens));
}

} // namespace zu
