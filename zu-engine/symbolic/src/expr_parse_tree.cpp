//===- expr_parse_tree.cpp - The recursive descent over Python's expression grammar --===//
//
// The recursive descent over Python's expression grammar, loosest rule
// first. Only what can become an Expr keeps its parts; every other construct
// is folded into an Opaque node as soon as it is read, with its node count
// worked out bottom-up, so no part of it is kept.
#include "zu/symbolic/expr_parse.h"

#include <array>
#include <utility>

#include "zu/base/result.h"

namespace zu {

namespace {

// Turns a token list into a tree of ParseNodes, or fails without giving a reason. Control starts
// in expr_parse_tree, which checks the list and runs Parser::top; each rule calls the next tighter
// one, down to atom, and reads tokens through one shared position. A rule that does not find its
// own operator passes its operand up unchanged, so a bare name comes back as a Name node through
// every level. Counts are summed from the children as nodes are built, which lets a folded
// construct drop its parts. TRY hands the first ParseFailure straight up, with no backtracking,
// and the caller then sees nullopt.
struct ParseFailure {};
using Parsed = Expected<ParseNodePtr, ParseFailure>;
using Counted = Expected<std::uint64_t, ParseFailure>;

// The tokenizer has no keyword kind, so these words arrive as ordinary Name tokens. A word in this
// list can no longer be a symbol, an attribute or a lambda parameter.
constexpr std::array<std::string_view, 35> kKeywords = {
    "False",  "None",     "True",    "and",   "as",       "assert", "async", "await",  "break",
    "class",  "continue", "def",     "del",   "elif",     "else",   "except", "finally", "for",
    "from",   "global",   "if",      "import", "in",      "is",     "lambda", "nonlocal", "not",
    "or",     "pass",     "raise",   "return", "try",     "while",  "with",   "yield"};

// The match is exact and case-sensitive: "None" is a keyword, while "none" is a usable name.
bool is_keyword(std::string_view s) {
  for (std::string_view k : kKeywords)
    if (k == s) return true;
  return false;
}

ParseNodePtr opaque(std::uint64_t count) {
  auto n = std::make_unique<ParseNode>();
  n->kind = ParseKind::Opaque;
  n->count = count;
  return n;
}

ParseNodePtr infix(ParseOp op, ParseNodePtr left, ParseNodePtr right) {
  auto n = std::make_unique<ParseNode>();
  n->kind = ParseKind::Infix;
  n->op = op;
  // The counts must be read before the moves below empty left and right. With a name counting 2
  // and an integer 1, x + 1 counts 2 + 2 + 1 = 5.
  n->count = 2 + left->count + right->count;
  n->children.push_back(std::move(left));
  n->children.push_back(std::move(right));
  return n;
}

class Parser {
 public:
  explicit Parser(std::span<const ExprToken> tokens) : tokens_(tokens) {}

  // Rule 1: an item, or a tuple of items at the top level.
  Parsed top() {
    // A list holding only the End token, as from blank text, is refused here.
    if (at_end()) return ParseFailure{};
    ParseNodePtr first = TRY(item());
    if (is_op(",")) {
      std::uint64_t count = 2 + first->count;
      while (is_op(",")) {
        advance();
        // A trailing comma is allowed and still makes a tuple: "x," counts 2 + 2 = 4.
        if (at_end()) break;
        ParseNodePtr next = TRY(item());
        count += next->count;
      }
      first = opaque(count);
    }
    // Tokens left over mean that no rule could use them, so "x y" fails here after x has been
    // read.
    if (!at_end()) return ParseFailure{};
    return first;
  }

 private:
  // Every cycle of the recursion passes through test, not-test or factor;
  // each entry holds one level until it returns.
  class Level {
   public:
    // Counting in the constructor and uncounting in the destructor keeps depth_ right on every
    // return path, including the early returns made by TRY.
    explicit Level(unsigned& depth) : depth_(depth) { ++depth_; }
    ~Level() { --depth_; }
    Level(const Level&) = delete;
    Level& operator=(const Level&) = delete;
    // A depth equal to the limit still passes. A bare x reaches depth 3 (test, not_test, factor),
    // and each pair of parentheses around it adds 3 more, so (x) reaches 6.
    bool too_deep() const { return depth_ > kParseDepthLimit; }

