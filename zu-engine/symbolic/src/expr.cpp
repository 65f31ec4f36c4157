//===- expr.cpp - Symbolic expressions: nodes, their order and their text --===//

#include "zu/symbolic/expr.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <new>

#include "expr_node.h"
#include "zu/base/panic.h"
#include "zu/symbolic/canonical.h"

namespace zu {

// [SECTION] Names

std::string_view expr_kind_name(ExprKind kind) {
  // The switch has no default, and its cases come from the same macro list as the names, so a kind
  // added to ZU_EXPR_KINDS gets its name here too.
  switch (kind) {
#define ZU_X(name) \
  case ExprKind::name: return #name;
    ZU_EXPR_KINDS(ZU_X)
#undef ZU_X
  }
  // Reached only when the value is none of the listed enumerators, for example after a bad cast.
  return "?";
}

// Unlike expr_kind_name, this returns the text given beside each entry of the list, which need not
// be the enumerator's own spelling.
std::string_view function_name(FunctionKind kind) {
  switch (kind) {
#define ZU_X(name, text) \
  case FunctionKind::name: return text;
    ZU_FUNCTION_KINDS(ZU_X)
#undef ZU_X
  }
  return "?";
}

// [SECTION] Handles

namespace {

// A symbol's payload: its name and the name's first eight bytes as one
// big-endian number, zero-padded, so that two names whose keys differ
// order as their keys do (equal keys fall back to the bytes).
struct SymbolPayload {
  std::string name;
  // For example "ab" gives 0x6162000000000000, which is below the key of "b" just as "ab" sorts
  // before "b".
  std::uint64_t key;
};

// The cast is unchecked: e must be a Symbol, since other kinds keep something else, or nothing, in
// their payload.
const SymbolPayload& symbol_payload(const Expr& e) { return *static_cast<const SymbolPayload*>(ExprAccess::node(e)->payload()); }


// The kinds whose payload is an array of Expr. The cases of expr_node_free that destroy such an
// array must name the same kinds.
bool is_list_kind(ExprKind k) {
  return k == ExprKind::Sum || k == ExprKind::Product || k == ExprKind::Power || k == ExprKind::Function;
}

// Takes one block for the node and its payload. The payload is still raw memory on return, so the
// caller must construct in it what the kind calls for before a handle can release the node,
// because expr_node_free destroys the payload by kind.
ExprNode* alloc_node(ExprKind kind, FunctionKind f, std::uint32_t count, std::size_t payload_bytes,
                     std::uint32_t hash) {
  void* mem = ::operator new(sizeof(ExprNode) + payload_bytes);
  return new (mem) ExprNode(kind, f, count, hash);
}

// The result depends on the order of the values mixed in, so lists with the same items in another
// order normally hash differently.
std::uint64_t mix(std::uint64_t h, std::uint64_t v) { return h ^ (v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2)); }

// Reduces the 64-bit state to the 32 bits a node stores. The shifts bring the high half down
// first, as the cast keeps only the low half.
std::uint32_t fold(std::uint64_t h) {
  h ^= h >> 33;
  h *= 0xff51afd7ed558ccdULL;
  h ^= h >> 33;
  return static_cast<std::uint32_t>(h);
}

// GMP keeps the sign in _mp_size, which is negative for a negative number, so 5 and -5 hash
// differently although their limbs are the same. Zero has size 0 and adds no limbs.
std::uint64_t mpz_hash(std::uint64_t h, mpz_srcptr z) {
  h = mix(h, static_cast<std::uint64_t>(static_cast<std::int64_t>(z->_mp_size)));
  const std::size_t n = mpz_size(z);
  for (std::size_t i = 0; i < n; ++i) h = mix(h, mpz_getlimbn(z, static_cast<mp_size_t>(i)));
  return h;
}

// Hashes the stored numerator and denominator, not the value: 2/4 and 1/2 would differ. Numbers
// must be in lowest terms for equal values to get equal hashes.
std::uint32_t rational_hash(const mpq_class& q) {
  return fold(mpz_hash(mpz_hash(1, q.get_num_mpz_t()), q.get_den_mpz_t()));
}

// The hash is taken while q still holds its value; only then is q moved into the payload.
Expr make_rational_node(mpq_class q) {
  ExprNode* n = alloc_node(ExprKind::Rational, FunctionKind::Sin, 0, sizeof(mpq_class), rational_hash(q));
  new (n->payload()) mpq_class(std::move(q));
  return ExprAccess::adopt(n);
}

// An integer made in place, without a temporary rational. Its hash is the
// one rational_hash gives the same number: one limb (64 bits) at most.
Expr make_integer_node(long v) {
  static_assert(sizeof(mp_limb_t) == 8);
  // Stands for the _mp_size that mpz_hash would mix in: 0 for zero, otherwise 1 or -1 for one limb
  // with its sign. The leading 1 is the seed used by rational_hash.
  std::uint64_t h = mix(1, v == 0 ? 0 : v < 0 ? static_cast<std::uint64_t>(-1) : 1);
  // The magnitude is formed in unsigned arithmetic because negating the smallest long would
  // overflow. Zero has no limb, so nothing is mixed in for it.
  if (v != 0) h = mix(h, v < 0 ? 0 - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v));
  h = mix(mix(h, 1), 1);  // the denominator 1
  ExprNode* n = alloc_node(ExprKind::Rational, FunctionKind::Sin, 0, sizeof(mpq_class), fold(h));
  new (n->payload()) mpq_class(v);
  return ExprAccess::adopt(n);
}

}  // namespace

