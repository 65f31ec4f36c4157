//===- json_test.cpp - Tests of JSON reading and writing ------------------===//

#include <cmath>
#include <limits>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "zu/base/json.h"

namespace zu {
namespace {

// Reads a text that the caller expects to be valid. A failed read is recorded without ending the
// test, and the caller then goes on with a default-constructed value, so value() is taken only
// from a successful read and error() only from a failed one.
JsonValue parse_ok(std::string_view text, const JsonReadOptions& opts = {}) {
  JsonRead r = json_parse(text, opts);
  EXPECT_TRUE(r.ok()) << text << ": " << (r.ok() ? "" : json_error_text(r.error()));
  return r.ok() ? r.value() : JsonValue();
}

// Number texts and member order survive a read and a write unchanged.
TEST(Json, RoundTripKeepsNumberTextsAndOrder) {
  // These texts are already in the Spaced layout, one space after each comma and colon, so each
  // serves as both input and expected output.
  const char* spaced[] = {
      R"({"b": 2.50, "a": 1e400})",
      R"([-0, 1E+2, -0.0e-0, 0.10, 123456789012345678901234567890, 5e-324])",
      R"({"z": {"y": [true, false, null, "s"], "x": {}}, "w": []})",
      R"("")",
      R"(-12.5E-3)",
  };
  for (const char* text : spaced) {
    JsonValue v = parse_ok(text);
    EXPECT_EQ(json_write(v, JsonLayout::Spaced), text);
    // The second trip goes through the default layout, so equality here shows that the values do
    // not depend on the layout they were written in.
    JsonValue again = parse_ok(json_write(v));
    EXPECT_EQ(again, v) << text;
  }
  // White space between tokens is dropped, while 2.50 keeps its final zero because a number is
  // written from its stored text, not from a converted value.
  EXPECT_EQ(json_write(parse_ok(R"( { "b" : 2.50 ,"a":1e400 } )")), R"({"b":2.50,"a":1e400})");

  JsonValue v = parse_ok(R"({"b": 2.50, "a": 1e400})");
  // Fatal on a wrong count, since the next line indexes the members.
  ASSERT_EQ(v.members().size(), 2u);
  EXPECT_EQ(v.members()[0].key, "b");
  EXPECT_EQ(v.find("b")->number_text(), "2.50");
  EXPECT_EQ(v.find("a")->number_text(), "1e400");
  EXPECT_EQ(v.find("c"), nullptr);
}

// Files that people read: one member a line, two spaces a level.
TEST(Json, IndentedLayout) {
  const struct {
    const char* text;
    const char* indented;
  } cases[] = {
#include "data/json_indented_cases.inc"
  };
  // Each included row pairs a text in some layout with the exact Indented output.
  for (const auto& c : cases) EXPECT_EQ(json_write(parse_ok(c.text), JsonLayout::Indented), c.indented) << c.text;
}

// A repeated key keeps its first position and takes the last value, also in
// objects large enough to be indexed by hash.
TEST(Json, RepeatedKeysKeepLastValueInFirstPlace) {
  JsonValue v = parse_ok(R"({"a": 1, "b": 2, "a": 3})");
  EXPECT_EQ(json_write(v), R"({"a":3,"b":2})");

  // The loop writes k0 to k39, each followed by a comma, so the tail can be appended directly. Of
  // its three keys only "new" is not yet there, which makes 40 + 1 = 41 members, with "new" at
  // index 40.
  std::string big = "{";
  for (int i = 0; i < 40; ++i) big += "\"k" + std::to_string(i) + "\": " + std::to_string(i) + ", ";
  big += R"("k3": "again", "k39": null, "new": 1})";
  JsonValue w = parse_ok(big);
  ASSERT_EQ(w.members().size(), 41u);
  EXPECT_EQ(w.members()[3].key, "k3");
  EXPECT_EQ(w.members()[3].value.as_string(), "again");
  EXPECT_TRUE(w.members()[39].value.is_null());
  EXPECT_EQ(w.members()[40].key, "new");

  // Under Reject the second occurrence of a key is an error placed at its opening quote: in {"a":
  // 1, "a": 2} that is column 10.
  JsonReadOptions strict;
  strict.duplicates = DuplicateKeys::Reject;
  JsonRead r = json_parse(R"({"a": 1, "a": 2})", strict);
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(json_error_text(r.error()), R"(duplicate key "a" at line 1 column 10)");
  // The tail repeats k3 before k39, and reading stops at the first repeat, so k3 is the key named.
  JsonRead rb = json_parse(big, strict);
  ASSERT_FALSE(rb.ok());
  EXPECT_EQ(rb.error().description, R"(duplicate key "k3")");
}

// Hex digits of either case are read, and a surrogate pair becomes one character: d83d and de00
// give U+1F600, four bytes in UTF-8. The final é stands unescaped in the text and passes through
// as its two bytes.
TEST(Json, StringEscapes) {
  JsonValue v = parse_ok(R"("a\"\\\/\b\f\n\r\t\u00e9\u20AC\ud83d\ude00é")");
  EXPECT_EQ(v.as_string(), "a\"\\/\b\f\n\r\t\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\xC3\xA9");

  // The writer escapes only what JSON requires: the solidus and non-ASCII
  // characters stay as they are.
  std::string out;
  json_write_string(out, "q\"b\\\b\f\n\r\t\x01\x1f\x7f/\xC3\xA9");
  EXPECT_EQ(out, R"("q\"b\\\b\f\n\r\t\u0001\u001f)" "\x7f" R"(/)" "\xC3\xA9\"");
}

// The text is handed to the reader as a C string, so a row cannot hold a NUL byte.
struct ErrorCase {
  const char* text;
  const char* description;
  unsigned line;
  unsigned column;
};

// Each malformed text gives its description at the 1-based line and column
// of the fault, the column counted in characters.
TEST(Json, ErrorsCarryDescriptionLineAndColumn) {
  // A text that ends too soon is faulted one past its last character: "nul" gives column 4. A
  // wrong literal is faulted at its start, so "nulL" gives column 1, but a bad number at the
  // offending character, so "1.x" gives column 3. A lone surrogate points at the backslash of its
  // escape. In the row with é and €, the x is the eighth character though the eleventh byte.
  const ErrorCase cases[] = {
      {"", "unexpected end of text", 1, 1},
      {"   \n  ", "unexpected end of text", 2, 3},
      {"[1,]", "expected a JSON value", 1, 4},
      {"[1 2]", "expected ',' or ']' in an array", 1, 4},
      {"{\"a\" 1}", "expected ':' after an object key", 1, 6},
      {"{\"a\":1,}", "expected a string key in an object", 1, 8},
      {"{1:2}", "expected a string key in an object", 1, 2},
      {"{\"a\":1 \"b\":2}", "expected ',' or '}' in an object", 1, 8},
      {"[1,\n 2,\n  x]", "expected a JSON value", 3, 3},
      {"[1]\n x", "trailing characters after the JSON value", 2, 2},
      {"1 2", "trailing characters after the JSON value", 1, 3},
      {"01", "invalid number", 1, 2},
      {"-a", "invalid number", 1, 2},
      {"1.x", "invalid number", 1, 3},
      {"+1", "expected a JSON value", 1, 1},
      {".5", "expected a JSON value", 1, 1},
      {"1x", "invalid number", 1, 2},
      {"1.", "unexpected end of text", 1, 3},
      {"0.5.1", "invalid number", 1, 4},
      {"[1.5e+]", "invalid number", 1, 7},
      {"\"\\ud800", "unexpected end of text", 1, 8},
      {"\"\\ud800\\", "unexpected end of text", 1, 9},
      {"-", "unexpected end of text", 1, 2},
      {"[1e", "unexpected end of text", 1, 4},
      {"nul", "unexpected end of text", 1, 4},
      {"nulL", "expected a JSON value", 1, 1},
      {"NaN", "expected a JSON value", 1, 1},
      {"[truex]", "expected a JSON value", 1, 2},
      {"\"ab", "unexpected end of text", 1, 4},
      {"\"a\x01\"", "control character in a string", 1, 3},
      {"\"a\nb\"", "control character in a string", 1, 3},
      {"\"\\x\"", "invalid escape in a string", 1, 3},
      {"\"\\u12g4\"", "invalid \\u escape in a string", 1, 6},
      {"\"\\ud800\"", "unpaired surrogate in a \\u escape", 1, 2},
      {"\"\\ude00\"", "unpaired surrogate in a \\u escape", 1, 2},
      {"\"\\ud800\\u0041\"", "unpaired surrogate in a \\u escape", 1, 2},
      {"\"\xff\"", "invalid UTF-8 in a string", 1, 2},
      {"\"\xc0\xaf\"", "invalid UTF-8 in a string", 1, 2},        // overlong "/"
      {"\"\xed\xa0\x80\"", "invalid UTF-8 in a string", 1, 2},    // encoded surrogate
      {"\"\xe2\x82\"", "invalid UTF-8 in a string", 1, 2},        // cut short
      {"{\"\xc3\xa9\xe2\x82\xac\": x}", "expected a JSON value", 1, 8},
      {"\xef\xbb\xbf{}", "expected a JSON value", 1, 1},          // no byte-order mark
  };
  for (const ErrorCase& c : cases) {
    JsonRead r = json_parse(c.text);
    ASSERT_FALSE(r.ok()) << c.text;
    // Compares description, line and column together, so a right message at a wrong place also
    // fails.
    EXPECT_EQ(r.error(), (JsonError{c.description, c.line, c.column})) << "text: " << c.text << "\ngot: "
                                                                     << json_error_text(r.error());
  }
  EXPECT_EQ(json_error_text({"expected a JSON value", 3, 7}), "expected a JSON value at line 3 column 7");
}

// Depth 128 is the last accepted. With 129 openers the error falls on the opener that crosses the
// bound, hence column 129.
TEST(Json, NestingAndSizeAreBounded) {
  std::string ok_depth = std::string(128, '[') + std::string(128, ']');
  EXPECT_TRUE(json_parse(ok_depth).ok());
  std::string too_deep = std::string(129, '[') + std::string(129, ']');
  JsonRead r = json_parse(too_deep);
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error(), (JsonError{"nesting deeper than 128 levels", 1, 129}));
  // A huge run of openers stops at the bound instead of exhausting the stack.
  std::string flood(1 << 20, '{');
  EXPECT_FALSE(json_parse(std::string(1 << 20, '[')).ok());
  JsonRead rf = json_parse(R"({"a":)" + flood);
  ASSERT_FALSE(rf.ok());

