//===- unit_texts.h - The unit texts written after numbers in a text ---------===//
//
// Tests that every unit the program writes reads back need the unit texts
// of free text: model meanings, documented questions, conditions, card
// texts, explanations and figure captions. After a number and at most one
// blank, the run of characters up to the next blank, comma or semicolon is
// a unit text when it begins with a letter, the degree sign or a micro sign
// and either holds a unit mark ("/", "^", "²", "³", "·", a digit after a
// letter) or is a short symbol of at most three letters that is no English
// word ("d", "ha", "kPa"; not "to", "or", "and"). Longer plain words
// ("degrees", "years") are words, not unit texts. Formulas are not unit
// texts: callers leave out texts that are formulas and name the symbols
// whose terms ("1.5 yc") are no units; a number right after an operation or
// an opening bracket ("(4Tt)", "+ 2 c") and a run followed by "=" ("2P/H =")
// belong to formulas written inside sentences.
//
#pragma once

#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace zu::test {

inline bool unit_text_ascii_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
inline bool unit_text_digit(char c) { return c >= '0' && c <= '9'; }

// The unit texts written after numbers in `text`, in order. A run whose
// leading letters are one of `symbols` is a formula's term ("1.5 yc",
// "2 D"), not a unit.
inline std::vector<std::string> unit_texts_after_numbers(std::string_view text,
                                                         const std::set<std::string, std::less<>>& symbols = {}) {
  static const std::set<std::string, std::less<>> kWords = {
      "a",   "an",  "and", "are", "as",  "at",  "be",  "by",  "e",   "for", "if",  "in",  "is",  "it",
      "no",  "not", "of",  "on",  "or",  "per", "the", "to",  "x",   "up",  "all", "any", "one", "two",
      "its", "out", "but", "nor", "so",  "via", "vs",  "was", "has", "had", "see", "set", "new", "old",
      "off", "max", "end", "pi", "n",   "i",   "ii",  "iii", "iv",  "th",  "st",  "nd",  "rd",  "eg",  "ie",
  };
  std::vector<std::string> out;
  const std::size_t n = text.size();
  std::size_t i = 0;
  while (i < n) {
    const char c = text[i];
    const bool starts = unit_text_digit(c) &&
                        (i == 0 || !(unit_text_ascii_letter(text[i - 1]) || unit_text_digit(text[i - 1]) ||
                                     text[i - 1] == '.' || text[i - 1] == '^' || text[i - 1] == '_' ||
                                     static_cast<unsigned char>(text[i - 1]) >= 0x80));
    if (!starts) {
      ++i;
      continue;
    }
    // The number: digits, a fraction, an exponent.
    std::size_t j = i;
    while (j < n && unit_text_digit(text[j])) ++j;
    if (j + 1 < n && text[j] == '.' && unit_text_digit(text[j + 1])) {
      ++j;
      while (j < n && unit_text_digit(text[j])) ++j;
    }
    if (j + 1 < n && (text[j] == 'e' || text[j] == 'E') &&
        (unit_text_digit(text[j + 1]) || ((text[j + 1] == '-' || text[j + 1] == '+') && j + 2 < n &&
                                          unit_text_digit(text[j + 2])))) {
      j += 2;
      while (j < n && unit_text_digit(text[j])) ++j;
    }
    // A number right after an operation or an opening bracket is a
    // formula's factor ("(4Tt)", "+ 2 c"), not a stated quantity.
    std::size_t before = i;
    if (before > 0 && text[before - 1] == ' ') --before;
    const bool in_formula = before > 0 && std::string_view("(*/+^").find(text[before - 1]) != std::string_view::npos;
    i = j;
    if (in_formula) continue;
    if (j < n && text[j] == ' ') ++j;
    // The run after it.
    std::size_t k = j;
    while (k < n && text[k] != ' ' && text[k] != ',' && text[k] != ';' && text[k] != '\n' && text[k] != '\t' &&
           text[k] != '"' && text[k] != '\'' && text[k] != '<' && text[k] != '&')
      ++k;
    std::string run(text.substr(j, k - j));
    // A term followed by "=" is a formula's ("2P/H = 41.6"), never a unit:
    // a unit is not the name of what follows.
    std::size_t after = k;
    while (after < n && text[after] == ' ') ++after;
    if (after < n && text[after] == '=') continue;
    // Closing marks of the sentence around it: a full stop, a colon, a
    // bracket that closes nothing inside the run.
    for (bool trimmed = true; trimmed && !run.empty();) {
      trimmed = false;
      const char last = run.back();
      if (last == '.' || last == ':' || last == ']' || last == '}' || last == '?' || last == '!') {
        run.pop_back();
        trimmed = true;
      } else if (last == ')') {
        int depth = 0;
        for (char ch : run) depth += ch == '(' ? 1 : ch == ')' ? -1 : 0;
        if (depth < 0) {
          run.pop_back();
          trimmed = true;
        }
      }
    }
    if (run.empty()) continue;
    const unsigned char first = static_cast<unsigned char>(run[0]);
    const bool unit_start = unit_text_ascii_letter(run[0]) || run.starts_with("\xC2\xB0") ||
                            run.starts_with("\xC2\xB5") || run.starts_with("\xCE\xBC");
    if (!unit_start || first == '(') continue;
    bool marked = false, letters_only = true;
    for (std::size_t p = 0; p < run.size(); ++p) {
      const char ch = run[p];
      if (ch == '/' || ch == '^') marked = true;
      if (p > 0 && unit_text_digit(ch) && unit_text_ascii_letter(run[p - 1])) marked = true;
      if (!unit_text_ascii_letter(ch)) letters_only = false;
    }
    if (run.find("\xC2\xB2") != std::string::npos || run.find("\xC2\xB3") != std::string::npos ||
        run.find("\xC2\xB7") != std::string::npos)
      marked = true;
    std::size_t letters = 0;
    while (letters < run.size() && unit_text_ascii_letter(run[letters])) ++letters;
    std::size_t name = letters;
    while (name < run.size() && (unit_text_ascii_letter(run[name]) || unit_text_digit(run[name]) || run[name] == '_'))
      ++name;
    const std::string_view r(run);
    if (symbols.contains(r.substr(0, letters)) || symbols.contains(r.substr(0, name))) continue;
    std::string lower = run;
    for (char& ch : lower)
      if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
    const bool short_symbol = letters_only && run.size() <= 3 && !kWords.contains(lower);
    const bool degree = run == "\xC2\xB0" || run == "\xC2\xB0" "C";
    if (marked || short_symbol || degree) out.push_back(run);
  }
  return out;
}

} // namespace zu::test
