//===- word_sets.h - Word sets and the filters of content words ---------------===//
//
// The small helpers that turn the texts of a question and of the model (an
// input's meaning and symbol, a choice word, a phrase) into comparable words
// and sets of words. Every function is pure; the iterators only advance
// their own position. No result depends on the iteration order of a set.
//
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "zu/engine/model.h"
#include "zu/reader/words.h"

namespace zu {

// A set of words (normal forms or words as a function says), looked up by
// any text without a copy.
using WordSet = std::unordered_set<std::string, WordHash, std::equal_to<>>;

// At least 3 characters, no stop word, no generic word, none of data, list
// and item.
bool is_content_word(std::string_view w);

// The content words of the input's meaning, and the normal forms of the
// non-empty "_"-parts of its lower-cased symbol ("sigma_eff" adds sigma and
// eff; "Q" adds q).
WordSet input_words(const CapabilityInput& input);
// The normal forms of the non-empty "_"-parts of a lower-cased symbol
// ("sigma_eff" gives sigma and eff).
std::vector<std::string> symbol_part_forms(std::string_view lower_symbol);

// The same words of any symbol and meaning (an output's, say).
WordSet symbol_and_meaning_words(std::string_view symbol, std::string_view meaning);

// The words of a text lower-cased, with "-" and "_" read as spaces and
// apostrophes removed; not normalised. "void_ratio" gives [void, ratio].
std::vector<std::string> phrase_words(std::string_view text);

// The text split at every "-" (empty parts kept), each part in its normal
// form: "a--b" gives three forms, the middle one empty.
std::vector<std::string> hyphen_part_forms(std::string_view text);

// Inserts the normal form of `word` unless it is a stop word, a generic word
// or one of data, list and item. No length test.
void add_content_word(WordSet& set, std::string_view word);

// A content word of a text, with the hyphenated word it is a part of.
struct SourcedWord {
  std::string word;                   // a normal form
  std::optional<std::string> source;  // the hyphenated word, apostrophes removed
  bool operator==(const SourcedWord&) const = default;
};

// The content words of a text in text order, repeats kept: a hyphenated
// word gives its parts (each with the word as its source), never itself; a
// plain word gives its normal form when that is a content word and the word
// as written is no stop word.
std::vector<SourcedWord> sourced_content_words(std::string_view text);

// How many texts are in both sets.
std::size_t common_count(const WordSet& a, const WordSet& b);

// Whether `phrase` (at least one word) occurs in `words` as a run of
// consecutive entries in the same order.
bool occurs_as_run(std::span<const std::string> phrase, std::span<const std::string> words);

// Yields the texts of a list, in order, whose phrase words (in normal form)
// occur in `words` as a run of consecutive entries in the same order: the
// choice "top width" only where "top" is right before "width". A text
// without phrase words never qualifies. Both lists must outlive it.
class PhraseInWords {
 public:
  PhraseInWords(std::span<const std::string> texts, std::span<const std::string> words)
      : texts_(texts), words_(words) {}
  // The next qualifying text, or null at the end.
  const std::string* next();

 private:
  std::span<const std::string> texts_;
  std::span<const std::string> words_;
  std::size_t at_ = 0;
};
PhraseInWords find_phrase_in_words(std::span<const std::string> texts, std::span<const std::string> words);

// Yields the texts of a list, in order, that are content words and not in
// `seen`. Owns its list; `seen` must outlive it.
class NewContentWords {
 public:
  NewContentWords(std::vector<std::string> texts, const WordSet& seen) : texts_(std::move(texts)), seen_(&seen) {}
  const std::string* next();

 private:
  std::vector<std::string> texts_;
  const WordSet* seen_;
  std::size_t at_ = 0;
};
NewContentWords new_content_words(std::vector<std::string> texts, const WordSet& seen);

// Yields a capability's inputs of one type group, in declared order, whose
// symbols are not in `bound`. The inputs and the set must outlive it.
class UnboundInputs {
 public:
  using Group = bool (*)(std::string_view type);
  UnboundInputs(std::span<const CapabilityInput> inputs, const WordSet& bound, Group group)
      : inputs_(inputs), bound_(&bound), group_(group) {}
  const CapabilityInput* next();

 private:
  std::span<const CapabilityInput> inputs_;
  const WordSet* bound_;
  Group group_;
  std::size_t at_ = 0;
};
UnboundInputs unbound_list_inputs(std::span<const CapabilityInput> inputs, const WordSet& bound);    // vector, matrix, edges
UnboundInputs unbound_number_inputs(std::span<const CapabilityInput> inputs, const WordSet& bound);  // "", number, integer
UnboundInputs unbound_choice_inputs(std::span<const CapabilityInput> inputs, const WordSet& bound);  // choice

} // namespace zu
