//===- figure_reader.cpp - "next figure", "show me the second graph bigger" --===//

#include "intent/figure_reader.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>

#include "intent/capability_lookups.h"
#include "intent/choosing.h"
#include "intent/reader_word_sets.h"
#include "intent/word_filters.h"
#include "intent/word_tests.h"
#include "intent/words.h"
#include "zu/base/text.h"
#include "zu/base/number_words.h"

namespace zu::desktop::intent {
namespace {

using namespace std::string_view_literals;

constexpr std::array kNextWords{"next"sv, "following"sv, "forward"sv};
constexpr std::array kPreviousWords{"prev"sv, "back"sv, "before"sv, "earlier"sv, "previous"sv, "preceding"sv};
constexpr std::array kFigureNouns{"one"sv,   "plot"sv,  "graph"sv,   "chart"sv,
                                  "image"sv, "figure"sv, "picture"sv, "diagram"sv};
constexpr std::array kPageWords{"home"sv, "page"sv, "reading"sv, "result"sv};
constexpr std::array kEnlargeWords{"big"sv,    "zoom"sv,   "large"sv,   "bigger"sv,  "larger"sv,    "expand"sv,
                                   "closer"sv, "enlarge"sv, "magnify"sv, "maximize"sv, "fullscreen"sv};
constexpr std::array kEnlargePhrases{"full screen"sv, "blow up"sv, "close up"sv};
constexpr std::array kShowVerbs{"go"sv, "see"sv, "show"sv, "open"sv, "view"sv, "look"sv, "display"sv};
constexpr std::array kPluralFigureWords{"plots"sv, "graphs"sv, "figures"sv};
constexpr std::array kOtherTargets{"font"sv, "text"sv, "window"sv};

// "next", "previous one": short clauses step without a figure noun.
constexpr std::size_t kShortStepWords = 3;
// "enlarge it", "make it bigger": short clauses enlarge the figure in view.
constexpr std::size_t kShortEnlargeWords = 4;
// Any ordinal at all tells a figure reference from a figure noun alone.
constexpr std::uint64_t kAnyOrdinalCount = 99;

// A number written in digits or said in words; "one" is a figure ("this
// one").
bool has_number_word(Words words) {
  return std::any_of(words.begin(), words.end(), [](const SentenceWord& w) {
    return w.lower != "one" && (std::any_of(w.lower.begin(), w.lower.end(), is_ascii_digit) || cardinal_word(w.lower));
  });
}

bool has_enlarge_phrase(Words words) {
  for (std::string_view p : kEnlargePhrases)
    if (find_phrase(words, p)) return true;
  return false;
}

// Stepping through the figures; nothing for a clause that is not.
ReaderOutcome step_sentence(Words words, SentenceContext& context) {
  const bool next = has_word_of(words, kNextWords);
  const bool previous = has_word_of(words, kPreviousWords);
  if (next == previous) return std::nullopt;
  if (words.size() >= kShortStepWords && !has_word_of(words, kFigureNouns)) return std::nullopt;
  // "next page", "previous reading", "next result" step through other lists.
  if (has_word_of(words, kPageWords)) return std::nullopt;
  if (context.answer_stale) capability_figure_titles(context);
  if (context.figure_titles.empty()) return message_outcome("there is no figure on screen");
  if (next) return plan_outcome({action::NextFigure{}});
  return plan_outcome({action::PreviousFigure{}});
}

// Whether the clause is about the figures: a showing verb with a figure
// noun or an enlarging word, an enlarging word alone, or a figure noun with
// an ordinal. "one" is a figure noun only beside a verb of figures: "reduce
// b to one third" is no figure.
bool about_figures(Words words, bool enlarge) {
  const bool noun = has_word_of(words, kFigureNouns);
  if (has_word_of(words, kShowVerbs)) {
    if (noun || enlarge) return true;
    if (has_word_of(words, kPluralFigureWords)) return true;
  } else if (enlarge) {
    return true;
  }
  const bool figure_noun = std::any_of(words.begin(), words.end(), [](const SentenceWord& w) {
    return w.lower != "one" && is_one_of(kFigureNouns, w.lower);
  });
  return figure_noun && ordinal_word(words, kAnyOrdinalCount).has_value();
}

} // namespace

ReaderOutcome figure_sentence(Words words, SentenceContext& context) {
  if (ReaderOutcome stepped = step_sentence(words, context)) return stepped;
  const bool enlarge = has_word_of(words, kEnlargeWords) || has_enlarge_phrase(words);
  if (!about_figures(words, enlarge) || has_word_of(words, kOtherTargets)) return std::nullopt;
  // The figure named, if any: "the third one" as much as "the third figure".
  FigureReference named = figure_words(words, context);
  if (std::holds_alternative<NoFigureNamed>(named)) named = figure_by_ordinal_one(words, context);
  if (const auto* m = std::get_if<SentenceMessage>(&named)) return SentenceOutcome{*m};
  const std::uint64_t* number = std::get_if<std::uint64_t>(&named);
  // "zoom 150", "set the zoom to 2": a figure is enlarged to fit the
  // window, so a number that names no figure is left for the refusal to
  // name rather than dropped.
  if (number == nullptr && has_number_word(words)) return std::nullopt;
  const bool noun = has_word_of(words, kFigureNouns);
  // No figure to show away from a capability's page, nor on an answer
  // without figures.
  if (context.view != "capability") {
    if (noun || number != nullptr) return message_outcome("there is no figure on screen (open a capability first)");
    return std::nullopt;
  }
  if (context.figure_titles.empty()) {
    if (noun || enlarge) return message_outcome("there is no figure on screen now (the answer has none)");
    return std::nullopt;
  }
  // The figure named, else the one in view (for a figure noun, or for
  // "enlarge it"); "show the plots" alone opens the figures tab. Shown
  // enlarged unless the page shows its figures one at a time.
  const std::uint64_t current = context.enlarged_figure.value_or(context.current_figure.value_or(1));
  std::uint64_t n = current;
  if (number != nullptr) {
    n = *number;
  } else if (!noun) {
    const bool names_the_one_in_view =
        enlarge && (words.size() < kShortEnlargeWords || names_this_or_that(word_texts(words)));
    if (!names_the_one_in_view) {
      if (has_word_of(words, kPluralFigureWords)) return plan_outcome({action::Tab{action::TabChoice::Figures}});
      return std::nullopt;
    }
  }
  if (enlarge || !context.figures_one_at_a_time) {
    context.enlarged_figure = n;
    return plan_outcome({action::Enlarge{action::ItemRef{n}}});
  }
  return plan_outcome({action::Figure{action::ItemRef{n}}});
}

} // namespace zu::desktop::intent
