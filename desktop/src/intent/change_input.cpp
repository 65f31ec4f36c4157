//===- change_input.cpp - Changing an input relative to its value on screen --===//

#include "intent/change_input.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include <fmt/format.h>

#include "intent/chars.h"
#include "intent/input_names.h"
#include "intent/input_sentences.h"
#include "intent/measure_words.h"
#include "intent/reader_word_sets.h"
#include "intent/value_phrase.h"
#include "intent/word_filters.h"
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

constexpr std::array kHalfPhrases{"in half"sv, "by half"sv, "half as"sv};
constexpr std::array kTimesWords{"multiplied"sv, "multiply"sv, "times"sv};
constexpr std::array kDivisionWords{"divided"sv, "divide"sv};
constexpr std::array kPlusWords{"plus"sv, "add"sv};
constexpr std::array kMinusWords{"minus"sv, "subtract"sv, "take"sv};
// The verbs of one measure ("widen b by 50 cm") are changes up or down as
// much as "increase" and "reduce" are.
constexpr std::array kUpWords{
    "up"sv,     "more"sv,   "grow"sv,   "lift"sv,    "bump"sv,    "raise"sv,    "boost"sv,
    "bigger"sv, "larger"sv, "higher"sv, "greater"sv, "increase"sv, "widen"sv,   "lengthen"sv,
    "deepen"sv, "heighten"sv, "extend"sv, "steepen"sv, "rise"sv,
};
constexpr std::array kDownWords{
    "cut"sv,    "less"sv,   "drop"sv,     "down"sv,     "lower"sv,     "reduce"sv,  "shrink"sv,
    "lessen"sv, "smaller"sv, "decrease"sv, "decrement"sv, "narrow"sv,   "shorten"sv, "sink"sv,
    "fall"sv,
};
// Words of a position up or down, not of an amount: for a depth measured
// down from the surface they go the other way ("raise the water table"
// makes its depth smaller).
constexpr std::array kPositionUp{"up"sv, "lift"sv, "raise"sv, "higher"sv, "heighten"sv, "rise"sv};
constexpr std::array kPositionDown{"down"sv, "drop"sv, "lower"sv, "sink"sv, "fall"sv};

// Meanings of a depth measured down from a surface, where up is less.
constexpr std::array kDepthsBelow{"depth of the water table"sv, "depth of the point"sv, "depth of the slip plane"sv,
                                  "depth below"sv, "embedment depth"sv};

bool measured_downward(const InputView& input) {
  const std::string meaning = ascii_lower(input.meaning);
  return std::any_of(kDepthsBelow.begin(), kDepthsBelow.end(),
                     [&](std::string_view d) { return meaning.find(d) != std::string::npos; });
}

// Whether the direction of the clause is said by words of position alone.
bool says_position_only(Words words) {
  bool position = false;
  for (const SentenceWord& w : words) {
    const bool up = is_one_of(kPositionUp, w.lower);
    const bool down = is_one_of(kPositionDown, w.lower);
    position = position || up || down;
    if (up || down) continue;
    const std::optional<MeasureWord> m = measure_word(w.lower);
    if (is_one_of(kUpWords, w.lower) || is_one_of(kDownWords, w.lower) || (m && m->direction != 0)) return false;
  }
  return position;
}

bool meaning_has(const InputView& in, std::string_view noun) {
  const std::vector<std::string> stems = name_stems(in.meaning);
  return std::find(stems.begin(), stems.end(), word_stem(noun)) != stems.end();
}

// The one input (of `among`, or of all) whose meaning holds the measure's
// noun: "the point", "the footing" or "the channel" said with a word of
// depth, width or position names it where the words alone name none, or
// only another measure of the thing (the footing's width for "deeper").
const InputView* only_measure(const std::vector<InputView>& inputs, std::string_view noun,
                              const std::vector<const InputView*>& among = {}) {
  const InputView* found = nullptr;
  for (const InputView& in : inputs) {
    if (!among.empty() && std::find(among.begin(), among.end(), &in) == among.end()) continue;
    if (!meaning_has(in, noun)) continue;
    if (found != nullptr) return nullptr;
    found = &in;
  }
  return found;
}
constexpr std::array kSmallWords{"bit"sv, "little"sv, "slightly"sv, "somewhat"sv};
constexpr std::array kLargeWords{"much"sv, "lot"sv, "way"sv};
constexpr std::array kReferenceWords{"it"sv, "that"sv};

// A "factor of" or "fold" with a number scales the value: "by a factor of
// 3" and "3 fold" mean three times, never "plus three". "factor" alone is
// a word of a name ("the weighting factor").
bool scales_by_factor(Words words) {
  for (std::size_t i = 0; i < words.size(); ++i) {
    if (words[i].lower == "fold" && i > 0 && spoken_number(words, i - 1)) return true;
    if (words[i].lower == "factor" && i + 2 < words.size() && words[i + 1].lower == "of" &&
        spoken_number(words, i + 2))
      return true;
  }
  return false;
}

