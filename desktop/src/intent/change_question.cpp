//===- change_question.cpp - Changes by an amount said inside a question ---===//

#include "intent/change_question.h"

#include <algorithm>
#include <array>
#include <string_view>

#include <fmt/format.h>

#include "intent/change_input.h"
#include "intent/input_sentences.h"
#include "intent/measure_words.h"
#include "intent/reader_word_sets.h"
#include "intent/word_filters.h"
#include "intent/word_tests.h"
#include "intent/words.h"

namespace zu::desktop::intent {

using namespace std::string_view_literals;

namespace {

// Words of more or less of a quantity after its amount: "20 L/s more".
constexpr std::array kMoreWords{"more"sv, "less"sv, "fewer"sv};

// Words that go with a comparative of a distance: "further out", "closer
// in", "further away".
constexpr std::array kParticles{"out"sv, "in"sv, "away"sv, "back"sv};

// Words after which the name of the thing a change is said of starts:
// "at a well 40 m farther out", "if the well is 50 m further out".
constexpr std::array kNameStarts{"at"sv,  "for"sv, "with"sv, "if"sv,  "when"sv, "where"sv, "what"sv, "how"sv,
                                 ","sv,   "?"sv,   "and"sv,  "is"sv,  "are"sv,  "was"sv,   "were"sv, "be"sv};

// Words between a thing's name and its change: "if the well is 50 m
// further out", "were moved 20 m closer".
constexpr std::array kLinks{"is"sv, "are"sv, "was"sv, "were"sv, "be"sv, "moved"sv, "placed"sv, "put"sv};

// Words that open a change's phrase and go with it: "at a well ...".
constexpr std::array kOpeners{"at"sv, "for"sv, "with"sv, "if"sv, "when"sv};

// Verbs that add or take away an amount: "add 20 L/s to the flow".
constexpr std::array kAmountVerbs{"add"sv, "subtract"sv, "plus"sv, "minus"sv};

// What may take an amount away: "take 10 L/s off the flow".
constexpr std::array kTakenFrom{"off"sv, "from"sv, "away"sv};

// The most words a thing's name is looked for in, back from its change.
constexpr std::size_t kNameWords = 4;

// A quantity with its unit at `i`: an amount of change needs one.
std::optional<SpokenNumber> amount_at(Words words, std::size_t i) {
  std::optional<SpokenNumber> n = spoken_number(words, i);
  if (!n || !n->unit || *n->unit == "%") return std::nullopt;
  return n;
}

// A comparative of a measure, or more or less, at `at`.
bool comparative_at(Words words, std::size_t at) {
  if (at >= words.size()) return false;
  const std::optional<MeasureWord> m = measure_word(words[at].lower);
  return (m && m->direction != 0) || is_one_of(kMoreWords, words[at].lower);
}

// "after another 6 hours": the time later by the amount.
bool after_another(Words words, std::size_t i) {
  return i >= 2 && words[i - 1].lower == "another" && words[i - 2].lower == "after";
}

// One change said in the question: where its words are, its name, and the
// command it says.
struct SaidChange {
  std::size_t from = 0;  // its first word, an opener included
  std::size_t to = 0;    // past its last word
  Clause name;
  Clause amount;  // the amount and the word of its change ("50 m further out")
};

// `from`: where the words of this change may start (after the change said
// before it).
std::optional<SaidChange> change_at(Words words, std::size_t i, const SpokenNumber& n, std::size_t from) {
  const std::size_t end = i + n.words;
  const bool another = after_another(words, i);
  if (!another && !comparative_at(words, end)) return std::nullopt;
  SaidChange c;
  c.amount.assign(words.begin() + static_cast<std::ptrdiff_t>(i), words.begin() + static_cast<std::ptrdiff_t>(end));
  c.to = end;
  if (another) {
    c.amount.push_back(sentence_word("later"));
  } else {
    c.amount.push_back(words[end]);
    c.to = end + 1;
    if (c.to < words.size() && is_one_of(kParticles, words[c.to].lower)) c.amount.push_back(words[c.to++]);
  }
  // The name before the amount, over the words that link it ("the well
  // is"); "after another 6 hours" is said of no thing.
  std::size_t k = another ? i - 2 : i;
  while (!another && k > from && is_one_of(kLinks, words[k - 1].lower)) --k;
  std::size_t start = k;
  while (!another && start > from && k - start < kNameWords && !is_one_of(kNameStarts, words[start - 1].lower))
    --start;
  c.name.assign(words.begin() + static_cast<std::ptrdiff_t>(start), words.begin() + static_cast<std::ptrdiff_t>(k));
  c.from = start;
  if (c.from > 0 && is_one_of(kOpeners, words[c.from - 1].lower)) --c.from;
  if (another && c.name.empty()) c.from = i - 2;
  return c;
}

// The set of a change reader's plan of one set.
std::optional<action::Set> one_set(const ReaderOutcome& o) {
  const auto* plan = o ? std::get_if<SentencePlan>(&*o) : nullptr;
  if (plan == nullptr || plan->actions.size() != 1) return std::nullopt;
  const auto* set = std::get_if<action::Set>(&plan->actions.front());
  return set != nullptr ? std::optional<action::Set>(*set) : std::nullopt;
}

Clause command_of(const Clause& name, const Clause& amount) {
  Clause out{sentence_word("make")};
  out.insert(out.end(), name.begin(), name.end());
  out.insert(out.end(), amount.begin(), amount.end());
  return out;
}

} // namespace

QuestionChanges changes_in_question(Words words, const SentenceContext& context) {
  QuestionChanges out;
  out.used.assign(words.size(), false);
  if (context.inputs.empty()) return out;
  SentenceContext after = context;
  std::size_t last_end = 0;
  for (std::size_t i = 0; i < words.size(); ++i) {
    const std::optional<SpokenNumber> n = amount_at(words, i);
    if (!n) continue;
    const std::optional<SaidChange> said = change_at(words, i, *n, last_end);
    if (!said) {
      i += n->words - 1;
      continue;
    }
    // Said of a thing of the page ("the well", "the observation well"), or
    // of nothing ("the drawdown 50 m further out" names a result): the
    // input the change's own word measures.
    std::size_t from = said->from;
    ReaderOutcome o = change_by_factor(command_of(said->name, said->amount), after);
    if (!one_set(o) && !said->name.empty()) {
      o = change_by_factor(command_of({}, said->amount), after);
      from = i - (after_another(words, i) ? 2 : 0);
    }
    const std::optional<action::Set> set = one_set(o);
    const std::string phrase = join_typed(words.subspan(from, said->to - from));
    if (!set) {
      if (o && std::holds_alternative<SentenceMessage>(*o)) {
        out.refusal = std::get<SentenceMessage>(*o);
      } else {
        out.refusal = SentenceMessage{fmt::format("\"{}\" is an amount of change, and no input of this page is "
                                                  "changed by it: its inputs are {}; nothing was changed",
                                                  phrase, input_symbol_list(context.inputs))};
      }
      return out;
    }
    if (std::any_of(out.sets.begin(), out.sets.end(), [&](const action::Set& s) { return s.input == set->input; })) {
      const InputView* input = input_named(context, set->input);
      out.refusal = SentenceMessage{fmt::format("the sentence changes {} twice: say one change; nothing was changed",
                                                input != nullptr ? fmt::format("{} ({})", input->symbol, input->meaning)
                                                                 : set->input)};
      return out;
    }
    play_action(after, *set);
    // Each change names its own input: none is "it" of the one before.
    after.last_set_input.reset();
    out.sets.push_back(*set);
    std::fill(out.used.begin() + static_cast<std::ptrdiff_t>(from),
              out.used.begin() + static_cast<std::ptrdiff_t>(said->to), true);
    last_end = said->to;
    i = said->to - 1;
  }
  return out;
}

bool amount_of_change_at(Words words, std::size_t at) {
  const std::optional<SpokenNumber> n = spoken_number(words, at);
  return n && (comparative_at(words, at + n->words) || after_another(words, at));
}

bool says_an_amount_of_change(Words words) {
  const bool taken_from = has_word_of(words, kTakenFrom);
  for (std::size_t i = 0; i < words.size(); ++i) {
    const std::optional<SpokenNumber> n = spoken_number(words, i);
    if (!n) continue;
    if (comparative_at(words, i + n->words) || after_another(words, i)) return true;
    if (i > 0 && (is_one_of(kAmountVerbs, words[i - 1].lower) || (words[i - 1].lower == "take" && taken_from)))
      return true;
    i += n->words - 1;
  }
  return false;
}

} // namespace zu::desktop::intent
