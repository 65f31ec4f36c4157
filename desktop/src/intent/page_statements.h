//===- page_statements.h - Values a sentence states about the open page --------===//
//
// "y is wrong, it should be 1.8 m", "S is wrong, it should be 0.002": an
// input named, then its value stated again after "it", which the question
// reader does not read as that input's. These are read here against the
// page's own inputs; every other value (by its name, its measure, "my
// channel is 3.5 m wide") is the question reader's to place, never placed
// here by its unit, its kind or where it stands.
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

// The named references ("y is wrong, it should be 1.8 m") of the words, on
// the context's inputs.
PageStatements own_statements(Words words, const SentenceContext& context);

// Whether the words state a value of the open page in one of its own forms
// ("S is wrong, it should be 0.002"), in one that cannot be read, or as a
// quantity of a measure ("my channel is 3.5 m wide"): the sentence is then
// about the page, whatever its units say.
bool has_own_statements(Words words, const SentenceContext& context);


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
