//===- on_screen.h - Questions about what the window shows --------------------===//
//
// "where am I", "what is the theme", "what is the answer", "what is the flow
// velocity", "what is Q", "what is R1": answered from the reader's copy of
// the window (and, for an output that was not computed, the capability's
// card), without changing anything. The answer is a text to say; a question
// it cannot answer is left for the engine's question reader.
//
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "data/model_card.h"
#include "intent/context.h"
#include "intent/sentence.h"

namespace zu::desktop::intent {

// The first answer value (in answer order) whose symbol in lower case is
// the lower-case form of one of the words.
std::optional<ValueView> value_named_by_symbol(const std::vector<ValueView>& values, Words words);

// The first output of a capability card that has every query stem among the
// stems of its meaning (when there is a query stem), or whose symbol in
// lower case is one of the words.
const CardOutput* output_named(const std::vector<CardOutput>& outputs, const std::vector<std::string>& query_stems,
                               Words words);

// The result of the open page a "how" question asks for by its measure
// ("how deep", "how fast", "how much water flows"), by the card's
// meanings; nothing for another question, or when none or several fit.
std::optional<std::string> how_asked_result(Words words, const SentenceContext& context);

// A question about the screen, answered as a plan with no action and a
// text to say:
//  - "where am i", "what is open", "tell me where am i", "what is this
//    page": "On screen: {path names joined by " / "}." or "On screen: the
//    home page.";
//  - "what is the theme": "The dark theme." or "The light theme.";
//  - on a capability page, "what is the answer": its first value, or
//    "There is no number: {message}" when the answer was refused;
//  - a value named by its symbol or its meaning ("Flow velocity V is 2.4
//    m/s."), "Which one: mean velocity (V1), flow velocity (V2)?" when the
//    words fit several, "There is no {meaning} now: {message}" or "There is
//    no {output} for these inputs: {message}" after a refusal;
//  - an input: "R1 (resistance of the first resistor) is set to 120 ohm.".
// Nothing for a question with a number or "=" in it ("what is 2 + 2"), more
// than 6 content words, or no value on screen that it names.
ReaderOutcome describe_on_screen(Words words, const SentenceContext& context);

} // namespace zu::desktop::intent
