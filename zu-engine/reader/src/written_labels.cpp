//===- written_labels.cpp - Numbers that label something, and values not in digits --===//

#include "written_labels.h"

#include <algorithm>
#include <iterator>
#include <string_view>

#include <unicode/uchar.h>

#include "char_class.h"
#include "zu/base/number_words.h"
#include "zu/base/utf8.h"
#include "zu/reader/lexicon.h"
#include "zu/reader/words.h"
#include "zu/reader/written_values.h"

namespace zu {

namespace {

using Tokens = std::span<const Token>;

template <std::size_t N>
bool one_of(std::string_view w, const std::string_view (&words)[N]) {
  return std::find(std::begin(words), std::end(words), w) != std::end(words);
}

// Nouns a number after which names a thing rather than a quantity.
constexpr std::string_view kLabelNouns[] = {
    "route",   "road",    "highway", "motorway", "layer",    "figure",   "fig",     "table",  "tab",
    "equation", "eq",     "eqn",     "formula",  "borehole", "bh",       "contract", "case",  "example",
    "problem", "question", "exercise", "task",   "step",     "page",     "section", "chapter", "part",
    "appendix", "annex",  "item",    "sheet",    "drawing",  "plate",    "lot",     "plot",   "zone",
    "phase",   "stage",   "version", "revision", "rev",      "room",     "floor",   "block",  "building",
    "line",    "site"};

}  // namespace

bool labels_number(std::string_view lower) { return one_of(lower, kLabelNouns); }

namespace {

bool glued(Tokens in, std::size_t k) { return k < in.size() && !in[k].spaced && !in[k].line_start; }

bool digits(std::string_view s, std::size_t at_least, std::size_t at_most) {
  return s.size() >= at_least && s.size() <= at_most && all_digits(s);
}

bool number_with_digits(Tokens in, std::size_t k, std::size_t at_least, std::size_t at_most) {
  return k < in.size() && in[k].kind == TokenKind::number && digits(in[k].raw, at_least, at_most);
}

bool raw_at(Tokens in, std::size_t k, std::string_view raw) { return k < in.size() && in[k].raw == raw; }

std::optional<std::size_t> dotted_date_end(Tokens in, std::size_t at);

// "12/03/2024", "2024-03-12", "3/12/24": three groups of digits, the same
// mark between them, nothing else glued.
std::optional<std::size_t> date_end(Tokens in, std::size_t at) {
  if (std::optional<std::size_t> dotted = dotted_date_end(in, at)) return dotted;
  if (!number_with_digits(in, at, 1, 4)) return std::nullopt;
  for (const std::string_view mark : {"/", "-"}) {
    if (raw_at(in, at + 1, mark) && glued(in, at + 1) && glued(in, at + 2) && number_with_digits(in, at + 2, 1, 2) &&
        raw_at(in, at + 3, mark) && glued(in, at + 3) && glued(in, at + 4) && number_with_digits(in, at + 4, 2, 4))
      return at + 4;
  }
  return std::nullopt;
}

// "12.03.2024": a number "12.03" and a glued ".2024".
std::optional<std::size_t> dotted_date_end(Tokens in, std::size_t at) {
  const std::string_view first = in[at].raw;
  const std::size_t dot = first.find('.');
  if (in[at].kind == TokenKind::number && dot != std::string_view::npos && digits(first.substr(0, dot), 1, 2) &&
      digits(first.substr(dot + 1), 1, 2) && glued(in, at + 1) && in[at + 1].kind == TokenKind::number &&
      in[at + 1].raw.size() >= 3 && in[at + 1].raw.front() == '.' && digits(in[at + 1].raw.substr(1), 2, 4))
    return at + 1;
  return std::nullopt;
}

// "10:30 am", "14:30:00": hours, then minutes (and seconds) of two digits.
std::optional<std::size_t> time_end(Tokens in, std::size_t at) {
  if (!number_with_digits(in, at, 1, 2) || in[at].value > 23.0) return std::nullopt;
  if (!(raw_at(in, at + 1, ":") && glued(in, at + 1) && glued(in, at + 2) && number_with_digits(in, at + 2, 2, 2) &&
        in[at + 2].value < 60.0))
    return std::nullopt;
  if (raw_at(in, at + 3, ":") && glued(in, at + 3) && glued(in, at + 4) && number_with_digits(in, at + 4, 2, 2))
    return at + 4;
  if (at + 3 < in.size() && in[at + 3].kind == TokenKind::word && (in[at + 3].text == "am" || in[at + 3].text == "pm"))
    return at + 3;
  return std::nullopt;
}

// Nothing that makes the number a quantity follows it: no unit, no "%".
bool bare(Tokens in, std::size_t at) {
  if (read_unit_after(in, in.size(), at)) return false;
  return !(at + 1 < in.size() && !in[at + 1].line_start &&
           (in[at + 1].raw == "%" || in[at + 1].raw == "\u00B0" || (glued(in, at + 1) && in[at + 1].kind != TokenKind::symbol)));
}

// "in 1955", "since 1987": a year, unless a ratio reads there ("1 in 2000").
std::optional<std::size_t> year_end(Tokens in, std::size_t at) {
  if (at == 0 || !number_with_digits(in, at, 4, 4) || in[at].value < 1000.0 || in[at].value > 2999.0) return std::nullopt;
  const Token& before = in[at - 1];
  if (before.kind != TokenKind::word || !(before.text == "in" || before.text == "since") || in[at].line_start)
    return std::nullopt;
  if (at >= 2 && ((in[at - 2].kind == TokenKind::number && in[at - 2].value == 1.0) || in[at - 2].text == "one"))
    return std::nullopt;
  if (!bare(in, at)) return std::nullopt;
  return at;
}

// "BH-3", "MH 12" as one code: capitals glued to "-" and digits.
std::optional<std::size_t> code_end(Tokens in, std::size_t at) {
  const Token& t = in[at];
  if (t.kind != TokenKind::word || t.raw.size() > 4) return std::nullopt;
  if (!std::all_of(t.raw.begin(), t.raw.end(), [](char c) { return c >= 'A' && c <= 'Z'; })) return std::nullopt;
  if (raw_at(in, at + 1, "-") && glued(in, at + 1) && glued(in, at + 2) && number_with_digits(in, at + 2, 1, 6))
    return at + 2;
  return std::nullopt;
}

// "route 66", "Table 2.1": a noun that labels, then a bare number.
std::optional<std::size_t> labelled_end(Tokens in, std::size_t at, const QuestionIndex* index) {
  if (at == 0 || in[at].kind != TokenKind::number || !in[at].spaced || in[at].line_start) return std::nullopt;
  const std::string_view raw = in[at].raw;
  const std::size_t dot = raw.find('.');
  const bool plain = dot == std::string_view::npos ? digits(raw, 1, 6)
                                                   : digits(raw.substr(0, dot), 1, 4) && digits(raw.substr(dot + 1), 1, 3);
  const Token& noun = in[at - 1];
  if (!plain || noun.kind != TokenKind::word) return std::nullopt;
  // A noun that names an input labels only as a heading: "Table 2.1:",
  // "Question 12)".
  const bool heading = at + 1 < in.size() && (in[at + 1].raw == ":" || (in[at + 1].raw == ")" && glued(in, at + 1))) &&
                       noun.raw != noun.text;
  const bool listed = one_of(noun.text, kLabelNouns) &&
                      !(index && index->input_words.contains(normalize_word(noun.text)) && !heading);
  if (!listed) {
    // Never the first number of a ratio ("slope 1 in 50", "1:500", "1 on
    // 2", "1 vertical").
    if (at + 1 < in.size() && !in[at + 1].line_start &&
        (in[at + 1].raw == ":" || in[at + 1].raw == "/" ||
         (in[at + 1].kind == TokenKind::word &&
          (in[at + 1].text == "in" || in[at + 1].text == "on" || in[at + 1].text == "per" ||
           in[at + 1].text == "over" || in[at + 1].text == "vertical" || in[at + 1].text == "horizontal" ||
           in[at + 1].text == "v" || in[at + 1].text == "h"))))
      return std::nullopt;
    if (dot != std::string_view::npos || raw.size() > 3 || !index) return std::nullopt;
    // "pipe 3", "gauges 1, 2 and 3", "section 2": a whole number right
    // after a thing (of the model's, or of the world), never after a word
    // an input is a measure of ("side slope 2").
    const std::string form = normalize_word(without_apostrophes(noun.text));
    const bool thing = index->quantities.names_thing(form) && reads_as_noun(noun.text) && word_use(noun.text).is_noun();
    // (A symbol of the model's is no thing's word, unless it is written
    // as a word: "pipes".)
    const bool word = noun.raw.size() >= 4 &&
                      std::all_of(noun.raw.begin(), noun.raw.end(), [](char c) { return c >= 'a' && c <= 'z'; });
    if (!thing || index->quantities.measures(form) || (index->quantities.has_symbol(noun.raw) && !word) || !bare(in, at))
      return std::nullopt;
    // The numbers of the items after it, each bare and whole: "1, 2 and 3".
    std::size_t last = at;
    for (std::size_t k = at + 1; k + 1 < in.size() && !in[k].line_start;) {
      std::size_t next = k;
      if (in[next].raw == ",") ++next;
      if (next < in.size() && in[next].kind == TokenKind::word && (in[next].text == "and" || in[next].text == "to")) ++next;
      if (next == k || next >= in.size() || in[next].line_start || in[next].kind != TokenKind::number ||
          !digits(in[next].raw, 1, 3) || !bare(in, next))
        break;
      last = next;
      k = next + 1;
    }
    return last;
  }
  return bare(in, at) ? std::optional<std::size_t>(at) : std::nullopt;
}

bool foreign_digit(const Token& t) {
  if (t.kind != TokenKind::symbol) return false;
  std::size_t at = 0;
  const char32_t c = utf8_next(t.raw, at);
  return at == t.raw.size() && c >= 0x80 && u_charDigitValue(static_cast<UChar32>(c)) >= 0;
}

// Marks between the digits of a number of another script: ".", ",", and
// the Arabic decimal and thousands marks.
bool digit_mark(const Token& t) {
  return t.raw == "." || t.raw == "," || t.raw == "\u066B" || t.raw == "\u066C";
}

bool proper_number_word(std::string_view w) {
  if (is_cardinal_or_scale_word(w)) return true;
  const std::size_t dash = w.find('-');
  return dash != std::string_view::npos && is_cardinal_or_scale_word(w.substr(0, dash)) &&
         is_cardinal_or_scale_word(w.substr(dash + 1));
}

// The last word of a run of number words from `at`: "one hundred and
// fifty", "zero point zero five", "two and a half".
std::size_t number_run_end(Tokens in, std::size_t at) {
  std::size_t last = at;
  for (std::size_t k = at + 1; k < in.size() && !in[k].line_start && in[k].kind == TokenKind::word; ++k) {
    const std::string& w = in[k].text;
    if (proper_number_word(w) || w == "point") {
      last = k;
    } else if ((w == "half" || w == "quarter") && in[k - 1].text == "a") {
      last = k;
    } else if (!(w == "and" || w == "a")) {
      break;
    }
  }
  return last;
}

} // namespace

bool is_number_word(const Token& t) { return t.kind == TokenKind::word && proper_number_word(t.text); }

bool written_in_words(std::string_view written) {
  const std::size_t blank = written.find(' ');
  return proper_number_word(lower_text(written.substr(0, blank)));
}

bool written_in_other_digits(std::string_view written) {
  for (std::size_t i = 0; i < written.size();) {
    const char32_t c = utf8_next(written, i);
    if (c >= 0x80 && u_charDigitValue(static_cast<UChar32>(c)) >= 0) return true;
  }
  return false;
}

std::optional<std::size_t> label_end(std::span<const Token> tokens, std::size_t at, const QuestionIndex* index) {
  if (at >= tokens.size()) return std::nullopt;
  if (std::optional<std::size_t> end = code_end(tokens, at)) return end;
  if (tokens[at].kind != TokenKind::number) return std::nullopt;
  if (at > 0 && glued(tokens, at) && tokens[at - 1].kind != TokenKind::symbol) return std::nullopt;
  for (auto read : {date_end, time_end, year_end})
    if (std::optional<std::size_t> end = read(tokens, at)) return end;
  return labelled_end(tokens, at, index);
}

std::optional<std::size_t> foreign_digits_end(std::span<const Token> tokens, std::size_t at) {
  if (at >= tokens.size() || !foreign_digit(tokens[at])) return std::nullopt;
  std::size_t last = at;
  for (std::size_t k = at + 1; k < tokens.size() && glued(tokens, k); ++k) {
    if (foreign_digit(tokens[k])) {
      last = k;
    } else if (!(digit_mark(tokens[k]) && k + 1 < tokens.size() && glued(tokens, k + 1) && foreign_digit(tokens[k + 1]))) {
      break;
    }
  }
  // "٤ 1/h": the number before its rate is read with the rate, as written.
  if (last + 1 < tokens.size() && opens_per_unit(tokens, tokens.size(), last + 1)) return std::nullopt;
  return last;
}

std::optional<std::size_t> number_words_end(std::span<const Token> tokens, std::size_t at) {
  if (at >= tokens.size() || !is_number_word(tokens[at])) return std::nullopt;
  const std::size_t last = number_run_end(tokens, at);
  const std::size_t next = last + 1;
  // "one in 50", "one of the ...": no value in words.
  if (next < tokens.size() && tokens[next].kind == TokenKind::word &&
      (tokens[next].text == "of" || tokens[next].text == "in" || tokens[next].text == "per" || tokens[next].text == "over"))
    return std::nullopt;
  if (next < tokens.size() && opens_per_unit(tokens, tokens.size(), next)) return std::nullopt;  // "four 1/h"
  if (read_unit_after(tokens, tokens.size(), last)) return last;
  if (at == 0 || tokens[at].line_start) return std::nullopt;
  const Token& before = tokens[at - 1];
  static constexpr std::string_view kLinks[] = {"=", ":", "is", "of", "be", "as", "equals", "being"};
  // "[..]: three reservoir problem": a ":" after a value opens no value.
  if (before.raw == ":" && at >= 2 && (tokens[at - 2].kind == TokenKind::list || tokens[at - 2].kind == TokenKind::number))
    return std::nullopt;
  if (one_of(before.text, kLinks)) return last;
  return std::nullopt;
}

} // namespace zu
