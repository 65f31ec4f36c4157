//===- expr_parse_test.cpp - Tests of the typed formula reader ------------===//
//
// The reader of typed formulas: tokens, parse trees and their node counts,
// number literals, compilation into canonical expressions, the text
// rewrites, the reader's limits and messages, and a fuzz run over hostile
// texts. Rewritten texts, values and the counts of Python expressions come
// from data/expr_parse_cases.py (CPython's re and ast, mpmath; not run by CI).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "symbolic/expr_builders.h"
#include "zu/base/text.h"
#include "zu/symbolic/expr_eval.h"
#include "zu/symbolic/expr_parse.h"
#include "zu/symbolic/expr_read.h"

namespace zu::test {
namespace {

// These row types must stand before the include below, since the tables of the data file hold rows
// of them. A row here pairs a text with the exact text that expr_rewrite_text must return.
struct RewriteCase {
  const char* text;
  const char* rewritten;
};
// The order of point is fixed by the lookup in ValuesMatchMpmath, which reads index 0 for x up to
// 3 for t. The value is kept as decimal text and becomes a double there through strtod.
struct ValueCase {
  const char* text;
  double point[4];  // x, y, z, t
  const char* value;
};
// The count is compared with expr_tree_size of the raw parse, so these texts must read as Python
// without the rewrites of the reader.
struct AstCountCase {
  const char* text;
  std::uint64_t count;
};

#include "symbolic/data/expr_parse_cases.inc"

// Python's repr() of a str, for the texts these tests quote (the runtime's
// str_repr serves the program; this layer's tests cannot reach it).
std::string py_repr(std::string_view s) {
  const bool single = s.find('\'') != std::string_view::npos;
  const bool dbl = s.find('"') != std::string_view::npos;
  // Python prefers single quotes and turns to double ones only when the text has a single quote
  // and no double quote: it's gives "it's". With both kinds present the delimiter stays single and
  // the loop escapes the inner ones.
  const char q = single && !dbl ? '"' : '\'';
  std::string out(1, q);
  for (char c : s) {
    const auto u = static_cast<unsigned char>(c);
    if (c == '\\') {
      out += "\\\\";
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\t') {
      out += "\\t";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c == q) {
      // Only a text with both kinds of quote comes here, and then c is a single quote. When q is
      // the double quote, the text holds none to match it.
      out += '\\';
      out += c;
    } else if (u < 0x20 || u == 0x7F) {
      // A control byte becomes \x and two hex digits, the high four bits first, so NUL gives \x00.
      // Bytes from 0x80 up go to the last branch unchanged, which keeps UTF-8 letters whole.
      static const char* const kHex = "0123456789abcdef";
      out += "\\x";
      out += kHex[u >> 4];
      out += kHex[u & 15];
    } else {
      out += c;
    }
  }
  return out + q;
}

// Tokens as "n:1 o:** a:x s $" (number, operator, name, string, end).
std::string tokens_text(std::string_view text) {
  std::optional<std::vector<ExprToken>> tokens = expr_tokenize(text);
  // Failure is a plain word so that tables can hold refused texts in the same column. No token
  // list prints as this word, since its parts are n:, a:, o:, s or $.
  if (!tokens) return "fail";
  std::string out;
  for (const ExprToken& t : *tokens) {
    if (!out.empty()) out += ' ';
    switch (t.kind) {
      case ExprTokenKind::Number: out += "n:" + t.text; break;
      case ExprTokenKind::Name: out += "a:" + t.text; break;
      // The text of a string token is left out, so a row with strings tests only where each one
      // starts and ends, not what it holds.
      case ExprTokenKind::String: out += "s"; break;
      case ExprTokenKind::Operator: out += "o:" + t.text; break;
      case ExprTokenKind::End: out += "$"; break;
    }
  }
  return out;
}

// A tree as a Lisp-like text: (^ 2 (-u 1)), names bare, Opaque as #count.
std::string tree_text(const ParseNode& n) {
  switch (n.kind) {
    case ParseKind::Integer: return n.integer.get_str();
    // std::to_string prints six decimals, so 1E-3 shows as d0.001000 and 1e-400 as d0.000000. A
    // positive value below half a millionth looks like zero here. Where the exact double matters,
    // compare the field itself, as LongLiterals does.
    case ParseKind::Decimal: return "d" + std::to_string(n.decimal);
    case ParseKind::Constant: return "const";
    case ParseKind::Name: return n.text;
    case ParseKind::Infix:
      return std::string("(") + static_cast<char>(n.op) + " " + tree_text(*n.children[0]) + " " +
             tree_text(*n.children[1]) + ")";
    // The u after the operator tells a sign from a difference: -x prints (-u x), while x - y
    // prints (- x y). The cast works because the values of op are themselves characters, with ^
    // for a power.
    case ParseKind::Unary: return std::string("(") + static_cast<char>(n.op) + "u " + tree_text(*n.children[0]) + ")";
    case ParseKind::Call: {
      std::string s = "(call " + n.text;
      for (const ParseNodePtr& a : n.children) s += " " + tree_text(*a);
      // Keyword arguments are not kept as children, only their node count is. In f(x, k=y) the
      // keyword is one node and the name y two, hence kw3, which lifts the count of f(x) from 5 to
      // 8.
      if (n.keyword_weight) s += " kw" + std::to_string(n.keyword_weight);
      return s + ")";
    }
    // An Opaque node stands for syntax that parses but has no finer shape here. Its count still
    // enters the total: x // y + 1 is #6, plus 2 for the addition and 1 for the constant, so 9.
    case ParseKind::Opaque: return "#" + std::to_string(n.count);
  }
  // The cases above all return, so this line serves only a kind outside them and gives the
  // function a result on every path.
  return "?";
}

// A refusal by the tokenizer and one by the parser both come back as nullopt, so callers cannot
// tell which stage failed. A result that has a value may be dereferenced twice, as the tests do.
std::optional<ParseNodePtr> parse(std::string_view text) {
  std::optional<std::vector<ExprToken>> tokens = expr_tokenize(text);
  if (!tokens) return std::nullopt;
  return expr_parse_tree(*tokens);
}

std::string tree_of(std::string_view text) {
  std::optional<ParseNodePtr> t = parse(text);
  return t ? tree_text(**t) : "fail";
}

// The compiled text, printed, or the message.
std::string compiled(std::string_view text) {
  std::optional<ParseNodePtr> t = parse(text);
  if (!t) return "fail";
  // The source text goes in beside the tree because messages quote it whole, through py_repr. This
  // path calls the stages directly and skips the rewrites of expr_parse, so its texts must already
  // be Python: 2*x, not 2x.
  TextResult<Expr> e = expr_compile(**t, text, py_repr);
  return e.ok() ? P(e.value()) : e.message();
}

// Unlike compiled(), this goes through expr_parse, with its rewrites, its length and size limits
// and its own messages for unreadable text.
std::string read(std::string_view text) {
  TextResult<Expr> e = expr_parse(text, py_repr);
  return e.ok() ? P(e.value()) : e.message();
}

// [SECTION] Tokens

// Each token rule, from the rules of Python's tokenizer for one expression.
TEST(ExprTokenize, Table) {
  struct Case {
    const char* text;
    const char* tokens;
  };
  // A sign joins a number only after a decimal exponent: 1e+5 is one token, but in 0x1e+5 the e is
  // a hex digit and the + stands alone. The tokenizer does not judge number texts, so 1.5e-3x
  // passes as one token and is left for read_number_literal.
  const Case cases[] = {
      {"2**-1", "n:2 o:** o:- n:1 $"},
      {"x\t+\f1 ", "a:x o:+ n:1 $"},
      {"1e+5+1E-3", "n:1e+5 o:+ n:1E-3 $"},
      {"0x1e+5", "n:0x1e o:+ n:5 $"},
      {"0X1E-5", "n:0X1E o:- n:5 $"},
      {"1.5e-3x", "n:1.5e-3x $"},
      {".5+5.", "n:.5 o:+ n:5. $"},
      {"1_000j", "n:1_000j $"},
      {"x...y", "a:x o:... a:y $"},
      {"x.y", "a:x o:. a:y $"},
      {"a**=b//=c>>=d<<=e", "a:a o:**= a:b o://= a:c o:>>= a:d o:<<= a:e $"},
      {"a->b:=c!=d<=e>=f==g", "a:a o:-> a:b o::= a:c o:!= a:d o:<= a:e o:>= a:f o:== a:g $"},
      {"+-*/%@&|^~<>()[]{},:.;=",
       "o:+ o:- o:* o:/ o:% o:@ o:& o:| o:^ o:~ o:< o:> o:( o:) o:[ o:] o:{ o:} o:, o:: o:. o:; o:= $"},
      {"_1", "a:_1 $"},
      {"x\xc2\xb2", "a:x\xc2\xb2 $"},                  // a numeric character goes on a name
      {"\xc2\xb2", "fail"},                            // but does not start one
      {"\xc3\xa9t\xc3\xa9", "a:\xc3\xa9t\xc3\xa9 $"},  // alphabetic letters
      {"\xce\xb8", "a:\xce\xb8 $"},
      {"'a' \"b\"", "s s $"},
      {"r'a\\'b' B\"x\" rb'' Fu\"\"", "s s s s $"},
      {"bru'x'", "a:bru s $"},                         // a prefix has at most two letters
      {"'''a''b''' \"\"\"\"\"\"", "s s $"},
      {"'''''", "fail"},
      {"'a", "fail"},
      {"'a\nb'", "fail"},
      {"'a\\\nb'", "s $"},
      {"'''a\nb'''", "s $"},
      {"x\n# note", "a:x $"},
      {"x\r\n  \n#c\r\n", "a:x $"},
      {"x\ny", "fail"},
      {"x\ry", "fail"},
      {"(x\n+1)", "o:( a:x o:+ n:1 o:) $"},
      {"x # y\n", "a:x $"},
      {"x \\\n+ 1", "a:x o:+ n:1 $"},
      {"x \\\r+ 1", "a:x o:+ n:1 $"},
      {"x \\ + 1", "fail"},
      {"x \\", "fail"},
      {"$", "fail"},
      {"x ? y", "fail"},
      {"x ! y", "fail"},
      {")", "fail"},
      {"(x", "fail"},
      {"(x]", "o:( a:x o:] $"},                        // brackets count, not pair
      {"x\v", "fail"},
      {"", "$"},
  };
  for (const Case& c : cases) EXPECT_EQ(tokens_text(c.text), c.tokens) << py_repr(c.text);
  // These texts hold a NUL, so they need a string_view with its length given; a const char* row
  // would end at the NUL. The byte is refused between tokens but accepted inside a string or a
  // comment.
  EXPECT_EQ(tokens_text(std::string_view("x\0y", 3)), "fail");
  EXPECT_EQ(tokens_text(std::string_view("'\0'", 3)), "s $");
  EXPECT_EQ(tokens_text(std::string_view("x # \0", 5)), "a:x $");
}

// Number tokens as Python reads them, with the literal rules of the reader.
TEST(ReadNumberLiteral, Table) {
  struct Case {
    const char* text;
    const char* read;
  };
  // In a whole number an underscore must stand between digits, so 1_ and 1__0 fail, while beside
  // an exponent it is accepted: 1e_1 and 1_e1 both read as 10. Leading zeros are refused in 007
  // but not in 000 or 00.5.
  const Case cases[] = {
      {"007", "fail"},       {"000", "0"},          {"0", "0"},
      {"1_000", "1000"},     {"1__0", "fail"},      {"1_", "fail"},
      {"_1", "fail"},        {"1.5e3", "d1500.000000"}, {"1e400", "dinf"},
      {"1.2.3", "fail"},     {"1e", "fail"},        {"1.j", "const"},
      {"1J", "const"},       {"1jj", "const"},      {"j", "fail"},
      {"1e5", "d100000.000000"}, {"1E-3", "d0.001000"}, {".5", "d0.500000"},
      {"5.", "d5.000000"},   {".", "fail"},         {"..5", "fail"},
      {"0x1f", "fail"},      {"0b1", "fail"},       {"1f", "fail"},
      {"1e_1", "d10.000000"},  {"1_e1", "d10.000000"},     {"1.5_5", "d1.550000"},
      {"1e+", "fail"},       {"1e+-1", "fail"},     {"1e1.5", "fail"},
      {"00.5", "d0.500000"}, {"1e-400", "d0.000000"}, {"1_j", "fail"},
      {"123456789012345678901234567890", "123456789012345678901234567890"},
  };
  for (const Case& c : cases) {
    // The literal is read directly, without the tokenizer, so rows such as _1 or j, which would be
    // name tokens in a formula, can be tried as numbers.
    std::optional<ParseNodePtr> n = read_number_literal(c.text);
    EXPECT_EQ(n ? tree_text(**n) : "fail", c.read) << c.text;
    if (n) {
      // A literal is one node however it is written, and the tree size limit counts on that. The
      // check sits inside the if because a refused text has no node.
      EXPECT_EQ((*n)->count, 1u) << c.text;
    }
  }
}

// Many digits read exactly and round once.
TEST(ReadNumberLiteral, LongLiterals) {
  // The integer must keep all 100000 digits, which the comparison of the texts proves; a detour
  // through a double would lose most of them.
  std::string digits(100000, '7');
  std::optional<ParseNodePtr> n = read_number_literal(digits);
  ASSERT_TRUE(n);
  EXPECT_EQ((*n)->integer.get_str(), digits);
  // 0.1 followed by 10^5 zeros and a 1 is just above 0.1: still the double 0.1.
  std::string text = "0.1" + std::string(100000, '0') + "1";
  n = read_number_literal(text);
  ASSERT_TRUE(n);
  EXPECT_EQ((*n)->decimal, 0.1);
  // An exponent that is itself too long for a machine integer must not fail the literal. It
  // overflows to infinity, the same result as 1e400, and the refusal is left to the compiler.
  n = read_number_literal("1e" + std::string(100000, '9'));
  ASSERT_TRUE(n);
  EXPECT_TRUE(std::isinf((*n)->decimal));
  n = read_number_literal("1" + std::string(100000, 'j'));
  ASSERT_TRUE(n);
  EXPECT_EQ((*n)->kind, ParseKind::Constant);
}

// [SECTION] Parse trees

// Shapes and counts of the constructs an Expr can come from.
TEST(ExprParseTree, Shapes) {
  struct Case {
    const char* text;
    const char* tree;
    std::uint64_t count;
  };
  // Counts follow Python's ast, where a name is 2 nodes, a constant 1 and an operator 2. For 2**-1
  // that is 2 for the power, 2 for the sign and 2 constants, so 6. Parentheses add nothing, which
  // is why ((x)) stays at 2.
  const Case cases[] = {
      {"2**-1", "(^ 2 (-u 1))", 6},
      {"-2**2", "(-u (^ 2 2))", 6},
      {"2**3**2", "(^ 2 (^ 3 2))", 7},
      {"(x)", "x", 2},
      {"(x,)", "#4", 4},
      {"x, y", "#6", 6},
      {"x, y,", "#6", 6},
      {"()", "#2", 2},
      {"f(x)", "(call f x)", 5},
      {"f(x, k=y)", "(call f x kw3)", 8},
      {"f()", "(call f)", 3},
      {"f(x,)", "(call f x)", 5},
      {"f(*x)", "#7", 7},
      {"f(x)(y)", "#8", 8},
      {"True", "const", 1},
      {"'a' 'b'", "const", 1},
      {"...", "const", 1},
      {"a < b < c", "#9", 9},
      {"x - y - z", "(- (- x y) z)", 10},
      {"x / y * z", "(* (/ x y) z)", 10},
      {"x + y * z", "(+ x (* y z))", 10},
      {"-x ** -y", "(-u (^ x (-u y)))", 10},
      {"+-x", "(+u (-u x))", 6},
      {"x // y + 1", "(+ #6 1)", 9},
      {"2 ** x.y", "(^ 2 #4)", 7},
      {"lambda *a, **b: a", "#8", 8},
      {"lambda x=y: x", "#8", 8},
      {"(x for x in y)", "#8", 8},
      {"*x", "#4", 4},
      {"*x, y", "#8", 8},
      {"x := 1", "#4", 4},
      {"x if y else z", "#7", 7},
      {"x if y else z if w else v", "#12", 12},
      {"not x", "#4", 4},
      {"x or y and z", "#10", 10},
      {"x(y)(z)", "#8", 8},
      {"f(x)(y).z", "#10", 10},
      {"f(a, b, *c)", "#11", 11},
      {"f(a=1)", "(call f kw2)", 5},
      {"f(a=b, **c)", "#9", 9},
      {"f(x for x in y)", "#11", 11},
      {"(x, y for y in z)", "fail", 0},
      {"((x))", "x", 2},
      {"x # comment", "x", 2},
  };
  for (const Case& c : cases) {
    std::optional<ParseNodePtr> t = parse(c.text);
    EXPECT_EQ(t ? tree_text(**t) : "fail", c.tree) << c.text;
    // A refused text has no tree to measure, so the count in its row is not looked at.
    if (t) {
      EXPECT_EQ(expr_tree_size(**t), c.count) << c.text;
    }
  }
}

// The counts of Python expressions, counted over CPython's ast.
TEST(ExprParseTree, CountsMatchPythonAst) {
  for (const AstCountCase& c : kAstCountCases) {
    std::optional<ParseNodePtr> t = parse(c.text);
    // ASSERT rather than EXPECT, because the next line dereferences the tree. The first unreadable
    // text therefore ends the test and later rows are not run.
    ASSERT_TRUE(t) << c.text;
    EXPECT_EQ(expr_tree_size(**t), c.count) << c.text;
  }
}

// Texts that are no expression, or a construct the grammar refuses.
TEST(ExprParseTree, Failures) {
  // Some of these stop in the tokenizer, such as (x and x), and others in the parser, such as x y;
  // tree_of gives the same word for both. A few, like x[1], are valid Python that is refused at
  // this level all the same.
  const char* const cases[] = {
      "", "if", "lambda x=1: x", "lambda x", "x not y", "x +", "+", "(x", "x)", "x,,", "(x,,)", "(,)",
      "f(x=1, y)", "f(**k, y)", "f(a b)", "f(,)", "x.1", "x.if", "x.", "await x", "x = 1", "x;", "x y",
      "x[1]", "1 2", "x if y", "x if y else", "lambda: ", "x is", "x in", "not", "x < ", "007",
      "1e", "1__0", "(x for x)", "(x for x in)", "x ** ", "*", "x :=", "import", "else", "x ->y",
      "1.2.3", "x@", "~", "f(x for x in y, for)",
  };
  for (const char* c : cases) EXPECT_EQ(tree_of(c), "fail") << py_repr(c);
  // A token list must end with its one End token.
  EXPECT_FALSE(expr_parse_tree({}));
  const std::vector<ExprToken> no_end = {{ExprTokenKind::Name, "x"}};
  EXPECT_FALSE(expr_parse_tree(no_end));
  // The last token here is End as it should be, so a check of the last token alone would let this
  // list through. The parser must also refuse an End that comes earlier.
  const std::vector<ExprToken> early_end = {
      {ExprTokenKind::End, {}}, {ExprTokenKind::Name, "x"}, {ExprTokenKind::End, {}}};
  EXPECT_FALSE(expr_parse_tree(early_end));
}

// Nesting beyond the depth limit fails; within it, it reads.
TEST(ExprParseTree, DepthIsBounded) {
  // Five times the limit leaves a wide margin, so each text is too deep however many levels one
  // construct uses up. Parentheses, signs, not, powers and lambda are tried apart because each
  // nests through its own rule of the grammar.
  const std::size_t deep = 5 * kParseDepthLimit;
  EXPECT_EQ(tree_of(std::string(deep, '(') + "x" + std::string(deep, ')')), "fail");
  EXPECT_EQ(tree_of(std::string(deep, '-') + "x"), "fail");
  EXPECT_EQ(tree_of(std::string(deep, '~') + "x"), "fail");
  std::string nots;
  for (std::size_t i = 0; i < deep; ++i) nots += "not ";
  EXPECT_EQ(tree_of(nots + "x"), "fail");
  // Powers group to the right, so x**x**x nests one level deeper with each **, although the text
  // has no brackets.
  std::string powers = "x";
  for (std::size_t i = 0; i < deep; ++i) powers += "**x";
  EXPECT_EQ(tree_of(powers), "fail");
  std::string lambdas;
  for (std::size_t i = 0; i < deep; ++i) lambdas += "lambda: ";
  EXPECT_EQ(tree_of(lambdas + "x"), "fail");
  // 200 levels of parentheses, more than 300 characters allow, still read.
  EXPECT_EQ(tree_of(std::string(200, '(') + "x" + std::string(200, ')')), "x");
  // A text within the reader's 300 characters can hold at most 299 signs before its x, so the
  // depth limit must not drop to where this case fails.
  EXPECT_EQ(tree_of(std::string(300, '-') + "x").size(), 300u * 5 + 1);  // "(-u " and ")" a level
}

// [SECTION] Compiling

TEST(ExprCompile, Results) {
  struct Case {
    const char* text;
    const char* result;
  };
  // The limit of 64 applies to the value of a numeric exponent, so 130/2 is refused as 65 while y
  // + 100 passes. Operands are compiled left to right and the first failure is reported: foo + 1/0
  // names foo, 1/0 + foo the division. Decimals become exact fractions, which an infinite 1e400
  // cannot.
  const Case cases[] = {
      {"2**64", "18446744073709551616"},
      {"2**65", "exponents are limited to 64 in size"},
      {"2**-65", "exponents are limited to 64 in size"},
      {"x**100", "exponents are limited to 64 in size"},
      {"2**64.5", "exponents are limited to 64 in size"},
      {"2**(130/2)", "exponents are limited to 64 in size"},
      {"x**(-64)", "x**(-64)"},
      {"2**-64", "1/18446744073709551616"},
      {"x**(y+100)", "x**(y + 100)"},
      {"0.1", "1/10"},
      {"1e-7", "1/10000000"},
      {"1e400", "unsupported syntax in '1e400'"},
      {"1/0", "division by zero in the expression"},
      {"0/0", "division by zero in the expression"},
      {"1/0.0", "division by zero in the expression"},
      {"1/(x-x)", "division by zero in the expression"},
      {"1/(x-y)", "1/(x - y)"},
      {"foo + 1/0", "unknown name 'foo' (this capability uses x, y, z, t)"},
      {"1/0 + foo", "division by zero in the expression"},
      {"E", "unknown name 'E' (this capability uses x, y, z, t)"},
      {"X", "unknown name 'X' (this capability uses x, y, z, t)"},
      {"e", "E"},
      {"pi", "pi"},
      {"sqrt(x)", "sqrt(x)"},
      {"ln(x)", "log(x)"},
      {"arcsin(x)", "asin(x)"},
      {"arccos(x) + arctan(y)", "acos(x) + atan(y)"},
      {"sin(x, y)", "unsupported syntax in 'sin(x, y)'"},
      {"sin()", "unsupported syntax in 'sin()'"},
      {"sin(x=1)", "unsupported syntax in 'sin(x=1)'"},
      {"sin(x, k=1)", "unsupported syntax in 'sin(x, k=1)'"},
      {"abs(x)", "unsupported syntax in 'abs(x)'"},
      {"Abs(x)", "unsupported syntax in 'Abs(x)'"},
      {"foo(x)", "unsupported syntax in 'foo(x)'"},
      {"foo(bar)", "unsupported syntax in 'foo(bar)'"},
      {"sin(bar)", "unknown name 'bar' (this capability uses x, y, z, t)"},
      {"'abc'", "unsupported syntax in \"'abc'\""},
      {"True", "unsupported syntax in 'True'"},
      {"None", "unsupported syntax in 'None'"},
      {"...", "unsupported syntax in '...'"},
      {"1j", "unsupported syntax in '1j'"},
      {"x if y else z", "unsupported syntax in 'x if y else z'"},
      {"x < y", "unsupported syntax in 'x < y'"},
      {"x.real", "unsupported syntax in 'x.real'"},
      {"x//2", "unsupported syntax in 'x//2'"},
      {"x%2", "unsupported syntax in 'x%2'"},
      {"x, y", "unsupported syntax in 'x, y'"},
      {"-x", "-x"},
      {"+x", "x"},
      {"x - y", "x - y"},
      {"2*x/3", "2*x/3"},
      {"x*y*z*t", "t*x*y*z"},
      {"(x+1)**2", "(x + 1)**2"},
      {"sin(pi/6)", "1/2"},
  };
  for (const Case& c : cases) EXPECT_EQ(compiled(c.text), c.result) << c.text;
}

// The compiled forms are the canonical forms the constructors build.
TEST(ExprCompile, CanonicalByConstruction) {
  const Expr x = sym("x"), y = sym("y");
  struct Case {
    const char* text;
    Expr expected;
  };
  // The expected side is built with the same constructors, so a row pins which one the compiler
  // must reach: sqrt(x) is the power 1/2, ln and log are one function, and 1.5 enters as the
  // rational 3/2.
  const Case cases[] = {
      {"-x", neg(x)},
      {"x - y", sub(x, y)},
      {"x / y", dv(x, y)},
      {"sqrt(x)", pw(x, R(1, 2))},
      {"ln(x)", fn(F::Log, x)},
      {"log(x)", fn(F::Log, x)},
      {"asin(x)", fn(F::Asin, x)},
      {"exp(x)*exp(y)", mul(fn(F::Exp, x), fn(F::Exp, y))},
      {"1.5*x", mul(R(3, 2), x)},
      {"2**x**2", pw(R(2), pw(x, 2))},
  };
  for (const Case& c : cases) {
    std::optional<ParseNodePtr> t = parse(c.text);
    ASSERT_TRUE(t) << c.text;
    TextResult<Expr> e = expr_compile(**t, c.text, py_repr);
    ASSERT_TRUE(e.ok()) << c.text;
    EXPECT_TRUE(expr_equal(e.value(), c.expected)) << c.text << ": " << P(e.value());
    // Equality alone would also hold if both sides shared a form that is not canonical, so the
    // tree is checked on its own as well.
    EXPECT_TRUE(expr_is_canonical_tree(e.value())) << c.text;
  }
}

// [SECTION] The reader

// The rewrites give what Python's re.sub gives with the reader's patterns.
TEST(ExprRewrite, MatchesPythonRe) {
  // Only the text is compared here; whether the rewritten text then parses is the matter of the
  // ExprParse tests.
  for (const RewriteCase& c : kRewriteCases) EXPECT_EQ(expr_rewrite_text(c.text), c.rewritten) << c.text;
}

TEST(ExprParse, HandWrittenFormulas) {
  const Expr x = sym("x"), y = sym("y"), z = sym("z");
  struct Case {
    const char* text;
    Expr expected;
  };
  // Adjacent factors multiply, but a number keeps its exponent first: 2e5 is 200000, while 2e,
  // with no digits after it, is 2 times E. In 1.5e-3x the literal is 1.5/1000 = 3/2000 and x
  // multiplies it.
  const Case cases[] = {
      {"x^2 + 2x + 1", add({pw(x, 2), mul(R(2), x), R(1)})},
      // Products are built left to right, so 2 is distributed over x + 1.
      {"2(x+1)(x-1)", mul(mul(R(2), add(x, R(1))), sub(x, R(1)))},
      {"3sin(x)", mul(R(3), fn(F::Sin, x))},
      {"sin(x)cos(x)", mul(fn(F::Sin, x), fn(F::Cos, x))},
      {"2 x", mul(R(2), x)},
      {"xy", mul(x, y)},
      {"xyz", mul({x, y, z})},
      {"ex", mul(E(), x)},
      {"x(y+1)", mul(x, add(y, R(1)))},
      {"pi(2)", mul(R(2), pi())},
      {"sin\xc2\xb2(x)", pw(fn(F::Sin, x), 2)},
      {"sin^2(x)", pw(fn(F::Sin, x), 2)},
      {"sin**2[x]", pw(fn(F::Sin, x), 2)},
      {"2\xcf\x80", mul(R(2), pi())},
      {"2e5", R(200000)},
      {"2e", mul(R(2), E())},
      {"1.5e-3x", mul(R(3, 2000), x)},
      {"x \xe2\x88\x92 y", sub(x, y)},
      {"x\xc2\xb7y \xc3\x97 z", mul({x, y, z})},
      {"{x + 1}\xc2\xb3", pw(add(x, R(1)), 3)},
      {"  x  ", x},
      {"x\n# the variable", x},
      {"(x\n + 1)", add(x, R(1))},
  };
  for (const Case& c : cases) {
    TextResult<Expr> e = expr_parse(c.text, py_repr);
    ASSERT_TRUE(e.ok()) << c.text << ": " << e.message();
    EXPECT_TRUE(expr_equal(e.value(), c.expected)) << c.text << ": " << P(e.value());
  }
  // The table compares structure and would not notice a change in printing, so one formula is also
  // checked as printed text.
  EXPECT_EQ(read("x^2 + 2x + 1"), "x**2 + 2*x + 1");
}

TEST(ExprParse, Messages) {
  // sin**2(x)*sin**2(y)*sin**2(z)*sin**2(t)*sin**2(x+y)
  std::string five_squares;
  // One such square reads in HandWrittenFormulas, but five in one text are more than the rewrites
  // turn into calls. A sin is then left as a bare name, which explains the message about an
  // unknown name in the table.
  for (const char* a : {"x", "y", "z", "t", "x+y"}) {
    if (!five_squares.empty()) five_squares += '*';
    five_squares += std::string("sin**2(") + a + ")";
  }
  struct Case {
    // A std::string, because one row is built at run time and another holds a NUL that a const
    // char* would cut off.
    std::string text;
    const char* message;
  };
  // The stages show in which message wins: sin(1/(x-x) is unreadable before its zero divisor is
  // ever seen, since parsing comes before compiling. Messages quote the text as typed, outer
  // blanks included, not the rewritten one.
  const Case cases[] = {
      {"\xce\xb8", "unknown name 'theta' (this capability uses x, y, z, t)"},
      // The digit rule splits 0x1F into 0*x1*F, so the name refused is x1.
      {"0x1F", "unknown name 'x1' (this capability uses x, y, z, t)"},
      {five_squares, "unknown name 'sin' (this capability uses x, y, z, t)"},
      {"sin**2(x", "cannot read the expression 'sin**2(x'"},
      {"   ", "the expression is missing or too long"},
      {"", "the expression is missing or too long"},
      {"\xe3\x80\x80\t\n", "the expression is missing or too long"},
      {"x +", "cannot read the expression 'x +'"},
      {" x +", "cannot read the expression ' x +'"},
      {"x\ny", "cannot read the expression 'x\\ny'"},
      {"it's", "cannot read the expression \"it's\""},
      {"1/(x-x)", "division by zero in the expression"},
      {"log(0)", "the expression is undefined"},
      {"x + log(0)", "the expression is undefined"},
      {"sin(1/(x-x)", "cannot read the expression 'sin(1/(x-x)'"},
      {"foo(x)", "unsupported syntax in 'foo(x)'"},
      {" foo(x) ", "unsupported syntax in ' foo(x) '"},
      {"x < y", "unsupported syntax in 'x < y'"},
      {"2**65", "exponents are limited to 64 in size"},
      {"x^100", "exponents are limited to 64 in size"},
      {"abc", "unknown name 'abc' (this capability uses x, y, z, t)"},
      {"X", "unknown name 'X' (this capability uses x, y, z, t)"},
      {"\xc3\xa9", "unknown name '\xc3\xa9' (this capability uses x, y, z, t)"},
      {"2\xc3\xa9", "cannot read the expression '2\xc3\xa9'"},
      {"x $ y", "cannot read the expression 'x $ y'"},
      {std::string("x\0", 2), "cannot read the expression 'x\\x00'"},
  };
  for (const Case& c : cases) EXPECT_EQ(read(c.text), c.message) << py_repr(c.text);
}

// 300 characters at most, counted on the text as given.
TEST(ExprParse, LengthLimit) {
  const std::string sum = "x" + std::string(296, ' ') + "+1";  // 299 characters
  EXPECT_EQ(read(sum), "x + 1");
  EXPECT_EQ(read(sum + " "), "x + 1");
  // This is 301 characters. The outer blanks count even though they mean nothing to the formula,
  // so the length is tested before any trimming.
  EXPECT_EQ(read(" " + sum + " "), "the expression is missing or too long");
  // Characters, not bytes: a comment of two-byte letters.
  std::string commented = "x #";
  while (utf8_length(commented) < 300) commented += "\xc3\xa9";
  // The text is 3 characters and 297 letters of two bytes, so 300 characters but 597 bytes. A
  // limit on bytes would refuse it.
  EXPECT_EQ(read(commented), "x");
  EXPECT_EQ(read(commented + "\xc3\xa9"), "the expression is missing or too long");
  const std::string digits(300, '7');
  EXPECT_EQ(read(digits), digits);
  EXPECT_EQ(read(digits + "7"), "the expression is missing or too long");
  EXPECT_EQ(read(std::string(100000, '9')), "the expression is missing or too long");
}

// x+x+...+x with n terms has 4n - 2 nodes: 40 terms read, 41 do not.
TEST(ExprParse, TreeSizeLimit) {
  // Each x is 2 nodes and each + another 2, so n terms give 2n + 2(n - 1) = 4n - 2.
  auto terms = [](int n) {
    std::string s = "x";
    for (int i = 1; i < n; ++i) s += "+x";
    return s;
  };
  EXPECT_EQ(tree_of(terms(40)).size() > 0, true);
  EXPECT_EQ(expr_tree_size(**parse(terms(40))), 158u);
  EXPECT_EQ(expr_tree_size(**parse(terms(41))), 162u);
  // With 158 nodes accepted and 162 refused, the limit must lie from 158 to 161. If it is moved,
  // both term counts here must be chosen anew.
  EXPECT_EQ(read(terms(40)), "40*x");
  EXPECT_EQ(read(terms(41)), "the expression is too complex");
  // The size is tested before compiling: an unknown name past the limit is
  // still "too complex".
  EXPECT_EQ(read(terms(41) + "+foo"), "the expression is too complex");
}

// Values at a point against mpmath's value of the formula as written.
TEST(ExprParse, ValuesMatchMpmath) {
  for (const ValueCase& c : kValueCases) {
    TextResult<Expr> e = expr_parse(c.text, py_repr);
    ASSERT_TRUE(e.ok()) << c.text << ": " << e.message();
    auto env = [&](std::string_view name) -> std::optional<double> {
      if (name == "x") return c.point[0];
      if (name == "y") return c.point[1];
      if (name == "z") return c.point[2];
      if (name == "t") return c.point[3];
      // A name outside the four gets no value, so an expression that still held one would fail the
      // evaluation and stop at the ASSERT below.
      return std::nullopt;
    };
    Expected<double, EvalFailure> v = expr_eval_float_env(e.value(), env);
    ASSERT_TRUE(v.ok()) << c.text;
    const double expected = std::strtod(c.value, nullptr);
    // The tolerance is relative: an expected 100 allows an error of 1e-8. For an expected value of
    // exactly 0 it shrinks to 0 and only an exact result passes.
    EXPECT_NEAR(v.value(), expected, 1e-10 * std::fabs(expected)) << c.text << " = " << P(e.value());
  }
}

// [SECTION] Fuzz

// A fixed number of random texts from a fixed seed: fragments of formulas,
// brackets nested deep, long runs of digits, Unicode letters, digits and
// blanks, NUL and other control characters, ill-formed UTF-8. The reader
// always answers an expression or one of its messages, the expression is
// canonical, and the tokenizer and parser never crash on the same texts
// unrestricted in length.
TEST(ExprParse, FuzzHostileTexts) {
  // Many pieces are broken on purpose: open quotes and calls, unmatched runs of brackets, and
  // bytes that are no valid UTF-8, such as a lone \xc3 or an encoded surrogate. Joined at random
  // they also form readable formulas.
  static const char* const kPieces[] = {
      "x", "y", "z", "t", "e", "pi", "2", "0", "1.5", "1e5", "1e400", "0x1F", "_", "+", "-", "*", "/", "**", "^",
      "(", ")", "[", "]", "{", "}", ",", ".", ":", "=", ":=", "sin", "sin**2(", "ln", "sqrt", "log(0)", "lambda",
      "if", "else", "not", "in", "for", "'", "\"", "'''", "\\", "\n", "\r", "\t", " ", "#", "j", "~", "<", "!=",
      "\xcf\x80", "\xce\xb8", "\xc2\xb2", "\xc2\xb3", "\xc2\xb7", "\xc3\x97", "\xe2\x88\x92", "\xd9\xa3",
      "\xe3\x80\x80", "\xc2\xa0", "\xc3\xa9", "\xf0\x9f\x98\x80", "\xff", "\xc3", "\xed\xa0\x80",
      "(((((((((((((((((((((", ")))))))))))))))))))))", "9999999999999999999999999999999", "1/(x-x)",
      "2**64", "2**65", "**-", "e-", "1_0", "x y", "xyz", "()", "f(", "*x",
  };
  // The standard fixes the output of this generator for a given seed, while the library's
  // distributions may differ between implementations. Drawing with % therefore gives the same
  // texts on each platform, and a failing round can be repeated.
  std::mt19937_64 rng(57);
  const std::size_t piece_count = std::size(kPieces);
  // Matched as prefixes, because several messages go on with a quoted text or name. A new message
  // of the reader must be added here, or the fuzz run reports it as unrecognised.
  const std::string_view known[] = {
      "the expression is missing or too long", "cannot read the expression ", "the expression is too complex",
      "unknown name ", "unsupported syntax in ", "division by zero in the expression",
      "exponents are limited to 64 in size", "the expression is undefined"};
  for (int round = 0; round < 4000; ++round) {
    std::string text;
    // Zero pieces is possible and gives the empty text, which must be answered with the message
    // for a missing expression.
    const std::size_t pieces = rng() % 40;
    for (std::size_t i = 0; i < pieces; ++i) {
      const std::uint64_t r = rng() % 100;
      // Of 100 draws about 85 take a piece, 10 a single ASCII byte and 5 a code point below
      // U+3000, so that most texts stay close to formulas and some still hold stray characters.
      if (r < 85) {
        text += kPieces[rng() % piece_count];
      } else if (r < 95) {
        text += static_cast<char>(rng() % 128);  // NUL and control characters too
      } else {
        append_utf8(text, static_cast<char32_t>(rng() % 0x3000));
      }
    }
    TextResult<Expr> e = expr_parse(text, py_repr);
    if (e.ok()) {
      EXPECT_TRUE(expr_is_canonical_tree(e.value())) << py_repr(text);
      continue;
    }
    bool recognised = false;
    for (std::string_view k : known) recognised = recognised || e.message().starts_with(k);
    EXPECT_TRUE(recognised) << py_repr(text) << ": " << e.message();
  }
  // The same pieces without the reader's length limit, straight to the
  // tokenizer and parser, and the long texts the limit refuses.
  for (int round = 0; round < 100; ++round) {
    std::string text;
    // Up to 1999 pieces, far beyond what expr_parse accepts. The result is discarded, as the only
    // demand is that the call returns.
    const std::size_t pieces = rng() % 2000;
    for (std::size_t i = 0; i < pieces; ++i) text += kPieces[rng() % piece_count];
    (void)tree_of(text);
  }
  // The last three texts are exactly 300 characters, so they pass the length limit and take their
  // nesting through the whole reader. The longer ones are stopped by that limit in read() and
  // reach the tokenizer only through tree_of.
  const std::string hostile[] = {
      std::string(100000, '('), std::string(50000, '(') + std::string(50000, ')'),
      std::string(100000, '1'), "1." + std::string(100000, '5'), std::string(100000, '\0'),
      std::string(100000, 'x'), "'" + std::string(100000, '\\'), std::string(300, '('),
      std::string(150, '(') + std::string(150, ')'), std::string(299, '-') + "x",
  };
  for (const std::string& text : hostile) {
    (void)tree_of(text);
    const std::string message = read(text);
    // Both outcomes of read(), a printed expression or a message, must have some text, so an empty
    // string would mean a failure without a reason.
    EXPECT_FALSE(message.empty());
  }
}

}  // namespace
}  // namespace zu::test
