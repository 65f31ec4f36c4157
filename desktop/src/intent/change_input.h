//===- change_input.h - Changing an input relative to its value on screen -----===//
//
// "double RC", "halve VCC", "make R1 a little bigger", "increase VCC by 10%",
// "divide R1 by 4", "add 5 to R1", "increase R1 to 500": the new value is
// computed from the input's value on the page and set as text. It is not
// compared with any bounds of the input: the engine checks it when the page
// computes.
//
#pragma once

#include <optional>
#include <string_view>

#include "intent/context.h"
#include "intent/sentence.h"

namespace zu::desktop::intent {

// One clause that changes an input from its value:
//  - a factor word ("double", "triple", "halve", "in half"): that factor;
//  - a number with "times" or "divide": multiplied or divided by it;
//  - a number with "factor" or "fold": multiplied by it with a word up
//    ("increase R1 by a factor of 3"), divided by it with a word down;
//  - "to" and a value read whole: the value as said is the new value, a
//    fraction said alone ("reduce b to one third") that share of the value;
//  - a percentage: up or down by that share; a fraction said alone after
//    "by" ("reduce n by a tenth", "shrink b by a quarter"): that share of
//    the value taken away or added; another amount (read whole after "by":
//    "by 50 cm plus 10 cm", "by half a metre"): added or taken away,
//    converted to the input's unit when said in another one;
//  - no number: up (x2, x10 "much", x1.1 "a little") or down (x0.5, x0.1,
//    x0.9); "by half" alone halves, and with a word up adds the half.
// A verb of one measure ("widen", "deepen", "shorten") is a change up or
// down, and so is a comparative with or without its amount ("make b 50 cm
// wider", "10% deeper", "twice as wide"); its measure helps name the input
// ("the pipe ... longer" is the pipe length). A change with its amount
// after "by" said "twice", "thrice" or "N times" is made that many times
// over, each from the value the one before came to. Only the words before "to" may say the change: "set b to 3 m plus
// 50 cm" and "b to twice that" state a value and are no change; so is a
// value that reads whole right after a stating verb and the name ("make b
// 3 m plus 50 cm"). "a bit more than 3 m" says no value and is refused.
// An integer input gets the result rounded half away from zero. "it" and
// "that" mean the input an earlier clause set; with none, and a figure shown
// enlarged, "make it smaller" closes the figure. Nothing for a clause with
// no word of change, or with words up and down both.
ReaderOutcome change_by_factor(Words words, const SentenceContext& context);

// Whether the word says a change of a value: up or down ("increase",
// "lower", "widen", "further"), or a factor ("double", "halve").
bool is_change_word(std::string_view lower);

// "increase b by 10% and y by 20%": the clause "y by 20%", which names an
// input and the amount of its change after "by" but says no change of its
// own, with the verb of the change before it in front ("increase y by
// 20%"). Nothing when the clause says a change or a setting verb itself,
// or the clause before it opens with no verb of change.
std::optional<Clause> with_change_verb(Words clause, Words before);

} // namespace zu::desktop::intent
