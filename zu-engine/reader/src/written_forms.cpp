//===- written_forms.cpp - A value's written form, read whole or not at all --===//
//
// A value's written form read whole: the reader places a number only when
// one strict reading accounts for every character written around it and
// every word beside it, so a stated value is never taken as a part of
// itself ("10,000" as "000", "1½" as 1, "l.5" as .5, "2 × 10^-4" as 2), nor
// as another number ("minus 3" as 3, "5 decades" as 5 years, "1 m 50 cm"
// as 1 m, "at least 3 m" as 3 m).
#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <utility>
#include <string>
#include <string_view>

#include <unicode/uchar.h>

#include "char_class.h"
#include "statement_shape.h"
#include "written_labels.h"
#include "zu/base/num.h"
#include "zu/base/number_words.h"
#include "zu/base/text.h"
#include "zu/base/utf8.h"
#include "zu/engine/units.h"
#include "zu/reader/index.h"
#include "zu/reader/unit_names.h"
#include "zu/reader/word_lists.h"
#include "zu/reader/word_sets.h"
#include "zu/reader/words.h"
#include "zu/reader/written_values.h"

namespace zu {

namespace {

using Tokens = std::span<const Token>;

bool raw_at(Tokens in, std::size_t k, std::string_view raw) { return k < in.size() && in[k].raw == raw; }

// The token at k is written right after the one before it.
bool glued(Tokens in, std::size_t k) { return k < in.size() && !in[k].spaced; }

bool is_number(Tokens in, std::size_t k) { return k < in.size() && in[k].kind == TokenKind::number; }

std::string_view unsigned_part(std::string_view s) {
  if (!s.empty() && (s.front() == '+' || s.front() == '-')) s.remove_prefix(1);
  return s;
}

bool whole_digits(const Token& t) { return t.kind == TokenKind::number && all_digits(unsigned_part(t.raw)); }

bool unsigned_digits(const Token& t) { return t.kind == TokenKind::number && all_digits(t.raw); }

// The first group of a number grouped by thousands: one to three digits,
// the first not 0 ("0,002" is a decimal comma).
bool first_group(const Token& t) {
  const std::string_view s = unsigned_part(t.raw);
  return t.kind == TokenKind::number && s.size() <= 3 && all_digits(s) && s.front() != '0';
}

// A later group: exactly three digits, the last one perhaps with its
// decimal part ("1,000.5"). Unsigned.
bool later_group(const Token& t, bool last) {
  if (t.kind != TokenKind::number) return false;
  const std::string_view s = t.raw;
  if (s.size() == 3) return all_digits(s);
  return last && s.size() > 4 && all_digits(s.substr(0, 3)) && s[3] == '.' && all_digits(s.substr(4));
}

// A single character of a symbol token.
char32_t only_char(const Token& t) {
  if (t.kind != TokenKind::symbol) return 0;
  std::size_t at = 0;
  const char32_t c = utf8_next(t.raw, at);
  return at == t.raw.size() ? c : 0;
}

// "½", "¾", "⅛": a vulgar fraction's value, or NaN.
double vulgar_fraction(const Token& t) {
  const char32_t c = only_char(t);
  if (!((c >= 0xBC && c <= 0xBE) || (c >= 0x2150 && c <= 0x215E))) return std::nan("");
  const double v = u_getNumericValue(static_cast<UChar32>(c));
  return v > 0.0 && v < 1.0 ? v : std::nan("");
}

// A superscript digit's value, or -1.
int superscript_digit(char32_t c) {
  switch (c) {
    case 0x2070: return 0;
    case 0x00B9: return 1;
    case 0x00B2: return 2;
    case 0x00B3: return 3;
    default: return c >= 0x2074 && c <= 0x2079 ? static_cast<int>(c - 0x2070) : -1;
  }
}

// Bounds and approximations: a number after one is no value of its own.
bool is_bound(const Token& t) {
  const char32_t c = only_char(t);
  return c == U'<' || c == U'>' || c == U'~' || c == 0xB1 || c == 0x2248 || c == 0x223C || c == 0x2272 ||
         c == 0x2273 || c == 0x2213;
}

// The marks that end a value's written form when nothing is glued after
// them ("5 m, ...", "(Q = 5)").
bool closes(const Token& t) {
  static constexpr std::string_view kMarks[] = {",", ";", "?", "!", ")", "]", "}", ".", ":"};
  return t.kind == TokenKind::symbol && std::find(std::begin(kMarks), std::end(kMarks), t.raw) != std::end(kMarks);
}

// The marks after which a value's written form begins ("Q=5", "S:0.001",
// "(5 m", "1,2").
bool opens(const Token& t) {
  static constexpr std::string_view kMarks[] = {"=", ":", "(", "[", "{", ",", ";"};
  return t.kind == TokenKind::symbol && std::find(std::begin(kMarks), std::end(kMarks), t.raw) != std::end(kMarks);
}

// A number word, or a word that stands where a value would: "half",
// "quarter", "nan", "none", "unknown".
bool number_word(std::string_view lower) {
  static constexpr std::string_view kWords[] = {"half", "quarter", "nan",  "inf",       "infinity",
                                                "none", "null",    "undefined", "unknown"};
  return is_cardinal_or_scale_word(lower) || std::find(std::begin(kWords), std::end(kWords), lower) != std::end(kWords);
}

bool has_digit(std::string_view s) { return s.find_first_of("0123456789") != std::string_view::npos; }

template <std::size_t N>
bool word_in(std::string_view lower, const std::string_view (&words)[N]) {
  return std::find(std::begin(words), std::end(words), lower) != std::end(words);
}

// Words right before a number that make the value another number: "twice
// 25 years", "sqrt 2".
constexpr std::string_view kOperationsBefore[] = {"twice", "thrice", "double", "triple", "half", "sqrt",
                                                  "root",  "times",  "plus",   "log",    "ln"};
// The same before "of": "half of 40 mm", "the square root of 504".
// (A fraction word does too: "a third of 40 mm".)
constexpr std::string_view kOperationsBeforeOf[] = {"root",    "square", "cube",   "log",   "logarithm", "reciprocal",
                                                    "inverse", "double", "triple", "twice", "sqrt",      "multiple"};
// Bounds right before a number: "at least 3 m", "no more than 2", "exceeding
// 0.05 m"; a bound is no value, as "<3" and "≥ 2" are not.
constexpr std::string_view kBoundsBefore[] = {"least", "most",    "than", "exceeding", "exceeds", "exceed", "upto",
                                              "max",   "maximum", "min",  "minimum",   "between", "within"};
constexpr std::string_view kBoundsBeforeOf[] = {"maximum", "minimum", "max", "min"};
// Before "of" only, a bound below: "short of 2 m", "shy of 300 mm".
constexpr std::string_view kBoundsBelowOf[] = {"short", "shy"};
// A value the input is said not to have: "unlike [8, 10, 12]".
constexpr std::string_view kOtherThanBefore[] = {"unlike"};
// Words an operation or a bound written in several words begins with.
constexpr std::string_view kOperationLeads[] = {"square", "cube",   "the",     "a",      "one",     "no",
                                                "not",    "more",   "less",    "greater", "fewer",  "larger",
                                                "smaller", "higher", "lower",  "at",      "up",     "or"};
// Bounds and signs after a value: "5 m max", "3 m plus".
constexpr std::string_view kBoundsAfter[] = {"max", "maximum", "min", "minimum", "plus", "minus", "odd", "ish"};
// Operators between the value and another number: "2 times 3". ("over" is
// left out: "50 mm over 3 h" states two values.)
constexpr std::string_view kOperatorsAfter[] = {"plus", "minus", "times"};
// After "or" or "and": "3 m or more", "50 years and above".
constexpr std::string_view kBoundWordsAfterOr[] = {"more",  "less",  "greater", "fewer", "higher", "lower",
                                                   "above", "below", "over",    "under", "so",     "larger",
                                                   "smaller", "up",  "thereabouts"};
// Spellings of percent the unit table does not hold.
constexpr std::string_view kPercentWords[] = {"per-cent", "percentage", "pc", "percents"};
// Units outside the table, besides the ones the unit readers name: a
// number written with one is no number in the input's own unit.
constexpr std::string_view kOutsideUnits[] = {
    "decade", "decades", "century", "centuries", "millennium", "millennia", "grad", "grads", "gon", "gons",
    "gradian", "gradians", "fortnights", "annum", "mph", "kph", "kmh", "knot", "knots", "fathom", "fathoms",
    "chain", "chains", "furlong", "furlongs", "ounce", "ounces", "oz", "pound", "pounds", "ton", "tons",
    "cusec", "cusecs", "mgd", "gal", "gals", "pint", "pints", "mil", "mils", "thou", "micron", "microns"};
// The words that name the parts of a ratio ("2 horizontal to 1 vertical").
constexpr std::string_view kRatioParts[] = {"horizontal", "vertical", "h", "v"};

// A digit of another script ("٤"): a number the reader does not read.
bool numeric_symbol(const Token& t) {
  const char32_t c = only_char(t);
  return c >= 0x80 && u_charDigitValue(static_cast<UChar32>(c)) >= 0;
}

// Percent signs of other scripts and widths: "50 ％", "50 ﹪", "50 ٪".
bool percent_sign(const Token& t) {
  const char32_t c = only_char(t);
  return c == 0xFF05 || c == 0xFE6A || c == 0x066A || c == 0x2031;
}

bool unsigned_start(const Token& t) { return !t.raw.empty() && t.raw.front() != '+' && t.raw.front() != '-'; }

// A "h" or "v" that names a part of a ratio ("1.5H:1V").
bool ratio_letter(const Token& t) { return t.kind == TokenKind::word && (t.text == "h" || t.text == "v"); }

// One value's written form over the tokens [first, last]: read (a number
// text and its value) or not.
struct Form {
  std::size_t first = 0;
  std::size_t last = 0;
  bool read = true;
  std::string raw;  // the number as one token writes it; empty when it is the token itself
  bool label = false;     // a label ("route 66", a date): one word, no value
  std::string unit_after;  // a unit token the form writes after its number ("°" of "20° 30′")
};

class FormReader {
 public:
  FormReader(Tokens in, const QuestionIndex* index) : in_(in), index_(index), left_accounted_(in.size(), false) {}

