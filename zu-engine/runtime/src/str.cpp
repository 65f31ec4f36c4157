//===- str.cpp - The methods of str values, as Python's with Unicode classes --===//

#include "zu/runtime/str.h"

#include <algorithm>
#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include "zu/base/text.h"
#include "zu/base/utf8.h"
#include "zu/runtime/compare.h"
#include "zu/runtime/messages.h"
#include "zu/runtime/repr.h"
#include "zu/runtime/text_messages.h"

namespace zu {

// [SECTION] UTF-8

// Characters are read with the base decoder (utf8_next): an ill-formed
// sequence is one U+FFFD per maximal subpart, as input coercion reads it.

std::size_t utf8_char_width(std::string_view s, std::size_t at) {
  // utf8_next moves the offset it is given, so a copy advances and the difference is the width in
  // bytes. An ill-formed sequence has the width of the bytes it takes up in s, not of the U+FFFD
  // it reads as.
  std::size_t next = at;
  utf8_next(s, next);
  return next - at;
}

// Walks from the start, so the cost grows with index. In "aéb" index 2 gives byte 3, since é takes
// two bytes. A zero or negative index gives 0, and one past the last character gives s.size().
std::size_t utf8_offset_of_char(std::string_view s, std::int64_t index) {
  std::size_t at = 0;
  for (std::int64_t i = 0; i < index && at < s.size(); ++i) utf8_next(s, at);
  return at;
}

// The inverse of utf8_offset_of_char: byte 3 of "aéb" gives 2. An offset inside a character counts
// that character too, and one past the end gives the length of the whole text.
std::int64_t utf8_chars_before(std::string_view s, std::size_t offset) {
  std::int64_t n = 0;
  for (std::size_t at = 0; at < offset && at < s.size(); ++n) utf8_next(s, at);
  return n;
}

// [SECTION] Case mapping and classes

namespace {

// The result can differ in length from the input, because full mappings may expand: "ß" in upper
// case is "SS". Callers must not reuse offsets from s in it.
std::string icu_case(std::string_view s, bool upper) {
  // Fast path: ASCII text maps byte by byte.
  if (std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
    // Empty text also ends here, as all_of holds for no characters.
    std::string out(s);
    for (char& c : out) {
      if (upper && c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
      if (!upper && c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
  }
  // Full case mappings without locale tailoring, as CPython's str.upper()
  // and str.lower() (final sigma included).
  icu::UnicodeString u = icu::UnicodeString::fromUTF8(icu::StringPiece(s.data(), static_cast<std::int32_t>(s.size())));
  if (upper) {
    // Without an explicit locale ICU would use the process default, and under a Turkish one "i"
    // would become a dotted capital.
    u.toUpper(icu::Locale::getRoot());
  } else {
    u.toLower(icu::Locale::getRoot());
  }
  // toUTF8String appends to its target, so out has to start empty.
  std::string out;
  u.toUTF8String(out);
  return out;
}

// These three test derived Unicode properties, which reach beyond the letter categories: the Roman
// numeral U+2163 is both alphabetic and uppercase.
bool is_alphabetic(char32_t c) { return u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_ALPHABETIC) != 0; }
bool is_uppercase(char32_t c) { return u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_UPPERCASE) != 0; }
bool is_lowercase(char32_t c) { return u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_LOWERCASE) != 0; }

} // namespace

std::string str_upper(std::string_view s) { return icu_case(s, true); }
std::string str_lower(std::string_view s) { return icu_case(s, false); }

// Each word gets its first character in upper case and the rest in lower case. Tabs, hyphens and
// apostrophes do not start a word, so "it's a-b" becomes "It's A-b".
std::string str_title(std::string_view s) {
  // Only the space character separates words; two spaces give an empty word.
  std::string out;
  std::size_t begin = 0;
  while (true) {
    std::size_t end = s.find(' ', begin);
    std::string_view piece = s.substr(begin, end == std::string_view::npos ? std::string_view::npos : end - begin);
    if (!piece.empty()) {
      // The cut is made at the byte width of the first character, so a multi-byte letter is not
      // split between the two mappings.
      std::size_t first = utf8_char_width(piece, 0);
      out += str_upper(piece.substr(0, first));
      out += str_lower(piece.substr(first));
    }
    // Leaving before the space is added keeps the number of spaces equal to the input's, leading
    // and trailing ones included.
    if (end == std::string_view::npos) break;
    out += ' ';
    begin = end + 1;
  }
  return out;
}

// [SECTION] Arguments

Result<std::string_view> str_arg(std::span<const PyValue> args, std::size_t index) {
  if (index >= args.size()) return type_error(msg::kMissingArgument);
  if (!args[index].is_str()) return type_error(msg::kStrRequired);
  // The view points into the argument's own string, so it must not outlive args.
  return std::string_view(args[index].as_str());
}

namespace {

// A width of center/ljust/rjust: bool or int.
Result<std::int64_t> width_arg(const PyValue& v) { return value_to_i64(v); }

// The start position of find/index/count, or none for "search nothing" when
// the start lies past the end. n is the text's character count.
struct Start {
  std::int64_t chars;   // start in characters
  // Tells a start of n, where an empty substring still matches, from one beyond it, where nothing
  // does.
  bool past_end;
};

// A missing or None start means 0. An integer too large for 64 bits gets a different error from a
// value that is no integer.
Result<Start> find_start(std::span<const PyValue> args, std::int64_t n) {
  if (args.size() < 2 || args[1].is_none()) return Start{0, false};
  const PyValue& v = args[1];
  if (!v.is_small_int()) {
    if (v.is_bigint()) return unsupported_error(msg::kIntegerBeyond64);
    return type_error(msg::kIntegerRequired);
  }
  std::int64_t s = v.as_small_int();
  // Negative starts count from the end and stop at 0; large ones stop at n + 1. With n = 5, -2
  // gives 3, -9 gives 0, 5 stays 5 and is still searchable, and 9 gives 6, which is past the end.
  std::int64_t start = s < 0 ? std::max<std::int64_t>(n + s, 0) : std::min(s, n + 1);
  return Start{start, start > n};
}

// Signed, so that it can be combined with negative starts and widths without wrapping.
std::int64_t char_count(std::string_view s) { return static_cast<std::int64_t>(utf8_length(s)); }

// True for empty text, which is why the is... methods built on it test for emptiness first.
bool all_chars(std::string_view s, bool (*pred)(char32_t)) {
  for (std::size_t at = 0; at < s.size();) {
    if (!pred(utf8_next(s, at))) return false;
  }
  return true;
}

PyValue str_value(std::string s) { return make_str(s); }

// The argument is a set of characters, not a prefix or suffix: stripping "xy" from "xyaxx" leaves
// "a". Without an argument whitespace is stripped.
PyResult do_strip(std::string_view s, std::span<const PyValue> args, bool left, bool right) {
  if (args.empty()) return make_str(trim_if(s, left, right, is_str_space));
  std::string_view chars = TRY(str_arg(args, 0));
  // Decoding the set lets a multi-byte character match as a whole rather than by its single bytes.
  std::vector<char32_t> set = decode_utf8(chars);
  return make_str(trim_if(s, left, right, [&](char32_t c) { return std::find(set.begin(), set.end(), c) != set.end(); }));
}

// There are three ways to split: at whitespace runs without an argument, into characters for an
// empty separator, and otherwise at each match. Pieces are cut from s by byte offset, so
// ill-formed bytes are carried over unchanged.
PyResult do_split(std::string_view s, std::span<const PyValue> args) {
  std::vector<PyValue> pieces;
  if (args.empty()) {
    // Runs of non-whitespace, no empty pieces.
    std::size_t run = std::string_view::npos;
    for (std::size_t at = 0; at < s.size();) {
      std::size_t here = at;
      bool space = is_str_space(utf8_next(s, at));
      // run holds the byte where the current word began, or npos between words. Only the first
      // space after a word closes it, so " a  b" gives "a" and "b".
      if (space && run != std::string_view::npos) {
        pieces.push_back(make_str(s.substr(run, here - run)));
        run = std::string_view::npos;
      } else if (!space && run == std::string_view::npos) {
        run = here;
      }
    }
    // A word that reaches the end of the text has no space after it to close it.
    if (run != std::string_view::npos) pieces.push_back(make_str(s.substr(run)));
    return make_list(std::move(pieces));
  }
  std::string_view sep = TRY(str_arg(args, 0));
  if (sep.empty()) {
    // An empty str, then each character, then an empty str.
    pieces.push_back(make_str(""));
    for (std::size_t at = 0; at < s.size();) {
      std::size_t here = at;
      utf8_next(s, at);
      pieces.push_back(make_str(s.substr(here, at - here)));
    }
    pieces.push_back(make_str(""));
    return make_list(std::move(pieces));
  }
  // Matches do not overlap, and neighbouring separators leave empty pieces: "a,,b" at "," gives
  // "a", "" and "b". The tail is added even when empty, so the list has at least one piece.
  std::size_t begin = 0;
  for (std::size_t hit; (hit = s.find(sep, begin)) != std::string_view::npos; begin = hit + sep.size()) {
    pieces.push_back(make_str(s.substr(begin, hit - begin)));
  }
  pieces.push_back(make_str(s.substr(begin)));
  return make_list(std::move(pieces));
}

PyResult do_join(std::string_view s, std::span<const PyValue> args) {
  if (args.empty()) return type_error(msg::kJoinArity);
  // The items are collected before any text is built, so a failure to iterate returns here.
  std::vector<PyValue> items = TRY(value_iter(args[0]));
  std::string out;
  for (std::size_t i = 0; i < items.size(); ++i) {
    // One item that is not a str fails the whole join, and the text gathered so far is dropped.
    if (!items[i].is_str()) return type_error(msg::kStrRequired);
    if (i > 0) out += s;
    out += items[i].as_str();
  }
  return make_str(out);
}

PyResult do_replace(std::string_view s, std::span<const PyValue> args) {
  std::string_view old = TRY(str_arg(args, 0));
  std::string_view repl = TRY(str_arg(args, 1));
  std::string out;
  if (old.empty()) {
    // The new text before every character and at the end.
    for (std::size_t at = 0; at < s.size();) {
      std::size_t here = at;
      utf8_next(s, at);
      out += repl;
      out += s.substr(here, at - here);
    }
    out += repl;
    return make_str(out);
  }
  // The search goes on after the match in s, so inserted text is not searched again: replacing
  // "aa" by "a" in "aaa" gives "aa".
  std::size_t begin = 0;
  for (std::size_t hit; (hit = s.find(old, begin)) != std::string_view::npos; begin = hit + old.size()) {
    out += s.substr(begin, hit - begin);
    out += repl;
  }
  out += s.substr(begin);
  return make_str(out);
}

// Find and Index run the same search and differ only on a miss: -1 for Find, an error for Index.
enum class FindMode { Find, Index, Count };

// Positions are characters outside and bytes inside: the start is turned into a byte offset, the
// search runs on bytes, and the hit is counted back into characters.
PyResult do_find(std::string_view s, std::span<const PyValue> args, FindMode mode) {
  std::string_view sub = TRY(str_arg(args, 0));
  const std::int64_t n = char_count(s);
  Start start = TRY(find_start(args, n));
  if (start.past_end) {
    if (mode == FindMode::Index) return value_error(msg::kSubstringNotFound);
    return PyValue::from_int(mode == FindMode::Find ? -1 : 0);
  }
  const std::size_t from = utf8_offset_of_char(s, start.chars);
  std::string_view part = s.substr(from);
  if (mode == FindMode::Count) {
    // An empty substring matches before each remaining character and at the end: in "abc" from 1
    // that is 3 - 1 + 1 = 3. The loop below could not handle it, as at would never advance.
    if (sub.empty()) return PyValue::from_int(n - start.chars + 1);
    std::int64_t count = 0;
    // Stepping by the whole substring counts matches that do not overlap: "aa" occurs twice in
    // "aaaa".
    for (std::size_t at = 0; (at = part.find(sub, at)) != std::string_view::npos; at += sub.size()) ++count;
    return PyValue::from_int(count);
  }
  std::size_t hit = part.find(sub);
  if (hit == std::string_view::npos) {
    if (mode == FindMode::Index) return value_error(msg::kSubstringNotFound);
    return PyValue::from_int(-1);
  }
  // hit is relative to part, so the start is added back. For "b" in "éab" from 1, part is "ab",
  // hit is 1, and the result is 2.
  return PyValue::from_int(start.chars + utf8_chars_before(part, hit));
}

enum class Justify { Left, Right, Center };

PyResult do_justify(std::string_view s, std::span<const PyValue> args, Justify how) {
  if (args.empty()) return type_error(msg::kWidthArity);
  const std::int64_t w = TRY(width_arg(args[0]));
  std::string fill = " ";
  if (args.size() > 1) {
    std::string_view f = TRY(str_arg(args, 1));
    // Only the first character of the fill is used, whole even if it takes several bytes. An empty
    // fill keeps the space.
    if (!f.empty()) fill = std::string(f.substr(0, utf8_char_width(f, 0)));
  }
  const std::int64_t n = char_count(s);
  // Covers negative widths too, and leaves pad above zero for the code below.
  if (w <= n) return make_str(s);
  const std::int64_t pad = w - n;
  std::int64_t left = 0;
  // For Center, "ab" in width 5 has pad 3 and gets 2 cells left and 1 right, while "abc" in width
  // 6 also has pad 3 but gets 1 left and 2 right.
  switch (how) {
    case Justify::Left: left = 0; break;
    case Justify::Right: left = pad; break;
    // As CPython's str.center(): the odd cell goes left when width is odd.
    case Justify::Center: left = pad / 2 + ((pad & w & 1) ? 1 : 0); break;
  }
  std::string out;
  // pad counts characters, so it is multiplied by the bytes of one fill character.
  out.reserve(s.size() + static_cast<std::size_t>(pad) * fill.size());
  for (std::int64_t i = 0; i < left; ++i) out += fill;
  out += s;
  for (std::int64_t i = left; i < pad; ++i) out += fill;
  return make_str(out);
}

// Zeros go between a leading sign and the rest, and the sign counts toward the width: "-7" in
// width 4 becomes "-007".
PyResult do_zfill(std::string_view s, std::span<const PyValue> args) {
  if (args.empty()) return type_error(msg::kZfillArity);
  const std::int64_t w = TRY(value_to_i64(args[0]));
  const std::int64_t n = char_count(s);
  if (w <= n) return make_str(s);
  std::string out;
  std::string_view rest = s;
  if (!s.empty() && (s[0] == '+' || s[0] == '-')) {
    out += s[0];
    rest = s.substr(1);
  }
  out.append(static_cast<std::size_t>(w - n), '0');
  out += rest;
  return make_str(out);
}


// Some character is alphabetic and none has the opposite case.
bool cased_only(std::string_view s, bool (*opposite)(char32_t)) {
  bool alpha = false;
  for (std::size_t at = 0; at < s.size();) {
    char32_t c = utf8_next(s, at);
    // Digits and punctuation do not decide anything: "A1" still counts as upper case, while "12"
    // fails for want of an alphabetic character.
    if (opposite(c)) return false;
    alpha = alpha || is_alphabetic(c);
  }
  return alpha;
}

using Method = PyResult (*)(std::string_view s, std::span<const PyValue> args);

// call is a plain function pointer, to which only lambdas without captures convert. Anything that
// varies between rows, such as a FindMode, is therefore written inside the row's lambda.
struct MethodRow {
  std::string_view name;
  Method call;
};

// The whole vocabulary of str methods, made by the compiler: g++ fills a
// table of converted lambdas before main unless it must make it itself.
constexpr MethodRow kMethods[] = {
    {"upper", [](std::string_view s, std::span<const PyValue>) -> PyResult { return str_value(str_upper(s)); }},
    {"lower", [](std::string_view s, std::span<const PyValue>) -> PyResult { return str_value(str_lower(s)); }},
    {"title", [](std::string_view s, std::span<const PyValue>) -> PyResult { return str_value(str_title(s)); }},
    {"strip", [](std::string_view s, std::span<const PyValue> a) { return do_strip(s, a, true, true); }},
    {"lstrip", [](std::string_view s, std::span<const PyValue> a) { return do_strip(s, a, true, false); }},
    {"rstrip", [](std::string_view s, std::span<const PyValue> a) { return do_strip(s, a, false, true); }},
    {"split", do_split},
    {"join", do_join},
    {"replace", do_replace},
    {"find", [](std::string_view s, std::span<const PyValue> a) { return do_find(s, a, FindMode::Find); }},
    {"index", [](std::string_view s, std::span<const PyValue> a) { return do_find(s, a, FindMode::Index); }},
    {"count", [](std::string_view s, std::span<const PyValue> a) { return do_find(s, a, FindMode::Count); }},
    {"zfill", do_zfill},
    {"center", [](std::string_view s, std::span<const PyValue> a) { return do_justify(s, a, Justify::Center); }},
    {"ljust", [](std::string_view s, std::span<const PyValue> a) { return do_justify(s, a, Justify::Left); }},
    {"rjust", [](std::string_view s, std::span<const PyValue> a) { return do_justify(s, a, Justify::Right); }},
    {"isdigit",
     [](std::string_view s, std::span<const PyValue>) -> PyResult {
       return PyValue::from_bool(!s.empty() && all_chars(s, is_ascii_digit));
     }},
    {"isascii",
     [](std::string_view s, std::span<const PyValue>) -> PyResult {
       // No test for emptiness here: empty text is ASCII, as in Python.
       return PyValue::from_bool(
           std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }));
     }},
    {"isalpha",
     [](std::string_view s, std::span<const PyValue>) -> PyResult {
       return PyValue::from_bool(!s.empty() && all_chars(s, is_alphabetic));
     }},
    {"isupper",
     [](std::string_view s, std::span<const PyValue>) -> PyResult {
       // The predicate passed is the class that must not occur, so isupper hands over is_lowercase
       // and islower the reverse.
       return PyValue::from_bool(cased_only(s, is_lowercase));
     }},
    {"islower",
     [](std::string_view s, std::span<const PyValue>) -> PyResult {
       return PyValue::from_bool(cased_only(s, is_uppercase));
     }},
    {"isspace",
     [](std::string_view s, std::span<const PyValue>) -> PyResult {
       return PyValue::from_bool(!s.empty() && all_chars(s, is_str_space));
     }},
};

} // namespace

// Looks the name up by a linear scan of kMethods. self must hold a str, as its kind is not tested
// here, and each method checks its own arguments.
PyResult str_method(const PyValue& self, std::string_view name, std::span<const PyValue> args) {
  for (const MethodRow& row : kMethods) {
    if (row.name == name) return row.call(self.as_str(), args);
  }
  return unsupported_error(fill(msg::kStrMethod, name));
}

} // namespace zu
