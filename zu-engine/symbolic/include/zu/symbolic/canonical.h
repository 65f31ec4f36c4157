//===- canonical.h - The canonical constructors of expressions ----------------===//
//
// Every sum, product, power and function node is made here, in one normal
// form: sums and products flattened, exact constants folded, like terms and
// like bases collected, elements in expr_order; powers and function
// applications rewritten by fixed rules (exact rational powers, surds free
// of perfect powers, exact trigonometric values at multiples of pi/6 and
// pi/4, inverse pairs, odd and even symmetries). Nothing here fails:
// undefined and infinite results are the values nan and zoo.
//
// Sizes: exact rational powers are computed only while each of the result's
// numerator and denominator stays within kExprPowerBits bits; beyond that
// the power stays a Power node (2**(10**9) is kept as written). Expansion
// (expr_expand) stops with ExpandTooLarge before its work passes
// kExpandWorkLimit.
//
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include <gmpxx.h>

#include "zu/base/result.h"
#include "zu/symbolic/expr.h"

namespace zu {

// The largest exact power evaluated, in bits of its numerator or
// denominator: 2^22, the runtime's bound on integers.
inline constexpr std::uint64_t kExprPowerBits = 4194304;

// [SECTION] Sums and products

// The canonical sum: nan absorbs; two zoo give nan, one gives zoo; rational
// terms fold into one constant; like terms (equal rest after the rational
// coefficient) are collected. [] gives 0, one term gives that term.
Expr expr_sum(const std::vector<Expr>& terms);
// The canonical product: nan absorbs; zoo with 0 gives nan, else zoo; 0
// gives 0; rational factors fold into one coefficient; like bases (exp(a)
// counting as E**a) are collected by adding their exponents; a coefficient
// with a single sum is distributed over it. [] gives 1.
Expr expr_product(const std::vector<Expr>& factors);
// c times e, where e is not a rational other than 1 and carries no
// coefficient of its own.
Expr expr_scale(const mpq_class& c, const Expr& e);
Expr expr_add(const Expr& a, const Expr& b);
Expr expr_sub(const Expr& a, const Expr& b);
Expr expr_mul(const Expr& a, const Expr& b);
// a * b**-1: x/0 is zoo, 0/0 is nan.
Expr expr_div(const Expr& a, const Expr& b);
Expr expr_neg(const Expr& a);

// [SECTION] Powers

// The canonical b**e (x**0, zoo**0 and 0**0 are 1; 0**-1 is zoo).
Expr expr_pow(const Expr& b, const Expr& e);
Expr expr_sqrt(const Expr& e);
// The exact value of a rational to a rational power, as a rational
// coefficient times surds of integers free of perfect powers; none when the
// power stays a Power: a negative base with a fractional exponent, an
// exponent (or its integer part) beyond 64 bits, a denominator of 2^32 or
// more, or a result beyond kExprPowerBits.
std::optional<Expr> rational_pow(const mpq_class& b, const mpq_class& e);
// (a, m) with n = a**q * m, taking out every p**q for p below 100000 and a
// remaining perfect q-th power. n must be positive and q at least 1.
std::pair<mpz_class, mpz_class> split_perfect_power(const mpz_class& n, std::uint32_t q);

// [SECTION] Functions

// The canonical f(a): zoo and nan arguments, exact values at rational
// multiples of pi that are multiples of pi/6 or pi/4, special values at 0
// and +-1, exp and log as inverses, Abs of rationals and even powers, and
// the odd and even symmetries that pull out a minus sign.
Expr expr_apply(FunctionKind f, const Expr& a);
// c when a is c*pi (pi gives 1, the rational 0 gives 0).
std::optional<mpq_class> pi_coefficient(const Expr& a);
// sin(c*pi) exactly, when c*pi is a multiple of pi/6 or pi/4.
std::optional<Expr> sin_pi_multiple(const mpq_class& c);
// Whether a reads as negative: a negative coefficient, or a sum whose first
// non-rational term has one.
bool expr_has_minus_sign(const Expr& a);
// -a when the odd and even rules pull the minus out of a: none when a does
// not read as negative, or when -a does too and orders after a.
std::optional<Expr> expr_extract_minus(const Expr& a);

// [SECTION] Distribution and expansion

// The canonical sum of every product of a term of a with a term of b (only
// the top-level sums are split). The caller bounds the sizes.
Expr expr_distribute(const Expr& a, const Expr& b);

// Expansion stopped before its work passed kExpandWorkLimit.
struct ExpandTooLarge {
  bool operator==(const ExpandTooLarge&) const = default;
};
// The work one expansion may do: each product of two terms costs one unit
// plus one per 64 bits of the two coefficients, so both the number of terms
// and the size of their coefficients are bounded.
inline constexpr std::uint64_t kExpandWorkLimit = 262144;

// Multiplies out products and positive integer powers (up to 64) of sums,
// recursively: a sum expands its terms; a product distributes its expanded
// factors in turn, starting from 1; a power of a sum by an integer from 1
// to 64 distributes the expanded base that many times; any other power is
// its expanded base to the same exponent; a function applies to its
// expanded argument; anything else is itself.
Expected<Expr, ExpandTooLarge> expr_expand(const Expr& e);

} // namespace zu
