#include "intent/input_sentences.h"

#include <array>
#include <string_view>
#include <vector>

#include <fmt/format.h>

#include "intent/input_names.h"
#include "intent/reader_word_sets.h"
#include "intent/word_filters.h"
#include "intent/word_tests.h"
#include "zu/base/text.h"
#include "zu/base/utf8.h"

namespace zu::desktop::intent {

using namespace std::string_view_literals;

// [SECTION] Index of this file
// - Units said for an input
// - The setting clause

// [SECTION] Units said for an input

std::variant<SetValue, SentenceMessage> check_unit_for_input(const InputView& input, const SpokenNumber& number) {
  // No unit said: the input's own.
  if (!number.unit) {
    SetValue out{number.text, std::nullopt};
    if (input.has_unit && !input.unit.empty()) out.unit = input.unit;
    return out;
  }
  std::string unit = *number.unit;
  // "k" and "M" said alone are prefixes to the input's own unit.
  if (utf8_length(unit) == 1) {
    if (unit == "k" || unit == "M") {
      const std::optional<UnitScale> own = split_unit_prefix(input.unit);
      if (!own) return SentenceMessage{fmt::format("{} has no unit to put \"{}\" in front of", input.symbol, unit)};
      std::string joined = own->base == "ohm" ? fmt::format("{}ohm", unit) : fmt::format("{}{}", unit, own->base);
      if (!split_unit_prefix(joined)) return SentenceMessage{fmt::format("{} is not a unit", joined)};
      unit = std::move(joined);
    } else if (unit == "%") {
      return SentenceMessage{fmt::format("{} takes a value, not a percentage (say \"increase {} by 10%\")",
                                         input.symbol, input.symbol)};
    }
  }
  // An input with a unit refuses only two known units of different
  // quantities; an unknown unit goes on to the engine, which knows far more
  // units than the sentence reader.
  if (input.has_unit) {
    const std::optional<UnitScale> said = split_unit_prefix(unit);
    const std::optional<UnitScale> own = split_unit_prefix(input.unit);
    if (said && own && said->base != own->base)
      return SentenceMessage{fmt::format("{} ({}) is in {}; {} {} is another quantity", input.symbol, input.meaning,
                                         input.unit, number.text, unit)};
    return SetValue{number.text, unit};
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
    "make"sv, "type"sv,  "give"sv, "fill"sv, "change"sv, "assign"sv, "update"sv, "switch"sv,
};

constexpr std::array kSeparators{
    "to"sv, "="sv,     "at"sv, "as"sv,     "be"sv,      "is"sv,   "equal"sv,
    "equals"sv, "of"sv, "should"sv, "becomes"sv, "into"sv, "with"sv, "on"sv,
};

constexpr std::array kClosingWords{"."sv, "!"sv, "now"sv, "instead"sv, "please"sv, "thanks"sv};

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

const InputView* input_named(const SentenceContext& context, const std::string& symbol) {
  for (const InputView& in : context.inputs)
    if (in.symbol == symbol) return &in;
  return nullptr;
}

// "use 150 for R1": a number that ends right at "for", then the name.
// Nothing when the clause does not have this form.
std::optional<ReaderOutcome> for_form(Words words, const SentenceContext& context, std::size_t k, bool verb) {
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
    if (match.found()) return ReaderOutcome(set_outcome(*match.input, *number));
    if (verb && !context.inputs.empty()) return ReaderOutcome(no_such_input(context, phrase));
    return ReaderOutcome();
  }
  return std::nullopt;
}

// No number: a choice, a boolean or a text after a separator.
ReaderOutcome separator_form(Words words, const SentenceContext& context, std::size_t k, bool verb) {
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
  if (takes_words(input)) {
    const std::optional<std::string> choice = choice_word(input, value);
    if (!choice) return one_of_message(input);
    return plan_outcome({make_set_action(input.symbol, *choice)});
  }
  if (input.type == "number" || input.type == "integer") return std::nullopt;
  if (value.empty()) return std::nullopt;
  return plan_outcome({make_set_action(input.symbol, join_typed(value))});
}

} // namespace

ReaderOutcome set_input_sentence(Words words, const SentenceContext& context) {
  if (words.empty() || is_one_of(kOpeners, words.front().lower)) return std::nullopt;
  // The leading words ("set the", "put"); a setting verb among them.
  std::size_t k = 0;
  while (k < words.size() && is_one_of(kLeadingWords, words[k].lower)) ++k;
  const bool verb = k >= 1 && is_one_of(kSettingVerbs, words.front().lower);
  if (std::optional<ReaderOutcome> r = for_form(words, context, k, verb)) return *r;
  // The first number after the leading words.
  std::size_t p = k;
  std::optional<SpokenNumber> number;
  for (; p < words.size() && !number; ++p) number = spoken_number(words, p);
  if (!number) return separator_form(words, context, k, verb);
  --p;
  // Only closing words may follow the number: "put 150 in R1", "set R1 to
  // 150 bananas" set nothing.
  for (std::size_t i = p + number->words; i < words.size(); ++i)
    if (!is_one_of(kClosingWords, words[i].lower)) return std::nullopt;
  // The input's name: the words between the leading ones and the number.
  const Clause phrase = set_skip_filter(words.subspan(k, p - k), separator_texts());
  // "set it to 5", "set to 5": the input an earlier clause set.
  if (phrase.empty() || (phrase.size() == 1 && is_one_of(kReferenceWords, phrase.front().lower))) {
    const InputView* earlier = context.last_set_input ? input_named(context, *context.last_set_input) : nullptr;
    if (earlier != nullptr) {
      if (phrase.size() == 1 || verb) return set_outcome(*earlier, *number);
      return std::nullopt;
    }
    if (phrase.size() == 1)
      return message_outcome(fmt::format("which input? The inputs are {}", input_symbol_list(context.inputs)));
    return std::nullopt;
  }
  const InputMatch match = match_input(context.inputs, phrase);
  if (match.fits_several()) return message_outcome(match.message);
  if (!match.found()) {
    const bool setting = verb || (p > 0 && words[p - 1].lower == "=");
    if (!setting || !symbol_like_word(phrase)) return std::nullopt;
    if (context.inputs.empty())
      return message_outcome(
          fmt::format("no capability is open, so there is no input \"{}\" (open one first)", join_typed(phrase)));
    return no_such_input(context, phrase);
  }
  // A choice or boolean input takes a word, not a number.
  if (takes_words(*match.input)) return one_of_message(*match.input);
  return set_outcome(*match.input, *number);
}

} // namespace zu::desktop::intent
