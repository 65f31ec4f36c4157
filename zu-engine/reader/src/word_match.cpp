//===- word_match.cpp - Fuzzy matching of one word ------------------------===//
#include "zu/reader/word_match.h"

#include <algorithm>
#include <bit>
#include <cstdlib>

#include "zu/base/utf8.h"

namespace zu {

namespace {

constexpr std::size_t EDIT_CHARACTERS = 40;

// The first `limit` characters of s into `out` (reused: no allocation once
// it has grown).
void first_characters(std::string_view s, std::size_t limit, std::vector<char32_t>& out) {
  out.clear();
  std::size_t i = 0;
  while (i < s.size() && out.size() < limit) out.push_back(utf8_next(s, i));
}

// The Levenshtein distance of a and b, or k + 1 as soon as it must exceed k.
// Two rows; a row whose every cell exceeds k ends the walk.
std::size_t bounded_distance(const std::vector<char32_t>& a, const std::vector<char32_t>& b, std::size_t k,
                             std::vector<std::size_t>& prev, std::vector<std::size_t>& cur) {
  prev.resize(b.size() + 1);
  cur.resize(b.size() + 1);
  for (std::size_t j = 0; j <= b.size(); ++j) prev[j] = j;
  for (std::size_t i = 0; i < a.size(); ++i) {
    cur[0] = i + 1;
    std::size_t row_min = cur[0];
    for (std::size_t j = 0; j < b.size(); ++j) {
      const std::size_t sub = prev[j] + (a[i] == b[j] ? 0 : 1);
      cur[j + 1] = std::min({prev[j + 1] + 1, cur[j] + 1, sub});
      row_min = std::min(row_min, cur[j + 1]);
    }
    if (row_min > k) return k + 1;
    std::swap(prev, cur);
  }
  return prev[b.size()];
}

// The same verdict as bounded_distance (the distance when it is at most k,
// more than k otherwise) from the cells within k of the diagonal only: a
// cell farther off holds more than k, and so does every path through it.
std::size_t banded_distance(const std::vector<char32_t>& a, const std::vector<char32_t>& b, std::size_t k,
                            std::vector<std::size_t>& prev, std::vector<std::size_t>& cur) {
  const std::size_t n = a.size(), m = b.size(), over = k + 1;
  if ((n > m ? n - m : m - n) > k) return over;
  prev.assign(m + 2, over);
  cur.assign(m + 2, over);
  for (std::size_t j = 0; j <= std::min(m, k); ++j) prev[j] = j;
  for (std::size_t i = 1; i <= n; ++i) {
    const std::size_t lo = i > k ? i - k : 0, hi = std::min(m, i + k);
    std::size_t row_min = over;
    if (lo == 0) {
      cur[0] = i <= k ? i : over;
      row_min = cur[0];
    } else {
      cur[lo - 1] = over;
    }
    for (std::size_t j = std::max<std::size_t>(lo, 1); j <= hi; ++j) {
      const std::size_t sub = prev[j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1);
      cur[j] = std::min({prev[j] + 1, cur[j - 1] + 1, sub, over});
      row_min = std::min(row_min, cur[j]);
    }
    cur[hi + 1] = over;
    if (row_min > k) return over;
    std::swap(prev, cur);
  }
  return prev[m];
}

std::uint64_t letter_bits(const std::vector<char32_t>& chars) {
  std::uint64_t bits = 0;
  for (char32_t c : chars) bits |= std::uint64_t(1) << (c % 64);
  return bits;
}

// Best score first, equal scores by word in byte order, at most
// MATCH_LIMIT. Sorting by both keys makes the order independent of the
// order the matches were found in.
void best_first(std::vector<WordMatch>& out) {
  std::stable_sort(out.begin(), out.end(), [](const WordMatch& x, const WordMatch& y) {
    if (x.score != y.score) return x.score > y.score;
    return x.word < y.word;
  });
  if (out.size() > MATCH_LIMIT) out.resize(MATCH_LIMIT);
}

} // namespace

std::vector<WordMatch> match_word(std::span<const std::string> vocabulary, std::string_view word, bool typing) {
  std::vector<WordMatch> out;
  if (vocabulary.empty()) return out;
  const std::size_t n = utf8_length(word);
  const float p = typing ? MATCH_PREFIX_TYPING : MATCH_PREFIX;
  const std::size_t k = n >= 7 ? 2 : 1;
  std::vector<char32_t> a, b;
  if (n >= 4) first_characters(word, EDIT_CHARACTERS, a);
  std::vector<std::size_t> prev, cur;
  for (const std::string& v : vocabulary) {
    if (v == word) {
      out.push_back({v, MATCH_IDENTICAL});
      continue;
    }
    if (n <= 1) continue;
    const bool prefix = v.size() >= word.size() && std::string_view(v).starts_with(word);
    if (n == 2) {
      if (typing && prefix) out.push_back({v, p});
      continue;
    }
    if (prefix) {
      out.push_back({v, p});
      continue;
    }
    if (n < 4) continue;
    // The cheap length test first: most of the vocabulary ends here.
    // Bytes bound the characters from above: a word of fewer bytes than
    // the allowed shortest length can be skipped before decoding.
    const std::size_t an = a.size();
    if (v.size() + k < an) continue;
    first_characters(v, EDIT_CHARACTERS, b);
    const std::size_t vn = b.size();
    if ((vn > an ? vn - an : an - vn) > k) continue;
    const std::size_t d = bounded_distance(a, b, k, prev, cur);
    if (d > k) continue;
    out.push_back({v, d <= 1 ? MATCH_ONE_EDIT : MATCH_TWO_EDITS});
  }
  best_first(out);
  return out;
}

VocabularyTable prepare_vocabulary(std::span<const std::string> vocabulary) {
  VocabularyTable t;
  t.chars.resize(vocabulary.size());
  t.by_length.resize(EDIT_CHARACTERS + 1);
  t.letters.resize(vocabulary.size());
  for (std::size_t i = 0; i < vocabulary.size(); ++i) {
    first_characters(vocabulary[i], EDIT_CHARACTERS, t.chars[i]);
    t.letters[i] = letter_bits(t.chars[i]);
    t.by_length[t.chars[i].size()].push_back(static_cast<std::uint32_t>(i));
  }
  return t;
}

std::vector<WordMatch> match_word(std::span<const std::string> vocabulary, const VocabularyTable& table,
                                  std::string_view word, bool typing) {
  std::vector<WordMatch> out;
  if (vocabulary.empty()) return out;
  const std::size_t n = utf8_length(word);
  const float p = typing ? MATCH_PREFIX_TYPING : MATCH_PREFIX;
  // The word itself and the words it begins: one run of the sorted
  // vocabulary from the word's place.
  const auto from = std::lower_bound(vocabulary.begin(), vocabulary.end(), word,
                                     [](const std::string& v, std::string_view w) { return std::string_view(v) < w; });
  auto run_end = from;
  for (; run_end != vocabulary.end() && std::string_view(*run_end).starts_with(word); ++run_end) {
    if (*run_end == word)
      out.push_back({*run_end, MATCH_IDENTICAL});
    else if (n >= 3 || (n == 2 && typing))
      out.push_back({*run_end, p});
  }
  // Edits: only the words whose length (in their first 40 characters) is
  // within k of the word's; the words of the run above are matched already.
  if (n >= 4) {
    const std::size_t k = n >= 7 ? 2 : 1;
    std::vector<char32_t> a;
    first_characters(word, EDIT_CHARACTERS, a);
    const std::size_t an = a.size();
    const std::size_t first = static_cast<std::size_t>(from - vocabulary.begin());
    const std::size_t last = static_cast<std::size_t>(run_end - vocabulary.begin());
    std::vector<std::size_t> prev, cur;
    const std::uint64_t mine = letter_bits(a);
    for (std::size_t len = an > k ? an - k : 0; len <= std::min(an + k, EDIT_CHARACTERS); ++len)
      for (std::uint32_t i : table.by_length[len]) {
        if (first <= i && i < last) continue;
        // Every occurrence of a character that the other word lacks is one
        // edit at least; bits shared by several characters only weaken
        // the bound.
        const std::uint64_t theirs = table.letters[i];
        if (static_cast<std::size_t>(std::max(std::popcount(mine & ~theirs), std::popcount(theirs & ~mine))) > k)
          continue;
        const std::size_t d = banded_distance(a, table.chars[i], k, prev, cur);
        if (d > k) continue;
        out.push_back({vocabulary[i], d <= 1 ? MATCH_ONE_EDIT : MATCH_TWO_EDITS});
      }
  }
  best_first(out);
  return out;
}

} // namespace zu