  WrittenForms run() {
    WrittenForms out;
    out.origin.assign(in_.size(), 0);
    std::vector<Form> forms;
    for (std::size_t n = 0; n < in_.size(); ++n) {
      if (n < floor_) continue;
      if (std::optional<Form> other = form_not_in_digits(n)) {
        floor_ = other->last + 1;
        n = other->last;
        forms.push_back(std::move(*other));
        continue;
      }
      if (in_[n].kind != TokenKind::number) continue;
      if (n > 0 && glued(in_, n) && in_[n - 1].raw == "^") continue;  // an exponent, as in m^3
      if (std::isnan(in_[n].value)) continue;                        // read already
      Form f = read_form(n);
      const std::optional<UnitReading> unit = read_unit_after(in_, in_.size(), f.last);
      floor_ = std::max(floor_, f.last + 1 + (unit ? unit->token_count : 0));
      if (f.read && f.raw.empty()) continue;  // the token as it is
      forms.push_back(std::move(f));
    }
    std::size_t next = 0;
    for (std::size_t k = 0; k < in_.size();) {
      if (next < forms.size() && forms[next].first == k) {
        const Form& f = forms[next++];
        end_statement_at(k, out);
        out.tokens.push_back(form_token(f));
        for (std::size_t j = f.first; j <= f.last; ++j) out.origin[j] = out.tokens.size() - 1;
        if (!f.unit_after.empty()) {
          Token unit;
          unit.kind = TokenKind::symbol;
          unit.raw = unit.text = f.unit_after;
          out.tokens.push_back(std::move(unit));
        }
        k = f.last + 1;
        continue;
      }
      end_statement_at(k, out);
      out.origin[k] = out.tokens.size();
      out.tokens.push_back(in_[k]);
      ++k;
    }
    return out;
  }

