//===- word_filters.h - Filler words, name stems and values named on screen ----===//
//
// The readers that look things up by name share these: word lists without
// filler words, the stems of names, two ways of matching stems against the
// meanings of values on screen, a filter of capabilities by the input
// symbols a sentence mentions, and the sentences that say a value.
//
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "intent/context.h"
#include "intent/sentence.h"
#include "search/capability_search.h"

namespace zu::desktop::intent {

// The lower-case forms of the words, in order.
std::vector<std::string> word_texts(Words words);

// The texts that are no filler word ("the", "value", "of", "now", ...) and
// hold a letter or digit, in order.
std::vector<std::string> content_words(const std::vector<std::string>& texts);

// The stems of the text's runs of letters and digits: "Flow velocity
// (mean)" gives flow, veloci, mean.
std::vector<std::string> name_stems(std::string_view text);

// The stems of the stretches between hyphens, empty ones included:
// "hazen-williams" gives hazen, willia.
std::vector<std::string> hyphen_stems(std::string_view text);

// The non-empty hyphen stems of every item (word: its lower-case form), in
// order, as one list.
std::vector<std::string> flat_hyphen_stems(const std::vector<std::string>& items);
std::vector<std::string> flat_hyphen_stems(Words words);

// The values whose meaning holds every target stem; none for no target.
std::vector<ValueView> values_covering(const std::vector<ValueView>& values, const std::vector<std::string>& target);

// The values whose meaning's stems are the target, in the same order.
std::vector<ValueView> values_named_exactly(const std::vector<ValueView>& values,
                                            const std::vector<std::string>& target);

// The words without the open reader's fillers ("capability", "page",
// "model", ...).
Clause open_filler_filter(Words words);

// The words without those a question about a value adds ("?", "shown",
// "currently", "equals", ...).
Clause on_screen_skip_filter(Words words);

// The words without the caller's texts and the set reader's own ("a", "an",
// "the", "its", "now", "value").
Clause set_skip_filter(Words words, const std::vector<std::string>& skip);

// The symbols of a capability's inputs; nothing for a key that is not known.
using InputSymbolLookup = std::function<std::optional<std::vector<std::string>>(std::string_view key)>;

// The input symbols of a civil capability, from its form.
std::optional<std::vector<std::string>> civil_input_symbols(std::string_view key);

// The entries whose capability has an input for every symbol (compared
// without regard to ASCII case, so "h1" names "H1"); with no symbols every
// entry; only civil entries otherwise.
std::vector<SearchRow> inputs_cover_filter(const std::vector<SearchRow>& entries,
                                           const std::vector<std::string>& symbols,
                                           const InputSymbolLookup& lookup = civil_input_symbols);

// The names of the first `n` entries.
std::vector<std::string> first_names(const std::vector<SearchRow>& entries, std::size_t n);

// "Flow velocity V is 2.4 m/s.": the meaning with its first character in
// upper case (the symbol alone without a meaning), the value and the unit.
std::string describe_value(const ValueView& v);

// "flow velocity (V)" for each value.
std::vector<std::string> value_labels(const std::vector<ValueView>& values);

} // namespace zu::desktop::intent