// Undoes alloc_node and the maker's construction in reverse: payload, node, then the block. A kind
// that gains a payload needs a case here, or its contents are never destroyed.
void expr_node_free(ExprNode* n) {
  switch (n->kind()) {
    case ExprKind::Rational: static_cast<mpq_class*>(n->payload())->~mpq_class(); break;
    case ExprKind::Symbol: static_cast<SymbolPayload*>(n->payload())->~SymbolPayload(); break;
    case ExprKind::Sum:
    case ExprKind::Product:
    case ExprKind::Power:
    case ExprKind::Function: {
      Expr* items = static_cast<Expr*>(n->payload());
      // Relies on count() being exactly the number of handles that the fill step of make_items
      // constructed.
      for (std::uint32_t i = 0; i < n->count(); ++i) items[i].~Expr();
      break;
    }
    // Pi, E, Zoo and Nan are allocated with no payload bytes, so there is nothing to destroy.
    default: break;
  }
  // The node was built by placement new in memory from ::operator new, so its destructor is called
  // by hand and the block is returned separately.
  n->~ExprNode();
  ::operator delete(static_cast<void*>(n));
}

// The reference points into the node, so it is valid only while some handle keeps that node alive.
// The kind is checked by the assertion alone.
const mpq_class& Expr::rational() const {
  assert(kind() == ExprKind::Rational);
  return *static_cast<const mpq_class*>(n_->payload());
}

const std::string& Expr::name() const {
  assert(kind() == ExprKind::Symbol);
  return symbol_payload(*this).name;
}

// Leaves give an empty span, which lets walks such as expr_symbols and expr_is_constant recurse
// without testing for them. The span points into the node and does not keep it alive.
std::span<const Expr> Expr::args() const {
  if (!is_list_kind(n_->kind())) return {};
  return {static_cast<const Expr*>(n_->payload()), n_->count()};
}

FunctionKind Expr::function() const {
  assert(kind() == ExprKind::Function);
  return n_->function();
}

// [SECTION] Direct makers

namespace {

// Kind, function and length go in ahead of the items, so that a sum and a product of the same
// items start from different states.
std::uint64_t list_seed(ExprKind kind, FunctionKind f, std::size_t size) {
  return mix(static_cast<std::uint64_t>(kind) * 131 + static_cast<std::uint64_t>(f), size);
}

}  // namespace

// Uses the hashes stored in the items, so the cost is that of the list and not of the whole tree.
// make_list_node_with_front and make_list_node_from repeat these steps inline and must stay in
// agreement, since expr_equal takes different hashes as proof of difference.
std::uint32_t list_hash(ExprKind kind, FunctionKind f, std::span<const Expr> items) {
  std::uint64_t h = list_seed(kind, f, items.size());
  for (const Expr& e : items) h = mix(h, e.hash());
  return fold(h);
}

