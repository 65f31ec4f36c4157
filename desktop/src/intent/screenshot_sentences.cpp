//===- screenshot_sentences.cpp - "take a screenshot of the answer as a.png" --===//

#include "intent/screenshot_sentences.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "intent/choosing.h"
#include "intent/reader_word_sets.h"
#include "intent/words.h"
#include "zu/base/utf8.h"

namespace zu::desktop::intent {
namespace {

using namespace std::string_view_literals;

constexpr std::array kPictureNouns{"capture"sv, "snapshot"sv, "screenshot"sv, "screengrab"sv, "screenshots"sv};
constexpr std::array kPictureWords{"png"sv, "shot"sv, "photo"sv, "image"sv, "picture"sv};
constexpr std::array kTakeWords{"get"sv, "take"sv, "save"sv, "grab"sv, "make"sv};
// The noun after which the region may be named directly ("screenshot
// figures").
constexpr std::array kRegionNouns{"screenshot"sv, "screengrab"sv, "snapshot"sv, "capture"sv};
constexpr std::array kNotRegionStart{"called"sv, "named"sv, "of"sv, "as"sv, "to"sv};
constexpr std::array kRegionEnd{"called"sv, "named"sv, "as"sv, "to"sv};
constexpr std::array kWholeWindow{"app"sv, "all"sv, "whole"sv, "window"sv, "screen"sv, "everything"sv};

// A file name needs a character before ".png".
constexpr std::size_t kShortestFileName = 4;

struct RegionRow {
  std::array<std::string_view, 5> words;  // unused places are empty
  std::string_view region;
};

// The first row with a word among the region words wins, compared by stems
// so that "graph" and "graphs" are one word.
constexpr std::array kRegionRows{
    RegionRow{{"enlarged", "zoomed", "big"}, "enlarged"},
    RegionRow{{"figures", "graphs", "plots", "charts", "diagram"}, "figures"},
    RegionRow{{"answer", "result", "results", "output", "outputs"}, "answer"},
    RegionRow{{"inputs", "form", "values"}, "inputs"},
    RegionRow{{"explanation", "meaning", "formula"}, "explanation"},
    RegionRow{{"navigation", "sidebar", "menu"}, "navigation"},
    RegionRow{{"search"}, "search_box"},
    RegionRow{{"question", "banner"}, "reading"},
};

bool claims(Words words) {
  return has_word_of(words, kPictureNouns) || (has_word_of(words, kPictureWords) && has_word_of(words, kTakeWords));
}

// The file name said: a word ending in ".png", as typed.
std::optional<std::string> named_file(Words words) {
  for (const SentenceWord& w : words)
    if (utf8_length(w.lower) >= kShortestFileName && w.lower.ends_with(".png")) return w.typed;
  return std::nullopt;
}

// The words that name the part of the window, maybe none.
Words region_words(Words words) {
  std::optional<std::size_t> start;
  const auto noun = std::find_if(words.begin(), words.end(),
                                  [](const SentenceWord& w) { return is_one_of(kRegionNouns, w.lower); });
  if (noun != words.end() && noun + 1 != words.end() && !is_one_of(kNotRegionStart, (noun + 1)->lower))
    start = static_cast<std::size_t>(noun + 1 - words.begin());
  const auto of = std::find_if(words.begin(), words.end(), [](const SentenceWord& w) { return w.lower == "of"; });
  if (of != words.end()) start = static_cast<std::size_t>(of + 1 - words.begin());
  if (!start) return {};
  const Words rest = words.subspan(*start);
  const auto end = std::find_if(rest.begin(), rest.end(),
                                 [](const SentenceWord& w) { return is_one_of(kRegionEnd, w.lower); });
  return rest.first(static_cast<std::size_t>(end - rest.begin()));
}

std::optional<std::string_view> named_part(Words region) {
  std::vector<std::string> stems;
  for (const SentenceWord& w : region) stems.push_back(word_stem(w.lower));
  for (const RegionRow& row : kRegionRows) {
    for (std::string_view word : row.words) {
      if (word.empty()) continue;
      if (std::find(stems.begin(), stems.end(), word_stem(word)) != stems.end()) return row.region;
    }
  }
  return std::nullopt;
}

std::string with_each_replaced(std::string text, char by) {
  std::replace_if(text.begin(), text.end(), [](char c) { return c == '_' || c == ':'; }, by);
  return text;
}

} // namespace

ReaderOutcome screenshot_sentence(Words words, SentenceContext& context) {
  if (!claims(words)) return std::nullopt;
  const std::optional<std::string> file = named_file(words);
  const Words region_said = region_words(words);
  std::optional<std::string> region;
  // An empty list, or a whole-window word, leaves the whole window.
  if (!region_said.empty() && !has_word_of(region_said, kWholeWindow)) {
    // A figure by number or title, else a part of the window by name.
    const FigureReference figure = figure_words(region_said, context);
    if (const auto* m = std::get_if<SentenceMessage>(&figure)) return SentenceOutcome{*m};
    if (const auto* n = std::get_if<std::uint64_t>(&figure)) {
      region = context.enlarged_figure == *n ? std::string("enlarged_figure") : fmt::format("figure:{}", *n);
    } else if (const std::optional<std::string_view> part = named_part(region_said)) {
      region = std::string(*part);
    } else {
      return message_outcome(fmt::format(
          "no part of the window is called \"{}\"; a picture can show the window, the answer, the inputs, the "
          "figures, one figure or the explanation",
          join_typed(region_said)));
    }
  }
  // Once an earlier clause changed the page the regions on record are
  // the old page's, and the new page is taken on trust.
  if (region && !context.regions_stale && !context.regions.empty() &&
      std::find(context.regions.begin(), context.regions.end(), *region) == context.regions.end())
    return message_outcome(fmt::format("the {} is not on screen now", with_each_replaced(*region, ' ')));
  // The file said, else one named for the region.
  std::string out_file;
  if (file) out_file = *file;
  else if (region) out_file = fmt::format("screenshot-{}.png", with_each_replaced(*region, '-'));
  else out_file = "screenshot.png";
  return plan_outcome({action::Screenshot{std::move(out_file), std::move(region)}});
}

} // namespace zu::desktop::intent
