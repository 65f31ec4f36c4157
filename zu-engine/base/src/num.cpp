//===- num.cpp - Numbers as text: shortest float repr and its digits ------===//

#include "zu/base/num.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <system_error>

namespace zu {

// Splits a finite x into its digits without the point and the power of ten of the first digit:
// 1234.5 gives "12345" and 3. The sign is dropped, so callers write it themselves, and they handle
// NaN and infinities first.
ShortestDigits shortest_digits(double x) {
  // std::to_chars without a precision gives the shortest round-trip text;
  // in scientific form it reads "d.ddde+XX".
  char buf[64];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, std::fabs(x), std::chars_format::scientific);
  (void)ec;
  ShortestDigits out;
  const char* p = buf;
  for (; p < end && *p != 'e'; ++p)
    if (*p != '.') out.digits.push_back(*p);
  out.exponent = 0;
  if (p < end) {
    ++p;
    // from_chars accepts a minus sign but not a plus.
    if (*p == '+') ++p;
    std::from_chars(p, end, out.exponent);
  }
  return out;
}

// Pads to at least two digits: 5 gives "e+05", -7 gives "e-07" and 100 gives "e+100".
void append_exponent(std::string& out, int exponent) {
  out += 'e';
  out += exponent < 0 ? '-' : '+';
  const int magnitude = std::abs(exponent);
  if (magnitude < 10) out += '0';
  out += std::to_string(magnitude);
}

std::string float_repr(double x) {
  if (std::isnan(x)) return "nan";
  if (std::isinf(x)) return x > 0 ? "inf" : "-inf";
  if (x == 0.0) return std::signbit(x) ? "-0.0" : "0.0";

  ShortestDigits sd = shortest_digits(x);
  const std::string& d = sd.digits;
  const int e = sd.exponent;
  const int k = static_cast<int>(d.size());
  std::string out = std::signbit(x) ? "-" : "";

  // Exponent form below 1e-4 and from 1e16, as Python's repr.
  if (e < -4 || e > 15) {
    out += d[0];
    if (k >= 2) {
      out += '.';
      out.append(d, 1, std::string::npos);
    }
    append_exponent(out, e);
    return out;
  }
  if (e < 0) {
    out += "0.";
    // 0.00123 has e = -3, so two zeros go before "123".
    out.append(static_cast<std::size_t>(-e - 1), '0');
    out += d;
    return out;
  }
  // The point falls inside the digits: 12.5 has "125" and e = 1, so two digits precede it.
  if (e + 1 < k) {
    out.append(d, 0, static_cast<std::size_t>(e + 1));
    out += '.';
    out.append(d, static_cast<std::size_t>(e + 1), std::string::npos);
    return out;
  }
  out += d;
  // 1500 has "15" and e = 3, so two zeros are added before ".0".
  out.append(static_cast<std::size_t>(e + 1 - k), '0');
  out += ".0";
  return out;
}

// Never uses an exponent, so 1e300 takes 301 digits, and whole numbers get no ".0".
std::string plain_decimal(double x) {
  if (std::isnan(x)) return "NaN";
  if (std::isinf(x)) return x < 0 ? "-inf" : "inf";
  std::string out = std::signbit(x) ? "-" : "";
  if (x == 0.0) return out + "0";
  const ShortestDigits sd = shortest_digits(x);
  const std::string& d = sd.digits;
  const auto n = static_cast<int>(d.size());
  const int point = sd.exponent + 1;  // digits before the decimal point
  if (point <= 0) {
    out += "0.";
    // 0.05 has point = -1, which puts one zero before the "5".
    out.append(static_cast<std::size_t>(-point), '0');
    out += d;
  } else if (point >= n) {
    out += d;
    out.append(static_cast<std::size_t>(point - n), '0');
  } else {
    out.append(d, 0, static_cast<std::size_t>(point));
    out += '.';
    out.append(d, static_cast<std::size_t>(point), std::string::npos);
  }
  return out;
}

}  // namespace zu
