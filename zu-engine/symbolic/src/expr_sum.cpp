//===- expr_sum.cpp - Canonical sums and products -------------------------===//
//
// Canonical sums and products, and the shorthands built on them.
//
// Both constructors work on borrowed pointers into their arguments, in
// scratch lists on the stack, and touch reference counts and the heap only
// for what they keep: most sums and products of a few terms allocate just
// their own node.
#include <algorithm>
#include <array>
#include <climits>
#include <memory_resource>
#include <numeric>

#include "expr_node.h"
#include "zu/symbolic/canonical.h"

namespace zu {

namespace {

// Scratch lists for one call: a stack buffer first, the heap beyond it.
class Scratch {
 public:
  Scratch() = default;
  Scratch(const Scratch&) = delete;
  Scratch& operator=(const Scratch&) = delete;
  std::pmr::memory_resource* resource() { return &resource_; }

 private:
  alignas(std::max_align_t) std::array<std::byte, 3072> buffer_;
  std::pmr::monotonic_buffer_resource resource_{buffer_.data(), buffer_.size()};
};

template <class T>
using List = std::pmr::vector<T>;

// A stable sort that needs no buffer: insertion for the few elements of
// most products, the library's merge sort beyond.
template <class T, class Less>
void sort_small(List<T>& v, Less less) {
  if (v.size() > 24) {
    std::stable_sort(v.begin(), v.end(), less);
    return;
  }
  for (std::size_t i = 1; i < v.size(); ++i) {
    for (std::size_t j = i; j > 0 && less(v[j], v[j - 1]); --j) std::swap(v[j], v[j - 1]);
  }
}

void sort_small(List<Expr>& v) {
  sort_small(v, [](const Expr& a, const Expr& b) { return expr_order(a, b) < 0; });
}

// Factors in expr_order, their order keys deciding where they differ.
void sort_factors(List<Expr>& v) {
  if (v.size() > 24) {
    sort_small(v);
    return;
  }
  std::array<std::uint64_t, 24> keys;
  for (std::size_t i = 0; i < v.size(); ++i) keys[i] = order_key(v[i]);
  for (std::size_t i = 1; i < v.size(); ++i)
    for (std::size_t j = i; j > 0 && (keys[j] != keys[j - 1] ? keys[j] < keys[j - 1] : expr_order(v[j], v[j - 1]) < 0);
         --j) {
      std::swap(v[j], v[j - 1]);
      std::swap(keys[j], keys[j - 1]);
    }
}

// The arguments with every nested list of this kind replaced by its
// elements in stored order, as borrowed pointers.
void flatten(std::span<const Expr> items, ExprKind kind, List<const Expr*>& out) {
  out.reserve(items.size() + 4);
  for (const Expr& e : items) {
    if (e.is(kind)) {
      for (const Expr& c : e.args()) out.push_back(&c);
    } else {
      out.push_back(&e);
    }
  }
}

// An integer of at most one limb short of the most negative word, read
// from the limb without a library call: most coefficients are such.
bool word_of(mpz_srcptr z, long& out) {
  if (mpz_size(z) > 1) return false;
  const mp_limb_t limb = mpz_getlimbn(z, 0);
  if (limb > static_cast<mp_limb_t>(LONG_MAX)) return false;
  out = mpz_sgn(z) < 0 ? -static_cast<long>(limb) : static_cast<long>(limb);
  return true;
}

// A rational whose numerator and denominator fit machine words (the
// numerator short of the most negative one, so that its magnitude does).
bool small_rational_of(const mpq_class& q, long& num, long& den) {
  return word_of(q.get_den_mpz_t(), den) && word_of(q.get_num_mpz_t(), num);
}

enum class Op { Add, Mul };

// A running sum or product of rationals. It keeps the first rational's node
// while it is alone, works in machine-word fractions in lowest terms while
// they suffice, and only then in exact rationals.
class Running {
 public:
  explicit Running(Op op) : op_(op), small_(op == Op::Add ? 0 : 1) {}

