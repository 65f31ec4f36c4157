//===- page_statements.cpp - Values a sentence states about the open page ----===//

#include "intent/page_statements.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <utility>

#include <fmt/format.h>

#include "intent/change_input.h"
#include "intent/input_names.h"
#include "intent/input_sentences.h"
#include "intent/measure_words.h"
#include "intent/reader_word_sets.h"
#include "intent/unit_words.h"
#include "intent/value_phrase.h"
#include "intent/word_filters.h"
#include "intent/word_tests.h"
#include "intent/words.h"
#include "zu/base/num.h"
#include "zu/base/text.h"

namespace zu::desktop::intent {

using namespace std::string_view_literals;

// [SECTION] Index of this file
// - Measure words
// - Named references
// - Quantities of one kind
// - Amounts of change and what is left

namespace {

// [SECTION] Measure words

// "3.5 m wide": a quantity and the measure it is of. Which input it is the
// value of is the question reader's to say.
bool says_a_measure(Words words) {
  for (std::size_t i = 0; i < words.size(); ++i) {
    const std::optional<SpokenNumber> n = spoken_number(words, i);
    if (!n || !n->unit || *n->unit == "%" || i + n->words >= words.size()) continue;
    const std::optional<MeasureWord> word = measure_word(words[i + n->words].lower);
    if (word && word->direction == 0) return true;
  }
  return false;
}

// A set of a checked value, or the message that refuses it.
std::variant<ReadInput, std::string> checked_set(const InputView& input, const PhraseValue& value) {
  const SentenceOutcome o = set_phrase_value(input, value);
  if (const auto* m = std::get_if<SentenceMessage>(&o)) return m->text;
  const auto& set = std::get<action::Set>(std::get<SentencePlan>(o).actions.front());
  return ReadInput{set.input, set.value, set.unit.value_or("")};
}

// [SECTION] Named references

constexpr std::array kReferenceWords{"it"sv, "that"sv, "this"sv};

// Words before a thing's name that are no part of it.
constexpr std::array kNameArticles{"the"sv, "a"sv, "an"sv, "my"sv, "our"sv, "its"sv, "their"sv, "this"sv, "that"sv};

// The words between a reference and its value: "it should be 1.8 m", "it is
// 1.8 m", "that = 2".
constexpr std::array kStatingRuns{
    std::array{"should"sv, "be"sv, ""sv},  std::array{"must"sv, "be"sv, ""sv},    std::array{"ought"sv, "to"sv, "be"sv},
    std::array{"needs"sv, "to"sv, "be"sv}, std::array{"has"sv, "to"sv, "be"sv},    std::array{"is"sv, ""sv, ""sv},
    std::array{"="sv, ""sv, ""sv},        std::array{"was"sv, "meant"sv, "to"sv}, std::array{"should"sv, "read"sv, ""sv},
};

// The position of the value after a stating run at `at`, if one stands there.
std::optional<std::size_t> after_stating_run(Words words, std::size_t at) {
  for (const auto& run : kStatingRuns) {
    std::size_t i = at;
    bool all = true;
    for (std::string_view w : run) {
      if (w.empty()) break;
      if (i >= words.size() || words[i].lower != w) {
        all = false;
        break;
      }
      ++i;
    }
    // "was meant to be 2 m".
    if (all && i < words.size() && words[i].lower == "be" && run[0] == "was") ++i;
    if (all && starts_value_phrase(words, i)) return i;
  }
  return std::nullopt;
}

// Words of a statement about an input that are no part of its name: "y is
// wrong", "the depth is not right".
constexpr std::array kVerdictWords{
    "is"sv,   "was"sv, "are"sv,  "wrong"sv, "incorrect"sv, "not"sv,  "right"sv, "too"sv,  "off"sv, "bad"sv,
    "mistaken"sv, "big"sv, "small"sv, "high"sv, "low"sv, "my"sv, "our"sv, "your"sv, "the"sv, "a"sv,
};

constexpr std::array kClauseEnds{","sv, ";"sv, "and"sv, "then"sv, "?"sv, "but"sv};

// The input the sentence names last before `at`: by its symbol as typed,
// else by the words of the clause before it less the words of a verdict.
const InputView* named_before(Words words, std::size_t at, const SentenceContext& context) {
  for (std::size_t j = at; j-- > 0;)
    if (names_input_symbol(context.inputs, words[j]))
      if (const InputView* in = input_named(context, words[j].typed)) return in;
  std::size_t end = at;
  while (end > 0 && is_one_of(kClauseEnds, words[end - 1].lower)) --end;
  std::size_t start = end;
  while (start > 0 && !is_one_of(kClauseEnds, words[start - 1].lower)) --start;
  Clause name;
  for (const SentenceWord& w : words.subspan(start, end - start))
    if (!is_one_of(kVerdictWords, w.lower)) name.push_back(w);
  return match_input(context.inputs, name).input;
}

// Where the clause from `from` ends.
std::size_t clause_end(Words words, std::size_t from) {
  std::size_t end = from;
  while (end < words.size() && !(is_one_of(kClauseEnds, words[end].lower) && !and_inside_number(words, end))) ++end;
  return end;
}

// "y is wrong, it should be 1.8 m": the value of the input named before
// the reference. The words used are marked.
std::optional<std::string> read_references(Words words, const SentenceContext& context, std::vector<bool>& used,
                                           std::vector<ReadInput>& sets) {
  for (std::size_t r = 0; r < words.size(); ++r) {
    if (used[r] || !is_one_of(kReferenceWords, words[r].lower)) continue;
    const std::optional<std::size_t> value_at = after_stating_run(words, r + 1);
    if (!value_at) continue;
    const InputView* input = named_before(words, r, context);
    const std::size_t end = clause_end(words, *value_at);
    if (input == nullptr)
      return fmt::format("\"{}\" in \"{}\" names no input said before it in this sentence: name the input; nothing "
                         "was changed",
                         words[r].typed, join_typed(words.subspan(r, end - r)));
    const PhraseRead read = read_value_phrase(words.first(end), *value_at, input, phrase_references(context, input));
    if (const auto* m = std::get_if<SentenceMessage>(&read)) return m->text;
    const auto* value = std::get_if<PhraseValue>(&read);
    if (value == nullptr) continue;
    auto set = checked_set(*input, *value);
    if (auto* m = std::get_if<std::string>(&set)) return *m;
    sets.push_back(std::get<ReadInput>(std::move(set)));
    std::fill(used.begin() + static_cast<std::ptrdiff_t>(r), used.begin() + static_cast<std::ptrdiff_t>(end), true);
    r = end;
  }
  return std::nullopt;
}

// [SECTION] Quantities of one kind

// A note in brackets right after a value ("0.4 m (measured upstream)") is
// read by no reader: refused by name, never dropped while the value is set.
std::optional<std::string> note_after_value(Words words) {
  for (std::size_t i = 0; i < words.size(); ++i) {
    const std::optional<SpokenNumber> n = spoken_number(words, i);
    if (!n || i + n->words >= words.size() || words[i + n->words].lower != "(") continue;
    const PhraseRead read = read_value_phrase(words, i, nullptr, {});
    if (const auto* m = std::get_if<SentenceMessage>(&read)) return m->text;
  }
  return std::nullopt;
}

} // namespace

PageStatements own_statements(Words words, const SentenceContext& context) {
  PageStatements out;
  std::vector<bool> used(words.size(), false);
  out.refusal = note_after_value(words);
  if (!out.refusal) out.refusal = read_references(words, context, used, out.sets);
  for (std::size_t i = 0; i < words.size(); ++i)
    if (!used[i]) out.rest.push_back(words[i]);
  out.used = std::move(used);
  return out;
}

bool has_own_statements(Words words, const SentenceContext& context) {
  if (context.view != "capability" || context.inputs.empty()) return false;
  const PageStatements own = own_statements(words, context);
  return !own.sets.empty() || own.refusal.has_value() || says_a_measure(words);
}

// [SECTION] Amounts of change and what is left

std::optional<std::string> change_amount_refusal(Words words, const SentenceContext& context) {
  for (std::size_t i = 0; i + 1 < words.size(); ++i) {
    if (words[i].lower != "by") continue;
    const std::optional<SpokenNumber> n = signed_number(words, i + 1);
    if (!n) continue;
    const std::string amount = join_typed(words.subspan(i, n->words + 1));
    const std::string& verb = words.front().lower;
    // "lower the invert by 0.2 m": a change the program knows, of a thing
    // no input of the page is; the refusal names the thing.
    if (is_change_word(verb) && i > 1) {
      Words name = words.subspan(1, i - 1);
      while (!name.empty() && is_one_of(kNameArticles, name.front().lower)) name = name.subspan(1);
      const InputMatch match = match_input(context.inputs, name);
      if (match.fits_several()) return match.message;
      if (!name.empty() && !match.found())
        return fmt::format("\"{}\" names no input of this page, so \"{}\" has nothing to change {}: its inputs are {}; "
                           "nothing was changed",
                           join_typed(name), words.front().typed, amount, input_symbol_list(context.inputs));
    }
    const bool unknown_verb = verb.size() > 1 && !is_question_start(verb) && !is_change_word(verb) &&
                              std::all_of(verb.begin(), verb.end(), [](char c) { return c >= 'a' && c <= 'z'; });
    if (unknown_verb)
      return fmt::format("\"{}\" is no change this program knows, and \"{}\" is an amount of change, not a value: say "
                         "\"increase\" or \"reduce\", the input and \"{}\"; nothing was changed",
                         words.front().typed, amount, amount);
    return fmt::format("\"{}\" is an amount of change, not a value: say the change as a command of its own "
                       "(\"increase\" or \"reduce\", the input and \"{}\"); nothing was changed",
                       amount, amount);
  }
  return std::nullopt;
}

std::string unplaced_refusal(Words rest, const SentenceContext& context, const std::vector<ReadInput>& placed) {
  const auto was_placed = [&](double value) {
    return std::any_of(placed.begin(), placed.end(),
                       [&](const ReadInput& p) { return parse_float_text(p.value) == std::optional<double>(value); });
  };
  std::vector<std::string> values;
  for (std::size_t i = 0; i < rest.size(); ++i) {
    const std::optional<SpokenNumber> n = signed_number(rest, i);
    if (!n) continue;
    if (!was_placed(n->value)) values.push_back("\"" + join_typed(rest.subspan(i, n->words)) + "\"");
    i += n->words - 1;
  }
  const std::string said = values.empty() ? std::string("its values") : join(values, ", ");
  return fmt::format("{} {} no input of this page: its inputs are {}; name the input each value is for, or the page it "
                     "belongs to; the page and its values are kept",
                     said, values.size() == 1 ? "fits" : "fit", input_symbol_list(context.inputs));
}

} // namespace zu::desktop::intent
