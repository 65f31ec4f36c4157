// A value's written form read whole: the reader places a number only when
// one strict reading accounts for every character written around it, so a
// stated value is never taken as a part of itself ("10,000" as "000", "1½"
// as 1, "l.5" as .5, "2 × 10^-4" as 2).
#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <utility>
#include <string>
#include <string_view>

#include <unicode/uchar.h>

#include "char_class.h"
#include "zu/base/num.h"
#include "zu/base/text.h"
#include "zu/base/utf8.h"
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

bool number_word(std::string_view lower) {
  static constexpr std::string_view kWords[] = {
      "zero",     "one",     "two",       "three",    "four",     "five",    "six",      "seven",    "eight",
      "nine",     "ten",     "eleven",    "twelve",   "thirteen", "fourteen", "fifteen", "sixteen",  "seventeen",
      "eighteen", "nineteen", "twenty",   "thirty",   "forty",    "fifty",   "sixty",    "seventy",  "eighty",
      "ninety",   "hundred", "thousand",  "million",  "half",     "quarter", "nan",      "inf",      "infinity",
      "none",     "null",    "undefined", "unknown"};
  return std::find(std::begin(kWords), std::end(kWords), lower) != std::end(kWords);
}

bool has_digit(std::string_view s) { return s.find_first_of("0123456789") != std::string_view::npos; }

// A "h" or "v" that names a part of a ratio ("1.5H:1V").
bool ratio_letter(const Token& t) { return t.kind == TokenKind::word && (t.text == "h" || t.text == "v"); }

// One value's written form over the tokens [first, last]: read (a number
// text and its value) or not.
struct Form {
  std::size_t first = 0;
  std::size_t last = 0;
  bool read = true;
  std::string raw;  // the number as one token writes it; empty when it is the token itself
};

class FormReader {
 public:
  explicit FormReader(Tokens in) : in_(in), left_accounted_(in.size(), false) {}