namespace {

// The fill callback receives uninitialised memory and must construct exactly count handles there
// with placement new. The hash must be what list_hash gives for those same items.
Expr make_items(ExprKind kind, FunctionKind f, std::size_t count, std::uint32_t hash, auto&& fill) {
  ExprNode* n = alloc_node(kind, f, static_cast<std::uint32_t>(count), count * sizeof(Expr), hash);
  fill(static_cast<Expr*>(n->payload()));
  return ExprAccess::adopt(n);
}

// Runs after the node is built, and only in builds without NDEBUG; elsewhere a non-canonical node
// passes unnoticed.
[[maybe_unused]] void check_canonical(const Expr& e) {
#ifndef NDEBUG
  if (!expr_is_canonical(e))
    panic("a non-canonical " + std::string(expr_kind_name(e.kind())) + " was made: " + expr_print(e));
#else
  (void)e;
#endif
}

Expr raw_list(ExprKind kind, std::span<const Expr> items) {
  return make_items(kind, FunctionKind::Sin, items.size(), list_hash(kind, FunctionKind::Sin, items), [&](Expr* out) {
    for (std::size_t i = 0; i < items.size(); ++i) new (out + i) Expr(items[i]);
  });
}

Expr raw_list(ExprKind kind, std::vector<Expr>&& items) {
  // The hash must be computed before the fill step moves the items out. Their number can still be
  // read afterwards, since moving the elements leaves the vector's length alone.
  const std::uint32_t h = list_hash(kind, FunctionKind::Sin, items);
  return make_items(kind, FunctionKind::Sin, items.size(), h, [&](Expr* out) {
    for (std::size_t i = 0; i < items.size(); ++i) new (out + i) Expr(std::move(items[i]));
  });
}

Expr raw_power(const Expr& base, const Expr& exponent) {
  const std::array<Expr, 2> both = {base, exponent};
  return make_items(ExprKind::Power, FunctionKind::Sin, 2, list_hash(ExprKind::Power, FunctionKind::Sin, both),
                    [&](Expr* out) {
    new (out) Expr(base);
    new (out + 1) Expr(exponent);
  });
}

Expr raw_function(FunctionKind f, const Expr& argument) {
  // The argument is viewed as a list of one, so the hash follows the same rule as the other list
  // kinds without a copy being made.
  return make_items(ExprKind::Function, f, 1, list_hash(ExprKind::Function, f, std::span<const Expr>(&argument, 1)),
                    [&](Expr* out) { new (out) Expr(argument); });
}

}  // namespace

// Nothing is sorted, flattened or combined here: the items must already form a canonical sum or
// product.
Expr make_list_node(ExprKind kind, std::span<const Expr> items) {
  Expr e = raw_list(kind, items);
  check_canonical(e);
  return e;
}

Expr make_list_node(ExprKind kind, std::vector<Expr>&& items) {
  Expr e = raw_list(kind, std::move(items));
  check_canonical(e);
  return e;
}

// Gives the same node as make_list_node on front followed by rest, without first gathering them in
// a temporary vector. A typical use is putting a coefficient before existing factors.
Expr make_list_node_with_front(ExprKind kind, const Expr& front, std::span<const Expr> rest) {
  std::uint64_t h = mix(list_seed(kind, FunctionKind::Sin, rest.size() + 1), front.hash());
  for (const Expr& e : rest) h = mix(h, e.hash());
  Expr e = make_items(kind, FunctionKind::Sin, rest.size() + 1, fold(h), [&](Expr* out) {
    new (out) Expr(front);
    for (std::size_t i = 0; i < rest.size(); ++i) new (out + 1 + i) Expr(rest[i]);
  });
  check_canonical(e);
  return e;
}