   private:
    unsigned& depth_;
  };

  // The token `ahead` places on, never past the End token.
  const ExprToken& peek(std::size_t ahead = 0) const {
    // Needs at least one token, or size() - 1 wraps around; expr_parse_tree refuses an empty list
    // first. Clamping to the last index lets rules look ahead without checking bounds.
    const std::size_t last = tokens_.size() - 1;
    return tokens_[pos_ + ahead < last ? pos_ + ahead : last];
  }
  void advance() {
    // Staying on End keeps pos_ inside the list, however often a rule advances.
    if (!at_end()) ++pos_;
  }
  bool at_end() const { return peek().kind == ExprTokenKind::End; }
  bool is_op(std::string_view op, std::size_t ahead = 0) const {
    const ExprToken& t = peek(ahead);
    // The whole token text is compared, so "*" does not match a "**" token.
    return t.kind == ExprTokenKind::Operator && t.text == op;
  }
  bool is_kw(std::string_view kw, std::size_t ahead = 0) const {
    const ExprToken& t = peek(ahead);
    return t.kind == ExprTokenKind::Name && t.text == kw;
  }
  bool is_plain_name(std::size_t ahead = 0) const {
    const ExprToken& t = peek(ahead);
    return t.kind == ExprTokenKind::Name && !is_keyword(t.text);
  }

  // Rule 2: "*" x, a := b, or a test.
  Parsed item() {
    if (is_op("*")) {
      advance();
      ParseNodePtr x = TRY(bitwise_or());
      return opaque(x->count + 2);
    }
    ParseNodePtr a = TRY(test());
    if (is_op(":=")) {
      advance();
      ParseNodePtr b = TRY(test());
      return opaque(a->count + b->count + 1);
    }
    return a;
  }

  // Rule 3: a lambda, a conditional, or an or-test.
  Parsed test() {
    Level level(depth_);
    if (level.too_deep()) return ParseFailure{};
    if (is_kw("lambda")) {
      advance();
      std::uint64_t params = 0;
      // The loop cannot run past the input: End is neither a plain name nor one of the accepted
      // operators, so a lambda without ":" fails.
      while (!is_op(":")) {
        if (is_plain_name()) {
          ++params;
        } else if (!(is_op(",") || is_op("*") || is_op("**") || is_op("/") || is_op("="))) {
          return ParseFailure{};
        }
        advance();
      }
      advance();
      ParseNodePtr body = TRY(test());
      return opaque(body->count + 2 * params + 2);
    }
    ParseNodePtr a = TRY(or_test());
    if (!is_kw("if")) return a;
    advance();
    // The condition is an or-test, so a second conditional needs parentheses there. The else
    // branch is a full test, which makes a if b else c if d else e group to the right.
    ParseNodePtr c = TRY(or_test());
    if (!is_kw("else")) return ParseFailure{};
    advance();
    ParseNodePtr e = TRY(test());
    return opaque(a->count + c->count + e->count + 1);
  }

  // Rules 4 and 5: chains of "or" and of "and".
  Parsed or_test() { return keyword_chain("or", &Parser::and_test); }
  Parsed and_test() { return keyword_chain("and", &Parser::not_test); }

  // The operand rule comes in as a member pointer, so "or" and "and" share this loop. A whole
  // chain is one node: a or b or c counts 2 + 2 + 2 + 2 = 8.
  Parsed keyword_chain(std::string_view kw, Parsed (Parser::*operand)()) {
    ParseNodePtr a = TRY((this->*operand)());
    if (!is_kw(kw)) return a;
    std::uint64_t count = 2 + a->count;
    while (is_kw(kw)) {
      advance();
      ParseNodePtr b = TRY((this->*operand)());
      count += b->count;
    }
    return opaque(count);
  }

  // Rule 6.
  Parsed not_test() {
    Level level(depth_);
    if (level.too_deep()) return ParseFailure{};
    if (is_kw("not")) {
      advance();
      ParseNodePtr x = TRY(not_test());
      return opaque(x->count + 2);
    }
    return comparison();
  }

