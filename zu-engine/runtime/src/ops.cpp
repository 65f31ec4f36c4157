//===- ops.cpp - Negation, item assignment, sets and big-integer helpers --===//

#include "zu/runtime/ops.h"

#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <unordered_map>

#include "zu/runtime/compare.h"
#include "zu/runtime/messages.h"
#include "zu/runtime/mpf_bridge.h"
#include "zu/symbolic/canonical.h"
#include "zu/symbolic/poly.h"

namespace zu {

mpz_class bigint_add_i64(const mpz_class& n, std::int64_t i) {
  // The magnitude of the 64-bit minimum is taken unsigned: no overflow.
  mpz_class out;
  if (i < 0)
    mpz_sub_ui(out.get_mpz_t(), n.get_mpz_t(), 0UL - static_cast<unsigned long>(i));
  else
    mpz_add_ui(out.get_mpz_t(), n.get_mpz_t(), static_cast<unsigned long>(i));
  return out;
}

mpz_class bigint_mul_i64(const mpz_class& n, std::int64_t i) {
  mpz_class out;
  const unsigned long mag = i < 0 ? 0UL - static_cast<unsigned long>(i) : static_cast<unsigned long>(i);
  mpz_mul_ui(out.get_mpz_t(), n.get_mpz_t(), mag);
  if (i < 0) mpz_neg(out.get_mpz_t(), out.get_mpz_t());
  return out;
}

mpq_class fraction_new(const mpz_class& n, const mpz_class& d) {
  mpq_class q(n, d);
  q.canonicalize();  // lowest terms, sign on the numerator
  return q;
}

PyResult bigint_result(mpz_class n) {
  if (sgn(n) != 0 && mpz_sizeinbase(n.get_mpz_t(), 2) > kBigIntMaxBits) return unsupported_error(msg::kIntegerBeyond64);
  return int_normalize(std::move(n));
}

PyResult unary_neg(const PyValue& a) {
  switch (a.kind()) {
    case Kind::Bool: return PyValue::from_int(a.as_bool() ? -1 : 0);
    case Kind::Int:
      if (a.as_int() == std::numeric_limits<std::int64_t>::min()) return int_normalize(-mpz_from_i64(a.as_int()));
      return PyValue::from_int(-a.as_int());
    case Kind::BigInt: return int_normalize(-a.as_bigint());
    case Kind::Float: return PyValue::from_float(-a.as_float());
    case Kind::Complex: {
      Complex c = a.as_complex();
      return PyValue::from_complex(-c.re, -c.im);
    }
    case Kind::Fraction: return make_fraction(-a.as_fraction());
    case Kind::Expr: return make_expr_value(expr_neg(a.as_expr()));
    case Kind::Poly:
      // A polynomial with irrational coefficients negates as an expression,
      // so those coefficients are never read as zero.
      if (a.as_poly().irrational) return make_expr_value(expr_neg(poly_as_expr(a.as_poly())));
      return make_poly_value(poly_neg(a.as_poly()));
    case Kind::Mpf: {
      Mpf x = a.as_mpf();
      mpfr_neg(x.get(), x.get(), MPFR_RNDN);
      return mpf_to_value(std::move(x));
    }
    default: return type_error(fill(msg::kUnsupportedOperand, "unary -"));
  }
}

Status subscript_set(const PyValue& container, const PyValue& key, PyValue value) {
  if (container.is_list()) {
    ListObj& list = container.as_list();
    std::int64_t index = TRY(value_to_i64(key));
    ExclusiveBorrow b(list.borrow);
    const auto n = static_cast<std::int64_t>(list.items.size());
    if (index < 0) index += n;
    if (index < 0 || index >= n) return index_error();
    list.items[static_cast<std::size_t>(index)] = std::move(value);
    return Ok{};
  }
  if (container.is_dict()) {
    DictObj& dict = container.as_dict();
    ExclusiveBorrow b(dict.borrow);
    for (auto& pair : dict.items) {
      if (value_eq(pair.first, key)) {
        pair.second = std::move(value);  // the pair keeps its place and first key
        return Ok{};
      }
    }
    dict.items.emplace_back(key, std::move(value));
    return Ok{};
  }
  return type_error(msg::kNoItemAssignment);
}

namespace {

std::uint64_t mix_hash(std::uint64_t h, std::uint64_t x) {
  h ^= x + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
  return h;
}

// A hash that agrees with value_eq on the kinds it takes: None, text, and
// bool, int and float through their nearest double (value_eq compares an
// int with a float that way, and two ints that are equal have the same
// double), and tuples of these. Nothing for any other kind, whose equality
// (exact big integers and fractions, symbolic values, mpf) a double cannot
// stand for.
std::optional<std::uint64_t> equality_hash(const PyValue& v) {
  switch (v.kind()) {
    case Kind::None: return 0x5bd1e995ULL;
    case Kind::Bool: return std::hash<double>{}(v.as_bool() ? 1.0 : 0.0);
    case Kind::Int: return std::hash<double>{}(static_cast<double>(v.as_int()));
    case Kind::Float: {
      const double x = v.as_float();
      return std::hash<double>{}(x == 0.0 ? 0.0 : x);  // -0.0 == 0.0
    }
    case Kind::Str: return std::hash<std::string>{}(v.as_str());
    case Kind::Tuple: {
      std::uint64_t h = 0x7475706cULL;
      for (const PyValue& item : v.as_tuple().items) {
        std::optional<std::uint64_t> part = equality_hash(item);
        if (!part) return std::nullopt;
        h = mix_hash(h, *part);
      }
      return h;
    }
    default: return std::nullopt;
  }
}

// The first of each run of equal items by their hashes: expected linear
// time. Nothing when an item has no hash.
std::optional<std::vector<PyValue>> unique_hashable(std::vector<PyValue>& items) {
  std::vector<std::uint64_t> hashes;
  hashes.reserve(items.size());
  for (const PyValue& item : items) {
    std::optional<std::uint64_t> h = equality_hash(item);
    if (!h) return std::nullopt;
    hashes.push_back(*h);
  }
  std::vector<PyValue> kept;
  kept.reserve(items.size());
  std::unordered_multimap<std::uint64_t, std::size_t> seen;
  seen.reserve(items.size());
  for (std::size_t i = 0; i < items.size(); ++i) {
    auto [from, to] = seen.equal_range(hashes[i]);
    bool found = false;
    for (auto it = from; it != to && !found; ++it) found = value_eq(kept[it->second], items[i]);
    if (found) continue;
    seen.emplace(hashes[i], kept.size());
    kept.push_back(std::move(items[i]));
  }
  return kept;
}

}  // namespace

std::vector<PyValue> unique_items(std::vector<PyValue> items) {
  // Hashing serves most sets (numbers, texts, points); the pairwise scan
  // stays for the rest.
  if (items.size() > 8)
    if (std::optional<std::vector<PyValue>> kept = unique_hashable(items)) return std::move(*kept);
  std::vector<PyValue> kept;
  kept.reserve(items.size());
  for (PyValue& item : items) {
    bool seen = false;
    for (const PyValue& k : kept)
      if (value_eq(k, item)) {
        seen = true;
        break;
      }
    if (!seen) kept.push_back(std::move(item));
  }
  return kept;
}

PyResult py_set(const PyValue& v) {
  std::vector<PyValue> items = TRY(value_iter(v));
  return make_set_unchecked(unique_items(std::move(items)));
}

}  // namespace zu
