//===- context.h - The words around a stated value, and how well they fit -----===//
//
// A value written in a question ("a discharge of 6 m3/s") is placed on an
// input by the words around it: nearby words weigh more than far ones, and
// the word right after the value (and its unit) weighs most, since a
// question often names the quantity after its value ("6 m wide"). A clause
// mark, "and" or another value ends the scan on its side, so the words of a
// neighbouring value are not taken for this one's.
//
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "zu/reader/tokens.h"
#include "zu/reader/word_sets.h"

namespace zu {

struct ContextWord {
  std::string word;  // a normal form
  float weight = 0.0f;
  bool operator==(const ContextWord&) const = default;
};

// The words before the value at `value` (at most six word tokens, nearest
// first, weights 1.0, 1.0, then 0.8) followed by the words after it and its
// `taken` unit tokens (at most three, weights 1.5, then 0.5). Stop words
// count as taken word tokens but add nothing; a hyphenated word adds each of
// its parts with the word's weight. The words after end at "with", which
// opens the words of the next value ("at 1500 m with elevation 120 m").
std::vector<ContextWord> context_words(std::span<const Token> tokens, std::size_t value, std::size_t taken);

// The sum, over the distinct words of the list that are in `set` (each at
// its first occurrence), of weight x factor, where the factor is the word's
// weight in `weights` (at least 0.5; a NaN reads as 0.5) when `weights` is
// non-empty and holds it, else 1.0. 0 for an empty list or set.
float context_score(std::span<const ContextWord> words, const WordSet& set,
                    const std::unordered_map<std::string, float>& weights);

} // namespace zu