  // Joins a rational node that stays alive for the call.
  void join(const Expr& r) {
    // Fast path: the neutral number changes nothing.
    if (expr_is_rational(r, op_ == Op::Add ? 0 : 1)) return;
    if (state_ == State::Start) {
      state_ = State::One;
      one_ = &r;
      return;
    }
    join_value(r.rational());
  }

  // Joins a number.
  void join_value(const mpq_class& q) {
    if (state_ == State::Start) {
      state_ = State::Small;
      if (long n, d; small_rational_of(q, n, d) && combine_small(n, d)) return;
      big(q);
      return;
    }
    if (state_ == State::One) {
      const mpq_class& first = one_->rational();
      if (long n, d; small_rational_of(first, n, d)) {
        small_ = n;
        small_den_ = d;
        state_ = State::Small;
      } else {
        state_ = State::Big;
        value_ = first;
      }
    }
    if (state_ == State::Small) {
      if (long n, d; small_rational_of(q, n, d) && combine_small(n, d)) return;
      value_.emplace(small_value());
      state_ = State::Big;
    }
    big(q);
  }

  bool is(long n) const {
    switch (state_) {
      case State::Start:
      case State::Small: return small_ == n && small_den_ == 1;
      case State::One: return expr_is_rational(*one_, n);
      case State::Big: return value_->get_den() == 1 && mpz_cmp_si(value_->get_num_mpz_t(), n) == 0;
    }
    return false;
  }

  Expr expr() const {
    switch (state_) {
      case State::Start:
      case State::Small: return small_den_ == 1 ? small_integer(small_) : rational_node(small_value());
      case State::One: return *one_;
      case State::Big: return rational_node(*value_);
    }
    return small_integer(small_);
  }

 private:
  enum class State { Start, One, Small, Big };

  mpq_class small_value() const {
    mpq_class q;
    mpq_set_si(q.get_mpq_t(), small_, static_cast<unsigned long>(small_den_));
    return q;
  }

  // Joins num/den (in lowest terms, den > 0) in words; false where a word
  // would overflow, leaving the running value as it was.
  bool combine_small(long num, long den) {
    long n, d;
    if (small_den_ == 1 && den == 1) {
      const bool overflow =
          op_ == Op::Add ? __builtin_add_overflow(small_, num, &n) : __builtin_mul_overflow(small_, num, &n);
      if (overflow || n == LONG_MIN) return false;
      small_ = n;
      return true;
    }
    if (op_ == Op::Add) {
      long a, b;
      if (__builtin_mul_overflow(small_, den, &a) || __builtin_mul_overflow(num, small_den_, &b) ||
          __builtin_add_overflow(a, b, &n) || __builtin_mul_overflow(small_den_, den, &d))
        return false;
    } else {
      if (__builtin_mul_overflow(small_, num, &n) || __builtin_mul_overflow(small_den_, den, &d)) return false;
    }
    if (n == LONG_MIN) return false;
    // Lowest terms: the gcd of 0 and d is d, which leaves 0/1.
    const long g = std::gcd(n < 0 ? -n : n, d);
    small_ = n / g;
    small_den_ = d / g;
    return true;
  }

  void big(const mpq_class& q) {
    if (state_ != State::Big) {
      value_.emplace(small_value());
      state_ = State::Big;
    }
    if (op_ == Op::Add)
      *value_ += q;
    else
      *value_ *= q;
  }

