//===- repr.cpp - Python's str() and repr() of runtime values -------------===//

#include "zu/runtime/repr.h"

#include <cmath>

#include "zu/base/num.h"
#include "zu/base/utf8.h"
#include "zu/runtime/messages.h"
#include "zu/runtime/mpf_bridge.h"

namespace zu {

// Renders runtime values as Python-style text. value_str is the display form: it handles fractions
// and strings itself and hands every other kind to value_repr, which switches on the kind.
// Containers recurse through value_repr for their elements, directly or by way of join_reprs, so a
// string inside a list is quoted even when the list is displayed with value_str. The helpers for
// big integers, complex numbers and strings each build one piece of that text, and fill puts an
// argument into a message template.
std::string fill(std::string_view templ, std::string_view arg) {
  std::string out(templ);
  // Only the first "{}" is replaced, and the inserted text is not scanned again. A template
  // without the marker comes back unchanged.
  auto at = out.find("{}");
  if (at != std::string::npos) out.replace(at, 2, arg);
  return out;
}

std::string int_text(std::int64_t i) { return std::to_string(i); }

Result<std::string> bigint_text(const mpz_class& n) {
  // Up to 14,284 bits a number always has at most 4300 digits; past 14,288
  // bits it always has more; in between the digits must be counted.
  const std::size_t bits = mpz_sizeinbase(n.get_mpz_t(), 2);
  // Testing the bit count first refuses a huge number without paying for its decimal conversion.
  if (bits > 14288) return value_error(fill(msg::kIntDigitLimit, "4300"));
  std::string text = n.get_str(10);
  if (bits > 14284) {
    // The minus sign is not a digit: a negative number of 4300 digits has 4301 characters and
    // still passes.
    std::size_t digits = text.size() - (text[0] == '-' ? 1 : 0);
    if (digits > static_cast<std::size_t>(kIntMaxStrDigits)) return value_error(fill(msg::kIntDigitLimit, "4300"));
  }
  return text;
}

std::string complex_part_text(double x) {
  if (std::isnan(x)) return "nan";
  if (std::isinf(x)) return x > 0 ? "inf" : "-inf";
  std::string t = float_repr(x);
  // A whole-number part loses its ".0", so "3.0" becomes "3", while "2.5" is kept.
  if (t.size() > 2 && t.compare(t.size() - 2, 2, ".0") == 0) t.resize(t.size() - 2);
  return t;
}

std::string str_repr(std::string_view s) {
  const bool has_single = s.find('\'') != std::string_view::npos;
  const bool has_double = s.find('"') != std::string_view::npos;
  // Double quotes are chosen only when the text has a single quote and no double one: it's gives
  // "it's". With both present, single quotes delimit and the inner single quotes are escaped
  // below.
  const char quote = (has_single && !has_double) ? '"' : '\'';
  static const char* const kHex = "0123456789abcdef";
  std::string out;
  out.reserve(s.size() + 2);
  out += quote;
  for (std::size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (c >= 0x80) {
      // Non-ASCII characters pass through unchanged; an ill-formed sequence
      // shows as U+FFFD, so a repr is always well-formed UTF-8.
      const Utf8Char u = utf8_decode_at(s, i);
      if (u.well_formed) {
        out.append(s, i, u.size);
      } else {
        append_utf8(out, kReplacementChar);
      }
      i += u.size;
      continue;
    }
    ++i;
    switch (c) {
      case '\t': out += "\\t"; continue;
      case '\n': out += "\\n"; continue;
      case '\r': out += "\\r"; continue;
      case '\\': out += "\\\\"; continue;
      default: break;
    }
    if (c == static_cast<unsigned char>(quote)) {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20 || c == 0x7F) {
      out += "\\x";
      // Two hex digits, high half first: byte 0x1B gives \x1b.
      out += kHex[c >> 4];
      out += kHex[c & 15];
    } else {
      out += static_cast<char>(c);
    }
  }
  out += quote;
  return out;
}

std::vector<std::string> repr_all(std::span<const PyValue> values) {
  std::vector<std::string> out;
  out.reserve(values.size());
  for (const PyValue& v : values) out.push_back(value_repr(v));
  return out;
}

namespace {

void join_reprs(std::string& out, const std::vector<PyValue>& items) {
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i) out += ", ";
    out += value_repr(items[i]);
  }
}

