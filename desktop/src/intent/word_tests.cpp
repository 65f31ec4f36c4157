//===- word_tests.cpp - Word tests and input values of the set and change readers --===//

#include "intent/word_tests.h"

#include <algorithm>
#include <array>

#include <fmt/format.h>

#include "intent/unit_words.h"

#include "zu/base/text.h"

namespace zu::desktop::intent {
namespace {

using namespace std::string_view_literals;

constexpr std::size_t kLongestSymbol = 6;

bool is_true_word(std::string_view w) { return w == "on" || w == "true" || w == "yes"; }
bool is_false_word(std::string_view w) { return w == "false" || w == "off" || w == "no"; }

// The choice as the words are compared with it: lower case, no spaces,
// hyphens or underscores.
std::string choice_key(std::string_view choice) {
  std::string key = unicode_lower(choice);
  std::erase_if(key, [](char c) { return c == ' ' || c == '-' || c == '_'; });
  return key;
}

} // namespace

bool any_word_matches(Words words, std::string_view word) {
  const std::string stem = word_stem(word);
  return std::any_of(words.begin(), words.end(), [&](const SentenceWord& w) { return word_stem(w.lower) == stem; });
}

bool names_this_or_that(const std::vector<std::string>& texts) {
  return std::any_of(texts.begin(), texts.end(),
                     [](const std::string& t) { return t == "this" || t == "that" || t == "it"; });
}

bool is_article(std::string_view lower) { return lower == "a" || lower == "an"; }

bool symbol_like_word(Words words) {
  if (words.size() != 1) return false;
  const std::string_view t = words.front().typed;
  if (t.size() > kLongestSymbol) return false;
  if (std::any_of(t.begin(), t.end(), is_ascii_digit)) return true;
  return t.size() >= 2 && std::all_of(t.begin(), t.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
}

std::optional<std::string> choice_word(const InputView& input, Words words) {
  // The true words win when both kinds are said ("no, yes").
  if (input.type == "boolean") {
    if (std::any_of(words.begin(), words.end(), [](const SentenceWord& w) { return is_true_word(w.lower); }))
      return "true";
    if (std::any_of(words.begin(), words.end(), [](const SentenceWord& w) { return is_false_word(w.lower); }))
      return "false";
    return std::nullopt;
  }
  // Longest first, so "open channel" wins over "open".
  if (input.choices.empty()) return std::nullopt;
  std::vector<const std::string*> order;
  order.reserve(input.choices.size());
  for (const std::string& c : input.choices) order.push_back(&c);
  std::stable_sort(order.begin(), order.end(),
                   [](const std::string* a, const std::string* b) { return a->size() > b->size(); });
  // The words run together, as choice_key writes a choice.
  std::string said;
  for (const SentenceWord& w : words) said += w.lower;
  // An empty key would occur in any words at all: a choice of blanks,
  // hyphens and underscores names nothing.
  for (const std::string* choice : order) {
    const std::string key = choice_key(*choice);
    if (!key.empty() && said.find(key) != std::string::npos) return *choice;
  }
  return std::nullopt;
}

ReaderOutcome choice_match(bool setting_verb, const SentenceContext& context, Words words, std::size_t leading) {
  if (!setting_verb) return std::nullopt;
  // The one choice input that takes the words after the leading ones.
  const Words rest = words.subspan(std::min(leading, words.size()));
  const InputView* found = nullptr;
  std::optional<std::string> value;
  for (const InputView& in : context.inputs) {
    if (in.type != "choice") continue;
    std::optional<std::string> v = choice_word(in, rest);
    if (!v) continue;
    // Two inputs that both take the words: the clause names neither.
    if (found != nullptr) return std::nullopt;
    found = &in;
    value = std::move(v);
  }
  if (found == nullptr) return std::nullopt;
  return plan_outcome({make_set_action(found->symbol, *value)});
}

action::Action make_set_action(std::string_view symbol, std::string_view value, std::optional<std::string_view> unit) {
  action::Set set;
  set.input = std::string(symbol);
  set.value = std::string(value);
  if (unit) set.unit = std::string(*unit);
  return set;
}

std::string input_symbol_list(const std::vector<InputView>& inputs) {
  std::vector<std::string> symbols;
  symbols.reserve(inputs.size());
  for (const InputView& in : inputs) symbols.push_back(in.symbol);
  return join(symbols, ", ");
}

std::string said_unit_for(const InputView& input, std::string_view unit) {
  if (unit != "H" || !input.has_unit) return std::string(unit);
  const std::optional<Unit> own = unit_of(input.unit);
  const std::optional<Unit> hour = unit_of("h");
  if (own && hour && same_quantity(*own, *hour)) return "h";
  return std::string(unit);
}

std::optional<CountedUnit> counted_unit(const InputView& input) {
  if (input.has_unit) return std::nullopt;
  if (!input.fixed_unit.empty()) {
    const std::optional<Unit> fixed = unit_of(input.fixed_unit);
    if (!fixed) return std::nullopt;
    return CountedUnit{input.fixed_unit, *fixed, false};
  }
  const std::string meaning = unicode_lower(input.meaning);
  // "return period (years)", "design life (whole years)": counted in years.
  if (meaning.find("(years)") != std::string::npos || meaning.find("(whole years)") != std::string::npos) {
    const std::optional<Unit> year = unit_of("yr");
    if (!year) return std::nullopt;
    return CountedUnit{"years", *year, false};
  }
  const bool degrees = meaning.find("degree") != std::string::npos;
  const bool radians = meaning.find("radian") != std::string::npos;
  // A meaning that names both counts in neither for sure.
  if (degrees == radians) return std::nullopt;
  const std::optional<Unit> unit = unit_of(degrees ? "deg" : "rad");
  if (!unit) return std::nullopt;
  return CountedUnit{degrees ? "degrees" : "radians", *unit, true};
}

std::variant<double, std::string> unit_quantity_check(const InputView& input, const SpokenNumber& number) {
  if (!number.unit) return number.value;
  const std::string said_text = said_unit_for(input, *number.unit);
  const std::optional<Unit> said = unit_of(said_text);
  if (!said) return fmt::format("\"{}\" is not a unit for {}", said_text, input.symbol);
  std::optional<Unit> own = unit_of(input.unit);
  std::string own_text = input.unit;
  if (const std::optional<CountedUnit> counted = counted_unit(input)) {
    own = counted->unit;
    own_text = counted->name;
  }
  if (!own) return fmt::format("{} has no unit to compare {} with", input.symbol, said_text);
  if (!same_quantity(*said, *own))
    return fmt::format("{} is in {}; {} is another quantity", input.symbol, own_text, said_text);
  // Converted to the input's unit: in this order, in doubles. An amount
  // is a difference, so no offset (degrees Celsius) enters.
  return number.value * said->scale / own->scale;
}

bool takes_quantity_of(const InputView& input, const SpokenNumber& number) {
  if ((input.type != "number" && input.type != "integer") || !number.unit) return false;
  const std::optional<Unit> said = unit_of(said_unit_for(input, *number.unit));
  if (!said) return false;
  if (input.has_unit) {
    const std::optional<Unit> own = unit_of(input.unit);
    return own && same_quantity(*said, *own);
  }
  const std::optional<CountedUnit> counted = counted_unit(input);
  return counted && same_quantity(*said, counted->unit);
}

bool number_follows(Words words, std::size_t position) {
  return position + 1 < words.size() && signed_number(words, position + 1).has_value();
}

SentenceOutcome division_by_zero_message() { return message_outcome("dividing by zero is not a value"); }

} // namespace zu::desktop::intent