  // The limit counts bytes of the whole text: [1,2,3] has 7 and passes, [1,2,3,4] has 9 and does
  // not.
  JsonReadOptions small;
  small.max_bytes = 8;
  EXPECT_TRUE(json_parse("[1,2,3]", small).ok());
  JsonRead rs = json_parse("[1,2,3,4]", small);
  ASSERT_FALSE(rs.ok());
  EXPECT_EQ(rs.error().line, 0u);
  EXPECT_EQ(json_error_text(rs.error()), "JSON text longer than 8 bytes");
}

// Values from 1e-5 up to below 1e16 are written out in full, with ".0" after whole numbers; the
// rows beyond either end take an exponent, signed but not padded with zeros. Negative zero loses
// its sign.
TEST(Json, DoubleText) {
  // Digits are the shortest that read back as the same double, and the closest among those.
  // 12345678901234567e1 is stored as 123456789012345664; ending in 660 is off by 4 and in 670 by
  // 6, so the text has ...4566e+17.
  const struct {
    double x;
    const char* text;
  } rows[] = {
      {0.0, "0.0"},          {-0.0, "0.0"},        {3.0, "3.0"},
      {-3.0, "-3.0"},        {1e15, "1000000000000000.0"}, {1e16, "1e+16"},
      {2.5, "2.5"},          {123.456, "123.456"}, {0.1, "0.1"},
      {1e-5, "0.00001"},     {-1.5e-5, "-0.000015"}, {1e-6, "1e-6"},
      {1.5e20, "1.5e+20"},   {1e300, "1e+300"},    {5e-7, "5e-7"},
      {1.25e-7, "1.25e-7"},  {1.0 / 3, "0.3333333333333333"},
      {1234567890123456.8, "1234567890123456.8"}, {12345678901234567e1, "1.2345678901234566e+17"},
      {5e-324, "5e-324"},    {1.7976931348623157e308, "1.7976931348623157e+308"},
  };
  for (const auto& row : rows) {
    std::string t = json_double_text(row.x);
    EXPECT_EQ(t, row.text);
    EXPECT_TRUE(is_json_number_text(t)) << t;
  }
}

TEST(Json, NumberTextReading) {
  // The integer reader looks at the form, not the value: "3.0" and "1e2" are refused though whole,
  // while a leading plus is taken though JSON has none. One step past either end of the 64-bit
  // range gives no value instead of wrapping.
  const struct {
    const char* text;
    std::optional<std::int64_t> value;
  } ints[] = {
      {"3", 3},
      {"-0", 0},
      {"+5", 5},
      {"9223372036854775807", INT64_MAX},
      {"9223372036854775808", std::nullopt},
      {"-9223372036854775808", INT64_MIN},
      {"-9223372036854775809", std::nullopt},
      {"3.0", std::nullopt},
      {"1e2", std::nullopt},
      {"", std::nullopt},
      {"-", std::nullopt},
  };
  for (const auto& c : ints) EXPECT_EQ(json_number_to_i64(c.text), c.value) << c.text;

  const double inf = std::numeric_limits<double>::infinity();
  // Out of range is not a failure here: too large gives an infinity, too small a zero, both
  // keeping the sign. Range is judged on the whole number, not the exponent alone: "0.000001e310"
  // is 1e304 and finite, "0.000001e315" is 1e309 and infinite. A zero stays zero even with an
  // exponent too long for 64 bits.
  const struct {
    const char* text;
    double value;
  } doubles[] = {
      {"2.50", 2.5},       {"1e2", 100.0},          {"-0", -0.0},
      {"1e400", inf},      {"-1e400", -inf},        {"1e-400", 0.0},
      {"-1e-400", -0.0},   {"0e99999999999999999999", 0.0},
      {"1.7976931348623159e308", inf}, {"4.9e-324", 5e-324}, {"2e-324", 0.0},
      {"0.000001e310", 1e304}, {"0.000001e315", inf}, {"100000e-330", 0.0},
      {"9223372036854775808", 9223372036854775808.0},
  };
  for (const auto& c : doubles) {
    std::optional<double> d = json_number_to_double(c.text);
    ASSERT_TRUE(d.has_value()) << c.text;
    EXPECT_EQ(*d, c.value) << c.text;
    // Needed because -0.0 compares equal to 0.0, so the line above cannot tell them apart.
    EXPECT_EQ(std::signbit(*d), std::signbit(c.value)) << c.text;
  }
  // No value is kept for texts that are not numbers at all, including a point without digits after
  // it and a leading space, which is not skipped.
  EXPECT_FALSE(json_number_to_double("abc").has_value());
  EXPECT_FALSE(json_number_to_double("1.").has_value());
  EXPECT_FALSE(json_number_to_double(" 1").has_value());
}

}  // namespace
}  // namespace zu
