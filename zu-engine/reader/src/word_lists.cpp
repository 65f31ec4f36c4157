//===- word_lists.cpp - The fixed word lists the question reader tests ----===//

#include "zu/reader/word_lists.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace zu {

namespace {

// The lists sorted once, when the program is compiled, and searched by
// halves: the stop words alone are tested for every word of every text the
// reader compares, and a scan of them took a tenth of a question's reading.
// Most words asked are in no list: a table of the first letters and lengths
// the list holds turns them away before any comparison.
template <const auto& List>
bool in_list(std::string_view word) {
  static constexpr auto kSorted = [] {
    auto sorted = List;
    std::sort(sorted.begin(), sorted.end());
    return sorted;
  }();
  constexpr std::size_t kLongest = 32;
  static constexpr auto kOpenings = [] {
    std::array<std::uint32_t, 256> lengths{};  // bit n: a word of the list of n letters begins so
    for (std::string_view w : List)
      if (!w.empty()) lengths[static_cast<unsigned char>(w.front())] |= std::uint32_t{1} << std::min(w.size(), kLongest - 1);
    return lengths;
  }();
  if (word.empty()) return std::binary_search(kSorted.begin(), kSorted.end(), word);
  if (!(kOpenings[static_cast<unsigned char>(word.front())] >> std::min(word.size(), kLongest - 1) & 1u)) return false;
  return std::binary_search(kSorted.begin(), kSorted.end(), word);
}

} // namespace

bool is_stop_word(std::string_view word) { return in_list<STOP_WORDS>(word); }
bool is_generic_word(std::string_view word) { return in_list<GENERIC_WORDS>(word); }
bool is_generic_or_list_word(std::string_view word) {
  return word == "data" || word == "list" || word == "item" || is_generic_word(word);
}
bool is_question_verb(std::string_view word) { return in_list<QUESTION_VERBS>(word); }
bool is_statement_opener(std::string_view word) { return in_list<STATEMENT_OPENERS>(word); }
bool is_phrase_boundary(std::string_view word) { return in_list<PHRASE_BOUNDARY_WORDS>(word); }
bool is_lead_filler(std::string_view word) { return in_list<LEAD_FILLERS>(word); }
bool is_of_connector(std::string_view word) { return in_list<OF_CONNECTORS>(word); }
bool is_of_filler(std::string_view word) { return in_list<OF_FILLERS>(word); }
bool changes_meaning(std::string_view word) { return in_list<MEANING_CHANGING_WORDS>(word); }

bool is_sentence_end(const Token& token) {
  return token.kind == TokenKind::symbol && in_list<SENTENCE_ENDS>(token.raw);
}

bool is_list_input_type(std::string_view type) { return type == "vector" || type == "matrix" || type == "edges"; }
bool is_number_input_type(std::string_view type) { return type.empty() || type == "number" || type == "integer"; }
bool is_choice_input_type(std::string_view type) { return type == "choice"; }

} // namespace zu
