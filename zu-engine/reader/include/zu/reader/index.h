//===- index.h - The question index: what questions are compared with -----===//
//
// Everything the reader compares a question with that does not depend on the
// question: one entry per relation and capability with its weighted term
// groups, a weight per word (rare words weigh more), the sorted vocabulary
// for fuzzy matching, the documented questions, the name words of each entry,
// the known input symbols and the capabilities grouped by input shape.
// Built once per model and shared read-only between threads.
//
//===----------------------------------------------------------------------===//
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "zu/engine/model.h"
#include "zu/reader/documented.h"
#include "zu/reader/vocabulary.h"
#include "zu/reader/word_match.h"

namespace zu {

struct TermGroup {
  float weight = 0.0f;
  std::unordered_set<std::string> words;
};

struct IndexEntry {
  std::string key;
  std::string name;
  std::string topic;  // "_" read as spaces; "other" (capability) or "formulas" (relation) when empty
  std::vector<TermGroup> groups;  // seven for a capability, six for a relation
  std::vector<std::string> snippets;
  std::string summary;
  std::string_view kind;  // "procedure" or "formula"
};

struct NameWords {
  std::vector<std::string> words;  // content words of the name, sorted, no repeats
  float weight = 0.0f;             // sum of their word weights
};

// (type, kind) pairs, sorted; see input_signature.
using InputSignature = std::vector<std::pair<std::string, std::string>>;

struct QuestionIndex {
  // One for each index built: what the reader keeps of a capability of its
  // model (the names and things of its statements) is kept by it and the
  // capability's key, since an index is built afresh when its model changes.
  std::uint64_t serial = 0;
  std::vector<IndexEntry> entries;  // relations, then capabilities, model order
  std::vector<std::string> vocabulary;  // sorted by bytes
  std::vector<DocumentedQuestion> documented;
  std::vector<NameWords> name_words;  // same positions as entries
  std::unordered_map<std::string, float> word_weight;
  std::unordered_set<std::string> known_symbols;  // lower case
  // The words of every capability's inputs (input_words): a noun that is
  // none of them names no quantity of the model ("route" of "route 66").
  std::unordered_set<std::string> input_words;
  // The names the documented questions give each input ("distances" of a
  // traverse's leg lengths, "stress increase" of an added stress): by
  // capability key, then input symbol, the normal forms of their words.
  std::unordered_map<std::string, std::unordered_map<std::string, std::unordered_set<std::string>>> documented_names;
  // The same names one by one, each whole: a statement's name that holds
  // every word of one of them is that input's whole name ("first head",
  // "PVI station").
  std::unordered_map<std::string, std::unordered_map<std::string, std::vector<std::vector<std::string>>>>
      documented_name_phrases;
  // Every input and result of every capability by its whole names: a name
  // in a question is resolved against all of them.
  ModelVocabulary quantities;
  // An ordered map: signatures are vectors, and nothing reads its order.
  std::map<InputSignature, std::vector<std::string>> capabilities_by_inputs;

  // Precomputed for the search, which runs on every keystroke:
  // for each word, the entries whose term groups hold it, in entry order,
  // each with the largest weight of those groups (scores grow with the group
  // weight, so the largest weight gives the best match of the word);
  std::unordered_map<std::string, std::vector<std::pair<std::uint32_t, float>>> postings;
  // for each entry, the content words of each of its snippets;
  std::vector<std::vector<std::vector<std::string>>> snippet_words;
  // the vocabulary ready for matching;
  VocabularyTable vocabulary_table;
  // for each entry, its key and its name in lower case.
  std::vector<std::string> lower_keys, lower_names;

  // The word's weight; 0 for a word no term group holds.
  float weight_of(const std::string& word) const {
    auto it = word_weight.find(word);
    return it == word_weight.end() ? 0.0f : it->second;
  }
};

// Whether some term group of the entry holds the word.
bool entry_has_word(const IndexEntry& entry, const std::string& word);

// A fresh index of `model`. Never fails.
QuestionIndex build_question_index(const Model& model);

// Fills `postings`, `snippet_words`, `vocabulary_table`, `lower_keys` and
// `lower_names` from the entries and the vocabulary (a hand-made index needs
// it before it is searched).
void fill_search_tables(QuestionIndex& index);

// The shared index of `model`, built on the first call for a model whose
// identifying contents (id, version, number of forms, keys, capability
// names, template and input counts) hash to a new key; later calls return
// the same instance. Safe from any thread; no lock is held while building.
std::shared_ptr<const QuestionIndex> question_index(const Model& model);

// Appends a group whose words are the union of the texts' content words.
void add_term_group(std::vector<TermGroup>& groups, const std::vector<std::string>& texts, float weight);

// The (type, kind) pairs of the inputs (only the required ones when
// `required_only`), an empty type read as "number", sorted by type then kind.
InputSignature input_signature(const std::vector<CapabilityInput>& inputs, bool required_only);

// Keys filed under the capability's all-input signature, then under its
// required-input signature, without repeats; the capability itself among them.
std::vector<std::string> sibling_capabilities(const QuestionIndex& index, const Capability& capability);

// SipHash-1-3 with an all-zero key (exposed for its test).
std::uint64_t siphash13_zero_key(std::string_view bytes);

} // namespace zu
