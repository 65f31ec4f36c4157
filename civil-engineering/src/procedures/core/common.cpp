//===- common.cpp - Checks, constants and numeric helpers of the procedures --===//

#include "procedures/core/common.h"

#include <charconv>
#include <cmath>
#include <optional>
#include <span>

#include "zu/base/num.h"
#include "zu/base/text.h"
#include "zu/runtime/compare.h"
#include "zu/runtime/messages.h"
#include "zu/runtime/repr.h"
#include "zu/runtime/format.h"
#include "zu/runtime/iteration.h"
#include "zu/runtime/math.h"
#include "zu/runtime/work_budget.h"

namespace zu::civil {

namespace {

bool is_real_number(const PyValue& v) { return v.is_int() || v.is_bigint() || v.is_float(); }

// Not a bool, an int or float, and finite (an int is converted to float
// first, so a huge one fails with Overflow).
Result<bool> finite_number(const PyValue& v) {
  // Fast path: math.isfinite of a float is the float's own test.
  if (v.is_float()) return std::isfinite(v.as_float());
  if (v.is_bool() || !is_real_number(v)) return false;
  PyValue finite = TRY(math_isfinite(v));
  return value_truth(finite);
}

std::string with_name(std::string_view templ, std::string_view name) { return fill(templ, name); }

// The powers of ten that doubles hold exactly.
constexpr double kExactPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                        1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// The same rounding in two double operations where they can be proved
// right, nothing elsewhere. With |f| * 10^m in [1e11, 1e12) the twelve
// digits are the nearest integer d to the exact product; the computed
// product is within half its ulp (at most 2^-14) of the exact one, so d is
// certain unless the fraction lies that close to one half (a tie or a near
// tie, left to the text). d and 10^m are exact doubles, so d / 10^m is
// rounded once: the double nearest the decimal, as reading its text gives.
std::optional<double> at_twelve_digits_exactly(double f) {
  const double a = std::fabs(f);
  int m = 11 - static_cast<int>(std::floor(std::log10(a)));
  const auto scaled_by = [a](int k) { return k >= 0 ? a * kExactPowersOfTen[k] : a / kExactPowersOfTen[-k]; };
  if (m < -22 || m > 22) return std::nullopt;
  double scaled = scaled_by(m);
  // log10 may miss by one next to a power of ten.
  if (scaled < 1e11 && m < 22) scaled = scaled_by(++m);
  if (scaled >= 1e12 && m > -22) scaled = scaled_by(--m);
  if (!(1e11 <= scaled && scaled < 1e12)) return std::nullopt;
  const double whole = std::floor(scaled);
  const double fraction = scaled - whole;  // exact: both below 2^40
  if (std::fabs(fraction - 0.5) <= 0x1p-12) return std::nullopt;
  const double d = fraction < 0.5 ? whole : whole + 1;
  const double back = m >= 0 ? d / kExactPowersOfTen[m] : d * kExactPowersOfTen[-m];
  return std::copysign(back, f);
}

// float(format(f, ".12g")) for a finite nonzero f, without building the
// text. format_sig writes the ".12g" text from the very digits to_chars
// gives here (scientific, 12 significant digits), changing only the notation
// and dropping trailing zeros; both texts name one decimal number, and
// parse_float_text reads its text with the same from_chars. An out of range
// reading, which parse_float_text treats apart, is left to the text path.
std::optional<double> at_twelve_digits(double f) {
  if (std::optional<double> quick = at_twelve_digits_exactly(f)) return quick;
  char text[32];
  const auto written = std::to_chars(text, text + sizeof text, f, std::chars_format::scientific, 11);
  if (written.ec != std::errc()) return std::nullopt;
  double back = 0.0;
  const auto read = std::from_chars(text, written.ptr, back, std::chars_format::general);
  if (read.ec != std::errc() || read.ptr != written.ptr) return std::nullopt;
  return back;
}

} // namespace

// [SECTION] Validators

Status require(bool condition, std::string_view message) {
  if (!condition) return value_error(std::string(message));
  return Ok{};
}

Status require(const PyValue& condition, std::string_view message) {
  return require(value_truth(condition), message);
}

Status require_finite(std::initializer_list<Named> values) {
  for (const Named& entry : values)
    if (!TRY(finite_number(entry.value))) return value_error(with_name("{} must be a finite number", entry.name));
  return Ok{};
}

Status require_positive(std::initializer_list<Named> values) {
  // Finiteness of every entry before the sign of any.
  TRY(require_finite(values));
  // Then each sign, in order.
  for (const Named& entry : values)
    if (TRY(le(entry.value, 0))) return value_error(with_name("{} must be positive", entry.name));
  return Ok{};
}

PyResult require_number_list(std::string_view name, const PyValue& values, std::optional<std::int64_t> count,
                             EntrySign sign) {
  // A non-empty list or tuple.
  const bool sequence = values.is_list() || values.is_tuple();
  auto length = [&] { return values.is_list() ? values.as_list().items.size() : values.as_tuple().items.size(); };
  TRY(require(sequence && length() > 0, with_name("{} must be a list of numbers", name)));
  // Every test of one entry before the next entry. A list is walked by
  // index over its current contents.
  std::vector<PyValue> floats;
  for (std::size_t k = 0; k < length(); ++k) {
    const PyValue x = values.is_list() ? values.as_list().items[k] : values.as_tuple().items[k];
    TRY(require(TRY(finite_number(x)), with_name("{} must hold finite numbers", name)));
    if (sign & kPositive) TRY(require(TRY(lt(0, x)), with_name("every entry of {} must be positive", name)));
    if (sign & kNonNegative)
      TRY(require(TRY(le(0, x)), with_name("every entry of {} must be zero or positive", name)));
    floats.push_back(PyValue::from_float(TRY(value_to_float(x))));
  }
  // The count last.
  if (count) {
    const bool equal = value_eq(PyValue::from_int(static_cast<std::int64_t>(length())), PyValue::from_int(*count));
    TRY(require(equal, std::string(name) + " must have " + int_text(*count) + " entries"));
  }
  // A new list; the argument stays as it was.
  return make_list(std::move(floats));
}

// [SECTION] Constants

PyValue gravity() {
  thread_local const PyValue g = PyValue::from_float(9.81);
  return g;
}

PyValue water_unit_weight() {
  thread_local const PyValue w = PyValue::from_float(9810.0);
  return w;
}

PyValue hazen_williams_factor() {
  thread_local const PyValue k = PyValue::from_float(10.666829500036352);
  return k;
}

PyValue euler_gamma() {
  thread_local const PyValue gamma = PyValue::from_float(0.5772156649015329);
  return gamma;
}

// [SECTION] Output cleaning and small helpers

namespace {

// The error of n charges that do not all fit in the budget: one at a time up
// to the first that fails. Out of line, so that the charge that fits stays
// small where it is inlined.
[[gnu::noinline]] PyError exhaust_within(WorkBudget& budget, std::uint64_t n) {
  for (std::uint64_t k = 0; k < n; ++k)
    if (Status s = budget.charge(); !s.ok()) return std::move(s).error();
  return unsupported_error(msg::kWorkLimit);  // not reached: charge_if_room said no
}

} // namespace

Status charge_steps(std::uint64_t n) {
  WorkBudget& budget = WorkBudget::current();
  if (budget.charge_if_room(n)) return Ok{};
  return exhaust_within(budget, n);
}

double compensated_sum(std::span<const double> xs) {
  CompensatedSum sum;
  for (const double x : xs) sum.add(x);
  return sum.value();
}

PyResult clean_outputs(const PyValue& x) {
  // A bool stays a bool rather than 1.0; text passes as it is.
  if (x.is_bool() || x.is_str()) return x;
  // A tuple becomes a list.
  if (x.is_list() || x.is_tuple()) {
    auto size = [&] { return x.is_list() ? x.as_list().items.size() : x.as_tuple().items.size(); };
    std::vector<PyValue> out;
    for (std::size_t k = 0; k < size(); ++k) {
      PyValue item = x.is_list() ? x.as_list().items[k] : x.as_tuple().items[k];
      out.push_back(TRY(clean_outputs(item)));
    }
    return make_list(std::move(out));
  }
  // float(x): a text never gets here, so this is the number conversion.
  const double f = TRY(value_to_float(x));
  // Both zeros give 0.0.
  if (f == 0.0) return PyValue::from_float(0.0);
  // An infinity or a NaN has no 12-digit text to go through.
  if (!std::isfinite(f)) return PyValue::from_float(f);
  // Through the 12-digit text and back, plus 0.0.
  if (std::optional<double> back = at_twelve_digits(f)) {
    Num cleaned = TRY(Num(*back) + 0.0);
    return std::move(cleaned).value();
  }
  std::string text = TRY(value_format(PyValue::from_float(f), ".12g"));
  std::optional<double> back = parse_float_text(text);
  if (!back) return value_error("could not convert string to float: " + str_repr(text));
  Num cleaned = TRY(Num(*back) + 0.0);
  return std::move(cleaned).value();
}

PyResult snap_to_zero(const Num& x, const Num& ref) {
  Num ax = TRY(abs(x));
  Num bound = TRY(1e-12 * TRY(abs(ref)));
  if (TRY(le(ax, bound))) return PyValue::from_float(0.0);
  return x.value();
}

PyValue range_list(std::int64_t start, std::int64_t stop, std::int64_t step) {
  std::vector<PyValue> out;
  if (step > 0)
    for (std::int64_t v = start; v < stop; v += step) {
      out.push_back(PyValue::from_int(v));
      if (stop - v <= step) break;  // the next value would pass stop (and could overflow)
    }
  else if (step < 0)
    for (std::int64_t v = start; v > stop; v += step) {
      out.push_back(PyValue::from_int(v));
      if (v - stop <= -step) break;
    }
  return make_list(std::move(out));
}

namespace {

bool iequals(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t k = 0; k < a.size(); ++k)
    if (std::tolower(static_cast<unsigned char>(a[k])) != b[k]) return false;
  return true;
}

// A text that reads as a number: [sign] (digits [. [digits]] | . digits)
// [e [sign] digits], or inf / infinity / nan in any case. No spaces and no
// underscores, unlike float().
std::optional<double> read_number(std::string_view s) {
  std::string_view body = s;
  if (!body.empty() && (body[0] == '+' || body[0] == '-')) body.remove_prefix(1);
  if (iequals(body, "inf") || iequals(body, "infinity") || iequals(body, "nan")) return parse_float_text(s);
  std::size_t e = body.find_first_of("eE");
  std::string_view mantissa = body.substr(0, e);
  if (e != std::string_view::npos) {
    std::string_view exponent = body.substr(e + 1);
    if (!exponent.empty() && (exponent[0] == '+' || exponent[0] == '-')) exponent.remove_prefix(1);
    if (!all_digits(exponent)) return std::nullopt;
  }
  const std::size_t point = mantissa.find('.');
  if (point == std::string_view::npos) {
    if (!all_digits(mantissa)) return std::nullopt;
  } else {
    std::string_view before = mantissa.substr(0, point);
    std::string_view after = mantissa.substr(point + 1);
    const bool before_ok = before.empty() || all_digits(before);
    const bool after_ok = after.empty() || all_digits(after);
    if (!before_ok || !after_ok || (before.empty() && after.empty())) return std::nullopt;
  }
  return parse_float_text(s);
}

bool text_less(const std::string& a, const std::string& b) {
  std::optional<double> x = read_number(a);
  std::optional<double> y = read_number(b);
  if (x && y) return *x < *y;  // IEEE: a NaN is never less, nothing is less than it
  return a < b;                // bytewise; a prefix is less
}

} // namespace

void sort_numeric_or_text(std::vector<std::string>& texts, std::size_t i) {
  std::string t = std::move(texts[i]);
  std::size_t k = i;
  while (k > 0 && text_less(t, texts[k - 1])) {
    texts[k] = std::move(texts[k - 1]);
    --k;
  }
  texts[k] = std::move(t);
}

} // namespace zu::civil