  Op op_;
  State state_ = State::Start;
  long small_;
  long small_den_ = 1;
  const Expr* one_ = nullptr;
  std::optional<mpq_class> value_;
};

// c times the rest of a sum term, as expr_scale makes it; c is a rational
// node other than 0, the rest is neither a rational nor a sum.
Expr scale_rest(const Expr& c, const TermRest& r) {
  if (expr_is_rational(c, 1)) return rest_expr(r);
  std::span<const Expr> factors = r.single ? std::span<const Expr>(r.single, 1) : r.factors;
  if (r.single && r.single->is(ExprKind::Product)) factors = r.single->args();
  return make_list_node_with_front(ExprKind::Product, c, factors);
}
}  // namespace

// [SECTION] Sums

namespace {

// A sum decided by its undefined terms: nan absorbs; one zoo gives zoo,
// two give nan. None when every term is defined.
std::optional<Expr> undefined_sum(const List<const Expr*>& flat) {
  std::size_t zoos = 0;
  for (const Expr* t : flat) {
    if (t->is(ExprKind::Nan)) return expr_constant(ExprKind::Nan);
    if (t->is(ExprKind::Zoo)) ++zoos;
  }
  if (zoos >= 2) return expr_constant(ExprKind::Nan);
  if (zoos == 1) return expr_constant(ExprKind::Zoo);
  return std::nullopt;
}

// The terms sharing one rest: the first as it came, and the running sum of
// their coefficients once a second joined.
struct TermGroup {
  TermRest rest;
  std::uint32_t hash;
  const Expr* term;  // the first term with this rest
  std::int32_t sum;  // index into sums once a second term joined, else -1
};

// The constant; every other term by its rest. The term map is a hash table
// of rests in the order met; the order of the map does not show, because
// the collected terms are sorted at the end.
void group_terms(const List<const Expr*>& flat, Running& constant, List<TermGroup>& groups, List<Running>& sums,
                 std::pmr::memory_resource* scratch) {
  groups.reserve(flat.size());
  std::size_t capacity = 16;
  while (capacity < 2 * flat.size()) capacity *= 2;
  List<std::int32_t> table(capacity, -1, scratch);
  for (const Expr* t : flat) {
    if (t->is(ExprKind::Rational)) {
      constant.join(*t);
      continue;
    }
    const TermRest rest = term_rest(*t);
    const std::uint32_t h = rest_hash(rest);
    std::size_t slot = h & (capacity - 1);
    while (table[slot] >= 0 && !(groups[table[slot]].hash == h && rest_equal(groups[table[slot]].rest, rest)))
      slot = (slot + 1) & (capacity - 1);
    if (table[slot] < 0) {
      table[slot] = static_cast<std::int32_t>(groups.size());
      groups.push_back({rest, h, t, -1});
      continue;
    }
    TermGroup& g = groups[table[slot]];
    if (g.sum < 0) {
      g.sum = static_cast<std::int32_t>(sums.size());
      sums.emplace_back(Op::Add);
      sums.back().join_value(*g.rest.coefficient);
    }
    sums[g.sum].join_value(*rest.coefficient);
  }
}

}  // namespace

Expr sum_of(std::span<const Expr> terms) {
  // Fast path: one term is itself (a canonical sum rebuilds to itself).
  if (terms.size() == 1) return terms[0];
  Scratch scratch;
  // Flatten nested sums.
  List<const Expr*> flat(scratch.resource());
  flatten(terms, ExprKind::Sum, flat);
  if (std::optional<Expr> undefined = undefined_sum(flat)) return std::move(*undefined);
  Running constant(Op::Add);
  List<TermGroup> groups(scratch.resource());
  List<Running> sums(scratch.resource());
  group_terms(flat, constant, groups, sums, scratch.resource());

  // Each rest with its collected coefficient. A rest met once keeps its
  // term as it came: its coefficient is unchanged, so rebuilding it would
  // make an equal node.
  List<Expr> out(scratch.resource());
  out.reserve(groups.size() + 1);
  // A nonzero constant goes first.
  if (!constant.is(0)) out.push_back(constant.expr());
  for (const TermGroup& g : groups) {
    if (g.sum < 0)
      out.push_back(*g.term);
    else if (!sums[g.sum].is(0))
      out.push_back(scale_rest(sums[g.sum].expr(), g.rest));
  }
  // None is 0, one is itself, more are sorted into a Sum.
  if (out.empty()) return small_integer(0);
  if (out.size() == 1) return std::move(out[0]);
  sort_small(out);
  return make_list_node(ExprKind::Sum, std::span<const Expr>(out));
}

Expr expr_sum(const std::vector<Expr>& terms) { return sum_of(terms); }

// [SECTION] Products

namespace {

// The most collection passes of one product. A pass runs again only when a
// collected base was rewritten into other bases (Abs(x)**2 into x**2, the
// surd of 12 into 2 and 3**(1/2), exp(log(y)) into y), which can meet a
// base collected on its own; two passes settle every case met in practice.
constexpr int kProductPasses = 8;

// The exponent of a base met more than once: the canonical sum of its
// exponents (null meaning 1). Fast path: all rational.
Expr collected_exponent(std::span<const Expr* const> exps) {
  bool rational = true;
  for (const Expr* e : exps)
    if (e && !e->is(ExprKind::Rational)) rational = false;
  if (rational) {
    Running s(Op::Add);
    for (const Expr* e : exps) s.join_value(e ? e->rational() : mpq_one());
    return s.expr();
  }
  std::vector<Expr> list;
  list.reserve(exps.size());
  for (const Expr* e : exps) list.push_back(e ? *e : small_integer(1));
  return expr_sum(std::move(list));
}

bool base_is(const Expr& f, const Expr& key) { return expr_equal(*factor_base_exp(f).base, key); }

// One collection pass over the factors: the result decided by a rule, or
// the coefficient and the collected factors (and whether a base was
// rewritten, so that another pass is due).
struct Collected {
  explicit Collected(std::pmr::memory_resource* r) : factors(r) {}
  std::optional<Expr> result;
  bool again = false;
  Expr c;  // the coefficient as an expression, when it is one of the inputs
  List<Expr> factors;
};

// A product decided by its undefined or zero factors: nan absorbs; zoo
// gives zoo, or nan beside 0; 0 absorbs. False when none decides it.
bool undefined_or_zero_product(const List<const Expr*>& flat, Collected& out) {
  bool zoo = false, zero = false;
  for (const Expr* f : flat) {
    if (f->is(ExprKind::Nan)) {
      out.result = expr_constant(ExprKind::Nan);
      return true;
    }
    if (f->is(ExprKind::Zoo)) zoo = true;
    if (expr_is_zero(*f)) zero = true;
  }
  if (zoo || zero) {
    out.result = zoo ? expr_constant(zero ? ExprKind::Nan : ExprKind::Zoo) : small_integer(0);
    return true;
  }
  return false;
}

// A factor other than the coefficient, by its base.
struct BaseEntry {
  BaseExp be;
  const Expr* factor;
};

// The coefficient; every other factor by its base. The base map needs like
// bases together; the order of the walk shows only in which of zoo and nan
// an undefined power yields (see rebuild_bases), since the factors are
// sorted at the end. So bases are grouped by hash, equal hashes by
// expr_order.
void split_by_base(const List<const Expr*>& flat, Running& c, List<BaseEntry>& entries) {
  entries.reserve(flat.size());
  for (const Expr* f : flat) {
    if (f->is(ExprKind::Rational))
      c.join(*f);
    else
      entries.push_back({factor_base_exp(*f), f});
  }
  sort_small(entries, [](const BaseEntry& a, const BaseEntry& b) {
    const std::uint32_t ha = a.be.base->hash(), hb = b.be.base->hash();
    if (ha != hb) return ha < hb;
    return expr_order(*a.be.base, *b.be.base) < 0;
  });
}

// Rebuild each base to its collected exponent. A base met once keeps its
// factor as it came: a canonical factor is what expr_pow rebuilds. A power
// that is zoo or nan decides the product; when several are, the one of the
// smallest base does, as in a walk in ascending order.
void rebuild_bases(const List<BaseEntry>& entries, Running& c, Collected& out, std::pmr::memory_resource* scratch) {
  out.factors.reserve(entries.size());
  List<const Expr*> exps(scratch);
  const Expr* undefined_base = nullptr;
  for (std::size_t i = 0; i < entries.size();) {
    std::size_t j = i + 1;
    while (j < entries.size() && expr_equal(*entries[i].be.base, *entries[j].be.base)) ++j;
    if (j == i + 1) {
      out.factors.push_back(*entries[i].factor);
      i = j;
      continue;
    }
    const Expr& key = *entries[i].be.base;
    exps.clear();
    for (std::size_t k = i; k < j; ++k) exps.push_back(entries[k].be.exponent);
    Expr p = expr_pow(key, collected_exponent(exps));
    switch (p.kind()) {
      case ExprKind::Rational: c.join_value(p.rational()); break;
      case ExprKind::Product:
        for (const Expr& f : p.args()) {
          if (f.is(ExprKind::Rational)) {
            c.join_value(f.rational());
          } else {
            if (!base_is(f, key)) out.again = true;
            out.factors.push_back(f);
          }
        }
        break;
      case ExprKind::Zoo:
      case ExprKind::Nan:
        if (!undefined_base || expr_order(key, *undefined_base) < 0) {
          undefined_base = &key;
          out.result = std::move(p);
        }
        break;
      default:
        if (!base_is(p, key)) out.again = true;
        out.factors.push_back(std::move(p));
    }
    i = j;
  }
}

void collect(std::span<const Expr> input, Collected& out, std::pmr::memory_resource* scratch) {
  // Flatten nested products.
  List<const Expr*> flat(scratch);
  flatten(input, ExprKind::Product, flat);
  if (undefined_or_zero_product(flat, out)) return;
  Running c(Op::Mul);
  List<BaseEntry> entries(scratch);
  split_by_base(flat, c, entries);
  rebuild_bases(entries, c, out, scratch);
  if (out.result) return;
  out.c = c.expr();
}

}  // namespace

namespace {

// Fast path: a few factors, none a product, zoo, nan or 0, no two with
// like bases (no two base hashes equal). Every factor is then kept as it
// came and only the coefficient and the order are left to settle, on the
// stack; none when the general path is needed.
std::optional<Expr> product_of_unlike(std::span<const Expr> factors) {
  constexpr std::size_t kMost = 16;
  if (factors.size() > kMost) return std::nullopt;
  std::array<const Expr*, kMost> f;
  std::array<std::uint32_t, kMost> hashes;
  std::array<std::uint64_t, kMost> keys;
  std::size_t n = 0;
  Running c(Op::Mul);
  for (const Expr& e : factors) {
    switch (e.kind()) {
      case ExprKind::Product:
      case ExprKind::Zoo:
      case ExprKind::Nan: return std::nullopt;
      case ExprKind::Rational:
        if (sgn(e.rational()) == 0) return std::nullopt;
        c.join(e);
        continue;
      default: break;
    }
    const std::uint32_t h = factor_base_exp(e).base->hash();
    for (std::size_t k = 0; k < n; ++k)
      if (hashes[k] == h) return std::nullopt;
    f[n] = &e;
    keys[n] = order_key(e);
    hashes[n++] = h;
  }
  // No factor is the coefficient; one is itself, or with a coefficient
  // over a sum, the coefficient distributed.
  if (n == 0) return c.expr();
  const bool unit = c.is(1);
  if (n == 1) {
    if (unit) return *f[0];
    if (f[0]->is(ExprKind::Sum)) return expr_scale(c.expr().rational(), *f[0]);
  }
  // Sorted, the coefficient first.
  auto before = [&](std::size_t a, std::size_t b) {
    return keys[a] != keys[b] ? keys[a] < keys[b] : expr_order(*f[a], *f[b]) < 0;
  };
  for (std::size_t i = 1; i < n; ++i)
    for (std::size_t j = i; j > 0 && before(j, j - 1); --j) {
      std::swap(f[j], f[j - 1]);
      std::swap(keys[j], keys[j - 1]);
    }
  const Expr coefficient = unit ? Expr() : c.expr();
  return make_list_node_from(ExprKind::Product, unit ? nullptr : &coefficient, std::span<const Expr* const>(f.data(), n));
}

}  // namespace

Expr product_of(std::span<const Expr> factors) {
  // Fast path: one factor is itself (a canonical product rebuilds to itself).
  if (factors.size() == 1) return factors[0];
  if (std::optional<Expr> r = product_of_unlike(factors)) return std::move(*r);
  Scratch scratch;
  std::optional<Collected> col;
  col.emplace(scratch.resource());
  collect(factors, *col, scratch.resource());
  for (int pass = 1; !col->result && col->again && pass < kProductPasses; ++pass) {
    List<Expr> again = std::move(col->factors);
    again.push_back(col->c);
    col.emplace(scratch.resource());
    collect(again, *col, scratch.resource());
  }
  if (col->result) return std::move(*col->result);
  const mpq_class& c = col->c.rational();
  // A zero coefficient is 0.
  if (sgn(c) == 0) return small_integer(0);
  // No factor is the coefficient; one factor is itself, or with a
  // coefficient over a sum, the coefficient distributed.
  List<Expr>& f = col->factors;
  if (f.empty()) return col->c;
  const bool unit = c == 1;
  if (f.size() == 1) {
    if (unit) return std::move(f[0]);
    if (f[0].is(ExprKind::Sum)) return expr_scale(c, f[0]);
  }
  // Sorted, the coefficient first.
  sort_factors(f);
  if (unit) return make_list_node(ExprKind::Product, std::span<const Expr>(f));
  return make_list_node_with_front(ExprKind::Product, col->c, f);
}

Expr expr_product(const std::vector<Expr>& factors) { return product_of(factors); }

Expr expr_scale(const mpq_class& c, const Expr& e) {
  if (sgn(c) == 0) return small_integer(0);
  if (expr_is_rational(e, 1)) return rational_node(c);
  if (c == 1) return e;
  const Expr ce = rational_node(c);
  if (e.is(ExprKind::Sum)) {
    std::vector<Expr> terms;
    terms.reserve(e.args().size());
    for (const Expr& t : e.args()) {
      const std::array<Expr, 2> pair = {ce, t};
      terms.push_back(product_of(pair));
    }
    return sum_of(terms);
  }
  if (e.is(ExprKind::Product)) return make_list_node_with_front(ExprKind::Product, ce, e.args());
  return make_list_node_with_front(ExprKind::Product, ce, std::span<const Expr>(&e, 1));
}

// [SECTION] Shorthands

Expr expr_add(const Expr& a, const Expr& b) {
  const std::array<Expr, 2> t = {a, b};
  return sum_of(t);
}

Expr expr_sub(const Expr& a, const Expr& b) { return expr_add(a, expr_neg(b)); }

Expr expr_mul(const Expr& a, const Expr& b) {
  const std::array<Expr, 2> f = {a, b};
  return product_of(f);
}

Expr expr_div(const Expr& a, const Expr& b) { return expr_mul(a, expr_pow(b, small_integer(-1))); }

Expr expr_neg(const Expr& a) {
  // Fast path: a rational, or a product with its coefficient, negates its
  // number; the factors are unchanged and stay canonical.
  if (a.is(ExprKind::Rational)) return rational_node(-a.rational());
  if (a.is(ExprKind::Product) && a.args()[0].is(ExprKind::Rational)) {
    auto f = a.args();
    mpq_class c = -f[0].rational();
    if (c == 1 && f.size() == 2) return f[1];
    if (c == 1) return make_list_node(ExprKind::Product, f.subspan(1));
    return make_list_node_with_front(ExprKind::Product, rational_node(std::move(c)), f.subspan(1));
  }
  return expr_mul(small_integer(-1), a);
}

} // namespace zu
