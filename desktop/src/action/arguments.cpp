//===- arguments.cpp - Readers of the arguments of the action language ----===//

#include "action/arguments.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "math/formula_check.h"
#include "zu/base/text.h"

namespace zu::desktop::action {

std::string_view trim(std::string_view text) { return zu::trim_white_space(text); }

namespace {

std::string_view trim_start(std::string_view s) { return zu::trim_if(s, true, false, zu::is_white_space); }

std::string quoted(std::string_view s) { return "\"" + std::string(s) + "\""; }

// Where the first white-space character starts and ends; npos when none.
std::pair<std::size_t, std::size_t> first_white_space(std::string_view s) {
  // utf8_next moves i past the character it reads, so the loop needs no step of its own. Both
  // offsets are returned because a Unicode space can take several bytes and the caller must skip
  // all of them; "a b" gives {1, 2}.
  for (std::size_t i = 0; i < s.size();) {
    const std::size_t at = i;
    if (zu::is_white_space(zu::utf8_next(s, i))) return {at, i};
  }
  return {std::string_view::npos, std::string_view::npos};
}

// Where the last white-space character starts and ends; npos when none.
std::pair<std::size_t, std::size_t> last_white_space(std::string_view s) {
  // The scan runs forwards through the whole text, since characters are decoded from their first
  // byte, and each hit replaces the one before. In a run of spaces the pair covers only the last
  // one, so the caller trims what stands before it.
  std::pair<std::size_t, std::size_t> found{std::string_view::npos, std::string_view::npos};
  for (std::size_t i = 0; i < s.size();) {
    const std::size_t at = i;
    if (zu::is_white_space(zu::utf8_next(s, i))) found = {at, i};
  }
  return found;
}

// Decides what counts as a number before from_chars sees it. from_chars alone would stop quietly
// after a valid start, or take forms such as nan(abc), so the whole text must match here.
bool is_decimal_float_syntax(std::string_view s) {
  if (!s.empty() && (s.front() == '+' || s.front() == '-')) s.remove_prefix(1);
  const std::string lowered = ascii_lower(s);
  if (lowered == "inf" || lowered == "infinity" || lowered == "nan") return true;
  std::size_t i = 0;
  std::size_t digits = 0;
  while (i < s.size() && zu::is_ascii_digit(s[i])) ++i, ++digits;
  if (i < s.size() && s[i] == '.') {
    ++i;
    while (i < s.size() && zu::is_ascii_digit(s[i])) ++i, ++digits;
  }
  // Digits on both sides of the point are counted together, so "5." and ".5" pass while ".", "+"
  // and "e5" do not.
  if (digits == 0) return false;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    std::size_t exp_digits = 0;
    while (i < s.size() && zu::is_ascii_digit(s[i])) ++i, ++exp_digits;
    // An exponent mark needs at least one digit after it: "1e" and "1e+" are refused rather than
    // read as 1.
    if (exp_digits == 0) return false;
  }
  // Anything left over fails the whole text, such as the second point of "1.2.3" or a trailing
  // space.
  return i == s.size();
}

template <typename F>
std::optional<F> read_decimal(std::string_view s) {
  if (!is_decimal_float_syntax(s)) return std::nullopt;
  // from_chars takes no leading plus, so the sign is removed here and put back at the end. The
  // syntax check has already refused a second sign, as in "+-5".
  bool negative = false;
  if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
    negative = s.front() == '-';
    s.remove_prefix(1);
  }
  F value = 0;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value, std::chars_format::general);
  if (ec == std::errc::result_out_of_range) {
    // Too large is an infinity and too small a zero, as the standard reader
    // rounds them; the exponent's sign tells which.
    const std::size_t e = s.find_first_of("eE");
    const bool small = e != std::string_view::npos && e + 1 < s.size() && s[e + 1] == '-';
    value = small ? F(0) : std::numeric_limits<F>::infinity();
  } else if (ec != std::errc() || end != s.data() + s.size()) {
    return std::nullopt;
  }
  // The sign goes on last, so it also reaches the special results: "-1e400" becomes minus infinity
  // and "-0" a negative zero.
  return negative ? -value : value;
}

} // namespace

std::optional<std::uint64_t> read_unsigned_decimal(std::string_view s) {
  if (s.starts_with('+')) s.remove_prefix(1);
  // This also catches a lone "+", now empty, and a second sign, a point or an inner space.
  if (s.empty() || s.find_first_not_of("0123456789") != std::string_view::npos) return std::nullopt;
  std::uint64_t value = 0;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
  // With digits alone left, the failure that remains is overflow: 18446744073709551615 is read,
  // and one more gives none.
  if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
  return value;
}

// Infinity and NaN are valid results of both readers, so a caller that needs an ordinary number
// must test for them itself.
std::optional<double> read_decimal_f64(std::string_view text) { return read_decimal<double>(text); }
std::optional<float> read_decimal_f32(std::string_view text) { return read_decimal<float>(text); }

std::string float_text(float x) { return math::float32_plain_text(x); }

