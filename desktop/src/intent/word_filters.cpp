//===- word_filters.cpp - Filler words, name stems and values named on screen --===//

#include "intent/word_filters.h"

#include <algorithm>
#include <array>

#include <fmt/format.h>

#include "compute/capability_form.h"
#include "data/model_card.h"
#include "intent/chars.h"
#include "intent/words.h"
#include "zu/base/text.h"
#include "zu/runtime/str.h"

namespace zu::desktop::intent {
namespace {

using namespace std::string_view_literals;

// Words that never name a thing; the figure reader skips the same ones.
constexpr std::array kFillerWords{
    "the"sv,   "a"sv,       "an"sv,     "of"sv,    "for"sv,    "to"sv,     "my"sv,     "this"sv,
    "that"sv,  "its"sv,     "it's"sv,   "please"sv, "value"sv, "me"sv,     "on"sv,     "in"sv,
    "at"sv,    "is"sv,      "be"sv,     "and"sv,   "now"sv,    "input"sv,  "field"sv,  "box"sv,
    "number"sv, "parameter"sv, "setting"sv, "so"sv, "with"sv,   "by"sv,     "some"sv,   "just"sv,
    "again"sv, "there"sv,   "here"sv,   "your"sv,  "one"sv,
};

// Matched as whole words against the lower-case form of a word, so "page" is dropped while "pages"
// stays.
constexpr std::array kOpenFillers{
    "capability"sv, "calculator"sv, "page"sv, "one"sv, "model"sv, "tool"sv,
    "app"sv,        "screen"sv,     "please"sv, "section"sv, "topic"sv,
};

// The "?" entry lets a question mark that stands as its own word be dropped along with the
// ordinary words.
constexpr std::array kOnScreenSkips{
    "?"sv,     "to"sv,    "be"sv,     "on"sv,     "at"sv,    "now"sv,    "out"sv,     "set"sv,      "here"sv,
    "come"sv,  "used"sv,  "equal"sv,  "shown"sv,  "right"sv, "given"sv,  "typed"sv,   "equals"sv,   "screen"sv,
    "entered"sv, "currently"sv,
};

// These are dropped in addition to the list the caller hands to set_skip_filter, so a caller lists
// only its own extra words.
constexpr std::array kSetSkips{"a"sv, "an"sv, "the"sv, "its"sv, "now"sv, "value"sv};

// Templated on the list so that one search serves both the fixed arrays above and a caller's
// vector of strings. The comparison is exact, case included, so words must arrive in lower case to
// match the arrays.
template <class List>
bool one_of(const List& list, std::string_view w) {
  return std::find(list.begin(), list.end(), w) != list.end();
}

// Tests the lower-case form but copies the whole SentenceWord, so the kept words retain their
// other fields and their order.
template <class Drop>
Clause words_without(Words words, Drop drop) {
  Clause out;
  for (const SentenceWord& w : words)
    if (!drop(w.lower)) out.push_back(w);
  return out;
}

// Every stem of the target among the meaning's stems.
bool covers(const std::vector<std::string>& meaning, const std::vector<std::string>& target) {
  // Order and repeats don't matter, and the meaning may hold further stems. An empty target is
  // covered by everything, which is why values_covering turns it away first.
  return std::all_of(target.begin(), target.end(), [&](const std::string& t) {
    return std::find(meaning.begin(), meaning.end(), t) != meaning.end();
  });
}

// The first character in upper case by the full mapping ("ß" becomes
// "SS"), the rest as it is.
std::string capitalised(std::string_view text) {
  if (text.empty()) return {};
  // utf8_next moves `first` past one whole character, so the cut never falls inside a multi-byte
  // one: for "é" it ends at 2, not 1.
  std::size_t first = 0;
  utf8_next(text, first);
  return str_upper(text.substr(0, first)) + std::string(text.substr(first));
}

} // namespace

std::vector<std::string> word_texts(Words words) {
  std::vector<std::string> out;
  out.reserve(words.size());
  for (const SentenceWord& w : words) out.push_back(w.lower);
  return out;
}

// Drops fillers and any text without a letter or digit, such as lone punctuation. The result is
// empty when the sentence holds nothing else, so callers must allow for that.
std::vector<std::string> content_words(const std::vector<std::string>& texts) {
  std::vector<std::string> out;
  for (const std::string& t : texts)
    if (!one_of(kFillerWords, t) && has_letter_or_digit(t)) out.push_back(t);
  return out;
}

std::vector<std::string> name_stems(std::string_view text) {
  std::vector<std::string> out;
  std::size_t run = 0;
  // The loop header has no increment because utf8_next advances `i` by a whole character; `at`
  // keeps where that character began, and `run` where the current word began.
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t at = i;
    if (is_letter_or_digit(utf8_next(text, i))) continue;
    // The test skips the empty run between neighbouring separators. In "bed, slope" the comma at 3
    // ends "bed" and sets `run` to 4; the space at 4 then adds nothing and sets `run` to 5.
    if (at > run) out.push_back(word_stem(text.substr(run, at - run)));
    run = i;
  }
  // A word that reaches the end of the text has no separator after it to push it, so it is added
  // here.
  if (text.size() > run) out.push_back(word_stem(text.substr(run)));
  return out;
}