// Words that never name the input.
constexpr std::array kFillers{
    "make"sv,   "set"sv,      "change"sv,   "the"sv,     "a"sv,        "bit"sv,     "little"sv,  "slightly"sv,
    "much"sv,   "lot"sv,      "way"sv,      "by"sv,      "to"sv,       "it"sv,      "times"sv,   "multiply"sv,
    "multiplied"sv, "divide"sv, "divided"sv, "add"sv,    "plus"sv,     "subtract"sv, "minus"sv,  "take"sv,
    "from"sv,   "in"sv,       "half"sv,     "of"sv,      "and"sv,      "please"sv,  "value"sv,   "some"sv,
    "more"sv,   "less"sv,     "than"sv,     "is"sv,      "be"sv,       "should"sv,  "turn"sv,    "go"sv,
    "push"sv,   "pull"sv,     "can"sv,      "you"sv,     "would"sv,    "could"sv,   "get"sv,     "rather"sv,
    "somewhat"sv, "even"sv,   "percent"sv,  "%"sv,       "factor"sv,   "fold"sv,    "away"sv,    "off"sv,
    "x"sv,      "move"sv,     "shift"sv,    "out"sv,      "bring"sv,
};

bool is_factor_word(std::string_view lower) {
  for (const auto& [word, factor] : kFactorWords)
    if (word == lower) return true;
  return false;
}

// Whether only closing words follow the word at `i`.
bool ends_after(Words words, std::size_t i) {
  for (std::size_t j = i + 1; j < words.size(); ++j)
    if (!is_one_of(kClosingWords, words[j].lower)) return false;
  return true;
}

// The factor of the first kind said, else 0.5 for a half phrase. "by half"
// is one only when "half" ends the clause ("increase b by half a metre"
// adds an amount), and with a word up it adds the half: "increase b by
// half" is 1.5 times b, never the half of it.
std::optional<double> clause_factor(Words words, bool up) {
  for (const auto& [word, factor] : kFactorWords)
    for (const SentenceWord& w : words)
      if (w.lower == word) return factor;
  for (std::string_view phrase : kHalfPhrases) {
    const std::optional<std::size_t> at = find_phrase(words, phrase);
    if (!at) continue;
    if (phrase == "by half" && !ends_after(words, *at + 1)) continue;
    return phrase == "by half" && up ? 1.5 : 0.5;
  }
  return std::nullopt;
}

// 2^63: a whole number from here on is past the 64-bit integers.
constexpr double kWholeLimit = 9223372036854775808.0;

// The factor word said ("double"), or the half phrase.
std::string factor_word(Words words) {
  for (const auto& [word, factor] : kFactorWords)
    for (const SentenceWord& w : words)
      if (w.lower == word) return w.typed;
  return "half";
}

// The new value as the input's form writes it. A result past the double
// range, or one that a non-zero value came to 0 by rounding, is no value
// the user asked for: refused naming the word that made it, never set.
// An amount added or taken away may come to 0 as said; only a scaling
// (`scaled`) that comes to 0 has lost the value. The value before it is
// written goes to `exact` when given: a change said several times goes on
// from it, not from the digits written.
SentenceOutcome set_new_value(const InputView& input, double value, double before, std::string_view word,
                              bool scaled = true, double* exact = nullptr) {
  if (!std::isfinite(value))
    return message_outcome(fmt::format("\"{}\" would make {} larger than any number this program computes with; "
                                       "nothing was set",
                                       word, input.symbol));
  const bool whole = input.type == "integer";
  if (scaled && before != 0.0 && (value == 0.0 || (whole && std::fabs(value) < 0.5)))
    return message_outcome(fmt::format("\"{}\" would make {} round to 0 from {}; nothing was set", word,
                                       input.symbol, input.value));
  if (whole && std::fabs(value) >= kWholeLimit)
    return message_outcome(fmt::format("\"{}\" would make {} larger than a whole number this program counts; "
                                       "nothing was set",
                                       word, input.symbol));
  std::string text;
  if (input.type == "integer") {
    // std::round goes halves away from zero; the value is finite and
    // within the 64-bit integers here.
    text = fmt::format("{}", saturating_i64(std::round(value)));
  } else {
    text = format_spoken_number(value);
  }
  std::optional<std::string_view> unit;
  if (input.has_unit && !input.unit.empty()) unit = input.unit;
  if (exact != nullptr) *exact = value;
  return plan_outcome({make_set_action(input.symbol, text, unit)});
}

// What the clause says about the change: a factor word, the operation
// words and the directions.
struct ChangeWords {
  std::optional<double> factor;
  bool times = false;
  bool division = false;
  bool plus = false;
  bool minus = false;
  bool up = false;
  bool down = false;
};

// Words after which a value is stated: "set H to minus 0.3", "H = minus
// 0.3", "H should be negative 2".
constexpr std::array kValueWords{"to"sv, "="sv, "is"sv, "be"sv, "as"sv, "at"sv, "equal"sv, "equals"sv, "becomes"sv};

// Verbs after which "X minus 5" states the value -5: "make g1 minus 0.01".
constexpr std::array kStatingVerbs{"make"sv, "set"sv, "put"sv, "change"sv};