 private:
  // A line break or a tab ends a statement as a ";" does: the values and
  // words of one line are never another line's.
  static constexpr std::string_view kStatementEnd = ";";
  void end_statement_at(std::size_t k, WrittenForms& out) const {
    if (!in_[k].line_start || out.tokens.empty() || out.tokens.back().raw == kStatementEnd ||
        in_[k].raw == kStatementEnd)
      return;
    Token end;
    end.kind = TokenKind::symbol;
    end.raw = end.text = kStatementEnd;
    end.spaced = true;
    out.tokens.push_back(std::move(end));
  }

  // A form that is no number written in digits: a label ("route 66", a
  // date, a year after "in"), digits of another script or number words
  // where a value is stated, and "one" of a ratio ("one in 50").
  std::optional<Form> form_not_in_digits(std::size_t n) const {
    if (std::optional<std::size_t> end = label_end(in_, n, index_)) {
      Form f;
      f.first = n;
      f.last = *end;
      f.label = true;
      return f;
    }
    if (std::optional<std::size_t> end = foreign_digits_end(in_, n)) return unread(n, *end);
    // "1 in every 500" is "1 in 500": "every" says nothing more.
    if (in_[n].kind == TokenKind::word && in_[n].text == "in" && n + 1 < in_.size() && in_[n + 1].text == "every" &&
        n > 0 && (in_[n - 1].text == "one" || (is_number(in_, n - 1) && in_[n - 1].value == 1.0)) &&
        is_number(in_, n + 2) && !in_[n + 2].line_start) {
      Form in;
      in.first = n;
      in.last = n + 1;
      in.label = true;
      in.raw = "in";
      return in;
    }
    if (in_[n].kind == TokenKind::word && in_[n].text == "one" && ratio_word_after(n)) {
      Form one;
      one.first = one.last = n;
      one.raw = "1";
      return one;
    }
    if (std::optional<std::size_t> end = number_words_end(in_, n)) {
      Form words;
      words.first = n;
      words.last = *end;
      words.read = false;
      return words;
    }
    return std::nullopt;
  }

  // "in", "in every", "per" or "over", then a number: the second part of a
  // ratio whose first is written at `n`.
  bool ratio_word_after(std::size_t n) const {
    std::size_t k = n + 1;
    if (k >= in_.size() || in_[k].line_start || in_[k].kind != TokenKind::word) return false;
    if (in_[k].text == "in" && k + 1 < in_.size() && in_[k + 1].text == "every") ++k;
    if (!(in_[k].text == "in" || in_[k].text == "every" || in_[k].text == "per" || in_[k].text == "over")) return false;
    return is_number(in_, k + 1) && !in_[k + 1].line_start;
  }

  // The last token of the glued run from k: up to a blank, or a sentence
  // mark that nothing is glued to.
  std::size_t run_end(std::size_t k) const {
    while (k + 1 < in_.size() && glued(in_, k + 1)) {
      const Token& t = in_[k + 1];
      if (t.kind == TokenKind::list) break;
      if (closes(t) && !glued(in_, k + 2)) break;
      if (t.raw == "," || t.raw == ";" || t.raw == ")" || t.raw == "]") break;
      ++k;
    }
    return k;
  }

  // The first token of the glued run that ends at k, not before the floor
  // or an opening mark.
  std::size_t run_start(std::size_t k) const {
    while (k > floor_ && glued(in_, k) && !opens(in_[k - 1])) --k;
    return k;
  }

  Form unread(std::size_t first, std::size_t last) const {
    Form f;
    f.first = std::max(first, floor_);  // never into a value read before
    // A form that would take in the token after it ("5 x1" at the end of
    // the text) ends with the text.
    last = std::min(last, in_.size() - 1);
    f.last = std::max(last, run_end(last));
    f.read = false;
    return f;
  }

  // Whether a number grouped by thousands at [first, last] stands in a
  // list ("1,000, 2,000 and 3,000"), where its groups are not plain.
  bool in_list(std::size_t first, std::size_t last) const {
    const auto joins = [&](std::size_t k) { return raw_at(in_, k, ",") || (k < in_.size() && in_[k].text == "and"); };
    if (first >= 2 && joins(first - 1) && is_number(in_, first - 2)) return true;
    return joins(last + 1) && is_number(in_, last + 2);
  }

  // The state of one number's reading: the first token not yet read, the
  // number as one token writes it, and whether its digits were grouped.
  struct Reading {
    std::size_t k = 0;
    std::string raw;
    bool grouped = false;
  };

  // One value's written form from the number at n: what stands before it,
  // its digits and what they take in (thousands, a fraction, a power of
  // ten), what stands after it, and the words around it.
  Form read_form(std::size_t n) {
    if (std::optional<Form> refused = read_left(n)) return *refused;
    const bool paren = std::exchange(paren_, false);
    const bool negated = std::exchange(negated_, false);
    Reading r{n + 1, {}, false};
    if (std::optional<Form> refused = read_groups(n, r)) return *refused;
    if (std::optional<Form> refused = read_decimal_comma(n, r)) return *refused;
    read_fraction(n, r);
    if (std::optional<Form> refused = read_power(n, r)) return *refused;
    Form f;
    f.first = n;
    f.last = r.k - 1;
    f.raw = r.raw;
    f = read_right(n, paren, f);
    if (!f.read) return f;
    if (std::optional<Form> refused = read_words_after(n, f)) return *refused;
    if (negated) {
      // "minus 3": the word is the number's sign.
      f.raw = "-" + (f.raw.empty() ? in_[n].raw : f.raw);
      f.first = n - 1;
    }
    return f;
  }

