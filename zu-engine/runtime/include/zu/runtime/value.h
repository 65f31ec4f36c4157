//===- value.h - The procedure runtime's dynamic values -----------------------===//
//
// PyValue is a small tagged value: None, bool, int, float and complex are held
// inline; every other kind is a counted reference to a shared payload. Lists,
// dicts and sets are shared and mutable exactly as in Python: an item appended
// through one holder is seen by every holder. Values never cross threads, so
// the counts are plain integers.
//
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <gmpxx.h>

#include "zu/symbolic/expr.h"
#include "zu/symbolic/mpf.h"
#include "zu/runtime/error.h"

namespace zu {

// One list generates the kinds, their order (the kind number) and the Python
// type names used in messages. Both integer kinds are called "int".
#define ZU_PY_KINDS(X)          \
  X(None, "NoneType")           \
  X(Bool, "bool")               \
  X(Int, "int")                 \
  X(BigInt, "int")              \
  X(Float, "float")             \
  X(Complex, "complex")         \
  X(Fraction, "Fraction")       \
  X(Str, "str")                 \
  X(List, "list")               \
  X(Tuple, "tuple")             \
  X(Dict, "dict")               \
  X(Set, "set")                 \
  X(Function, "function")       \
  X(Pattern, "re.Pattern")      \
  X(Match, "re.Match")          \
  X(Expr, "Expr")               \
  X(Poly, "Poly")               \
  X(Mpf, "mpf")

enum class Kind : std::uint8_t {
#define ZU_X(name, text) name,
  ZU_PY_KINDS(ZU_X)
#undef ZU_X
  // Not a value a procedure sees: "no value" where an operation yields an
  // optional value (the end of an iteration).
  Absent,
};

inline constexpr int kKindCount = static_cast<int>(Kind::Absent);
extern const char* const PY_TYPE_NAMES[kKindCount];
const char* type_name(Kind kind);

class PyValue;
struct MatchObj;
using PyResult = Result<PyValue>;
using PyPair = std::pair<PyValue, PyValue>;

struct Complex {
  double re;
  double im;
};

// [SECTION] Shared payloads

// Base of every shared payload: an intrusive, unsynchronised count.
struct Object {
  std::uint64_t refcount = 1;
  virtual ~Object() = default;
};

// The borrow state of a mutable container: readers hold a shared borrow,
// writers an exclusive one. A read during a change, or a change during a
// read, is an internal fault and panics.
class BorrowState {
 public:
  void acquire_shared();
  void release_shared() { --count_; }
  void acquire_exclusive();
  void release_exclusive() { count_ = 0; }

 private:
  std::int32_t count_ = 0;  // >0: readers; -1: one writer
};

class SharedBorrow {
 public:
  explicit SharedBorrow(BorrowState& s) : s_(s) { s_.acquire_shared(); }
  ~SharedBorrow() { s_.release_shared(); }
  SharedBorrow(const SharedBorrow&) = delete;
  SharedBorrow& operator=(const SharedBorrow&) = delete;

 private:
  BorrowState& s_;
};

class ExclusiveBorrow {
 public:
  explicit ExclusiveBorrow(BorrowState& s) : s_(s) { s_.acquire_exclusive(); }
  ~ExclusiveBorrow() { s_.release_exclusive(); }
  ExclusiveBorrow(const ExclusiveBorrow&) = delete;
  ExclusiveBorrow& operator=(const ExclusiveBorrow&) = delete;

