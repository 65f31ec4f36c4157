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
// ("were 20, 40, 100", "to 3 km, 8 km"): an item (a number, perhaps with
// its unit) on both sides, and a word that gives a value before the list's
// first number; so does an "and" after a comma of the list ("20, 40 and
// 100").
bool comma_in_number_list(Words words, std::size_t i);

// The unit the items of a list input are counted in, as its meaning says
// ("rainfall at each gauge in mm" is in mm); none for plain numbers.
std::optional<std::string> list_item_unit(const InputView& input);

// The value words of a list input read as its text: the list as said, or
// (with `each`) one number for every item of the list on screen; else the
// refusal naming the words it cannot take. A unit said after an item (or
// after the last, for the whole list) is of the list's own unit's quantity
// and converted to it ("5 cm" is 50 for a list in mm); a unit for a list of
// plain numbers, or of another quantity, is refused.
std::variant<std::string, SentenceMessage> list_value(const InputView& input, Words value, bool each);

} // namespace zu::desktop::intent