// What "take" takes an amount from: only with one of these does it subtract.
constexpr std::array kTakenFromWords{"from"sv, "off"sv, "away"sv};

// A sign word before a number, right after a word that states a value or
// after the name in a clause led by a stating verb: the sign of the value
// said, not a subtraction.
bool sign_of_value(Words words, std::size_t i) {
  if (i == 0 || i + 1 >= words.size() || !is_sign_word(words[i].lower) || !spoken_number(words, i + 1)) return false;
  if (is_one_of(kValueWords, words[i - 1].lower)) return true;
  return i >= 2 && is_one_of(kStatingVerbs, words.front().lower) && words[i - 1].lower != "by" &&
         !has_word_of(words, kTakenFromWords);
}

// A minus word that subtracts: not the sign of a value said, and "take"
// only with what it takes the amount from or off ("take 0.5 m off b");
// "take b = 2.5 m" and "take b as 2.5 m" state the value.
bool subtracts(Words words) {
  const bool taken_from = has_word_of(words, kTakenFromWords);
  for (std::size_t i = 0; i < words.size(); ++i) {
    if (!is_one_of(kMinusWords, words[i].lower) || sign_of_value(words, i)) continue;
    if (words[i].lower == "take" && !taken_from) continue;
    return true;
  }
  return false;
}

// Whether a comparative of a measure in that direction is said: "wider",
// "50 cm narrower".
bool says_comparative(Words words, int direction) {
  return std::any_of(words.begin(), words.end(), [&](const SentenceWord& w) {
    const std::optional<MeasureWord> m = measure_word(w.lower);
    return m && m->direction == direction;
  });
}

ChangeWords change_words(Words words) {
  ChangeWords said;
  said.times = has_word_of(words, kTimesWords);
  said.division = has_word_of(words, kDivisionWords);
  said.plus = has_word_of(words, kPlusWords);
  said.minus = subtracts(words);
  said.up = has_word_of(words, kUpWords) || says_comparative(words, 1);
  said.down = has_word_of(words, kDownWords) || says_comparative(words, -1);
  said.factor = clause_factor(words, said.up && !said.down);
  return said;
}

// A word of change, and never both directions; without a factor or an
// operation the direction is the change, so exactly one must be said.
bool says_one_change(const ChangeWords& said) {
  if (!said.factor && !said.times && !said.division && !said.plus && !said.minus) return said.up != said.down;
  return !(said.up && said.down);
}

// The number said (a later number replaces an earlier one), the words left
// that may name the input, and the measure a measure word said ("wider",
// "as deep").
struct NumberAndName {
  std::optional<SpokenNumber> number;
  Clause name;
  const Measure* measure = nullptr;
};

// `of_name`, when given, marks words of change that are words of an input's
// name here ("the nearer observation well"): they name, and say no measure.
NumberAndName number_and_name(Words words, const std::vector<InputView>& inputs,
                              const std::vector<bool>* of_name = nullptr) {
  NumberAndName read;
  for (std::size_t i = 0; i < words.size();) {
    if (of_name != nullptr && i < of_name->size() && (*of_name)[i]) {
      read.name.push_back(words[i]);
      ++i;
      continue;
    }
    // "to minus 0.3" is the number -0.3.
    if (std::optional<SpokenNumber> n = sign_of_value(words, i) ? signed_number(words, i) : spoken_number(words, i)) {
      i += n->words;
      read.number = std::move(n);
      continue;
    }
    const std::string& w = words[i].lower;
    // "twice as wide": the measure names the input beside the words said.
    const std::optional<MeasureWord> measure = measure_word(w);
    if (measure && read.measure == nullptr) read.measure = measure->measure;
    const bool as_measure = w == "as" && i + 1 < words.size() && measure_word(words[i + 1].lower).has_value();
    // "x" is the times sign only beside a number ("R1 x 3"); elsewhere a
    // word of a name ("the x coordinate of the point").
    const bool times_sign = w == "x" && ((i > 0 && spoken_number(words, i - 1)) || spoken_number(words, i + 1));
    const bool filler = is_one_of(kFillers, w) && (w != "x" || times_sign);
    const bool skipped = is_one_of(kUpWords, w) || is_one_of(kDownWords, w) || is_factor_word(w) || filler ||
                         measure || as_measure;
    if (!skipped || names_input_symbol(inputs, words[i])) read.name.push_back(words[i]);
    ++i;
  }
  return read;
}

// Things that stand at a depth: "the point 1 m higher", "raise the water".
constexpr std::array kThingsAtADepth{"point"sv, "water"sv, "table"sv, "level"sv,  "footing"sv, "foundation"sv,
                                     "base"sv,  "plane"sv, "flow"sv,  "surface"sv, "bed"sv,    "bottom"sv};

// Things that stand at a distance from another: "move the observation well
// 50 m further out", "the point 1 m closer in".
constexpr std::array kThingsAtADistance{"point"sv,     "well"sv,     "observation"sv, "piezometer"sv,
                                        "borehole"sv,  "gauge"sv,    "station"sv,     "line"sv};