  // -- What stands before the number: a mark glued to it, a bound, a word
  // that makes it another number. A form refused here; none to go on.
  std::optional<Form> read_left(std::size_t n) {
    if (left_accounted_[n] || n == 0 || n - 1 < floor_) return std::nullopt;
    const Token& p = in_[n - 1];
    if (glued(in_, n)) {
      if (p.raw == "=" && n >= 2 && glued(in_, n - 1) && (is_bound(in_[n - 2]) || in_[n - 2].raw == "!"))
        return unread(n - 2, n);  // "<=3", ">=3"
      if (p.raw == "(") {
        paren_ = true;
        return std::nullopt;
      }
      if (!opens(p)) return unread(is_bound(p) ? n - 1 : run_start(n - 1), n);  // "l.5", "π/2", "<3", "$5", "x-5"
      return std::nullopt;
    }
    if (is_bound(p)) return unread(n - 1, n);  // "< 3", "± 0.5"
    if (p.raw == "=" && n >= 2 && glued(in_, n - 1) && is_bound(in_[n - 2])) return unread(n - 2, n);
    // "four 1/h", "k = NaN 1/s", "é4 1/h": a unit after a number that
    // does not read is never a value by itself.
    if (in_[n].raw == "1" && opens_per_unit(in_, in_.size(), n) && p.kind == TokenKind::word &&
        (number_word(p.text) || has_digit(p.text) || (n >= 2 && (in_[n - 2].raw == "=" || in_[n - 2].raw == ":"))))
      return unread(n - 1, n + 2);
    return read_words_before(n);
  }

  // The words (and a digit of another script) right before a spaced number.
  std::optional<Form> read_words_before(std::size_t n) {
    const Token& p = in_[n - 1];
    if (in_[n].line_start) return std::nullopt;  // the words before it are another statement's
    // "٤ 1/h": a digit of another script before it.
    if (numeric_symbol(p)) return unread(n - 1, n);
    if (p.kind != TokenKind::word) return std::nullopt;
    // "plus or minus 0.5", "give or take 0.25 m": a tolerance, no value.
    if (n >= 3 && n - 3 >= floor_ && in_[n - 2].text == "or" &&
        ((p.text == "minus" && in_[n - 3].text == "plus") || (p.text == "take" && in_[n - 3].text == "give")))
      return unread(n - 3, n);
    if (p.text == "minus" || p.text == "negative") {
      if (!unsigned_start(in_[n])) return unread(n - 1, n);  // "minus -3": two signs
      negated_ = true;
      return std::nullopt;
    }
    // "twice 25", "half of 40", "the square root of 504", "at least 3",
    // "no more than 2", "up to 5": the number written is not the value.
    if (const std::optional<std::size_t> from = words_before_refusing(n)) {
      Form refused = unread(*from, n);
      // "between 2 m and 5 m": the second bound is the range's too.
      if (p.text == "between") {
        const std::optional<UnitReading> unit = read_unit_after(in_, in_.size(), n);
        const std::size_t k = n + 1 + (unit ? unit->token_count : 0);
        if (k + 1 < in_.size() && in_[k].text == "and" && is_number(in_, k + 1) && !in_[k + 1].line_start)
          refused.last = std::max(refused.last, k + 1);
      }
      return refused;
    }
    return std::nullopt;
  }

  // The first of the words before the number at n that make it another
  // number or a bound; none when they do not.
  std::optional<std::size_t> words_before_refusing(std::size_t n) const {
    const Token& p = in_[n - 1];
    // "times 10, 20, 50 min": the name of a list of times, where no number
    // stands before "times" to multiply.
    const bool named_times = p.text == "times" && !(n >= 2 && in_[n - 2].kind == TokenKind::number);
    if ((word_in(p.text, kOperationsBefore) && !named_times) || word_in(p.text, kBoundsBefore))
      return operation_start(n - 1);
    if (word_in(p.text, kOtherThanBefore)) return n - 1;
    if (p.text == "to" && n >= 2 && n - 2 >= floor_ && in_[n - 2].text == "up") return n - 2;
    if (p.text == "of" && n >= 2 && n - 2 >= floor_ && in_[n - 2].kind == TokenKind::word &&
        (word_in(in_[n - 2].text, kOperationsBeforeOf) || share_denominator(in_[n - 2].text) ||
         word_in(in_[n - 2].text, kBoundsBeforeOf) || word_in(in_[n - 2].text, kBoundsBelowOf)))
      return operation_start(n - 2);
    return std::nullopt;
  }

  // The start of an operation written in several words: "square" of "the
  // square root", "no" of "no more than".
  std::size_t operation_start(std::size_t at) const {
    while (at > floor_ && at > 0 && !in_[at].line_start && in_[at - 1].kind == TokenKind::word &&
           word_in(in_[at - 1].text, kOperationLeads))
      --at;
    return at;
  }

