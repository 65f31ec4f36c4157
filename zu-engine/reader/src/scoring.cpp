//===- scoring.cpp - Scoring the capabilities -----------------------------===//
#include "zu/reader/scoring.h"

#include <algorithm>
#include <string>
#include <unordered_set>

namespace zu {

void sort_by_search_order(const QuestionIndex& index, std::vector<SearchHit>& hits) {
  std::stable_sort(hits.begin(), hits.end(), [&](const SearchHit& a, const SearchHit& b) {
    if (a.score != b.score) return a.score > b.score;
    return index.entries[a.entry].key < index.entries[b.entry].key;
  });
}

std::vector<SearchHit> score_capabilities(const QuestionIndex& index, std::span<const std::vector<WordMatch>> lists) {
  std::vector<SearchHit> hits;
  if (index.entries.empty() || lists.empty()) return hits;
  // Entry by entry, the best weighted match of each word is the largest
  // (weight of the heaviest group holding the match) x score x word weight;
  // walking the postings of each match gives the same numbers without
  // testing every group of every entry.
  std::vector<float> total(index.entries.size(), 0.0f);
  std::vector<float> best(index.entries.size(), 0.0f);
  std::vector<std::uint32_t> touched;
  for (const std::vector<WordMatch>& list : lists) {
    for (const WordMatch& m : list) {
      auto it = index.postings.find(m.word);
      if (it == index.postings.end()) continue;
      const float w = index.weight_of(m.word);
      for (const auto& [e, group_weight] : it->second) {
        const float v = (group_weight * m.score) * w;
        if (best[e] == 0.0f) touched.push_back(e);
        best[e] = std::max(best[e], v);
      }
    }
    for (std::uint32_t e : touched) {
      total[e] = total[e] + best[e];
      best[e] = 0.0f;
    }
    touched.clear();
  }
  for (std::size_t e = 0; e < index.entries.size(); ++e)
    if (total[e] > 0.0f) hits.push_back({e, total[e]});
  sort_by_search_order(index, hits);

  std::unordered_set<std::string_view> exact;
  for (const std::vector<WordMatch>& list : lists)
    for (const WordMatch& m : list)
      if (m.score >= 1.0f) exact.insert(m.word);
  if (exact.empty()) return hits;
  for (SearchHit& h : hits) {
    const NameWords& nw = index.name_words[h.entry];
    if (!(nw.weight > 0.0f)) continue;
    float g = 0.0f;
    for (const std::string& w : nw.words)
      if (exact.contains(w)) g = g + index.weight_of(w);
    h.score = h.score + (g * 4.0f) / nw.weight;
  }
  sort_by_search_order(index, hits);
  return hits;
}

} // namespace zu