// The things that stand at the measure whose noun is `noun`.
WordSet things_at(std::string_view noun) {
  if (noun == "depth") return kThingsAtADepth;
  if (noun == "distance" || noun == "offset") return kThingsAtADistance;
  return {};
}

// Whether every word of the name says the page's thing: a word of its
// title ("the channel" of a channel's page), or for a depth or a distance
// a thing that stands at one. "the wall" on a channel's page is none.
bool names_the_page_thing(const Clause& name, const std::string& title, WordSet things) {
  const std::vector<std::string> stems = name_stems(title);
  for (const std::string& w : content_words(word_texts(name))) {
    if (is_one_of(things, w)) continue;
    const std::vector<std::string> own = name_stems(w);
    if (own.empty() || std::find(stems.begin(), stems.end(), own.front()) == stems.end()) return false;
  }
  return true;
}

// The input the words name, with the measure said when that names one ("the
// pipe" and "longer" name the pipe length where "pipe" alone fits its
// length and diameter), else by the words alone ("make y 50 cm wider").
// `vertical`: the words say a position up or down; `title`: the page's.
InputMatch match_named(const std::vector<InputView>& inputs, const Clause& name, const Measure* measure,
                       bool vertical, const std::string& title) {
  if (measure != nullptr && !name.empty()) {
    for (std::string_view noun : measure->names) {
      Clause named = name;
      named.push_back(sentence_word(std::string(noun)));
      InputMatch m = match_input(inputs, named);
      if (m.found()) return m;
    }
  }
  InputMatch m = match_input(inputs, name);
  // "the point 1 m deeper", "raise the footing", "the channel 1 m wider": a
  // measure said of the page's thing that names no input, or only another
  // measure of it, names the one input of that measure; of several inputs
  // the thing names ("the slip plane"), the one that is the measure. A word
  // of position ("higher", "raise") is of a depth as much as of a height. A
  // symbol said names its own input.
  std::vector<std::string_view> nouns;
  if (measure != nullptr)
    for (std::string_view noun : measure->names)
      if (std::find(nouns.begin(), nouns.end(), noun) == nouns.end()) nouns.push_back(noun);
  if (vertical) nouns.push_back("depth");
  const bool by_symbol = std::any_of(name.begin(), name.end(),
                                     [&](const SentenceWord& w) { return names_input_symbol(inputs, w); });
  if (nouns.empty() || name.empty() || by_symbol || has_word_of(name, kWindowNames)) return m;
  std::vector<const InputView*> named;
  if (m.fits_several())
    for (const InputView& in : inputs)
      if (match_input(std::vector<InputView>{in}, name).found()) named.push_back(&in);
  if (m.fits_several() && named.empty()) return m;
  for (std::string_view noun : nouns) {
    if (m.found() && meaning_has(*m.input, noun)) return m;
    if (!m.found() && !m.fits_several() && !names_the_page_thing(name, title, things_at(noun))) continue;
    if (const InputView* only = only_measure(inputs, noun, named)) {
      InputMatch out;
      out.input = only;
      return out;
    }
  }
  return m;
}

// Words that name a flow, and the unit of its quantity: "add 20 L/s to the
// flow" names the discharge of a pipe's page.
constexpr std::array kFlowNames{"flow"sv, "discharge"sv};

// The one number input of the page that takes the quantity of `unit`.
const InputView* only_input_of_quantity(const std::vector<InputView>& inputs, const SpokenNumber& quantity) {
  const InputView* found = nullptr;
  for (const InputView& in : inputs) {
    if (!takes_quantity_of(in, quantity)) continue;
    if (found != nullptr) return nullptr;
    found = &in;
  }
  return found;
}

// The input a name of a quantity says where no input's meaning holds it:
// "the flow" is the one input of the page in a unit of flow.
const InputView* input_of_quantity_named(const std::vector<InputView>& inputs, const Clause& name) {
  const std::vector<std::string> words = content_words(word_texts(name));
  if (words.empty() || !std::all_of(words.begin(), words.end(), [](const std::string& w) {
        return is_one_of(kFlowNames, w);
      }))
    return nullptr;
  SpokenNumber flow;
  flow.value = 1.0;
  flow.unit = "m^3/s";
  return only_input_of_quantity(inputs, flow);
}

// The one input a change with no name changes: the one its measure names
// ("50 m further out" is the distance, "6 hours later" the time), else the
// one input of its amount's quantity ("20 L/s more").
const InputView* unnamed_change_input(const std::vector<InputView>& inputs, const Measure* measure,
                                      const std::optional<SpokenNumber>& amount) {
  if (measure != nullptr)
    for (std::string_view noun : measure->names)
      if (const InputView* only = only_measure(inputs, noun)) return only;
  if (amount && amount->unit && *amount->unit != "%") return only_input_of_quantity(inputs, *amount);
  return nullptr;
}

// The input to change, or (when there is none) what the clause comes to
// instead: nothing, a question which input, no such input, or closing the
// enlarged figure.
struct ChangedInput {
  const InputView* input = nullptr;
  ReaderOutcome instead;
};