  // -- Digits grouped by thousands: "10,000", "1'000", "3 000".
  std::optional<Form> read_groups(std::size_t n, Reading& r) const {
    if (!first_group(in_[n])) return std::nullopt;
    // "20,50,110,90": a number after a glued comma is an item of a list
    // written without blanks, and so are the ones after it.
    if (n >= 2 && raw_at(in_, n - 1, ",") && glued(in_, n) && is_number(in_, n - 2)) return std::nullopt;
    std::size_t& k = r.k;
    std::string raw = in_[n].raw;
    bool grouped = false;
    for (const std::string_view mark : {",", "'"}) {
      while (raw_at(in_, k, mark) && glued(in_, k) && glued(in_, k + 1) &&
             later_group(in_[k + 1], !(raw_at(in_, k + 2, mark) && glued(in_, k + 2)))) {
        raw += in_[k + 1].raw;
        k += 2;
        grouped = true;
      }
      if (grouped) break;
    }
    // Blank groups ("3 000", "1 000 000"), the blank perhaps a no-break
    // or a thin space; nothing but a blank or a sentence mark after each.
    for (bool by_blank = !grouped; by_blank;) {
      if (!(k < in_.size() && in_[k].spaced && !in_[k].line_start && later_group(in_[k], true) &&
            (!glued(in_, k + 1) || closes(in_[k + 1]))))
        break;
      raw += in_[k].raw;
      by_blank = in_[k].raw.size() == 3;  // a decimal part ends the groups
      ++k;
      grouped = true;
    }
    if (grouped && in_list(n, k - 1)) return unread(n, k - 1);
    if (grouped) {
      r.raw = std::move(raw);
      r.grouped = true;
    }
    return std::nullopt;
  }

  // A comma between digits that groups nothing: a decimal comma ("0,002",
  // "1,5"), unless several make a list written without blanks ("2,4,6").
  std::optional<Form> read_decimal_comma(std::size_t n, const Reading& r) const {
    const std::size_t k = r.k;
    if (!r.grouped && raw_at(in_, k, ",") && glued(in_, k) && glued(in_, k + 1) && is_number(in_, k + 1) &&
        !(raw_at(in_, k + 2, ",") && glued(in_, k + 2) && is_number(in_, k + 3)) &&
        !(n >= 2 && raw_at(in_, n - 1, ",") && glued(in_, n) && is_number(in_, n - 2)))
      return unread(n, k + 1);
    return std::nullopt;
  }

  // -- A fraction after a whole number: "1½", "1 ¾", "1 1/2".
  void read_fraction(std::size_t n, Reading& r) const {
    if (!whole_digits(in_[n]) || r.grouped) return;
    std::size_t& k = r.k;
    const double whole = in_[n].value;
    const double sign = in_[n].raw.front() == '-' ? -1.0 : 1.0;
    if (k < in_.size() && !in_[k].line_start) {
      if (const double part = vulgar_fraction(in_[k]); !std::isnan(part)) {
        r.raw = float_repr(whole + sign * part);
        ++k;
        return;
      }
    }
    if (k + 2 < in_.size() && in_[k].spaced && !in_[k].line_start && unsigned_digits(in_[k]) &&
        raw_at(in_, k + 1, "/") && glued(in_, k + 1) && glued(in_, k + 2) && unsigned_digits(in_[k + 2]) &&
        (!glued(in_, k + 3) || closes(in_[k + 3]))) {
      const double num = in_[k].value;
      const double den = in_[k + 2].value;
      if (num >= 1.0 && num < den) {
        r.raw = float_repr(whole + sign * num / den);
        k += 3;
      }
    }
  }

  // -- A power of ten: "2 × 10^-4", "5 x 10^-4", "2·10^-4", "2×10⁻⁴";
  // other products are refused ("2 * 3", "4 x 3").
  std::optional<Form> read_power(std::size_t n, Reading& r) const {
    if (!r.raw.empty() && !r.grouped) return std::nullopt;
    const std::string mantissa = r.raw.empty() ? in_[n].raw : r.raw;
    if (std::optional<std::size_t> end = power_of_ten(r.k, mantissa, r.raw)) {
      r.k = *end;
      return std::nullopt;
    }
    const std::size_t k = r.k;
    if (k < in_.size() && (in_[k].raw == "*" || in_[k].text == "x" || in_[k].text.starts_with("x1")) &&
        (is_number(in_, k + 1) || in_[k].text.starts_with("x1")))
      return unread(n, k + 1);
    return std::nullopt;
  }

  // -- What stands right after the number read so far (f.last): its unit,
  // a sentence mark, or something its reading does not account for.
  Form read_right(std::size_t n, bool paren, const Form& f) {
    const std::size_t last = f.last;
    const std::size_t k = last + 1;
    if (k >= in_.size()) return f;
    const Token& t = in_[k];
    const std::optional<UnitReading> unit = read_unit_after(in_, in_.size(), last);
    if (std::optional<Form> angle = degrees_and_minutes(n, f)) return *angle;
    if (std::optional<Form> percent = point_before_percent(n, f)) return *percent;
    if (t.spaced) {
      if (is_bound(t)) return unread(n, is_number(in_, k + 1) ? k + 1 : k);  // "5 ± 0.5"
      // Two numbers side by side ("0.0 01"), unless the second opens a rate
      // ("2 1/h") or a mixed fraction was read.
      if (t.kind == TokenKind::number && !t.line_start && !unit && !opens_per_unit(in_, in_.size(), k) &&
          !unreadable_unit_after(in_, in_.size(), last, unit))
        return unread(n, k);
      return f;
    }
    if (paren && t.raw == ")") {
      // "(19.5) kN/m^3", "= (60) %": a bracketed number with a unit after it.
      const std::optional<UnitReading> after = read_unit_after(in_, in_.size(), k);
      if (after || unreadable_unit_after(in_, in_.size(), k, after)) return unread(n - 1, k);
      return f;
    }
    if (t.raw == "," || t.raw == ";" || t.raw == "?" || t.raw == "!" || t.raw == ")" || t.raw == "]" ||
        t.raw == "}")
      return f;
    // "1.#INF", and "0. 0005": a point with more of the number after it.
    if (t.raw == ".") return glued(in_, k + 1) || is_number(in_, k + 1) ? unread(n, k + 1) : f;
    if (t.raw == ":") {
      // A ratio "3:1": its second number is read on its own.
      if (is_number(in_, k + 1)) left_accounted_[k + 1] = true;
      return f;
    }
    if (t.raw == "/" && is_number(in_, k + 1) && glued(in_, k + 1)) {
      // "1/50" is a ratio; "90/2 degrees" and "3/4 m" are arithmetic.
      const std::optional<UnitReading> after = read_unit_after(in_, in_.size(), k + 1);
      if (after || unreadable_unit_after(in_, in_.size(), k + 1, after)) return unread(n, k + 1);
      left_accounted_[k + 1] = true;
      return f;
    }
    if (ratio_letter(t) && (raw_at(in_, k + 1, ":") || raw_at(in_, k + 1, "/"))) {
      if (is_number(in_, k + 2)) left_accounted_[k + 2] = true;
      return f;
    }
    if (unit) return f;  // its unit, or one the unit readers name as unreadable
    if (t.raw == "%" || t.raw == "\u00B0" || t.raw == "\u2030") return f;
    if (unreadable_unit_after(in_, in_.size(), last, unit)) return f;
    return unread(n, k);  // "8k", "2^3", "5♥", "1-2", "5'"
  }

