//===- change_question.h - Changes by an amount said inside a question ---------===//
//
// "what is the drawdown 50 m further out?", "... 6 hours later?", "...
// after another 6 hours?", "what is the drawdown at a well 40 m farther
// out?", "what is the head loss with 20 L/s more?": an amount said with the
// word of its change changes the input that word measures by that amount,
// in the sense the word gives (further out adds to a distance from the
// well, a time later adds to the time); it is never the input's new value.
// Each is read as the command it says ("make the well 40 m farther out") by
// the change reader, on the open page.
//
#pragma once

#include <optional>
#include <vector>

#include "action/action.h"
#include "intent/context.h"
#include "intent/sentence.h"

namespace zu::desktop::intent {

// What the changes said in a question come to on the open page.
struct QuestionChanges {
  std::vector<action::Set> sets;          // in the order said
  std::vector<bool> used;                 // of each word: a word of a change
  std::optional<SentenceMessage> refusal;  // a change no input of the page takes, or an input changed twice
};

// The changes by an amount the words say, each on the page as the ones
// before it left it. No sets and no refusal when they say none.
QuestionChanges changes_in_question(Words words, const SentenceContext& context);

// Whether the words say an amount of change ("20 L/s more", "50 m further
// out", "add 20 L/s to", "after another 6 hours"), read or not.
bool says_an_amount_of_change(Words words);

// Whether the number at `at` is an amount the word after it changes by
// ("50 m further out", "6 hours later", "20 L/s more"): no value of its own.
bool amount_of_change_at(Words words, std::size_t at);

} // namespace zu::desktop::intent
