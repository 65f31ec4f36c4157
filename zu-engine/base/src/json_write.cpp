//===- json_write.cpp - JSON text out: values, strings and double texts -------===//
#include "zu/base/json.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>

#include "zu/base/num.h"

namespace zu {

void json_write_string(std::string& out, std::string_view utf8) {
  static constexpr char kHex[] = "0123456789abcdef";
  out += '"';
  // Bytes that need no escape are copied a run at a time; a table tells
  // them apart with one load per byte.
  static constexpr auto kEscaped = [] {
    std::array<bool, 256> t{};
    for (int c = 0; c < 0x20; ++c) t[static_cast<std::size_t>(c)] = true;
    t['"'] = t['\\'] = true;
    return t;
  }();
  std::size_t run = 0;
  for (std::size_t k = 0; k < utf8.size(); ++k) {
    const auto c = static_cast<unsigned char>(utf8[k]);
    if (!kEscaped[c]) continue;
    out.append(utf8.data() + run, k - run);
    run = k + 1;
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        out += "\\u00";
        out += kHex[c >> 4];
        out += kHex[c & 0xF];
    }
  }
  out.append(utf8.data() + run, utf8.size() - run);
  out += '"';
}

namespace {

// A new line and the indentation of `depth` levels of an indented layout.
void new_line(std::string& out, unsigned depth) {
  out += '\n';
  out.append(std::size_t{depth} * 2, ' ');
}

void write_value(std::string& out, const JsonValue& v, JsonLayout layout, unsigned depth) {
  const bool indented = layout == JsonLayout::Indented;
  const char* comma = layout == JsonLayout::Spaced ? ", " : ",";
  const char* colon = layout == JsonLayout::Compact ? ":" : ": ";
  switch (v.kind()) {
    case JsonKind::Null: out += "null"; return;
    case JsonKind::Bool: out += v.as_bool() ? "true" : "false"; return;
    case JsonKind::Number: out += v.number_text(); return;
    case JsonKind::String: json_write_string(out, v.as_string()); return;
    case JsonKind::Array: {
      out += '[';
      bool first = true;
      for (const JsonValue& item : v.items()) {
        if (!first) out += comma;
        first = false;
        if (indented) new_line(out, depth + 1);
        write_value(out, item, layout, depth + 1);
      }
      if (indented && !first) new_line(out, depth);
      out += ']';
      return;
    }
    case JsonKind::Object: {
      out += '{';
      bool first = true;
      for (const JsonMember& m : v.members()) {
        if (!first) out += comma;
        first = false;
        if (indented) new_line(out, depth + 1);
        json_write_string(out, m.key);
        out += colon;
        write_value(out, m.value, layout, depth + 1);
      }
      if (indented && !first) new_line(out, depth);
      out += '}';
      return;
    }
  }
}

} // namespace

void json_write_to(std::string& out, const JsonValue& v, JsonLayout layout) { write_value(out, v, layout, 0); }

std::string json_write(const JsonValue& v, JsonLayout layout) {
  std::string out;
  json_write_to(out, v, layout);
  return out;
}

namespace {

// The layout of shortest digits, shared by the double and the single-precision
// texts so that both read alike: |x| = d1.d2...dn * 10^sd.exponent.
std::string layout_shortest(bool negative, const ShortestDigits& sd) {
  const std::string& d = sd.digits;
  const int n = static_cast<int>(d.size());
  // The point p places right of d1's left edge: |x| = 0.d1..dn * 10^p.
  const int p = sd.exponent + 1;
  std::string out = negative ? "-" : "";
  // Fixed notation while the integer part has at most 16 digits (1e15 is
  // written out in full) and down to four zeros after the point (1e-5);
  // exponent notation beyond, its sign always written and never padded
  // (1e+16, 5e-7). Either way the text holds a "." or an "e", so a float
  // never reads back as an integer.
  if (n <= p && p <= 16) {
    out += d;
    out.append(static_cast<std::size_t>(p - n), '0');
    out += ".0";
    return out;
  }
  if (0 < p && p < n && p <= 16) {
    out.append(d, 0, static_cast<std::size_t>(p));
    out += '.';
    out.append(d, static_cast<std::size_t>(p), std::string::npos);
    return out;
  }
  if (-5 < p && p <= 0) {
    out += "0.";
    out.append(static_cast<std::size_t>(-p), '0');
    out += d;
    return out;
  }
  out += d[0];
  if (n > 1) {
    out += '.';
    out.append(d, 1, std::string::npos);
  }
  const int e = p - 1;
  out += 'e';
  out += e < 0 ? '-' : '+';
  out += std::to_string(std::abs(e));
  return out;
}

// The shortest digits of a float as a float: std::to_chars of a float (not
// of the float widened to a double) stops as soon as the text reads back as
// that float.
ShortestDigits shortest_float_digits(float x) {
  char buf[32];
  const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, std::fabs(x), std::chars_format::scientific);
  (void)ec;  // 32 bytes hold any float's "d.dddddddde-XX"
  ShortestDigits out{{}, 0};
  const char* p = buf;
  for (; p < end && *p != 'e'; ++p)
    if (*p != '.') out.digits.push_back(*p);
  if (p < end) {
    ++p;
    if (*p == '+') ++p;
    std::from_chars(p, end, out.exponent);
  }
  return out;
}

} // namespace

std::string json_double_text(double x) {
  if (x == 0.0) return "0.0";  // negative zero too
  return layout_shortest(std::signbit(x), shortest_digits(x));
}

std::string json_float_text(float x) {
  if (x == 0.0f) return "0.0";  // negative zero too
  return layout_shortest(std::signbit(x), shortest_float_digits(x));
}

JsonValue json_float(float x) {
  if (!std::isfinite(x)) return JsonValue::null();
  return JsonValue::number(json_float_text(x));
}

} // namespace zu