  // "20° 30′": degrees and minutes, one angle in degrees (20.5°); with
  // seconds after them ("20° 30′ 15″") no angle this reader reads.
  std::optional<Form> degrees_and_minutes(std::size_t n, const Form& f) const {
    const std::size_t k = f.last + 1;
    const std::size_t j = k + 1;
    const auto minute_mark = [&](std::size_t at) {
      return at < in_.size() && glued(in_, at) && (in_[at].raw == "\u2032" || in_[at].raw == "'");
    };
    if (!raw_at(in_, k, "\u00B0") || !glued(in_, k) || !is_number(in_, j) || in_[j].line_start || !minute_mark(j + 1))
      return std::nullopt;
    if (!unsigned_start(in_[j]) || !(in_[j].value >= 0.0 && in_[j].value < 60.0)) return unread(n, j + 1);
    if (glued(in_, j + 2) && !closes(in_[j + 2])) return unread(n, j + 2);
    if (is_number(in_, j + 2) && j + 3 < in_.size() && glued(in_, j + 3) &&
        (in_[j + 3].raw == "\u2033" || in_[j + 3].raw == "\""))
      return unread(n, j + 3);  // seconds
    const double degrees = parse_float_text(f.raw.empty() ? in_[n].raw : f.raw).value_or(std::nan(""));
    if (!std::isfinite(degrees)) return unread(n, j + 1);
    const double minutes = in_[j].value / 60.0;
    Form angle = f;
    angle.last = j + 1;
    angle.raw = float_repr(std::signbit(degrees) ? degrees - minutes : degrees + minutes);
    angle.unit_after = "\u00B0";
    return angle;
  }

  // "60. %", "18. per cent": a point between the number and its percent is
  // the end of the number, no sentence's end.
  std::optional<Form> point_before_percent(std::size_t n, const Form& f) const {
    const std::size_t k = f.last + 1;
    if (!raw_at(in_, k, ".") || !glued(in_, k) || k + 1 >= in_.size() || !in_[k + 1].spaced || in_[k + 1].line_start)
      return std::nullopt;
    const Token& next = in_[k + 1];
    const bool percent = next.raw == "%" || next.text == "percent" || next.text == "pct" ||
                         (next.text == "per" && k + 2 < in_.size() && in_[k + 2].text == "cent");
    if (!percent) return std::nullopt;
    Form point = f;
    point.last = k;
    if (point.raw.empty()) point.raw = in_[n].raw;
    return point;
  }

  // -- The words after the number and its unit: a word that could be a
  // unit outside the table, a multiplier, a percent the table does not
  // spell, arithmetic, a range, a tolerance, a bound, or a second number
  // of the same dimension (a compound, read when written largest first).
  // A form refused here; none when the value stands as read.
  std::optional<Form> read_words_after(std::size_t n, Form& f) {
    const std::optional<UnitReading> unit = read_unit_after(in_, in_.size(), f.last);
    if (unreadable_unit_after(in_, in_.size(), f.last, unit)) return std::nullopt;  // the binder names it
    const std::size_t k = f.last + 1 + (unit ? unit->token_count : 0);
    // What is glued to the value is read with it above.
    if (k >= in_.size() || in_[k].line_start || !in_[k].spaced) return std::nullopt;
    const Token& t = in_[k];
    if (names_next_statement(in_, in_.size(), k)) return std::nullopt;
    if (t.kind == TokenKind::symbol) return symbol_after(n, k);
    if (t.kind == TokenKind::number) return number_after(n, f, unit, k);
    if (t.kind != TokenKind::word) return std::nullopt;
    // "plus or minus 0.656 ft", "give or take 0.25 m", "or more", "at most".
    if (const std::optional<std::size_t> end = phrase_after(k)) return unread(n, *end);
    // "14.5 kN/m^3 minimum dry unit weight 17.8 kN/m^3": a bound word that
    // opens the next statement's name bounds nothing.
    if (word_in(t.text, kBoundsBeforeOf) && k + 1 < in_.size() && in_[k + 1].kind == TokenKind::word &&
        in_[k + 1].spaced && !in_[k + 1].line_start && !is_stop_word(in_[k + 1].text))
      return std::nullopt;
    if (scales_the_number_before(t.text) || word_in(t.text, kBoundsAfter) || word_in(t.text, kPercentWords))
      return unread(n, k);
    if (t.text == "p" && raw_at(in_, k + 1, ".") && k + 2 < in_.size() && in_[k + 2].text == "c")
      return unread(n, k + 2);  // "18 p.c."
    // "0.6 M", "5 decades", "100 grad"; a word the reader does not know
    // may be a unit only where none is written ("approach" in "3 m/s
    // approach" is no second unit), and a word of a capability's name after
    // a unit opens that name ("6 m coulomb active thrust", "3 m degree of
    // consolidation").
    if (unit && (names_capability(t) || opens_name(k))) return std::nullopt;
    // "5 m H 0.6 m": an input's symbol with its value after the unit is the
    // next statement, never a second unit.
    if (unit && index_ && index_->known_symbols.contains(t.text) && k + 1 < in_.size() &&
        in_[k + 1].kind == TokenKind::number && in_[k + 1].spaced)
      return std::nullopt;
    if (could_be_unit(t)) return unread(n, k);
    // "0.65 spillway water content 18 %": a word the reader does not know,
    // with a word it knows after it, opens the next name.
    if (!unit && !knows(t) && !opens_name(k)) return unread(n, k);
    return std::nullopt;
  }

