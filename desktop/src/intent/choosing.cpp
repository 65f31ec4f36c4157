//===- choosing.cpp - Ordinals, figures named in words, choosing from a list --===//

#include "intent/choosing.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "action/arguments.h"
#include "intent/capability_lookups.h"
#include "intent/input_names.h"
#include "intent/reader_word_sets.h"
#include "intent/word_filters.h"
#include "intent/words.h"

namespace zu::desktop::intent {

using namespace std::string_view_literals;

// [SECTION] Index of this file
// - Ordinals
// - Figures named by number or title
// - Choosing a result or a reading

// [SECTION] Ordinals

namespace {

struct OrdinalEntry {
  std::string_view word;
  std::uint64_t number;  // 0: the last of the list
};

constexpr std::array kOrdinals{
    OrdinalEntry{"first", 1},  OrdinalEntry{"1st", 1},     OrdinalEntry{"top", 1},     OrdinalEntry{"second", 2},
    OrdinalEntry{"2nd", 2},    OrdinalEntry{"third", 3},   OrdinalEntry{"3rd", 3},     OrdinalEntry{"fourth", 4},
    OrdinalEntry{"4th", 4},    OrdinalEntry{"fifth", 5},   OrdinalEntry{"5th", 5},     OrdinalEntry{"sixth", 6},
    OrdinalEntry{"6th", 6},    OrdinalEntry{"seventh", 7}, OrdinalEntry{"7th", 7},     OrdinalEntry{"eighth", 8},
    OrdinalEntry{"8th", 8},    OrdinalEntry{"ninth", 9},   OrdinalEntry{"9th", 9},     OrdinalEntry{"tenth", 10},
    OrdinalEntry{"10th", 10},  OrdinalEntry{"last", 0},    OrdinalEntry{"bottom", 0},
};

constexpr std::array kOrdinalEndings{"st"sv, "nd"sv, "rd"sv, "th"sv};

constexpr std::array kNumberKeys{"#"sv,      "no"sv,     "hit"sv,    "match"sv,   "number"sv,
                                 "result"sv, "option"sv, "figure"sv, "reading"sv, "suggestion"sv};

} // namespace

std::optional<std::uint64_t> reference_number(std::string_view lower) {
  const std::size_t digits = lower.find_first_not_of('#');
  if (digits == std::string_view::npos) return std::nullopt;
  return action::read_unsigned_decimal(lower.substr(digits));
}

std::optional<std::uint64_t> ordinal_word(Words words, std::uint64_t count) {
  for (std::size_t i = 0; i < words.size(); ++i) {
    const std::string_view w = words[i].lower;
    // An ordinal word; "last" and "bottom" count from the list's size.
    const auto* ordinal = std::find_if(kOrdinals.begin(), kOrdinals.end(), [&](const OrdinalEntry& e) { return e.word == w; });
    if (ordinal != kOrdinals.end()) {
      if (ordinal->number != 0) return ordinal->number;
      // The last of nothing: the scan ends without a reference.
      if (count == 0) return std::nullopt;
      return count;
    }
    // "2nd", "12th": the words split the number from its ending.
    if (i + 1 < words.size() && is_one_of(kOrdinalEndings, words[i + 1].lower))
      if (const std::optional<std::uint64_t> n = action::read_unsigned_decimal(w)) return n;
    // A key word and the number after it: "number 12", "no 4".
    if (is_one_of(kNumberKeys, w) && i + 1 < words.size()) {
      if (const std::optional<std::uint64_t> n = reference_number(words[i + 1].lower)) return n;
      continue;
    }
    // "#3" written as one word.
    if (w.size() > 1 && w.front() == '#') {
      if (const std::optional<std::uint64_t> n = reference_number(w.substr(1))) return n;
    }
  }
  return std::nullopt;
}

// [SECTION] Figures named by number or title

namespace {

constexpr std::array kFigureWords{"plot"sv,   "graph"sv,   "chart"sv,   "image"sv,  "figure"sv,
                                  "figures"sv, "diagram"sv, "picture"sv, "drawing"sv};

// The figure words that may be followed directly by the figure's number.
constexpr std::array kNumberedFigureWords{"plot"sv, "graph"sv, "chart"sv, "figure"sv};

// Words that say what to do with a figure rather than which one; the filler
// words of content_words are left out as well. "larger" stands twice, as the
// list has always been written.
constexpr std::array kFigureStopWords{
    "figure"sv,  "figures"sv, "graph"sv,   "plot"sv,   "chart"sv,   "diagram"sv,    "picture"sv,  "image"sv,
    "drawing"sv, "show"sv,    "me"sv,      "bigger"sv, "larger"sv,  "enlarge"sv,    "zoom"sv,     "into"sv,
    "full"sv,    "screen"sv,  "fullscreen"sv, "make"sv, "view"sv,   "open"sv,       "see"sv,      "blow"sv,
    "up"sv,      "expand"sv,  "maximize"sv, "magnify"sv, "take"sv,  "screenshot"sv, "big"sv,      "large"sv,
    "please"sv,  "let"sv,     "look"sv,    "closer"sv, "close"sv,   "at"sv,         "the"sv,      "a"sv,
    "of"sv,      "on"sv,      "in"sv,      "larger"sv, "enlarged"sv, "display"sv,   "versus"sv,   "vs"sv,
};
static_assert(kFigureStopWords.size() == 48);

std::string figures_not_message(std::size_t figures, std::uint64_t asked) {
  return fmt::format("there are {} figures, not {}", figures, asked);
}

FigureReference figure_in_range(std::uint64_t n, std::size_t figures) {
  if (n >= 1 && n <= figures) return n;
  return SentenceMessage{figures_not_message(figures, n)};
}

// The stems of the words that may name a figure by its title.
std::vector<std::string> title_word_stems(Words words) {
  std::vector<std::string> texts;
  for (const SentenceWord& w : words)
    if (!is_one_of(kFigureStopWords, w.lower)) texts.push_back(w.lower);
  std::vector<std::string> stems;
  for (const std::string& t : content_words(texts))
    if (std::string s = word_stem(t); !s.empty()) stems.push_back(std::move(s));
  return stems;
}

struct FittingTitle {
  std::uint64_t number;
  std::size_t stems;
};

// The figure whose title holds every word said.
FigureReference figure_by_title(Words words, const SentenceContext& context) {
  const std::vector<std::string> said = title_word_stems(words);
  if (said.empty() || context.figure_titles.empty()) return NoFigureNamed{};
  std::vector<FittingTitle> fits;
  for (std::size_t i = 0; i < context.figure_titles.size(); ++i) {
    const std::vector<std::string> title = name_stems(context.figure_titles[i]);
    const bool fits_all = std::all_of(said.begin(), said.end(), [&](const std::string& s) {
      return std::find(title.begin(), title.end(), s) != title.end();
    });
    if (fits_all) fits.push_back(FittingTitle{i + 1, title.size()});
  }
  // The title with fewest words is the one meant ("velocity profile"
  // rather than "velocity and depth profile"), unless two tie.
  if (fits.empty()) return NoFigureNamed{};
  std::stable_sort(fits.begin(), fits.end(), [](const FittingTitle& a, const FittingTitle& b) { return a.stems < b.stems; });
  if (fits.size() > 1 && fits[0].stems == fits[1].stems) {
    std::string titles;
    for (std::size_t i = 0; i < context.figure_titles.size(); ++i) {
      if (i) titles += "; ";
      titles += context.figure_titles[i];
    }
    return SentenceMessage{fmt::format("more than one figure fits: {}", titles)};
  }
  return fits[0].number;
}

} // namespace

FigureReference figure_words(Words words, SentenceContext& context) {
  // A figure word: the figure by its ordinal or by the number after the word.
  if (has_word_of(words, kFigureWords)) {
    capability_figure_titles(context);
    const std::size_t figures = context.figure_titles.size();
    if (const std::optional<std::uint64_t> n = ordinal_word(words, figures)) return figure_in_range(*n, figures);
    // "plot 2", "graph 3": a number right after the first such word.
    const auto first = std::find_if(words.begin(), words.end(),
                                     [](const SentenceWord& w) { return is_one_of(kNumberedFigureWords, w.lower); });
    if (first != words.end() && first + 1 != words.end()) {
      if (const std::optional<std::uint64_t> v = reference_number((first + 1)->lower)) return figure_in_range(*v, figures);
    }
  }
  // Else the words of a title.
  capability_figure_titles(context);
  return figure_by_title(words, context);
}

FigureReference figure_by_ordinal_one(Words words, SentenceContext& context) {
  if (!find_phrase(words, "one")) return NoFigureNamed{};
  capability_figure_titles(context);
  const std::size_t figures = context.figure_titles.size();
  const std::optional<std::uint64_t> n = ordinal_word(words, figures);
  if (!n) return NoFigureNamed{};
  return figure_in_range(*n, figures);
}

// [SECTION] Choosing a result or a reading

namespace {

constexpr std::array kReadingWords{"reading"sv,    "closest"sv,     "readings"sv,
                                   "suggestion"sv, "alternative"sv, "interpretation"sv};
constexpr std::array kResultWords{"one"sv,   "hit"sv,    "entry"sv,   "match"sv,
                                  "result"sv, "option"sv, "results"sv, "capability"sv};
constexpr std::array kChoosingVerbs{"go"sv,   "use"sv,  "try"sv,   "pick"sv,   "open"sv,
                                    "take"sv, "show"sv, "click"sv, "choose"sv, "select"sv};
constexpr std::array kStrongVerbs{"pick"sv, "choose"sv, "select"sv};
constexpr std::array kNextWords{"next"sv, "other"sv, "another"sv, "alternative"sv};
constexpr std::array kResultsNamed{"results"sv, "result"sv};

// The item number the clause gives. After an ambiguous name the program
// itself advises "choose 1", so a strong verb followed by one number reads
// the number as the item's; any other bare number is no reference.
std::optional<std::uint64_t> chosen_number(Words words, std::uint64_t count) {
  if (words.size() == 2 && is_one_of(kStrongVerbs, words[0].lower))
    if (const std::optional<std::uint64_t> n = reference_number(words[1].lower)) return n;
  return ordinal_word(words, count);
}

std::string joined(const std::vector<std::string>& names) {
  std::string out;
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (i) out += "; ";
    out += names[i];
  }
  return out;
}

// Another reading of `list`: the one numbered, the first for "the next
// reading", or which one when no number is said.
SentenceOutcome reading_from(Words words, const std::vector<std::string>& list) {
  const std::uint64_t c = list.size();
  std::uint64_t t = 1;
  if (has_word_of(words, kNextWords)) {
    if (const std::optional<std::uint64_t> n = chosen_number(words, c)) t = *n;
  } else {
    const std::optional<std::uint64_t> n = chosen_number(words, c);
    if (!n) return message_outcome(fmt::format("which reading: {}", joined(list)));
    t = *n;
  }
  if (t == 0 || t > c) return message_outcome(fmt::format("there are {} other readings, not {}", c, t));
  return plan_outcome({action::ReadingChoice{action::ItemRef{t}}});
}

// Another reading: from the closest capabilities of an unread question,
// else from the other readings of the last one.
SentenceOutcome choose_reading(Words words, const SentenceContext& context) {
  const std::vector<std::string>& list = context.closest.empty() ? context.other_readings : context.closest;
  if (list.empty()) return message_outcome("no other reading is on screen (ask a question first)");
  return reading_from(words, list);
}

// A search result by its number.
ReaderOutcome choose_result(Words words, const SentenceContext& context) {
  const std::uint64_t h = context.search_results.size();
  // An unread question lists its closest capabilities in place of results.
  if (h == 0 && !context.closest.empty()) return reading_from(words, context.closest);
  if (h > 0) {
    const std::optional<std::uint64_t> t = chosen_number(words, h);
    if (!t) return std::nullopt;
    if (*t >= 1 && *t <= h) return plan_outcome({action::Choose{*t}});
    return message_outcome(fmt::format("there are {} search results, not {}", h, *t));
  }
  // Results asked for where there are none.
  if (has_word_of(words, kResultsNamed)) return message_outcome("there are no search results (search first)");
  return std::nullopt;
}

} // namespace

ReaderOutcome choose_sentence(Words words, const SentenceContext& context) {
  // A reading word chooses a reading; a choosing verb with a result word, a
  // result.
  // "set readings to 3" names the input "readings" of a levelling page.
  const bool reading = std::any_of(words.begin(), words.end(), [&](const SentenceWord& w) {
    return is_one_of(kReadingWords, w.lower) && !names_input_symbol(context.inputs, w);
  });
  const bool result = has_word_of(words, kResultWords);
  if (reading) return choose_reading(words, context);
  if (has_word_of(words, kChoosingVerbs) && result) return choose_result(words, context);
  // A strong verb alone ("choose 2") chooses a result too.
  if (has_word_of(words, kStrongVerbs)) return choose_result(words, context);
  return std::nullopt;
}

} // namespace zu::desktop::intent
