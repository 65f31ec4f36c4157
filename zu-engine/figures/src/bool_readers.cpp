//===- bool_readers.cpp - Truth-value assignments and boolean formulas in texts --===//

#include "zu/figures/bool_readers.h"

#include <algorithm>

#include "zu/base/text.h"
#include "zu/base/utf8.h"

namespace zu::figures {

namespace {

// Reads two kinds of text about boolean variables: a list of assignments such as "p=1, q: F", and
// a formula such as "p and not q". Both readers walk the text once from the left and give up with
// nullopt at the first thing they don't recognise, so no partial result gets out. What they return
// carries byte offsets into the caller's text, end exclusive. They share the length and name
// limits and the character tests below, but keep no state between calls.
constexpr std::size_t kMaxBytes = 400;
constexpr std::size_t kMaxNames = 6;

bool ascii_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool ascii_alnum(char c) { return ascii_letter(c) || is_ascii_digit(c); }
bool name_char(char c) { return ascii_alnum(c) || c == '_'; }
// The white space of an assignment list: C's isspace less the vertical tab.
bool ascii_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r'; }
bool separator(char c) { return ascii_space(c) || c == ',' || c == ';'; }

// Expects a word already in lower case; "T" matches only because the caller lowers it first.
bool is_truth_word(std::string_view lowered) {
  static constexpr std::string_view kWords[] = {"true", "false", "t", "f", "1", "0"};
  return std::find(std::begin(kWords), std::end(kWords), lowered) != std::end(kWords);
}

bool is_operator_word(std::string_view lowered) {
  static constexpr std::string_view kWords[] = {"and", "or", "not", "xor", "iff", "nor", "nand", "xnor", "implies"};
  return std::find(std::begin(kWords), std::end(kWords), lowered) != std::end(kWords);
}

// The one-character operators: ! & ^ | ~ and the logic signs ¬ → ↔ ⇒ ⇔ ∧ ∨ ⊕.
bool is_operator_sign(char32_t c) {
  switch (c) {
    case U'!': case U'&': case U'^': case U'|': case U'~':
    case 0x00AC: case 0x2192: case 0x2194: case 0x21D2: case 0x21D4: case 0x2227: case 0x2228: case 0x2295:
      return true;
    default:
      return false;
  }
}

} // namespace

std::optional<std::vector<BoolAssignment>> parse_bool_assignments(std::string_view text) {
  // Empty or too long.
  if (text.empty() || text.size() > kMaxBytes) return std::nullopt;
  std::vector<BoolAssignment> out;
  std::size_t i = 0;
  for (;;) {
    // Separators; the end of the text ends the list.
    while (i < text.size() && separator(text[i])) ++i;
    if (i == text.size()) {
      // A text of separators alone, such as " , ", is no list.
      if (out.empty()) return std::nullopt;
      return out;
    }
    // A name.
    if (!(ascii_letter(text[i]) || text[i] == '_')) return std::nullopt;
    const std::size_t name_start = i;
    while (i < text.size() && name_char(text[i])) ++i;
    const std::string_view name = text.substr(name_start, i - name_start);
    // "=" or ":".
    while (i < text.size() && ascii_space(text[i])) ++i;
    // Blanks may stand around the sign, but a comma may not: "p , = 1" is refused here.
    if (i == text.size() || (text[i] != '=' && text[i] != ':')) return std::nullopt;
    ++i;
    // The value word.
    while (i < text.size() && ascii_space(text[i])) ++i;
    const std::size_t value_start = i;
    while (i < text.size() && ascii_alnum(text[i])) ++i;
    if (i == value_start) return std::nullopt;
    if (!is_truth_word(ascii_lower(text.substr(value_start, i - value_start)))) return std::nullopt;
    // Each name once, at most six.
    for (const BoolAssignment& a : out)
      if (a.name == name) return std::nullopt;
    if (out.size() == kMaxNames) return std::nullopt;
    // The offsets cover the value word alone: "p=1, q: F" gives p 2 to 3 and q 8 to 9. Names keep
    // their case, so "P" and "p" count as two.
    out.push_back(BoolAssignment{std::string(name), value_start, i});
    if (i == text.size()) return out;
  }
}

// Checks vocabulary, not grammar: operator order and bracket balance are not examined, so "(p and"
// passes. An empty text passes the length test and fails at the end for want of an operator.
std::optional<BoolFormulaScan> eval_bool_formula(std::string_view text) {
  if (text.size() > kMaxBytes) return std::nullopt;
  std::size_t operators = 0;
  BoolFormulaScan scan;
  std::size_t i = 0;
  while (i < text.size()) {
    // Kept because utf8_next moves i past the character, which may be several bytes long.
    const std::size_t at = i;
    const char32_t c = utf8_next(text, i);
    // Blanks and brackets only group.
    if (is_white_space(c) || c == U'(' || c == U')') continue;
    if (is_operator_sign(c)) {
      ++operators;
      continue;
    }
    // -> => <-> <=>
    if (c == U'-' || c == U'=') {
      if (i < text.size() && text[i] == '>') {
        ++i;
        ++operators;
        continue;
      }
      // A lone "-" or "=" ends the scan, and so does "==".
      return std::nullopt;
    }
    if (c == U'<') {
      const std::string_view rest = text.substr(at);
      if (rest.starts_with("<->") || rest.starts_with("<=>")) {
        i = at + 3;
        ++operators;
        continue;
      }
      return std::nullopt;
    }
    // The constants 0 and 1, standing alone.
    if (c == U'0' || c == U'1') {
      // Refuses "10", "0.5" and "1a". The digit in "x1" never gets here, since the word branch
      // takes it with its name.
      if (i < text.size() && (text[i] == '.' || ascii_alnum(text[i]))) return std::nullopt;
      continue;
    }
    // Words: operators, constants, variables.
    if (c < 0x80 && (ascii_letter(static_cast<char>(c)) || c == U'_')) {
      while (i < text.size() && name_char(text[i])) ++i;
      const std::string_view word = text.substr(at, i - at);
      const std::string lowered = ascii_lower(word);
      // Operators match in any case, so "AND" counts. Unlike in an assignment list, "t" and "f"
      // are variables here.
      if (is_operator_word(lowered))
        ++operators;
      else if (lowered != "true" && lowered != "false")
        scan.occurrences.push_back(VariableOccurrence{at, i, std::string(word)});
      continue;
    }
    // Anything else.
    return std::nullopt;
  }
  // The variables, each once in sorted order; a formula needs an operator and at least one variable.
  for (const VariableOccurrence& o : scan.occurrences) scan.variables.push_back(o.name);
  // std::unique drops only neighbouring repeats, hence the sort first. "q and p or q" keeps three
  // occurrences in text order but yields the variables p, q.
  std::sort(scan.variables.begin(), scan.variables.end());
  scan.variables.erase(std::unique(scan.variables.begin(), scan.variables.end()), scan.variables.end());
  // The limit of six applies to distinct names, however often each occurs.
  if (operators == 0 || scan.variables.empty() || scan.variables.size() > kMaxNames) return std::nullopt;
  return scan;
}

} // namespace zu::figures
