#include "intent/change_input.h"

#include <array>
#include <cmath>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include <fmt/format.h>

#include "intent/input_names.h"
#include "intent/input_sentences.h"
#include "intent/reader_word_sets.h"
#include "intent/word_tests.h"
#include "intent/words.h"
#include "zu/base/num.h"

namespace zu::desktop::intent {

using namespace std::string_view_literals;

namespace {

// Tried in this order: the first kind said anywhere in the clause decides.
constexpr std::array<std::pair<std::string_view, double>, 6> kFactorWords{{
    {"double", 2.0},
    {"twice", 2.0},
    {"triple", 3.0},
    {"treble", 3.0},
    {"quadruple", 4.0},
    {"halve", 0.5},
}};

constexpr std::array kHalfPhrases{"in half"sv, "by half"sv};
constexpr std::array kTimesWords{"multiplied"sv, "multiply"sv, "times"sv};
constexpr std::array kDivisionWords{"divided"sv, "divide"sv};
constexpr std::array kPlusWords{"plus"sv, "add"sv};
constexpr std::array kMinusWords{"minus"sv, "subtract"sv, "take"sv};
constexpr std::array kUpWords{
    "up"sv,     "more"sv,   "grow"sv,   "lift"sv,    "bump"sv,    "raise"sv,
    "boost"sv,  "bigger"sv, "larger"sv, "higher"sv,  "greater"sv, "increase"sv,
};
constexpr std::array kDownWords{
    "cut"sv,    "less"sv,   "drop"sv,     "down"sv,    "lower"sv,    "reduce"sv,
    "shrink"sv, "lessen"sv, "smaller"sv,  "decrease"sv, "decrement"sv,
};
constexpr std::array kSmallWords{"bit"sv, "little"sv, "slightly"sv, "somewhat"sv};
constexpr std::array kLargeWords{"much"sv, "lot"sv, "way"sv};
constexpr std::array kReferenceWords{"it"sv, "that"sv};

// A "factor" or "fold" with a number scales the value: "by a factor of 3"
// and "3 fold" mean three times, never "plus three".
constexpr std::array kScaleWords{"factor"sv, "fold"sv};

// Words that never name the input.
constexpr std::array kFillers{
    "make"sv,   "set"sv,      "change"sv,   "the"sv,     "a"sv,        "bit"sv,     "little"sv,  "slightly"sv,
    "much"sv,   "lot"sv,      "way"sv,      "by"sv,      "to"sv,       "it"sv,      "times"sv,   "multiply"sv,
    "multiplied"sv, "divide"sv, "divided"sv, "add"sv,    "plus"sv,     "subtract"sv, "minus"sv,  "take"sv,
    "from"sv,   "in"sv,       "half"sv,     "of"sv,      "and"sv,      "please"sv,  "value"sv,   "some"sv,
    "more"sv,   "less"sv,     "than"sv,     "is"sv,      "be"sv,       "should"sv,  "turn"sv,    "go"sv,
    "push"sv,   "pull"sv,     "can"sv,      "you"sv,     "would"sv,    "could"sv,   "get"sv,     "rather"sv,
    "somewhat"sv, "even"sv,   "percent"sv,  "%"sv,       "factor"sv,   "fold"sv,    "away"sv,    "off"sv,
    "x"sv,
};

bool is_factor_word(std::string_view lower) {
  for (const auto& [word, factor] : kFactorWords)
    if (word == lower) return true;
  return false;
}

// 1. The factor of the first kind said, else 0.5 for a half phrase.
std::optional<double> clause_factor(Words words) {
  for (const auto& [word, factor] : kFactorWords)
    for (const SentenceWord& w : words)
      if (w.lower == word) return factor;
  for (std::string_view phrase : kHalfPhrases)
    if (find_phrase(words, phrase)) return 0.5;
  return std::nullopt;
}

// 7. The new value as the input's form writes it.
SentenceOutcome set_new_value(const InputView& input, double value) {
  std::string text;
  if (input.type == "integer") {
    // std::round goes halves away from zero; NaN and the infinities are
    // held to the integer range (NaN gives 0).
    text = fmt::format("{}", saturating_i64(std::round(value)));
  } else {
    text = format_spoken_number(value);
  }
  std::optional<std::string_view> unit;
  if (input.has_unit && !input.unit.empty()) unit = input.unit;
  return plan_outcome({make_set_action(input.symbol, text, unit)});
}

const InputView* input_named(const SentenceContext& context, const std::string& symbol) {
  for (const InputView& in : context.inputs)
    if (in.symbol == symbol) return &in;
  return nullptr;
}

} // namespace

ReaderOutcome change_by_factor(Words words, const SentenceContext& context) {
  // 1.
  const std::optional<double> factor = clause_factor(words);
  const bool times = has_word_of(words, kTimesWords);
  const bool division = has_word_of(words, kDivisionWords);
  const bool plus = has_word_of(words, kPlusWords);
  const bool minus = has_word_of(words, kMinusWords);
  const bool up = has_word_of(words, kUpWords);
  const bool down = has_word_of(words, kDownWords);
  // 2.
  if (!factor && !times && !division && !plus && !minus) {
    if (up == down) return std::nullopt;
  } else if (up && down) {
    return std::nullopt;
  }
  // 3. A later number replaces an earlier one.
  std::optional<SpokenNumber> number;
  Clause candidates;
  for (std::size_t i = 0; i < words.size();) {
    if (std::optional<SpokenNumber> n = spoken_number(words, i)) {
      i += n->words;
      number = std::move(n);
      continue;
    }
    const std::string& w = words[i].lower;
    if (!is_one_of(kUpWords, w) && !is_one_of(kDownWords, w) && !is_factor_word(w) && !is_one_of(kFillers, w))
      candidates.push_back(words[i]);
    ++i;
  }
  // 4.
  const bool reference = has_word_of(words, kReferenceWords);
  const InputView* input = nullptr;
  const InputMatch match = match_input(context.inputs, candidates);
  if (match.fits_several()) return message_outcome(match.message);
  if (match.found()) {
    input = match.input;
  } else if (context.last_set_input && (candidates.empty() || reference)) {
    input = input_named(context, *context.last_set_input);
    if (input == nullptr) return std::nullopt;
  } else if (!(reference && !candidates.empty())) {
    // 4.5 "make it smaller" with nothing set and a figure enlarged.
    if (reference && !number && context.enlarged_figure && down) return plan_outcome({action::Close{}});
    if (candidates.empty()) {
      if (!factor && !reference) return std::nullopt;
      if (context.inputs.empty()) return std::nullopt;
      return message_outcome(fmt::format("which input? The inputs are {}", input_symbol_list(context.inputs)));
    }
  }
  // 4.8
  if (input == nullptr) {
    if (context.inputs.empty() || !symbol_like_word(candidates)) return std::nullopt;
    return message_outcome(fmt::format("the open capability has no input \"{}\": its inputs are {}",
                                       join_typed(candidates), input_symbol_list(context.inputs)));
  }
  // 5.
  const std::optional<double> current = parse_float_text(input->value);
  if (!current)
    return message_outcome(fmt::format("{} is \"{}\" now: only a number can be made larger or smaller",
                                       input->symbol, input->value));
  const double v = *current;
  // 6.1
  if (factor) return set_new_value(*input, v * *factor);
  if (number) {
    // 6.2-6.3
    if (times) return set_new_value(*input, v * number->value);
    if (division) {
      if (number->value == 0.0) return division_by_zero_message();
      return set_new_value(*input, v / number->value);
    }
    // "by a factor of 3" scales in the direction said. The gate has ruled
    // out a clause that says both directions.
    if (has_word_of(words, kScaleWords) && (up || down)) {
      if (up) return set_new_value(*input, v * number->value);
      if (number->value == 0.0) return division_by_zero_message();
      return set_new_value(*input, v / number->value);
    }
    // 6.4
    const double sign = (down || minus) && !plus ? -1.0 : 1.0;
    const bool percentage = number->unit && *number->unit == "%";
    const std::optional<std::size_t> to = find_phrase(words, "to");
    if (to && number_follows(words, *to) && !percentage) {
      auto checked = check_unit_for_input(*input, *number);
      if (auto* m = std::get_if<SentenceMessage>(&checked)) return *m;
      const SetValue& said = std::get<SetValue>(checked);
      return plan_outcome({make_set_action(input->symbol, said.value, said.unit)});
    }
    if (percentage) return set_new_value(*input, v * (sign * number->value / 100.0 + 1.0));
    auto amount = unit_quantity_check(*input, *number);
    if (auto* m = std::get_if<std::string>(&amount)) return message_outcome(*m);
    return set_new_value(*input, v + sign * std::get<double>(amount));
  }
  // 6.5
  const bool small = has_word_of(words, kSmallWords);
  const bool large = has_word_of(words, kLargeWords);
  if (up) return set_new_value(*input, v * (small ? 1.1 : large ? 10.0 : 2.0));
  if (down) return set_new_value(*input, v * (small ? 0.9 : large ? 0.1 : 0.5));
  return std::nullopt;
}

} // namespace zu::desktop::intent