// A null front means there is none. The handles are copied into the node, so the pointers in rest
// need to be valid only during the call, but none of them may be null.
Expr make_list_node_from(ExprKind kind, const Expr* front, std::span<const Expr* const> rest) {
  const std::size_t count = rest.size() + (front ? 1 : 0);
  std::uint64_t h = list_seed(kind, FunctionKind::Sin, count);
  if (front) h = mix(h, front->hash());
  for (const Expr* e : rest) h = mix(h, e->hash());
  Expr e = make_items(kind, FunctionKind::Sin, count, fold(h), [&](Expr* out) {
    if (front) new (out++) Expr(*front);
    for (const Expr* x : rest) new (out++) Expr(*x);
  });
  check_canonical(e);
  return e;
}

Expr make_power_node(const Expr& base, const Expr& exponent) {
  Expr e = raw_power(base, exponent);
  check_canonical(e);
  return e;
}

Expr make_function_node(FunctionKind f, const Expr& argument) {
  Expr e = raw_function(f, argument);
  check_canonical(e);
  return e;
}

namespace detail {

// Skips the canonical check. Extra arguments of a power or function are ignored, while missing
// ones make at() throw. Rational and Symbol end in the panic of expr_constant, as they cannot be
// built from arguments.
Expr expr_node_unchecked(ExprKind kind, std::vector<Expr> args, FunctionKind function) {
  switch (kind) {
    case ExprKind::Sum:
    case ExprKind::Product: return raw_list(kind, std::move(args));
    case ExprKind::Power: return raw_power(args.at(0), args.at(1));
    case ExprKind::Function: return raw_function(function, args.at(0));
    default: return expr_constant(kind);
  }
}

Expr expr_node(ExprKind kind, std::vector<Expr> args, FunctionKind function) {
  Expr e = expr_node_unchecked(kind, std::move(args), function);
  check_canonical(e);
  return e;
}

}  // namespace detail

// [SECTION] Leaves

const mpq_class& mpq_one() {
  // Static storage matters here: term_rest hands out the address of this number, which has to
  // outlive every TermRest.
  static const mpq_class one(1);
  return one;
}

Expr small_integer(long n) {
  // Exponents, coefficients and constants are mostly small integers: one
  // shared node each per thread saves an allocation at every use.
  constexpr long kLow = -16, kHigh = 64;
  if (n < kLow || n > kHigh) return make_integer_node(n);
  // Slots start as invalid handles and are filled on first use. The 81 slots cover -16 to 64: -16
  // is slot 0, 0 is slot 16 and 64 is slot 80. Being per thread, the cache needs no lock.
  thread_local std::array<Expr, kHigh - kLow + 1> cache;
  Expr& slot = cache[static_cast<std::size_t>(n - kLow)];
  if (!slot.valid()) slot = make_integer_node(n);
  return slot;
}

// The denominator must not be 0, since canonicalize would divide by it. A negative one is
// normalised too: 3/-1 becomes -3.
Expr expr_rational(mpq_class q) {
  // A denominator other than 1 is put in lowest terms, so that a number
  // written as 2/4 is the node 1/2.
  if (q.get_den() != 1) q.canonicalize();
  return rational_node(std::move(q));
}

// Expects q in lowest terms with a positive denominator, and does not check it. Small integers are
// redirected to the shared nodes; the rest keep the number passed in.
Expr rational_node(mpq_class q) {
  // The range test has to come before mpz_get_si, which keeps only the low bits of a larger
  // number: 2^64 + 5 would be read as 5 and become the wrong node.
  if (q.get_den() == 1 && mpz_fits_slong_p(q.get_num_mpz_t())) {
    const long n = mpz_get_si(q.get_num_mpz_t());
    if (n >= -16 && n <= 64) return small_integer(n);
  }
  return make_rational_node(std::move(q));
}

Expr expr_integer(long n) { return small_integer(n); }

Expr expr_symbol(std::string name) {
  // The hash covers the whole name while the key covers at most eight bytes. Both are computed
  // before the name is moved into the payload.
  std::uint64_t h = 3, key = 0;
  for (unsigned char ch : name) h = mix(h, ch);
  for (std::size_t i = 0; i < 8; ++i)
    key = (key << 8) | (i < name.size() ? static_cast<unsigned char>(name[i]) : 0u);
  ExprNode* n = alloc_node(ExprKind::Symbol, FunctionKind::Sin, 0, sizeof(SymbolPayload), fold(h));
  new (n->payload()) SymbolPayload{std::move(name), key};
  return ExprAccess::adopt(n);
}

