//===- num_sig.cpp - Significant-digit text of a double (Python's "g") --------===//
#include "zu/base/num.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>
#include <vector>

#include "zu/base/panic.h"

namespace zu {

std::string format_sig(unsigned digits, double x) {
  // The largest precision a format spec can ask for is 65535; one more is
  // the documented ceiling, anything beyond is a caller's bug.
  constexpr unsigned kMaxDigits = 65536;
  if (digits > kMaxDigits) panic("Formatting argument out of range");
  const unsigned n = digits == 0 ? 1 : digits;

  // Non-finite values.
  if (std::isnan(x)) return "nan";
  if (std::isinf(x)) return x > 0 ? "inf" : "-inf";
  // The sign before the zero test, so negative zero is "-0".
  std::string out = std::signbit(x) ? "-" : "";
  if (x == 0.0) return out + "0";

  // Exactly n significant digits in scientific form "d.ddde±XX". to_chars
  // rounds the exact binary value, ties to even, as CPython's dtoa does; the
  // exponent is that of the rounded value (9.9996 at 4 digits is 1.000e+01).
  std::vector<char> buf(n + 16);
  auto [end, ec] = std::to_chars(buf.data(), buf.data() + buf.size(), std::fabs(x),
                                 std::chars_format::scientific, static_cast<int>(n - 1));
  if (ec != std::errc()) panic("Formatting argument out of range");
  std::string d;
  d.reserve(n);
  const char* p = buf.data();
  for (; p < end && *p != 'e'; ++p)
    if (*p != '.') d += *p;
  int e = 0;
  const char* q = p + 1;  // to_chars writes no NUL: stay within [q, end)
  if (q < end && *q == '+') ++q;
  std::from_chars(q, end, e);
  const int nd = static_cast<int>(n);

  const auto trim_zeros = [](std::string s) {
    while (!s.empty() && s.back() == '0') s.pop_back();
    return s;
  };

  // Exponent notation below 1e-4 and from 10^n, as Python's "g".
  if (e < -4 || e >= nd) {
    out += d[0];
    std::string rest = trim_zeros(d.substr(1));
    if (!rest.empty()) {
      out += '.';
      out += rest;
    }
    append_exponent(out, e);
    return out;
  }
  // A pure fraction: "0.", -e-1 zeros, the digits, trailing zeros dropped.
  if (e < 0) {
    out += "0.";
    out.append(static_cast<std::size_t>(-e - 1), '0');
    out += trim_zeros(d);
    return out;
  }
  // An integer part of e+1 digits and the rest as a fraction.
  out.append(d, 0, static_cast<std::size_t>(e + 1));
  std::string frac = trim_zeros(d.substr(static_cast<std::size_t>(e + 1)));
  if (!frac.empty()) {
    out += '.';
    out += frac;
  }
  return out;
}

std::vector<std::string> distinct_sig_texts(std::span<const double> values, int least) {
  const std::vector<int> leasts(values.size(), least);
  return distinct_sig_texts(values, leasts);
}

std::vector<std::string> distinct_sig_texts(std::span<const double> values, std::span<const int> least) {
  // 17 significant digits tell any two doubles apart.
  constexpr int kMost = 17;
  auto least_of = [&](std::size_t i) { return std::clamp(i < least.size() ? least[i] : 1, 1, kMost); };
  // The distinct finite values in order, each with the most digits any of
  // its places asks for (equal values keep one text); each needs the digits
  // that tell it from the next one up and the next one down.
  std::vector<std::pair<double, int>> asked;
  for (std::size_t i = 0; i < values.size(); ++i)
    if (std::isfinite(values[i])) asked.emplace_back(values[i], least_of(i));
  std::sort(asked.begin(), asked.end());
  std::vector<double> sorted;
  std::vector<int> digits;
  for (const auto& [v, d] : asked) {
    if (!sorted.empty() && sorted.back() == v) {
      digits.back() = std::max(digits.back(), d);
      continue;
    }
    sorted.push_back(v);
    digits.push_back(d);
  }
  // Each of two neighbours from its own least digits on, the two compared
  // in equal digits.
  const std::vector<int> asked_least = digits;
  auto apart = [&](std::size_t i, std::size_t j) {
    int d = asked_least[i];
    while (d < kMost && format_sig(d, sorted[i]) == format_sig(d, sorted[j])) ++d;
    return d;
  };
  for (std::size_t i = 0; i + 1 < sorted.size(); ++i) {
    digits[i] = std::max(digits[i], apart(i, i + 1));
    digits[i + 1] = std::max(digits[i + 1], apart(i + 1, i));
  }
  // Values apart in the list but rounded to one text at their own digits
  // take more digits until none is.
  for (bool again = true; again;) {
    again = false;
    std::map<std::string, std::size_t> seen;
    for (std::size_t i = 0; i < sorted.size(); ++i) {
      const auto [at, fresh] = seen.emplace(format_sig(digits[i], sorted[i]), i);
      if (fresh || digits[i] >= kMost) continue;
      ++digits[i];
      if (digits[at->second] < kMost) ++digits[at->second];
      again = true;
    }
  }
  std::vector<std::string> out;
  out.reserve(values.size());
  for (std::size_t i = 0; i < values.size(); ++i) {
    const double v = values[i];
    if (!std::isfinite(v)) {
      out.push_back(format_sig(least_of(i), v));
      continue;
    }
    const auto k = static_cast<std::size_t>(std::lower_bound(sorted.begin(), sorted.end(), v) - sorted.begin());
    out.push_back(format_sig(digits[k], v));
  }
  return out;
}

} // namespace zu
