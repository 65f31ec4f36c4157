//===- re_test.cpp - Tests of the re module against CPython ---------------===//

#include "zu/runtime/re.h"

#include <gtest/gtest.h>

#include <random>
#include <thread>

#include "zu/base/utf8.h"
#include "zu/runtime/repr.h"

namespace zu {
namespace {

// One row of the generated table, filled by position, so the field order is part of the data
// format. For split, arg is not used. Only the sub branch of MatchesCPythonTable turns a failure
// into the bare word "error"; a failure of any other op is compared as the full text from shown().
struct ReCase {
  const char* pattern;
  int flags;
  const char* subject;
  const char* op;  // search, match, fullmatch, findall, split, sub
  int arg;         // pos; for sub the template's index in kReTemplates
  const char* expected;  // Python repr, or "error"
};
#include "data/re_cases.inc"
#include "data/re_unicode_classes.inc"

PyValue S(std::string_view s) { return make_str(s); }
PyValue I(std::int64_t i) { return PyValue::from_int(i); }

// Folds success and failure into one string, so a table row can expect either with a plain
// comparison. A value appears as its repr, which puts a str in quotes, and an error as its kind, a
// colon and its message.
std::string shown(const PyResult& r) {
  if (!r.ok()) return std::string(error_kind_name(r.error().kind)) + ": " + r.error().message;
  return value_repr(r.value());
}

// Only for patterns that are expected to compile; refusals are tested through call() or
// re_compile. The local result dies on return, so the reference depends on the cache of the
// calling thread and must not be passed to another one.
const PatternObj& compiled(std::string_view source, std::int64_t flags = 0) {
  PyResult r = re_compile(source, flags);
  EXPECT_TRUE(r.ok()) << source << ": " << shown(r);
  return r.value().as_pattern();  // the thread's cache keeps it alive
}

// ((start, end), groups) of a match, as the generator prints it.
std::string match_shape(const PyResult& r) {
  // None and errors have no span or groups, so they keep the plain form from shown(). A match of
  // (a)(b) on "ab" gives "((0, 2), ('a', 'b'))".
  if (!r.ok() || r.value().is_none()) return shown(r);
  const MatchObj& m = r.value().as_match();
  PyValue span = match_method(m, "span", {}).value();
  PyValue groups = match_method(m, "groups", {}).value();
  return value_repr(make_tuple({span, groups}));
}

// Every generated case agrees with CPython's re under the runtime's walks.
TEST(PyRe, MatchesCPythonTable) {
  // Counts the rows that ran, so that a table that came out empty or cut short fails below instead
  // of passing with nothing compared.
  int checked = 0;
  for (const ReCase& c : kReCases) {
    const PatternObj& p = compiled(c.pattern, c.flags);
    const PyValue subject = S(c.subject);
    const std::string op = c.op;
    std::string got;
    if (op == "search" || op == "match" || op == "fullmatch") {
      MatchMode mode = op == "search" ? MatchMode::Search : op == "match" ? MatchMode::Match : MatchMode::Fullmatch;
      // The mode is passed directly because re_call, which goes by name, refuses "fullmatch" (see
      // MatchModesAndPositions). This is how the table reaches that mode.
      got = match_shape(re_match_call(p, mode, subject, c.arg));
    } else if (op == "findall") {
      got = shown(re_findall(p, subject, c.arg));
    } else if (op == "split") {
      // A maxsplit of 0 sets no limit on the number of splits.
      got = shown(re_split(p, subject, 0));
    } else {
      PyResult r = re_sub(p, S(kReTemplates[c.arg]), subject);
      got = r.ok() ? value_repr(r.value()) : "error";
    }
    EXPECT_EQ(got, c.expected) << op << "(" << str_repr(c.pattern) << ", flags " << c.flags << ", "
                               << str_repr(c.subject) << ", " << c.arg << ")";
    ++checked;
  }
  EXPECT_GT(checked, 2000);
}

// Compiles and then dispatches by method name, with the arguments in Python's order. An error from
// either stage comes back in the same form, so a row need not say whether the pattern or the call
// is refused. The local p owns the pattern while the call runs.
std::string call(std::string_view pattern, std::string_view name, std::vector<PyValue> args,
                 std::int64_t flags = 0) {
  PyResult p = re_compile(pattern, flags);
  if (!p.ok()) return shown(p);
  return shown(re_call(p.value().as_pattern(), name, args));
}

// The rewritten constructs behave as in Python.
TEST(PyRe, Translation) {
  EXPECT_EQ(translate_pattern("a{,3}", 0).value(), "a{0,3}");
  EXPECT_EQ(translate_pattern("a{x}b{}c{,}d{1,2,3}", 0).value(), "a\\{x\\}b\\{\\}c\\{,\\}d\\{1,2,3\\}");
  // {5,2} has the form of a repeat, so the translation passes it on even though its bounds are
  // reversed. {3 has no closing brace, so its brace becomes a literal.
  EXPECT_EQ(translate_pattern("a{5,2}{3", 0).value(), "a{5,2}\\{3");
  // A "]" that comes first in a class, or right after "^", is a member and does not close the
  // class. It is escaped to keep that meaning, and so is a "[" inside a class.
  EXPECT_EQ(translate_pattern("[]a][^]b][a[]", 0).value(), "[\\]a][^\\]b][a\\[]");
  // The escaped "[" opens no class, so the \Z after it is still rewritten to \z. Inside a real
  // class the same two characters stay as they are.
  EXPECT_EQ(translate_pattern("\\[x]\\Z[\\Z]", 0).value(), "\\[x]\\z[\\Z]");
  // Without multiline, "$" holds at the very end and also before one final newline. That takes two
  // alternatives: x$ finds x in "x\n" but not in "x\ny", as the rows below check.
  EXPECT_EQ(translate_pattern("x$", 0).value(), "x(?:\\z|(?=\\n\\z))");
  // Under multiline "$" keeps its own meaning and is not expanded. Within a class it is a plain
  // character.
  EXPECT_EQ(translate_pattern("x$[$]", kReMultiline).value(), "x$[$]");
  // The two bytes of the character are copied together, so the repeat applies to the whole
  // character and not to its last byte.
  EXPECT_EQ(translate_pattern("\xc3\xa9{2}", 0).value(), "\xc3\xa9{2}");
  EXPECT_EQ(shown(translate_pattern("ab\\", 0).error()), "Other: re.error: bad escape (end of pattern)");

  // Runs such constructs through compile and findall, since a translated text that looks right
  // could still match differently.
  const struct {
    const char* pattern;
    const char* subject;
    const char* expected;  // findall
  } rows[] = {
      {"a{,3}", "aaaaa", "['aaa', 'aa']"},
      {"[]a]", "]xa", "[']', 'a']"},
      {"[^]a]", "]xa", "['x']"},
      {"[a[]", "[a", "['[', 'a']"},
      {"x}", "x}", "['x}']"},
      {"a{x}", "a{x}", "['a{x}']"},
      {"x$", "x\n", "['x']"},
      {"x$", "x\ny", "[]"},
      {"x\\Z", "x\n", "[]"},
      {"a\\\\", "a\\", "['a\\\\']"},
  };
  for (const auto& r : rows) {
    EXPECT_EQ(call(r.pattern, "findall", {S(r.subject)}), r.expected) << r.pattern;
  }
  EXPECT_EQ(call("a\\", "findall", {S("a")}), "Other: re.error: bad escape (end of pattern)");
}

// Inline flags hold where Python has them hold, and are refused where
// Python refuses them (the messages are CPython's, without the position).
TEST(PyRe, InlineFlagsAsInPython) {
  // Shared by the rows where something precedes the flags group. An anchor or a plain space is
  // enough to cause the error, while a comment group, another flags group, or a space skipped
  // under (?x) is not.
  const char* const not_at_start = "Other: re.error: global flags not at the start of the expression";
  const struct {
    const char* pattern;
    std::int64_t flags;
    const char* subject;
    const char* expected;  // findall
  } rows[] = {
      {"a(?i)b", 0, "ab", not_at_start},
      {"(a(?i)b)", 0, "ab", not_at_start},
      {"a|(?i)b", 0, "ab", not_at_start},
      {"^(?i)a", 0, "a", not_at_start},
      {"(?s:a)(?i)", 0, "a", not_at_start},
      {" (?i)a", 0, " a", not_at_start},
      {"(?i)(?m)A", 0, "a", "['a']"},
      {"(?#c)(?i)A", 0, "a", "['a']"},
      {"(?x) (?i)A", 0, "a", "['a']"},
      {"(?u)a", 0, "a", "['a']"},
      {"(?L)a", 0, "a", "Other: re.error: bad inline flags: cannot use 'L' flag with a str pattern"},
      {"(?i-i:a)", 0, "a", "Other: re.error: bad inline flags: flag turned on and off"},
      {"(?-i)a", 0, "a", "Other: re.error: missing :"},
      // re.ASCII is not offered, inline or as a flag.
      {"(?a)a", 0, "a", "Unsupported: re flags 256"},
      {"[\\d-z]", 0, "a", "Other: re.error: bad character range \\d-z"},
      {"[a-\\s]", 0, "a", "Other: re.error: bad character range a-\\s"},
      // Names, conditions and comments keep their letters under ignore-case.
      {"(?i)(?P<ix>i)(?P=ix)", 0, "iIi\xc4\xb1", "['i']"},
      {"(?i)(i)?(?(1)i|x)", 0, "iI X", "['i', '']"},
      {"(?x)[#i] # i", kReIgnoreCase, "#i\xc4\xb0 ", "['#', 'i', '\xc4\xb0']"},
      // Scoped flags, on and off.
      {"(?i:\xc4\xb0(?-i:i)\xc4\xb1)", 0, "iiI iII", "['iiI']"},
      {"(?i)i(?-i:i)", 0, "\xc4\xb1i \xc4\xb1I", "['\xc4\xb1i']"},
      {"(?x)(?i)i", 0, "\xc4\xb1", "['\xc4\xb1']"},
      {"(?i)(?x) i", 0, "\xc4\xb1", "['\xc4\xb1']"},
      // A "-" that is not a range stays a literal beside the added letters.
      {"(?i)[a-]", 0, "A-\xc4\xb0", "['A', '-']"},
      {"(?i)[-i]", 0, "-\xc4\xb0", "['-', '\xc4\xb0']"},
      {"(?i)\\111\\151", 0, "\xc4\xb1\xc4\xb0", "['\xc4\xb1\xc4\xb0']"},
      {"[^\\s\\S]", 0, "a ", "[]"},
      {"[\\s\\S]+", 0, "a\x1c", "['a\\x1c']"},
      // Verbose mode in Python skips only ASCII white space.
      {"(?x)a\xc2\x85" "b", 0, "a\xc2\x85" "b ab", "['a\xc2\x85" "b']"},
      {"a\xe2\x80\xa8" "b", kReVerbose, "a\xe2\x80\xa8" "b ab", "['a\xe2\x80\xa8" "b']"},
  };
  for (const auto& r : rows) {
    // Many rows turn on the letter i, whose class under ignore-case is i, I, U+0130 and U+0131. A
    // back-reference is narrower than a literal: (?i)i finds U+0131, but (?P=ix) does not accept
    // it for a captured i, hence a single result there. In the octal row, \111 is 64+8+1 = 73, the
    // letter I, and \151 is 64+40+1 = 105, the letter i.
    EXPECT_EQ(call(r.pattern, "findall", {S(r.subject)}, r.flags), r.expected) << r.pattern;
  }
}

// \s over every code point, and every case-insensitive class of Python's re,
// as CPython has them (data/re_unicode_classes.py).
TEST(PyRe, UnicodeClassesMatchCPython) {
  // Holds the code points in ascending order, so matches come out sorted and can be compared with
  // the tables directly. Surrogates are left out because UTF-8 cannot encode them, which leaves
  // 1114112 - 2048 = 1112064 characters.
  std::string every;
  for (char32_t c = 0; c < 0x110000; ++c) {
    if (c < 0xD800 || c > 0xDFFF) append_utf8(every, c);
  }
  const std::vector<char32_t> spaces(std::begin(kPyWhiteSpace), std::end(kPyWhiteSpace));
  // Spans are byte offsets into the subject, so each match is cut out and decoded to get
  // characters. For a pattern that takes one character, first and last are equal; for a run they
  // are its two ends.
  auto starts = [&](std::string_view pattern, std::int64_t flags) {
    std::vector<std::pair<char32_t, char32_t>> found;  // (first, last) character of each match
    Result<std::vector<GroupSpans>> r = re_collect_matches(compiled(pattern, flags), every);
    EXPECT_TRUE(r.ok()) << pattern;
    if (!r.ok()) return found;
    for (const GroupSpans& m : r.value()) {
      const std::vector<char32_t> cps =
          decode_utf8(std::string_view(every).substr(m[0].first, m[0].second - m[0].first));
      // front() and back() need a match that is not empty. The patterns passed in here each
      // consume at least one character.
      found.push_back({cps.front(), cps.back()});
    }
    return found;
  };
  for (const char* p : {"\\s", "[\\s]", "[^\\S]", "[\\s_]"}) {
    std::vector<char32_t> got;
    for (auto [first, last] : starts(p, 0)) got.push_back(first);
    // The underscore is in this class only to put a second member beside \s. It is removed so that
    // the same expected list serves all four patterns.
    if (std::string_view(p) == "[\\s_]") std::erase(got, U'_');
    EXPECT_EQ(got, spaces) << p;
    got.clear();
    // \s has no case variants, so ignoring case must neither add nor drop a character.
    for (auto [first, last] : starts(p, kReIgnoreCase)) got.push_back(first);
    if (std::string_view(p) == "[\\s_]") std::erase(got, U'_');
    EXPECT_EQ(got, spaces) << p << " ignoring case";
  }
  // The runs between white space characters.
  std::vector<std::pair<char32_t, char32_t>> runs;
  // The first code point not yet covered by a run or a space. With spaces 9 to 13 and then 28, the
  // first step adds the run 0 to 8, the next four add nothing because s equals next, and 28 adds
  // 14 to 27. The test s > next also keeps s - 1 from wrapping at 0.
  char32_t next = 0;
  for (char32_t s : spaces) {
    if (s > next) runs.push_back({next, s - 1});
    next = s + 1;
  }
  // The stretch after the last space. The surrogate gap does not split a run, since its neighbours
  // U+D7FF and U+E000 stand side by side in the subject.
  runs.push_back({next, 0x10FFFF});
  for (const char* p : {"\\S+", "[^\\s]+", "[\\S]+"}) EXPECT_EQ(starts(p, 0), runs) << p;

  // Each member of a class, as a literal, alone in a class or left out of a
  // negated one, finds exactly its class among all cased characters. Run on
  // a thread of its own so that its many patterns leave the cache with it.
  std::thread([] {
    // The table is flat, with a 0 after each class. Starting from one empty class, the input i, I,
    // 0, k, K, 0 gives {i, I}, {k, K} and an empty one opened by the last 0, which pop_back
    // removes. The table must therefore end in 0, or its last class would be lost.
    std::vector<std::vector<char32_t>> classes(1);
    std::string cased;
    for (char32_t c : kPyCaseClasses) {
      if (c == 0) {
        classes.emplace_back();
      } else {
        classes.back().push_back(c);
        append_utf8(cased, c);
      }
    }
    classes.pop_back();
    // Counted in characters, not bytes, to be comparable with cls.size() below.
    const std::size_t total = decode_utf8(cased).size();
    const PyValue subject = S(cased);
    for (const std::vector<char32_t>& cls : classes) {
      // Builds the repr of the list findall should return. The subject was filled in table order,
      // so the members of a class are found in the order they have in cls.
      std::string expected = "[";
      for (char32_t m : cls) {
        if (expected.size() > 1) expected += ", ";
        std::string one;
        append_utf8(one, m);
        expected += str_repr(one);
      }
      expected += "]";
      for (char32_t m : cls) {
        std::string lit;
        append_utf8(lit, m);
        const auto code = static_cast<std::uint32_t>(m);
        EXPECT_EQ(call(lit, "findall", {subject}, kReIgnoreCase), expected) << std::hex << code;
        EXPECT_EQ(call("(?i)" + lit, "findall", {subject}), expected) << std::hex << code;
        EXPECT_EQ(call("(?i:[" + lit + "])", "findall", {subject}), expected) << std::hex << code;
        // The complement check: the runs outside the class must add up to all characters but its
        // own. With 10 characters in total and a class of 2, the runs hold 8. A member that is
        // wrongly let through, or another character wrongly left out, changes the sum.
        PyResult others = re_findall(compiled("[^" + lit + "]+", kReIgnoreCase), subject, 0);
        ASSERT_TRUE(others.ok());
        std::size_t left = 0;
        for (const PyValue& run : others.value().as_list().items) left += decode_utf8(run.as_str()).size();
        EXPECT_EQ(left, total - cls.size()) << std::hex << code;
      }
    }
  }).join();
}

// Flags become an inline prefix; only I, M, S and X are accepted.
TEST(PyRe, FlagsAndCache) {
  // The flags are checked as a whole: -1 has the accepted bits set too, but is refused for the
  // others.
  EXPECT_EQ(shown(re_compile("a", 4)), "Unsupported: re flags 4");
  EXPECT_EQ(shown(re_compile("a", -1)), "Unsupported: re flags -1");
  EXPECT_EQ(call("straSSE", "findall", {S("STRAsse")}, kReIgnoreCase), "['STRAsse']");
  EXPECT_EQ(call("a.b", "findall", {S("a\nb")}, kReIgnoreCase | kReDotAll), "['a\\nb']");
  // A verbose pattern may end in a comment.
  EXPECT_EQ(call("\\d+  # digits", "match", {S("12x")}, kReVerbose), "<re.Match object; span=(0, 2), match='12'>");

  PyResult a = re_compile("(x)+", 0);
  PyResult b = re_compile("(x)+", 0);
  ASSERT_TRUE(a.ok() && b.ok());
  // Identity, not equality, shows that the second compile was served from the cache. The next
  // check shows that the flags are part of the key.
  EXPECT_TRUE(a.value().same_object(b.value()));
  EXPECT_FALSE(a.value().same_object(re_compile("(x)+", kReIgnoreCase).value()));
  EXPECT_EQ(value_repr(a.value()), "re.compile('(x)+')");
  EXPECT_EQ(a.value().as_pattern().group_count, 1u);

  // A refused pattern is refused again, each time.
  for (int i = 0; i < 2; ++i) {
    PyResult r = re_compile("(a", 0);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().kind, ErrorKind::Other);
    // Only the prefix is fixed here; the rest of the message may vary.
    EXPECT_EQ(r.error().message.rfind("re.error: ", 0), 0u) << r.error().message;
  }

