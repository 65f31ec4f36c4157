//===- text.cpp - White space and case of texts for the engine's readers --===//

#include "zu/base/text.h"

#include <unicode/locid.h>
#include <unicode/unistr.h>

namespace zu {

// Classifies, measures, escapes, lowers and joins UTF-8 text. The helpers keep no shared state,
// and those that change text return a new string. Apart from unicode_lower, the case and digit
// helpers act on ASCII alone and leave other bytes as they are.
bool is_white_space(char32_t c) {
  if (c <= 0x20) return c == 0x20 || (c >= 0x09 && c <= 0x0D);
  return c == 0x85 || c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 ||
         c == 0x202F || c == 0x205F || c == 0x3000;
}

bool all_digits(std::string_view s) {
  if (s.empty()) return false;
  for (const char c : s)
    if (!is_ascii_digit(c)) return false;
  return true;
}

// Counts bytes from the start and gives 0 when no digit is found, as for "-." or "abc". Dots are
// not counted, so "1.2.3" gives 5.
std::size_t leading_number_length(std::string_view s) {
  std::size_t i = 0;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
  bool digit = false;
  for (; i < s.size() && (is_ascii_digit(s[i]) || s[i] == '.'); ++i) digit = digit || is_ascii_digit(s[i]);
  if (!digit) return 0;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    // The exponent is taken only if a digit follows, so j looks ahead while i stays put: "2e3m"
    // gives 3, but "5eV" gives 1.
    std::size_t j = i + 1;
    if (j < s.size() && (s[j] == '+' || s[j] == '-')) ++j;
    if (j < s.size() && is_ascii_digit(s[j])) {
      while (j < s.size() && is_ascii_digit(s[j])) ++j;
      i = j;
    }
  }
  return i;
}

std::string xml_escape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t at = i;
    // utf8_next moves i past the character, so the bytes from at up to i are its source form,
    // copied unchanged below.
    const char32_t c = utf8_next(text, i);
    switch (c) {
      case U'&': out += "&amp;"; break;
      case U'<': out += "&lt;"; break;
      case U'>': out += "&gt;"; break;
      case U'"': out += "&quot;"; break;
      case U'\t':
      case U'\n':
      case U'\r': out += static_cast<char>(c); break;
      case 0xFFFE:
      case 0xFFFF: break;
      default:
        // XML 1.0 allows no control characters below 0x20 except tab, line feed and carriage
        // return, so the others are dropped, even in escaped form.
        if (c < 0x20) break;
        // Ill-formed bytes read as U+FFFD: write that, never the bytes.
        if (c == kReplacementChar) {
          append_utf8(out, c);
          break;
        }
        out.append(text.substr(at, i - at));
    }
  }
  return out;
}

std::string ascii_lower(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

std::string underscores_as_spaces(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c == '_') c = ' ';
  return out;
}

bool equals_ignoring_ascii_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  for (std::size_t i = 0; i < a.size(); ++i)
    if (lower(a[i]) != lower(b[i])) return false;
  return true;
}

std::string unicode_lower(std::string_view s) {
  icu::UnicodeString u = icu::UnicodeString::fromUTF8(icu::StringPiece(s.data(), static_cast<std::int32_t>(s.size())));
  // The root locale keeps the result the same on every machine; Turkish rules would turn "I" into
  // a dotless i.
  u.toLower(icu::Locale::getRoot());
  std::string out;
  u.toUTF8String(out);
  return out;
}

std::string join(const std::vector<std::string>& parts, std::string_view separator) {
  std::string out;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    // Empty parts keep their separators: "a", "" and "b" joined with "," give "a,,b".
    if (i) out += separator;
    out += parts[i];
  }
  return out;
}

} // namespace zu