// The input the words name, else for "it" or no name at all the input an
// earlier clause set.
ChangedInput changed_input(Words words, const SentenceContext& context, const ChangeWords& said,
                           const NumberAndName& read) {
  const Clause& candidates = read.name;
  const bool reference = has_word_of(words, kReferenceWords);
  const InputMatch match =
      match_named(context.inputs, candidates, read.measure, says_position_only(words), context.capability_name);
  if (match.fits_several()) return {nullptr, message_outcome(match.message)};
  if (match.found()) return {match.input, std::nullopt};
  if (context.last_set_input && (candidates.empty() || reference))
    return {input_named(context, *context.last_set_input), std::nullopt};
  // A change of a measure or by an amount with no name: "50 m further
  // out", "6 hours later", "20 L/s more".
  if (candidates.empty() && !reference && !said.factor)
    if (const InputView* only = unnamed_change_input(context.inputs, read.measure, read.number))
      return {only, std::nullopt};
  if (const InputView* flow = input_of_quantity_named(context.inputs, candidates)) return {flow, std::nullopt};
  if (!(reference && !candidates.empty())) {
    // "make it smaller" with nothing set and a figure enlarged.
    if (reference && !read.number && context.enlarged_figure && said.down)
      return {nullptr, plan_outcome({action::Close{}})};
    if (candidates.empty()) {
      if (!said.factor && !reference) return {};
      if (context.inputs.empty()) return {};
      return {nullptr, message_outcome(fmt::format("which input? The inputs are {}",
                                                   input_symbol_list(context.inputs)))};
    }
  }
  // Words that name no input: worth a message only when they look like a
  // symbol, as one letter does on a page of one-letter symbols ("double Z"
  // on the weir); "make the figure bigger" is for the figure reader.
  const bool one_letter = candidates.size() == 1 && candidates.front().typed.size() == 1 &&
                          is_letter(static_cast<unsigned char>(candidates.front().typed.front()));
  if (context.inputs.empty() || !(symbol_like_word(candidates) || one_letter)) return {};
  return {nullptr, message_outcome(fmt::format("the open capability has no input \"{}\": its inputs are {}",
                                               join_typed(candidates), input_symbol_list(context.inputs)))};
}

// The new value from the value `v` on screen and a number said: times or
// divided by it, scaled by it in the direction said, the number itself
// after "to", a percentage up or down, or an amount added or taken away.
SentenceOutcome changed_by_number(Words words, const InputView& input, double v, const ChangeWords& said,
                                  const SpokenNumber& number, double* exact) {
  const std::string_view word = number.text;
  // "ten times smaller", "3 times less": divided by the number.
  const bool divides = said.division || (said.times && said.down && !said.up);
  if (divides) {
    if (number.value == 0.0) return division_by_zero_message();
    return set_new_value(input, v / number.value, v, word, true, exact);
  }
  if (said.times) return set_new_value(input, v * number.value, v, word, true, exact);
  // "by a factor of 3" scales in the direction said. The gate has ruled
  // out a clause that says both directions.
  if (scales_by_factor(words) && (said.up || said.down)) {
    if (said.up) return set_new_value(input, v * number.value, v, word, true, exact);
    if (number.value == 0.0) return division_by_zero_message();
    return set_new_value(input, v / number.value, v, word, true, exact);
  }
  const double sign = (said.down || said.minus) && !said.plus ? -1.0 : 1.0;
  const bool percentage = number.unit && *number.unit == "%";
  const std::optional<std::size_t> to = find_phrase(words, "to");
  if (to && number_follows(words, *to) && !percentage) {
    auto checked = check_unit_for_input(input, number);
    if (auto* m = std::get_if<SentenceMessage>(&checked)) return *m;
    const SetValue& value = std::get<SetValue>(checked);
    return plan_outcome({make_set_action(input.symbol, value.value, value.unit)});
  }
  if (percentage) return set_new_value(input, v * (sign * number.value / 100.0 + 1.0), v, word, false, exact);
  auto amount = unit_quantity_check(input, number);
  if (auto* m = std::get_if<std::string>(&amount)) return message_outcome(*m);
  return set_new_value(input, v + sign * std::get<double>(amount), v, word, false, exact);
}

// Words after which the value a change comes to is said whole: "increase
// R1 to 500", "reduce b to one third".
constexpr std::array kToWords{"to"sv, "="sv, "as"sv, "be"sv, "is"sv, "equals"sv, "becomes"sv};

// Where a value phrase starts after one of them. The words from there on
// are one value, never words of the change: "set b to 3 m plus 50 cm" and
// "b to twice that" change nothing from the value on screen.
std::optional<std::size_t> value_after_separator(Words words) {
  for (std::size_t s = 0; s + 1 < words.size(); ++s)
    if (is_one_of(kToWords, words[s].lower) && starts_value_phrase(words, s + 1)) return s + 1;
  return std::nullopt;
}

