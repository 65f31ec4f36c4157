//===- expr_parse.h - Tokens and parse trees of typed formulas -----------------===//
//
// A typed formula is read as a Python expression: the text is cut into
// tokens, then a recursive descent over Python's expression grammar builds a
// parse tree. The tree keeps full detail only for what becomes an Expr
// (integer and decimal numbers, names, + - * / and **, unary signs, calls of
// a named function); every other construct the grammar accepts (tuples,
// comparisons, lambdas, conditionals, attributes, ...) is one Opaque node
// that keeps only how many nodes it stands for, so that an overly complex
// input is refused before any symbolic work and an unsupported one is
// refused by the compiler.
//
// Everything here is a pure function of its input and fails without a
// message: the reader (zu/symbolic/expr_read.h) words the failure.
//
// Sizes: the tokenizer and the number reader are linear in the text; the
// parser fails beyond kParseDepthLimit levels of nesting rather than recurse
// without bound (the reader's 300 characters never come near it).
//
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <gmpxx.h>

namespace zu {

// [SECTION] Tokens

enum class ExprTokenKind : std::uint8_t {
  Number,    // a numeric literal, with its text
  Name,      // an identifier or a keyword, with its text
  String,    // a string literal with its prefix and quotes; no text kept
  Operator,  // an operator or delimiter of one to three characters
  End,       // the end of the input: last, exactly once
};

struct ExprToken {
  ExprTokenKind kind;
  std::string text;  // Number, Name and Operator only
  bool operator==(const ExprToken&) const = default;
};

// The tokens of a text, ending with the End token; nothing when the text
// holds a character no token starts with, an unterminated string, a stray
// backslash, unbalanced brackets, or a second line that is not blank or a
// comment. Blanks and comments are skipped; line breaks inside brackets too.
std::optional<std::vector<ExprToken>> expr_tokenize(std::string_view text);

// [SECTION] Parse trees

enum class ParseKind : std::uint8_t {
  Integer,   // a non-negative integer
  Decimal,   // a float literal (infinite when it overflows)
  Constant,  // a string, True, False, None, ... or an imaginary literal
  Name,
  Infix,     // + - * / or ** of two children
  Unary,     // + or - of one child
  Call,      // a named function with positional arguments only kept
  Opaque,    // any other construct: only its node count
};

enum class ParseOp : char {
  Add = '+',
  Subtract = '-',
  Multiply = '*',
  Divide = '/',
  Power = '^',
};

struct ParseNode;
using ParseNodePtr = std::unique_ptr<ParseNode>;

struct ParseNode {
  ParseKind kind = ParseKind::Opaque;
  ParseOp op = ParseOp::Add;          // Infix; Unary (Add or Subtract)
  mpz_class integer;                  // Integer
  double decimal = 0.0;               // Decimal
  std::string text;                   // Name; Call: the function name
  std::vector<ParseNodePtr> children; // Infix: left, right; Unary: operand; Call: positional arguments
  // Call: the sum over its keyword arguments of their value's count plus
  // one; the keyword arguments themselves are not kept.
  std::uint64_t keyword_weight = 0;
  // The node count of this node with everything below it, fixed when the
  // node is built.
  std::uint64_t count = 1;
};

// How deep the parser nests (expressions, unary signs and powers) before it
// gives up. A formula within the reader's 300 characters nests at most a
// few hundred levels; far deeper input fails instead of using up the stack.
inline constexpr unsigned kParseDepthLimit = 1000;

// The tree of a whole token list, which must end with its one End token and
// be consumed up to it; nothing when the tokens are not an expression.
std::optional<ParseNodePtr> expr_parse_tree(std::span<const ExprToken> tokens);

// The node count of a tree: 1 for a number or constant, 2 for a name,
// 2 + children for + - * / ** and signs, 3 + arguments + keyword weight for
// a call, the stored count of an Opaque node.
inline std::uint64_t expr_tree_size(const ParseNode& node) { return node.count; }

// One number token as Python reads it, with lower-cased letters: an Integer
// (no leading zero unless all zeros), a Decimal when the text has a point or
// an exponent, a Constant for an imaginary literal (a trailing j). "_" is
// allowed only between two hexadecimal digits. Nothing for any other text
// (0x1f, 1e, 1.2.3, 007, 1__0).
std::optional<ParseNodePtr> read_number_literal(std::string_view text);

} // namespace zu
