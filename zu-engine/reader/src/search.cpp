//===- search.cpp - The capability search ---------------------------------===//
#include "zu/reader/search.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "zu/base/json.h"
#include "zu/base/text.h"
#include "zu/base/utf8.h"
#include "zu/reader/index.h"
#include "zu/reader/scoring.h"
#include "zu/reader/tokens.h"
#include "zu/reader/word_lists.h"
#include "zu/reader/word_match.h"
#include "zu/reader/words.h"

namespace zu {

// Counts decoded characters rather than bytes, and utf8_next moves i past whole characters, so the
// cut does not split one. A text of exactly SNIPPET_CHARACTER_LIMIT characters comes back
// unchanged; a longer one keeps that many and gains the ellipsis on top.
std::string shorten_snippet(std::string_view text) {
  std::size_t i = 0, count = 0;
  while (i < text.size() && count < SNIPPET_CHARACTER_LIMIT) {
    utf8_next(text, i);
    ++count;
  }
  if (i >= text.size()) return std::string(text);
  std::string out(text.substr(0, i));
  out += "\u2026";
  return out;
}

// Rounds to three decimals: 2.34567 becomes 2345.67, then 2346, then 2.346. Widening to double
// first keeps float noise out of the text. The hits are ordered by their unrounded scores, so two
// that print alike may still differ.
std::string score_text(float score) {
  return json_double_text(std::round(static_cast<double>(score) * 1000.0) / 1000.0);
}

namespace {

// The part of a search text that is read.
struct SearchPrefix {
  // A view into the caller's text, which must outlive this struct.
  std::string_view text;
  bool typing = false;  // its last word may still be being typed
};

// Only the beginning is read; whether it is still being typed depends on
// its last character.
SearchPrefix read_search_prefix(std::string_view text) {
  std::size_t cut = 0, count = 0;
  char32_t last = 0;
  while (cut < text.size() && count < SEARCH_CHARACTER_LIMIT) {
    last = utf8_next(text, cut);
    ++count;
  }
  const std::string_view shortened = text.substr(0, cut);
  // When the limit cut the text, last is the character before the cut, not the one that ends the
  // whole text. "spee" counts as being typed, "speed " does not.
  return {shortened, !shortened.empty() && !is_white_space(last)};
}

std::vector<std::string> search_words(std::string_view shortened) {
  std::vector<std::string> words;
  for (const Token& t : tokenize_question(shortened)) {
    if (t.kind != TokenKind::word) continue;
    words.push_back(without_apostrophes(t.text));
    // Stop words count towards this limit, because they are dropped only later, in
    // match_search_words.
    if (words.size() == SEARCH_WORD_LIMIT) break;
  }
  return words;
}

std::vector<WordMatch> match_in_index(const QuestionIndex& index, std::string_view word, bool last_typing) {
  // The prepared table when it belongs to this vocabulary (a hand-made
  // index may have been changed after its tables were filled).
  const bool prepared = index.vocabulary_table.chars.size() == index.vocabulary.size();
  if (prepared) return match_word(index.vocabulary, index.vocabulary_table, word, last_typing);
  return match_word(index.vocabulary, word, last_typing);
}

// One match list per word; a hyphenated word also gives one per part of two
// or more bytes, so each part can find the words it matches on its own.
std::vector<std::vector<WordMatch>> match_search_words(const QuestionIndex& index, std::span<const std::string> words,
                                                       bool typing) {
  std::vector<std::vector<WordMatch>> lists;
  for (std::size_t i = 0; i < words.size(); ++i) {
    const std::string& w = words[i];
    const bool last_typing = typing && i + 1 == words.size();
    // A stop word still being typed is kept, since it may be the beginning of a longer word.
    if (is_stop_word(w) && !last_typing) continue;
    lists.push_back(match_in_index(index, normalize_word(w), last_typing));
    if (w.find('-') == std::string::npos) continue;
    std::size_t from = 0;
    while (from <= w.size()) {
      std::size_t to = w.find('-', from);
      if (to == std::string::npos) to = w.size();
      // For "x-ray" the part "x" is one byte and is skipped, while "ray" gets its own list. The
      // length test also drops the empty parts that doubled or trailing hyphens leave. Parts are
      // matched as finished words even when the whole word is still being typed.
      if (to - from >= 2) lists.push_back(match_in_index(index, normalize_word(w.substr(from, to - from)), false));
      from = to + 1;
    }
  }
  return lists;
}

// The best score of each matched word, over all lists.
std::unordered_map<std::string_view, float> best_word_scores(std::span<const std::vector<WordMatch>> lists) {
  // The keys are views of the matched words, so the text behind them must outlive the map.
  std::unordered_map<std::string_view, float> best_score;
  for (const std::vector<WordMatch>& list : lists)
    for (const WordMatch& m : list) {
      auto [it, fresh] = best_score.emplace(m.word, m.score);
      if (!fresh) it->second = std::max(it->second, m.score);
    }
  return best_score;
}

// Hits gain for the words of their name that matched and for a query that is
// their key or part of their name.
void add_name_scores(const QuestionIndex& index, std::span<const std::vector<WordMatch>> lists,
                     std::string_view shortened, std::vector<SearchHit>& hits) {
  const std::string query = unicode_lower(trim_white_space(shortened));
  // Spaces become underscores so that a typed name can equal a key: "Kinetic energy" is compared
  // as "kinetic_energy".
  std::string query_key = query;
  std::replace(query_key.begin(), query_key.end(), ' ', '_');
  const bool long_query = utf8_length(query) >= 3;
  const std::unordered_map<std::string_view, float> best_score = best_word_scores(lists);
  // The prepared lower-case forms are used only when both tables have one item per entry;
  // otherwise each hit's key and name are lowered here.
  const bool lowered = index.lower_keys.size() == index.entries.size() && index.lower_names.size() == index.entries.size();
  for (SearchHit& h : hits) {
    const IndexEntry& e = index.entries[h.entry];
    const NameWords& nw = index.name_words[h.entry];
    if (!nw.words.empty()) {
      float s = 0.0f;
      for (const std::string& w : nw.words) {
        auto it = best_score.find(w);
        s = s + (it == best_score.end() ? 0.0f : it->second);
      }
      // Three times the average over the name's words, with an unmatched word counting as 0: a
      // two-word name with one word matched at 1.0 gains 1.5, and with both at 1.0 gains 3.
      h.score = h.score + (s * 3.0f) / static_cast<float>(nw.words.size());
    }
    if (query.empty()) continue;
    // The two gains exclude each other: a query equal to the key adds 10 and the name is not
    // tested. A query under three characters can still equal a key, but is not looked for inside
    // names, where it would occur too easily.
    if ((lowered ? index.lower_keys[h.entry] : unicode_lower(e.key)) == query_key)
      h.score = h.score + 10.0f;
    else if (long_query && (lowered ? index.lower_names[h.entry] : unicode_lower(e.name)).find(query) != std::string::npos)
      h.score = h.score + 3.0f;
  }
}

// The entry's first snippet that holds a matched word, else its summary.
const std::string& snippet_source(const QuestionIndex& index, std::uint64_t entry,
                                  const std::unordered_set<std::string_view>& matched) {
  const IndexEntry& e = index.entries[entry];
  if (matched.empty()) return e.summary;
  // Runs parallel to e.snippets: words[s] holds the words of snippet s, so both must have the same
  // length and order.
  const std::vector<std::vector<std::string>>& words = index.snippet_words[entry];
  for (std::size_t s = 0; s < e.snippets.size(); ++s) {
    const std::vector<std::string>& cw = words[s];
    if (std::any_of(cw.begin(), cw.end(), [&](const std::string& w) { return matched.contains(w); }))
      return e.snippets[s];
  }
  return e.summary;
}

std::string write_ranked_hits(const QuestionIndex& index, std::span<const std::vector<WordMatch>> lists,
                              std::span<const SearchHit> hits, std::size_t limit) {
  std::unordered_set<std::string_view> matched;
  for (const std::vector<WordMatch>& list : lists)
    for (const WordMatch& m : list) matched.insert(m.word);

  std::vector<JsonValue> items;
  // The hits must arrive sorted, as the first n are written in the order given.
  const std::size_t n = std::min(limit, hits.size());
  items.reserve(n);
  for (std::size_t i = 0; i < n; ++i) {
    const IndexEntry& e = index.entries[hits[i].entry];
    const std::string& source = snippet_source(index, hits[i].entry, matched);
    items.push_back(JsonValue::object({{"key", JsonValue::string(e.key)},
                                       {"name", JsonValue::string(e.name)},
                                       {"kind", JsonValue::string(std::string(e.kind))},
                                       {"topic", JsonValue::string(e.topic)},
                                       {"score", JsonValue::number(score_text(hits[i].score))},
                                       {"snippet", JsonValue::string(shorten_snippet(source))}}));
  }
  return json_write(JsonValue::array(std::move(items)));
}

} // namespace

// Cuts the text to its readable beginning, splits it into words, matches those against the
// vocabulary, scores the entries and writes the best as a JSON array. Name and key gains only
// raise entries that word matching already found; they add no new hit.
std::string rank_capabilities(const Model& model, std::string_view text, std::size_t limit) {
  // Holding the shared pointer keeps the index alive while the hits are scored and written from
  // it.
  const std::shared_ptr<const QuestionIndex> held = question_index(model);
  const QuestionIndex& index = *held;
  const SearchPrefix prefix = read_search_prefix(text);
  const std::vector<std::string> words = search_words(prefix.text);
  const std::vector<std::vector<WordMatch>> lists = match_search_words(index, words, prefix.typing);
  std::vector<SearchHit> hits = score_capabilities(index, lists);
  if (hits.empty() || limit == 0) return "[]";
  add_name_scores(index, lists, prefix.text, hits);
  // The hits came sorted from score_capabilities, but the gains just added can change the order: a
  // hit at 4.0 whose key equals the query rises to at least 14.0 and passes one left at 5.0.
  sort_by_search_order(index, hits);
  return write_ranked_hits(index, lists, hits, limit);
}

} // namespace zu