// Each thread makes one node per constant on first use, so repeated requests share it and
// comparisons can end at same_node.
Expr expr_constant(ExprKind kind) {
  switch (kind) {
    case ExprKind::Pi:
    case ExprKind::E:
    case ExprKind::Zoo:
    case ExprKind::Nan: {
      thread_local std::array<Expr, 4> cache;
      Expr& slot = cache[kind == ExprKind::Pi ? 0 : kind == ExprKind::E ? 1 : kind == ExprKind::Zoo ? 2 : 3];
      if (!slot.valid())
        slot = ExprAccess::adopt(alloc_node(kind, FunctionKind::Sin, 0, 0, fold(mix(7, static_cast<std::uint64_t>(kind)))));
      return slot;
    }
    default: panic("expr_constant takes Pi, E, Zoo or Nan");
  }
}

// The denominator must not be 0. The fraction is reduced, so 6 and 4 give 3/2.
mpq_class rational_new(std::int64_t numerator, std::uint64_t denominator) {
  mpq_class q;
  mpz_set_si(q.get_num_mpz_t(), numerator);
  mpz_set_ui(q.get_den_mpz_t(), denominator);
  q.canonicalize();
  return q;
}

// [SECTION] Order

namespace {

// Lexicographic: the first differing pair decides, and a list that is a prefix of the other comes
// first, so (x, y) precedes (x, y, z).
std::strong_ordering list_order(std::span<const Expr> a, std::span<const Expr> b) {
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i)
    if (auto c = expr_order(a[i], b[i]); c != 0) return c;
  return a.size() <=> b.size();
}

}  // namespace

// The structural order that canonical sums and products are sorted by. Kinds compare by their
// position in the enumeration, as do functions, so reordering either enumeration changes the
// canonical order of terms and factors.
std::strong_ordering expr_order(const Expr& a, const Expr& b) {
  if (a.same_node(b)) return std::strong_ordering::equal;
  const ExprKind ka = a.kind(), kb = b.kind();
  if (ka != kb) return static_cast<int>(ka) <=> static_cast<int>(kb);
  switch (ka) {
    // cmp returns an int of which only the sign has meaning; comparing it with 0 turns it into an
    // ordering.
    case ExprKind::Rational: return cmp(a.rational(), b.rational()) <=> 0;
    case ExprKind::Symbol: {
      // Fast path: the first eight bytes decide most pairs.
      const SymbolPayload& sa = symbol_payload(a);
      const SymbolPayload& sb = symbol_payload(b);
      if (sa.key != sb.key) return sa.key <=> sb.key;
      const std::string& x = sa.name;
      const std::string& y = sb.name;
      // Reached when the keys tie, mostly for names that share their first eight bytes. Bytes
      // compare as unsigned, as they do in the key, so both paths give one consistent order.
      const std::size_t n = std::min(x.size(), y.size());
      for (std::size_t i = 0; i < n; ++i)
        if (x[i] != y[i]) return static_cast<unsigned char>(x[i]) <=> static_cast<unsigned char>(y[i]);
      return x.size() <=> y.size();
    }
    case ExprKind::Sum:
    case ExprKind::Product: return list_order(a.args(), b.args());
    case ExprKind::Power:
      if (auto c = expr_order(a.base(), b.base()); c != 0) return c;
      return expr_order(a.exponent(), b.exponent());
    case ExprKind::Function:
      if (a.function() != b.function()) return static_cast<int>(a.function()) <=> static_cast<int>(b.function());
      return expr_order(a.argument(), b.argument());
    case ExprKind::Pi:
    case ExprKind::E:
    case ExprKind::Zoo:
    case ExprKind::Nan: return std::strong_ordering::equal;
  }
  return std::strong_ordering::equal;
}