  // Rule 7: a chain of comparisons is one node.
  Parsed comparison() {
    ParseNodePtr a = TRY(bitwise_or());
    std::uint64_t operators = 0;
    std::uint64_t operands = a->count;
    for (;;) {
      if (is_op("<") || is_op(">") || is_op("==") || is_op(">=") || is_op("<=") || is_op("!=") || is_kw("in")) {
        advance();
      } else if (is_kw("not")) {
        // After an operand, "not" can only begin "not in", so the next token is checked before
        // either is consumed.
        if (!is_kw("in", 1)) return ParseFailure{};
        advance();
        advance();
      } else if (is_kw("is")) {
        advance();
        // "is not" is taken as one operator, so it adds 1 to the count, as "is" does.
        if (is_kw("not")) advance();
      } else {
        break;
      }
      ParseNodePtr b = TRY(bitwise_or());
      ++operators;
      operands += b->count;
    }
    if (operators == 0) return a;
    // For a < b < c this gives 2 operators + 1 + 6 for the three names = 9.
    return opaque(operators + 1 + operands);
  }

  // Rules 8 to 13: left-associative operator levels. + - * / keep their
  // operands; every other operator folds both into one Opaque node.
  template <std::size_t N>
  Parsed operator_level(const std::array<std::string_view, N>& ops, Parsed (Parser::*operand)()) {
    // Looping, rather than recursing on the right operand, is what groups to the left: 1 - 2 - 3
    // becomes (1 - 2) - 3. It also means a long chain uses up no depth levels.
    ParseNodePtr left = TRY((this->*operand)());
    for (;;) {
      const ExprToken& t = peek();
      if (t.kind != ExprTokenKind::Operator) return left;
      std::string_view found;
      for (std::string_view op : ops)
        if (t.text == op) found = op;
      // An operator of another level is left unread for a looser rule to take. In a * b + c, term
      // stops at "+" and arith picks it up.
      if (found.empty()) return left;
      advance();
      ParseNodePtr right = TRY((this->*operand)());
      if (found == "+") {
        left = infix(ParseOp::Add, std::move(left), std::move(right));
      } else if (found == "-") {
        left = infix(ParseOp::Subtract, std::move(left), std::move(right));
      } else if (found == "*") {
        left = infix(ParseOp::Multiply, std::move(left), std::move(right));
      } else if (found == "/") {
        left = infix(ParseOp::Divide, std::move(left), std::move(right));
      } else {
        // The right side reads the old left before the assignment replaces it, so both operands
        // are counted and then freed.
        left = opaque(left->count + right->count + 2);
      }
    }
  }

  static constexpr std::array<std::string_view, 1> kOr = {"|"};
  static constexpr std::array<std::string_view, 1> kXor = {"^"};
  static constexpr std::array<std::string_view, 1> kAnd = {"&"};
  static constexpr std::array<std::string_view, 2> kShift = {"<<", ">>"};
  static constexpr std::array<std::string_view, 2> kArith = {"+", "-"};
  static constexpr std::array<std::string_view, 5> kTerm = {"*", "/", "//", "%", "@"};

  Parsed bitwise_or() { return operator_level(kOr, &Parser::bitwise_xor); }
  Parsed bitwise_xor() { return operator_level(kXor, &Parser::bitwise_and); }
  Parsed bitwise_and() { return operator_level(kAnd, &Parser::shift); }
  Parsed shift() { return operator_level(kShift, &Parser::arith); }
  Parsed arith() { return operator_level(kArith, &Parser::term); }
  Parsed term() { return operator_level(kTerm, &Parser::factor); }

  // Rule 14: signs and "~".
  Parsed factor() {
    Level level(depth_);
    if (level.too_deep()) return ParseFailure{};
    if (is_op("+") || is_op("-")) {
      const ParseOp op = is_op("+") ? ParseOp::Add : ParseOp::Subtract;
      advance();
      // Recursing into factor allows runs of signs such as --x. Since power is reached below the
      // sign, -x**2 is the negation of x**2.
      ParseNodePtr x = TRY(factor());
      auto n = std::make_unique<ParseNode>();
      n->kind = ParseKind::Unary;
      n->op = op;
      n->count = 2 + x->count;
      n->children.push_back(std::move(x));
      return n;
    }
    if (is_op("~")) {
      advance();
      ParseNodePtr x = TRY(factor());
      return opaque(x->count + 2);
    }
    if (is_kw("await")) return ParseFailure{};
    return power();
  }

