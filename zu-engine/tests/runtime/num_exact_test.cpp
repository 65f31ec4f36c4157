//===- num_exact_test.cpp - Tests of number formatting against exact expansions --===//
//
// format_sig, fixed and scientific formatting against the exact decimal
// expansion of each double (from GMP), rounded half to even on its digits.
#include <bit>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>

#include <gmpxx.h>
#include <gtest/gtest.h>

#include "zu/base/num.h"
#include "zu/runtime/format.h"

namespace zu {
namespace {

// |x| exactly: all its decimal digits (no leading zeros unless x is zero)
// and the number of them that stand before the point (may be <= 0).
struct Expansion {
  std::string digits;
  long point;
};

Expansion expand(double x) {
  int e2 = 0;
  const double m = std::frexp(std::fabs(x), &e2);
  // |x| = mant * 2^(e2 - 53) with an integer mant below 2^53.
  const mpz_class mant(static_cast<unsigned long>(std::ldexp(m, 53)));
  const long shift = e2 - 53;
  if (shift >= 0) {
    mpz_class v = mant << static_cast<mp_bitcnt_t>(shift);
    std::string d = v.get_str(10);
    return {d, static_cast<long>(d.size())};
  }
  // mant / 2^k = mant * 5^k / 10^k.
  mpz_class five;
  mpz_ui_pow_ui(five.get_mpz_t(), 5, static_cast<unsigned long>(-shift));
  std::string d = mpz_class(mant * five).get_str(10);
  return {d, static_cast<long>(d.size()) + shift};
}

// The digit at position i of the expansion (0 outside the written digits).
char digit_at(const Expansion& ex, long i) {
  return i >= 0 && i < static_cast<long>(ex.digits.size()) ? ex.digits[static_cast<std::size_t>(i)] : '0';
}

// Keeps `keep` digits from the start of the expansion (positions 0..keep-1,
// keep may exceed the written digits), rounding half to even on the rest.
// Returns the kept digits; a carry out of the first digit prepends a "1".
std::string round_digits(const Expansion& ex, long keep) {
  std::string kept;
  for (long i = 0; i < keep; ++i) kept += digit_at(ex, i);
  const char next = digit_at(ex, keep);
  bool rest_nonzero = false;
  for (long i = keep + 1; i < static_cast<long>(ex.digits.size()); ++i)
    if (ex.digits[static_cast<std::size_t>(i)] != '0') rest_nonzero = true;
  const bool last_odd = !kept.empty() && (kept.back() - '0') % 2 == 1;
  const bool up = next > '5' || (next == '5' && (rest_nonzero || last_odd));
  if (!up) return kept;
  for (long i = keep - 1; i >= 0; --i) {
    char& c = kept[static_cast<std::size_t>(i)];
    if (c != '9') {
      ++c;
      return kept;
    }
    c = '0';
  }
  return "1" + kept;
}

std::string expected_fixed(double x, long p) {
  Expansion ex = expand(x);
  // Align so that the expansion starts at the units digit or before it.
  if (ex.point < 1) {
    ex.digits.insert(0, static_cast<std::size_t>(1 - ex.point), '0');
    ex.point = 1;
  }
  std::string d = round_digits(ex, ex.point + p);
  const std::size_t int_len = d.size() - static_cast<std::size_t>(p);
  std::string out = std::signbit(x) ? "-" : "";
  std::size_t lead = 0;  // drop leading zeros of the integer part, keep one
  while (lead + 1 < int_len && d[lead] == '0') ++lead;
  out.append(d, lead, int_len - lead);
  if (p > 0) out += "." + d.substr(int_len);
  return out;
}

// n significant digits and the decimal exponent of the first one.
std::pair<std::string, long> significant(double x, long n) {
  Expansion ex = expand(x);
  const std::size_t first = ex.digits.find_first_not_of('0');
  ex.digits.erase(0, first);
  long exp10 = ex.point - static_cast<long>(first) - 1;
  std::string d = round_digits(ex, n);
  if (static_cast<long>(d.size()) > n) {  // 99.9 -> 100: one more decade
    d.pop_back();
    ++exp10;
  }
  return {d, exp10};
}

std::string exp_suffix(long e) {
  std::string s = std::to_string(std::labs(e));
  if (s.size() < 2) s.insert(0, "0");
  return std::string("e") + (e < 0 ? "-" : "+") + s;
}

std::string expected_sig(double x, long n) {
  auto [d, e] = significant(x, n);
  const std::string sign = std::signbit(x) ? "-" : "";
  const auto trimmed = [](std::string s) { return s.erase(s.find_last_not_of('0') + 1); };
  if (e < -4 || e >= n) {
    std::string rest = trimmed(d.substr(1));
    return sign + d[0] + (rest.empty() ? "" : "." + rest) + exp_suffix(e);
  }
  if (e < 0) return sign + "0." + std::string(static_cast<std::size_t>(-e - 1), '0') + trimmed(d);
  std::string frac = trimmed(d.substr(static_cast<std::size_t>(e + 1)));
  return sign + d.substr(0, static_cast<std::size_t>(e + 1)) + (frac.empty() ? "" : "." + frac);
}

std::string expected_sci(double x, long p) {
  auto [d, e] = significant(x, p + 1);
  return (std::signbit(x) ? "-" : "") + d.substr(0, 1) + (p > 0 ? "." + d.substr(1) : "") + exp_suffix(e);
}

// Random finite non-zero doubles: a third from raw bits (every exponent), a
// third of moderate size, a third exact binary fractions (decimal ties).
double draw(std::mt19937_64& rng, double max_abs) {
  for (;;) {
    double x = 0;
    switch (rng() % 3) {
      case 0: x = std::bit_cast<double>(rng()); break;
      case 1: x = std::ldexp(static_cast<double>(rng() >> 11), static_cast<int>(rng() % 120) - 100); break;
      default: x = static_cast<double>(static_cast<std::int64_t>(rng() % 2000001) - 1000000) / (1 << (rng() % 12)); break;
    }
    if (std::isfinite(x) && x != 0.0 && std::fabs(x) <= max_abs) return x;
  }
}

TEST(ExactDigits, FormatSigMatchesExpansion) {
  std::mt19937_64 rng(0x5eed0001);
  int failures = 0;
  for (int i = 0; i < 4000; ++i) {
    const double x = draw(rng, HUGE_VAL);
    const long n = i % 10 == 0 ? 18 + static_cast<long>(rng() % 60) : 1 + static_cast<long>(rng() % 17);
    const std::string want = expected_sig(x, n);
    const std::string got = format_sig(static_cast<unsigned>(n), x);
    if (got != want && ++failures <= 10)
      ADD_FAILURE() << "format_sig(" << n << ", " << std::hexfloat << x << ") = " << got << ", exact " << want;
  }
  EXPECT_EQ(failures, 0);
}

TEST(ExactDigits, FixedMatchesExpansion) {
  std::mt19937_64 rng(0x5eed0002);
  int failures = 0;
  for (int i = 0; i < 4000; ++i) {
    const double x = draw(rng, i % 4 == 0 ? HUGE_VAL : 1e25);
    const long p = static_cast<long>(rng() % (i % 10 == 0 ? 400 : 25));
    const std::string want = expected_fixed(x, p);
    const Result<std::string> got = float_fixed(x, static_cast<std::uint64_t>(p), false);
    ASSERT_TRUE(got.ok());
    if (got.value() != want && ++failures <= 10)
      ADD_FAILURE() << "float_fixed(" << std::hexfloat << x << ", " << p << ") = " << got.value() << ", exact " << want;
    // The same value as an exact Fraction rounds to the same text.
    mpq_class q;
    mpq_set_d(q.get_mpq_t(), x);
    const auto frac = fraction_fixed(q, "." + std::to_string(p) + "f");
    if ((!frac || *frac != want) && ++failures <= 10)
      ADD_FAILURE() << "fraction_fixed(" << std::hexfloat << x << ", " << p << ") = " << frac.value_or("<none>")
                    << ", exact " << want;
  }
  EXPECT_EQ(failures, 0);
}

TEST(ExactDigits, ScientificMatchesExpansion) {
  std::mt19937_64 rng(0x5eed0003);
  int failures = 0;
  for (int i = 0; i < 3000; ++i) {
    const double x = draw(rng, HUGE_VAL);
    const long p = static_cast<long>(rng() % 30);
    const std::string want = expected_sci(x, p);
    const Result<std::string> got = float_format("." + std::to_string(p) + "e", x);
    ASSERT_TRUE(got.ok());
    if (got.value() != want && ++failures <= 10)
      ADD_FAILURE() << "'." << p << "e' of " << std::hexfloat << x << " = " << got.value() << ", exact " << want;
  }
  EXPECT_EQ(failures, 0);
}

}  // namespace
}  // namespace zu