// "make b 3 m plus 50 cm": after a stating verb and an input's name, a
// value that reads whole is stated as much as one after "to" ("make R1 3
// times bigger" reads no value: a change).
std::optional<std::size_t> value_after_name(Words words, const SentenceContext& context) {
  if (words.size() < 3 || !is_one_of(kStatingVerbs, words.front().lower)) return std::nullopt;
  for (std::size_t v = 2; v < words.size(); ++v) {
    if (!starts_value_phrase(words, v)) continue;
    const InputView* input = match_input(context.inputs, set_skip_filter(words.subspan(1, v - 1), {})).input;
    if (input == nullptr) return std::nullopt;
    const PhraseRead read = read_value_phrase(words, v, input, phrase_references(context, input));
    if (!std::holds_alternative<PhraseValue>(read)) return std::nullopt;
    return v;
  }
  return std::nullopt;
}

// Words of a comparison before "than".
constexpr std::array kComparisonWords{
    "a"sv,      "an"sv,      "bit"sv,     "little"sv,  "lot"sv,     "much"sv,    "way"sv,     "far"sv,
    "slightly"sv, "somewhat"sv, "just"sv,  "rather"sv,  "even"sv,    "no"sv,      "any"sv,     "more"sv,
    "less"sv,   "fewer"sv,   "bigger"sv,  "smaller"sv, "larger"sv,  "greater"sv, "higher"sv,  "lower"sv,
    "wider"sv,  "narrower"sv, "deeper"sv, "shallower"sv, "longer"sv, "shorter"sv, "thicker"sv, "steeper"sv,
};

// "a bit more than 3 m" says no value: refused naming its words, never
// read as a change up by 3 m.
ReaderOutcome vague_comparison(Words words) {
  for (std::size_t t = 0; t < words.size(); ++t) {
    if (words[t].lower != "than") continue;
    std::size_t from = t;
    while (from > 0 && is_one_of(kComparisonWords, words[from - 1].lower)) --from;
    return message_outcome(fmt::format("\"{}\" says no value: say the value itself, or the change with \"by\"; "
                                       "nothing was set",
                                       join_typed(words.subspan(from, t + 1 - from))));
  }
  return std::nullopt;
}

// "increase R1 to 500", "reduce b to one third": the value the change comes
// to, said whole from `at`. A fraction said alone is that share of the
// value on screen; a percentage changes it up or down by that share.
ReaderOutcome changed_to(Words words, std::size_t at, const InputView& input, double v, const ChangeWords& said,
                         const SentenceContext& context, double* exact) {
  const PhraseRead read = read_value_phrase(words, at, &input, phrase_references(context, &input));
  if (const auto* m = std::get_if<SentenceMessage>(&read)) return SentenceOutcome{*m};
  const auto* value = std::get_if<PhraseValue>(&read);
  // A word no value reads ("to 2 weeks"): the refusal names it.
  if (value == nullptr) return std::nullopt;
  const SpokenNumber& number = value->number;
  if (number.unit && *number.unit == "%") {
    const double sign = (said.down || said.minus) && !said.plus ? -1.0 : 1.0;
    return set_new_value(input, v * (sign * number.value / 100.0 + 1.0), v, number.text, false, exact);
  }
  if (value->share) return set_new_value(input, v * number.value, v, value->said, true, exact);
  return set_phrase_value(input, *value);
}

// The amount after "by" read whole: arithmetic written there is computed
// before it changes the value ("by 50 cm plus 10 cm"), or refused by name;
// a fraction said alone is that share of the value on screen, taken away
// or added ("reduce n by a tenth" takes a tenth of n off it). Nothing when
// it is one number said plainly, which the change reads as it always has;
// no outcome when a word no value reads follows the number.
std::optional<ReaderOutcome> changed_by_phrase(Words words, const InputView& input, double v, const ChangeWords& said,
                                               const SentenceContext& context, double* exact) {
  const std::optional<std::size_t> by = find_phrase(words, "by");
  if (!by) return std::nullopt;
  const PhraseRead read = read_value_phrase(words, *by + 1, &input, phrase_references(context, &input));
  if (const auto* m = std::get_if<SentenceMessage>(&read)) return ReaderOutcome(*m);
  // "by 2 weeks": a word where the unit would stand, which the refusal of
  // the sentence names; the amount is never taken without it.
  if (std::holds_alternative<PhraseStopped>(read)) return ReaderOutcome();
  const auto* value = std::get_if<PhraseValue>(&read);
  if (value == nullptr || !value->computed) return std::nullopt;
  const bool scales = said.times || said.division || scales_by_factor(words);
  if (value->share && !scales) {
    const double sign = (said.down || said.minus) && !said.plus ? -1.0 : 1.0;
    return ReaderOutcome(set_new_value(input, v * (1.0 + sign * value->number.value), v, value->said, false, exact));
  }
  return ReaderOutcome(changed_by_number(words, input, v, said, value->number, exact));
}

// The new value from the direction alone: a little, plainly or much larger
// or smaller.
ReaderOutcome changed_by_direction(Words words, const InputView& input, double v, const ChangeWords& said,
                                   double* exact) {
  const bool small = has_word_of(words, kSmallWords);
  const bool large = has_word_of(words, kLargeWords);
  const std::string word = clause_text(words);
  if (said.up) return set_new_value(input, v * (small ? 1.1 : large ? 10.0 : 2.0), v, word, true, exact);
  if (said.down) return set_new_value(input, v * (small ? 0.9 : large ? 0.1 : 0.5), v, word, true, exact);
  return std::nullopt;
}