std::pair<std::string, std::string> arg_words(std::string_view text) {
  // Nothing but white space: no word.
  text = trim_start(text);
  if (text.empty()) return {"", ""};
  // A phrase in double quotes, when the quote closes.
  if (text.front() == '"') {
    // The search starts after the opening quote. For "Pipe flow" 3s with the phrase quoted, the
    // pair is Pipe flow and 3s. No white space is needed after the closing quote, and an empty
    // pair of quotes gives an empty first word.
    const std::size_t close = text.find('"', 1);
    if (close != std::string_view::npos) {
      return {std::string(text.substr(1, close - 1)), std::string(trim_start(text.substr(close + 1)))};
    }
  }
  // Up to the first white space; an unclosed quote stays in the word.
  const auto [at, after] = first_white_space(text);
  if (at == std::string_view::npos) return {std::string(text), ""};
  return {std::string(text.substr(0, at)), std::string(trim_start(text.substr(after)))};
}

TextResult<std::string> missing_argument(std::string_view text, std::string_view what) {
  const std::string_view t = trim(text);
  if (t.empty()) return error_text("give " + std::string(what));
  return std::string(t);
}

// The number must touch its unit, because the number reader takes no white space: "3s" is a time
// and "3 s" is not. parse_wait is looser and accepts both.
std::optional<float> parse_seconds(std::string_view text) {
  const std::string t = ascii_lower(trim(text));
  if (t.empty()) return std::nullopt;
  std::optional<float> value;
  // "ms" has to be tested before "s", since "1500ms" ends in both; cutting only the s would leave
  // "1500m", which is no number. Here 1500 is divided by 1000 to give 1.5.
  if (t.size() >= 2 && t.ends_with("ms")) {
    value = read_decimal_f32(std::string_view(t).substr(0, t.size() - 2));
    if (value) *value /= 1000.0f;
  } else if (t.ends_with("s")) {
    value = read_decimal_f32(std::string_view(t).substr(0, t.size() - 1));
  } else {
    return std::nullopt;
  }
  // "nans" gets this far as a NaN, which would slip through both range comparisons, so the finite
  // test is what stops it.
  if (!value || !std::isfinite(*value) || *value < 0.0f || *value > 600.0f) return std::nullopt;
  return value;
}

TextResult<TextAndTime> parse_text_or_time(std::string_view text) {
  const std::string_view t = trim(text);
  if (t.empty()) return TextAndTime{};
  // Quotes let a text end in something that looks like a time: a quoted "Wait 3s" stays whole,
  // while the same words unquoted become "Wait" with 3 seconds.
  if (t.front() == '"') {
    const std::size_t close = t.find('"', 1);
    if (close == std::string_view::npos) return error_text("the text has no closing quote");
    TextAndTime out{std::string(t.substr(1, close - 1)), std::nullopt};
    const std::string_view after = trim(t.substr(close + 1));
    if (after.empty()) return out;
    out.seconds = parse_seconds(after);
    // After a closing quote the rest can only be meant as a time, so a bad one is an error. The
    // unquoted form below keeps it as part of the text instead.
    if (!out.seconds) return error_text(quoted(after) + ": write the time as 3s or 1500ms");
    return out;
  }
  // Only the last word is tried as a time. "Pipe flow 3s" splits into "Pipe flow" and 3, "Pipe
  // flow 700s" is out of range and stays all text, and a lone "3s" has no white space before it,
  // so it is text too.
  const auto [at, after] = last_white_space(t);
  if (at != std::string_view::npos) {
    if (const std::optional<float> s = parse_seconds(t.substr(after))) {
      return TextAndTime{std::string(trim(t.substr(0, at))), s};
    }
  }
  return TextAndTime{std::string(t), std::nullopt};
}

TextResult<std::uint32_t> parse_fps(std::string_view text) {
  std::string_view t = trim(text);
  while (t.ends_with("fps")) t.remove_suffix(3);
  // The second trim removes the space that "30 fps" leaves once its unit is gone. The unit is
  // matched in lower case only.
  t = trim(t);
  const std::optional<std::uint64_t> n = read_unsigned_decimal(t);
  if (!n || *n < 1 || *n > 120) return error_text(quoted(text) + ": frames a second, 1 to 120");
  return static_cast<std::uint32_t>(*n);
}

TextResult<Size> parse_size(std::string_view text) {
  const std::string_view t = trim(text);
  // The split is at the first x, and both halves are trimmed, so "1600 x 1000" works. A second x
  // stays in the height and makes it unreadable.
  const std::size_t x = t.find_first_of("xX");
  const auto bad = [&] { return error_text(quoted(text) + ": write the size as WIDTHxHEIGHT, e.g. 1600x1000"); };
  if (x == std::string_view::npos) return bad();
  const std::optional<float> w = read_decimal_f32(trim(t.substr(0, x)));
  const std::optional<float> h = read_decimal_f32(trim(t.substr(x + 1)));
  if (!w || !h) return bad();
  // The largest window is an 8K screen; below 640x480 the panels no longer fit.
  if (!(*w >= 640.0f && *w <= 7680.0f && *h >= 480.0f && *h <= 4320.0f)) {
    // The range test is written as a negated "inside", because NaN fails every comparison and so
    // ends up here with the sizes that are too small or too large.
    return error_text(float_text(*w) + "x" + float_text(*h) + ": the window is between 640x480 and 7680x4320");
  }
  return Size{*w, *h};
}

