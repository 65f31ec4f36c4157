//===- re_translate.cpp - Python re syntax translated to PCRE2 ------------===//
//
// Python re syntax to PCRE2 syntax, and Python replacement templates.
#include "zu/runtime/re.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <iterator>
#include <optional>
#include <span>
#include <vector>

#include "zu/base/text.h"
#include "zu/runtime/messages.h"
#include "zu/runtime/text_messages.h"

namespace zu {

namespace {

PyError re_error(std::string_view inner) { return other_error(fill(msg::kReError, inner)); }

bool is_octal(char c) { return c >= '0' && c <= '7'; }
bool is_hex(char c) { return is_ascii_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
int hex_value(char c) { return is_ascii_digit(c) ? c - '0' : (c | 0x20) - 'a' + 10; }

// Whether the text between "{" and "}" is a quantifier in Python: "3", "3,",
// "2,5" or ",5" (digits on at least one side of the comma).
bool is_quantifier(std::string_view content) {
  std::size_t i = 0;
  while (i < content.size() && is_ascii_digit(content[i])) ++i;
  const bool lead = i > 0;
  if (i == content.size()) return lead;
  if (content[i] != ',') return false;
  ++i;
  std::size_t j = i;
  while (j < content.size() && is_ascii_digit(content[j])) ++j;
  return j == content.size() && (lead || j > i);
}

// One character of the pattern. The pattern goes to PCRE2, which checks its
// UTF-8, so an ill-formed sequence is only passed on (one byte at a time).
struct PatternChar {
  char32_t cp;
  std::size_t size;
  bool well_formed;
};

PatternChar read_char(std::string_view s, std::size_t at) {
  const auto lead = static_cast<unsigned char>(s[at]);
  if (lead < 0x80) return {lead, 1, true};
  std::size_t size = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
  if (size == 0 || lead > 0xF4 || at + size > s.size()) return {0, 1, false};
  char32_t cp = lead & (0x7F >> size);
  for (std::size_t k = 1; k < size; ++k) {
    const auto b = static_cast<unsigned char>(s[at + k]);
    if ((b & 0xC0) != 0x80) return {0, 1, false};
    cp = (cp << 6) | (b & 0x3F);
  }
  constexpr char32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
  if (cp < kLeast[size] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return {0, 1, false};
  return {cp, size, true};
}

struct CodeRange {
  char32_t lo;
  char32_t hi;
};

// Python's \s in a str pattern is str.isspace(): White_Space plus the bidi
// separators U+001C..U+001F. PCRE2's UCP \s leaves out U+001C..U+001F and
// U+0085, so \s and \S are spelled out as these ranges.
constexpr CodeRange kPySpace[] = {{0x09, 0x0D},     {0x1C, 0x20},     {0x85, 0x85},     {0xA0, 0xA0},
                                  {0x1680, 0x1680}, {0x2000, 0x200A}, {0x2028, 0x2029}, {0x202F, 0x202F},
                                  {0x205F, 0x205F}, {0x3000, 0x3000}};

// The case-insensitive classes of Python's re that are wider than PCRE2's
// (which follows simple case folding alone): sre compares lower-case forms,
// U+0130's lower case starts with "i", and sre adds equivalences of its own
// (i and dotless i, the Greek letters with dialytika and tonos or oxia, the
// two "st" ligatures). Every other class, Kelvin sign and long s included,
// is the same in both; tests/runtime/data/re_unicode_classes.py lists them
// all from CPython and the tests check each. Two CPython quirks are not
// followed: an upper-case letter beyond U+FFFF in a class of several items
// matches nothing under IGNORECASE, and a range that ends beyond U+FFFF also
// takes the few characters whose full upper case starts inside it.
constexpr char32_t kWiderCaseClasses[][4] = {
    {0x49, 0x69, 0x130, 0x131},
    {0x390, 0x1FD3, 0, 0},
    {0x3B0, 0x1FE3, 0, 0},
    {0xFB05, 0xFB06, 0, 0},
};

// Characters PCRE2's extended mode skips as white space and Python's verbose
// mode keeps as literals.
bool pcre2_only_layout(char32_t cp) {
  return cp == 0x85 || cp == 0x200E || cp == 0x200F || cp == 0x2028 || cp == 0x2029;
}

void append_hex(std::string& out, char32_t cp) {
  char buf[16];
  const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, static_cast<std::uint32_t>(cp), 16);
  out += "\\x{";
  out.append(buf, end);
  out += '}';
}

void append_ranges(std::string& out, std::span<const CodeRange> ranges) {
  for (const CodeRange& r : ranges) {
    append_hex(out, r.lo);
    if (r.hi != r.lo) {
      out += '-';
      append_hex(out, r.hi);
    }
  }
}

// The class members (without brackets) of Python's \s, and of \S.
const std::string& space_members() {
  static const std::string text = [] {
    std::string out;
    append_ranges(out, kPySpace);
    return out;
  }();
  return text;
}

const std::string& non_space_members() {
  static const std::string text = [] {
    std::vector<CodeRange> gaps;
    char32_t next = 0;
    for (const CodeRange& r : kPySpace) {
      if (r.lo > next) gaps.push_back({next, r.lo - 1});
      next = r.hi + 1;
    }
    gaps.push_back({next, 0x10FFFF});
    std::string out;
    append_ranges(out, gaps);
    return out;
  }();
  return text;
}

const char32_t* wider_case_class(char32_t cp) {
  for (const auto& cls : kWiderCaseClasses) {
    for (char32_t m : cls) {
      if (m != 0 && m == cp) return cls;
    }
  }
  return nullptr;
}

void append_case_class(std::string& out, const char32_t* cls) {
  for (int k = 0; k < 4 && cls[k] != 0; ++k) append_hex(out, cls[k]);
}

// The flags in force in one group.
struct Scope {
  bool ignore_case = false;
  bool verbose = false;
  bool multiline = false;
};

// One item of a character class: a single character (cp set), or a set such
// as \d or \s, or something left for PCRE2 to judge.
struct ClassItem {
  enum class Kind { Char, Set, Other } kind = Kind::Other;
  char32_t cp = 0;
  std::string text;  // its PCRE2 spelling inside a class
};

// Reads a Python pattern once, front to back, and writes its PCRE2 spelling.
// It follows the groups to know which flags hold where: ignore-case widens a
// few letters into classes, multiline decides "$" and verbose mode has
// comments to step over.
class Translator {
 public:
  Translator(std::string_view src, std::int64_t flags) : src_(src) {
    scope_.ignore_case = (flags & kReIgnoreCase) != 0;
    scope_.verbose = (flags & kReVerbose) != 0;
    scope_.multiline = (flags & kReMultiline) != 0;
  }

  Result<std::string> run() {
    out_.reserve(src_.size() + 8);
    while (i_ < src_.size()) TRY(step());
    return std::move(out_);
  }

 private:
  bool at(std::size_t k, char c) const { return k < src_.size() && src_[k] == c; }

  // Copies src_[i_, end) unchanged and moves past it.
  void copy_to(std::size_t end) {
    out_.append(src_.substr(i_, end - i_));
    i_ = end;
  }

  // One character of the pattern as a literal.
  void literal(char32_t cp, std::string_view spelling) {
    if (scope_.ignore_case) {
      if (const char32_t* cls = wider_case_class(cp)) {
        out_ += '[';
        append_case_class(out_, cls);
        out_ += ']';
        return;
      }
    }
    if (scope_.verbose && pcre2_only_layout(cp)) {
      append_hex(out_, cp);
      return;
    }
    out_ += spelling;
  }

  Result<Ok> step() {
    const char c = src_[i_];
    if (c == '\\') return escape();
    if (c == '[') {
      at_start_ = false;
      return char_class();
    }
    if (c == '(') return open_group();
    if (scope_.verbose) {
      // Python's verbose white space, and a comment to the end of the line.
      if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f') {
        copy_to(i_ + 1);
        return Ok{};
      }
      if (c == '#') {
        const std::size_t nl = src_.find('\n', i_);
        copy_to(nl == std::string_view::npos ? src_.size() : nl + 1);
        return Ok{};
      }
    }
    at_start_ = false;
    switch (c) {
      case ')':
        if (!outer_.empty()) {
          scope_ = outer_.back();
          outer_.pop_back();
        }
        copy_to(i_ + 1);
        return Ok{};
      case '$':
        // Python's "$" without MULTILINE: end of text, or before a newline
        // that ends the text.
        out_ += scope_.multiline ? "$" : "(?:\\z|(?=\\n\\z))";
        ++i_;
        return Ok{};
      case '{': {
        const std::size_t close = src_.find('}', i_ + 1);
        if (close != std::string_view::npos) {
          std::string_view content = src_.substr(i_ + 1, close - i_ - 1);
          if (is_quantifier(content)) {
            out_ += '{';
            if (content[0] == ',') out_ += '0';  // "{,5}" is "{0,5}" in Python
            out_ += content;
            out_ += '}';
            i_ = close + 1;
            return Ok{};
          }
        }
        out_ += "\\{";
        ++i_;
        return Ok{};
      }
      case '}':
        out_ += "\\}";
        ++i_;
        return Ok{};
      default: break;
    }
    if (static_cast<unsigned char>(c) < 0x80) {
      literal(static_cast<unsigned char>(c), src_.substr(i_, 1));
      ++i_;
      return Ok{};
    }
    const PatternChar u = read_char(src_, i_);
    const std::string_view spelling = src_.substr(i_, u.size);
    i_ += u.size;
    if (u.well_formed) {
      literal(u.cp, spelling);
    } else {
      out_ += spelling;  // PCRE2 refuses it
    }
    return Ok{};
  }

  // The code point of a Python escape that names one character by number
  // (\xhh, or octal), with its length; nullopt for any other escape.
  // Outside a class only \0.. and three octal digits are octal, the rest
  // are group references.
  std::optional<std::pair<char32_t, std::size_t>> numbered_char(std::size_t k, bool in_class) const {
    const char e = src_[k + 1];
    if (e == 'x') {
      if (k + 3 < src_.size() && is_hex(src_[k + 2]) && is_hex(src_[k + 3])) {
        return std::pair{static_cast<char32_t>(hex_value(src_[k + 2]) * 16 + hex_value(src_[k + 3])), std::size_t{4}};
      }
      return std::nullopt;
    }
    if (!is_octal(e)) return std::nullopt;
    std::size_t n = 1;
    while (n < 3 && k + 1 + n < src_.size() && is_octal(src_[k + 1 + n])) ++n;
    if (!in_class && e != '0' && n < 3) return std::nullopt;
    char32_t v = 0;
    for (std::size_t d = 0; d < n; ++d) v = v * 8 + static_cast<char32_t>(src_[k + 1 + d] - '0');
    if (v > 0377) return std::nullopt;
    return std::pair{v, n + 1};
  }

  Result<Ok> escape() {
    at_start_ = false;
    if (i_ + 1 == src_.size()) return re_error(msg::kReBadEscapeEnd);
    const char e = src_[i_ + 1];
    switch (e) {
      case 'Z': out_ += "\\z"; i_ += 2; return Ok{};  // Python's \Z is the absolute end, PCRE2's \z
      case 'v': out_ += "\\x{b}"; i_ += 2; return Ok{};  // PCRE2's \v is any vertical space
      case 's':
      case 'S':
        out_ += e == 's' ? "[" : "[^";
        out_ += space_members();
        out_ += ']';
        i_ += 2;
        return Ok{};
      default: break;
    }
    if (auto n = numbered_char(i_, false)) {
      const std::string_view spelling = src_.substr(i_, n->second);
      i_ += n->second;
      literal(n->first, spelling);
      return Ok{};
    }
    if (static_cast<unsigned char>(e) >= 0x80) {
      // An escaped non-ASCII character is that character.
      const PatternChar u = read_char(src_, i_ + 1);
      const std::string_view spelling = src_.substr(i_, u.size + 1);
      i_ += u.size + 1;
      if (u.well_formed) {
        literal(u.cp, spelling);
      } else {
        out_ += spelling;
      }
      return Ok{};
    }
    copy_to(i_ + 2);
    return Ok{};
  }

  Result<ClassItem> class_item(bool first) {
    ClassItem item;
    const char c = src_[i_];
    if (c != '\\') {
      item.kind = ClassItem::Kind::Char;
      if (c == '[' || c == '-' || (c == ']' && first)) {
        // "[" would open a POSIX class in PCRE2 ("[:"); a literal "-" is
        // escaped so that nothing appended after it can become a range.
        item.cp = static_cast<unsigned char>(c);
        item.text = {'\\', c};
        ++i_;
        return item;
      }
      const PatternChar u = read_char(src_, i_);
      item.cp = u.cp;
      item.text = src_.substr(i_, u.size);
      if (!u.well_formed) item.kind = ClassItem::Kind::Other;
      i_ += u.size;
      return item;
    }
    if (i_ + 1 == src_.size()) return re_error(msg::kReBadEscapeEnd);
    const char e = src_[i_ + 1];
    if (auto n = numbered_char(i_, true)) {
      item.kind = ClassItem::Kind::Char;
      item.cp = n->first;
      item.text = src_.substr(i_, n->second);
      i_ += n->second;
      return item;
    }
    if (static_cast<unsigned char>(e) >= 0x80) {
      const PatternChar u = read_char(src_, i_ + 1);
      item.kind = u.well_formed ? ClassItem::Kind::Char : ClassItem::Kind::Other;
      item.cp = u.cp;
      item.text = src_.substr(i_, u.size + 1);
      i_ += u.size + 1;
      return item;
    }
    i_ += 2;
    item.text = {'\\', e};
    switch (e) {
      case 's': item.kind = ClassItem::Kind::Set; item.text = space_members(); return item;
      case 'S': item.kind = ClassItem::Kind::Set; item.text = non_space_members(); return item;
      case 'd': case 'D': case 'w': case 'W': item.kind = ClassItem::Kind::Set; return item;
      case 'a': item.kind = ClassItem::Kind::Char; item.cp = 0x07; return item;
      case 'b': item.kind = ClassItem::Kind::Char; item.cp = 0x08; return item;
      case 'f': item.kind = ClassItem::Kind::Char; item.cp = 0x0C; return item;
      case 'n': item.kind = ClassItem::Kind::Char; item.cp = 0x0A; return item;
      case 'r': item.kind = ClassItem::Kind::Char; item.cp = 0x0D; return item;
      case 't': item.kind = ClassItem::Kind::Char; item.cp = 0x09; return item;
      case 'v': item.kind = ClassItem::Kind::Char; item.cp = 0x0B; item.text = "\\x{b}"; return item;
      default: break;
    }
    if (!((e >= 'a' && e <= 'z') || (e >= 'A' && e <= 'Z') || is_ascii_digit(e))) {
      item.kind = ClassItem::Kind::Char;
      item.cp = static_cast<unsigned char>(e);
    }
    return item;
  }

  // "[...]" through its closing "]". Under ignore-case the members of a
  // wider case class that the class touches are added at its end, where
  // PCRE2's own case closure (and a leading "^") then treats them as
  // Python would.
  Result<Ok> char_class() {
    out_ += '[';
    ++i_;
    if (at(i_, '^')) copy_to(i_ + 1);
    std::vector<CodeRange> covered;
    bool first = true;  // a "]" first in a class is a literal in Python
    while (i_ < src_.size()) {
      if (src_[i_] == ']' && !first) break;
      const std::size_t item_start = i_;
      ClassItem lo = TRY(class_item(first));
      first = false;
      if (at(i_, '-') && i_ + 1 < src_.size() && src_[i_ + 1] != ']') {
        ++i_;
        ClassItem hi = TRY(class_item(false));
        if (lo.kind == ClassItem::Kind::Set || hi.kind == ClassItem::Kind::Set) {
          return re_error(fill(msg::kReBadRange, src_.substr(item_start, i_ - item_start)));
        }
        if (lo.kind == ClassItem::Kind::Char && hi.kind == ClassItem::Kind::Char) covered.push_back({lo.cp, hi.cp});
        out_ += lo.text;
        out_ += '-';
        out_ += hi.text;
        continue;
      }
      if (lo.kind == ClassItem::Kind::Char) covered.push_back({lo.cp, lo.cp});
      out_ += lo.text;
    }
    if (scope_.ignore_case) {
      for (const auto& cls : kWiderCaseClasses) {
        const bool touched = std::any_of(covered.begin(), covered.end(), [&](const CodeRange& r) {
          return std::any_of(std::begin(cls), std::end(cls),
                             [&](char32_t m) { return m != 0 && r.lo <= m && m <= r.hi; });
        });
        if (touched) append_case_class(out_, cls);
      }
    }
    // An unterminated class is left for PCRE2 to refuse.
    if (i_ < src_.size()) copy_to(i_ + 1);
    return Ok{};
  }

  // "(" and what follows it up to the group's content.
  Result<Ok> open_group() {
    if (!at(i_ + 1, '?')) {
      at_start_ = false;
      enter(scope_);
      copy_to(i_ + 1);
      return Ok{};
    }
    const std::size_t body = i_ + 2;
    if (at(body, '#')) {
      // A comment runs to the first ")".
      const std::size_t close = src_.find(')', body);
      copy_to(close == std::string_view::npos ? src_.size() : close + 1);
      return Ok{};
    }
    // Inline flags: letters of Python's flags, perhaps "-" and more, then
    // ":" (scoped) or ")" (global).
    std::size_t k = body;
    while (k < src_.size() && std::string_view("aiLmsux-").find(src_[k]) != std::string_view::npos) ++k;
    if (k > body && k < src_.size() && (src_[k] == ':' || src_[k] == ')')) {
      return inline_flags(src_.substr(body, k - body), src_[k] == ')', k + 1);
    }
    at_start_ = false;
    // Names and conditions are copied whole, so their letters stay letters.
    if (at(body, 'P') && (at(body + 1, '=') || at(body + 1, '>'))) {
      const std::size_t close = src_.find(')', body);  // a reference, not a group
      copy_to(close == std::string_view::npos ? src_.size() : close + 1);
      return Ok{};
    }
    enter(scope_);
    std::size_t end = body;
    if (at(body, 'P') && at(body + 1, '<')) {
      end = src_.find('>', body);
    } else if (at(body, '(')) {
      end = src_.find(')', body);
    } else if (at(body, '<') && !at(body + 1, '=') && !at(body + 1, '!')) {
      end = src_.find('>', body);
    } else {
      end = body - 1;
    }
    copy_to(end == std::string_view::npos ? src_.size() : end + 1);
    return Ok{};
  }

  Result<Ok> inline_flags(std::string_view letters, bool global, std::size_t after) {
    const std::size_t dash = letters.find('-');
    const std::string_view on = letters.substr(0, dash);
    const std::string_view off = dash == std::string_view::npos ? std::string_view() : letters.substr(dash + 1);
    if (on.find('L') != std::string_view::npos) return re_error(msg::kReFlagLWithStr);
    // ASCII matching is not offered, as re.ASCII is not.
    if (on.find('a') != std::string_view::npos) return unsupported_error(fill(msg::kReFlags, "256"));
    if (global) {
      if (!at_start_ || !outer_.empty()) return re_error(msg::kReGlobalFlagsNotAtStart);
      if (dash != std::string_view::npos) return re_error(msg::kReMissingColon);
    } else {
      for (char f : off) {
        if (on.find(f) != std::string_view::npos) return re_error(msg::kReFlagOnAndOff);
      }
      at_start_ = false;
      enter(scope_);
    }
    // "u" (Unicode matching) is what a str pattern does anyway; PCRE2 does
    // not know the letter.
    std::string kept_on;
    for (char f : on) {
      if (f != 'u' && kept_on.find(f) == std::string::npos) kept_on += f;  // "xx" is another mode in PCRE2
    }
    if (kept_on.find('i') != std::string::npos) scope_.ignore_case = true;
    if (kept_on.find('x') != std::string::npos) scope_.verbose = true;
    if (kept_on.find('m') != std::string::npos) scope_.multiline = true;
    if (off.find('i') != std::string_view::npos) scope_.ignore_case = false;
    if (off.find('x') != std::string_view::npos) scope_.verbose = false;
    if (off.find('m') != std::string_view::npos) scope_.multiline = false;
    if (global) {
      if (!kept_on.empty()) out_ += "(?" + kept_on + ")";
    } else {
      out_ += "(?" + kept_on;
      if (dash != std::string_view::npos) out_ += "-" + std::string(off);
      out_ += ':';
    }
    i_ = after;
    return Ok{};
  }

  void enter(const Scope& inner) {
    outer_.push_back(scope_);
    scope_ = inner;
  }

  std::string_view src_;
  std::size_t i_ = 0;
  std::string out_;
  Scope scope_;
  std::vector<Scope> outer_;  // the scopes of the enclosing groups
  // Nothing but global flags, comments and verbose layout read so far:
  // where Python allows global flags.
  bool at_start_ = true;
};

} // namespace

Result<std::string> translate_pattern(std::string_view src, std::int64_t flags) {
  // Syntax characters are all ASCII and never occur inside a multi-byte
  // UTF-8 sequence, so reading bytes reads the same syntax as reading
  // characters.
  return Translator(src, flags).run();
}

// [SECTION] Replacement templates

namespace {

Result<std::string_view> group_text(std::string_view subject, const GroupSpans& spans, std::uint64_t number) {
  if (number >= spans.size()) return re_error(fill(msg::kReInvalidGroupRef, std::to_string(number)));
  const auto [b, e] = spans[number];
  if (b < 0) return std::string_view();  // did not take part
  return subject.substr(static_cast<std::size_t>(b), static_cast<std::size_t>(e - b));
}

// A "\g<NAME>" NAME that is a group number: digits, optionally after "+",
// fitting 64 bits.
std::optional<std::uint64_t> group_number(std::string_view name) {
  if (!name.empty() && name[0] == '+') name.remove_prefix(1);
  if (name.empty()) return std::nullopt;
  for (char c : name) {
    if (!is_ascii_digit(c)) return std::nullopt;
  }
  std::uint64_t n = 0;
  auto [end, ec] = std::from_chars(name.data(), name.data() + name.size(), n);
  if (ec != std::errc() || end != name.data() + name.size() || n > static_cast<std::uint64_t>(INT64_MAX)) {
    return std::nullopt;
  }
  return n;
}

} // namespace

Result<std::string> expand_template(std::string_view t, std::string_view subject, const GroupSpans& spans,
                                    const NamedGroups& names) {
  std::string out;
  for (std::size_t i = 0; i < t.size();) {
    const char c = t[i];
    if (c != '\\') {
      out += c;
      ++i;
      continue;
    }
    if (i + 1 == t.size()) {
      out += '\\';
      break;
    }
    const char e = t[i + 1];
    if (is_ascii_digit(e)) {
      // One or two digits name a group: "\0" is the whole match.
      std::uint64_t n = static_cast<std::uint64_t>(e - '0');
      i += 2;
      if (i < t.size() && is_ascii_digit(t[i])) n = n * 10 + static_cast<std::uint64_t>(t[i++] - '0');
      out += TRY(group_text(subject, spans, n));
      continue;
    }
    if (e == 'g') {
      // "\g<NAME>"; as CPython, a "\g" without "<" or with an empty NAME is
      // refused.
      if (i + 2 >= t.size() || t[i + 2] != '<') return re_error(msg::kReMissingLt);
      const std::size_t close = t.find('>', i + 3);
      if (close == std::string_view::npos) return re_error(msg::kReMissingGt);
      std::string_view name = t.substr(i + 3, close - i - 3);
      if (name.empty()) return re_error(msg::kReMissingGroupName);
      std::uint64_t number = 0;
      if (auto n = group_number(name)) {
        number = *n;
      } else {
        const NamedGroup* hit = nullptr;
        for (const NamedGroup& g : names) {
          if (g.name == name) hit = &g;
        }
        if (hit == nullptr) return re_error(fill(msg::kReUnknownGroupName, name));
        number = hit->number;
      }
      out += TRY(group_text(subject, spans, number));
      i = close + 1;
      continue;
    }
    i += 2;
    switch (e) {
      case '\\': out += '\\'; continue;
      case 'a': out += '\a'; continue;
      case 'f': out += '\f'; continue;
      case 'n': out += '\n'; continue;
      case 'r': out += '\r'; continue;
      case 't': out += '\t'; continue;
      case 'v': out += '\v'; continue;
      default: break;
    }
    if ((e >= 'a' && e <= 'z') || (e >= 'A' && e <= 'Z')) {
      return re_error(fill(msg::kReBadEscape, std::string_view(&e, 1)));
    }
    out += '\\';
    out += e;
  }
  return out;
}

} // namespace zu
