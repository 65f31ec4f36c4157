//===- builtins.cpp - Python's builtins on values and containers ----------===//

#include "zu/runtime/builtins.h"
#include "zu/runtime/iteration.h"
#include "zu/runtime/order.h"

#include <cmath>
#include <cstdio>
#include <limits>

#include "zu/base/text.h"
#include "zu/base/num.h"
#include "zu/base/utf8.h"
#include "zu/runtime/compare.h"
#include "zu/runtime/messages.h"
#include "zu/runtime/repr.h"
#include "zu/runtime/math.h"
#include "zu/runtime/mpf_bridge.h"
#include "zu/runtime/re.h"
#include "zu/runtime/str.h"

namespace zu {

// [SECTION] Indexing and len

namespace {

// A sequence index with the length added once to a negative one.
Result<std::size_t> sequence_index(const PyValue& k, std::size_t length) {
  // A key with no 64-bit integer value ends the call here, with the error value_to_i64 gave.
  std::int64_t i = TRY(value_to_i64(k));
  const auto n = static_cast<std::int64_t>(length);
  // With length 5, -1 becomes 4 and is accepted, while -6 becomes -1 and is refused below. A
  // length of 0 leaves no valid index.
  if (i < 0) i += n;
  if (i < 0 || i >= n) return index_error();
  return static_cast<std::size_t>(i);
}

}  // namespace

PyResult subscript_get(const PyValue& c, const PyValue& k) {
  switch (c.kind()) {
    case Kind::Str: {
      // Code points: walk to the index-th character.
      const std::string& s = c.as_str();
      const std::size_t i = TRY(sequence_index(k, utf8_length(s)));
      // Strings are stored as UTF-8, so the character index has to become a byte offset, and the
      // slice has to take the character's full width. In "aéb", index 1 gives offset 1 and width
      // 2, and index 2 gives offset 3.
      const std::size_t at = utf8_offset_of_char(s, static_cast<std::int64_t>(i));
      return make_str(std::string_view(s).substr(at, utf8_char_width(s, at)));
    }
    case Kind::List: {
      ListObj& list = c.as_list();
      // The borrow lasts until the item has been placed in the result, so it also covers the
      // conversion of the key.
      SharedBorrow b(list.borrow);
      return list.items[TRY(sequence_index(k, list.items.size()))];
    }
    case Kind::Tuple: {
      const TupleObj& t = c.as_tuple();
      return t.items[TRY(sequence_index(k, t.items.size()))];
    }
    case Kind::Dict: {
      DictObj& d = c.as_dict();
      SharedBorrow b(d.borrow);
      // The lookup is a linear scan in stored order, comparing with value_eq, so its cost grows
      // with the number of pairs and the first equal key wins.
      for (const auto& [key, value] : d.items)
        if (value_eq(key, k)) return value;
      return key_error(value_repr(k));
    }
    case Kind::Match: {
      // m[k] is m.group(k).
      const PyValue arg[1] = {k};
      return match_method(c.as_match(), "group", arg);
    }
    // Sets end up here: py_len accepts them, but they have no positions or keys to look up.
    default: return type_error(msg::kNotSubscriptable);
  }
}

// Text is measured in code points, the same count subscript_get uses as its bound, so every index
// from 0 to len - 1 is valid for a string.
PyResult py_len(const PyValue& v) {
  std::size_t n = 0;
  switch (v.kind()) {
    case Kind::Str: n = utf8_length(v.as_str()); break;
    case Kind::List: {
      SharedBorrow b(v.as_list().borrow);
      n = v.as_list().items.size();
      break;
    }
    case Kind::Tuple: n = v.as_tuple().items.size(); break;
    case Kind::Dict: {
      SharedBorrow b(v.as_dict().borrow);
      n = v.as_dict().items.size();
      break;
    }
    case Kind::Set: {
      SharedBorrow b(v.as_set().borrow);
      n = v.as_set().items.size();
      break;
    }
    default: return type_error(msg::kNoLen);
  }
  return PyValue::from_int(static_cast<std::int64_t>(n));
}

// [SECTION] abs, int and float

PyResult py_abs(const PyValue& v) {
  switch (v.kind()) {
    // A bool gives an int, not a bool: abs(True) is 1.
    case Kind::Bool: return PyValue::from_int(v.as_bool() ? 1 : 0);
    case Kind::Int:
      // The magnitude of the 64-bit minimum leaves 64 bits.
      if (v.as_int() == std::numeric_limits<std::int64_t>::min()) return int_normalize(-mpz_from_i64(v.as_int()));
      // Negation cannot overflow here, because the one value without a 64-bit magnitude has been
      // handled above.
      return PyValue::from_int(v.as_int() < 0 ? -v.as_int() : v.as_int());
    case Kind::BigInt: return int_normalize(abs(v.as_bigint()));
    case Kind::Float: return PyValue::from_float(std::fabs(v.as_float()));
    case Kind::Complex: {
      const Complex z = v.as_complex();
      return PyValue::from_float(TRY(complex_abs(z.re, z.im)));
    }
    case Kind::Fraction: return make_fraction(abs(v.as_fraction()));
    case Kind::Mpf: {
      // The sign is cleared in place on a local object. Source and destination are the same number
      // with the same precision, so the rounding mode has no effect on the result.
      Mpf x = v.as_mpf();
      mpfr_abs(x.get(), x.get(), MPFR_RNDN);
      return mpf_to_value(std::move(x));
    }
    default: return type_error(fill(msg::kUnsupportedOperand, "abs"));
  }
}

namespace {

PyResult int_of_float(double x) {
  // NaN and the infinities must be turned away before mpz_set_d, which has no integer to give for
  // them.
  if (std::isnan(x)) return value_error(msg::kFloatNanToInteger);
  if (std::isinf(x)) return overflow_error();
  mpz_class n;
  mpz_set_d(n.get_mpz_t(), x);  // exact, truncated toward zero
  return int_normalize(std::move(n));
}

// Division truncates toward zero, as int() requires: -7/2 gives -3, where a floor division would
// give -4.
mpz_class truncate_rational(const mpq_class& q) {
  mpz_class n;
  mpz_tdiv_q(n.get_mpz_t(), q.get_num_mpz_t(), q.get_den_mpz_t());
  return n;
}

// int() of a text, as CPython's int(s) in base 10.
PyResult int_of_text(const std::string& given) {
  // The error quotes the text as it was given, with its white space and sign, not the trimmed
  // view.
  auto invalid = [&] { return value_error(fill(msg::kIntInvalidLiteral, str_repr(given))); };
  // White space around the number, then at most one sign.
  std::string_view s = trim_white_space(given);
  bool negative = false;
  // Only one sign is removed. For "+-5" or "- 5" the next character is then no digit, and the loop
  // below refuses it.
  if (!s.empty() && (s[0] == '+' || s[0] == '-')) {
    negative = s[0] == '-';
    s.remove_prefix(1);
  }
  // Digits, with single underscores only between two digits.
  if (s.empty() || s.front() == '_' || s.back() == '_') return invalid();
  // The digits are gathered without underscores, so "1_000" becomes "1000". The mpz_class
  // constructor throws on malformed text, so nothing but checked digits may reach it.
  std::string digits;
  digits.reserve(s.size());
  for (std::size_t i = 0; i < s.size(); ++i) {
    const char c = s[i];
    if (c == '_') {
      if (s[i + 1] == '_') return invalid();  // s.back() is no '_', so i + 1 is in range
      continue;
    }
    if (c < '0' || c > '9') return invalid();
    // Leading zeros are kept and count toward the length limit below; the sign and underscores do
    // not.
    digits += c;
  }
  // The length limit of CPython's int_max_str_digits.
  if (digits.size() > static_cast<std::size_t>(kIntMaxStrDigits))
    return value_error(fill(fill(msg::kIntTextLimit, std::to_string(kIntMaxStrDigits)), std::to_string(digits.size())));
  // The explicit base makes "010" ten; GMP's automatic base detection would read it as octal.
  mpz_class n(digits, 10);
  if (negative) n = -n;
  return int_normalize(std::move(n));
}

}  // namespace

PyResult py_int(const PyValue& v) {
  switch (v.kind()) {
    case Kind::Bool: return PyValue::from_int(v.as_bool() ? 1 : 0);
    case Kind::Int:
    case Kind::BigInt: return v;
    case Kind::Float: return int_of_float(v.as_float());
    case Kind::Fraction: return int_normalize(truncate_rational(v.as_fraction()));
    case Kind::Str: return int_of_text(v.as_str());
    case Kind::Expr:
      // A rational expression is truncated exactly, without passing through a double, which would
      // turn 9007199254740993 into 9007199254740992.
      if (v.as_expr().kind() == ExprKind::Rational) return int_normalize(truncate_rational(v.as_expr().rational()));
      return int_of_float(TRY(value_to_float(v)));
    case Kind::Mpf: return int_of_float(TRY(value_to_float(v)));
    default: return type_error(fill(msg::kUnsupportedOperand, "int"));
  }
}

PyResult py_float(const PyValue& v) {
  // Text has its own parser and its own error, which quotes the input; other kinds go through
  // value_to_float.
  if (v.is_str()) {
    auto x = parse_float_text(v.as_str());
    if (!x) return value_error(fill(msg::kFloatInvalidText, str_repr(v.as_str())));
    return PyValue::from_float(*x);
  }
  return PyValue::from_float(TRY(value_to_float(v)));
}

// [SECTION] The normal quantile

double normal_quantile(double p, double mu, double sigma) {
  // Wichura, "Algorithm AS 241: The Percentage Points of the Normal
  // Distribution", Applied Statistics 37 (1988), with the published
  // coefficients. The products are formed exactly as CPython's statistics
  // module forms them (q times the numerator polynomial, then one division),
  // so the results agree bit for bit.
  const double q = p - 0.5;
  // This central branch covers p from 0.075 to 0.925. Here r falls from 0.180625, which is 0.425
  // squared, at the median to 0 at the edges. At p = 0.5 the factor q makes the numerator 0, so
  // the result is mu.
  if (std::fabs(q) <= 0.425) {
    const double r = 0.180625 - q * q;
    const double num = (((((((2.5090809287301226727e+3 * r + 3.3430575583588128105e+4) * r +
                             6.7265770927008700853e+4) * r + 4.5921953931549871457e+4) * r +
                           1.3731693765509461125e+4) * r + 1.9715909503065514427e+3) * r +
                         1.3314166789178437745e+2) * r + 3.3871328727963666080e+0) * q;
    const double den = (((((((5.2264952788528545610e+3 * r + 2.8729085735721942674e+4) * r +
                             3.9307895800092710610e+4) * r + 2.1213794301586595867e+4) * r +
                           5.3941960214247511077e+3) * r + 6.8718700749205790830e+2) * r +
                         4.2313330701600911252e+1) * r + 1.0);
    const double x = num / den;
    return mu + (x * sigma);
  }
  // In the tails, r starts as the smaller tail probability. It must be above 0 for the logarithm
  // to be finite, so p has to lie strictly between 0 and 1; normal_inv_cdf checks this before
  // calling. For p = 0.975 the tail is 0.025 and r becomes about 1.921.
  double r = q <= 0.0 ? p : 1.0 - p;
  r = std::sqrt(-std::log(r));
  double num, den;
  // The limit of 5 corresponds to a tail probability of exp(-25), about 1.4e-11. Each branch
  // shifts r to suit its own coefficients, so a shift and its polynomials belong together: 1.921
  // becomes 0.321 here.
  if (r <= 5.0) {
    r = r - 1.6;
    num = (((((((7.7454501427834140764e-4 * r + 2.2723844989269184583e-2) * r + 2.4178072517745061177e-1) * r +
              1.2704582524523683826e+0) * r + 3.6478483247632045605e+0) * r + 5.7694972214606914055e+0) * r +
            4.6303378461565452959e+0) * r + 1.4234371107496835773e+0);
    den = (((((((1.0507500716444168432e-9 * r + 5.4759380849953449460e-4) * r + 1.5198666563616457197e-2) * r +
              1.4810397642748007459e-1) * r + 6.8976733498510000455e-1) * r + 1.6763848301838038494e+0) * r +
            2.0531916266377588219e+0) * r + 1.0);
  } else {
    // For a tail of 1e-20, r is about 6.786 and the polynomials are evaluated at 1.786.
    r = r - 5.0;
    num = (((((((2.0103343992922881326e-7 * r + 2.7115555687434875781e-5) * r + 1.2426609473880784386e-3) * r +
              2.6532189526576123093e-2) * r + 2.9656057182850489123e-1) * r + 1.7848265399172913358e+0) * r +
            5.4637849111641143699e+0) * r + 6.6579046435011037772e+0);
    den = (((((((2.0442631033899397856e-15 * r + 1.4215117583164458887e-7) * r + 1.8463183175100546818e-5) * r +
              7.8686913114561325910e-4) * r + 1.4875361290850614852e-2) * r + 1.3692988092273580531e-1) * r +
            5.9983220655588793769e-1) * r + 1.0);
  }
  double x = num / den;
  // The tail polynomials give a magnitude only, so the lower half takes its sign here: p = 0.975
  // gives about 1.96 and p = 0.025 about -1.96.
  if (q < 0.0) x = -x;
  return mu + (x * sigma);
}

PyResult normal_inv_cdf(const PyValue& p) {
  const double x = TRY(value_to_float(p));
  // A NaN passes both tests and gives NaN, as in CPython.
  if (x <= 0.0 || x >= 1.0) return value_error(msg::kQuantileRange);
  // For a NaN, the comparisons in normal_quantile are all false, so it runs through the far-tail
  // branch and stays NaN.
  return PyValue::from_float(normal_quantile(x, 0.0, 1.0));
}

}  // namespace zu