  // Rule 15: a power binds tighter than a sign on its left and takes a
  // signed factor on its right, so it groups to the right.
  Parsed power() {
    ParseNodePtr base = TRY(primary());
    if (!is_op("**")) return base;
    advance();
    // Going back to factor accepts 2**-1 and groups 2**3**2 as 2**(3**2), whose count is 1 + (1 +
    // 1 + 2) + 2 = 7.
    ParseNodePtr exponent = TRY(factor());
    return infix(ParseOp::Power, std::move(base), std::move(exponent));
  }

  // Rule 16: an atom and its trailers.
  Parsed primary() {
    ParseNodePtr p = TRY(atom());
    for (;;) {
      if (is_op(".")) {
        advance();
        if (!is_plain_name()) return ParseFailure{};
        advance();
        p = opaque(p->count + 2);
      } else if (is_op("(")) {
        // The result becomes the callee of a following call. In f(x)(y) the second callee is a
        // Call, not a Name, so the whole folds to an Opaque node of 1 + 5 + 2 = 8.
        p = TRY(call(std::move(p)));
      } else {
        // A "[" is not a trailer, so it ends the primary here; no rule above takes it either, and
        // x[0] fails.
        return p;
      }
    }
  }

  Parsed call(ParseNodePtr callee) {
    advance();  // "("
    std::vector<ParseNodePtr> positional;
    std::uint64_t positional_count = 0;
    std::uint64_t keyword_weight = 0;
    std::uint64_t star_weight = 0;
    bool starred = false;
    bool after_keyword = false;
    while (!is_op(")")) {
      // A name followed by "=" marks a keyword argument. The tokenizer makes "==" a token of its
      // own, so f(x == 1) goes to the positional branch.
      if (peek().kind == ExprTokenKind::Name && is_op("=", 1)) {
        advance();
        advance();
        ParseNodePtr value = TRY(test());
        keyword_weight += value->count + 1;
        after_keyword = true;
      } else if (is_op("*")) {
        advance();
        ParseNodePtr value = TRY(test());
        star_weight += value->count + 2;
        starred = true;
      } else if (is_op("**")) {
        advance();
        ParseNodePtr value = TRY(test());
        star_weight += value->count + 1;
        starred = true;
        after_keyword = true;
      } else {
        ParseNodePtr value = TRY(test());
        // Only after the first test can a bare generator be told from a positional argument, so
        // its element's count is passed on to generator.
        if (is_kw("for")) {
          star_weight += TRY(generator(value->count));
          starred = true;
        } else {
          // A positional argument may not follow a keyword or "**" argument. A "*" argument does
          // not set the flag, so f(*a, b) is accepted.
          if (after_keyword) return ParseFailure{};
          positional_count += value->count;
          positional.push_back(std::move(value));
        }
      }
      if (is_op(",")) {
        advance();
      } else if (!is_op(")")) {
        return ParseFailure{};
      }
    }
    advance();  // ")"
    // Only a plain name called without stars or generators keeps its positional arguments. f(*a)
    // folds to 1 + 2 + 4 = 7.
    if (starred || callee->kind != ParseKind::Name)
      return opaque(1 + callee->count + positional_count + keyword_weight + star_weight);
    auto n = std::make_unique<ParseNode>();
    n->kind = ParseKind::Call;
    n->text = std::move(callee->text);
    n->children = std::move(positional);
    // Keyword values are dropped and only their weight stays. f(x, y=2) has keyword_weight 1 + 1 =
    // 2 and count 3 + 2 + 2 = 7, where the 3 is the call plus the name's 2.
    n->keyword_weight = keyword_weight;
    n->count = 3 + positional_count + keyword_weight;
    return n;
  }

