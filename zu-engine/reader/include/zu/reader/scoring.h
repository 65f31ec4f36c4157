//===- scoring.h - Scoring the capabilities for a question's words --------===//
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "zu/reader/index.h"
#include "zu/reader/word_match.h"

namespace zu {

struct SearchHit {
  std::uint64_t entry = 0;  // position in the index's entries
  float score = 0.0f;
};

// Score descending, then entry key ascending byte by byte; sorted stably.
void sort_by_search_order(const QuestionIndex& index, std::vector<SearchHit>& hits);

// One hit per entry that scores above 0 for the match lists (one list per
// question word), in the search order. Each word adds its best weighted
// match; name words met exactly earn a bonus of up to 4.
std::vector<SearchHit> score_capabilities(const QuestionIndex& index, std::span<const std::vector<WordMatch>> lists);

} // namespace zu
