//===- context.cpp - The words around a stated value, and how well they fit --===//

#include "zu/reader/context.h"

#include <cmath>
#include <string_view>

#include "zu/reader/word_lists.h"
#include "zu/reader/word_sets.h"
#include "zu/reader/words.h"

namespace zu {
namespace {

// Gathers the words around a stated value and scores them against a word set. context_words walks
// outwards from the value, first back and then forward, until is_clause_stop ends the clause, and
// add_word_parts gives each word form its weight. context_score then sums the weights of the
// distinct words found in the set.
bool is_clause_stop(const Token& t) {
  if (t.kind == TokenKind::number || t.kind == TokenKind::list) return true;
  if (t.kind == TokenKind::symbol)
    return t.raw == "." || t.raw == "?" || t.raw == "!" || t.raw == ";" || t.raw == ",";
  return t.text == "and";
}

void add_word_parts(const Token& t, float weight, std::vector<ContextWord>& out) {
  // "φ", "γ": a symbol written as its Greek letter, by the letter's name.
  if (const std::optional<std::string_view> greek = greek_letter_name(t.text)) {
    out.push_back({std::string(*greek), weight});
    return;
  }
  for (std::string& form : hyphen_part_forms(without_apostrophes(t.text)))
    if (!is_stop_word(form)) out.push_back({std::move(form), weight});
}

} // namespace

std::vector<ContextWord> context_words(std::span<const Token> tokens, std::size_t value, std::size_t taken) {
  std::vector<ContextWord> out;
  std::size_t count = 0;
  for (std::size_t i = std::min(value, tokens.size()); i-- > 0 && count < 6;) {
    const Token& t = tokens[i];
    if (is_clause_stop(t)) break;
    if (t.kind == TokenKind::symbol) continue;
    add_word_parts(t, count < 2 ? 1.0f : 0.8f, out);
    ++count;
  }
  count = 0;
  // Skips the value and the taken tokens after it, so those do not count as context.
  for (std::size_t i = value + taken + 1; i < tokens.size() && count < 3; ++i) {
    const Token& t = tokens[i];
    // "PVI at 1500 m with elevation 120 m": what follows "with" describes
    // the value after it.
    if (is_clause_stop(t) || t.text == "with") break;
    if (t.kind == TokenKind::symbol) continue;
    add_word_parts(t, count == 0 ? 1.5f : 0.5f, out);
    ++count;
  }
  return out;
}

float context_score(std::span<const ContextWord> words, const WordSet& set,
                    const std::unordered_map<std::string, float>& weights) {
  if (words.empty() || set.empty()) return 0.0f;
  float total = 0.0f;
  WordSet seen;
  for (const ContextWord& w : words) {
    // Only the first occurrence counts. A word standing both directly before and directly after
    // the value scores 1.0, not 1.5, because the words before it come first.
    if (!set.contains(w.word) || !seen.insert(w.word).second) continue;
    float factor = 1.0f;
    if (!weights.empty()) {
      // NaN is tested first because std::max with NaN as its first argument returns NaN, which
      // would spoil the total.
      if (auto it = weights.find(w.word); it != weights.end())
        factor = std::isnan(it->second) ? 0.5f : std::max(it->second, 0.5f);
    }
    total = total + factor * w.weight;
  }
  return total;
}

} // namespace zu