 private:
  BorrowState& s_;
};

struct BigIntObj final : Object {
  mpz_class v;  // never in the signed 64-bit range
};

struct FractionObj final : Object {
  mpq_class v;  // lowest terms, positive denominator
};

struct StrObj final : Object {
  std::string s;  // UTF-8
};

struct ListObj final : Object {
  ~ListObj() override;  // defined below, once PyValue is complete
  std::vector<PyValue> items;
  BorrowState borrow;
};

struct TupleObj final : Object {
  ~TupleObj() override;  // defined below, once PyValue is complete
  std::vector<PyValue> items;
};

struct DictObj final : Object {
  ~DictObj() override;  // defined below, once PyValue is complete
  std::vector<PyPair> items;  // insertion order, distinct keys under value_eq
  BorrowState borrow;
};

struct SetObj final : Object {
  ~SetObj() override;  // defined below, once PyValue is complete
  std::vector<PyValue> items;  // first-insertion order, distinct under value_eq
  BorrowState borrow;
};

// A callable made by a procedure for an inner function: its captured values
// live in the closure and are released with the last copy of the value.
using NativeCall = std::function<PyResult(std::span<const PyValue> args)>;

struct FunctionObj final : Object {
  NativeCall call;
};

// The engine programs of a compiled regular expression; defined and owned by
// the regex module (pyre.h).
struct RegexPrograms;

// A named capture group: its name and group number.
struct NamedGroup {
  std::string name;
  std::uint32_t number;
};
using NamedGroups = std::vector<NamedGroup>;

// A compiled regular expression: the source as the caller wrote it (what its
// repr shows), the flags of the call, and the engine programs.
struct PatternObj final : Object {
  std::string source;
  std::int64_t flags = 0;
  std::uint64_t group_count = 0;  // group 0 (the whole match) not counted
  std::shared_ptr<const NamedGroups> names;  // in group-number order
  std::shared_ptr<const RegexPrograms> programs;
};

struct ExprObj final : Object {
  Expr e;
};

struct PolyObj final : Object {
  Poly p;
};

struct MpfObj final : Object {
  Mpf m;
};

// [SECTION] The value

class PyValue {
 public:
  PyValue() : kind_(Kind::None) { u_.i = 0; }
  ~PyValue() { release(); }
  PyValue(const PyValue& o) : kind_(o.kind_), u_(o.u_) { retain(); }
  PyValue(PyValue&& o) noexcept : kind_(o.kind_), u_(o.u_) { o.kind_ = Kind::None; }
  PyValue& operator=(const PyValue& o) {
    if (this != &o) {
      PyValue copy(o);
      swap(copy);
    }
    return *this;
  }
  PyValue& operator=(PyValue&& o) noexcept {
    if (this != &o) {
      release();
      kind_ = o.kind_;
      u_ = o.u_;
      o.kind_ = Kind::None;
    }
    return *this;
  }
  void swap(PyValue& o) noexcept {
    std::swap(kind_, o.kind_);
    std::swap(u_, o.u_);
  }

  // Inline constructors.
  static PyValue none() { return PyValue(); }
  static PyValue absent() { PyValue v; v.kind_ = Kind::Absent; return v; }
  static PyValue from_bool(bool b) { PyValue v; v.kind_ = Kind::Bool; v.u_.b = b; return v; }
  static PyValue from_int(std::int64_t i) { PyValue v; v.kind_ = Kind::Int; v.u_.i = i; return v; }
  static PyValue from_float(double f) { PyValue v; v.kind_ = Kind::Float; v.u_.f = f; return v; }
  static PyValue from_complex(double re, double im) {
    PyValue v; v.kind_ = Kind::Complex; v.u_.c = {re, im}; return v;
  }
  // Takes over one reference of a payload of the given kind.
  static PyValue adopt(Kind kind, Object* obj) { PyValue v; v.kind_ = kind; v.u_.obj = obj; return v; }

  Kind kind() const { return kind_; }
  bool is(Kind k) const { return kind_ == k; }
  bool is_none() const { return kind_ == Kind::None; }
  bool is_absent() const { return kind_ == Kind::Absent; }
  bool is_bool() const { return kind_ == Kind::Bool; }
  bool is_int() const { return kind_ == Kind::Int; }
  bool is_bigint() const { return kind_ == Kind::BigInt; }
  bool is_float() const { return kind_ == Kind::Float; }
  bool is_complex() const { return kind_ == Kind::Complex; }
  bool is_fraction() const { return kind_ == Kind::Fraction; }
  bool is_str() const { return kind_ == Kind::Str; }
  bool is_list() const { return kind_ == Kind::List; }
  bool is_tuple() const { return kind_ == Kind::Tuple; }
  bool is_dict() const { return kind_ == Kind::Dict; }
  bool is_set() const { return kind_ == Kind::Set; }
  bool is_function() const { return kind_ == Kind::Function; }
  bool is_match() const { return kind_ == Kind::Match; }
  bool is_expr() const { return kind_ == Kind::Expr; }
  bool is_poly() const { return kind_ == Kind::Poly; }
  bool is_mpf() const { return kind_ == Kind::Mpf; }
  // bool or int: a bool counts as 0 or 1.
  bool is_small_int() const { return kind_ == Kind::Bool || kind_ == Kind::Int; }
  // bool, int or big int.
  bool is_integer() const { return is_small_int() || kind_ == Kind::BigInt; }
  // Big ints sit among the inline kinds in the kind order, so test them apart.
  bool is_shared() const {
    return kind_ == Kind::BigInt || (kind_ > Kind::Complex && kind_ != Kind::Absent);
  }

