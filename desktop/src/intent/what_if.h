//===- what_if.h - "What happens to Q if I double b", on the open page ----------===//
//
// A question that changes an input and asks what a result becomes ("if d
// were doubled what would Q be", "what is Q if b is increased by 10%") is
// answered by making the change as its own command would ("double d"),
// computing the page and saying the input's new value beside the result.
// It never says today's value as the answer: a change that cannot be read
// is refused by name, and nothing changes.
//
#pragma once

#include "intent/context.h"
#include "intent/sentence.h"

namespace zu::desktop::intent {

// The sentence's words read as such a question on the open page: the set
// of the changed input, a compute, and the new values said; a refusal when
// the condition names a change it cannot make; nothing when no page is open
// or the sentence has no condition ("if", "when", "suppose", "assuming")
// that changes an input from its value.
ReaderOutcome what_if_question(Words words, const SentenceContext& context);

} // namespace zu::desktop::intent