// The input's value as the page computes with it: the number on screen,
// or for an input left empty the default its meaning states ("horizontal
// offset from the strip centreline (default 0)").
std::optional<double> value_on_page(const InputView& input) {
  if (!trim_white_space(input.value).empty()) return parse_float_text(input.value);
  const std::size_t at = input.meaning.find("(default ");
  if (at == std::string::npos) return std::nullopt;
  const std::string_view rest = std::string_view(input.meaning).substr(at + 9);
  const std::size_t end = rest.find_first_of(",;)");
  return parse_float_text(trim_white_space(rest.substr(0, end)));
}

// Whether the word is a word of an input's meaning on the page.
bool words_of_a_meaning(const std::vector<InputView>& inputs, std::string_view lower) {
  return std::any_of(inputs.begin(), inputs.end(), [&](const InputView& in) { return meaning_has(in, lower); });
}

// The change said once; the value it comes to, before it is written, goes
// to `exact` when it is computed from the value on screen.
ReaderOutcome change_once(Words words, const SentenceContext& context, double* exact) {
  // "to minus minus 3" is neither a value nor a change from one: the second
  // sign would otherwise subtract from the value on screen.
  for (std::size_t i = 1; i < words.size(); ++i)
    if (is_sign_word(words[i - 1].lower) && is_sign_word(words[i].lower))
      return message_outcome(fmt::format("\"{} {}\" says a sign twice: say the value with one sign",
                                         words[i - 1].typed, words[i].typed));
  // A note in brackets ("2 m (double drainage)") is no word of a change:
  // the setting reader refuses it by name.
  if (find_phrase(words, "(")) return std::nullopt;
  // A value said after "to" is read whole; only the words before it may
  // say a change.
  const std::optional<std::size_t> to = value_after_separator(words);
  const std::optional<std::size_t> stated = to ? to : value_after_name(words, context);
  // "make b 3 m plus 50 cm" states a value: only a change word says more.
  if (!to && stated) return std::nullopt;
  const Words head = to ? words.first(*to - 1) : words;
  // "take the offset from the centreline as 7 m" states a value: its
  // "from" is a word of the input's name.
  if (to && !head.empty() && head.front().lower == "take") return std::nullopt;
  // An input's own symbol ("times", the times of a pumping test) names it
  // and says no change: a word of no change stands in its place.
  Clause without_symbols(head.begin(), head.end());
  for (SentenceWord& w : without_symbols)
    if (names_input_symbol(context.inputs, w)) w = sentence_word("_");
  ChangeWords said = change_words(without_symbols);
  // "move the nearer observation well 5 m further out": a word of change
  // that is a word of an input's name names it, where another says the
  // change.
  std::vector<bool> of_name;
  if (!says_one_change(said)) {
    Clause change(head.begin(), head.end());
    for (SentenceWord& w : change) {
      of_name.push_back(names_input_symbol(context.inputs, w) ||
                        (is_change_word(w.lower) && words_of_a_meaning(context.inputs, w.lower)));
      if (of_name.back()) w = sentence_word("_");
    }
    said = change_words(change);
    if (!says_one_change(said)) return std::nullopt;
  }
  // The input is named before an amount said after "by" ("shorten L by a
  // quarter of 1 km"): the amount's words name nothing.
  NumberAndName read = number_and_name(head, context.inputs, &of_name);
  if (const std::optional<std::size_t> by = find_phrase(head, "by"); by && starts_value_phrase(head, *by + 1))
    read.name = number_and_name(head.first(*by), context.inputs, &of_name).name;
  const ChangedInput chosen = changed_input(head, context, said, read);
  if (chosen.input == nullptr) return chosen.instead;
  const InputView& input = *chosen.input;
  // A depth below a surface goes down as its thing goes up: "raise the
  // water table" makes its depth smaller. Said of its symbol, the sense is
  // not known.
  if (measured_downward(input) && says_position_only(head)) {
    const bool by_symbol = std::any_of(read.name.begin(), read.name.end(),
                                       [&](const SentenceWord& w) { return w.typed == input.symbol; });
    if (by_symbol)
      return message_outcome(fmt::format("\"{}\": {} ({}) is measured down from the surface, so a word of up or "
                                         "down could make it smaller or larger: say \"deeper\" or \"shallower\", "
                                         "or \"increase\" or \"decrease\"; nothing was set",
                                         join_typed(words), input.symbol, input.meaning));
    std::swap(said.up, said.down);
  }
  const std::optional<double> current = value_on_page(input);
  if (!current || !std::isfinite(*current))
    return message_outcome(fmt::format("{} is \"{}\" now: only a number can be made larger or smaller",
                                       input.symbol, input.value));
  if (said.factor) return set_new_value(input, *current * *said.factor, *current, factor_word(words), true, exact);
  if (to) return changed_to(words, *to, input, *current, said, context, exact);
  if (ReaderOutcome vague = vague_comparison(words)) return vague;
  if (std::optional<ReaderOutcome> by = changed_by_phrase(words, input, *current, said, context, exact)) return *by;
  if (read.number) return changed_by_number(words, input, *current, said, *read.number, exact);
  return changed_by_direction(words, input, *current, said, exact);
}