  bool as_bool() const { check(Kind::Bool); return u_.b; }
  std::int64_t as_int() const { check(Kind::Int); return u_.i; }
  // bool or int as a 64-bit integer.
  std::int64_t as_small_int() const { return kind_ == Kind::Bool ? (u_.b ? 1 : 0) : as_int(); }
  double as_float() const { check(Kind::Float); return u_.f; }
  Complex as_complex() const { check(Kind::Complex); return u_.c; }
  const mpz_class& as_bigint() const { return obj<BigIntObj>(Kind::BigInt).v; }
  const mpq_class& as_fraction() const { return obj<FractionObj>(Kind::Fraction).v; }
  const std::string& as_str() const { return obj<StrObj>(Kind::Str).s; }
  ListObj& as_list() const { return obj<ListObj>(Kind::List); }
  TupleObj& as_tuple() const { return obj<TupleObj>(Kind::Tuple); }
  DictObj& as_dict() const { return obj<DictObj>(Kind::Dict); }
  SetObj& as_set() const { return obj<SetObj>(Kind::Set); }
  FunctionObj& as_function() const { return obj<FunctionObj>(Kind::Function); }
  PatternObj& as_pattern() const { return obj<PatternObj>(Kind::Pattern); }
  MatchObj& as_match() const;  // defined below MatchObj
  const Expr& as_expr() const { return obj<ExprObj>(Kind::Expr).e; }
  const Poly& as_poly() const { return obj<PolyObj>(Kind::Poly).p; }
  const Mpf& as_mpf() const { return obj<MpfObj>(Kind::Mpf).m; }
  // The shared payload (null for inline kinds).
  Object* object() const { return is_shared() ? u_.obj : nullptr; }

  // Two holders of one shared payload (Python's `is` for containers).
  bool same_object(const PyValue& o) const { return is_shared() && kind_ == o.kind_ && u_.obj == o.u_.obj; }

 private:
  // The kind tests are inline: every runtime operation reads its operands
  // through them. The rare work (a shared count, a failed check) stays out
  // of line so values stay small where they are inlined.
  void retain() {
    if (is_shared()) retain_shared();
  }
  void release() {
    if (is_shared()) drop_ref(u_.obj);
  }
  void retain_shared();
  static void drop_ref(Object* obj);
  void check(Kind k) const {
    if (kind_ != k) [[unlikely]]
      wrong_kind(k);
  }
  [[noreturn]] void wrong_kind(Kind k) const;
  template <class T>
  T& obj(Kind k) const {
    check(k);
    return *static_cast<T*>(u_.obj);
  }

  Kind kind_;
  union {
    bool b;
    std::int64_t i;
    double f;
    Complex c;
    Object* obj;
  } u_;
};

// A match: the subject str (shared with the value that was matched, never
// copied) and the byte span of each group, group 0 being the whole match; a
// group that did not take part has the span (-1, -1). It keeps no reference
// to its pattern, only the pattern's group names.
struct MatchObj final : Object {
  PyValue subject;
  std::vector<std::pair<std::int64_t, std::int64_t>> spans;
  std::shared_ptr<const NamedGroups> names;
};

// Out of line so that the vectors of PyValue are destroyed where PyValue is
// complete: an implicit virtual destructor would be instantiated inside the
// payload's own definition.
inline ListObj::~ListObj() = default;
inline TupleObj::~TupleObj() = default;
inline DictObj::~DictObj() = default;
inline SetObj::~SetObj() = default;

inline MatchObj& PyValue::as_match() const { return obj<MatchObj>(Kind::Match); }

// [SECTION] Constructors

PyValue make_str(std::string_view utf8);
PyValue make_list(std::vector<PyValue> items);
PyValue make_tuple(std::vector<PyValue> items);
// The caller guarantees distinct keys.
PyValue make_dict(std::vector<PyPair> pairs);
PyValue make_float_list(std::span<const double> xs);
PyValue make_expr_value(Expr e);
PyValue make_poly_value(Poly p);
PyValue make_mpf_value(Mpf m);
// A set from items already known to be distinct.
PyValue make_set_unchecked(std::vector<PyValue> items);
PyValue make_function(NativeCall call);
// int when the value fits a signed 64-bit word, else big int.
PyValue int_normalize(mpz_class n);
// The rational as it is (a denominator of 1 stays a Fraction); the caller
// guarantees lowest terms with a positive denominator.
PyValue make_fraction(mpq_class q);

// [SECTION] Small operations

bool value_truth(const PyValue& v);
// The integer of a value used as an index, count or repetition factor.
// Fails with Unsupported "an integer beyond 64 bits" for a big int and with
// Type "an integer is required" for every other kind, floats included.
Result<std::int64_t> value_to_i64(const PyValue& v);
// Fails with Type "object is not callable" when f is no function.
PyResult value_call(const PyValue& f, std::span<const PyValue> args);
// A new vector holding the same items: later appends to the source are not
// seen, but each item is shared, not copied.
std::vector<PyValue> snapshot_items(std::span<const PyValue> items);
// Appends the items themselves (shared, not copied).
void extend_with_items(std::vector<PyValue>& out, std::span<const PyValue> items);

// Whether a big integer lies in the signed 64-bit range, and its value.
bool mpz_fits_i64(const mpz_class& n);
std::int64_t mpz_get_i64(const mpz_class& n);  // precondition: fits
mpz_class mpz_from_i64(std::int64_t i);

} // namespace zu