std::string complex_text(Complex c) {
  std::string t = complex_part_text(c.im);
  // The imaginary part needs an explicit sign to follow the real part: 1 and 2 give (1+2j), 1 and
  // -2 give (1-2j). A nan also gets "+".
  if (t[0] != '-') t = "+" + t;
  // Only a positive zero real part is dropped, giving 2j. A real part of -0.0 keeps the bracketed
  // form, so its sign is not lost.
  if (c.re == 0.0 && !std::signbit(c.re)) return complex_part_text(c.im) + "j";
  return "(" + complex_part_text(c.re) + t + "j)";
}

}  // namespace

std::string value_str(const PyValue& v) {
  if (v.is_fraction()) {
    const mpq_class& q = v.as_fraction();
    if (q.get_den() == 1) return q.get_num().get_str(10);
    return q.get_num().get_str(10) + "/" + q.get_den().get_str(10);
  }
  if (v.is_str()) return v.as_str();
  return value_repr(v);
}

std::string value_repr(const PyValue& v) {
  switch (v.kind()) {
    case Kind::None: return "None";
    case Kind::Bool: return v.as_bool() ? "True" : "False";
    case Kind::Int: return int_text(v.as_int());
    case Kind::BigInt: {
      auto text = bigint_text(v.as_bigint());
      // This function returns plain text and cannot pass on the digit-limit error, so an oversized
      // integer is shown by its bit length instead.
      if (text.ok()) return std::move(text).value();
      return "<int of " + std::to_string(mpz_sizeinbase(v.as_bigint().get_mpz_t(), 2)) + " bits>";
    }
    case Kind::Float: return float_repr(v.as_float());
    case Kind::Complex: return complex_text(v.as_complex());
    case Kind::Fraction: {
      const mpq_class& q = v.as_fraction();
      return "Fraction(" + q.get_num().get_str(10) + ", " + q.get_den().get_str(10) + ")";
    }
    case Kind::Str: return str_repr(v.as_str());
    case Kind::List: {
      // The borrow stays in scope until the text is built, so it spans the recursive calls on the
      // items.
      SharedBorrow b(v.as_list().borrow);
      std::string out = "[";
      join_reprs(out, v.as_list().items);
      return out + "]";
    }
    case Kind::Tuple: {
      const auto& items = v.as_tuple().items;
      // A single item needs the trailing comma, as in (5,), because (5) is just a bracketed value
      // in Python. An empty tuple falls through to "()".
      if (items.size() == 1) return "(" + value_repr(items[0]) + ",)";
      std::string out = "(";
      join_reprs(out, items);
      return out + ")";
    }
    case Kind::Dict: {
      SharedBorrow b(v.as_dict().borrow);
      std::string out = "{";
      bool first = true;
      for (const auto& [k, val] : v.as_dict().items) {
        if (!first) out += ", ";
        first = false;
        out += value_repr(k);
        out += ": ";
        out += value_repr(val);
      }
      return out + "}";
    }
    case Kind::Set: {
      SharedBorrow b(v.as_set().borrow);
      // "{}" would read as an empty dict.
      if (v.as_set().items.empty()) return "set()";
      std::string out = "{";
      join_reprs(out, v.as_set().items);
      return out + "}";
    }
    case Kind::Function: return "<function>";
    case Kind::Pattern: return "re.compile(" + str_repr(v.as_pattern().source) + ")";
    case Kind::Match: {
      const MatchObj& m = v.as_match();
      const auto [start, end] = m.spans.empty() ? std::pair<std::int64_t, std::int64_t>{0, 0} : m.spans[0];
      std::string_view subject = m.subject.as_str();
      // Spans are byte offsets, while Python reports character positions. For the subject "é1"
      // with a match on "1", bytes 2 to 3 become span=(1, 2). The matched text is still cut out by
      // bytes.
      std::size_t cs = utf8_length(subject.substr(0, static_cast<std::size_t>(start)));
      std::size_t ce = cs + utf8_length(subject.substr(static_cast<std::size_t>(start),
                                                        static_cast<std::size_t>(end - start)));
      return "<re.Match object; span=(" + std::to_string(cs) + ", " + std::to_string(ce) +
             "), match=" + str_repr(subject.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start))) +
             ">";
    }
    case Kind::Expr: return expr_print(v.as_expr());
    case Kind::Poly: {
      const Poly& p = v.as_poly();
      return "Poly(" + expr_print(poly_terms_expr(p)) + ", " + (p.generator ? *p.generator : std::string()) +
             ", domain='QQ')";
    }
    // The value goes through a float first, so the digits shown are those of the float.
    case Kind::Mpf: return "mpf('" + float_repr(mpf_to_float(v.as_mpf())) + "')";
    case Kind::Absent: break;
  }
  return "<absent>";
}

}  // namespace zu
