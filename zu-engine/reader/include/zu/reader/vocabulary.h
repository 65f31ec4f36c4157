//===- vocabulary.h - Every quantity the model knows, by its whole names ---===//
//
// A name written in a question is resolved against every quantity of the
// model, not only the open capability's: "critical depth" is the critical
// depth wherever it is written, so it never lands on a flow depth though
// "depth" is a word of one; "wall friction angle" is no friction angle of
// the backfill, "saturated unit weight" no submerged one. The vocabulary
// holds each input and result of each capability with its whole names (the
// words of its meaning before a note, a name in brackets, its symbol, the
// names the documented questions give an input), and every word they and
// the capabilities' titles are written with. Built once with the question
// index; read-only afterwards.
//
#pragma once

#include <algorithm>
#include <cstddef>
#include <functional>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "zu/engine/model.h"
#include "zu/reader/word_sets.h"

namespace zu {

// The names of one input or result, read from its meaning and symbol: all
// the words it is named with (`own`), its whole names, and whether the
// meaning says what it belongs to ("duration of one interval").
struct MeaningNames {
  WordSet own;
  std::vector<WordSet> whole;
  bool owned = false;
  // The forms of the word the name ends on before any preposition: what it
  // is a measure of ("radius" of "hydraulic radius A/P").
  std::vector<std::string> measure;
};

// The names of a meaning: every word of it but those of a bracket that only
// notes it ("(degrees)", "(default 0)"); the words before the first "(" or
// "," are its whole name, a bracket of plain words another ("storativity
// (storage coefficient)"), and its symbol a third; an input whose symbol
// ends in 1 or 2 is also named by its ordinal. Remembered per thread.
const MeaningNames& meaning_names(std::string_view meaning, std::string_view symbol);

// A whole name: its words, sorted, each once.
using WholeName = std::vector<std::string>;

// Whether the whole name holds the word.
inline bool holds(const WholeName& name, std::string_view word) {
  return std::binary_search(name.begin(), name.end(), word, std::less<>());
}

// One quantity of the model.
struct ModelQuantity {
  std::string capability;  // its capability's key
  std::string symbol;
  bool input = true;
  std::string kind;              // an input's kind and the thing it is of
  std::string thing;             // ("channel"), empty for a result
  std::vector<WholeName> names;  // its whole names
  WholeName written;             // every word its meaning is written with, its notes too
};

// A whole name of a quantity found in a phrase.
struct NameFound {
  std::size_t quantity = 0;
  std::size_t words = 0;  // how many words the name has
};

class ModelVocabulary {
 public:
  ModelVocabulary() = default;
  // `documented` gives the names the documented questions give inputs: by
  // capability key, then symbol, each name its words in order; `words`
  // every word the capabilities' names, keywords, topics and meanings are
  // written with (their content words).
  ModelVocabulary(const Model& model,
                  const std::unordered_map<std::string, std::unordered_map<std::string, std::vector<std::vector<std::string>>>>&
                      documented,
                  WordSet words);

  // The longest whole names of the model's quantities whose every word the
  // forms hold (each quantity once); empty when they hold none.
  std::vector<NameFound> longest_names(std::span<const std::string> forms) const;

  // The whole names the forms hold of the quantity `symbol` of `kind` and
  // `thing` as other capabilities write it: the slope S of a channel is
  // its "bed slope" in one, its "channel (energy) slope" in another. None
  // for a quantity of no thing: a symbol alone is no sign it is the same.
  std::vector<const WholeName*> names_alike(std::span<const std::string> forms, std::string_view symbol,
                                            std::string_view kind, std::string_view thing) const;

  // Whether some quantity's name writes the word before what it measures,
  // as a word that says which one it is ("total" of "total vertical
  // stress", "uniform" of "uniform surcharge"); never "primary" of "void
  // ratio at end of primary".
  bool qualifier(std::string_view form) const { return qualifiers_.contains(form); }

  // Whether the meaning of some quantity, its notes too, is written with
  // the word beside every one of `words`: "initial" with "water content"
  // (the moisture deficit's "porosity minus initial water content").
  bool written_with(std::string_view word, const WordSet& words) const;

  // Whether a quantity of the model or a capability's title is written with
  // the word (a normal form).
  bool knows(std::string_view form) const { return words_.contains(form); }

  // Whether a quantity of the model has the symbol, in its own case.
  bool has_symbol(std::string_view raw) const { return symbols_.contains(raw); }

  // Whether a thing of some capability of the model is called by the word
  // (a normal form), the noun its name ends on: "channel", "canal",
  // "backfill", "foundation", the "table" of "water table".
  bool names_thing(std::string_view form) const { return thing_words_.contains(form); }
  // Whether a name of a thing of some capability is written with the word
  // ("nearer" of "nearer observation well").
  bool thing_word(std::string_view form) const { return all_thing_words_.contains(form); }
  // Whether one thing of some capability is called by names with both
  // words ("sand" and "layer" of a layer; never "earth" and "channel").
  bool one_thing(std::string_view a, std::string_view b) const;

  // Whether an input of the model is a measure the word names: the word its
  // name ends on before any preposition ("slope" of "side slope", "width"
  // of "channel width").
  bool measures(std::string_view form) const { return measures_.contains(form); }
  // Whether an input of the kind is a measure the word names ("duration"
  // of a time).
  bool measures_kind(std::string_view form, std::string_view kind) const {
    const auto it = measure_kinds_.find(form);
    return it != measure_kinds_.end() && it->second.contains(kind);
  }
  // Whether the word is the name of another kind of the same dimension as
  // the kind, which the model measures inputs of the kind with: a
  // "pressure" of a stress input ("uniform applied pressure").
  bool names_kind_alike(std::string_view form, std::string_view kind) const {
    const auto it = kinds_alike_.find(form);
    return it != kinds_alike_.end() && it->second.contains(kind) && measures_kind(form, kind);
  }

  // Whether a result of the model of the kind is a measure the word names
  // ("flood" of "T-year flood", a discharge).
  bool measures_result_kind(std::string_view form, std::string_view kind) const {
    const auto it = result_kinds_.find(form);
    return it != result_kinds_.end() && it->second.contains(kind);
  }

  const ModelQuantity& quantity(std::size_t at) const { return quantities_[at]; }
  std::size_t size() const { return quantities_.size(); }

 private:
  std::vector<ModelQuantity> quantities_;
  // For each word, the (quantity, name) pairs whose name holds it.
  std::unordered_map<std::string, std::vector<std::pair<std::uint32_t, std::uint32_t>>, WordHash, std::equal_to<>>
      by_word_;
  // For each word, the quantities whose meaning is written with it.
  std::unordered_map<std::string, std::vector<std::uint32_t>, WordHash, std::equal_to<>> written_by_word_;
  WordSet words_;
  WordSet qualifiers_;
  WordSet symbols_;
  WordSet thing_words_;
  WordSet all_thing_words_;
  WordSet measures_;
  std::unordered_map<std::string, WordSet, WordHash, std::equal_to<>> measure_kinds_;
  std::unordered_map<std::string, WordSet, WordHash, std::equal_to<>> result_kinds_;
  // For each word of a thing's names, the things (numbered over the model)
  // whose names have it.
  std::unordered_map<std::string, std::vector<std::uint32_t>, WordHash, std::equal_to<>> thing_of_word_;
  std::unordered_map<std::string, WordSet, WordHash, std::equal_to<>> kinds_alike_;
};

} // namespace zu
