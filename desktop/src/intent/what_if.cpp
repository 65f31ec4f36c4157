//===- what_if.cpp - "What happens to Q if I double b", on the open page -----===//

#include "intent/what_if.h"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include <fmt/format.h>

#include "data/model_card.h"
#include "intent/change_input.h"
#include "intent/input_names.h"
#include "intent/input_sentences.h"
#include "intent/interpret.h"
#include "intent/page_question.h"
#include "intent/reader_word_sets.h"
#include "intent/words.h"
#include "zu/engine/model.h"
#include "zu/reader/asked_output.h"
#include "zu/base/text.h"
#include "zu/reader/tokens.h"

namespace zu::desktop::intent {

using namespace std::string_view_literals;

namespace {

constexpr std::array kConditionWords{"if"sv, "when"sv, "suppose"sv, "supposing"sv, "assuming"sv};

// Where a condition said first gives way to its question: "if d were
// doubled, what would Q be".
constexpr std::array kQuestionWords{","sv, "what"sv, "how"sv, "which"sv, "then"sv, "whats"sv, "what's"sv};

// The subject and the tense of a condition, no part of its change: "if I
// double b", "if d were doubled", "when b gets halved".
constexpr std::array kConditionFillers{
    "i"sv,   "we"sv,   "you"sv,   "they"sv, "were"sv, "was"sv,  "is"sv,     "are"sv,   "be"sv,
    "been"sv, "being"sv, "get"sv, "gets"sv, "got"sv,  "would"sv, "will"sv, "should"sv, "could"sv,
};

// A change said as a participle or of a third person, and its verb.
constexpr std::array<std::pair<std::string_view, std::string_view>, 28> kChangeForms{{
    {"doubled", "double"},     {"doubles", "double"},       {"halved", "halve"},         {"halves", "halve"},
    {"tripled", "triple"},     {"triples", "triple"},       {"quadrupled", "quadruple"}, {"increased", "increase"},
    {"increases", "increase"}, {"decreased", "decrease"},   {"decreases", "decrease"},   {"reduced", "reduce"},
    {"reduces", "reduce"},     {"raised", "raise"},         {"lowered", "lower"},        {"widened", "widen"},
    {"lengthened", "lengthen"}, {"deepened", "deepen"},     {"shortened", "shorten"},    {"narrowed", "narrow"},
    {"multiplied", "multiply"}, {"divided", "divide"},      {"grows", "grow"},           {"grew", "grow"},
    {"dropped", "drop"},       {"drops", "drop"},           {"made", "make"},            {"cut", "cut"},
}};

// The verbs of a change, which the change reader reads.
constexpr std::array kChangeVerbs{
    "double"sv, "halve"sv,  "triple"sv,  "quadruple"sv, "increase"sv, "decrease"sv, "reduce"sv, "raise"sv,
    "lower"sv,  "widen"sv,  "lengthen"sv, "deepen"sv,   "shorten"sv,  "narrow"sv,   "multiply"sv, "divide"sv,
    "cut"sv,    "grow"sv,   "drop"sv,    "make"sv,
};

std::string_view change_verb(std::string_view lower) {
  for (const auto& [form, verb] : kChangeForms)
    if (form == lower) return verb;
  return is_one_of(kChangeVerbs, lower) ? lower : std::string_view();
}

// The condition as a command: its subject and tense left out, its verb in
// front ("d were doubled" is "double d"). Nothing when no verb of change
// is said.
std::optional<Clause> condition_as_command(Words condition, const SentenceContext& context) {
  Clause out;
  // "if I double i": the rainfall intensity i is no "I".
  for (const SentenceWord& w : condition)
    if (!is_one_of(kConditionFillers, w.lower) || names_input_symbol(context.inputs, w)) out.push_back(w);
  if (!out.empty() && out.front().lower == "to") out.erase(out.begin());
  for (std::size_t v = 0; v < out.size(); ++v) {
    const std::string_view verb = change_verb(out[v].lower);
    if (verb.empty()) continue;
    SentenceWord said = sentence_word(std::string(verb));
    out.erase(out.begin() + static_cast<std::ptrdiff_t>(v));
    out.insert(out.begin(), std::move(said));
    return out;
  }
  return std::nullopt;
}

// The condition and the question of the sentence, in either order.
struct WhatIf {
  Words condition;
  Words question;
};

std::optional<WhatIf> split_what_if(Words words) {
  std::size_t c = 0;
  while (c < words.size() && !is_one_of(kConditionWords, words[c].lower)) ++c;
  if (c + 1 >= words.size()) return std::nullopt;
  if (c > 0) return WhatIf{words.subspan(c + 1), words.first(c)};
  std::size_t q = 1;
  while (q < words.size() && !is_one_of(kQuestionWords, words[q].lower)) ++q;
  std::size_t from = q;
  while (from < words.size() && (words[from].lower == "," || words[from].lower == "then")) ++from;
  return WhatIf{words.subspan(1, q - 1), words.subspan(from)};
}

// The output the question asks for, by the question reader's own rule.
std::optional<std::string> asked_result(Words question, const SentenceContext& context) {
  if (question.empty() || !context.open_path) return std::nullopt;
  const auto parts = split_open_path(*context.open_path);
  const ModelEntry* entry = civil_model_entry();
  if (!parts || entry == nullptr) return std::nullopt;
  const Capability* capability = find_capability(entry->model().procedures, parts->second);
  if (capability == nullptr) return std::nullopt;
  return asked_output(*capability, tokenize_question(join_typed(question)));
}

std::string with_unit(std::string_view value, std::string_view unit) {
  return unit.empty() ? std::string(value) : fmt::format("{} {}", value, unit);
}

// Words of a what-if question that name no result: "what happens to",
// "what would ... be".
constexpr std::array kQuestionFrame{
    "what"sv, "whats"sv, "what's"sv, "happens"sv, "happen"sv, "to"sv,     "would"sv, "will"sv, "be"sv,
    "is"sv,   "the"sv,   "a"sv,      "an"sv,      "of"sv,     "then"sv,   "how"sv,   "does"sv, "do"sv,
    "change"sv, "changes"sv, "it"sv, "?"sv,       ","sv,      "now"sv,    "become"sv, "becomes"sv,
};

// The result the question asks for: nothing asked gives the page's first;
// a result the page does not give is refused by name.
std::variant<std::optional<std::string>, SentenceMessage> asked_here(Words question, const SentenceContext& context) {
  Clause named;
  for (const SentenceWord& w : question)
    if (!is_one_of(kQuestionFrame, w.lower)) named.push_back(w);
  if (named.empty()) return std::optional<std::string>();
  // The page's results by symbol ("what happens to Q"), else by the question
  // reader's rule ("what would the velocity be").
  std::vector<std::string> outputs;
  if (const auto parts = context.open_path ? split_open_path(*context.open_path) : std::nullopt)
    if (const CapData* card = find_cap_data(parts->first, parts->second))
      for (const CardOutput& out : card->outputs) outputs.push_back(out.symbol);
  for (const SentenceWord& w : named)
    if (std::find(outputs.begin(), outputs.end(), w.typed) != outputs.end()) return std::optional<std::string>(w.typed);
  if (std::optional<std::string> target = asked_result(question, context)) return target;
  const std::string gives = outputs.empty() ? std::string() : ": it gives " + join(outputs, ", ");
  return SentenceMessage{fmt::format("\"{}\" is no result of this page{}; nothing was changed", join_typed(named), gives)};
}

// The changes made, the page computed, and both said.
SentenceOutcome changed_and_answered(const std::vector<action::Set>& sets, const std::optional<std::string>& target,
                                     const SentenceContext& context) {
  std::vector<std::string> changes;
  std::vector<ReadInput> read;
  std::vector<action::Action> actions;
  for (const action::Set& set : sets) {
    const std::string unit = set.unit.value_or("");
    const InputView* input = input_named(context, set.input);
    if (input == nullptr)
      changes.push_back(fmt::format("{} changed to {}", set.input, with_unit(set.value, unit)));
    else
      changes.push_back(fmt::format("{} ({}) changed from {} to {}", input->symbol, input->meaning,
                                    with_unit(input->value, input->has_unit ? input->unit : ""),
                                    with_unit(set.value, unit)));
    read.push_back(ReadInput{set.input, set.value, unit});
    actions.push_back(set);
  }
  actions.push_back(action::Compute{});
  const std::optional<std::string> answer = answer_after_sets(context, read, target);
  std::string said = join(changes, "; ") + ".";
  said += answer ? " " + *answer : std::string(" The page gives no answer for these values.");
  return plan_outcome(std::move(actions), std::move(said));
}

// Words that ask what a change would do: "what happens", "what would Q be".
constexpr std::array kHypotheticalWords{"happens"sv, "happen"sv, "would"sv, "will"sv, "change"sv, "changes"sv};

bool states_a_number(Words words) {
  for (std::size_t i = 0; i < words.size(); ++i)
    if (signed_number(words, i)) return true;
  return false;
}

SentenceOutcome no_change_here(Words condition) {
  return message_outcome(fmt::format("\"{}\" is no change this program can make on this page: say it as a command "
                                     "of its own (\"double\" or \"increase\", the input and the amount); nothing "
                                     "was changed",
                                     join_typed(condition)));
}

// Each part of the condition ("b is doubled and y is halved") made as its
// own command would make it, on the page as the parts before left it.
std::variant<std::vector<action::Set>, SentenceMessage> condition_changes(const std::vector<Clause>& parts,
                                                                         const std::vector<Clause>& commands,
                                                                         const SentenceContext& context) {
  SentenceContext after = context;
  std::vector<action::Set> sets;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    const ReaderOutcome change = change_by_factor(commands[i], after);
    if (change && std::holds_alternative<SentenceMessage>(*change)) return std::get<SentenceMessage>(*change);
    const auto* plan = change ? std::get_if<SentencePlan>(&*change) : nullptr;
    const auto* set = plan != nullptr && plan->actions.size() == 1 ? std::get_if<action::Set>(&plan->actions.front())
                                                                    : nullptr;
    if (set == nullptr) return std::get<SentenceMessage>(no_change_here(parts[i]));
    play_action(after, *set);
    sets.push_back(*set);
  }
  return sets;
}

} // namespace

