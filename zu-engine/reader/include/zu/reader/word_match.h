//===- word_match.h - Fuzzy matching of one word against the vocabulary ---===//
//
// A search word may be the beginning of a vocabulary word (more readily while
// it is still being typed) or, when long enough, one or two edits away from
// one. Each candidate gets one of five match scores.
//
//===----------------------------------------------------------------------===//
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zu {

struct WordMatch {
  std::string word;  // the vocabulary word
  float score = 0.0f;
};

inline constexpr float MATCH_IDENTICAL = 1.0f;
inline constexpr float MATCH_PREFIX_TYPING = 0.85f;
inline constexpr float MATCH_PREFIX = 0.7f;
inline constexpr float MATCH_ONE_EDIT = 0.65f;
inline constexpr float MATCH_TWO_EDITS = 0.5f;
inline constexpr std::size_t MATCH_LIMIT = 40;

// At most 40 candidates of the sorted `vocabulary` for `word` (a normal
// form), best score first, equal scores by vocabulary word in byte order.
// `typing`: the word is the last of a text still being typed.
std::vector<WordMatch> match_word(std::span<const std::string> vocabulary, std::string_view word, bool typing);

// The vocabulary made ready for matching word after word: each word's first
// 40 characters decoded, and the words grouped by that count, so that a
// match reads only the words its length allows.
struct VocabularyTable {
  std::vector<std::vector<char32_t>> chars;           // same positions as the vocabulary
  std::vector<std::uint64_t> letters;                 // bit c % 64 for each character c of chars
  std::vector<std::vector<std::uint32_t>> by_length;  // by character count, 0 to 40
};
VocabularyTable prepare_vocabulary(std::span<const std::string> vocabulary);

// match_word on the sorted vocabulary and its table: the same matches in
// the same order.
std::vector<WordMatch> match_word(std::span<const std::string> vocabulary, const VocabularyTable& table,
                                  std::string_view word, bool typing);

} // namespace zu