  // Rule 17.
  Parsed atom() {
    const ExprToken& t = peek();
    switch (t.kind) {
      case ExprTokenKind::Number: {
        std::optional<ParseNodePtr> n = read_number_literal(t.text);
        // A token the scanner accepted can still be no valid literal, such as 012 or 1__0; the
        // parse then fails.
        if (!n) return ParseFailure{};
        advance();
        return std::move(*n);
      }
      case ExprTokenKind::Name: {
        auto n = std::make_unique<ParseNode>();
        if (t.text == "True" || t.text == "False" || t.text == "None") {
          n->kind = ParseKind::Constant;
          n->count = 1;
        } else if (is_keyword(t.text)) {
          return ParseFailure{};
        } else {
          n->kind = ParseKind::Name;
          n->text = t.text;
          n->count = 2;
        }
        advance();
        return n;
      }
      case ExprTokenKind::String: {
        while (peek().kind == ExprTokenKind::String) advance();
        // Adjacent string literals have been consumed together above and give one Constant.
        auto n = std::make_unique<ParseNode>();
        n->kind = ParseKind::Constant;
        return n;
      }
      case ExprTokenKind::End: return ParseFailure{};
      case ExprTokenKind::Operator: break;
    }
    if (is_op("...")) {
      advance();
      auto n = std::make_unique<ParseNode>();
      n->kind = ParseKind::Constant;
      return n;
    }
    // "(" is the only opening bracket accepted, so list, dict and set displays fail here.
    if (!is_op("(")) return ParseFailure{};
    advance();
    if (is_op(")")) {
      advance();
      return opaque(2);
    }
    ParseNodePtr first = TRY(item());
    if (is_op(")")) {
      advance();
      // Parentheses leave no node and add nothing to the count. (x) is the same as x, and (f)(x)
      // is still a call of the name f.
      return first;
    }
    if (is_kw("for")) {
      const std::uint64_t count = TRY(generator(first->count));
      if (!is_op(")")) return ParseFailure{};
      advance();
      return opaque(count);
    }
    if (!is_op(",")) return ParseFailure{};
    std::uint64_t count = 2 + first->count;
    while (is_op(",")) {
      advance();
      // Stopping at ")" allows the one-item tuple (x,), which counts 2 + 2 = 4.
      if (is_op(")")) break;
      ParseNodePtr next = TRY(item());
      count += next->count;
    }
    if (!is_op(")")) return ParseFailure{};
    advance();
    return opaque(count);
  }

  // Rule 18: the "for" and "if" clauses after a generator's element; the
  // count of the whole generator.
  Counted generator(std::uint64_t element) {
    std::uint64_t count = element + 1;
    while (is_kw("for")) {
      advance();
      // The target is read below the comparison level; a full test would swallow "in" as an
      // operator.
      ParseNodePtr target = TRY(bitwise_or());
      if (!is_kw("in")) return ParseFailure{};
      advance();
      // An or-test stops before "if", leaving it to the filter loop below instead of starting a
      // conditional. x for x in y counts 3 + 2 + 2 + 1 = 8.
      ParseNodePtr iterable = TRY(or_test());
      count += target->count + iterable->count + 1;
      while (is_kw("if")) {
        advance();
        ParseNodePtr condition = TRY(or_test());
        count += condition->count;
      }
    }
    return count;
  }

  // Borrowed, not copied: the caller's tokens must outlive the Parser.
  std::span<const ExprToken> tokens_;
  std::size_t pos_ = 0;
  unsigned depth_ = 0;
};

}  // namespace

std::optional<ParseNodePtr> expr_parse_tree(std::span<const ExprToken> tokens) {
  // The list must end with its one End token.
  if (tokens.empty()) return std::nullopt;
  // An End must stand at the last index and nowhere else. The parser's lookahead and its at_end
  // checks rely on this.
  for (std::size_t i = 0; i < tokens.size(); ++i)
    if ((tokens[i].kind == ExprTokenKind::End) != (i + 1 == tokens.size())) return std::nullopt;
  Parsed root = Parser(tokens).top();
  if (!root.ok()) return std::nullopt;
  return std::move(root).value();
}

} // namespace zu
