//===- compute_phrases.cpp - Compute, reset, solve-for and search phrases --===//

#include "intent/compute_phrases.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "app/page_history.h"
#include "intent/input_names.h"
#include "intent/word_tests.h"
#include "intent/words.h"
#include "zu/base/text.h"

namespace zu::desktop::intent {

using namespace std::string_view_literals;

namespace {

// Matched against the whole clause, so short entries such as "go" or "run" do not catch a longer
// sentence that merely begins with them. "compute the discharge" is not in the list and falls to
// target_sentence, which reads "compute" as a leading phrase.
constexpr std::array kComputePhrases{
    "go"sv,          "run"sv,           "solve"sv,           "run it"sv,         "compute"sv,
    "refresh"sv,     "solve it"sv,      "evaluate"sv,        "recompute"sv,      "calculate"sv,
    "compute it"sv,  "solve this"sv,    "recalculate"sv,     "evaluate it"sv,    "work it out"sv,
    "do the math"sv, "compute now"sv,   "compute this"sv,    "calculate it"sv,   "compute again"sv,
    "calculate now"sv, "calculate this"sv, "calculate again"sv, "update the answer"sv, "compute the answer"sv,
    "run the computation"sv, "calculate the answer"sv,
};

// Phrases of the worked example. "undo" and "undo that" take back one
// step of the page's history: they never put the worked example over the
// user's own values.
constexpr std::array kResetPhrases{
    "reset"sv,
    "revert"sv,
    "restore"sv,
    "reset it"sv,
    "start over"sv,
    "default values"sv,
    "undo my changes"sv,
    "original values"sv,
    "reset everything"sv,
    "reset the inputs"sv,
    "reset the values"sv,
    "reset to default"sv,
    "the default values"sv,
    "restore the example"sv,
    "restore the defaults"sv,
    "put the example back"sv,
    "reset to the defaults"sv,
    "use the worked example"sv,
    "use the original values"sv,
    "restore the worked example"sv,
    "back to the worked example"sv,
    "reset to the worked example"sv,
    "go back to the worked example"sv,
};

// One step of the page's history taken back.
constexpr std::array kUndoPhrases{
    "undo"sv,           "undo that"sv,           "undo it"sv,          "undo this"sv,
    "take that back"sv, "take it back"sv,        "take this back"sv,   "undo the what if"sv,
    "undo the what-if"sv, "undo that what if"sv, "undo that what-if"sv, "undo the last what if"sv,
    "undo the last what-if"sv, "undo the change"sv, "undo the last change"sv, "undo the last step"sv,
    "undo last"sv,      "undo last change"sv,    "go back a step"sv,   "go back one step"sv,
    "one step back"sv,  "step back"sv,
};

// The user's own values, before the what-ifs and resets that followed them.
constexpr std::array kOwnValuesPhrases{
    "undo all"sv,
    "undo the what ifs"sv,
    "undo the what-ifs"sv,
    "undo all the what ifs"sv,
    "undo all the what-ifs"sv,
    "undo all what ifs"sv,
    "undo all what-ifs"sv,
    "go back to my values"sv,
    "go back to my own values"sv,
    "back to my values"sv,
    "back to my own values"sv,
    "restore my values"sv,
    "restore my own values"sv,
    "bring back my values"sv,
    "bring back my own values"sv,
    "bring my values back"sv,
    "put my values back"sv,
    "put back my values"sv,
    "use my values"sv,
    "use my own values"sv,
    "return to my values"sv,
    "return to my own values"sv,
};

// Leading phrases, each to be followed by a name. "calculate" and "compute" also stand in
// kComputePhrases, where they are the whole clause; target_sentence gives nothing for them when no
// word follows.
constexpr std::array kTargetPhrases{"solve for"sv, "find"sv, "calculate"sv, "compute"sv, "get"sv, "work out"sv};

// The order carries no meaning, since leading_phrase_words takes the longest match: "find me the
// weir" is read with "find me", not with "find".
constexpr std::array kSearchPhrases{
    "search for"sv,
    "search"sv,
    "look for"sv,
    "look up"sv,
    "lookup"sv,
    "find me"sv,
    "search the app for"sv,
    "is there"sv,
    "are there"sv,
    "where is"sv,
    "where are"sv,
    "show me capabilities for"sv,
    "show me capabilities about"sv,
    "find capabilities for"sv,
    "find capabilities about"sv,
    "capabilities for"sv,
    "capabilities about"sv,
    "find"sv,
};

// Words that only introduce what is searched for.
constexpr std::array kSearchFillers{
    "a"sv,    "an"sv,     "on"sv,      "to"sv,       "the"sv,        "for"sv,         "any"sv,
    "some"sv, "with"sv,   "about"sv,   "stuff"sv,    "things"sv,     "related"sv,     "anything"sv,
    "something"sv, "capability"sv, "capabilities"sv,
};

// Counts spaces, so a phrase in the lists needs exactly one space between words and none at the
// ends: "search the app for" has three spaces and gives 4.
std::size_t phrase_word_count(std::string_view phrase) {
  return static_cast<std::size_t>(std::count(phrase.begin(), phrase.end(), ' ')) + 1;
}

} // namespace

// Tries the whole list instead of stopping at the first match, so a list may hold both a phrase
// and a longer one that begins with it, in either order.
std::optional<std::size_t> leading_phrase_words(Words words, WordSet phrases) {
  std::optional<std::size_t> taken;
  for (std::string_view phrase : phrases) {
    // The search sees no more words than the phrase has, so a phrase further on in the clause is
    // not looked for. The min keeps first() within a clause shorter than the phrase.
    if (find_phrase(words.first(std::min(words.size(), phrase_word_count(phrase))), phrase) != std::size_t{0})
      continue;
    taken = std::max(taken.value_or(0), phrase_word_count(phrase));
  }
  return taken;
}

namespace {

// Shared by both public overloads. A missing history means the page's steps are unknown, and then
// a reset goes out unchecked.
ReaderOutcome compute_or_reset(Words words, std::string_view view, const std::optional<HistoryView>& history) {
  // The whole clause must be the phrase.
  std::optional<action::Action> act;
  // No phrase stands in two of the four lists, so the order of these tests does not affect the
  // result. A new phrase must keep to one list, or the earlier test wins.
  if (clause_is_one_of(words, kComputePhrases)) act = action::Compute{};
  else if (clause_is_one_of(words, kResetPhrases)) act = action::Reset{};
  else if (clause_is_one_of(words, kUndoPhrases)) act = action::Reset{action::ResetTo::LastStep};
  else if (clause_is_one_of(words, kOwnValuesPhrases)) act = action::Reset{action::ResetTo::OwnValues};
  else return std::nullopt;
  // Tested only after a phrase has matched, so that other clauses still give nothing when no
  // capability is open.
  if (view != "capability") return message_outcome("no capability is open (open one first)");
  const auto* reset = std::get_if<action::Reset>(&*act);
  // Compute leaves here, as does every reset without a history. Below this line both reset and
  // history may be dereferenced.
  if (reset == nullptr || !history) return plan_outcome({*act});
  if (reset->to == action::ResetTo::LastStep && history->steps == 0)
    return message_outcome(nothing_to_undo(history->dropped));
  // A plan with no actions but a text is still an outcome: the clause counts as read and is not
  // passed on, as nothing would be.
  if (reset->to == action::ResetTo::OwnValues && !history->own)
    return plan_outcome({}, "The page holds your own values: no what-if or reset stands after them to take back.");
  return plan_outcome({*act});
}

} // namespace

// Without a history "undo" gives the reset to the last step even when there may be no step to take
// back.
ReaderOutcome compute_or_reset_sentence(Words words, std::string_view view) {
  return compute_or_reset(words, view, std::nullopt);
}

ReaderOutcome compute_or_reset_sentence(Words words, const SentenceContext& context) {
  return compute_or_reset(words, context.view, context.history);
}

// Tries the page's inputs first, then the values of its answer, and refuses only for "solve for".
// The other phrases are ordinary words for opening or searching, so an unmatched name after them
// gives nothing.
ReaderOutcome target_sentence(Words words, const SentenceContext& context) {
  const std::optional<std::size_t> taken = leading_phrase_words(words, kTargetPhrases);
  if (!taken || *taken >= words.size()) return std::nullopt;
  const Words rest = words.subspan(*taken);
  // "find Q = 3" sets a value.
  if (std::any_of(rest.begin(), rest.end(),
                  [](const SentenceWord& w) { return w.lower == "=" || is_plain_number(w.lower); }))
    return std::nullopt;
  // Matched before the page is checked because the result serves twice: as the target here, and in
  // the refusals further down.
  const InputMatch match = match_input(context.inputs, rest);
  // A page that offers the choice of unknown takes an input as its target.
  if (context.find_open && match.found()) return plan_outcome({action::Find{match.input->symbol}});
  // Otherwise, on a page, a value it computes is computed ("calculate the
  // discharge"), and "solve for" anything else is refused with what the
  // page has: read as a question it would open another page.
  if (context.view != "capability" || context.inputs.empty()) return std::nullopt;
  // The answer's values are recast as inputs so that match_input recognises their names by the
  // same rules. Only symbol and meaning are filled in.
  std::vector<InputView> computed;
  for (const ValueView& v : context.answer_values) {
    InputView value;
    value.symbol = v.symbol;
    value.meaning = v.meaning;
    computed.push_back(std::move(value));
  }
  // The action is a plain compute of the page; the value named is not passed along.
  if (match_input(computed, rest).found()) return plan_outcome({action::Compute{}});
  // "solve for" is the only target phrase that begins with "solve", so the first word is enough to
  // tell it apart.
  if (words.front().lower != "solve") return std::nullopt;
  if (match.fits_several()) return message_outcome(match.message);
  // Reached only when the page offers no choice of unknown, since a found input has otherwise been
  // returned as the target above.
  if (match.found())
    return message_outcome(fmt::format("{} ({}) is an input of this page, which computes its answer from its inputs "
                                       "and cannot solve for one of them",
                                       match.input->symbol, match.input->meaning));
  // With no answer on screen the page's outputs are not known here.
  if (computed.empty()) return std::nullopt;
  std::vector<std::string> outputs;
  for (const InputView& v : computed) outputs.push_back(v.symbol);
  return message_outcome(fmt::format("this page has no quantity \"{}\" to solve for: its inputs are {} and it "
                                     "computes {}",
                                     join_typed(rest), input_symbol_list(context.inputs), join(outputs, ", ")));
}

// "search for the stuff about weirs" takes two words as the phrase, skips "the", "stuff" and
// "about", and searches for "weirs".
ReaderOutcome search_sentence(Words words) {
  const std::optional<std::size_t> taken = leading_phrase_words(words, kSearchPhrases);
  if (!taken) return std::nullopt;
  // "find the weir" is for the open reader.
  if (words.front().lower == "find" && *taken == 1) return std::nullopt;
  // The words after the phrase, less question marks and leading fillers.
  Clause query;
  // Question marks go wherever they stand, while fillers are dropped only at the front, so "flow
  // to the weir" keeps its "to the".
  for (const SentenceWord& w : words.subspan(*taken))
    if (w.lower != "?") query.push_back(w);
  std::size_t first = 0;
  while (first < query.size() && is_one_of(kSearchFillers, query[first].lower)) ++first;
  // When every word was a filler, as in "search for anything", first equals the size and the
  // subspan is empty, which gives a search for the empty text.
  return plan_outcome({action::Search{join_typed(Words(query).subspan(first))}});
}

} // namespace zu::desktop::intent