// Splits at "-" only and keeps empty pieces, so there is one entry more than there are hyphens and
// the result is never empty. A trailing hyphen leaves `from` at the text's size, which substr
// accepts and returns as an empty piece.
std::vector<std::string> hyphen_stems(std::string_view text) {
  std::vector<std::string> out;
  for (std::size_t from = 0;;) {
    const std::size_t hyphen = text.find('-', from);
    out.push_back(word_stem(text.substr(from, hyphen == std::string_view::npos ? text.npos : hyphen - from)));
    if (hyphen == std::string_view::npos) return out;
    from = hyphen + 1;
  }
}

// Flattens the pieces of all items into one list in order, so item boundaries are lost. Empty
// stems are left out here, unlike in hyphen_stems, because a later comparison would look for them
// as if they were words.
std::vector<std::string> flat_hyphen_stems(const std::vector<std::string>& items) {
  std::vector<std::string> out;
  for (const std::string& item : items)
    for (std::string& stem : hyphen_stems(item))
      if (!stem.empty()) out.push_back(std::move(stem));
  return out;
}

std::vector<std::string> flat_hyphen_stems(Words words) { return flat_hyphen_stems(word_texts(words)); }

std::vector<ValueView> values_covering(const std::vector<ValueView>& values, const std::vector<std::string>& target) {
  std::vector<ValueView> out;
  // Without this an empty target would match every value on the page.
  if (target.empty()) return out;
  for (const ValueView& v : values)
    if (covers(name_stems(v.meaning), target)) out.push_back(v);
  return out;
}

// Stricter than values_covering: the stems must agree in number and order. A target from "depth"
// finds "flow depth" there but not here.
std::vector<ValueView> values_named_exactly(const std::vector<ValueView>& values,
                                            const std::vector<std::string>& target) {
  std::vector<ValueView> out;
  for (const ValueView& v : values)
    if (name_stems(v.meaning) == target) out.push_back(v);
  return out;
}

Clause open_filler_filter(Words words) {
  return words_without(words, [](std::string_view w) { return one_of(kOpenFillers, w); });
}

Clause on_screen_skip_filter(Words words) {
  return words_without(words, [](std::string_view w) { return one_of(kOnScreenSkips, w); });
}

Clause set_skip_filter(Words words, const std::vector<std::string>& skip) {
  // A word goes if either list holds it; the caller's list cannot bring back a word of kSetSkips.
  return words_without(words, [&](std::string_view w) { return one_of(skip, w) || one_of(kSetSkips, w); });
}

// Nothing means the key has no form; an empty list means a form without fields.
// inputs_cover_filter relies on the difference to drop entries it cannot check.
std::optional<std::vector<std::string>> civil_input_symbols(std::string_view key) {
  const std::optional<CapabilityForm> form = capability_info(key);
  if (!form) return std::nullopt;
  std::vector<std::string> symbols;
  symbols.reserve(form->fields.size());
  for (const FormField& f : form->fields) symbols.push_back(f.symbol);
  return symbols;
}

std::vector<SearchRow> inputs_cover_filter(const std::vector<SearchRow>& entries,
                                           const std::vector<std::string>& symbols,
                                           const InputSymbolLookup& lookup) {
  // With no symbols there is nothing to narrow by, so all entries come back, those of other models
  // included. Once a symbol is given, only civil ones can remain.
  if (symbols.empty()) return entries;
  // Civil capabilities whose inputs hold every symbol, in any case.
  std::vector<SearchRow> out;
  for (const SearchRow& e : entries) {
    // Tested before the lookup, so keys of other models are never passed to it.
    if (std::string_view(e.model) != kCivilModelId) continue;
    const std::optional<std::vector<std::string>> inputs = lookup(e.key);
    if (!inputs) continue;
    // Each symbol is checked on its own, so "b" and "B" are both satisfied by a single input "b".
    // Only ASCII letters ignore case; a Greek symbol has to match as written.
    const bool all = std::all_of(symbols.begin(), symbols.end(), [&](const std::string& s) {
      return std::any_of(inputs->begin(), inputs->end(),
                         [&](const std::string& in) { return equals_ignoring_ascii_case(in, s); });
    });
    if (all) out.push_back(e);
  }
  return out;
}

std::vector<std::string> first_names(const std::vector<SearchRow>& entries, std::size_t n) {
  std::vector<std::string> out;
  for (std::size_t i = 0; i < entries.size() && i < n; ++i) out.push_back(entries[i].name);
  return out;
}

std::string describe_value(const ValueView& v) {
  // Only the meaning is capitalised, since a symbol's case is part of its identity. Meaning "flow
  // depth", symbol "y", value 2 and unit "m" give "Flow depth y is 2 m."; without a meaning it is
  // "y is 2 m."
  const std::string name = v.meaning.empty() ? v.symbol : fmt::format("{} {}", capitalised(v.meaning), v.symbol);
  // The space belongs to the unit, so a value without one ends directly in the full stop.
  const std::string unit = v.unit.empty() ? std::string() : fmt::format(" {}", v.unit);
  return fmt::format("{} is {}{}.", name, v.value, unit);
}

// One label per value in the same order, so a label's index also finds its value. The symbol tells
// apart values that share a meaning.
std::vector<std::string> value_labels(const std::vector<ValueView>& values) {
  std::vector<std::string> out;
  out.reserve(values.size());
  for (const ValueView& v : values) out.push_back(fmt::format("{} ({})", v.meaning, v.symbol));
  return out;
}

} // namespace zu::desktop::intent
