//===- poly.h - Dense polynomials in one generator ----------------------------===//
//
// The arithmetic of Poly (zu/symbolic/expr.h): sums, negation, products,
// whole powers, the monic form, the derivative and exact evaluation, and the
// conversion of an expression into coefficients of one generator.
//
// Operations read only the rational coefficients: a polynomial that carries
// irrational (symbolic) coefficients counts as the zero polynomial here, so
// callers that must not lose those coefficients test `irrational` first.
//
// Sizes: the conversion accepts whole exponents up to kPolyExponentLimit and
// stops (as not a polynomial) past kPolyDegreeLimit or kPolyConversionWork.
// Products and powers cost the square of the result's length, and their
// coefficients can grow without bound; callers that take operands from
// outside ask poly_product_fits and poly_power_fits first.
//
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <gmpxx.h>

#include "zu/base/result.h"
#include "zu/symbolic/expr.h"

namespace zu {

// The largest whole exponent the conversion and the runtime's power rule
// accept.
inline constexpr std::uint32_t kPolyExponentLimit = 512;

// The limits that poly_product_fits and poly_power_fits check: the degree
// of the result, the coefficient products it takes (about a second of
// work at most), and an estimate of its coefficients' size in bits
// (numerator and denominator together).
inline constexpr std::size_t kPolyDegreeLimit = 8192;
inline constexpr std::uint64_t kPolyMultiplyWork = std::uint64_t(1) << 22;
inline constexpr std::uint64_t kPolyCoefficientBits = 4194304;

// Whether a * b, and a**n, stay within the three limits. The coefficient size is
// an upper bound computed before any work from the largest numerator and
// the common denominator of each factor and the number of terms summed.
bool poly_product_fits(const Poly& a, std::span<const mpq_class> b);
bool poly_power_fits(const Poly& a, std::uint32_t n);
// Whether every coefficient of p is within kPolyCoefficientBits.
bool poly_coefficients_fit(const Poly& p);

// The polynomial with these coefficients, trailing zeros dropped.
Poly poly_new(std::shared_ptr<const std::string> generator, std::vector<mpq_class> coeffs);
Poly poly_add(const Poly& a, std::span<const mpq_class> b);
Poly poly_neg(const Poly& a);
Poly poly_mul(const Poly& a, std::span<const mpq_class> b);
// a**n (a**0 is 1, the zero polynomial's included).
Poly poly_pow(const Poly& a, std::uint32_t n);
// a over its leading coefficient; the zero polynomial is copied unchanged.
Poly poly_monic(const Poly& a);
Poly poly_derivative(const Poly& a);
// Horner's rule, exactly; the empty list gives 0.
mpq_class poly_eval(std::span<const mpq_class> coeffs, const mpq_class& x);

// Why an expression is not a polynomial with rational coefficients.
enum class PolyFailure : std::uint8_t {
  NotPolynomial,         // the generator appears other than in whole powers
  IrrationalCoefficient, // a coefficient is not a rational number
};

// The work one conversion may do, in products of two coefficients: (x + 1)**512
// takes about 2**18, so ordinary polynomials convert, while a product of
// several large powers stops within about a second.
inline constexpr std::uint64_t kPolyConversionWork = std::uint64_t(1) << 20;

// The coefficients of e in the named generator, lowest degree first, each
// a canonical expression; none when e is not a polynomial in it, or when
// its conversion would pass kPolyDegreeLimit or kPolyConversionWork.
std::optional<std::vector<Expr>> poly_coefficients(const Expr& e, std::string_view generator,
                                                   std::uint64_t work_limit = kPolyConversionWork);
Expected<Poly, PolyFailure> poly_from_expr(const Expr& e, std::shared_ptr<const std::string> generator);
// The product of two coefficient lists (neither empty).
std::vector<Expr> coefficients_mul(std::span<const Expr> a, std::span<const Expr> b);
// Whether e mentions a symbol of this name.
bool expr_has_symbol(const Expr& e, std::string_view name);
// The expression of a polynomial: its irrational coefficients when it has
// them, else its rational ones (poly_terms_expr).
Expr poly_as_expr(const Poly& p);

} // namespace zu