  WrittenForms run() {
    WrittenForms out;
    out.origin.assign(in_.size(), 0);
    std::vector<Form> forms;
    for (std::size_t n = 0; n < in_.size(); ++n) {
      if (n < floor_ || in_[n].kind != TokenKind::number) continue;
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
        out.tokens.push_back(form_token(f));
        for (std::size_t j = f.first; j <= f.last; ++j) out.origin[j] = out.tokens.size() - 1;
        k = f.last + 1;
        continue;
      }
      out.origin[k] = out.tokens.size();
      out.tokens.push_back(in_[k]);
      ++k;
    }
    return out;
  }

 private:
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

  Form read_form(std::size_t n) {
    Form f;
    f.first = f.last = n;
    // -- What stands before the number.
    if (!left_accounted_[n]) {
      if (glued(in_, n) && n > 0 && n - 1 >= floor_) {
        const Token& p = in_[n - 1];
        if (p.raw == "=" && n >= 2 && glued(in_, n - 1) && (is_bound(in_[n - 2]) || in_[n - 2].raw == "!"))
          return unread(n - 2, n);  // "<=3", ">=3"
        if (p.raw == "(") {
          paren_ = true;
        } else if (!opens(p)) {
          return unread(is_bound(p) ? n - 1 : run_start(n - 1), n);  // "l.5", "π/2", "<3", "$5", "x-5"
        }
      } else if (n > 0 && n - 1 >= floor_) {
        if (is_bound(in_[n - 1])) return unread(n - 1, n);  // "< 3", "± 0.5"
        if (in_[n - 1].raw == "=" && n >= 2 && glued(in_, n - 1) && is_bound(in_[n - 2])) return unread(n - 2, n);
        // "four 1/h", "k = NaN 1/s", "é4 1/h": a unit after a number that
        // does not read is never a value by itself.
        if (in_[n].raw == "1" && opens_per_unit(in_, in_.size(), n) && in_[n - 1].kind == TokenKind::word &&
            (number_word(in_[n - 1].text) || has_digit(in_[n - 1].text) ||
             (n >= 2 && (in_[n - 2].raw == "=" || in_[n - 2].raw == ":"))))
          return unread(n - 1, n + 2);
      }
    }
    const bool paren = std::exchange(paren_, false);
    std::size_t k = n + 1;  // the first token not yet read
    std::string raw;
    // -- Digits grouped by thousands.
    bool grouped = false;
    if (first_group(in_[n])) {
      raw = in_[n].raw;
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
        if (!(k < in_.size() && in_[k].spaced && later_group(in_[k], true) && (!glued(in_, k + 1) || closes(in_[k + 1]))))
          break;
        raw += in_[k].raw;
        by_blank = in_[k].raw.size() == 3;  // a decimal part ends the groups
        ++k;
        grouped = true;
      }
      if (grouped && in_list(n, k - 1)) return unread(n, k - 1);
      if (!grouped) raw.clear();
    }
    // A comma between digits that groups nothing: a decimal comma ("0,002",
    // "1,5"), unless several make a list written without blanks ("2,4,6").
    if (!grouped && raw_at(in_, k, ",") && glued(in_, k) && glued(in_, k + 1) && is_number(in_, k + 1) &&
        !(raw_at(in_, k + 2, ",") && glued(in_, k + 2) && is_number(in_, k + 3)) &&
        !(n >= 2 && raw_at(in_, n - 1, ",") && glued(in_, n) && is_number(in_, n - 2)))
      return unread(n, k + 1);
    // -- A fraction after a whole number: "1½", "1 1/2".
    if (whole_digits(in_[n]) && !grouped) {
      const double whole = in_[n].value;
      const double sign = in_[n].raw.front() == '-' ? -1.0 : 1.0;
      if (k < in_.size() && glued(in_, k)) {
        if (const double part = vulgar_fraction(in_[k]); !std::isnan(part)) {
          raw = float_repr(whole + sign * part);
          ++k;
        }
      } else if (k + 2 < in_.size() && in_[k].spaced && unsigned_digits(in_[k]) && raw_at(in_, k + 1, "/") &&
                 glued(in_, k + 1) && glued(in_, k + 2) && unsigned_digits(in_[k + 2]) &&
                 (!glued(in_, k + 3) || closes(in_[k + 3]))) {
        const double num = in_[k].value;
        const double den = in_[k + 2].value;
        if (num >= 1.0 && num < den) {
          raw = float_repr(whole + sign * num / den);
          k += 3;
        }
      }
    }
    // -- A power of ten: "2 × 10^-4", "5 x 10^-4", "2·10^-4", "2×10⁻⁴".
    if (raw.empty() || grouped) {
      const std::string mantissa = raw.empty() ? in_[n].raw : raw;
      if (std::optional<std::size_t> end = power_of_ten(k, mantissa, raw)) {
        k = *end;
      } else if (k < in_.size() && (in_[k].raw == "*" || in_[k].text == "x" || in_[k].text.starts_with("x1")) &&
                 (is_number(in_, k + 1) || in_[k].text.starts_with("x1"))) {
        return unread(n, k + 1);  // "2 * 3", "4 x 3"
      }
    }
    const std::size_t last = k - 1;  // the last token read so far
    f.last = last;
    f.raw = raw;
    // -- What stands after it.
    if (k >= in_.size()) return f;
    const Token& t = in_[k];
    const std::optional<UnitReading> unit = read_unit_after(in_, in_.size(), last);
    if (t.spaced) {
      if (is_bound(t)) return unread(n, is_number(in_, k + 1) ? k + 1 : k);  // "5 ± 0.5"
      // Two numbers side by side ("0.0 01"), unless the second opens a rate
      // ("2 1/h") or a mixed fraction was read.
      if (t.kind == TokenKind::number && !unit && !opens_per_unit(in_, in_.size(), k) && !unreadable_unit_after(in_, in_.size(), last, unit))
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
    if (f.read) {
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
  std::vector<bool> left_accounted_;  // numbers whose left is read with the value before them
  std::size_t floor_ = 0;              // tokens before it belong to a value already read
  bool paren_ = false;
};

} // namespace

WrittenForms read_written_forms(std::span<const Token> tokens) { return FormReader(tokens).run(); }

} // namespace zu