// Packs the first comparisons of expr_order into one integer, kind in the top bits. Equal keys
// decide nothing, and the caller still needs expr_order: every Rational has the same key, for
// instance.
std::uint64_t order_key(const Expr& e) {
  const auto kind = static_cast<std::uint64_t>(e.kind());
  switch (e.kind()) {
    // Four bits of the name's key give way to the kind, so "abcdefgh" and "abcdefgi", which differ
    // only in the low bits of the eighth byte, tie.
    case ExprKind::Symbol: return kind << 60 | symbol_payload(e).key >> 4;
    case ExprKind::Power: {
      // The base's kind takes the next four bits, and a symbol base adds its first seven bytes.
      // The exponent is left out, so x^2 and x^3 tie.
      const Expr& b = e.base();
      const std::uint64_t base = static_cast<std::uint64_t>(b.kind()) << 56;
      return kind << 60 | base | (b.is(ExprKind::Symbol) ? symbol_payload(b).key >> 8 : 0);
    }
    case ExprKind::Function: return kind << 60 | static_cast<std::uint64_t>(e.function()) << 56;
    default: return kind << 60;
  }
}

// Different hashes settle most unequal pairs at once. Equal hashes prove nothing, so the contents
// are then compared down the tree, with shared nodes ending the walk early.
bool expr_equal(const Expr& x, const Expr& y) {
  if (x.same_node(y)) return true;
  if (x.hash() != y.hash() || x.kind() != y.kind()) return false;
  switch (x.kind()) {
    case ExprKind::Rational: return x.rational() == y.rational();
    case ExprKind::Symbol: return x.name() == y.name();
    case ExprKind::Function:
      if (x.function() != y.function()) return false;
      [[fallthrough]];
    case ExprKind::Sum:
    case ExprKind::Product:
    case ExprKind::Power: {
      auto a = x.args(), b = y.args();
      if (a.size() != b.size()) return false;
      for (std::size_t i = 0; i < a.size(); ++i)
        if (!expr_equal(a[i], b[i])) return false;
      return true;
    }
    case ExprKind::Pi:
    case ExprKind::E:
    case ExprKind::Zoo:
    case ExprKind::Nan: return true;
  }
  return false;
}

bool expr_is_zero(const Expr& e) { return e.is(ExprKind::Rational) && sgn(e.rational()) == 0; }

bool expr_is_rational(const Expr& e, long r) {
  if (!e.is(ExprKind::Rational)) return false;
  const mpq_class& q = e.rational();
  return q.get_den() == 1 && mpz_cmp_si(q.get_num_mpz_t(), r) == 0;
}

// [SECTION] Structure

std::pair<mpq_class, Expr> expr_split_coefficient(const Expr& e) {
  // A number is all coefficient, with 1 as its rest. term_rest treats it differently, returning
  // coefficient 1 and the number itself as the rest.
  if (e.is(ExprKind::Rational)) return {e.rational(), small_integer(1)};
  if (e.is(ExprKind::Product)) {
    // In a canonical product a coefficient can only be the first factor, so f[0] is the only place
    // to look.
    auto f = e.args();
    if (f[0].is(ExprKind::Rational)) {
      // 3*x gives 3 and x itself, because a product of one factor would not be canonical. 3*x*y
      // gives 3 and a new product x*y.
      if (f.size() == 2) return {f[0].rational(), f[1]};
      return {f[0].rational(), raw_list(ExprKind::Product, f.subspan(1))};
    }
  }
  return {mpq_class(1), e};
}

// Does the work of expr_split_coefficient without making a node. The result holds pointers and a
// span into t, so t must outlive it. The rest is either single or, when that is null, the list of
// factors.
TermRest term_rest(const Expr& t) {
  if (t.is(ExprKind::Product)) {
    auto f = t.args();
    if (f[0].is(ExprKind::Rational)) {
      if (f.size() == 2) return {&f[0].rational(), &f[1], {}};
      return {&f[0].rational(), nullptr, f.subspan(1)};
    }
    return {&mpq_one(), nullptr, f};
  }
  return {&mpq_one(), &t, {}};
}