  // Another thread has its own cache.
  PyValue other;
  // The value is assigned to a variable outside the thread, so the pattern stays alive after the
  // thread and its cache are gone.
  std::thread t([&] { other = re_compile("(x)+", 0).value(); });
  t.join();
  EXPECT_FALSE(a.value().same_object(other));
}

// findall and split take the subject first, then pos or maxsplit; sub takes the replacement first.
// A group that took no part is '' in findall and in a template, but None in split. A repl is
// examined only when there is a match, so \q or 5 does no harm when z is not found. \12 is read as
// group 12, not as group 1 followed by a 2.
TEST(PyRe, FindallSplitSub) {
  const struct {
    const char* pattern;
    const char* name;
    std::vector<PyValue> args;
    const char* expected;
  } rows[] = {
      {"x*", "findall", {S("axb")}, "['', 'x', '']"},
      {"x*", "findall", {S("axb"), I(1)}, "['x', '', '']"},
      {"x*", "findall", {S("axb"), I(99)}, "['']"},
      {"x*", "findall", {S("axb"), I(-5)}, "['', 'x', '']"},
      {"\\d", "findall", {S("a1b2")}, "['1', '2']"},
      {"(\\d)x", "findall", {S("1x2x")}, "['1', '2']"},
      {"(\\d)(x)?", "findall", {S("1x2")}, "[('1', 'x'), ('2', '')]"},
      {"[;,]\\s*", "split", {S("1, 2;3")}, "['1', '2', '3']"},
      {"(,)", "split", {S("a,b")}, "['a', ',', 'b']"},
      {"(x)|,", "split", {S("a,b")}, "['a', None, 'b']"},
      {",", "split", {S("a,b,c"), I(1)}, "['a', 'b,c']"},
      {",", "split", {S("a,b,c"), I(-1)}, "['a', 'b', 'c']"},
      {",", "split", {S("a,b,c"), PyValue::from_bool(true)}, "['a', 'b,c']"},
      {"(a)(b)?", "sub", {S("[\\2]"), S("ab a")}, "'[b] []'"},
      {"a", "sub", {S("\\g<0>\\g<0>"), S("bab")}, "'baab'"},
      {"(?P<n>a)", "sub", {S("<\\g<n>\\g<+1>\\g<01>>"), S("a")}, "'<aaa>'"},
      {"a", "sub", {S("\\."), S("a")}, "'\\\\.'"},
      {"a", "sub", {S("x\\"), S("a")}, "'x\\\\'"},
      {"a", "sub", {S("\\a\\f\\n\\r\\t\\v\\\\"), S("a")}, "'\\x07\\x0c\\n\\r\\t\\x0b\\\\'"},
      {"x*", "sub", {S("-"), S("abxd")}, "'-a-b-d-'"},
      {"\xc3\xa9", "sub", {S("e"), S("caf\xc3\xa9")}, "'cafe'"},
      // A template with an error, or a repl of another kind, over no match.
      {"z", "sub", {S("\\q\\g<x"), S("abc")}, "'abc'"},
      {"z", "sub", {I(5), S("abc")}, "'abc'"},
      {"a", "sub", {S("\\q"), S("a")}, "Other: re.error: bad escape \\q"},
      {"a", "sub", {S("\\g<x"), S("a")}, "Other: re.error: missing >"},
      {"a", "sub", {S("\\gx>"), S("a")}, "Other: re.error: missing <"},
      {"a", "sub", {S("\\g<>"), S("a")}, "Other: re.error: missing group name"},
      {"a", "sub", {S("\\g<nope>"), S("a")}, "Other: re.error: unknown group name 'nope'"},
      {"a", "sub", {S("\\g<99999999999999999999>"), S("a")},
       "Other: re.error: unknown group name '99999999999999999999'"},
      {"(a)", "sub", {S("\\2"), S("a")}, "Other: re.error: invalid group reference 2"},
      {"(a)", "sub", {S("\\12"), S("a")}, "Other: re.error: invalid group reference 12"},
      {"a", "sub", {I(5), S("a")}, "Type: repl must be a str or a function"},
  };
  for (const auto& r : rows) {
    EXPECT_EQ(call(r.pattern, r.name, r.args), r.expected) << r.pattern << " " << r.name;
  }
}

// A function repl gets each match; its result goes through str().
TEST(PyRe, SubWithFunction) {
  // Counts the calls to show that the function runs once for each match. It is captured by
  // reference, so f must not be used after this test returns.
  int calls = 0;
  PyValue f = make_function([&](std::span<const PyValue> args) -> PyResult {
    ++calls;
    return match_method(args[0].as_match(), "start", {});
  });
  // Positions are in characters: the two b's start at 1 and 2, though at bytes 2 and 3, as the
  // first letter takes two bytes. The ints returned become the text "12".
  EXPECT_EQ(call("b", "sub", {f, S("\xc3\xa9" "bb")}), "'\xc3\xa9" "12'");
  EXPECT_EQ(calls, 2);
  PyValue failing = make_function([](std::span<const PyValue>) -> PyResult { return value_error("no"); });
  EXPECT_EQ(call("b", "sub", {failing, S("b")}), "Value: no");
}

// pos moves the start of the search without cutting the subject: ^ still means the real start, so
// ^b fails at 1, while a lookbehind sees the character before pos. A pos past the end is taken as
// the end, so 99 on "ab" gives the span (2, 2). A bool counts as an integer, a float does not.
TEST(PyRe, MatchModesAndPositions) {
  const struct {
    const char* pattern;
    const char* name;
    std::vector<PyValue> args;
    const char* expected;
  } rows[] = {
      {"ab", "match", {S("xxab"), I(2)}, "<re.Match object; span=(2, 4), match='ab'>"},
      {"b", "match", {S("xxab"), I(2)}, "None"},
      {"b", "search", {S("xxab"), I(3)}, "<re.Match object; span=(3, 4), match='b'>"},
      {"$", "search", {S("ab"), I(99)}, "<re.Match object; span=(2, 2), match=''>"},
      {"b", "search", {S("\xc3\xa9" "b")}, "<re.Match object; span=(1, 2), match='b'>"},
      {"^b", "search", {S("ab"), I(1)}, "None"},
      {"(?<=a)b", "search", {S("ab"), I(1)}, "<re.Match object; span=(1, 2), match='b'>"},
      {"a", "match", {S("ba"), PyValue::from_bool(true)}, "<re.Match object; span=(1, 2), match='a'>"},
      {"a", "match", {S("ba"), PyValue::from_float(1.0)}, "Type: an integer is required"},
      {"a", "match", {S("ba"), int_normalize(mpz_class("99999999999999999999"))},
       "Unsupported: an integer beyond 64 bits"},
      {"a", "findall", {S("a"), S("1")}, "Type: an integer is required"},
      {"a", "search", {}, "Type: search()"},
      {"a", "sub", {S("x")}, "Type: sub()"},
      {"a", "split", {I(1)}, "Type: a str is required"},
      {"a", "sub", {S("x"), I(1)}, "Type: a str is required"},
      {"a", "fullmatch", {S("a")}, "Unsupported: re.fullmatch"},
      {"a", "finditer", {S("a")}, "Unsupported: re.finditer"},
  };
  for (const auto& r : rows) {
    EXPECT_EQ(call(r.pattern, r.name, r.args), r.expected) << r.pattern << " " << r.name;
  }
  const PatternObj& p = compiled("a+");
  // Fullmatch runs from pos to the end of the subject. In "baab" the a's stop at 3 of 4
  // characters, so there is no match.
  EXPECT_EQ(shown(re_match_call(p, MatchMode::Fullmatch, S("baa"), 1)), "<re.Match object; span=(1, 3), match='aa'>");
  EXPECT_EQ(shown(re_match_call(p, MatchMode::Fullmatch, S("baab"), 1)), "None");
  EXPECT_EQ(shown(re_match_call(p, MatchMode::Fullmatch, S("aab"), 0)), "None");
}

TEST(PyRe, MatchMethods) {
  const PatternObj& p = compiled("(?P<first>\xc3\xa9+)(x)?(?P<last>b)");
  // mv must stay in scope because m refers into it. The subject has characters z, é, é, b, so the
  // match spans 1 to 4; in bytes it would be 1 to 6. Group 2 takes no part, which shows as None
  // from group, -1 from start and the given default from groups.
  PyValue mv = re_match_call(p, MatchMode::Search, S("z\xc3\xa9\xc3\xa9" "b"), 0).value();
  const MatchObj& m = mv.as_match();
  const struct {
    const char* name;
    std::vector<PyValue> args;
    const char* expected;
  } rows[] = {
      {"group", {}, "'\xc3\xa9\xc3\xa9" "b'"},
      {"group", {I(1)}, "'\xc3\xa9\xc3\xa9'"},
      {"group", {S("last")}, "'b'"},
      {"group", {I(2)}, "None"},
      {"group", {I(0), S("first"), I(2)}, "('\xc3\xa9\xc3\xa9" "b', '\xc3\xa9\xc3\xa9', None)"},
      {"group", {I(4)}, "Index: "},
      {"group", {I(-1)}, "Index: "},
      {"group", {S("nope")}, "Index: "},
      {"group", {PyValue::from_bool(true)}, "Index: "},
      {"group", {I(1), S("nope")}, "Index: "},
      {"groups", {}, "('\xc3\xa9\xc3\xa9', None, 'b')"},
      {"groups", {S("-")}, "('\xc3\xa9\xc3\xa9', '-', 'b')"},
      {"start", {}, "1"},
      {"end", {}, "4"},
      {"span", {}, "(1, 4)"},
      {"span", {S("first")}, "(1, 3)"},
      {"start", {I(2)}, "-1"},
      {"span", {I(2)}, "(-1, -1)"},
      {"end", {I(9)}, "Index: "},
      {"expand", {}, "Unsupported: Match.expand"},
  };
  for (const auto& r : rows) {
    EXPECT_EQ(shown(match_method(m, r.name, r.args)), r.expected) << r.name;
  }
  // The match shares the subject's text rather than copying it.
  PyValue subject = S("abc");
  PyValue m2 = re_match_call(compiled("b"), MatchMode::Search, subject, 0).value();
  EXPECT_TRUE(m2.as_match().subject.same_object(subject));
}

// Backtracking and nesting limits turn runaway patterns into errors.
TEST(PyRe, LimitsStopRunawayPatterns) {
  // The final b keeps $ from matching, so every way to split the a's gets tried. A run of n can be
  // split in 2^(n-1) ways, here 2^49.
  const std::string text = std::string(50, 'a') + "b";
  PyResult r = re_match_call(compiled("(a+)+$"), MatchMode::Search, S(text), 0);
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(shown(r), "Other: re.error: the pattern needs too much backtracking on this text");
  EXPECT_FALSE(re_findall(compiled("(x+x+)+[yz]"), S(std::string(40, 'x')), 0).ok());
  // Over a long text the limit per start position shrinks, so many runs each
  // just under the short-text limit fail as a whole instead of adding up.
  std::string run = std::string(17, 'a') + "b";
  // With 17 a's there are 2^16 = 65536 splits from the first start, which the limit for a short
  // text still allows. The same run repeated 200 times makes 3600 characters and fails.
  EXPECT_TRUE(re_findall(compiled("(a+)+$"), S(run), 0).ok());
  std::string runs;
  for (int i = 0; i < 200; ++i) runs += run;
  EXPECT_FALSE(re_findall(compiled("(a+)+$"), S(runs), 0).ok());
  EXPECT_EQ(re_match_limit(0), kReMatchLimit);
  // The budget is divided by the length plus one. For long texts the limit grows with the length
  // instead: 4 * 4000 = 16000 and 4 * 100000 = 400000.
  EXPECT_EQ(re_match_limit(999), kReWorkBudget / 1000);
  EXPECT_EQ(re_match_limit(3999), 16000u);
  EXPECT_EQ(re_match_limit(99999), 400000u);
  // A lazy scan across a long text stays within the limit.
  std::string quoted = "\"" + std::string(200000, 'x') + "\"";
  // The size covers 200000 x's plus the four characters of [' and '], so the whole text was
  // captured.
  EXPECT_EQ(shown(re_findall(compiled("\"(.*?)\""), S(quoted), 0)).size(), 200004u);
  // Deep nesting of backtracking points is bounded too.
  PyResult deep = re_findall(compiled("(?:a|b)*[cd]"), S(std::string(300000, 'a')), 0);
  ASSERT_FALSE(deep.ok());
  // Only the start of the message is compared, so the test does not fix which of the limits stops
  // the pattern.
  EXPECT_EQ(deep.error().message.rfind("re.error: the pattern ", 0), 0u) << deep.error().message;
  // Invalid UTF-8 in a subject is an error, not a crash.
  EXPECT_EQ(shown(re_findall(compiled("a"), S("a\xff"), 0)).rfind("Other: re.error: ", 0), 0u);
  // Patterns too deep or too large to compile are refused.
  EXPECT_EQ(shown(re_compile(std::string(5000, '(') + std::string(5000, ')'), 0)),
            "Other: re.error: parentheses are too deeply nested");
  // The nested repeats multiply to 1000 * 1000 * 1000 copies of a, although the source is short.
  EXPECT_EQ(shown(re_compile("(?:(?:a{1000}){1000}){1000}", 0)), "Other: re.error: regular expression is too large");
  // \C could split a character; it is refused.
  EXPECT_FALSE(re_compile("\\C", 0).ok());
}

// Random patterns and subjects never crash or hang; only values or errors.
TEST(PyRe, FuzzRandomPatterns) {
  const char* atoms[] = {"a", "b", "\xc3\xa9", ".", "\\d", "\\w", "\\s", "\\b", "^", "$", "[ab]", "[^a]", "[]a]",
                         "(", ")", "(?:", "(?P<g>", "(?=", "(?<=a)", "|", "*", "+", "?", "*?", "{2}", "{,2}",
                         "{1,}", "{", "}", "\\1", "\\Z", "\\", "(?i)", "[", "]", "(?P=g)", "\\K", "(?R)"};
  const char* chars[] = {"a", "b", "\xc3\xa9", " ", "\n", "1", "x"};
  // A fixed seed lets a failure be reproduced. Pieces are picked with % on the raw output because
  // the standard fixes the sequence of mt19937 but not the results of its distributions.
  std::mt19937 rng(20240607);
  int compiled_ok = 0;
  for (int i = 0; i < 3000; ++i) {
    std::string pattern;
    // One to eight atoms, many of them fragments such as "(" or "[", so broken patterns are
    // common. The subject below has 0 to 23 characters, so empty ones occur too.
    for (int n = static_cast<int>(rng() % 8) + 1; n > 0; --n) pattern += atoms[rng() % std::size(atoms)];
    std::string subject;
    for (int n = static_cast<int>(rng() % 24); n > 0; --n) subject += chars[rng() % std::size(chars)];
    const std::int64_t flags = (rng() % 2 ? kReIgnoreCase : 0) | (rng() % 2 ? kReMultiline : 0);
    PyResult p = re_compile(pattern, flags);
    // A refusal is a valid outcome; only patterns that compile go on to the matching calls.
    if (!p.ok()) continue;
    ++compiled_ok;
    // p owns the pattern for the whole iteration, so this reference does not depend on the cache
    // still holding it after many compiles.
    const PatternObj& pat = p.value().as_pattern();
    const PyValue s = S(subject);
    // From 0 to 4, which can lie beyond the end of a short subject.
    const std::int64_t pos = static_cast<std::int64_t>(rng() % 5);
    for (MatchMode mode : {MatchMode::Match, MatchMode::Search, MatchMode::Fullmatch}) {
      PyResult m = re_match_call(pat, mode, s, pos);
      // A successful call may also return None, so the kind is checked before as_match.
      if (m.ok() && m.value().is_match()) {
        for (const char* name : {"group", "groups", "span"}) (void)match_method(m.value().as_match(), name, {});
      }
    }
    (void)re_findall(pat, s, pos);
    (void)re_split(pat, s, 0);
    (void)re_sub(pat, S("<\\g<0>>"), s);
  }
  // Guards against a run in which nearly every pattern is refused and the matching code is hardly
  // reached.
  EXPECT_GT(compiled_ok, 500);
}

}  // namespace
}  // namespace zu
