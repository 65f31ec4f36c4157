//===- tokens_test.cpp - Tests of the question tokenizer ------------------===//
//
// The question tokenizer and the core range of a question, against a second
// implementation of the same rules in CPython (data/tokenize_cases.py): the
// worked examples first, then ill-formed text, Unicode case and white
// space, and a few hundred random texts.
#include "zu/reader/tokens.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

namespace zu {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

struct ExpectedToken {
  TokenKind kind;
  std::string_view raw;
  std::string_view text;
  double value;
  bool spaced;
};

struct TokenizeCase {
  std::string_view input;
  std::size_t core_start;
  std::size_t core_end;
  // A list, not a vector: the table is then built by the compiler, with no
  // start-up code for its thousands of entries.
  std::initializer_list<ExpectedToken> tokens;
};

#include "data/tokenize_cases.inc"

std::string show(std::string_view s) {
  std::string out;
  for (unsigned char c : s) {
    if (c >= 0x20 && c < 0x7F) {
      out += static_cast<char>(c);
    } else {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02X", c);
      out += buf;
    }
  }
  return out;
}

bool same_value(double a, double b) { return (std::isnan(a) && std::isnan(b)) || a == b; }

TEST(ReaderTokens, TableOfCases) {
  for (const TokenizeCase& c : kTokenizeCases) {
    SCOPED_TRACE(show(c.input));
    const std::vector<Token> got = tokenize_question(c.input);
    ASSERT_EQ(got.size(), c.tokens.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
      SCOPED_TRACE(i);
      const ExpectedToken& want = c.tokens.begin()[i];
      EXPECT_EQ(got[i].kind, want.kind);
      EXPECT_EQ(got[i].raw, want.raw);
      EXPECT_EQ(got[i].text, want.text);
      EXPECT_TRUE(same_value(got[i].value, want.value)) << got[i].value << " vs " << want.value;
      EXPECT_EQ(got[i].spaced, want.spaced);
    }
    EXPECT_EQ(question_core(got), (CoreRange{c.core_start, c.core_end}));
  }
}

// Only the first 2000 characters are read and 400 tokens made: 500 one-letter
// words (999 characters) stop at 400, and a character past the 2000th is
// never seen even when it would close a list.
// A line break or a tab in the white space before a token marks it: the
// statement before it ends there. A blank, a no-break space or the text's
// start does not, and "∗" and "∙" are products as "×" is.
TEST(ReaderTokens, LineStarts) {
  const struct {
    const char* text;
    const char* starts;  // one character a token: '|' for a line start, '.' for none
  } cases[] = {
      {"a = 1\nb = 2", "...|.."},
      {"a\tb", ".|"},
      {"a\r\n b", ".|"},
      {"\na b", ".."},
      {"a \u00A0b", ".."},
      {"a\u2028b", ".|"},
      {"2 \u2217 3", "..."},
  };
  for (const auto& c : cases) {
    std::string got;
    for (const Token& t : tokenize_question(c.text)) got += t.line_start ? '|' : '.';
    EXPECT_EQ(got, c.starts) << c.text;
  }
  EXPECT_EQ(tokenize_question("2 \u2217 3")[1].raw, "*");
  EXPECT_EQ(tokenize_question("2\u22193")[1].raw, "*");
}

TEST(ReaderTokens, Limits) {
  std::string words;
  for (int i = 0; i < 500; ++i) words += i ? " a" : "a";
  ASSERT_EQ(words.size(), 999u);
  EXPECT_EQ(tokenize_question(words).size(), 400u);

  std::string wide(1999, ' ');
  wide = "[" + wide + "]";  // the "]" is character 2001
  const std::vector<Token> cut = tokenize_question(wide);
  ASSERT_EQ(cut.size(), 1u);
  EXPECT_EQ(cut[0].kind, TokenKind::symbol);
  EXPECT_EQ(cut[0].raw, "[");

  // Characters, not bytes: 2000 two-byte letters are one word.
  std::string greek;
  for (int i = 0; i < 2100; ++i) greek += "\u03B1";
  const std::vector<Token> one = tokenize_question(greek);
  ASSERT_EQ(one.size(), 1u);
  EXPECT_EQ(one[0].raw.size(), 4000u);
}

TEST(ReaderTokens, CoreOfEmptyAndTrailingMarks) {
  EXPECT_EQ(question_core({}), (CoreRange{0, 0}));
  const std::vector<Token> t = tokenize_question("What is?");
  EXPECT_EQ(question_core(t), (CoreRange{2, 2}));
  const std::vector<Token> core = core_tokens("Please find the flow rate?");
  ASSERT_EQ(core.size(), 2u);
  EXPECT_EQ(core[0].text, "flow");
  EXPECT_EQ(core[1].text, "rate");
}

// A number too large for a double is infinite, and one too small is zero;
// 100 KB of digits is read only up to the 2000th character.
TEST(ReaderTokens, NumberValues) {
  EXPECT_EQ(tokenize_question("1e999")[0].value, kInf);
  EXPECT_EQ(tokenize_question("1e-999")[0].value, 0.0);
  const std::vector<Token> digits = tokenize_question(std::string(100000, '7'));
  ASSERT_EQ(digits.size(), 1u);
  EXPECT_EQ(digits[0].raw.size(), 2000u);
  EXPECT_EQ(digits[0].value, kInf);
}

} // namespace
} // namespace zu