// Orders two rests as expr_order would order them if built, treating a bare factor list as a
// Product. The rest of 3*x*y thus compares equal to that of x*y.
std::strong_ordering rest_order(const TermRest& a, const TermRest& b) {
  if (a.single && b.single) return expr_order(*a.single, *b.single);
  const ExprKind ka = a.single ? a.single->kind() : ExprKind::Product;
  const ExprKind kb = b.single ? b.single->kind() : ExprKind::Product;
  if (ka != kb) return static_cast<int>(ka) <=> static_cast<int>(kb);
  return list_order(a.single ? a.single->args() : a.factors, b.single ? b.single->args() : b.factors);
}

bool rest_equal(const TermRest& a, const TermRest& b) {
  if (a.single && b.single) return expr_equal(*a.single, *b.single);
  if (!a.single && !b.single) {
    if (a.factors.size() != b.factors.size()) return false;
    for (std::size_t i = 0; i < a.factors.size(); ++i)
      if (!expr_equal(a.factors[i], b.factors[i])) return false;
    return true;
  }
  return rest_order(a, b) == 0;
}

// Equals the hash of the node rest_expr would return, so rests can be looked up by hash before any
// node is made.
std::uint32_t rest_hash(const TermRest& r) {
  return r.single ? r.single->hash() : list_hash(ExprKind::Product, FunctionKind::Sin, r.factors);
}

// For a factor list this makes a product node, so the list needs at least two factors; term_rest
// provides that for canonical products.
Expr rest_expr(const TermRest& r) {
  if (r.single) return *r.single;
  return make_list_node(ExprKind::Product, r.factors);
}

// Reads a factor as base and exponent, with a null exponent standing for 1. exp(u) is read as E to
// the power u, so that it counts as having the same base as E. Apart from the per-thread E, the
// pointers lead into f, which must outlive them.
BaseExp factor_base_exp(const Expr& f) {
  if (f.is(ExprKind::Power)) return {&f.base(), &f.exponent()};
  if (f.is(ExprKind::Function) && f.function() == FunctionKind::Exp) {
    thread_local const Expr e = expr_constant(ExprKind::E);
    return {&e, &f.argument()};
  }
  return {&f, nullptr};
}

// Appends names in order of first appearance and keeps what the vector already holds, so one
// vector can gather the symbols of several expressions.
void expr_symbols(const Expr& e, std::vector<std::string>& names) {
  if (e.is(ExprKind::Symbol)) {
    if (std::find(names.begin(), names.end(), e.name()) == names.end()) names.push_back(e.name());
    return;
  }
  for (const Expr& c : e.args()) expr_symbols(c, names);
}

// Constant means free of symbols: Zoo and Nan pass as well as numbers, Pi and E.
bool expr_is_constant(const Expr& e) {
  if (e.is(ExprKind::Symbol)) return false;
  for (const Expr& c : e.args())
    if (!expr_is_constant(c)) return false;
  return true;
}

// [SECTION] Canonical form