TextResult<std::uint64_t> parse_wait(std::string_view text) {
  const std::string t = ascii_lower(trim(text));
  // A view into t, so cutting the unit copies nothing; t must outlive it. A bare number counts as
  // milliseconds.
  std::string_view number = t;
  double scale = 1.0;
  if (t.size() >= 2 && t.ends_with("ms")) {
    number.remove_suffix(2);
  } else if (t.ends_with("s")) {
    number.remove_suffix(1);
    scale = 1000.0;
  }
  const std::optional<double> v = read_decimal_f64(trim(number));
  // Ten minutes: a longer wait is a script's mistake, not a pause.
  constexpr double kLongestWaitMs = 600000.0;
  // The limit is applied after scaling, so "600s" passes and "601s" does not. The negated
  // comparisons also turn away NaN, and the bound ensures that the cast below fits.
  if (!v || !(*v >= 0.0) || !(*v * scale <= kLongestWaitMs)) {
    return error_text(quoted(text) + ": wait idle, or a time such as 500, 500ms or 2s (at most 10 minutes)");
  }
  // Rounds to the nearest whole millisecond, halves upwards: "1.5s" is 1500, "0.5" is 1 and "0.4"
  // is 0.
  return static_cast<std::uint64_t>(std::round(*v * scale));
}

// An empty argument is an error here, whereas the theme and navigation readers take it as toggle.
TextResult<TabChoice> parse_tab(std::string_view text) {
  const std::string t = ascii_lower(trim(text));
  if (t == "input" || t == "inputs") return TabChoice::Inputs;
  if (t == "figure" || t == "figures") return TabChoice::Figures;
  if (t == "explanation" || t == "meaning" || t == "details" || t == "what this means") return TabChoice::Explanation;
  return error_text(quoted(t) + ": use inputs, figures or explanation");
}

TextResult<ThemeChoice> parse_theme_choice(std::string_view text) {
  const std::string t = ascii_lower(trim(text));
  if (t.empty() || t == "toggle") return ThemeChoice::Toggle;
  if (t == "light") return ThemeChoice::Light;
  if (t == "dark") return ThemeChoice::Dark;
  return error_text(quoted(t) + ": use dark, light or toggle");
}

TextResult<NavChoice> parse_show_hide(std::string_view text) {
  const std::string t = ascii_lower(trim(text));
  if (t.empty() || t == "toggle") return NavChoice::Toggle;
  if (t == "show" || t == "on" || t == "open" || t == "true") return NavChoice::Show;
  if (t == "hide" || t == "off" || t == "close" || t == "false") return NavChoice::Hide;
  return error_text(quoted(t) + ": use show, hide or toggle");
}

TextResult<std::string> parse_scroll_target(std::string_view text) {
  static constexpr std::string_view kAreas[] = {"navigation", "home",        "model",   "answer",
                                                "inputs",     "explanation", "enlarged"};
  // The comparison is exact after lowering. The message below spells the areas out again, so a
  // change to kAreas has to be made there as well.
  const std::string t = ascii_lower(trim(text));
  for (std::string_view area : kAreas)
    if (t == area) return t;
  return error_text(quoted(text) + " does not scroll: use one of navigation, home, model, answer, inputs, explanation, enlarged");
}

TextResult<ScrollAmount> parse_scroll_amount(std::string_view text) {
  const std::string t = ascii_lower(trim(text));
  // A wheel's worth of page: about a third of a typical window.
  constexpr float kStep = 300.0f;
  if (t == "up") return ScrollAmount{ScrollPoints{-kStep}};
  if (t == "down") return ScrollAmount{ScrollPoints{kStep}};
  if (t == "top") return ScrollAmount{ScrollTop{}};
  if (t == "bottom" || t == "end") return ScrollAmount{ScrollBottom{}};
  // The words are tried first and numbers last. "-120" scrolls up by 120 points; "inf" and "nan"
  // do read as numbers, so the finite test refuses them.
  if (const std::optional<float> v = read_decimal_f32(t); v && std::isfinite(*v)) return ScrollAmount{ScrollPoints{*v}};
  return error_text(quoted(t) + ": give points (positive scrolls down), top or bottom");
}

TextResult<ItemRef> parse_item_ref(std::string_view text) {
  const std::string_view t = trim(text);
  if (t.empty()) return error_text("give a number (from 1) or words of a title");
  // Text made only of digits, with or without a plus, is a position and not a title. Whatever the
  // number reader refuses is taken as title words, including "-1" and digits beyond 64 bits.
  if (const std::optional<std::uint64_t> n = read_unsigned_decimal(t)) {
    if (*n == 0) return error_text("numbers count from 1");
    return ItemRef{*n};
  }
  return ItemRef{std::string(t)};
}

} // namespace zu::desktop::action
