//===- what_if.h - "What if b were 4 m", a change made on the open page --------===//
//
// A what-if is a change of the open page said as a condition: "what if n
// were 0.02", "if y were 2 m what would Q be", "suppose b is 4 m", "what
// would Q be with n = 0.02", "what happens to Q if I double b", "what if the
// pipe were 500 m longer". Each part of its condition is read as its own
// command would be, by the setting and the change readers ("set n to 0.02",
// "double b", "make the pipe 500 m longer"), on this page; the page is
// computed and the new value said beside the result asked for (or the
// page's first). It never goes to the question reader, never opens another
// page and never says today's value as the answer: a part that cannot be
// read is refused by name, and nothing changes.
//
// A statement of a value for a result of the page ("Q should be 5 m³/s",
// "what b gives Q = 5 m³/s", "the drawdown should be 2 m") is refused: the
// page computes its results from its inputs and cannot solve for an input
// that gives one; no input is set in its place.
//
#pragma once

#include <cstddef>
#include <utility>

#include "intent/context.h"
#include "intent/sentence.h"

namespace zu::desktop::intent {

// The sentence's words read as a what-if on the open page: the sets of the
// changed inputs, a compute, and the new values said; or a refusal that
// names the part it could not read, or the result it states. Nothing when
// no page is open, or when the sentence has no condition or states its
// condition in the present ("what is Q if H is 0.3 m", a question about
// the page) and changes nothing from a value on screen.
ReaderOutcome what_if_question(Words words, const SentenceContext& context);

// The conditions of a question about the open page said in the present
// ("what is Q if y is 2 m", "Q for b = 3 m³/s"), read as the parts of a
// what-if are: the sets, a compute and the answer said; or the refusal of a
// part that names an input or a result of the page, by that input ("y
// (flow depth) is in m; 2 kN is another quantity"). Nothing when a part
// names nothing of the page, or the sentence names another page: it is a
// question for the question reader.
// The words of the condition read go to `condition` (where they start, and
// how many) when it is given.
ReaderOutcome stated_condition(Words words, const SentenceContext& context,
                               std::pair<std::size_t, std::size_t>* condition = nullptr);

} // namespace zu::desktop::intent
