//===- value.cpp - The procedure runtime's dynamic values -----------------===//

#include "zu/runtime/value.h"

#include <limits>

#include "zu/base/panic.h"

namespace zu {

// Indexed by the numeric value of a Kind, so the order of ZU_PY_KINDS must match the order of the
// enumerators.
const char* const PY_TYPE_NAMES[kKindCount] = {
#define ZU_X(name, text) text,
    ZU_PY_KINDS(ZU_X)
#undef ZU_X
};

const char* type_name(Kind kind) {
  // Kinds numbered from kKindCount up have no entry in the table and must not index it.
  auto i = static_cast<int>(kind);
  return i < kKindCount ? PY_TYPE_NAMES[i] : "absent";
}

// count_ is the number of readers when positive, -1 while a writer holds the container, and 0 when
// it is free. Reads may nest; a read during a change panics.
void BorrowState::acquire_shared() {
  if (count_ < 0) panic("a container was read while it was being changed");
  ++count_;
}

// Needs the container wholly free, so a second writer panics just as a reader's presence does.
void BorrowState::acquire_exclusive() {
  if (count_ != 0) panic("a container was changed while it was being read");
  count_ = -1;
}

void PyValue::retain_shared() {
  // Tested before the increment: a count that wrapped to 0 would let the object be deleted while
  // still in use.
  if (u_.obj->refcount == std::numeric_limits<std::uint64_t>::max()) panic("reference count overflow");
  ++u_.obj->refcount;
}

// Gives up one reference, and the last one deletes the object, so the caller must not touch obj
// afterwards.
void PyValue::drop_ref(Object* obj) {
  if (--obj->refcount == 0) delete obj;
}

// Panics instead of returning an error, so code must test the kind before using a typed accessor.
void PyValue::wrong_kind(Kind k) const {
  panic(std::string("a value of kind ") + type_name(kind_) + " was used as " + type_name(k));
}

// [SECTION] Constructors

PyValue make_str(std::string_view utf8) {
  auto* o = new StrObj;
  o->s.assign(utf8.data(), utf8.size());
  return PyValue::adopt(Kind::Str, o);
}

// Takes the vector by value and moves it in, so a caller that passes std::move(items) pays for no
// copy of the elements.
PyValue make_list(std::vector<PyValue> items) {
  auto* o = new ListObj;
  o->items = std::move(items);
  return PyValue::adopt(Kind::List, o);
}

PyValue make_tuple(std::vector<PyValue> items) {
  auto* o = new TupleObj;
  o->items = std::move(items);
  return PyValue::adopt(Kind::Tuple, o);
}

// Stores the pairs in the order given and does not look for repeated keys.
PyValue make_dict(std::vector<PyPair> pairs) {
  auto* o = new DictObj;
  o->items = std::move(pairs);
  return PyValue::adopt(Kind::Dict, o);
}

PyValue make_float_list(std::span<const double> xs) {
  std::vector<PyValue> items;
  items.reserve(xs.size());
  for (double x : xs) items.push_back(PyValue::from_float(x));
  return make_list(std::move(items));
}

PyValue make_expr_value(Expr e) {
  auto* o = new ExprObj;
  o->e = std::move(e);
  return PyValue::adopt(Kind::Expr, o);
}

PyValue make_poly_value(Poly p) {
  auto* o = new PolyObj;
  o->p = std::move(p);
  return PyValue::adopt(Kind::Poly, o);
}

PyValue make_mpf_value(Mpf m) {
  auto* o = new MpfObj;
  o->m = std::move(m);
  return PyValue::adopt(Kind::Mpf, o);
}

// Duplicates are not removed; the caller must pass distinct items.
PyValue make_set_unchecked(std::vector<PyValue> items) {
  auto* o = new SetObj;
  o->items = std::move(items);
  return PyValue::adopt(Kind::Set, o);
}

PyValue make_function(NativeCall call) {
  auto* o = new FunctionObj;
  o->call = std::move(call);
  return PyValue::adopt(Kind::Function, o);
}

bool mpz_fits_i64(const mpz_class& n) {
  // mpz_fits_slong_p: long is 64 bits on every platform this builds for.
  static_assert(sizeof(long) == sizeof(std::int64_t));
  return mpz_fits_slong_p(n.get_mpz_t()) != 0;
}

// mpz_get_si keeps only the low bits of a number that does not fit, so mpz_fits_i64 has to be
// asked first.
std::int64_t mpz_get_i64(const mpz_class& n) { return static_cast<std::int64_t>(mpz_get_si(n.get_mpz_t())); }

mpz_class mpz_from_i64(std::int64_t i) {
  mpz_class n;
  mpz_set_si(n.get_mpz_t(), static_cast<long>(i));
  return n;
}

// Keeps the rule that a BigInt made here lies outside 64 bits: 2^63 - 1 becomes an Int and 2^63 a
// BigInt.
PyValue int_normalize(mpz_class n) {
  if (mpz_fits_i64(n)) return PyValue::from_int(mpz_get_i64(n));
  auto* o = new BigIntObj;
  o->v = std::move(n);
  return PyValue::adopt(Kind::BigInt, o);
}

PyValue make_fraction(mpq_class q) {
  auto* o = new FractionObj;
  o->v = std::move(q);
  return PyValue::adopt(Kind::Fraction, o);
}

// [SECTION] Small operations

bool value_truth(const PyValue& v) {
  switch (v.kind()) {
    case Kind::None: return false;
    case Kind::Bool: return v.as_bool();
    case Kind::Int: return v.as_int() != 0;
    // Zero fits in 64 bits, so int_normalize never makes it a BigInt.
    case Kind::BigInt: return true;
    case Kind::Float: return v.as_float() != 0.0;  // NaN is true
    case Kind::Complex: {
      Complex c = v.as_complex();
      return c.re != 0.0 || c.im != 0.0;  // a NaN part compares unequal to zero
    }
    case Kind::Fraction: return sgn(v.as_fraction()) != 0;
    case Kind::Str: return !v.as_str().empty();
    case Kind::List: {
      // The borrow makes a truth test panic if the list is being changed at that moment.
      SharedBorrow b(v.as_list().borrow);
      return !v.as_list().items.empty();
    }
    case Kind::Tuple: return !v.as_tuple().items.empty();
    case Kind::Dict: {
      SharedBorrow b(v.as_dict().borrow);
      return !v.as_dict().items.empty();
    }
    case Kind::Set: {
      SharedBorrow b(v.as_set().borrow);
      return !v.as_set().items.empty();
    }
    case Kind::Function:
    case Kind::Pattern:
    case Kind::Match: return true;
    case Kind::Expr: return !expr_is_zero(v.as_expr());
    case Kind::Poly: return !v.as_poly().coeffs.empty();
    // NaN is not zero for mpfr_zero_p, so it is true here as it is for Float.
    case Kind::Mpf: return !mpfr_zero_p(v.as_mpf().get());
    case Kind::Absent: break;
  }
  return false;
}

Result<std::int64_t> value_to_i64(const PyValue& v) {
  if (v.is_small_int()) return v.as_small_int();
  // A separate error tells an integer that is too large from a value that is no integer.
  if (v.is_bigint()) return unsupported_error("an integer beyond 64 bits");
  return type_error("an integer is required");
}

PyResult value_call(const PyValue& f, std::span<const PyValue> args) {
  if (!f.is_function()) return type_error("object is not callable");
  // Keep the callable alive for the call even if the call drops its holder.
  PyValue keep = f;
  // Goes through keep, since f is a reference that may dangle once its holder is gone.
  return keep.as_function().call(args);
}

// Copies the values, so a caller can go on iterating while the container itself changes.
std::vector<PyValue> snapshot_items(std::span<const PyValue> items) {
  return std::vector<PyValue>(items.begin(), items.end());
}

// items must not point into out, as vector::insert does not allow a range from the vector itself.
void extend_with_items(std::vector<PyValue>& out, std::span<const PyValue> items) {
  out.insert(out.end(), items.begin(), items.end());
}

}  // namespace zu
