//===- page_statements.h - Values a sentence states about the open page --------===//
//
// "my channel is 3.5 m wide", "how much would a 5 m wide channel carry", "y
// is wrong, it should be 1.8 m", "what is the drawdown after 2 days": ways
// of stating a value of the open page that the question reader does not
// place, or places on another input. They are read here against the page's
// own inputs: a measure word after a quantity names the input it measures,
// "it" after an input's name is that input, and a quantity of the one
// input of its kind on the page is that input's. What these forms do not
// use is left for the question reader.
//
#pragma once

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "intent/context.h"
#include "intent/sentence.h"
#include "search/question_bridge.h"

namespace zu::desktop::intent {

// What the page's own forms read of a sentence.
struct PageStatements {
  std::vector<ReadInput> sets;           // values placed, in sentence order
  Clause rest;                           // the words they did not use
  std::vector<bool> used;                // of each word: used by a value placed
  std::optional<std::string> refusal;    // a form that could not be read, said by name
};

// The measure words ("3.5 m wide") and the named references ("y is wrong,
// it should be 1.8 m") of the words, on the context's inputs.
PageStatements own_statements(Words words, const SentenceContext& context);

// Whether the words state a value of the open page in one of its own forms
// ("my channel is 3.5 m wide", "S is wrong, it should be 0.002"), or in one
// that cannot be read: the sentence is then about the page, whatever its
// units say.
bool has_own_statements(Words words, const SentenceContext& context);

// The quantities with a unit left in `rest`, each placed on the one input
// of the page that takes its kind and is not in `taken` ("after 2 days" is
// the time t of a page with one time). What is placed leaves `rest`.
std::vector<ReadInput> place_by_kind(Clause& rest, const SentenceContext& context, const std::set<std::string>& taken);

// A value said as an amount of change ("widen b by 50 cm", "if b grows by
// 1 m") is no value of the input, whatever verb says it: the refusal that
// says so, or nothing when no amount is said. After a word of change the
// program knows ("lower the invert by 0.2 m"), a thing that no input of
// the page is is named as the word it cannot follow.
std::optional<std::string> change_amount_refusal(Words words, const SentenceContext& context);

// The refusal of a statement whose values do not all fit the page: it names
// the numbers of `rest` that are none of the values placed (`placed`, as
// their texts) and the page's inputs.
std::string unplaced_refusal(Words rest, const SentenceContext& context, const std::vector<ReadInput>& placed);

} // namespace zu::desktop::intent
