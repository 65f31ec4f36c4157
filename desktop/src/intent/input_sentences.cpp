//===- input_sentences.cpp - Giving an input of the open page a new value --===//

#include "intent/input_sentences.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>
#include <vector>

#include <fmt/format.h>

#include "intent/input_names.h"
#include "intent/list_values.h"
#include "intent/value_phrase.h"
#include "intent/reader_word_sets.h"
#include "intent/unit_words.h"
#include "intent/word_filters.h"
#include "intent/word_tests.h"
#include "zu/base/num.h"
#include "zu/base/text.h"

namespace zu::desktop::intent {

using namespace std::string_view_literals;

// [SECTION] Index of this file
// - Units said for an input
// - The setting clause

// [SECTION] Units said for an input

namespace {

// "an angle in degrees", "in 1/s".
std::string counted_text(const CountedUnit& counted) {
  return counted.angle ? "an angle in " + counted.name : "in " + counted.name;
}

bool own_unit_is_ohm(const InputView& input) {
  const std::optional<UnitScale> own = split_unit_prefix(input.unit);
  return own && own->base == "ohm";
}

} // namespace

std::variant<SetValue, SentenceMessage> check_unit_for_input(const InputView& input, const SpokenNumber& number) {
  if (std::optional<SentenceMessage> beyond = beyond_doubles(number)) return *std::move(beyond);
  // No unit said: the input's own.
  if (!number.unit) {
    SetValue out{number.text, std::nullopt};
    if (input.has_unit && !input.unit.empty()) out.unit = input.unit;
    return out;
  }
  std::string unit = said_unit_for(input, *number.unit);
  // "k" and "M" said alone are prefixes to the input's own unit. A lone
  // "M" is read so only for a resistance ("1.5 M" is 1.5 Mohm): elsewhere
  // it is the metre in capitals as often as the mega prefix, and a value a
  // million times too large is the worse mistake, so it is refused.
  if (unit == "M" && !own_unit_is_ohm(input)) {
    const std::optional<Unit> own = unit_of(input.unit);
    const std::optional<Unit> metre = unit_of("m");
    const bool length = input.has_unit && own && metre && same_quantity(*own, *metre);
    return SentenceMessage{fmt::format("\"M\" after {} is no unit: {} ({}) is {}; say {}", number.text, input.symbol,
                                       input.meaning, input.has_unit ? "in " + input.unit : std::string("a pure number"),
                                       length ? "\"m\" for metres or the whole unit with its prefix"
                                              : "the whole unit with its prefix")};
  }
  if (unit == "k" || unit == "M") {
    const std::optional<UnitScale> own = split_unit_prefix(input.unit);
    if (!own) return SentenceMessage{fmt::format("{} has no unit to put \"{}\" in front of", input.symbol, unit)};
    std::string joined = unit + own->base;
    if (!unit_of(joined)) return SentenceMessage{fmt::format("{} is not a unit", joined)};
    unit = std::move(joined);
  } else if (unit == "%") {
    // A fraction that may be said as a percentage: 18 % is 0.18, as the
    // question reader reads it.
    if (input.meaning.find("fraction, or %") != std::string::npos)
      return SetValue{float_repr(number.value / 100.0), std::nullopt};
    // The refusal offers no sentence: "increase R by 10%" would multiply.
    return SentenceMessage{fmt::format("{} ({}) takes a value, not a percentage: say the value itself", input.symbol,
                                       input.meaning)};
  }
  const std::optional<Unit> said = unit_of(unit);
  // An input with a unit takes any unit of its quantity as said; the form
  // converts it.
  if (input.has_unit) {
    const std::optional<Unit> own = unit_of(input.unit);
    if (said && own && !same_quantity(*said, *own))
      return SentenceMessage{fmt::format("{} ({}) is in {}; {} {} is another quantity", input.symbol, input.meaning,
                                         input.unit, number.text, unit)};
    return SetValue{number.text, unit};
  }
  // A plain number counted in one unit (an angle in degrees, Horton's k in
  // 1/s): a value said in another unit of its quantity is converted to it.
  if (const std::optional<CountedUnit> counted = counted_unit(input); counted && said) {
    if (!same_quantity(*said, counted->unit))
      return SentenceMessage{fmt::format("{} ({}) is {}; {} {} is another quantity", input.symbol, input.meaning,
                                         counted_text(*counted), number.text, unit)};
    if (said->scale == counted->unit.scale) return SetValue{number.text, std::nullopt};
    const double converted = number.value * said->scale / counted->unit.scale;
    // A whole number of years stays whole: "3 s" is no design life.
    if (input.type == "integer" && converted != std::round(converted))
      return SentenceMessage{fmt::format("{} ({}) is a whole number {}; {} {} is {} of them", input.symbol,
                                         input.meaning, counted_text(*counted), number.text, unit,
                                         format_spoken_number(converted))};
    return SetValue{float_repr(converted), std::nullopt};
  }
  // A unit for an input without one.
  if (input.type == "number" || input.type == "integer" || input.type.empty())
    return SentenceMessage{fmt::format("{} is a pure number: it takes no unit ({})", input.symbol, unit)};
  return SetValue{number.text, unit};
}

// [SECTION] The setting clause

namespace {

// A clause that opens with one of these asks something; it sets nothing.
constexpr std::array kOpeners{
    "a"sv, "an"sv, "how"sv, "why"sv, "what"sv, "find"sv, "which"sv, "compute"sv, "calculate"sv, "determine"sv,
};

constexpr std::array kLeadingWords{
    "a"sv,    "an"sv,    "the"sv,  "set"sv,  "put"sv,    "use"sv,    "let"sv,    "try"sv,    "enter"sv,
    "make"sv, "type"sv,  "give"sv, "fill"sv, "change"sv, "assign"sv, "update"sv, "switch"sv, "take"sv,
};

constexpr std::array kSeparators{
    "to"sv, "="sv,     "at"sv, "as"sv,     "be"sv,      "is"sv,   "equal"sv,
    "equals"sv, "of"sv, "should"sv, "becomes"sv, "into"sv, "with"sv, "on"sv,
};


constexpr std::array kReferenceWords{"it"sv, "that"sv, "this"sv};

std::vector<std::string> separator_texts() { return {kSeparators.begin(), kSeparators.end()}; }

bool takes_words(const InputView& input) { return input.type == "choice" || input.type == "boolean"; }

SentenceOutcome one_of_message(const InputView& input) {
  const std::string values = input.type == "boolean" ? std::string("true, false") : join(input.choices, ", ");
  return message_outcome(fmt::format("{} is one of: {}", input.symbol, values));
}

SentenceOutcome set_outcome(const InputView& input, const SpokenNumber& number) {
  auto checked = check_unit_for_input(input, number);
  if (auto* m = std::get_if<SentenceMessage>(&checked)) return *m;
  const SetValue& v = std::get<SetValue>(checked);
  return plan_outcome({make_set_action(input.symbol, v.value, v.unit)});
}

SentenceOutcome no_such_input(const SentenceContext& context, Words phrase) {
  return message_outcome(fmt::format("the open capability has no input \"{}\": its inputs are {}", join_typed(phrase),
                                     input_symbol_list(context.inputs)));
}

SentenceOutcome list_outcome(const InputView& input, Words value, bool each);

// "use 150 for R1": a number that ends right at "for", then the name; for
// an input that takes a list, the value is a list ("use 130 for each C"
// gives every item 130). Nothing when the clause does not have this form.
std::optional<ReaderOutcome> for_form(Words words, const SentenceContext& context, std::size_t k, bool verb,
                                      bool each) {
  std::size_t f = k;
  while (f < words.size() && words[f].lower != "for") ++f;
  if (f >= words.size()) return std::nullopt;
  const Words before = words.first(f);
  for (std::size_t p = k; p < f; ++p) {
    const std::optional<SpokenNumber> number = spoken_number(before, p);
    if (!number) continue;
    if (p + number->words != f) return std::nullopt;
    const Words phrase = words.subspan(f + 1);
    const InputMatch match = match_input(context.inputs, phrase);
    if (match.fits_several()) return ReaderOutcome(message_outcome(match.message));
    if (match.found() && takes_number_list(*match.input))
      return ReaderOutcome(list_outcome(*match.input, words.subspan(p, f - p), each || without_each(phrase).each));
    if (match.found()) return ReaderOutcome(set_outcome(*match.input, *number));
    if (verb && !context.inputs.empty()) return ReaderOutcome(no_such_input(context, phrase));
    return ReaderOutcome();
  }
  return std::nullopt;
}

// A list input's value as said, or its refusal.
SentenceOutcome list_outcome(const InputView& input, Words value, bool each) {
  auto read = list_value(input, value, each);
  if (auto* m = std::get_if<SentenceMessage>(&read)) return *m;
  return plan_outcome({make_set_action(input.symbol, std::get<std::string>(read))});
}

// No number: a choice, a boolean or a text after a separator.
ReaderOutcome separator_form(Words words, const SentenceContext& context, std::size_t k, bool verb, bool each) {
  std::size_t s = 0;
  while (s < words.size() && !is_one_of(kSeparators, words[s].lower)) ++s;
  // No separator: the words may still name one choice input's value.
  if (s >= words.size()) return choice_match(verb, context, words, k);
  // The input named between the leading words and the separator.
  const Words phrase = s > k ? words.subspan(k, s - k) : Words();
  const InputMatch match = match_input(context.inputs, phrase);
  if (match.fits_several()) return message_outcome(match.message);
  if (!match.found()) return choice_match(verb, context, words, k);
  // The value after the separator, as the input's type takes it.
  const InputView& input = *match.input;
  const Words value = words.subspan(s + 1);
  if (takes_number_list(input)) return list_outcome(input, value, each);
  if (takes_words(input)) {
    const std::optional<std::string> choice = choice_word(input, value);
    if (!choice) return one_of_message(input);
    return plan_outcome({make_set_action(input.symbol, *choice)});
  }
  if (input.type == "number" || input.type == "integer") return std::nullopt;
  if (value.empty()) return std::nullopt;
  return plan_outcome({make_set_action(input.symbol, join_typed(value))});
}

bool names_the_window(Words phrase) { return has_word_of(phrase, kWindowNames); }

// The input a setting clause's name phrase names, without a message: for
// no name or "it", the input an earlier clause set.
const InputView* phrase_input(const SentenceContext& context, Words phrase) {
  if (phrase.empty() || (phrase.size() == 1 && is_one_of(kReferenceWords, phrase.front().lower)))
    return context.last_set_input ? input_named(context, *context.last_set_input) : nullptr;
  return match_input(context.inputs, phrase).input;
}

// The word after a number where its unit would stand, in a clause that
// sets the input `phrase` names: refused by name when the input is one of
// the page's. Nothing when the phrase names no input of it.
ReaderOutcome unread_unit(const SentenceWord& word, const SpokenNumber& number, const SentenceContext& context,
                          Words phrase) {
  const InputView* input = phrase_input(context, phrase);
  if (input == nullptr) return std::nullopt;
  std::string counted = "a pure number";
  if (input->has_unit) counted = fmt::format("in {}", input->unit);
  else if (const std::optional<CountedUnit> c = counted_unit(*input)) counted = counted_text(*c);
  return message_outcome(fmt::format("\"{}\" after {} is not a unit this program reads: {} ({}) is {}", word.typed,
                                     number.text, input->symbol, input->meaning, counted));
}

constexpr std::array kListCommas{","sv};

// The words that may stand in a setting verb's place ("sett the"), and in
// an input's name ("the flow depth of the channel").
constexpr std::size_t kVerbPlaceWords = 4;
constexpr std::size_t kNameWords = 8;

// The words after which a value is given to the input named before them.
constexpr std::array kValueSeparators{"to"sv, "="sv, "is"sv, "be"sv};

// Words that open a condition of a question rather than a command: "for H
// = 0.3 m, what is Q", "with t at 2 h".
constexpr std::array kConditionWords{"for"sv, "with"sv, "where"sv, "assuming"sv, "suppose"sv, "at"sv};

// Words that ask, wherever they stand in the clause.
constexpr std::array kAskingWords{"what"sv, "how"sv, "which"sv, "why"sv, "whats"sv, "what's"sv};

// Whether the words after the separator give the input a value: a number
// for a number input, any words for another.
bool gives_a_value(const InputView& input, Words value) {
  if (value.empty()) return false;
  if (input.type != "number" && input.type != "integer" && !input.type.empty()) return true;
  for (std::size_t i = 0; i < value.size(); ++i)
    if (signed_number(value, i)) return true;
  return starts_value_phrase(value, 0);
}

// The words after which a value phrase gives the input named before them
// its value: "set b to twice that", "take b as 3 m plus 50 cm".
constexpr std::array kPhraseSeparators{"to"sv, "="sv, "as"sv, "be"sv, "is"sv, "at"sv, "equal"sv, "equals"sv,
                                       "becomes"sv};

// The first words of a value named rather than said ("it", "that", "the
// same"): without a separator before them they name the input instead.
constexpr std::array kNamingWords{"it"sv, "that"sv, "this"sv, "the"sv, "same"sv, "its"sv};

// Where the value of a setting clause starts: right after the first
// separator that a value follows, else at the first number, fraction or
// multiple after the leading words ("R1 150", "make b twice 2 m").
std::optional<std::size_t> value_start(Words words, std::size_t k) {
  for (std::size_t s = k; s + 1 < words.size(); ++s)
    if (is_one_of(kPhraseSeparators, words[s].lower) && starts_value_phrase(words, s + 1)) return s + 1;
  for (std::size_t p = k; p < words.size(); ++p)
    if (signed_number(words, p) || (!is_one_of(kNamingWords, words[p].lower) && starts_value_phrase(words, p)))
      return p;
  return std::nullopt;
}

// One number said plainly, then a word that is no operation: closing words
// may follow; a word where the unit would stand, in a clause that sets a
// named input, is a unit this program does not read ("12 inches"); any
// other word sets nothing ("put 150 in R1").
ReaderOutcome after_plain_number(Words words, const PhraseStopped& stopped, std::size_t p, bool setting,
                                 const SentenceContext& context, Words phrase) {
  const std::optional<SpokenNumber> number = signed_number(words, p);
  if (!number) return std::nullopt;
  for (std::size_t i = stopped.at; i < words.size(); ++i) {
    if (is_one_of(kClosingWords, words[i].lower)) continue;
    if (i == p + number->words && !number->unit && setting) return unread_unit(words[i], *number, context, phrase);
    return std::nullopt;
  }
  return std::nullopt;
}

} // namespace

const InputView* input_named(const SentenceContext& context, const std::string& symbol) {
  for (const InputView& in : context.inputs)
    if (in.symbol == symbol) return &in;
  return nullptr;
}

// A computed value for a whole-number input must come out whole: "20
// divided by 3" is refused there, never set as a fraction the form would
// turn away after the page changed.
SentenceOutcome set_phrase_value(const InputView& input, const PhraseValue& value) {
  auto checked = check_unit_for_input(input, value.number);
  if (auto* m = std::get_if<SentenceMessage>(&checked)) return *m;
  const SetValue& v = std::get<SetValue>(checked);
  if (value.computed && input.type == "integer" && !parse_i64(v.value))
    return message_outcome(fmt::format("\"{}\" comes to {}, which is no whole number for {} ({}); nothing was set",
                                       value.said, v.value, input.symbol, input.meaning));
  return plan_outcome({make_set_action(input.symbol, v.value, v.unit)});
}

std::optional<std::size_t> page_input_setting(Words words, const SentenceContext& context) {
  if (context.inputs.empty() || words.size() < 4 || has_word_of(words, kAskingWords)) return std::nullopt;
  // "if H is 0.3 m", "Q for b = 2 m": a question's condition, not a verb.
  const auto asks = [&](const SentenceWord& w) {
    return (is_question_start(w.lower) || is_one_of(kConditionWords, w.lower)) && !names_input_symbol(context.inputs, w);
  };
  // The name starts within the first few words and is a few words long,
  // so a clause of thousands of words costs no more than a short one.
  const std::size_t last = std::min(words.size() - 1, kVerbPlaceWords + kNameWords + 1);
  for (std::size_t s = 2; s < last; ++s) {
    if (!is_one_of(kValueSeparators, words[s].lower)) continue;
    // The longest name right before the separator, after at least one word.
    for (std::size_t t = s > kNameWords ? s - kNameWords : 1; t < s && t <= kVerbPlaceWords; ++t) {
      Clause phrase;
      for (const SentenceWord& w : words.subspan(t, s - t))
        if (names_input_symbol(context.inputs, w) || !set_skip_filter(Words(&w, 1), {}).empty()) phrase.push_back(w);
      if (phrase.empty()) continue;
      const InputMatch match = match_input(context.inputs, phrase);
      if (!match.fits_several() && !(match.found() && gives_a_value(*match.input, words.subspan(s + 1)))) continue;
      // The words before it are its name too ("Manning n = 0.015"), no verb.
      if (match.found() && match_input(context.inputs, words.first(s)).input == match.input) continue;
      if (std::any_of(words.begin(), words.begin() + static_cast<std::ptrdiff_t>(s), asks)) return std::nullopt;
      return t;
    }
  }
  return std::nullopt;
}

namespace {

// The clause read as a setting; `each` when it said that its value is for
// every item of a list ("set each C to 125"), those words left out. The
// input it names goes to `named` when given.
ReaderOutcome set_input_clause(Words words, const SentenceContext& context, bool each,
                               const InputView** named_out = nullptr) {
  // "A to 20 hectares" names the area A, however much "A" is an article.
  if (words.empty() || (is_one_of(kOpeners, words.front().lower) && !names_input_symbol(context.inputs, words.front())))
    return std::nullopt;
  // The leading words ("set the", "put"); a setting verb among them.
  std::size_t k = 0;
  while (k < words.size() && is_one_of(kLeadingWords, words[k].lower) && !names_input_symbol(context.inputs, words[k]))
    ++k;
  // "take b = 2.5 m", "take the crest length as 2.5 m": a value stated.
  const bool verb = k >= 1 && (is_one_of(kSettingVerbs, words.front().lower) || words.front().lower == "take");
  if (std::optional<ReaderOutcome> r = for_form(words, context, k, verb, each)) return *r;
  // Where the value starts: after the first separator a value follows, else
  // at the first number after the leading words ("R1 150").
  const std::optional<std::size_t> p = value_start(words, k);
  if (!p) return separator_form(words, context, k, verb, each);
  // The input's name: the words between the leading ones and the value,
  // less the separators and articles, but never an input's own symbol
  // ("set A to 5 ha" names the area A).
  Clause phrase;
  for (const SentenceWord& w : words.subspan(k, *p - k))
    if (names_input_symbol(context.inputs, w) || !set_skip_filter(Words(&w, 1), separator_texts()).empty())
      phrase.push_back(w);
  // A clause that goes on from an earlier set ("… and the width to 2 ft")
  // sets as that one did, though it repeats no verb.
  const bool goes_on = *p > 0 && words[*p - 1].lower == "to" && context.last_set_input.has_value();
  const bool setting = verb || (*p > 0 && words[*p - 1].lower == "=") || goes_on;
  // The value read whole, to the end of the clause: "put 150 in R1" sets
  // nothing, and arithmetic is computed as written or refused.
  const InputView* named = phrase_input(context, phrase);
  if (named_out != nullptr) *named_out = named;
  // A list takes a list, or one value for each of its items; an input of
  // one value takes no list ("n to 1,000,5" is never 10005 nor 1000.5).
  if (named != nullptr && takes_number_list(*named)) return list_outcome(*named, words.subspan(*p), each);
  if (named != nullptr && has_word_of(words.subspan(*p), kListCommas))
    return message_outcome(fmt::format("\"{}\" is a list of values: {} ({}) takes one; nothing was set",
                                       join_typed(words.subspan(*p)), named->symbol, named->meaning));
  const PhraseRead read = read_value_phrase(words, *p, named, phrase_references(context, named));
  if (const auto* stopped = std::get_if<PhraseStopped>(&read)) return after_plain_number(words, *stopped, *p, setting, context, phrase);
  if (const auto* m = std::get_if<SentenceMessage>(&read)) {
    if (named != nullptr || setting) return SentenceOutcome{*m};
    return std::nullopt;
  }
  const PhraseValue* value = std::get_if<PhraseValue>(&read);
  if (value == nullptr) return std::nullopt;
  // "set it to 5", "set to 5": the input an earlier clause set.
  if (phrase.empty() || (phrase.size() == 1 && is_one_of(kReferenceWords, phrase.front().lower))) {
    const InputView* earlier = context.last_set_input ? input_named(context, *context.last_set_input) : nullptr;
    if (earlier != nullptr) {
      if (phrase.size() == 1 || verb) return set_phrase_value(*earlier, *value);
      return std::nullopt;
    }
    if (phrase.size() == 1)
      return message_outcome(fmt::format("which input? The inputs are {}", input_symbol_list(context.inputs)));
    return std::nullopt;
  }
  const InputMatch match = match_input(context.inputs, phrase);
  if (match.fits_several()) return message_outcome(match.message);
  if (!match.found()) {
    // A value set for a name that is no input: refused with the inputs
    // there are, never read as a question (which would open another page).
    // A name of the window ("set the zoom to 2") is left to its readers.
    // Without a verb of setting only a name that looks like a symbol
    // ("XY = 5") is one: "Critical depth in a rectangular channel with
    // discharge = 8 m^3/s" is a question, which the readers after this one
    // and the question reader read.
    if (!setting || names_the_window(phrase)) return std::nullopt;
    if (!verb && !goes_on && !symbol_like_word(phrase)) return std::nullopt;
    // "set H to about 0.3 m": an input named, with a word more that the
    // refusal of the whole sentence names.
    for (const SentenceWord& w : phrase)
      if (match_input(context.inputs, Words(&w, 1)).found()) return std::nullopt;
    if (context.inputs.empty())
      return message_outcome(
          fmt::format("no capability is open, so there is no input \"{}\" (open one first)", join_typed(phrase)));
    return no_such_input(context, phrase);
  }
  // A choice or boolean input takes a word, not a number.
  if (takes_words(*match.input)) return one_of_message(*match.input);
  return set_phrase_value(*match.input, *value);
}

} // namespace

ReaderOutcome set_input_sentence(Words words, const SentenceContext& context) {
  // "set C to 130 for each pipe": read without the words of "each" when
  // that sets a list; any other clause is read as said.
  // Read so, a clause that names a list input is that input's setting or
  // its refusal ("rain to 50 kPa for each gauge"), never read again as if
  // "for each" named the input.
  const EachSaid e = without_each(words);
  if (e.each && e.rest.size() < words.size()) {
    const InputView* named = nullptr;
    ReaderOutcome each = set_input_clause(e.rest, context, true, &named);
    const auto* plan = each ? std::get_if<SentencePlan>(&*each) : nullptr;
    const auto* set = plan != nullptr && plan->actions.size() == 1 ? std::get_if<action::Set>(&plan->actions.front())
                                                                   : nullptr;
    const InputView* input = set != nullptr ? input_named(context, set->input) : named;
    if (input != nullptr && takes_number_list(*input) && each) return each;
  }
  return set_input_clause(words, context, false);
}

} // namespace zu::desktop::intent
