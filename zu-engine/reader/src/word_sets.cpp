//===- word_sets.cpp - Word sets and the filters of content words ---------===//

#include "zu/reader/word_sets.h"

#include "char_class.h"
#include "zu/base/utf8.h"
#include "zu/reader/tokens.h"
#include "zu/reader/word_lists.h"
#include "zu/reader/words.h"

namespace zu {

// Breaks model symbols, meanings and question text into normal-form words, and filters and
// compares the results. Sets built from a symbol and its meaning can be measured against each
// other by their shared words, while phrases are looked for as unbroken runs in a word list. The
// searches are cursors: each call of next() resumes after the last element examined and gives a
// pointer to the next match, or nullptr once the input is used up.
bool is_content_word(std::string_view w) {
  return utf8_length(w) >= 3 && !is_stop_word(w) && !is_generic_or_list_word(w);
}

WordSet input_words(const CapabilityInput& input) { return symbol_and_meaning_words(input.symbol, input.meaning); }

// The meaning loses only its stop words here; generic words stay in the set, unlike in
// add_content_word.
WordSet symbol_and_meaning_words(std::string_view written_symbol, std::string_view meaning) {
  WordSet out;
  for (std::string& w : content_words(meaning)) out.insert(std::move(w));
  const std::string lower = lower_text(written_symbol);
  for (std::string& p : symbol_part_forms(lower)) out.insert(std::move(p));
  // "gam" is written "γ", read as "gamma".
  if (const std::optional<std::string_view> greek = greek_name_of_symbol(lower)) out.insert(std::string(*greek));
  return out;
}

// Splits at each underscore and normalizes the parts: "c_alpha" gives "c" and "alpha". Empty
// parts, from a leading, trailing or doubled underscore, are dropped.
std::vector<std::string> symbol_part_forms(std::string_view symbol) {
  std::vector<std::string> out;
  std::size_t from = 0;
  while (true) {
    const std::size_t bar = symbol.find('_', from);
    const std::string_view part = symbol.substr(from, bar == std::string_view::npos ? std::string_view::npos : bar - from);
    if (!part.empty()) out.push_back(normalize_word(part));
    if (bar == std::string_view::npos) break;
    from = bar + 1;
  }
  return out;
}

// Hyphens and underscores become spaces before tokenizing, so "water-table" and "water table" give
// the same words. Stop words stay and nothing is normalized; PhraseInWords::next does that itself.
std::vector<std::string> phrase_words(std::string_view text) {
  std::string spaced = lower_text(text);
  for (char& c : spaced)
    if (c == '-' || c == '_') c = ' ';
  return question_words(tokenize_question(spaced));
}

// Unlike symbol_part_forms this keeps empty parts, so "a-" gives "a" and "". sourced_content_words
// drops them through the three-character minimum of is_content_word.
std::vector<std::string> hyphen_part_forms(std::string_view text) {
  std::vector<std::string> out;
  std::size_t from = 0;
  while (true) {
    const std::size_t dash = text.find('-', from);
    out.push_back(normalize_word(text.substr(from, dash == text.npos ? text.npos : dash - from)));
    if (dash == text.npos) break;
    from = dash + 1;
  }
  return out;
}

// Has no minimum length, so a two-letter word that is_content_word would refuse can enter the set.
void add_content_word(WordSet& set, std::string_view word) {
  std::string n = normalize_word(word);
  if (!is_stop_word(n) && !is_generic_or_list_word(n)) set.insert(std::move(n));
}

std::vector<SourcedWord> sourced_content_words(std::string_view text) {
  std::vector<SourcedWord> out;
  for (const Token& t : tokenize_question(text)) {
    if (t.kind != TokenKind::word) continue;
    const std::string w = without_apostrophes(t.text);
    if (w.find('-') == std::string::npos) {
      std::string n = normalize_word(w);
      // The unnormalized word is tested too, because normalizing may strip an "s" and turn a stop
      // word into a form the list lacks.
      if (is_content_word(n) && !is_stop_word(w)) out.push_back({std::move(n), std::nullopt});
      continue;
    }
    // Each part carries the whole hyphenated word as its source; a plain word carries nullopt.
    for (std::string& p : hyphen_part_forms(w))
      if (is_content_word(p)) out.push_back({std::move(p), w});
  }
  return out;
}

std::size_t common_count(const WordSet& a, const WordSet& b) {
  const WordSet& small = a.size() <= b.size() ? a : b;
  const WordSet& large = a.size() <= b.size() ? b : a;
  std::size_t n = 0;
  for (const std::string& w : small) n += large.contains(w) ? 1 : 0;
  return n;
}

const std::string* PhraseInWords::next() {
  while (at_ < texts_.size()) {
    const std::string& text = texts_[at_++];
    std::vector<std::string> phrase = phrase_words(text);
    // Only the phrase is normalized here, so words_ must already hold normal forms to match.
    for (std::string& w : phrase) w = normalize_word(w);
    if (occurs_as_run(phrase, words_)) return &text;
  }
  return nullptr;
}

bool occurs_as_run(std::span<const std::string> phrase, std::span<const std::string> words) {
  // Without the empty test, an empty phrase would match at the first position of any non-empty
  // list.
  if (phrase.empty() || phrase.size() > words.size()) return false;
  for (std::size_t from = 0; from + phrase.size() <= words.size(); ++from) {
    bool run = true;
    for (std::size_t k = 0; k < phrase.size() && run; ++k) run = words[from + k] == phrase[k];
    if (run) return true;
  }
  return false;
}

PhraseInWords find_phrase_in_words(std::span<const std::string> texts, std::span<const std::string> words) {
  return PhraseInWords(texts, words);
}

const std::string* NewContentWords::next() {
  while (at_ < texts_.size()) {
    const std::string& w = texts_[at_++];
    // Words are tested as given, and one that occurs twice is returned twice unless the seen set
    // holds it by then.
    if (is_content_word(w) && !seen_->contains(w)) return &w;
  }
  return nullptr;
}

NewContentWords new_content_words(std::vector<std::string> texts, const WordSet& seen) {
  return NewContentWords(std::move(texts), seen);
}

const CapabilityInput* UnboundInputs::next() {
  while (at_ < inputs_.size()) {
    const CapabilityInput& in = inputs_[at_++];
    if (group_(in.type) && !bound_->contains(in.symbol)) return &in;
  }
  return nullptr;
}

UnboundInputs unbound_list_inputs(std::span<const CapabilityInput> inputs, const WordSet& bound) {
  return UnboundInputs(inputs, bound, is_list_input_type);
}
// An input with an empty type counts as a number.
UnboundInputs unbound_number_inputs(std::span<const CapabilityInput> inputs, const WordSet& bound) {
  return UnboundInputs(inputs, bound, is_number_input_type);
}
UnboundInputs unbound_choice_inputs(std::span<const CapabilityInput> inputs, const WordSet& bound) {
  return UnboundInputs(inputs, bound, is_choice_input_type);
}

} // namespace zu
