//===- sentence.h - Words of a command sentence and what a reader makes of them ===//
//
// A command sentence ("open the weir, set H to 0.3 m and compute") is read
// as a list of words, each kept twice: lower-cased for every comparison with
// a word list or phrase, and as typed for the places where the typed form
// matters (input symbols, file names, quoted words). A reader of one clause
// answers with a message (the sentence cannot be done), a plan of actions
// with an optional text to say, or nothing (the clause is not its business
// and the next reader is asked).
//
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "action/action.h"

namespace zu::desktop::intent {

struct SentenceWord {
  std::string lower;  // full Unicode lower-casing of `typed`
  std::string typed;
  bool operator==(const SentenceWord&) const = default;
};

// A word as typed, with its lower-case form.
SentenceWord sentence_word(std::string typed);

using Clause = std::vector<SentenceWord>;
using Words = std::span<const SentenceWord>;

// The lower-case forms joined by single spaces: what phrase tables compare
// a whole clause with.
std::string clause_text(Words words);

// The typed forms joined by single spaces, to quote the user in a message.
std::string join_typed(Words words);

// The sentence cannot be done; the step fails with this text.
struct SentenceMessage {
  std::string text;
};

// The actions to run in order, and a note for the user.
struct SentencePlan {
  std::vector<action::Action> actions;
  std::optional<std::string> say;
  // The changes are supposed ("what if n were 0.02"): the page's history
  // keeps the user's own values before them.
  bool what_if = false;
};

using SentenceOutcome = std::variant<SentenceMessage, SentencePlan>;

// What one reader returns: nothing when the clause is not its business.
using ReaderOutcome = std::optional<SentenceOutcome>;

inline SentenceOutcome message_outcome(std::string text) { return SentenceMessage{std::move(text)}; }
inline SentenceOutcome plan_outcome(std::vector<action::Action> actions, std::optional<std::string> say = {}) {
  return SentencePlan{std::move(actions), std::move(say)};
}

// What the reader understands, said for a help request and appended to the
// messages for an empty sentence, a sentence not understood and a refused
// action. Scripts and lessons quote it, so it is kept word for word, its
// circuit examples included.
inline constexpr std::string_view kSentenceHelp =
    "It understands: open a capability or a model (\"open the BJT\"), set an input (\"set R1 to 120 ohm\"), "
    "change one from its value on screen (\"double RC\", \"make R1 smaller\", \"increase VCC by 10%\"), compute, "
    "reset to the worked example, search (\"search for Bode plots\"), choose a result, enlarge a figure (\"show me "
    "the circuit bigger\"), next or previous figure, close, go home, switch to light or dark mode, show or hide the "
    "navigation, scroll, take a screenshot (\"take a screenshot of the figures\"), copy the answer, say a value on "
    "screen (\"what is the collector current?\") and ask a science question in words.";

} // namespace zu::desktop::intent
