//===- values.cpp - Reading answer values for figures ---------------------===//

#include "zu/figures/values.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "zu/base/json.h"
#include "zu/base/num.h"
#include "zu/base/text.h"
#include "zu/figures/figure_numbers.h"

namespace zu::figures {

// Turns answer values and their texts into numbers for figures, and numbers back into short
// labels. complex_value and complex_text handle the two parts of a complex number, and
// number_and_unit splits a text, using starts_with_number to refuse a second number where the unit
// should be. kilo_axis and kilo_values both move pascal and newton units to thousands: the first
// renames an axis title and returns the divisor for its values, the second rewrites the numbers
// inside a text. The functions share no state.
std::optional<std::pair<double, double>> complex_value(const EngineValue& value) {
  if (!value.is_json()) return std::nullopt;
  const JsonValue& j = value.json();
  if (j.is_object()) {
    const std::optional<double> re = json_finite_number(j.find("re"));
    if (!re) return std::nullopt;
    const std::optional<double> im = json_finite_number(j.find("im"));
    if (!im) return std::nullopt;
    return std::pair{*re, *im};
  }
  if (const std::optional<double> x = json_finite_number(&j)) return std::pair{*x, 0.0};
  return std::nullopt;
}

// The sign is written from im and the size from its absolute value, so 2 and -3 give "2 - 3i". A
// zero im, negative zero included, leaves the real part alone.
std::string complex_text(double re, double im) {
  if (im == 0) return figure_number(re);
  return figure_number(re) + (im < 0 ? " - " : " + ") + figure_number(std::fabs(im)) + "i";
}

std::optional<NumberAndUnit> number_and_unit(std::string_view text_in) {
  std::string s(trim_white_space(text_in));
  // The Unicode minus sign takes three bytes in UTF-8, hence the 3; as a plain hyphen it can be
  // read as a sign.
  for (std::size_t p; (p = s.find("\u2212")) != std::string::npos;) s.replace(p, 3, "-");
  const std::size_t i = leading_number_length(s);
  if (i == 0) return std::nullopt;
  // The number's own grammar: parse_float_text would also accept names such
  // as "inf", but the leading-number scan admits only digits, points and an
  // exponent.
  const std::optional<double> x = parse_float_text(std::string_view(s).substr(0, i));
  if (!x || !std::isfinite(*x)) return std::nullopt;
  const std::string_view rest = trim_white_space(std::string_view(s).substr(i));
  // An operator or bracket after the number marks an expression such as "3*x", not a unit.
  if (!rest.empty() && std::string_view("(*+-/^").find(rest.front()) != std::string_view::npos)
    return std::nullopt;
  if (starts_with_number(rest)) return std::nullopt;
  return NumberAndUnit{*x, std::string(rest), s.substr(0, i)};
}

bool starts_with_number(std::string_view rest_in) {
  const std::string_view rest = trim_white_space(rest_in);
  if (rest.empty() || !(is_ascii_digit(rest.front()) || rest.front() == '.')) return false;
  // "1/" begins a reciprocal unit such as "1/s", so it does not count as a number.
  return !rest.starts_with("1/");
}

std::string distinct_sig(double v, std::span<const double> others) {
  // v goes first so that front() below is its own text.
  std::vector<double> values{v};
  values.insert(values.end(), others.begin(), others.end());
  return distinct_sig_texts(values, 4).front();
}

double kilo_axis(std::string& title, double largest) {
  // From 10^4 on, format_sig writes four digits in the exponent form.
  constexpr double kLarge = 1e4;
  // Written as a negation so that NaN also leaves the title alone and returns 1.
  if (!(largest >= kLarge)) return 1;
  for (const char* unit : {"Pa", "N", "N/m^2", "N/m^3"}) {
    const std::string tail = " (" + std::string(unit) + ")";
    if (!title.ends_with(tail)) continue;
    title.resize(title.size() - tail.size());
    title += " (k" + std::string(unit) + ")";
    return 1000;
  }
  return 1;
}

// Rewrites values of at least least in size, so 12000 Pa becomes 12 kPa. from marks the first
// character not yet copied.
std::string kilo_values(std::string_view text, double least) {
  std::string out;
  std::size_t from = 0;
  for (std::size_t at = text.find(' '); at != std::string_view::npos; at = text.find(' ', at + 1)) {
    // The longest of the units right after the blank, ending the text or a word.
    std::string_view unit;
    for (const std::string_view u : {"N/m^3", "N/m^2", "Pa", "N"}) {
      const std::string_view rest = text.substr(at + 1);
      if (rest.starts_with(u) && (rest.size() == u.size() || std::string_view(" ;,)").find(rest[u.size()]) != std::string_view::npos)) {
        unit = u;
        break;
      }
    }
    if (unit.empty()) continue;
    // A number marked with its value (figure_numbers.h) just before the
    // blank: that value in the kilo unit.
    if (const std::optional<MarkedNumber> m = marked_number_ending_at(text, at);
        m && m->begin >= from && std::isfinite(m->value) && std::fabs(m->value) >= least) {
      out.append(text.substr(from, m->begin - from));
      out += figure_number(m->value / 1000) + " k" + std::string(unit);
      from = at + 1 + unit.size();
      // The next search starts right after the unit, where another blank may stand.
      at = from - 1;
      continue;
    }
    // The number just before the blank.
    std::size_t start = at;
    while (start > from && std::string_view("0123456789.eE+-").find(text[start - 1]) != std::string_view::npos) --start;
    if (start == at) continue;
    const std::string number(text.substr(start, at - start));
    char* stop = nullptr;
    const double v = std::strtod(number.c_str(), &stop);
    // The whole run must be one number, so "3-4" is left as it is.
    if (stop != number.c_str() + number.size() || !std::isfinite(v) || std::fabs(v) < least) continue;
    out.append(text.substr(from, start - from));
    out += figure_number(v / 1000) + " k" + std::string(unit);
    from = at + 1 + unit.size();
    at = from - 1;
  }
  // Copies what follows the last change, or the whole text if nothing changed.
  out.append(text.substr(from));
  return out;
}

} // namespace zu::figures
