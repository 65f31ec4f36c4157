//===- change_input.h - Changing an input relative to its value on screen -----===//
//
// "double RC", "halve VCC", "make R1 a little bigger", "increase VCC by 10%",
// "divide R1 by 4", "add 5 to R1", "increase R1 to 500": the new value is
// computed from the input's value on the page and set as text. It is not
// compared with any bounds of the input: the engine checks it when the page
// computes.
//
#pragma once

#include "intent/context.h"
#include "intent/sentence.h"

namespace zu::desktop::intent {

// One clause that changes an input from its value:
//  - a factor word ("double", "triple", "halve", "in half"): that factor;
//  - a number with "times" or "divide": multiplied or divided by it;
//  - a number with "factor" or "fold": multiplied by it with a word up
//    ("increase R1 by a factor of 3"), divided by it with a word down;
//  - "to" and a number: the number as said is the new value;
//  - a percentage: up or down by that share; another number: added or
//    taken away, converted to the input's unit when said in another one;
//  - no number: up (x2, x10 "much", x1.1 "a little") or down (x0.5, x0.1,
//    x0.9).
// An integer input gets the result rounded half away from zero. "it" and
// "that" mean the input an earlier clause set; with none, and a figure shown
// enlarged, "make it smaller" closes the figure. Nothing for a clause with
// no word of change, or with words up and down both.
ReaderOutcome change_by_factor(Words words, const SentenceContext& context);

} // namespace zu::desktop::intent
