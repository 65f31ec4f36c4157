//===- bool_readers_test.cpp - Tests of the figures' Boolean assignment readers --===//

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "zu/figures/bool_readers.h"

namespace zu::figures {
namespace {

// The words an accepted list's spans cover, in order.
std::vector<std::string> value_words(const std::string& text) {
  // Stays empty when the list is refused. The end of a span is exclusive: in "a=1, b=true; C:F"
  // the word true has the span 7 to 11, hence a length of 4.
  std::vector<std::string> out;
  if (const auto list = parse_bool_assignments(text))
    for (const BoolAssignment& a : *list) out.push_back(text.substr(a.value_start, a.value_end - a.value_start));
  return out;
}

// An assignment list of exactly n bytes: "a=1" padded with spaces.
std::string padded(std::size_t n) { return "a=1" + std::string(n - 3, ' '); }

// The last two rows fix the length limit at 400 bytes. They differ only in trailing spaces, which
// are separators, so nothing but the length can cause the refusal of the second.
TEST(FigureBoolReaders, AssignmentListsTable) {
  const struct {
    std::string text;
    std::optional<std::vector<std::string>> names;  // none: refused
  } cases[] = {
      {"a=1, b=true; C:F", std::vector<std::string>{"a", "b", "C"}},
      {"x = T", std::vector<std::string>{"x"}},
      {"a=1;", std::vector<std::string>{"a"}},
      {"_x1 :\tfalse\n", std::vector<std::string>{"_x1"}},
      {"a=1 b=0 c=1 d=0 e=1 f=0", std::vector<std::string>{"a", "b", "c", "d", "e", "f"}},
      {"a=1 b=0 c=1 d=0 e=1 f=0 g=1", std::nullopt},  // seven
      {"a=1 a=0", std::nullopt},                       // repeated name
      {"a=1 A=0", std::vector<std::string>{"a", "A"}},  // names are case-sensitive
      {"a=yes", std::nullopt},
      {"a=1b=0", std::nullopt},  // the value word is 1b
      {"a=", std::nullopt},
      {"a", std::nullopt},
      {"a 1", std::nullopt},
      {"1=a", std::nullopt},
      {"a=_1", std::nullopt},
      {" , ;\n", std::nullopt},  // separators only
      {"", std::nullopt},
      {"a=1\vb=0", std::nullopt},  // a vertical tab is no separator
      {padded(400), std::vector<std::string>{"a"}},
      {padded(401), std::nullopt},
  };
  for (const auto& c : cases) {
    const auto list = parse_bool_assignments(c.text);
    // Must come before *c.names is read: once both sides agree and the list is present, the
    // expected names are present too. Being fatal, it ends the test at the first row that
    // disagrees.
    ASSERT_EQ(list.has_value(), c.names.has_value()) << c.text;
    if (!list) continue;
    std::vector<std::string> names;
    for (const BoolAssignment& a : *list) names.push_back(a.name);
    EXPECT_EQ(names, *c.names) << c.text;
  }
  // The table above checks names only; these two lines check the value spans, with and without
  // spaces around the sign.
  EXPECT_EQ(value_words("a=1, b=true; C:F"), (std::vector<std::string>{"1", "true", "F"}));
  EXPECT_EQ(value_words("x = T"), (std::vector<std::string>{"T"}));
}

TEST(FigureBoolReaders, FormulasTable) {
  // The variables are distinct and sorted, while occurrences counts each use: "B or A or B" gives
  // A and B but 3 occurrences. Constants such as TRUE or 1 count as neither. A refused row has 0
  // occurrences, a number the loop does not compare.
  const struct {
    std::string text;
    std::optional<std::vector<std::string>> variables;
    std::size_t occurrences;
  } cases[] = {
      {"a & b", std::vector<std::string>{"a", "b"}, 2},
      {"B or A or B", std::vector<std::string>{"A", "B"}, 3},
      {"a", std::nullopt, 0},  // no operator
      {"not a", std::vector<std::string>{"a"}, 1},
      {"a b and", std::vector<std::string>{"a", "b"}, 2},  // lexical only
      {"TRUE and x", std::vector<std::string>{"x"}, 1},
      {"p -> q", std::vector<std::string>{"p", "q"}, 2},
      {"p => q", std::vector<std::string>{"p", "q"}, 2},
      {"p <=> q", std::vector<std::string>{"p", "q"}, 2},
      {"p <-> q", std::vector<std::string>{"p", "q"}, 2},
      {"p - q", std::nullopt, 0},
      {"a <= b", std::nullopt, 0},
      {"a < b", std::nullopt, 0},
      {"x1 xor x2", std::vector<std::string>{"x1", "x2"}, 2},
      {"1 and 2", std::nullopt, 0},
      {"a and 10", std::nullopt, 0},
      {"a and 1.0", std::nullopt, 0},
      {"a and 1a", std::nullopt, 0},
      {"(a and 1) or (0", std::vector<std::string>{"a"}, 1},  // parentheses need not balance
      {"true and false", std::nullopt, 0},
      {"a and b and c and d and e and f and g", std::nullopt, 0},
      {"a and b and c and d and e and f", std::vector<std::string>{"a", "b", "c", "d", "e", "f"}, 6},
      {"a \xe2\x88\xa7 \xc2\xac b", std::vector<std::string>{"a", "b"}, 2},        // a ∧ ¬ b
      {"a\xe3\x80\x80\xe2\x8a\x95\xc2\xa0" "b", std::vector<std::string>{"a", "b"}, 2},  // ideographic and no-break spaces
      {"a * b", std::nullopt, 0},
      {"a, b", std::nullopt, 0},
      {"\xc3\xa9 and b", std::nullopt, 0},  // a letter outside ASCII
      {"a and \xff", std::nullopt, 0},      // not UTF-8
      {"", std::nullopt, 0},
      {"a&" + std::string(398, ' '), std::vector<std::string>{"a"}, 1},
      {"a&" + std::string(399, ' '), std::nullopt, 0},
  };
  for (const auto& c : cases) {
    const auto scan = eval_bool_formula(c.text);
    ASSERT_EQ(scan.has_value(), c.variables.has_value()) << c.text;
    // Refused rows end here, before the scan and the expected variables are dereferenced.
    if (!scan) continue;
    EXPECT_EQ(scan->variables, *c.variables) << c.text;
    // Only the number of occurrences is compared here; their positions are the subject of
    // OccurrenceSpans.
    EXPECT_EQ(scan->occurrences.size(), c.occurrences) << c.text;
  }
}

// The spans cover each occurrence as written, in text order.
TEST(FigureBoolReaders, OccurrenceSpans) {
  // The names start at bytes 0, 10 and 17. The words or and not lie between them and must not
  // appear as occurrences.
  const std::string text = "Bb or not a_1 or Bb";
  const auto scan = eval_bool_formula(text);
  ASSERT_TRUE(scan);
  const std::vector<VariableOccurrence> expected = {{0, 2, "Bb"}, {10, 13, "a_1"}, {17, 19, "Bb"}};
  // Comparing whole vectors checks count, order, both offsets and name at once. Ends are
  // exclusive, so a_1 covers bytes 10 to 12 and has the end 13.
  EXPECT_EQ(scan->occurrences, expected);
  // Bb is listed once although it occurs twice. It also sorts before a_1, since capitals precede
  // small letters in ASCII.
  EXPECT_EQ(scan->variables, (std::vector<std::string>{"Bb", "a_1"}));
}

} // namespace
} // namespace zu::figures
