//===- search.cpp - The capability search ---------------------------------===//
#include "zu/reader/search.h"

#include <algorithm>
#include <cmath>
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

std::string score_text(float score) {
  return json_double_text(std::round(static_cast<double>(score) * 1000.0) / 1000.0);
}

std::string rank_capabilities(const Model& model, std::string_view text, std::size_t limit) {
  const std::shared_ptr<const QuestionIndex> held = question_index(model);
  const QuestionIndex& index = *held;

  // Only the beginning is read; whether it is still being typed depends on
  // its last character.
  std::size_t cut = 0, count = 0;
  char32_t last = 0;
  while (cut < text.size() && count < SEARCH_CHARACTER_LIMIT) {
    last = utf8_next(text, cut);
    ++count;
  }
  const std::string_view shortened = text.substr(0, cut);
  const bool typing = !shortened.empty() && !is_white_space(last);

  std::vector<std::string> words;
  for (const Token& t : tokenize_question(shortened)) {
    if (t.kind != TokenKind::word) continue;
    words.push_back(without_apostrophes(t.text));
    if (words.size() == SEARCH_WORD_LIMIT) break;
  }

  // The prepared table when it belongs to this vocabulary (a hand-made
  // index may have been changed after its tables were filled).
  const bool prepared = index.vocabulary_table.chars.size() == index.vocabulary.size();
  auto match = [&](std::string_view word, bool last_typing) {
    if (prepared) return match_word(index.vocabulary, index.vocabulary_table, word, last_typing);
    return match_word(index.vocabulary, word, last_typing);
  };
  std::vector<std::vector<WordMatch>> lists;
  for (std::size_t i = 0; i < words.size(); ++i) {
    const std::string& w = words[i];
    const bool last_typing = typing && i + 1 == words.size();
    if (is_stop_word(w) && !last_typing) continue;
    lists.push_back(match(normalize_word(w), last_typing));
    if (w.find('-') == std::string::npos) continue;
    std::size_t from = 0;
    while (from <= w.size()) {
      std::size_t to = w.find('-', from);
      if (to == std::string::npos) to = w.size();
      if (to - from >= 2) lists.push_back(match(normalize_word(w.substr(from, to - from)), false));
      from = to + 1;
    }
  }

  std::vector<SearchHit> hits = score_capabilities(index, lists);
  if (hits.empty() || limit == 0) return "[]";

  const std::string query = unicode_lower(trim_white_space(shortened));
  std::string query_key = query;
  std::replace(query_key.begin(), query_key.end(), ' ', '_');
  const bool long_query = utf8_length(query) >= 3;
  // The best score of each matched word, over all lists.
  std::unordered_map<std::string_view, float> best_score;
  for (const std::vector<WordMatch>& list : lists)
    for (const WordMatch& m : list) {
      auto [it, fresh] = best_score.emplace(m.word, m.score);
      if (!fresh) it->second = std::max(it->second, m.score);
    }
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
      h.score = h.score + (s * 3.0f) / static_cast<float>(nw.words.size());
    }
    if (query.empty()) continue;
    if ((lowered ? index.lower_keys[h.entry] : unicode_lower(e.key)) == query_key)
      h.score = h.score + 10.0f;
    else if (long_query && (lowered ? index.lower_names[h.entry] : unicode_lower(e.name)).find(query) != std::string::npos)
      h.score = h.score + 3.0f;
  }
  sort_by_search_order(index, hits);

  std::unordered_set<std::string_view> matched;
  for (const std::vector<WordMatch>& list : lists)
    for (const WordMatch& m : list) matched.insert(m.word);

  std::vector<JsonValue> items;
  const std::size_t n = std::min(limit, hits.size());
  items.reserve(n);
  for (std::size_t i = 0; i < n; ++i) {
    const IndexEntry& e = index.entries[hits[i].entry];
    const std::string* source = &e.summary;
    if (!matched.empty()) {
      const std::vector<std::vector<std::string>>& words = index.snippet_words[hits[i].entry];
      for (std::size_t s = 0; s < e.snippets.size(); ++s) {
        const std::vector<std::string>& cw = words[s];
        if (std::any_of(cw.begin(), cw.end(), [&](const std::string& w) { return matched.contains(w); })) {
          source = &e.snippets[s];
          break;
        }
      }
    }
    items.push_back(JsonValue::object({{"key", JsonValue::string(e.key)},
                                       {"name", JsonValue::string(e.name)},
                                       {"kind", JsonValue::string(std::string(e.kind))},
                                       {"topic", JsonValue::string(e.topic)},
                                       {"score", JsonValue::number(score_text(hits[i].score))},
                                       {"snippet", JsonValue::string(shorten_snippet(*source))}}));
  }
  return json_write(JsonValue::array(std::move(items)));
}

} // namespace zu
