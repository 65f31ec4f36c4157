//===- list_values.h - Values of an input that takes one number per item ------===//
//
// Some inputs take a list: the times of a pumping test, a Hazen-Williams C
// for each pipe, the thickness of each layer. Such an input takes a list
// ("20, 40, 100"), or one value said for every item ("130 for each pipe",
// "set each C to 125"), written as many times as the list on screen has
// items. A single value said plainly is refused: it would drop the other
// items. Words are never written into a list of numbers ("in hours",
// "plastic"): the refusal names them.
//
#pragma once

#include <optional>
#include <string>
#include <variant>

#include "intent/context.h"
#include "intent/sentence.h"

namespace zu::desktop::intent {

// Whether the input takes a list of numbers, or of node pairs ("1-2").
bool takes_number_list(const InputView& input);

// The clause less the words that say a value is for every item ("each",
// "all", "every", and "for each pipe" and the like); whether it said one.
struct EachSaid {
  Clause rest;
  bool each = false;
};
EachSaid without_each(Words words);

// Whether a comma at `i` stands inside a list of numbers given as a value
// ("were 20, 40, 100"): a number on both sides, and a word that gives a
// value before the list's first number.
bool comma_in_number_list(Words words, std::size_t i);

// The value words of a list input read as its text: the list as said, or
// (with `each`) one number for every item of the list on screen; else the
// refusal naming the words it cannot take.
std::variant<std::string, SentenceMessage> list_value(const InputView& input, Words value, bool each);

} // namespace zu::desktop::intent