  // A symbol after the value: arithmetic with a number after it ("50 + 50",
  // "1 / 2000"), a tolerance ("+/- 0.5"), a percent sign the table does not
  // hold ("50 ％"), a digit of another script, or a unit in brackets.
  std::optional<Form> symbol_after(std::size_t n, std::size_t k) const {
    const Token& t = in_[k];
    if (is_bound(t)) return unread(n, is_number(in_, k + 1) ? k + 1 : k);
    if (numeric_symbol(t) || percent_sign(t)) return unread(n, k);
    static constexpr std::string_view kOperators[] = {"+", "-", "*", "/", "\u00F7", "^"};
    if (std::find(std::begin(kOperators), std::end(kOperators), t.raw) != std::end(kOperators)) {
      if (is_number(in_, k + 1) && !in_[k + 1].line_start) return unread(n, k + 1);
      if (t.raw == "+" && raw_at(in_, k + 1, "/") && raw_at(in_, k + 2, "-"))  // "+/- 0.5"
        return unread(n, is_number(in_, k + 3) ? k + 3 : k + 2);
    }
    // "600 (months)": a word in brackets right after the value.
    if (t.raw == "(" && k + 2 < in_.size() && in_[k + 1].kind == TokenKind::word && in_[k + 2].raw == ")" &&
        (could_be_unit(in_[k + 1]) || !knows(in_[k + 1])))
      return unread(n, k + 2);
    return std::nullopt;
  }

  // A number after the value and its unit: the second part of a compound
  // ("1 m 50 cm", "2 h 30 min") read as one number in the smaller unit, or
  // refused when it cannot be read so ("5 ft 6 in", "50 cm 1 m").
  std::optional<Form> number_after(std::size_t n, Form& f, const std::optional<UnitReading>& unit, std::size_t k) {
    if (!unit || is_dimensionless(unit->unit.dimension)) return std::nullopt;
    const std::optional<UnitReading> second = read_unit_after(in_, in_.size(), k);
    const bool outside = unreadable_unit_after(in_, in_.size(), k, second) ||
                         (k + 1 < in_.size() && in_[k + 1].text == "in" && !second);
    if (outside) return unread(n, k + 1);  // "5 ft 6 in"
    if (!second || !same_dimension(second->unit.dimension, unit->unit.dimension)) return std::nullopt;
    const double first_value = parse_float_text(f.raw.empty() ? in_[n].raw : f.raw).value_or(std::nan(""));
    const double scale = unit->unit.scale / second->unit.scale;
    const bool plain_second = unsigned_digits(in_[k]) || (in_[k].kind == TokenKind::number && in_[k].raw.front() != '-' &&
                                                          in_[k].raw.front() != '+' && std::isfinite(in_[k].value));
    if (!(scale > 1.0) || unit->unit.offset != 0.0 || second->unit.offset != 0.0 || !plain_second ||
        !std::isfinite(first_value) || first_value < 0.0)
      return unread(n, k + second->token_count);
    // The first unit's tokens and the second number become one number in
    // the second unit, whose tokens stay after it.
    const double value = first_value * scale + in_[k].value;
    if (!std::isfinite(value)) return unread(n, k + second->token_count);
    Form compound = f;
    compound.last = k;
    compound.raw = float_repr(value);
    // A third part, or anything after the second, is read as after any value.
    if (std::optional<Form> refused = read_words_after(n, compound)) return refused;
    f = compound;
    return std::nullopt;
  }

  // The last token of a phrase after the value that makes it a range, a
  // tolerance, a bound or arithmetic: "to 0.0006", "plus or minus 0.656",
  // "give or take 0.25", "or more", "at most", "times 3", "in 50 m".
  std::optional<std::size_t> phrase_after(std::size_t k) const {
    const std::string& w = in_[k].text;
    const auto word_at = [&](std::size_t at, std::string_view text) { return at < in_.size() && in_[at].text == text; };
    const auto number_at = [&](std::size_t at) { return is_number(in_, at) && !in_[at].line_start; };
    if (w == "plus" && word_at(k + 1, "or") && word_at(k + 2, "minus")) return number_at(k + 3) ? k + 3 : k + 2;
    if (w == "give" && word_at(k + 1, "or") && word_at(k + 2, "take")) return number_at(k + 3) ? k + 3 : k + 2;
    if (word_in(w, kOperatorsAfter) && number_at(k + 1)) return k + 1;
    if ((w == "divided" || w == "multiplied") && word_at(k + 1, "by") && number_at(k + 2)) return k + 2;
    if ((w == "to" || w == "or" || w == "and") && number_at(k + 1) && w != "and") return k + 1;
    if ((w == "or" || w == "and") && k + 1 < in_.size() && word_in(in_[k + 1].text, kBoundWordsAfterOr)) return k + 1;
    if (w == "at" && (word_at(k + 1, "most") || word_at(k + 1, "least"))) return k + 1;
    // "3 and a half m": the fraction is the value's.
    if (w == "and" && word_at(k + 1, "a") && k + 2 < in_.size() && scales_the_number_before(in_[k + 2].text))
      return k + 2;
    // "1 in 50 m": no slope, since the second number has a unit.
    if ((w == "in" || w == "on") && number_at(k + 1) && in_[k + 1].spaced &&
        !(k + 2 < in_.size() && word_in(in_[k + 2].text, kRatioParts))) {
      const std::optional<UnitReading> after = read_unit_after(in_, in_.size(), k + 1);
      if ((after && !is_dimensionless(after->unit.dimension)) || unreadable_unit_after(in_, in_.size(), k + 1, after))
        return k + 1;
    }
    return std::nullopt;
  }