namespace {

// Checks this level only and takes the terms themselves to be canonical.
bool sum_is_canonical(std::span<const Expr> t) {
  if (t.size() < 2) return false;
  for (std::size_t i = 0; i < t.size(); ++i) {
    const ExprKind k = t[i].kind();
    if (k == ExprKind::Sum || k == ExprKind::Zoo || k == ExprKind::Nan) return false;
    // A number may only come first and may not be zero, so neither x + 0 nor a sum with two
    // numbers passes.
    if (k == ExprKind::Rational && (i != 0 || sgn(t[i].rational()) == 0)) return false;
    // The order must be strict, which also rules out a repeated term.
    if (i > 0 && expr_order(t[i - 1], t[i]) >= 0) return false;
  }
  // No two terms with the same rest.
  std::vector<TermRest> rests;
  rests.reserve(t.size());
  for (const Expr& term : t)
    if (!term.is(ExprKind::Rational)) rests.push_back(term_rest(term));
  // Like terms need not be neighbours in the sum: 2*x, 2*y, 3*x is in order because the
  // coefficients compare first. Sorting by rest brings 2*x and 3*x together, so checking
  // neighbours is enough.
  std::sort(rests.begin(), rests.end(), [](const TermRest& a, const TermRest& b) { return rest_order(a, b) < 0; });
  for (std::size_t i = 1; i < rests.size(); ++i)
    if (rest_order(rests[i - 1], rests[i]) == 0) return false;
  return true;
}

bool product_is_canonical(std::span<const Expr> f) {
  if (f.size() < 2) return false;
  std::size_t start = 0;
  if (f[0].is(ExprKind::Rational)) {
    const mpq_class& c = f[0].rational();
    // A coefficient of 0 would make the whole product 0, and a coefficient of 1 would be left out.
    if (sgn(c) == 0 || c == 1) return false;
    start = 1;
    // A coefficient with one sum is distributed instead.
    if (f.size() == 2 && f[1].is(ExprKind::Sum)) return false;
  }
  std::vector<const Expr*> bases;
  bases.reserve(f.size());
  for (std::size_t i = start; i < f.size(); ++i) {
    const ExprKind k = f[i].kind();
    if (k == ExprKind::Rational || k == ExprKind::Product || k == ExprKind::Zoo || k == ExprKind::Nan) return false;
    // Starts after the coefficient and must increase strictly, so a repeated factor is refused.
    if (i > start && expr_order(f[i - 1], f[i]) >= 0) return false;
    // x and x^2 both record the base x. They can stand apart in the product, since a symbol and a
    // power differ in kind, hence the second sort below.
    bases.push_back(factor_base_exp(f[i]).base);
  }
  // Like bases are collected: no base twice.
  std::sort(bases.begin(), bases.end(), [](const Expr* a, const Expr* b) { return expr_order(*a, *b) < 0; });
  for (std::size_t i = 1; i < bases.size(); ++i)
    if (expr_order(*bases[i - 1], *bases[i]) == 0) return false;
  return true;
}

// A power is canonical when power_rewrite has nothing to change, so the check follows the
// rewriting rules. Two rational operands have a test of their own.
bool power_is_canonical(const Expr& b, const Expr& e) {
  if (b.is(ExprKind::Rational) && e.is(ExprKind::Rational)) return rational_power_is_canonical(b.rational(), e.rational());
  return !power_rewrite(b, e).has_value();
}

}  // namespace

// Looks at the node alone; expr_is_canonical_tree covers its descendants.
bool expr_is_canonical(const Expr& e) {
  switch (e.kind()) {
    case ExprKind::Rational: {
      const mpq_class& q = e.rational();
      if (sgn(q.get_den()) <= 0) return false;
      mpz_class g;
      mpz_gcd(g.get_mpz_t(), q.get_num_mpz_t(), q.get_den_mpz_t());
      // For zero the gcd equals the denominator, so 0/1 is the only accepted form of zero.
      return g == 1;
    }
    case ExprKind::Sum: return sum_is_canonical(e.args());
    case ExprKind::Product: return product_is_canonical(e.args());
    case ExprKind::Power: return power_is_canonical(e.base(), e.exponent());
    case ExprKind::Function: return !function_rewrite(e.function(), e.argument()).has_value();
    default: return true;
  }
}

// Children are checked first, so the test of a node can rely on canonical operands. A shared
// subtree is walked once for each place it appears in.
bool expr_is_canonical_tree(const Expr& e) {
  for (const Expr& c : e.args())
    if (!expr_is_canonical_tree(c)) return false;
  return expr_is_canonical(e);
}

// [SECTION] Polynomials

Expr poly_to_expr(std::string_view generator, std::span<const mpq_class> coeffs) {
  const Expr x = expr_symbol(std::string(generator));
  std::vector<Expr> terms;
  // The index is the power of the generator, lowest first: coefficients 1, 0, 3 give the terms for
  // 1 and 3*x^2, the zero being skipped.
  for (std::size_t k = 0; k < coeffs.size(); ++k) {
    if (sgn(coeffs[k]) == 0) continue;
    terms.push_back(expr_product({expr_rational(coeffs[k]), expr_pow(x, expr_integer(static_cast<long>(k)))}));
  }
  return expr_sum(std::move(terms));
}

// A polynomial without a generator is written in x.
Expr poly_terms_expr(const Poly& p) { return poly_to_expr(p.generator ? *p.generator : std::string("x"), p.coeffs); }

} // namespace zu
