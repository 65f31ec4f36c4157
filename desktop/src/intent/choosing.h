//===- choosing.h - Ordinals, figures named in words, choosing from a list ----===//
//
// "choose the second result", "the next reading", "show me figure 2",
// "enlarge the velocity plot": sentences that point at one item of a list on
// screen. ordinal_word finds the item's number, figure_words which figure of
// the open capability is named (by number or by the words of its title), and
// choose_sentence turns choosing sentences into choose and reading actions.
//
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <variant>

#include "intent/context.h"
#include "intent/sentence.h"

namespace zu::desktop::intent {

// A number as an item reference writes it: every leading "#" removed, then
// an optional "+" and ASCII digits within 64 bits ("#3", "+2", "12"; not
// "-1", "+", "2.0").
std::optional<std::uint64_t> reference_number(std::string_view lower);

// The item number the first reference of the clause gives: an ordinal word
// ("second", "3rd", "top"; "last" and "bottom" are the `count`-th), a number
// after a key word ("number 12", "no 4", "figure 0") or "#" and a number.
// A bare number is no reference. Nothing when no reference is found, and
// for "last" or "bottom" of an empty list.
std::optional<std::uint64_t> ordinal_word(Words words, std::uint64_t count);

struct NoFigureNamed {};

// A figure number counted from 1, no figure named, or why the named one is
// not there.
using FigureReference = std::variant<NoFigureNamed, std::uint64_t, SentenceMessage>;

// The figure of the open capability that the words name: by ordinal, by a
// number after "figure", "plot", "graph" or "chart", or by the words of its
// title (the title with the fewest words among those holding every word
// said). Stale figure titles are computed again first, which is the only
// change made to the context.
FigureReference figure_words(Words words, SentenceContext& context);

// "the third one", "the last one": an ordinal with "one" names the figure
// of that number, as one with a figure word does; a number past the
// figures gives why it is not there. No figure named without "one" and an
// ordinal. Stale figure titles are computed again first.
FigureReference figure_by_ordinal_one(Words words, SentenceContext& context);

// "choose the third result", "pick the other reading", "choose #2": choose
// with a search result's number, reading with another reading's number, a
// message for a number out of range or a list that is not there, or no
// outcome. A clause of a strong choosing verb and one number ("choose 2")
// reads the number as an ordinal, as the program's own advice after an
// ambiguous name is written.
ReaderOutcome choose_sentence(Words words, const SentenceContext& context);

} // namespace zu::desktop::intent
