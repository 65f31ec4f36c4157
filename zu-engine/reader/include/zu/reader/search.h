//===- search.h - The capability search of the search box -----------------===//
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "zu/engine/model.h"

namespace zu {

inline constexpr std::size_t SEARCH_CHARACTER_LIMIT = 200;
inline constexpr std::size_t SEARCH_WORD_LIMIT = 12;
inline constexpr std::size_t SNIPPET_CHARACTER_LIMIT = 160;

// The best `limit` capabilities of `model` for a search text that may still
// be being typed, as compact JSON: an array of objects with the keys "key",
// "name", "kind", "topic", "score" (3 decimals) and "snippet". "[]" when
// nothing matches. Never fails; safe from any thread.
std::string rank_capabilities(const Model& model, std::string_view text, std::size_t limit);

// The snippet rule: a text of more than 160 characters is cut to 160 and "…".
std::string shorten_snippet(std::string_view text);

// A 32-bit score rounded to 3 decimals (halves away from zero), as JSON.
std::string score_text(float score);

} // namespace zu
