//===- tokens.h - Question text cut into words, numbers, lists and symbols ----===//
//
// Every step of the question reader that looks at text works on these
// tokens, and the model's own texts (keywords, templates, meanings,
// documented questions) are cut by the same function, so a question and the
// model are always compared token for token.
//
// Positions count characters, not bytes. Ill-formed UTF-8 reads as U+FFFD
// (the base layer's decoder), which is a symbol here, so any byte string is
// a valid input. At most 2000 characters are read and 400 tokens made, which
// bounds every later step that walks the tokens.
//
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zu {

enum class TokenKind : std::uint8_t {
  word = 0,    // letters, digits, "_", with inner "-" and "'" before a letter
  number = 1,  // sign, digits, decimal part, exponent
  list = 2,    // [ ... ] with its matching bracket, or (n, n, ...) of numbers
  symbol = 3,  // any other single character
};

struct Token {
  // Lower case (Unicode full mapping, final sigma included); for a
  // parenthesised list an unchanged copy of `raw`.
  std::string text;
  // As written after the character substitutions (typographic dashes,
  // quotes, "×", "≤" ...); a parenthesised list in its rebuilt "(1, 2, 3)" form.
  std::string raw;
  // A number's value; a quiet NaN for every other kind.
  double value = std::numeric_limits<double>::quiet_NaN();
  // At the very start of the text, or right after white space.
  bool spaced = false;
  // The white space before it holds a line break or a tab: a statement
  // written on its own line, or in its own cell, ends there.
  bool line_start = false;
  TokenKind kind = TokenKind::symbol;
};

inline constexpr std::size_t QUESTION_CHARACTER_LIMIT = 2000;
inline constexpr std::size_t QUESTION_TOKEN_LIMIT = 400;

// The tokens of any text, in text order; empty for an empty or all-white
// text. Never fails.
std::vector<Token> tokenize_question(std::string_view text);

// The range [start, end) of the tokens that carries the question itself:
// courtesy and request phrases in front ("please", "what is", "find",
// "the" ...) and end marks (".", "?", "!") behind are left out. A phrase is
// stripped only while some token remains after it, so the end mark of "What
// is?" shields the last word and the core is the empty range (2, 2).
struct CoreRange {
  std::size_t start = 0;
  std::size_t end = 0;
  bool operator==(const CoreRange&) const = default;
};
CoreRange question_core(std::span<const Token> tokens);

// The tokens of `text` within its core range.
std::vector<Token> core_tokens(std::string_view text);

} // namespace zu
