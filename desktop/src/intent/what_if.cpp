//===- what_if.cpp - "What if b were 4 m", a change made on the open page ---===//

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
#include "intent/admissible.h"
#include "intent/change_input.h"
#include "intent/change_question.h"
#include "intent/input_names.h"
#include "intent/input_sentences.h"
#include "intent/interpret.h"
#include "intent/list_values.h"
#include "intent/measure_words.h"
#include "intent/page_question.h"
#include "intent/page_statements.h"
#include "intent/reader_word_sets.h"
#include "intent/value_phrase.h"
#include "intent/word_tests.h"
#include "intent/words.h"
#include "zu/base/text.h"
#include "zu/engine/model.h"
#include "zu/reader/asked_output.h"
#include "zu/reader/tokens.h"

namespace zu::desktop::intent {

using namespace std::string_view_literals;

// [SECTION] Index of this file
// - The page's results
// - Condition and question
// - Each part of the condition as a command
// - The result asked for, and the answer
// - what_if_question

namespace {

// [SECTION] The page's results

// The results of the open civil page as the card gives them, with their
// meanings less the unit in brackets ("discharge (m^3/s)" is "discharge").
std::vector<InputView> page_results(const SentenceContext& context) {
  std::vector<InputView> out;
  const auto parts = context.open_path ? split_open_path(*context.open_path) : std::nullopt;
  const CapData* card = parts ? find_cap_data(parts->first, parts->second) : nullptr;
  if (card == nullptr) return out;
  for (const CardOutput& o : card->outputs) {
    InputView v;
    v.symbol = o.symbol;
    v.meaning = o.meaning;
    const std::string unit = " (" + o.unit + ")";
    if (!o.unit.empty() && v.meaning.ends_with(unit)) v.meaning.resize(v.meaning.size() - unit.size());
    out.push_back(std::move(v));
  }
  return out;
}

// The result whose symbol the word is, as typed.
const InputView* symbol_of_result(const SentenceWord& word, const std::vector<InputView>& results) {
  for (const InputView& r : results)
    if (r.symbol == word.typed) return &r;
  return nullptr;
}

// The result of the page the words name, when they name no input of it:
// by its symbol as typed, or by the words of its meaning.
const InputView* result_named(Words name, const std::vector<InputView>& results, const SentenceContext& context) {
  if (name.size() == 1 && !names_input_symbol(context.inputs, name.front()))
    if (const InputView* r = symbol_of_result(name.front(), results)) return r;
  if (name.empty() || match_input(context.inputs, name).found()) return nullptr;
  for (const SentenceWord& w : name)
    if (!names_input_symbol(context.inputs, w))
      if (const InputView* r = symbol_of_result(w, results)) return r;
  return match_input(results, name).input;
}

SentenceOutcome result_refusal(const InputView& result, Words said, const SentenceContext& context) {
  return message_outcome(fmt::format("\"{}\": {} ({}) is a result of this page, computed from its inputs {}; the page "
                                     "cannot solve for an input that gives it a value; nothing was changed",
                                     join_typed(said), result.symbol, result.meaning,
                                     input_symbol_list(context.inputs)));
}

// Words that state a value after a name: "Q = 5", "the drawdown should be
// 2 m", "if Q were 5".
constexpr std::array kLinkWords{"="sv,      "is"sv,      "are"sv,     "be"sv,      "were"sv, "was"sv,
                                "equals"sv, "becomes"sv, "became"sv, "reaches"sv, "of"sv};

// Words between a name and its link: "should be", "needs to be".
constexpr std::array kModalWords{"should"sv, "must"sv, "needs"sv, "need"sv,  "has"sv,   "have"sv,
                                 "ought"sv,  "to"sv,   "would"sv, "could"sv, "will"sv, "might"sv};

// Words that end the name of a statement looking back from its link: "what
// b gives Q = 5", "if r is 2 m".
constexpr std::array kNameBounds{","sv,   "if"sv,    "when"sv,  "with"sv, "for"sv,  "gives"sv, "give"sv,
                                 "and"sv, "what"sv,  "which"sv, "that"sv, "so"sv,   "then"sv,  "where"sv,
                                 "suppose"sv, "assuming"sv, "given"sv, "make"sv, "makes"sv, "get"sv};

// Words before a name, quoted with it: "the drawdown should be 2 m".
constexpr std::array kArticles{"the"sv, "a"sv, "an"sv, "my"sv, "our"sv, "its"sv};

// The most words a name of a result is looked for in, back from its link.
constexpr std::size_t kNameWords = 6;

// A value stated for a result of the page: the refusal, else nothing. An
// input named before the link is a statement of the input's, never a
// result's ("what is Q if H is 0.3 m").
ReaderOutcome result_statement(Words words, const SentenceContext& context, const std::vector<InputView>& results) {
  for (std::size_t link = 1; link < words.size(); ++link) {
    if (!is_one_of(kLinkWords, words[link].lower) || !starts_value_phrase(words, link + 1)) continue;
    // "what would s be 25 m further out": an amount of change, no value.
    if (amount_of_change_at(words, link + 1)) continue;
    std::size_t end = link;
    while (end > 0 && is_one_of(kModalWords, words[end - 1].lower)) --end;
    // The names that end at the link, shortest first: any of them that
    // names inputs ("crest" in "the head over the crest") makes it an
    // input's statement; else the first that names a result is refused.
    const InputView* result = nullptr;
    std::size_t result_start = 0;
    bool inputs = false;
    for (std::size_t start = end; start-- > 0 && end - start <= kNameWords && !inputs;) {
      if (is_one_of(kNameBounds, words[start].lower)) break;
      const Words name = words.subspan(start, end - start);
      // A result's own symbol, as typed, names it before any input's
      // meaning that holds the word ("outflow" beside "initial outflow"),
      // with an article before it or not.
      if (end - start == 1 && !names_input_symbol(context.inputs, name.front()))
        if (const InputView* r = symbol_of_result(name.front(), results)) {
          result = r;
          result_start = start;
          continue;
        }
      if (result != nullptr && result_start == start + 1 && is_one_of(kArticles, words[start].lower)) continue;
      const InputMatch m = match_input(context.inputs, name);
      inputs = m.found() || m.fits_several();
      if (result == nullptr && !inputs)
        if ((result = result_named(name, results, context))) result_start = start;
    }
    if (result != nullptr && !inputs) {
      std::size_t from = result_start;
      while (from > 0 && is_one_of(kArticles, words[from - 1].lower)) --from;
      std::size_t stop = link + 1;
      while (stop < words.size() && !is_one_of(kNameBounds, words[stop].lower)) ++stop;
      return result_refusal(*result, words.subspan(from, stop - from), context);
    }
  }
  return std::nullopt;
}

// [SECTION] Condition and question

// Words that open a condition.
constexpr std::array kConditionWords{"if"sv,     "when"sv,   "suppose"sv, "supposing"sv,
                                     "assume"sv, "assuming"sv, "imagine"sv};

// Conditions said as a supposition, whatever their tense.
constexpr std::array kSupposing{"suppose"sv, "supposing"sv, "assume"sv, "assuming"sv, "imagine"sv};

// Words that say the condition is supposed, not stated of the page: "if b
// were 4 m", "what would Q be", "what happens".
constexpr std::array kHypotheticalWords{"were"sv, "would"sv, "happens"sv, "happen"sv};

// Where a condition said first gives way to its question: "if d were
// doubled, what would Q be".
constexpr std::array kQuestionWords{","sv, "what"sv, "how"sv, "which"sv, "then"sv, "whats"sv, "what's"sv};

// The condition and the question of the sentence, in either order; whether
// the condition is supposed ("if b were", "what if", "suppose"), and
// whether it only may be ("with n = 0.02" at the start of a sentence that
// asks nothing: claimed only when every part of it reads).
struct WhatIf {
  Words condition;
  Clause question;
  bool supposed = false;
  bool maybe = false;
};

// Words that ask, where a condition said after its question gives way to
// another ("what if y were 1 m, what would V be").
constexpr std::array kAskingWords{"what"sv, "how"sv, "which"sv, "whats"sv, "what's"sv};

// Where the condition starts: at a condition word, or at "with" in a
// sentence that asks what would be ("what would Q be with n = 0.02") or
// opens with it ("with n = 0.02").
std::optional<std::size_t> condition_start(Words words, bool hypothetical, WordSet opening) {
  for (std::size_t c = 0; c < words.size(); ++c) {
    if (is_one_of(opening, words[c].lower)) return c;
    if (words[c].lower == "with" && (hypothetical || c == 0)) return c;
  }
  return std::nullopt;
}

std::optional<WhatIf> split_what_if(Words words, WordSet opening = kConditionWords) {
  const bool hypothetical = has_word_of(words, kHypotheticalWords);
  const std::optional<std::size_t> start = condition_start(words, hypothetical, opening);
  if (!start || *start + 1 >= words.size()) return std::nullopt;
  const std::size_t c = *start;
  WhatIf out;
  out.supposed = hypothetical || is_one_of(kSupposing, words[c].lower) ||
                 (c > 0 && words[c - 1].lower == "what" && words[c].lower == "if");
  out.maybe = !out.supposed && words[c].lower == "with";
  if (c > 0) {
    // The condition runs to a word that asks again, the question is what
    // stands before it and after that.
    std::size_t q = c + 1;
    while (q < words.size() && !is_one_of(kAskingWords, words[q].lower)) ++q;
    std::size_t end = q;
    while (end > c + 1 && (words[end - 1].lower == "," || words[end - 1].lower == "then")) --end;
    out.condition = words.subspan(c + 1, end - c - 1);
    out.question.assign(words.begin(), words.begin() + static_cast<std::ptrdiff_t>(c));
    out.question.insert(out.question.end(), words.begin() + static_cast<std::ptrdiff_t>(q), words.end());
    return out;
  }
  std::size_t q = 1;
  while (q < words.size() && !is_one_of(kQuestionWords, words[q].lower)) ++q;
  std::size_t from = q;
  while (from < words.size() && (words[from].lower == "," || words[from].lower == "then")) ++from;
  out.condition = words.subspan(1, q - 1);
  out.question.assign(words.begin() + static_cast<std::ptrdiff_t>(from), words.end());
  return out;
}

// [SECTION] Each part of the condition as a command

// The subject and the tense of a condition, no part of its change: "if I
// double b", "if d were doubled", "when b gets halved".
constexpr std::array kConditionFillers{
    "i"sv,   "we"sv,   "you"sv,   "they"sv, "were"sv, "was"sv,  "is"sv,     "are"sv,   "be"sv,
    "been"sv, "being"sv, "get"sv, "gets"sv, "got"sv,  "would"sv, "will"sv, "should"sv, "could"sv,
};

// A change said as a participle or of a third person, and its verb.
constexpr std::array<std::pair<std::string_view, std::string_view>, 39> kChangeForms{{
    {"doubled", "double"},     {"doubles", "double"},       {"halved", "halve"},         {"halves", "halve"},
    {"tripled", "triple"},     {"triples", "triple"},       {"quadrupled", "quadruple"}, {"increased", "increase"},
    {"increases", "increase"}, {"decreased", "decrease"},   {"decreases", "decrease"},   {"reduced", "reduce"},
    {"reduces", "reduce"},     {"raised", "raise"},         {"lowered", "lower"},        {"widened", "widen"},
    {"lengthened", "lengthen"}, {"deepened", "deepen"},     {"shortened", "shorten"},    {"narrowed", "narrow"},
    {"multiplied", "multiply"}, {"divided", "divide"},      {"grows", "grow"},           {"grew", "grow"},
    {"dropped", "drop"},       {"drops", "drop"},           {"made", "make"},            {"cut", "cut"},
    {"rose", "rise"},          {"rises", "rise"},           {"risen", "rise"},           {"fell", "fall"},
    {"falls", "fall"},         {"fallen", "fall"},          {"sank", "sink"},            {"sinks", "sink"},
    {"sunk", "sink"},          {"lifted", "lift"},          {"lifts", "lift"},
}};

// The verbs of a change, which the change reader reads.
constexpr std::array kChangeVerbs{
    "double"sv, "halve"sv,  "triple"sv,  "quadruple"sv, "increase"sv, "decrease"sv, "reduce"sv, "raise"sv,
    "lower"sv,  "widen"sv,  "lengthen"sv, "deepen"sv,   "shorten"sv,  "narrow"sv,   "multiply"sv, "divide"sv,
    "cut"sv,    "grow"sv,   "drop"sv,    "make"sv,     "rise"sv,     "fall"sv,     "sink"sv,   "lift"sv,
};

std::string_view change_verb(std::string_view lower) {
  for (const auto& [form, verb] : kChangeForms)
    if (form == lower) return verb;
  return is_one_of(kChangeVerbs, lower) ? lower : std::string_view();
}

// The part less its subject and tense; an input's symbol stays ("if I
// double i": the rainfall intensity i is no "I").
Clause without_fillers(Words part, const SentenceContext& context) {
  Clause out;
  for (const SentenceWord& w : part)
    if (!is_one_of(kConditionFillers, w.lower) || names_input_symbol(context.inputs, w)) out.push_back(w);
  if (!out.empty() && out.front().lower == "to") out.erase(out.begin());
  return out;
}

// "d were doubled" is "double d": its verb of change in front. Nothing
// when the part says no verb of change.
std::optional<Clause> verb_command(Clause words) {
  for (std::size_t v = 0; v < words.size(); ++v) {
    const std::string_view verb = change_verb(words[v].lower);
    if (verb.empty()) continue;
    SentenceWord said = sentence_word(std::string(verb));
    words.erase(words.begin() + static_cast<std::ptrdiff_t>(v));
    words.insert(words.begin(), std::move(said));
    return words;
  }
  return std::nullopt;
}

// Words of a comparison the change reader reads after "make": "10% wider",
// "twice as deep", "3 m more", "a little larger".
constexpr std::array kComparingWords{"more"sv, "less"sv, "bigger"sv, "larger"sv, "higher"sv, "greater"sv,
                                     "smaller"sv, "twice"sv, "double"sv, "triple"sv, "half"sv, "times"sv};

bool says_comparison(Words words) {
  for (const SentenceWord& w : words)
    if (is_one_of(kComparingWords, w.lower) || (measure_word(w.lower) && measure_word(w.lower)->direction != 0))
      return true;
  return false;
}

// A part that states the input's value: "b were 4 m", "n = 0.02", "the
// design life is 100 years", "the channel were 4 m wide".
struct Statement {
  Clause name;
  Words value;
};

constexpr std::array kStatingWords{"were"sv, "was"sv, "is"sv, "are"sv, "be"sv, "="sv,
                                   "equals"sv, "becomes"sv, "became"sv, "at"sv};

// Whether the words are a choice of a choice input of the page ("circular"
// for the footing's shape).
bool names_a_choice(Words words, const SentenceContext& context) {
  for (const InputView& in : context.inputs)
    if (in.type == "choice" && choice_word(in, words)) return true;
  return false;
}

// The first link a value follows; else, when the words before a link name
// an input of the page, that link, with a value the setting reader will
// refuse by its word ("b were about 3 m"); else, when `unlinked`, a value
// right after words that name an input ("and the slope 0.002").
std::optional<Statement> statement_of(Words part, const SentenceContext& context, bool unlinked = true) {
  std::optional<Statement> named;
  for (std::size_t link = 1; link + 1 < part.size(); ++link) {
    if (!is_one_of(kStatingWords, part[link].lower)) continue;
    std::size_t value = link + 1;
    // "were to be 4 m", "is equal to 4 m".
    while (value < part.size() && (part[value].lower == "to" || part[value].lower == "be" ||
                                   part[value].lower == "equal"))
      ++value;
    Statement s;
    for (const SentenceWord& w : part.first(link))
      if ((!is_one_of(kConditionFillers, w.lower) && !is_one_of(kModalWords, w.lower)) ||
          names_input_symbol(context.inputs, w))
        s.name.push_back(w);
    s.value = part.subspan(value);
    if (starts_value_phrase(part, value)) return s;
    if (!named && value < part.size() &&
        (match_input(context.inputs, s.name).found() || names_a_choice(part.subspan(value), context)))
      named = std::move(s);
  }
  if (named || !unlinked) return named;
  // "... and the slope 0.002": the link said once for the parts after it.
  for (std::size_t at = 1; at < part.size(); ++at) {
    if (!starts_value_phrase(part, at)) continue;
    Statement s{Clause(part.begin(), part.begin() + static_cast<std::ptrdiff_t>(at)), part.subspan(at)};
    if (match_input(context.inputs, s.name).found()) return s;
    break;
  }
  return std::nullopt;
}

// The input a statement names; a measure word after its value ("4 m
// wide") names the measure beside the words said and is no part of the
// value.
struct Named {
  InputMatch match;
  Words value;
};
Named statement_input(const Statement& s, const SentenceContext& context) {
  Words value = s.value;
  const std::optional<MeasureWord> last = value.empty() ? std::nullopt : measure_word(value.back().lower);
  if (last && last->direction == 0) {
    value = value.first(value.size() - 1);
    for (std::string_view noun : last->measure->names) {
      Clause named = s.name;
      named.push_back(sentence_word(std::string(noun)));
      InputMatch m = match_input(context.inputs, named);
      if (m.found()) return {m, value};
    }
  }
  return {match_input(context.inputs, s.name), value};
}

// "it could not follow ... where it expected a value for b": the word of a
// stated value the setting reader stopped at.
SentenceOutcome value_refusal(Words part, Words value, const InputView& input) {
  std::size_t at = 0;
  const PhraseRead read = read_value_phrase(value, 0, &input, {});
  if (const auto* stopped = std::get_if<PhraseStopped>(&read)) at = stopped->at;
  const std::string word = at < value.size() ? value[at].typed : std::string();
  return message_outcome(fmt::format("\"{}\" gives {} ({}) no value this program reads: it could not follow \"{}\"; "
                                     "nothing was changed",
                                     join_typed(part), input.symbol, input.meaning, word));
}

SentenceOutcome no_change_here(Words condition) {
  return message_outcome(fmt::format("\"{}\" is no change this program can make on this page: say it as a command "
                                     "of its own (\"double\" or \"increase\", the input and the amount); nothing "
                                     "was changed",
                                     join_typed(condition)));
}

// The set a reader made of a command: nothing when it made no plan of one
// set (its message, if any, is in `o`).
std::optional<action::Set> one_set(const ReaderOutcome& o) {
  const auto* plan = o ? std::get_if<SentencePlan>(&*o) : nullptr;
  if (plan == nullptr || plan->actions.size() != 1) return std::nullopt;
  const auto* set = std::get_if<action::Set>(&plan->actions.front());
  return set != nullptr ? std::optional<action::Set>(*set) : std::nullopt;
}

// What one part of the condition comes to on the page as the parts before
// it left it: its set, or the refusal.
struct PartRead {
  std::optional<action::Set> set;
  std::optional<SentenceOutcome> refusal;
  Clause command;      // the change it was read as, for a part that goes on from it
  bool named = false;  // it names an input or a result of the page
};

// A result named where an input was meant ("if Q were doubled"): the
// refusal that says so.
std::optional<SentenceOutcome> refused_result(Words part, const Clause& words, const SentenceContext& page,
                                              const std::vector<InputView>& results) {
  Clause name;
  for (const SentenceWord& w : words)
    if (change_verb(w.lower).empty() && !is_one_of(kComparingWords, w.lower) && !measure_word(w.lower))
      name.push_back(w);
  for (const SentenceWord& w : name)
    if (!names_input_symbol(page.inputs, w))
      for (const InputView& r : results)
        if (r.symbol == w.typed) return result_refusal(r, part, page);
  if (const InputView* r = result_named(name, results, page)) return result_refusal(*r, part, page);
  return std::nullopt;
}

// "make" and the words: "b 10% wider" is "make b 10% wider".
Clause made(const Clause& words) {
  Clause out{sentence_word("make")};
  out.insert(out.end(), words.begin(), words.end());
  return out;
}

// Words that make a value a comparison with the value on screen ("twice
// as wide", "3 m more than", "half as deep") rather than arithmetic.
constexpr std::array kComparisonMarks{"as"sv, "than"sv, "more"sv, "less"sv, "bigger"sv, "larger"sv,
                                      "higher"sv, "greater"sv, "smaller"sv};

// Whether the words after the link state a value as written: a value
// phrase read whole ("6 m divided by 2", "half of 7 m", "twice 2 m"), or
// arithmetic the phrase reader refuses ("3 m times 2 m"), which is refused
// as a set would refuse it, never read as a change of the value on screen.
bool states_value(Words value) {
  const PhraseRead read = read_value_phrase(value, 0, nullptr, {});
  if (std::holds_alternative<PhraseValue>(read)) return true;
  if (!std::holds_alternative<SentenceMessage>(read)) return false;
  for (const SentenceWord& w : value) {
    const std::optional<MeasureWord> m = measure_word(w.lower);
    if (is_one_of(kComparisonMarks, w.lower) || (m && m->direction != 0) || !change_verb(w.lower).empty()) return false;
  }
  return true;
}

// A change said after the name and its link ("b were doubled", "b were
// increased by 10%", "b were 10% wider", "the channel were twice as wide"):
// the words after the link say it, so that a word of change in an input's
// name ("the reduced level") changes nothing. Nothing when they state a
// value, arithmetic included ("b were 6 m divided by 2").
std::optional<Clause> change_after_link(const Statement& stated, const SentenceContext& context) {
  if (states_value(stated.value)) return std::nullopt;
  Clause value;
  for (const SentenceWord& w : stated.value)
    if (!is_one_of(kConditionFillers, w.lower) || names_input_symbol(context.inputs, w)) value.push_back(w);
  Clause words = stated.name;
  words.insert(words.end(), value.begin(), value.end());
  if (says_comparison(value)) return made(words);
  for (std::size_t v = 0; v < value.size(); ++v) {
    const std::string_view verb = change_verb(value[v].lower);
    if (verb.empty()) continue;
    Clause command{sentence_word(std::string(verb))};
    command.insert(command.end(), stated.name.begin(), stated.name.end());
    command.insert(command.end(), value.begin(), value.begin() + static_cast<std::ptrdiff_t>(v));
    command.insert(command.end(), value.begin() + static_cast<std::ptrdiff_t>(v) + 1, value.end());
    return command;
  }
  return std::nullopt;
}

// A change said without a link: "I double b", "b gets halved", "y by 20%"
// after "b were increased by 10%". Nothing when the part says none.
std::optional<Clause> change_command(const Clause& words, const Clause& before) {
  if (std::optional<Clause> command = verb_command(words)) return command;
  if (!words.empty() && says_comparison(words)) return made(words);
  if (!before.empty()) return with_change_verb(words, before);
  return std::nullopt;
}

PartRead read_change(Words part, const Clause& words, Clause command, const SentenceContext& page,
                     const std::vector<InputView>& results) {
  PartRead out;
  ReaderOutcome o = change_by_factor(command, page);
  // "if I make b 4 m": a value stated after a change verb.
  if (!o) o = set_input_sentence(command, page);
  out.command = std::move(command);
  out.named = true;
  if ((out.set = one_set(o))) return out;
  if (std::optional<SentenceOutcome> r = refused_result(part, words, page, results)) out.refusal = *r;
  else if (o && std::holds_alternative<SentenceMessage>(*o)) out.refusal = *o;
  else out.refusal = no_change_here(part);
  return out;
}

// Words said where a value stands that are no value ("the pipe were
// plastic", "the times were in hours", "the footing were circular"): the
// choice of the input that takes them, else the refusal that names them.
// Nothing for a value, and for an input that reads words its own way (a
// list, a text).
std::optional<PartRead> words_for_value(Words part, const Statement& stated, const Named& named,
                                        const SentenceContext& page) {
  if (stated.value.empty() || starts_value_phrase(stated.value, 0)) return std::nullopt;
  // A number among the words ("about 3 m"): the setting reader names the
  // word it could not follow.
  for (std::size_t i = 0; i < stated.value.size(); ++i)
    if (spoken_number(stated.value, i)) return std::nullopt;
  const InputView* input = named.match.input;
  const auto takes_choice = [](const InputView& in) { return in.type == "choice" || in.type == "boolean"; };
  if (input != nullptr && (takes_number_list(*input) || input->type == "text")) return std::nullopt;
  PartRead out;
  out.named = true;
  const auto set_choice = [&](const InputView& in, const std::string& choice) {
    out.set = action::Set{in.symbol, choice, std::nullopt};
    return out;
  };
  if (input != nullptr && takes_choice(*input)) {
    if (std::optional<std::string> choice = choice_word(*input, named.value)) return set_choice(*input, *choice);
    const std::string choices = input->type == "boolean" ? std::string("true, false") : join(input->choices, ", ");
    out.refusal = message_outcome(fmt::format("\"{}\" is none of the values {} ({}) takes: {}; nothing was changed",
                                              join_typed(named.value), input->symbol, input->meaning, choices));
    return out;
  }
  // The one choice of the page that the words say ("the footing were
  // circular" on a page of one shape).
  const InputView* chosen = nullptr;
  std::optional<std::string> choice;
  for (const InputView& in : page.inputs) {
    if (!takes_choice(in)) continue;
    if (std::optional<std::string> c = choice_word(in, stated.value)) {
      if (chosen != nullptr) return std::nullopt;
      chosen = &in;
      choice = std::move(c);
    }
  }
  if (chosen != nullptr) return set_choice(*chosen, *choice);
  const std::string where =
      input != nullptr ? fmt::format("{} ({}) takes a number", input->symbol, input->meaning)
                       : fmt::format("the inputs of this page ({}) take numbers", input_symbol_list(page.inputs));
  out.refusal = message_outcome(fmt::format("\"{}\": \"{}\" is no value this program can put in: {}; nothing was "
                                            "changed",
                                            join_typed(part), join_typed(stated.value), where));
  return out;
}

// A value stated: set as "set b to 4 m" sets it, on the input named.
PartRead read_statement(Words part, const Statement& stated, const SentenceContext& page,
                        const std::vector<InputView>& results) {
  PartRead out;
  const Named named = statement_input(stated, page);
  if (std::optional<PartRead> words = words_for_value(part, stated, named, page)) return std::move(*words);
  out.named = named.match.found() || named.match.fits_several();
  if (named.match.fits_several()) {
    out.refusal = message_outcome(named.match.message);
  } else if (!named.match.found()) {
    const InputView* r = result_named(stated.name, results, page);
    out.named = r != nullptr;
    if (r != nullptr) {
      out.refusal = result_refusal(*r, part, page);
    } else {
      // A value is placed by the name it is stated for, never by the
      // quantity its unit is of.
      out.refusal = message_outcome(fmt::format("\"{}\" names no input of this page: its inputs are {}; nothing was "
                                                "changed",
                                                join_typed(stated.name), input_symbol_list(page.inputs)));
    }
  } else {
    const InputView& input = *named.match.input;
    Clause command{sentence_word("set"), sentence_word(input.symbol), sentence_word("to")};
    command.insert(command.end(), named.value.begin(), named.value.end());
    const ReaderOutcome o = set_input_sentence(command, page);
    if ((out.set = one_set(o))) return out;
    out.refusal = o ? *o : value_refusal(part, named.value, input);
  }
  return out;
}

// A part with a link reads after its link what the part does; one without
// says its change, or a value right after the name ("the slope 0.002").
PartRead read_part(Words part, const Clause& before, const SentenceContext& page,
                   const std::vector<InputView>& results) {
  const Clause words = without_fillers(part, page);
  if (const std::optional<Statement> stated = statement_of(part, page, false)) {
    if (std::optional<Clause> command = change_after_link(*stated, page))
      return read_change(part, words, std::move(*command), page, results);
    return read_statement(part, *stated, page, results);
  }
  if (std::optional<Clause> command = change_command(words, before))
    return read_change(part, words, std::move(*command), page, results);
  if (const std::optional<Statement> stated = statement_of(part, page))
    return read_statement(part, *stated, page, results);
  PartRead out;
  out.refusal = no_change_here(part);
  return out;
}

// [SECTION] The result asked for, and the answer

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
std::variant<std::optional<std::string>, SentenceMessage> asked_here(Words question, const SentenceContext& context,
                                                                    const std::vector<InputView>& results) {
  Clause named;
  for (const SentenceWord& w : question)
    if (!is_one_of(kQuestionFrame, w.lower)) named.push_back(w);
  if (named.empty()) return std::optional<std::string>();
  // The page's results by symbol ("what happens to Q"), else by the question
  // reader's rule ("what would the velocity be").
  std::vector<std::string> outputs;
  for (const InputView& r : results) outputs.push_back(r.symbol);
  for (const SentenceWord& w : named)
    if (std::find(outputs.begin(), outputs.end(), w.typed) != outputs.end()) return std::optional<std::string>(w.typed);
  if (std::optional<std::string> target = asked_result_of(question, context, asked_result(question, context)))
    return target;
  const std::string gives = outputs.empty() ? std::string() : ": it gives " + join(outputs, ", ");
  return SentenceMessage{fmt::format("\"{}\" is no result of this page{}; nothing was changed", join_typed(named), gives)};
}

// The changes made, the page computed, and both said; for a question about
// the page as it is said ("what is Q if H is 0.3 m"), the answer alone.
// The page computed with the changes, when the caller has it.
SentenceOutcome changed_and_answered(const std::vector<action::Set>& sets, const std::optional<std::string>& target,
                                     const SentenceContext& context, bool say_changes = true,
                                     const std::optional<ComputeResult>& computed = std::nullopt) {
  std::vector<std::string> changes;
  std::vector<ReadInput> read;
  std::vector<action::Action> actions;
  for (const action::Set& set : sets) {
    const std::string unit = set.unit.value_or("");
    const InputView* input = input_named(context, set.input);
    if (input == nullptr)
      changes.push_back(fmt::format("{} changed to {}", set.input, with_unit(set.value, unit)));
    else if (trim_white_space(input->value).empty())
      changes.push_back(fmt::format("{} ({}) set to {}", input->symbol, input->meaning, with_unit(set.value, unit)));
    else
      changes.push_back(fmt::format("{} ({}) changed from {} to {}", input->symbol, input->meaning,
                                    with_unit(input->value, input->has_unit ? input->unit : ""),
                                    with_unit(set.value, unit)));
    read.push_back(ReadInput{set.input, set.value, unit});
    actions.push_back(set);
  }
  actions.push_back(action::Compute{});
  const std::optional<std::string> answer =
      computed ? answer_of(*computed, target) : answer_after_sets(context, read, target);
  if (!say_changes) return plan_outcome(std::move(actions), answer);
  std::string said = join(changes, "; ") + ".";
  said += answer ? " " + *answer : std::string(" The page gives no answer for these values.");
  return plan_outcome(std::move(actions), std::move(said));
}

} // namespace

// [SECTION] what_if_question

namespace {

// The parts of a condition read on the page one after another: the sets,
// or the first refusal and whether its part named an input or a result of
// the page.
struct ConditionRead {
  std::vector<action::Set> sets;
  std::optional<SentenceOutcome> refusal;
  bool named = false;
  bool changes = false;  // a part changes a value from the one on screen
};

ConditionRead read_condition(Words condition, const SentenceContext& context, const std::vector<InputView>& results) {
  ConditionRead out;
  SentenceContext after = context;
  Clause before;
  for (const Clause& part : split_clauses(condition)) {
    PartRead read = read_part(part, before, after, results);
    out.changes = out.changes || !read.command.empty();
    if (read.refusal) {
      out.refusal = std::move(read.refusal);
      out.named = read.named;
      return out;
    }
    play_action(after, *read.set);
    out.sets.push_back(*read.set);
    before = std::move(read.command);
  }
  return out;
}

// A condition that gives one input two values ("if y were 3 m and y were 4
// m"): the refusal that names the input.
std::optional<SentenceMessage> set_twice(Words words, const std::vector<action::Set>& sets,
                                         const SentenceContext& context) {
  for (std::size_t i = 0; i < sets.size(); ++i)
    for (std::size_t j = i + 1; j < sets.size(); ++j) {
      if (sets[i].input != sets[j].input) continue;
      const InputView* input = input_named(context, sets[i].input);
      return SentenceMessage{fmt::format("\"{}\" gives {} two values: say one; nothing was changed", join_typed(words),
                                         input != nullptr ? fmt::format("{} ({})", input->symbol, input->meaning)
                                                          : sets[i].input)};
    }
  return std::nullopt;
}

// Words that open the conditions of a question about the page.
constexpr std::array kStatedConditionWords{"if"sv,    "when"sv,     "for"sv,     "with"sv,     "where"sv,
                                           "given"sv, "assuming"sv, "suppose"sv, "supposing"sv};

bool about_another_page(Words words, const SentenceContext& context) {
  const auto parts = context.open_path ? split_open_path(*context.open_path) : std::nullopt;
  return parts && names_another_page(join_typed(words), context, parts->second);
}

} // namespace

ReaderOutcome stated_condition(Words words, const SentenceContext& context,
                               std::pair<std::size_t, std::size_t>* condition) {
  if (context.view != "capability" || context.inputs.empty() || about_another_page(words, context)) return std::nullopt;
  const std::optional<WhatIf> split = split_what_if(words, kStatedConditionWords);
  if (!split || split->condition.empty()) return std::nullopt;
  if (condition != nullptr)
    *condition = {static_cast<std::size_t>(split->condition.data() - words.data()), split->condition.size()};
  const std::vector<InputView> results = page_results(context);
  ConditionRead read = read_condition(split->condition, context, results);
  if (read.refusal) return read.named ? std::move(read.refusal) : std::nullopt;
  if (read.sets.empty()) return std::nullopt;
  const auto target = asked_here(split->question, context, results);
  if (std::holds_alternative<SentenceMessage>(target)) return std::nullopt;
  return changed_and_answered(read.sets, std::get<std::optional<std::string>>(target), context, false);
}

ReaderOutcome what_if_question(Words words, const SentenceContext& context) {
  if (context.view != "capability" || context.inputs.empty()) return std::nullopt;
  const std::vector<InputView> results = page_results(context);
  // "Q should be 5 m³/s", "what b gives Q = 5 m³/s": a value for a result,
  // unless the sentence is about another page.
  if (ReaderOutcome stated = result_statement(words, context, results))
    if (!about_another_page(words, context)) return stated;
  const std::optional<WhatIf> split = split_what_if(words);
  if (!split || split->condition.empty()) return std::nullopt;
  // Each part on the page as the parts before it left it. A condition
  // stated in the present ("what is Q if H is 0.3 m") is a question about
  // the page, left to its reader, unless it changes a value.
  ConditionRead read = read_condition(split->condition, context, results);
  if (read.refusal) {
    if (split->supposed || (read.changes && !split->maybe)) return std::move(read.refusal);
    return std::nullopt;
  }
  if (read.sets.empty() || !(split->supposed || split->maybe || read.changes)) return std::nullopt;
  const auto target = asked_here(split->question, context, results);
  if (const auto* m = std::get_if<SentenceMessage>(&target)) return SentenceOutcome{*m};
  // One value for each input, and one the page takes.
  if (std::optional<SentenceMessage> twice = set_twice(words, read.sets, context)) return SentenceOutcome{*twice};
  const std::optional<ComputeResult> after = page_result_after(context, read_inputs(read.sets));
  if (after)
    if (std::optional<SentenceMessage> refused = refused_change(join_typed(words), context, read.sets, *after))
      return SentenceOutcome{*refused};
  SentenceOutcome out =
      changed_and_answered(read.sets, std::get<std::optional<std::string>>(target), context, true, after);
  // Supposed: the page's history keeps the user's own values before it.
  if (auto* plan = std::get_if<SentencePlan>(&out)) plan->what_if = true;
  return out;
}

} // namespace zu::desktop::intent