ReaderOutcome what_if_question(Words words, const SentenceContext& context) {
  if (context.view != "capability" || context.inputs.empty()) return std::nullopt;
  const std::optional<WhatIf> split = split_what_if(words);
  if (!split || split->condition.empty()) return std::nullopt;
  const std::vector<Clause> parts = split_clauses(split->condition);
  std::vector<Clause> commands;
  for (const Clause& part : parts) {
    std::optional<Clause> command = condition_as_command(part, context);
    // "what happens to Q if I embiggen b": a question of what a change does,
    // with no value and no change this program knows, is refused; a
    // condition with a value ("if b were 4 m") is a statement of the page's.
    if (command) {
      commands.push_back(std::move(*command));
    } else if (parts.size() > 1) {
      return no_change_here(part);
    } else if (!has_word_of(split->question, kHypotheticalWords) || states_a_number(split->condition)) {
      return std::nullopt;
    } else {
      return no_change_here(split->condition);
    }
  }
  if (commands.empty()) return std::nullopt;
  const auto target = asked_here(split->question, context);
  if (const auto* m = std::get_if<SentenceMessage>(&target)) return SentenceOutcome{*m};
  auto sets = condition_changes(parts, commands, context);
  if (const auto* m = std::get_if<SentenceMessage>(&sets)) return SentenceOutcome{*m};
  return changed_and_answered(std::get<std::vector<action::Set>>(sets), std::get<std::optional<std::string>>(target),
                              context);
}

} // namespace zu::desktop::intent