// A change said more than once: "increase b by 10% twice", "... three
// times".
struct Repeat {
  std::size_t count = 0;
  std::size_t at = 0;  // where the words of the repeat start
};

// The most times a change is made over: past it the change is refused, so
// that a sentence's cost stays that of its words.
constexpr std::size_t kMostRepeats = 100;

// Whether the words before a repeat make a change of their own with its
// amount: said after "by" ("increase b by 10%"), by a factor word ("double
// b", "halve b") or as a number with a direction ("make b 20% narrower").
bool whole_change_before_repeat(Words change) {
  const std::optional<std::size_t> by = find_phrase(change, "by");
  if (by && starts_value_phrase(change, *by + 1)) return true;
  const ChangeWords said = change_words(change);
  if (said.factor) return true;
  if (!said.up && !said.down) return false;
  for (std::size_t i = 0; i < change.size(); ++i)
    if (spoken_number(change, i)) return true;
  return false;
}

// "twice", "thrice" or "N times" at the end of a change said whole with its
// amount: how many times it is made ("halve b twice" is a quarter of b). A
// "twice" of any other clause is the factor of two ("make b twice", "make b
// twice as wide"), and "3 times" after a clause without an amount
// multiplies ("make R1 3 times").
std::optional<Repeat> trailing_repeat(Words words) {
  std::size_t end = words.size();
  while (end > 0 && is_one_of(kClosingWords, words[end - 1].lower)) --end;
  if (end < 3) return std::nullopt;
  Repeat r;
  const std::string_view last = words[end - 1].lower;
  if (last == "twice" || last == "thrice") {
    r = Repeat{last == "twice" ? 2u : 3u, end - 1};
  } else if (last == "times") {
    const std::optional<SpokenNumber> n = spoken_number(words.first(end - 1), end - 2);
    if (!n || n->words != 1 || n->unit || n->value < 1.0 || n->value != std::floor(n->value)) return std::nullopt;
    r = Repeat{n->value > static_cast<double>(kMostRepeats) ? kMostRepeats + 1 : static_cast<std::size_t>(n->value),
               end - 2};
  } else {
    return std::nullopt;
  }
  if (!whole_change_before_repeat(words.first(r.at))) return std::nullopt;
  return r;
}

} // namespace

ReaderOutcome change_by_factor(Words words, const SentenceContext& context) {
  const std::optional<Repeat> repeat = trailing_repeat(words);
  if (!repeat) return change_once(words, context, nullptr);
  const Words change = words.first(repeat->at);
  if (repeat->count > kMostRepeats)
    return message_outcome(fmt::format("\"{}\" repeats the change more often than this program does (at most {} "
                                       "times); nothing was set",
                                       join_typed(words.subspan(repeat->at)), kMostRepeats));
  // Each time from the value the one before came to, unrounded: the
  // digits the form is given are written once, at the end.
  SentenceContext after = context;
  ReaderOutcome last;
  for (std::size_t n = 0; n < repeat->count; ++n) {
    double exact = std::nan("");
    last = change_once(change, after, &exact);
    const auto* plan = last ? std::get_if<SentencePlan>(&*last) : nullptr;
    if (plan == nullptr) return last;
    const auto* set = plan->actions.size() == 1 ? std::get_if<action::Set>(&plan->actions.front()) : nullptr;
    if (set == nullptr) return std::nullopt;
    play_action(after, *set);
    for (InputView& input : after.inputs)
      if (input.symbol == set->input && !std::isnan(exact) && input.type != "integer") input.value = float_repr(exact);
  }
  return last;
}

bool is_change_word(std::string_view lower) {
  const std::optional<MeasureWord> m = measure_word(lower);
  return is_one_of(kUpWords, lower) || is_one_of(kDownWords, lower) || is_factor_word(lower) ||
         (m && m->direction != 0);
}

std::optional<Clause> with_change_verb(Words clause, Words before) {
  if (clause.size() < 3 || before.empty()) return std::nullopt;
  const std::string& verb = before.front().lower;
  if (!is_one_of(kUpWords, verb) && !is_one_of(kDownWords, verb)) return std::nullopt;
  if (is_one_of(kSettingVerbs, clause.front().lower)) return std::nullopt;
  const ChangeWords said = change_words(clause);
  if (said.factor || said.times || said.division || said.plus || said.minus || said.up || said.down)
    return std::nullopt;
  const std::optional<std::size_t> by = find_phrase(clause, "by");
  if (!by || *by == 0 || !starts_value_phrase(clause, *by + 1)) return std::nullopt;
  Clause out{before.front()};
  out.insert(out.end(), clause.begin(), clause.end());
  return out;
}

} // namespace zu::desktop::intent
