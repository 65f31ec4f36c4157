//===- words.cpp - Normal forms of words and the content words of a text --===//

#include "zu/reader/words.h"

#include <array>
#include <span>
#include <unordered_map>
#include <utility>

#include "zu/base/utf8.h"
#include "zu/reader/word_lists.h"

namespace zu {

namespace {

bool ends_with(std::string_view s, std::string_view tail) {
  return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}

// Lone Greek letters as their names; each is two bytes of UTF-8.
constexpr std::array<std::pair<std::string_view, std::string_view>, 12> kGreek = {{
    {"\u03C3", "sigma"}, {"\u03BC", "mu"}, {"\u00B5", "mu"}, {"\u03BB", "lambda"},
    {"\u03B1", "alpha"}, {"\u03B2", "beta"}, {"\u03C1", "rho"}, {"\u03B8", "theta"},
    {"\u03C9", "omega"}, {"\u03B4", "delta"}, {"\u0394", "delta"}, {"\u03C0", "pi"},
}};

// The letters a symbol of the model is written with beside those the
// normal form names: "γ" for gam, "φ" for phi.
constexpr std::array<std::pair<std::string_view, std::string_view>, 10> kMoreGreek = {{
    {"\u03B3", "gamma"}, {"\u03C6", "phi"}, {"\u03D5", "phi"}, {"\u03C8", "psi"}, {"\u03C4", "tau"},
    {"\u03B5", "epsilon"}, {"\u03B7", "eta"}, {"\u03BD", "nu"}, {"\u03BA", "kappa"}, {"\u03B6", "zeta"},
}};

// Splits at every "-" and hands each non-empty part to `each`.
template <class Each>
void for_each_hyphen_part(std::string_view word, Each each) {
  std::size_t from = 0;
  while (from <= word.size()) {
    const std::size_t dash = word.find('-', from);
    const std::string_view part = word.substr(from, dash == word.npos ? word.npos : dash - from);
    if (!part.empty()) each(part);
    if (dash == word.npos) break;
    from = dash + 1;
  }
}

} // namespace

std::string without_apostrophes(std::string_view word) {
  std::string out;
  out.reserve(word.size());
  for (char c : word)
    if (c != '\'') out += c;
  return out;
}

std::optional<std::string_view> greek_name_of_symbol(std::string_view lower) {
  constexpr std::size_t kShortest = 3;
  if (lower.size() < kShortest) return std::nullopt;
  for (const auto& table : {std::span<const std::pair<std::string_view, std::string_view>>(kGreek),
                            std::span<const std::pair<std::string_view, std::string_view>>(kMoreGreek)})
    for (const auto& [letter, name] : table)
      if (name != lower && name.starts_with(lower)) return name;
  return std::nullopt;
}

std::optional<std::string_view> greek_letter_name(std::string_view word) {
  if (word.size() != 2) return std::nullopt;  // every letter of the tables is two bytes long
  for (const auto& table : {std::span<const std::pair<std::string_view, std::string_view>>(kGreek),
                            std::span<const std::pair<std::string_view, std::string_view>>(kMoreGreek)})
    for (const auto& [letter, name] : table)
      if (word == letter) return name;
  return std::nullopt;
}

std::string normalize_word(std::string_view w) {
  if (w.size() == 2) {
    for (const auto& [letter, name] : kGreek)
      if (w == letter) return std::string(name);
  }
  if (w == "times") return std::string(w);  // not the plural of "time"
  const std::size_t n = utf8_length(w);
  if (n <= 3) return std::string(w);
  if (n > 4 && ends_with(w, "ies")) return std::string(w.substr(0, w.size() - 3)) + "y";
  if (ends_with(w, "s") && !ends_with(w, "ss") && !ends_with(w, "us") && !ends_with(w, "is"))
    return std::string(w.substr(0, w.size() - 1));
  return std::string(w);
}

namespace {

std::vector<std::string> content_words_of(std::string_view text) {
  std::vector<std::string> out;
  for (const Token& t : tokenize_question(text)) {
    if (t.kind != TokenKind::word) continue;
    const std::string r = without_apostrophes(t.text);
    std::string f = normalize_word(r);
    const bool hyphenated = r.find('-') != std::string::npos;
    if (!is_stop_word(r) && !is_stop_word(f)) out.push_back(std::move(f));
    if (hyphenated) {
      for_each_hyphen_part(r, [&](std::string_view p) {
        if (!is_stop_word(p)) out.push_back(normalize_word(p));
      });
    }
  }
  return out;
}

} // namespace

std::vector<std::string> content_words(std::string_view text) {
  // The same texts of the model (its meanings, names and keywords) are
  // taken apart again for every question and every candidate reading: a
  // copy of the words found before is a small part of a new reading. The
  // memory of each thread stays bounded by starting afresh when full.
  constexpr std::size_t kRemembered = 4096;
  thread_local std::unordered_map<std::string, std::vector<std::string>, WordHash, std::equal_to<>> found;
  if (const auto it = found.find(text); it != found.end()) return it->second;
  if (found.size() >= kRemembered) found.clear();
  return found.emplace(std::string(text), content_words_of(text)).first->second;
}

std::vector<std::string> question_words(std::span<const Token> tokens) {
  std::vector<std::string> out;
  for (const Token& t : tokens) {
    if (t.kind != TokenKind::word) continue;
    for_each_hyphen_part(t.text, [&](std::string_view p) { out.push_back(without_apostrophes(p)); });
  }
  return out;
}

} // namespace zu
