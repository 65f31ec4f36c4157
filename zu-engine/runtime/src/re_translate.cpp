// Python re syntax to PCRE2 syntax, and Python replacement templates.
#include "zu/runtime/re.h"

#include <charconv>
#include <climits>
#include <optional>

#include "zu/runtime/messages.h"
#include "zu/runtime/text_messages.h"

namespace zu {

namespace {

PyError re_error(std::string_view inner) { return other_error(fill(msg::kReError, inner)); }

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Whether the text between "{" and "}" is a quantifier in Python: "3", "3,",
// "2,5" or ",5" (digits on at least one side of the comma).
bool is_quantifier(std::string_view content) {
  std::size_t i = 0;
  while (i < content.size() && is_digit(content[i])) ++i;
  const bool lead = i > 0;
  if (i == content.size()) return lead;
  if (content[i] != ',') return false;
  ++i;
  std::size_t j = i;
  while (j < content.size() && is_digit(content[j])) ++j;
  return j == content.size() && (lead || j > i);
}

} // namespace

Result<std::string> translate_pattern(std::string_view src, std::int64_t flags) {
  // Syntax characters are all ASCII and never occur inside a multi-byte
  // UTF-8 sequence, so reading bytes reads the same syntax as reading
  // characters.
  std::string out;
  out.reserve(src.size() + 8);
  bool in_class = false;
  for (std::size_t i = 0; i < src.size();) {
    const char c = src[i];
    if (c == '\\') {
      if (i + 1 == src.size()) return re_error(msg::kReBadEscapeEnd);
      // Python's \Z is the absolute end of text, PCRE2's \z.
      out += '\\';
      out += (!in_class && src[i + 1] == 'Z') ? 'z' : src[i + 1];
      i += 2;
      continue;
    }
    if (in_class) {
      if (c == '[') {
        out += "\\[";  // PCRE2 would read "[:" as a POSIX class
      } else {
        out += c;
        if (c == ']') in_class = false;
      }
      ++i;
      continue;
    }
    switch (c) {
      case '[':
        out += '[';
        ++i;
        if (i < src.size() && src[i] == '^') out += src[i++];
        // A "]" first in a class is a literal in Python.
        if (i < src.size() && src[i] == ']') {
          out += "\\]";
          ++i;
        }
        in_class = true;
        continue;
      case '$':
        // Python's "$" without MULTILINE: end of text, or before a newline
        // that ends the text.
        out += (flags & kReMultiline) ? "$" : "(?:\\z|(?=\\n\\z))";
        ++i;
        continue;
      case '{': {
        const std::size_t close = src.find('}', i + 1);
        if (close != std::string_view::npos) {
          std::string_view content = src.substr(i + 1, close - i - 1);
          if (is_quantifier(content)) {
            out += '{';
            if (content[0] == ',') out += '0';  // "{,5}" is "{0,5}" in Python
            out += content;
            out += '}';
            i = close + 1;
            continue;
          }
        }
        out += "\\{";
        ++i;
        continue;
      }
      case '}':
        out += "\\}";
        ++i;
        continue;
      default:
        out += c;
        ++i;
    }
  }
  return out;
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
    if (!is_digit(c)) return std::nullopt;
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
    if (is_digit(e)) {
      // One or two digits name a group: "\0" is the whole match.
      std::uint64_t n = static_cast<std::uint64_t>(e - '0');
      i += 2;
      if (i < t.size() && is_digit(t[i])) n = n * 10 + static_cast<std::uint64_t>(t[i++] - '0');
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
