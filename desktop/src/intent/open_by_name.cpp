//===- open_by_name.cpp - Opening a model or a capability by its name -----===//

#include "intent/open_by_name.h"

#include <algorithm>
#include <array>

#include <fmt/format.h>

#include "intent/chars.h"
#include "intent/compute_phrases.h"
#include "intent/reader_word_sets.h"
#include "intent/words.h"
#include "zu/base/text.h"
#include "zu/base/utf8.h"

namespace zu::desktop::intent {

using namespace std::string_view_literals;

namespace {

constexpr std::array kOpenPhrases{
    "open up"sv,  "open"sv,        "go to"sv,     "take me to"sv, "show me"sv, "show"sv,
    "bring up"sv, "load"sv,        "launch"sv,    "navigate to"sv, "switch to"sv, "i want"sv,
    "jump to"sv,  "start"sv,       "use"sv,       "pull up"sv,    "display"sv,
};

constexpr std::array kFrontWords{"a"sv, "an"sv, "up"sv, "my"sv, "the"sv};

// A clause with one of these enlarges or shrinks a figure.
constexpr std::array kFigureWords{"zoom"sv, "bigger"sv, "larger"sv, "smaller"sv, "enlarged"sv, "fullscreen"sv};

// Search rows looked at; more would only add weaker matches.
constexpr std::size_t kRowLimit = 12;
// Capabilities named in the several-matches note.
constexpr std::size_t kNamesListed = 4;
// The best row wins outright when the second scores below this share of it.
constexpr float kClearLead = 0.8f;

// Names compare without case, and "-", "_" and blanks alike.
std::string model_key(std::string_view text) {
  std::string key = unicode_lower(text);
  std::replace_if(key.begin(), key.end(), [](char c) { return c == '-' || c == '_'; }, ' ');
  return key;
}

SentenceOutcome no_match(const std::string& name) {
  return message_outcome(fmt::format("no capability matches \"{}\" (try search)", name));
}

// At least two thirds of the query's stems among the row's.
bool row_holds_query(const SearchRow& row, const std::vector<std::string>& query) {
  const std::vector<std::string> stems =
      name_stems(fmt::format("{} {} {} {}", row.name, row.key, row.topic, row.model_display));
  std::size_t found = 0;
  for (const std::string& q : query)
    if (std::find(stems.begin(), stems.end(), q) != stems.end()) ++found;
  return 3 * found >= 2 * query.size();
}

// The letters and digits of a name in runs, lower-cased: "Hazen-Williams
// head loss" and "hazen williams head loss" alike, as are a key's "_".
std::vector<std::string> name_runs(std::string_view text) {
  std::vector<std::string> runs;
  std::string run;
  const std::string lower = unicode_lower(text);
  for (std::size_t i = 0; i < lower.size();) {
    const std::size_t at = i;
    if (is_letter_or_digit(utf8_next(lower, i))) {
      run.append(lower, at, i - at);
      continue;
    }
    if (!run.empty()) runs.push_back(std::move(run));
    run.clear();
  }
  if (!run.empty()) runs.push_back(std::move(run));
  return runs;
}

// The capability whose whole title or key the words are, with or without
// the words the name reader drops ("open the tool ..."): it opens whatever
// else they match.
ReaderOutcome open_by_whole_name(const ModelIndex& models, Words name, Words said) {
  const std::vector<std::string> kept = name_runs(join_typed(name));
  std::size_t front = 0;
  while (front < said.size() && is_one_of(kFrontWords, said[front].lower)) ++front;
  const std::vector<std::string> all = name_runs(join_typed(said.subspan(front)));
  for (const IndexModel& m : models)
    for (const IndexTopic& topic : m.topics)
      for (const IndexEntry& cap : topic.caps)
        for (const std::string& written : {cap.name, cap.id})
          if (const std::vector<std::string> runs = name_runs(written); runs == kept || runs == all)
            return plan_outcome({action::Open{m.id, cap.id}});
  return std::nullopt;
}

} // namespace

ReaderOutcome open_sentence(Words words, const std::vector<std::string>& symbol_words, const OpenLookups& lookups,
                            bool more_follows) {
  const std::optional<std::size_t> taken = leading_phrase_words(words, kOpenPhrases);
  if (!taken) return std::nullopt;
  // The name: the words after the open phrase, less question marks, leading
  // articles and fillers.
  Clause name_words;
  for (const SentenceWord& w : words.subspan(*taken))
    if (w.lower != "?") name_words.push_back(w);
  std::size_t front = 0;
  while (front < name_words.size() && is_one_of(kFrontWords, name_words[front].lower)) ++front;
  name_words = open_filler_filter(Words(name_words).subspan(front));
  if (name_words.empty()) return std::nullopt;
  const std::string name = join_typed(name_words);
  const std::string key = model_key(name);
  // A model by name wins before any capability search, and a capability's
  // whole title or key before the search for the best of several.
  for (const IndexModel& m : lookups.models())
    if (model_key(m.display) == key || model_key(m.id) == key) return plan_outcome({action::Open{m.id, std::nullopt}});
  if (ReaderOutcome whole = open_by_whole_name(lookups.models(), name_words, words.subspan(*taken))) return whole;
  // "show me the figure bigger" is about a figure, not a name.
  if (has_word_of(words, kFigureWords)) return std::nullopt;
  // The capabilities the search finds that hold most of the name.
  const std::vector<std::string> query = flat_hyphen_stems(Words(name_words));
  const std::vector<SearchRow> rows = lookups.search(name, kRowLimit);
  std::vector<SearchRow> kept;
  for (const SearchRow& row : rows)
    if (row_holds_query(row, query)) kept.push_back(row);
  if (kept.empty()) return no_match(name);
  // Those with every input symbol said later, when any has them.
  std::vector<SearchRow> narrowed = inputs_cover_filter(kept, symbol_words, lookups.input_symbols);
  if (narrowed.empty()) narrowed = kept;
  // The best opens when it leads clearly or the symbols ruled others out.
  const SearchRow& best = narrowed.front();
  const bool ruled_out = !symbol_words.empty() && narrowed.size() < kept.size();
  if (narrowed.size() == 1 || narrowed[1].score < kClearLead * best.score || ruled_out)
    return plan_outcome({action::Open{best.model, best.key}});
  const std::string names = join(first_names(narrowed, kNamesListed), "; ");
  // A sentence runs whole or not at all: what follows the open is meant
  // for the page it opens, so with several pages nothing of it runs.
  if (more_follows)
    return message_outcome(
        fmt::format("Several capabilities match \"{}\": {}. Nothing was done: name one of them.", name, names));
  // Else the search shows them all.
  return plan_outcome({action::Search{name}},
                      fmt::format("Several capabilities match \"{}\": {}. The search shows them; say \"choose 1\" "
                                  "(or another number).",
                                  name, names));
}

} // namespace zu::desktop::intent