  // A word a unit could be written with that the table does not read as
  // written: "M" (no metre in capitals), "decades", "months", "grad".
  bool could_be_unit(const Token& t) const {
    if (t.kind != TokenKind::word) return false;
    if (names_outside_unit(t.text) || word_in(t.text, kOutsideUnits)) return true;
    if (is_stop_word(t.text)) return false;
    return unit_word_symbol(t.text).has_value() || parse_quantity(t.text).ok() || parse_quantity(t.raw).ok();
  }

  bool knows(const Token& t) const { return knows_word(t, index_); }

  // "12 m second head 9 m", "0.25 m v notch weir": a word after a unit
  // with a word the reader knows right after it opens a name.
  bool opens_name(std::size_t k) const {
    if (k + 1 >= in_.size() || in_[k + 1].kind != TokenKind::word || !in_[k + 1].spaced || in_[k + 1].line_start)
      return false;
    return !is_stop_word(in_[k + 1].text) && knows(in_[k + 1]) && index_ && !index_->word_weight.empty();
  }

  // A word of a capability's name, a word of more than one letter.
  bool names_capability(const Token& t) const {
    if (!index_ || t.kind != TokenKind::word || utf8_length(t.text) < 3) return false;
    const std::string form = normalize_word(without_apostrophes(t.text));
    return std::any_of(index_->name_words.begin(), index_->name_words.end(), [&](const NameWords& nw) {
      return std::binary_search(nw.words.begin(), nw.words.end(), form);
    });
  }

  // The end of a power of ten from k ("× 10^-4", "x 10⁻⁴"), writing the
  // number into `raw`; none when none is written there.
  std::optional<std::size_t> power_of_ten(std::size_t k, const std::string& mantissa, std::string& raw) const {
    if (k >= in_.size()) return std::nullopt;
    std::size_t ten = 0;
    if (in_[k].raw == "*" || in_[k].text == "x") {
      if (!raw_at(in_, k + 1, "10")) return std::nullopt;
      ten = k + 1;
    } else if (in_[k].text == "x10") {
      ten = k;
    } else {
      return std::nullopt;
    }
    std::size_t e = ten + 1;
    std::string exponent;
    if (raw_at(in_, e, "^") && glued(in_, e)) {
      ++e;
      if ((raw_at(in_, e, "-") || raw_at(in_, e, "+")) && glued(in_, e)) exponent = in_[e++].raw;
      if (!(is_number(in_, e) && glued(in_, e) && all_digits(in_[e].raw))) return std::nullopt;
      exponent += in_[e++].raw;
    } else {
      if (glued(in_, e) && (only_char(in_[e]) == 0x207B || only_char(in_[e]) == 0x207A))
        exponent.push_back(only_char(in_[e++]) == 0x207B ? '-' : '+');
      std::size_t digits = 0;
      while (e < in_.size() && glued(in_, e) && superscript_digit(only_char(in_[e])) >= 0) {
        exponent += static_cast<char>('0' + superscript_digit(only_char(in_[e++])));
        ++digits;
      }
      if (digits == 0) return std::nullopt;
    }
    std::string text = mantissa;
    text += 'e';
    text.append(exponent);
    raw = std::move(text);
    return e;
  }

  Token form_token(const Form& f) const {
    Token t;
    t.kind = TokenKind::number;
    t.spaced = in_[f.first].spaced;
    if (f.label) {
      t.kind = TokenKind::word;
      t.raw = f.raw;
      for (std::size_t k = f.first; k <= f.last && f.raw.empty(); ++k) {
        if (k > f.first && in_[k].spaced) t.raw += ' ';
        t.raw += in_[k].raw;
      }
    } else if (f.read) {
      t.raw = f.raw;
      t.value = parse_float_text(f.raw).value_or(std::nan(""));
      if (std::isnan(t.value)) t.value = std::numeric_limits<double>::infinity();  // never NaN when read
    } else {
      for (std::size_t k = f.first; k <= f.last; ++k) {
        if (k > f.first && in_[k].spaced) t.raw += ' ';
        t.raw += in_[k].raw;
      }
      t.value = std::nan("");
    }
    t.text = lower_text(t.raw);
    return t;
  }

  Tokens in_;
  const QuestionIndex* index_;         // the reader's words; null: every word is known
  std::vector<bool> left_accounted_;  // numbers whose left is read with the value before them
  std::size_t floor_ = 0;              // tokens before it belong to a value already read
  bool paren_ = false;
  bool negated_ = false;  // "minus" or "negative" stands before the number
};

} // namespace

bool knows_word(const Token& t, const QuestionIndex* index) {
  if (!index || index->word_weight.empty() || t.kind != TokenKind::word) return true;
  if (greek_letter_name(t.text)) return true;  // a symbol's letter: "γ", "φ"
  const std::string w = without_apostrophes(t.text);
  if (is_stop_word(w) || is_generic_or_list_word(w) || is_question_verb(w) || is_statement_opener(w) ||
      is_phrase_boundary(w) || number_word(w) || word_in(w, kRatioParts) || is_statement_word(w) ||
      index->known_symbols.contains(w))
    return true;
  bool all = true;
  // (A thing of the model is a word it knows: "main", "culvert".)
  for (const std::string& part : hyphen_part_forms(w))
    all = all && (is_stop_word(part) || index->word_weight.contains(part) || index->quantities.thing_word(part));
  return all;
}

WrittenForms read_written_forms(std::span<const Token> tokens, const QuestionIndex* index) {
  return FormReader(tokens, index).run();
}

} // namespace zu
