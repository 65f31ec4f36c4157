//===- coerce_test.cpp - Tests of input coercion by type ------------------===//

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "zu/engine/coerce.h"
#include "zu/base/num.h"

namespace zu {
namespace {

// [SECTION] Helpers: given values, inputs and a readable form of results

EngineValue T(const char* s) { return EngineValue::text(s); }
// An integer and a float of the same value are different inputs: as a boolean, 1 is accepted and
// 1.0 refused. Tests must choose between this helper and the next one with care.
EngineValue I(std::int64_t i) { return EngineValue::int_value(i); }
EngineValue F(double x) { return EngineValue::float_value(x); }
// A raw JSON value, not converted as a request would convert it.
EngineValue J(const char* json) {
  // A text that does not parse fails the test and gives a default value, so the remaining rows
  // still run.
  JsonRead r = json_parse(json);
  EXPECT_TRUE(r.ok()) << json;
  return r.ok() ? EngineValue(r.value()) : EngineValue();
}

// Uses the repr form of each number, so 1 shows as 1.0 and an empty list as []. The expected texts
// below rely on this layout.
std::string numbers(const std::vector<double>& xs) {
  std::string out = "[";
  for (std::size_t i = 0; i < xs.size(); ++i) out += (i ? ", " : "") + float_repr(xs[i]);
  return out + "]";
}

// One line per result: "Integer 7", "Vector [1.0, 2.0]", "Edges A>B:4.0 B>C:4.0",
// "refused: <message>" or "not coercible".
std::string show(const CoerceResult& r) {
  // The refusal is looked for first, because only when it is absent does the result hold a
  // TypedValue. A refusal without a message is shown as "not coercible", which keeps it apart from
  // one with an empty message.
  if (const auto* refusal = std::get_if<CoerceRefusal>(&r))
    return refusal->message ? "refused: " + *refusal->message : "not coercible";
  const TypedValue& v = std::get<TypedValue>(r);
  if (const auto* x = std::get_if<TypedValue::Number>(&v.v)) return "Number " + float_repr(x->value);
  if (const auto* x = std::get_if<TypedValue::Integer>(&v.v)) return "Integer " + std::to_string(x->value);
  if (const auto* x = std::get_if<TypedValue::Text>(&v.v)) return "Text <" + x->value + ">";
  if (const auto* x = std::get_if<TypedValue::Boolean>(&v.v)) return x->value ? "Boolean true" : "Boolean false";
  if (const auto* x = std::get_if<TypedValue::Vector>(&v.v)) return "Vector " + numbers(x->values);
  if (const auto* x = std::get_if<TypedValue::Matrix>(&v.v)) {
    std::string out = "Matrix";
    for (const auto& row : x->rows) out += " " + numbers(row);
    return out;
  }
  // Edges is what remains after the six tests above. A further alternative added to TypedValue
  // would make std::get throw here, so it needs its own line before this one. The weight is
  // printed only when the edge has one: A>B:4.0 against A>B.
  std::string out = "Edges";
  for (const Edge& e : std::get<TypedValue::Edges>(v.v).edges)
    out += " " + e.from + ">" + e.to + (e.weight ? ":" + float_repr(*e.weight) : "");
  return out;
}

// Sets only the symbol and the type. Limits, bounds and choices keep their defaults, and a test
// that needs them sets them on the result.
CapabilityInput input(const char* symbol, const char* type) {
  CapabilityInput in;
  in.symbol = symbol;
  in.type = type;
  return in;
}

struct Row {
  EngineValue given;
  std::string expected;
};

// Runs every row against one input description. A mismatch is reported with the declared type and
// the given value, as the rows have no names of their own.
void check(const CapabilityInput& in, const std::vector<Row>& rows) {
  for (const Row& row : rows)
    EXPECT_EQ(show(coerce_input(in, row.given)), row.expected) << in.type << " given " << plain_value_text(row.given);
}

// [SECTION] The seven types

// "text": kept unchanged, characters counted against the length limits.
TEST(Coerce, Text) {
  // Both limits are inclusive: two and three characters pass, one and four are refused. Nothing is
  // trimmed before counting, so " ab" has three characters and keeps its space.
  CapabilityInput in = input("s", "text");
  in.min_length = 2;
  in.max_length = 3;
  check(in, {
                {T("ab"), "Text <ab>"},
                {T(" ab"), "Text < ab>"},
                {T("a"), "refused: s: needs at least 2 entries, got 1"},
                {T("\xC3\xA9"), "refused: s: needs at least 2 entries, got 1"},  // one character, two bytes
                // Ill-formed UTF-8: one character per maximal subpart, as str methods count.
                {T("\xC0\x80"), "Text <\xC0\x80>"},  // overlong NUL: two characters
                {T("\xE2\x82"), "refused: s: needs at least 2 entries, got 1"},  // cut: one
                {T("\xED\xA0\x80\x80"), "refused: s: allows at most 3 entries, got 4"},  // surrogate: three, stray: one
                {T("abcd"), "refused: s: allows at most 3 entries, got 4"},
                {J(R"("a")"), "Text <a>"},  // a JSON string skips the length checks
                {I(5), "refused: s: expected text, got 5"},
                {J("null"), "refused: s: expected text, got None"},
                {J(R"(["ab"])"), "refused: s: expected text, got ['ab']"},
            });
}

// "choice": trimmed, compared without case, answered as declared.
TEST(Coerce, Choice) {
  // The answer is the declared spelling and not the given one: "SQUARE" and " Square " both give
  // "Square". A refusal lists the choices in declared order and quotes the given text untrimmed.
  CapabilityInput in = input("shape", "choice");
  in.choices = {"strip", "Square", "circular"};
  check(in, {
                {T(" Square "), "Text <Square>"},
                {T("SQUARE"), "Text <Square>"},
                {T("square"), "Text <Square>"},
                {T("oval"), "refused: shape: one of strip, Square, circular; got 'oval'"},
                {I(1), "refused: shape: one of strip, Square, circular; got 1"},
            });
  // Choices are compared as text, not as numbers. The integer 2 reads as "2" and matches, while
  // the float reads as "2.0" and matches nothing, although the values are equal.
  CapabilityInput numbered = input("n", "choice");
  numbered.choices = {"1", "2"};
  check(numbered, {{I(2), "Text <2>"}, {F(2.0), "refused: n: one of 1, 2; got 2.0"}});
  // With no choices declared even an empty text is refused, and the list in the message is empty.
  check(input("c", "choice"), {{T(""), "refused: c: one of ; got ''"}});
}

// "boolean": JSON booleans and the words true/yes/1, false/no/0.
TEST(Coerce, Boolean) {
  // Texts are trimmed and compared without case. The integer 1 passes because it reads as the word
  // "1"; the float reads as "1.0", which is no such word. Short forms such as "y" are not
  // accepted.
  check(input("b", "boolean"), {
                                   {J("true"), "Boolean true"},
                                   {J("false"), "Boolean false"},
                                   {T("Yes"), "Boolean true"},
                                   {T(" no "), "Boolean false"},
                                   {T("TRUE"), "Boolean true"},
                                   {I(1), "Boolean true"},
                                   {T("0"), "Boolean false"},
                                   {F(1.0), "refused: b: expected true or false, got 1.0"},
                                   {T("y"), "refused: b: expected true or false, got 'y'"},
                                   {J("null"), "refused: b: expected true or false, got None"},
                               });
}

// "integer": whole numbers written exactly, then the bounds.
TEST(Coerce, Integer) {
  // Integer text is read exactly, down to the lowest 64-bit value, and commas and underscores are
  // dropped without a check of their places, so "1,0,0" is 100. Other numbers go by value: "12.0"
  // and "1e3" pass, 2.5 does not. Floats pass up to 9007199254740992, which is 2^53, since beyond
  // it a double cannot hold every whole number. true is refused and not read as 1. A given text is
  // quoted as it stands, while a JSON integer too large for 64 bits shows as 1e+20.
  check(input("n", "integer"),
        {
            {I(7), "Integer 7"},
            {J("7"), "Integer 7"},
            {J("-0"), "Integer 0"},
            {J("2.0"), "Integer 2"},
            {T("1,000"), "Integer 1000"},
            {T("1_000"), "Integer 1000"},
            {T("\xE2\x88\x92" "5"), "Integer -5"},
            {T(" +12 "), "Integer 12"},
            {T("-9223372036854775808"), "Integer -9223372036854775808"},
            {T("12.0"), "Integer 12"},
            {T("1e3"), "Integer 1000"},
            {F(3.0), "Integer 3"},
            {F(9007199254740992.0), "Integer 9007199254740992"},
            {F(-9007199254740992.0), "Integer -9007199254740992"},
            {F(9007199254740994.0), "refused: n: expected a whole number written exactly, got 9007199254740994.0"},
            {T("2.5"), "refused: n: expected a whole number written exactly, got '2.5'"},
            {F(2.5), "refused: n: expected a whole number written exactly, got 2.5"},
            {F(1e16), "refused: n: expected a whole number written exactly, got 1e+16"},
            {T("99999999999999999999"), "refused: n: expected a whole number written exactly, got '99999999999999999999'"},
            {J("99999999999999999999"), "refused: n: expected a whole number written exactly, got 1e+20"},
            {J("true"), "refused: n: expected a whole number, got True"},
            {T("abc"), "refused: n: 'abc' is not a number"},
            {T("1,0,0"), "Integer 100"},
            {T("inf"), "refused: n: 'inf' is not a finite number"},
            {J("null"), "refused: n: None is not a number"},
        });
  // The bounds are inclusive, so 1 and 1000000 themselves pass. The message gives the bound as its
  // declared text, but the given number with six significant digits: 1234567 appears as
  // 1.23457e+06.
  CapabilityInput bounded = input("n", "integer");
  bounded.min = Bound{1, "1"};
  bounded.max = Bound{1e6, "1000000"};
  check(bounded, {
                     {I(0), "refused: n: must be at least 1, got 0"},
                     {I(1), "Integer 1"},
                     {I(1000000), "Integer 1000000"},
                     {I(1234567), "refused: n: must be at most 1000000, got 1.23457e+06"},
                 });
  // The bound is compared as it is and not rounded to an integer first: 2 lies below 2.5 and is
  // refused, and 3 is the first that passes.
  CapabilityInput fractional = input("n", "integer");
  fractional.min = Bound{2.5, "2.5"};
  check(fractional, {{I(2), "refused: n: must be at least 2.5, got 2"}, {I(3), "Integer 3"}});
}

// "vector": text split into numbers, or a JSON list; then the length limits.
TEST(Coerce, Vector) {
  // Here a comma separates, so "1,000" is the two numbers 1 and 0, where an integer input would
  // read 1000. A text inside a JSON list is read as a number, but a JSON string in place of the
  // list is not coercible. An object is walked by its keys, so {"a": 1} fails on 'a'. With no
  // minimum length an empty text is a valid empty vector.
  check(input("v", "vector"),
        {
            {T("1, 2, 3"), "Vector [1.0, 2.0, 3.0]"},
            {T("[1 2 3]"), "Vector [1.0, 2.0, 3.0]"},
            {T("1;2;3"), "Vector [1.0, 2.0, 3.0]"},
            {J(R"([1, "2", 3.5])"), "Vector [1.0, 2.0, 3.5]"},
            {T("1,000"), "Vector [1.0, 0.0]"},
            {T("\xE2\x88\x92" "1.5\t2e3"), "Vector [-1.5, 2000.0]"},
            {T(""), "Vector []"},
            {T("[]"), "Vector []"},
            {I(5), "not coercible"},
            {J(R"("1, 2")"), "not coercible"},
            {J("null"), "not coercible"},
            {J("[1, [2]]"), "refused: v: [2] is not a number"},
            {J("[true]"), "refused: v: expected a number, got True"},
            {J(R"({"a": 1})"), "refused: v: 'a' is not a number"},
            {J("[1e999]"), "refused: v: 1e999 is not a number"},  // quoted as written
            {T("1, inf"), "refused: v: 'inf' is not a finite number"},
            {T("1, x"), "refused: v: 'x' is not a number"},
        });
  // The limits count the numbers read, not characters, and hold for text and JSON lists alike. "1
  // 2 3 4" has seven characters but is refused for four entries.
  CapabilityInput limited = input("v", "vector");
  limited.min_length = 2;
  limited.max_length = 3;
  check(limited, {
                     {T("1"), "refused: v: needs at least 2 entries, got 1"},
                     {T("1 2 3 4"), "refused: v: allows at most 3 entries, got 4"},
                     {J("[1, 2]"), "Vector [1.0, 2.0]"},
                 });
}

// "matrix": rows of numbers, rectangular, the first row not empty.
TEST(Coerce, Matrix) {
  const std::string two_by_two = "Matrix [1.0, 2.0] [3.0, 4.0]";
  // One message serves rows of unequal length, no rows at all and an empty first row, so an empty
  // matrix is refused even where no limits are declared.
  const std::string not_rectangular = "refused: m: expected a rectangular matrix (rows of equal length)";
  // Text may give its rows by ";" or by inner brackets, and empty rows between or after semicolons
  // are dropped. A string used as a JSON row is taken character by character, so "12" is the row
  // 1, 2. In "[[1 2]x[3 4]]" the x keeps the brackets from ending a row; the text is then split at
  // the blanks only, and the middle piece "2]x[3" is the one refused.
  check(input("m", "matrix"), {
                                  {T("1 2; 3 4"), two_by_two},
                                  {T("[[1, 2], [3, 4]]"), two_by_two},
                                  {T("[[1 2] [3 4]]"), two_by_two},
                                  {T("[[1, 2],[3, 4]]"), two_by_two},
                                  {T("1 2;;3 4;"), two_by_two},
                                  {J("[[1, 2], [3, 4]]"), two_by_two},
                                  {J(R"(["12", "34"])"), two_by_two},
                                  {T("5"), "Matrix [5.0]"},
                                  {T("1 2; 3"), not_rectangular},
                                  {T(""), not_rectangular},
                                  {T("[[]]"), not_rectangular},
                                  {J("[]"), not_rectangular},
                                  {J("[[], [1]]"), not_rectangular},
                                  {T("1 x; 3 4"), "refused: m: 'x' is not a number"},
                                  {T("[[1 2]x[3 4]]"), "refused: m: '2]x[3' is not a number"},
                                  {J("5"), "not coercible"},
                                  {J("[5]"), "not coercible"},
                              });
}

// "edges": text read with the two edge forms, or JSON lists of items.
TEST(Coerce, Edges) {
  // A last part that looks like a number is the weight, and one that does not turns the edge into
  // two names: "A-B x" goes from "A-B" to "x". "1.2.3" looks enough like a weight to be tried, and
  // is refused as a number. In JSON, a string item gives one name per character, so "AB" is A to
  // B, and the weight "2,5" loses its comma and becomes 25. Either every edge has a weight or none
  // has.
  check(input("e", "edges"),
        {
            {T("A-B 4; B-C 2.5"), "Edges A>B:4.0 B>C:2.5"},
            {T("A\xE2\x80\x93" "B, B\xE2\x80\x93" "C"), "Edges A>B B>C"},  // en dash
            {T("A B; B C"), "Edges A>B B>C"},
            {T("A - B 1e3;"), "Edges A>B:1000.0"},
            {T("A-B \xE2\x88\x92" "2"), "Edges A>B:-2.0"},  // minus sign
            {T("A B -2"), "Edges A>B:-2.0"},
            {T("A-B x"), "Edges A-B>x"},  // not a weight: read as two names
            {T(" ; ,"), "Edges"},
            {T(""), "Edges"},
            {T("A-B 4; B-C"), "refused: e: give a weight for every edge or for none"},
            {T("A-B-C"), "refused: e: cannot read the edge 'A-B-C'; write 'A-B 4' or 'A B 4'"},
            {T("A B C D"), "refused: e: cannot read the edge 'A B C D'; write 'A-B 4' or 'A B 4'"},
            {T("A-B 1.2.3"), "refused: e: '1.2.3' is not a number"},
            {J(R"([["A", "B", 4]])"), "Edges A>B:4.0"},
            {J(R"([["A", "B", "2,5"]])"), "Edges A>B:25.0"},
            {J(R"([["A"]])"), "refused: e: each edge is (u, v) or (u, v, weight); got ['A']"},
            {J(R"([["A", "B", 1, 2]])"), "refused: e: each edge is (u, v) or (u, v, weight); got ['A', 'B', 1, 2]"},
            {J(R"([[" ", "B"]])"), "refused: e: an edge needs two node names; got [' ', 'B']"},
            {J(R"([["A", "B", true]])"), "refused: e: expected a number, got True"},
            {J(R"(["AB", "BC"])"), "Edges A>B B>C"},
            {J(R"([[1, 2]])"), "Edges 1>2"},
            {J("5"), "not coercible"},
            {J("[5]"), "not coercible"},
        });
  // The limits count edges, not nodes or characters: three edges pass and the fourth is refused.
  // The empty text reads without error as no edges, so it is the minimum of 1 that refuses it.
  CapabilityInput limited = input("e", "edges");
  limited.min_length = 1;
  limited.max_length = 3;
  check(limited, {
                     {T(""), "refused: e: needs at least 1 entries, got 0"},
                     {T("A B; B C; C D; D A"), "refused: e: allows at most 3 entries, got 4"},
                     {T("A B; B C; C D"), "Edges A>B B>C C>D"},
                 });
}

// Declared types outside the seven, "number" included, are refused.
TEST(Coerce, UnknownTypes) {
  // The type is matched exactly, so "Text" is not "text". The values given here would suit a
  // number or a text input, which shows that the refusal comes from the type alone.
  EXPECT_EQ(show(coerce_input(input("x", "number"), I(1))), "refused: x: unknown input type 'number'");
  EXPECT_EQ(show(coerce_input(input("x", ""), I(1))), "refused: x: unknown input type ''");
  EXPECT_EQ(show(coerce_input(input("x", "Text"), T("a"))), "refused: x: unknown input type 'Text'");
}

// [SECTION] The shared steps

// number_from_value over every kind of given value.
TEST(Coerce, NumberFromValue) {
  // The rows pair the same number given in two ways. As JSON, 1e999 is "not a number"; as text it
  // is "not a finite number", like inf and nan. Grouping commas, the minus sign U+2212 and outer
  // blanks are accepted in text, but a unit after the number is not. Booleans are refused with a
  // message of their own.
  struct Case {
    EngineValue given;
    std::string expected;  // the number's repr, or the message
  } cases[] = {
      {I(-3), "-3.0"},
      {F(2.5), "2.5"},
      {J("2.50"), "2.5"},
      {J("1e999"), "x: 1e999 is not a number"},  // beyond the double range, quoted as written
      {T("1,000.5"), "1000.5"},
      {T("\xE2\x88\x92" "2"), "-2.0"},
      {J(R"(" 7 ")"), "7.0"},
      {T("1e999"), "x: '1e999' is not a finite number"},
      {T("nan"), "x: 'nan' is not a finite number"},
      {F(std::numeric_limits<double>::infinity()), "x: inf is not a finite number"},
      {J("false"), "x: expected a number, got False"},
      {J("null"), "x: None is not a number"},
      {J("[]"), "x: [] is not a number"},
      {J("{}"), "x: {} is not a number"},
      {T(""), "x: '' is not a number"},
      {T("3 m"), "x: '3 m' is not a number"},
  };
  for (const Case& c : cases) {
    TextResult<double> r = number_from_value(c.given, "x");
    // A single expected text serves both outcomes: the repr of the number on success, the message
    // on failure. The name "x" passed above comes back at the front of each message.
    EXPECT_EQ(r.ok() ? float_repr(r.value()) : r.message(), c.expected) << plain_value_text(c.given);
  }
}

TEST(Coerce, PlainValueText) {
  // A given text is shown bare, without quotes or escapes, even when it holds a quote itself.
  EXPECT_EQ(plain_value_text(T("it's")), "it's");
  EXPECT_EQ(plain_value_text(I(-4)), "-4");
  EXPECT_EQ(plain_value_text(F(0.1)), "0.1");
  // Inside a list, and for a JSON string by itself, texts are quoted. JSON words take their Python
  // names, None and True, and 1.50 is shown by its value as 1.5, although writing it as JSON would
  // keep the zero.
  EXPECT_EQ(plain_value_text(J(R"(["a", null, true, 1.50])")), "['a', None, True, 1.5]");
  EXPECT_EQ(plain_value_text(J(R"("a")")), "'a'");
}

TEST(Coerce, SplitListText) {
  using V = std::vector<std::string>;
  // One pair of outer brackets is removed, and only as a pair: "[" alone stays a piece, and
  // "[[1]]" leaves "[1]". Commas, semicolons and white space, the em space included, all separate,
  // and empty pieces between them are dropped, so "1;2,,3" has three.
  struct Case {
    const char* text;
    V pieces;
  } cases[] = {
      {"1, 2, 3", {"1", "2", "3"}},
      {" [1 2 3] ", {"1", "2", "3"}},
      {"1;2,,3", {"1", "2", "3"}},
      {"a\xE2\x80\x83" "b", {"a", "b"}},  // em space
      {"[", {"["}},
      {"[]", {}},
      {"[[1]]", {"[1]"}},
      {"", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(split_list_text(c.text), c.pieces) << c.text;
}

TEST(Coerce, SplitMatrixRows) {
  using V = std::vector<std::string>;
  // Rows are not trimmed, hence the blank before "3 4"; splitting into numbers removes it later.
  // Text that begins with two or more brackets is split where "]" meets "[", with blanks or one
  // comma between. With a single bracket only ";" splits, and the bracket stays in the row. Rows
  // of nothing but blanks are dropped.
  struct Case {
    const char* text;
    V rows;
  } cases[] = {
      {"1 2; 3 4", {"1 2", " 3 4"}},
      {"1 2;; 3 4; ", {"1 2", " 3 4"}},
      {"[[1, 2], [3, 4]]", {"1, 2", "3, 4"}},
      {"[[1 2] [3 4]]", {"1 2", "3 4"}},
      {"[[1 2]\n,\n[3 4]]", {"1 2", "3 4"}},
      {"[[1 2]] x [[3]]", {"1 2]] x [[3"}},  // "]" not followed by "[" stays
      {"[[[1]]]", {"1"}},
      {"[[]]", {}},
      {"[1 2; 3]", {"[1 2", " 3]"}},  // one bracket: rows by ";"
      {"", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(split_matrix_rows(c.text), c.rows) << c.text;
}

TEST(Coerce, EdgeItems) {
  // Prints "none" when there are no items to take and an empty text for an empty list, so the two
  // cases stay distinct. Each item stands in its own angle brackets, which shows where one ends.
  auto shown = [](const std::optional<std::vector<EngineValue>>& items) {
    if (!items) return std::string("none");
    std::string out;
    for (const EngineValue& v : *items) out += "<" + plain_value_text(v) + ">";
    return out;
  };
  // A text is taken apart by characters, not bytes: the two bytes C3 A9 below make a single item.
  EXPECT_EQ(shown(edge_items(T("AB"))), "<A><B>");
  EXPECT_EQ(shown(edge_items(T("\xC3\xA9x"))), "<\xC3\xA9><x>");
  // Each ill-formed subpart is one U+FFFD, as the str methods read it; the
  // overlong C0 80 is no NUL.
  EXPECT_EQ(shown(edge_items(T("\xC0\x80"))), "<\xEF\xBF\xBD><\xEF\xBF\xBD>");
  // The cut sequence E2 82 ends at the A and becomes one replacement character. The A must survive
  // as an item of its own and not be swallowed as a third byte.
  EXPECT_EQ(shown(edge_items(T("\xE2\x82" "A"))), "<\xEF\xBF\xBD><A>");
  EXPECT_EQ(shown(edge_items(J(R"("CD")"))), "<C><D>");
  // A list already consists of items, so its elements are given back as they are, the number 2
  // among them. Numbers and null have no items, and the absent result lets the caller tell them
  // from an empty list.
  EXPECT_EQ(shown(edge_items(J(R"(["A", 2])"))), "<A><2>");
  EXPECT_EQ(shown(edge_items(J("3"))), "none");
  EXPECT_EQ(shown(edge_items(I(3))), "none");
  EXPECT_EQ(shown(edge_items(J("null"))), "none");
}

TEST(Coerce, LooksLikeIntegerText) {
  // After an optional sign the text must start with a digit; commas and underscores may follow
  // anywhere, even at the end, so "1," passes and ",1" and "_1" do not. Outer blanks are ignored,
  // but an inner one is not. "1.0" and "1e3" are false here, though an integer input may still
  // accept such texts by their value.
  struct Case {
    const char* text;
    bool integer;
  } cases[] = {
      {"12", true},     {" -1,000 ", true}, {"+1_0", true},  {"\xE2\x88\x92" "3", true}, {"1,", true},
      {"", false},      {"-", false},       {",1", false},   {"1.0", false},              {"1e3", false},
      {"--1", false},   {"1 000", false},   {"x1", false},   {"_1", false},
  };
  for (const Case& c : cases) EXPECT_EQ(looks_like_integer_text(c.text), c.integer) << c.text;
}

}  // namespace
}  // namespace zu
