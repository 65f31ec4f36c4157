//===- str_test.cpp - Tests of the runtime's text methods -----------------===//

#include "zu/runtime/str.h"

#include <gtest/gtest.h>

#include "zu/runtime/repr.h"

namespace zu {
namespace {

PyValue S(std::string_view s) { return make_str(s); }
PyValue I(std::int64_t i) { return PyValue::from_int(i); }

// The repr of a call's value, or "Kind: message" of its error.
std::string call(std::string_view self, std::string_view name, std::vector<PyValue> args = {}) {
  // Success and failure are folded into one string, so a table can expect either in the same
  // column. A str result carries its quotes and escapes, which keeps "'1'" apart from the integer
  // "1".
  PyResult r = str_method(S(self), name, args);
  if (!r.ok()) return std::string(error_kind_name(r.error().kind)) + ": " + r.error().message;
  return value_repr(r.value());
}

// The receiver is a C string and ends at its first NUL byte, so a row cannot test text with a NUL
// inside.
struct Row {
  const char* self;
  const char* name;
  std::vector<PyValue> args;
  const char* expected;  // repr of the result, or "Kind: message"
};

// EXPECT lets the later rows run after a mismatch. The receiver is printed through str_repr so
// that control characters show up as escapes in the failure text.
void run(const std::vector<Row>& rows) {
  for (const Row& r : rows) {
    EXPECT_EQ(call(r.self, r.name, r.args), r.expected) << r.name << " on " << str_repr(r.self);
  }
}

// Case conversion uses the full mappings; title splits at single spaces only.
TEST(PyStr, CaseMapping) {
  // Some literals are split, as in "\x9f" "e", because a hex escape takes in each hex digit that
  // follows it. In the title rows a letter after a hyphen, tab or apostrophe stays lower case:
  // "wide", "cd" and "neil".
  run({
      {"stra\xc3\x9f" "e", "upper", {}, "'STRASSE'"},
      {"\xc3\x9f", "upper", {}, "'SS'"},
      {"\xc3\x80" "B", "lower", {}, "'\xc3\xa0" "b'"},
      {"\xce\x9f\xce\x94\xce\x9f\xce\xa3", "lower", {}, "'\xce\xbf\xce\xb4\xce\xbf\xcf\x82'"},  // final sigma
      {"hello  w\xc3\xb6rld-wide", "title", {}, "'Hello  W\xc3\xb6rld-wide'"},
      {"1st place", "title", {}, "'1st Place'"},
      {"", "title", {}, "''"},
      {" aB\tcD", "title", {}, "' Ab\\tcd'"},
      {"o'NEIL", "title", {}, "\"O'neil\""},
  });
}

// Whitespace is str.isspace()'s: White_Space and U+001C..U+001F; chars
// strips any order from the ends.
TEST(PyStr, Strip) {
  // With a chars argument each end is trimmed until a character outside the set: "xyaxyb yx" loses
  // "xy" on the left and "yx" on the right, and the space stops the right side, leaving "axyb ".
  // An empty set strips nothing, which differs from passing no argument. Set members are whole
  // characters, so the two bytes of an accented letter go together.
  run({
      {"\t\xc2\xa0 x y\xe3\x80\x80", "strip", {}, "'x y'"},
      {"\x1c\x1dx\x1e\x1f", "strip", {}, "'x'"},
      {"\x1fx", "lstrip", {}, "'x'"},
      {"x\x1c", "rstrip", {}, "'x'"},
      {"\xe1\xa0\x8ex", "strip", {}, "'\xe1\xa0\x8ex'"},  // U+180E is no longer white space
      {"  x  ", "lstrip", {}, "'x  '"},
      {"  x  ", "rstrip", {}, "'  x'"},
      {"xyaxyb yx", "strip", {S("xy")}, "'axyb '"},
      {"xyax", "lstrip", {S("yx")}, "'ax'"},
      {"ab  ", "rstrip", {S("")}, "'ab  '"},
      {"\xc3\xa9" "a\xc3\xa9", "strip", {S("\xc3\xa9")}, "'a'"},
      {"xx", "strip", {S("x")}, "''"},
      {"x", "strip", {I(1)}, "Type: a str is required"},
  });
}

TEST(PyStr, SplitAndJoin) {
  // Without a separator, runs of white space count as one cut and empty fields are dropped; with
  // one, empty fields stay, so "a,,b" gives three parts. An empty separator cuts around each
  // character and leaves an empty part at both ends. The join rows iterate a str by characters and
  // a dict by keys, and a non-str item is a Type error.
  run({
      {" a  b ", "split", {}, "['a', 'b']"},
      {"", "split", {}, "[]"},
      {" \t\xe2\x80\x83 ", "split", {}, "[]"},
      {"a\x1c" "b\x1f", "split", {}, "['a', 'b']"},
      {"a,,b", "split", {S(",")}, "['a', '', 'b']"},
      {",a,", "split", {S(",")}, "['', 'a', '']"},
      {"ab", "split", {S("")}, "['', 'a', 'b', '']"},
      {"abc", "split", {S("x")}, "['abc']"},
      {"a::b::c", "split", {S("::"), I(1)}, "['a', 'b', 'c']"},  // no limit is read
      {",", "join", {make_list({S("a"), S("b")})}, "'a,b'"},
      {",", "join", {make_list({S("a"), I(1)})}, "Type: a str is required"},
      {",", "join", {S("xyz")}, "'x,y,z'"},
      {",", "join", {make_list({})}, "''"},
      {",", "join", {make_dict({{S("k"), I(1)}})}, "'k'"},
      {",", "join", {I(3)}, "Type: object is not iterable"},
      {",", "join", {}, "Type: join"},
      {"a", "split", {I(1)}, "Type: a str is required"},
  });
}

TEST(PyStr, Replace) {
  // Matches are taken left to right without overlap, and inserted text is not searched again:
  // "aaaa" with "aa" gives "xx". An empty pattern matches before each character and at the end, so
  // a two-byte letter gets two dashes, not three.
  run({
      {"aaa", "replace", {S("a"), S("bb")}, "'bbbbbb'"},
      {"aaaa", "replace", {S("aa"), S("x")}, "'xx'"},
      {"ab", "replace", {S(""), S("-")}, "'-a-b-'"},
      {"\xc3\xa9", "replace", {S(""), S("-")}, "'-\xc3\xa9-'"},
      {"abab", "replace", {S("a"), S("c"), I(1)}, "'cbcb'"},  // a count is not read
      {"ab", "replace", {S("a")}, "Type: missing argument"},
  });
}

// Positions are characters; a start past the end finds nothing.
TEST(PyStr, FindIndexCount) {
  // A negative start counts from the end and stops at 0: on "abc", -1 starts at 2 and -10 at 0.
  // The empty string is found at start 3, the length, but not at 4. None means 0 and True means 1,
  // while a float is refused even when whole. Counting the empty string gives one more than the
  // characters left: 4 from the beginning, 3 from start 1.
  run({
      {"abc", "find", {S("b")}, "1"},
      {"abc", "find", {S("c"), I(-1)}, "2"},
      {"abc", "find", {S("a"), I(-10)}, "0"},
      {"abc", "find", {S("c"), I(4)}, "-1"},
      {"abc", "find", {S(""), I(3)}, "3"},
      {"abc", "find", {S("a"), PyValue::none()}, "0"},
      {"abc", "find", {S("b"), PyValue::from_bool(true)}, "1"},
      {"abc", "find", {S("a"), PyValue::from_bool(true)}, "-1"},
      {"abc", "find", {S("a"), PyValue::from_float(1.0)}, "Type: an integer is required"},
      {"abc", "find", {S("a"), int_normalize(mpz_class("99999999999999999999"))},
       "Unsupported: an integer beyond 64 bits"},
      {"\xc3\xa9" "b", "find", {S("b")}, "1"},
      {"\xc3\xa9" "b\xc3\xa9" "b", "find", {S("b"), I(2)}, "3"},
      {"abc", "index", {S("z")}, "Value: substring not found"},
      {"abc", "index", {S("a"), I(5)}, "Value: substring not found"},
      {"abc", "index", {S("c")}, "2"},
      {"abc", "count", {S("")}, "4"},
      {"abc", "count", {S(""), I(1)}, "3"},
      {"abc", "count", {S("a"), I(9)}, "0"},
      {"aaaa", "count", {S("aa")}, "2"},
      {"abc", "find", {}, "Type: missing argument"},
  });
}

TEST(PyStr, Padding) {
  // The sign counts towards the zfill width and stays in front: "-42" to 5 gives "-0042". When
  // center has an odd amount of fill, the spare character goes left for an odd width and right for
  // an even one: "ab" in 5 gets two on the left, "abc" in 6 gets one. Only the first character of
  // a longer fill is used, and an empty fill means a space.
  run({
      {"-42", "zfill", {I(5)}, "'-0042'"},
      {"+7", "zfill", {I(3)}, "'+07'"},
      {"42", "zfill", {I(1)}, "'42'"},
      {"42", "zfill", {I(-3)}, "'42'"},
      {"\xc3\xa9", "zfill", {I(3)}, "'00\xc3\xa9'"},
      {"", "zfill", {I(2)}, "'00'"},
      {"42", "zfill", {}, "Type: zfill"},
      {"42", "zfill", {S("5")}, "Type: an integer is required"},
      {"ab", "center", {I(5)}, "'  ab '"},
      {"abc", "center", {I(6), S("*")}, "'*abc**'"},
      {"abc", "center", {I(8), S("*")}, "'**abc***'"},
      {"ab", "center", {I(6)}, "'  ab  '"},
      {"ab", "ljust", {PyValue::from_bool(true)}, "'ab'"},
      {"ab", "ljust", {I(4), S("")}, "'ab  '"},
      {"ab", "rjust", {I(4), S("xyz")}, "'xxab'"},
      {"ab", "rjust", {I(4), S("\xc3\xa9")}, "'\xc3\xa9\xc3\xa9" "ab'"},
      {"ab", "rjust", {I(-4)}, "'ab'"},
      {"ab", "center", {}, "Type: width"},
      {"ab", "ljust", {PyValue::from_float(3.0)}, "Type: an integer is required"},
      {"ab", "ljust", {int_normalize(mpz_class("99999999999999999999"))}, "Unsupported: an integer beyond 64 bits"},
      {"ab", "ljust", {I(3), I(1)}, "Type: a str is required"},
  });
}

// Character classes decide on Unicode properties; digits are ASCII only.
TEST(PyStr, Predicates) {
  // Empty text answers False in these rows, except for isascii. The case tests need at least one
  // cased letter, so "123" is not upper, while "ABC1" is, since the digit is ignored.
  run({
      {"0123", "isdigit", {}, "True"},
      {"\xc2\xb2", "isdigit", {}, "False"},
      {"\xd9\xa3", "isdigit", {}, "False"},  // ARABIC-INDIC DIGIT THREE
      {"", "isdigit", {}, "False"},
      {"", "isascii", {}, "True"},
      {"a\x7f", "isascii", {}, "True"},
      {"\xc3\xa9", "isascii", {}, "False"},
      {"\xc3\xa9t\xc3\xa9", "isalpha", {}, "True"},
      {"a1", "isalpha", {}, "False"},
      {"", "isalpha", {}, "False"},
      {"ABC1", "isupper", {}, "True"},
      {"123", "isupper", {}, "False"},
      {"ABc", "isupper", {}, "False"},
      {"\xc3\x89T\xc3\x89", "isupper", {}, "True"},
      {"abc1", "islower", {}, "True"},
      {"aBc", "islower", {}, "False"},
      {"", "islower", {}, "False"},
      {" \t\n\xc2\x85\xe3\x80\x80", "isspace", {}, "True"},
      {"", "isspace", {}, "False"},
      {"\x1c\x1d\x1e\x1f", "isspace", {}, "True"},  // as CPython: not White_Space, but str.isspace()
      {"\xe2\x80\x8b", "isspace", {}, "False"},  // U+200B ZERO WIDTH SPACE
      {"a", "casefold", {}, "Unsupported: str.casefold"},
      {"a", "startswith", {S("a")}, "Unsupported: str.startswith"},
  });
}

// Invalid UTF-8 never makes a method read past the text or loop.
TEST(PyStr, InvalidUtf8IsWalkedSafely) {
  // The samples are a lone lead byte, a cut three-byte sequence, two bytes that UTF-8 does not
  // use, an encoded surrogate and a code point above U+10FFFF.
  const char* bad[] = {"\xc3", "a\xe2\x82", "\xff\xfe", "\xed\xa0\x80", "\xf4\x90\x80\x80"};
  for (const char* s : bad) {
    for (const char* name : {"upper", "lower", "title", "strip", "split", "isalpha", "isspace", "isupper"}) {
      // Only success is checked here; the test below pins the resulting texts.
      EXPECT_TRUE(str_method(S(s), name, {}).ok()) << name;
    }
    EXPECT_TRUE(str_method(S(s), "find", std::vector<PyValue>{S("a"), I(1)}).ok());
    EXPECT_TRUE(str_method(S(s), "center", std::vector<PyValue>{I(9)}).ok());
  }
  // The text is three bytes long, with its second character at byte 2. Positions out of range are
  // clamped to the ends: 9 gives 3 and -2 gives 0.
  EXPECT_EQ(utf8_offset_of_char("\xc3\xa9" "a", 1), 2u);
  EXPECT_EQ(utf8_offset_of_char("\xc3\xa9" "a", 9), 3u);
  EXPECT_EQ(utf8_offset_of_char("\xc3\xa9" "a", -2), 0u);
  EXPECT_EQ(utf8_chars_before("\xc3\xa9" "a", 2), 1);
}

// Ill-formed UTF-8 reads as one U+FFFD per maximal subpart, as CPython's
// bytes.decode("utf-8", "replace") and as input coercion reads it: the
// overlong C0 80 is two characters, not a NUL.
TEST(PyStr, IllFormedUtf8IsOneReplacementPerMaximalSubpart) {
  run({
      {"\xc0\x80", "center", {I(4)}, "' \xef\xbf\xbd\xef\xbf\xbd '"},
      {"\xc0\x80", "strip", {}, "'\xef\xbf\xbd\xef\xbf\xbd'"},
      {"\xc0\x80", "isspace", {}, "False"},
      {"\xc0\x80" "a", "find", {S("a")}, "2"},
      {"\xe2\x82" "a", "find", {S("a")}, "1"},  // a cut sequence is one character
      {"\xed\xa0\x80" "a", "find", {S("a")}, "3"},  // a surrogate is three
      {"\xf4\x90\x80\x80" "a", "zfill", {I(6)}, "'0\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd" "a'"},
  });
  // C0 cannot begin a valid sequence, so it stands alone with width 1. E2 82 is the start of a
  // valid three-byte sequence, so both bytes form one character of width 2.
  EXPECT_EQ(utf8_char_width("\xc0\x80", 0), 1u);
  EXPECT_EQ(utf8_char_width("\xe2\x82" "a", 0), 2u);
  // The three bytes of the cut four-byte sequence are one character, which puts "a" at byte 3.
  EXPECT_EQ(utf8_offset_of_char("\xf0\x9f\x98" "ab", 1), 3u);
}

}  // namespace
}  // namespace zu
