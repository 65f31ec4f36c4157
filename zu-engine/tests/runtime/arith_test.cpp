//===- arith_test.cpp - Tests of runtime arithmetic and its rule chains ---===//

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <set>
#include <string>
#include <thread>

#include "zu/runtime/arith.h"
#include "zu/runtime/compare.h"
#include "zu/runtime/ops.h"
#include "zu/runtime/repr.h"
#include "zu/runtime/mpf_bridge.h"
#include "runtime/test_values.h"

namespace zu {
namespace {

using namespace zu::test;

// Checks integer, float, Fraction, complex, mpf and symbolic arithmetic by comparing printed
// results and errors with expected text, and by direct checks on the returned values. Rows written
// as strings go through operand() and apply() into the runtime's operators, while check_table()
// also counts which operators met which operand kinds. Hand-written rows cover size limits, error
// order and the places where the rules leave Python. The work budget and the mpf working precision
// outlive a single call, so a test that changes either one puts it back before it ends.
struct ArithCase {
  const char* op;
  // Both operands use the notation operand() reads: a kind letter, one separator character, then
  // the body.
  const char* a;
  const char* b;
  // Holds the show() text of a result, or just the error kind's name for a failing row, because
  // check_table() leaves the message out.
  const char* out;
};

#include "data/arith_cases.inc"
#include "data/powmod_cases.inc"

// The power is computed by GMP, so e may go past 63. Pow2(70), for instance, is
// 1180591620717411303424, which no 64-bit integer holds.
PyValue Pow2(unsigned long e) {
  mpz_class n;
  mpz_ui_pow_ui(n.get_mpz_t(), 2, e);
  return int_normalize(n);
}

// The generated tables' operand notation.
PyValue operand(std::string_view text) {
  // Drops the kind letter and the separator. The text needs at least two characters, since
  // substr(2) throws on a shorter one; the separator itself is not checked.
  const std::string body(text.substr(2));
  switch (text[0]) {
    case 'b': return B(body == "1");
    case 'i': return int_normalize(mpz_class(body, 10));
    // strtod also reads inf, nan and a signed zero, so a row can hold those operands.
    case 'f': return F(std::strtod(body.c_str(), nullptr));
    case 'c': {
      const auto comma = body.find(',');
      // The split is at the first comma: a body of 1,-2 gives 1 and then -2.
      return C(std::strtod(body.substr(0, comma).c_str(), nullptr), std::strtod(body.substr(comma + 1).c_str(), nullptr));
    }
    case 'q': {
      mpq_class q(body, 10);
      // GMP's rational arithmetic expects lowest terms, and building from text does not reduce:
      // 2/4 stays 2/4 until this call makes it 1/2.
      q.canonicalize();
      return make_fraction(q);
    }
  }
  // An unknown kind letter marks the test as failed but does not stop it, so a value must still be
  // returned for the caller to go on with.
  ADD_FAILURE() << "bad operand " << text;
  return PyValue::none();
}

PyResult apply(std::string_view op, const PyValue& a, const PyValue& b) {
  if (op == "+") return binary_add(a, b);
  if (op == "-") return binary_sub(a, b);
  if (op == "*") return binary_mul(a, b);
  if (op == "/") return binary_truediv(a, b);
  if (op == "**") return binary_pow(a, b);
  // The remainder is the fallthrough case. A new operator needs its own line above, or its rows
  // would run as %.
  return binary_mod(a, b);
}

// Sets the working precision for one scope and restores it on every path.
class PrecisionScope {
 public:
  // The old precision is read in the member initialiser, which runs before the constructor body;
  // reading it after set_mp_precision() would save the new value.
  explicit PrecisionScope(std::uint64_t bits) : old_(mp_precision()) { set_mp_precision(bits); }
  ~PrecisionScope() { set_mp_precision(old_); }

 private:
  std::uint64_t old_;
};

// [SECTION] CPython differential tables

// Results (type and repr, or the error kind) equal CPython 3.11's wherever
// the rule chains follow Python.
void check_table(const ArithCase* rows, std::size_t n, std::size_t operators) {
  std::set<std::string> combos;
  for (std::size_t i = 0; i < n; ++i) {
    const ArithCase& r = rows[i];
    // The key joins the operator and the two kind letters, as in +if for an int plus a float, so
    // repeated combinations count once. Starting from a std::string makes + append characters; on
    // the raw pointer it would move the pointer.
    combos.insert(std::string(r.op) + r.a[0] + r.b[0]);
    PyResult got = apply(r.op, operand(r.a), operand(r.b));
    // A failing row is compared by error kind alone, so a change of wording in a message does not
    // break the tables.
    const std::string text = got.ok() ? show(got) : error_kind_name(got.error().kind);
    EXPECT_EQ(text, r.out) << r.a << " " << r.op << " " << r.b;
  }
  // Every operator met every pair of the five kinds.
  EXPECT_EQ(combos.size(), operators * 25);
}

// The last argument is the number of distinct operators the table must hold. With five operand
// kinds on each side, four operators need 4 * 25 = 100 combinations, and the two of the next table
// need 50.
TEST(PyArithCPython, AddSubMulDiv) { check_table(kArithCases, std::size(kArithCases), 4); }
TEST(PyArithCPython, PowMod) { check_table(kPowModCases, std::size(kPowModCases), 2); }

// [SECTION] Work budget

TEST(PyArith, WorkBudget) {
  // The counter may already hold steps from earlier tests on this thread, so the checks compare
  // with a saved count and not with zero.
  WorkBudget& budget = WorkBudget::current();
  // A Fraction with a float applies + again to two floats: two steps.
  std::uint64_t before = budget.steps();
  EXPECT_EQ(show(binary_add(Q(1, 2), F(0.5))), "float 1.0");
  EXPECT_EQ(budget.steps(), before + 2);
  // A failing operation has still charged its step; ** and % charge none.
  before = budget.steps();
  EXPECT_FALSE(binary_add(S("a"), I(1)).ok());
  EXPECT_TRUE(binary_pow(I(2), I(3)).ok());
  EXPECT_TRUE(binary_mod(I(7), I(3)).ok());
  EXPECT_EQ(budget.steps(), before + 1);

  // With the limit at the counter, the next + fails, sets the flag and still
  // counts; every later charge fails the same way until the limit goes.
  budget.set_limit(budget.steps());
  // The flag is cleared before the next addition, so that finding it set afterwards can only be
  // due to that addition.
  budget.clear_exhausted();
  before = budget.steps();
  EXPECT_EQ(show(binary_add(I(1), I(1))), "Unsupported: work limit");
  EXPECT_TRUE(budget.exhausted());
  EXPECT_EQ(budget.steps(), before + 1);
  // Dividing by zero reports the work limit here, not ZeroDivision: the step is charged before the
  // divisor is looked at.
  EXPECT_EQ(show(binary_truediv(I(1), I(0))), "Unsupported: work limit");
  // Since ** charges nothing, it still gives its result while the limit is reached.
  EXPECT_EQ(show(binary_pow(I(2), I(2))), "int 4");
  // Both the limit and the flag are cleared, because later tests on this thread use the same
  // budget and would otherwise fail at their first charged step.
  budget.clear_limit();
  budget.clear_exhausted();
  EXPECT_EQ(show(binary_mul(I(2), I(3))), "int 6");
  EXPECT_FALSE(budget.exhausted());
}

TEST(PyArith, WorkBudgetIsPerThread) {
  // The limit equals this thread's count, so its next charged operation would fail. The new thread
  // can still add, which shows that the limit does not reach it.
  WorkBudget::current().set_limit(WorkBudget::current().steps());
  std::string other;
  // The result leaves the thread as text and is compared only after join(), when nothing writes to
  // it any more.
  std::thread t([&] { other = show(binary_add(I(1), I(2))); });
  t.join();
  WorkBudget::current().clear_limit();
  WorkBudget::current().clear_exhausted();
  EXPECT_EQ(other, "int 3");
}

// [SECTION] The four operators

// Where the rule chains differ from Python, and their errors.
TEST(PyArith, RuleChains) {
  const std::int64_t max = std::numeric_limits<std::int64_t>::max();
  const std::int64_t min = std::numeric_limits<std::int64_t>::min();
  // Rows hold built values instead of table text, because operand() has no notation for strings,
  // lists, sets or None. In the int / int row, 18014398509481987 is 2**54 + 3 and becomes the
  // double 18014398509481988; a third of that rounds to 6004799503160663, while the exact quotient
  // would round to 6004799503160662.
  struct Row {
    const char* op;
    PyValue a, b;
    // An error prints as its kind, a colon, a space and its message, so an error without a message
    // ends in a space, as in "ZeroDivision: ".
    const char* out;
  } rows[] = {
      {"+", I(max), I(1), "int 9223372036854775808"},
      {"*", I(min), I(-1), "int 9223372036854775808"},
      {"-", I(min), I(1), "int -9223372036854775809"},
      {"-", Big("9223372036854775808"), I(1), "int 9223372036854775807"},
      {"+", B(true), B(true), "int 2"},
      {"*", B(true), I(3), "int 3"},
      {"/", I(7), I(2), "float 3.5"},
      // int / int converts each side first: CPython rounds the exact quotient.
      {"/", I(18014398509481987), I(3), "float 6004799503160663.0"},
      {"/", I(1), I(0), "ZeroDivision: "},
      {"/", F(1.0), I(0), "ZeroDivision: "},
      {"/", I(0), F(0.0), "ZeroDivision: "},
      {"/", B(true), B(false), "ZeroDivision: "},
      {"/", Q(1, 2), I(0), "ZeroDivision: "},
      {"/", Q(1, 2), F(-0.0), "ZeroDivision: "},
      {"/", C(1, 2), C(0, 0), "ZeroDivision: "},
      {"/", Pow2(1400), F(0.0), "ZeroDivision: "},
      {"/", Pow2(1400), I(3), "Overflow: "},
      {"*", C(1, 2), I(2), "complex (2+4j)"},
      {"+", C(1, 2), M(0.5), "complex (1.5+2j)"},
      {"+", Q(1, 2), I(1), "Fraction Fraction(3, 2)"},
      {"*", Q(1, 2), I(2), "Fraction Fraction(1, 1)"},
      // Repetition and concatenation.
      {"*", S("ab"), I(3), "str 'ababab'"},
      {"*", I(3), S("ab"), "str 'ababab'"},
      {"*", S("ab"), I(-1), "str ''"},
      {"*", S("ab"), B(true), "Type: unsupported operand for *"},
      {"*", S("ab"), Pow2(70), "Type: unsupported operand for *"},
      {"*", I(2), make_list({I(1)}), "list [1, 1]"},
      {"*", make_tuple({I(1)}), I(2), "Type: unsupported operand for *"},
      {"*", S(""), I(max), "str ''"},
      {"*", I(max), make_list({}), "list []"},
      {"*", S("ab"), I(std::int64_t{1} << 40), "Overflow: "},
      {"*", make_list({I(1), I(2)}), I(max), "Overflow: "},
      {"+", make_tuple({I(1), I(2)}), make_tuple({I(3)}), "tuple (1, 2, 3)"},
      {"+", S("ab"), S("cd"), "str 'abcd'"},
      {"+", make_list({I(1)}), make_list({S("x")}), "list [1, 'x']"},
      {"+", S("a"), I(1), "Type: unsupported operand for +"},
      {"+", make_list({}), make_tuple({}), "Type: unsupported operand for +"},
      {"+", PyValue::none(), PyValue::none(), "Type: unsupported operand for +"},
      // Set difference: a set, in the left operand's order.
      {"-", make_list({I(1), I(1), I(2), I(3)}), make_list({I(3)}), "set {1, 2}"},
      {"-", make_list({I(3), F(1.0), I(1), I(2)}), make_set_unchecked({I(2)}), "set {3, 1.0}"},
      {"-", make_set_unchecked({I(1), I(2)}), make_list({F(1.0)}), "set {2}"},
      {"-", make_dict({}), make_dict({}), "Type: unsupported operand for -"},
      {"-", make_tuple({I(1)}), make_list({}), "Type: unsupported operand for -"},
      {"/", S("a"), I(0), "Type: unsupported operand for /"},
      // Big integers: sums unbounded, products capped at 2^22 bits.
      {"*", Pow2(2097152), Pow2(2097152), "Unsupported: an integer beyond 64 bits"},
      {"/", Big("100000000000000000000"), Big("10000000000000000000"), "float 10.0"},
  };
  // In the set difference rows, equal numbers count as one element whatever their kind: [3, 1.0,
  // 1, 2] less {2} keeps 3 and 1.0, and the later 1 is a duplicate of 1.0.
  for (const auto& r : rows) EXPECT_EQ(show(apply(r.op, r.a, r.b)), r.out) << r.op << " " << show(r.a);

  // 10**400 is past the largest double, about 1.8e308, and a third of it is too, so that division
  // overflows. Divided by 10**399 it gives 10.0: for these operands the size of the quotient
  // decides, not the size of each side.
  mpz_class p400, p399;
  mpz_ui_pow_ui(p400.get_mpz_t(), 10, 400);
  mpz_ui_pow_ui(p399.get_mpz_t(), 10, 399);
  EXPECT_EQ(show(binary_truediv(int_normalize(p400), I(3))), "Overflow: ");
  EXPECT_EQ(show(binary_truediv(int_normalize(p400), int_normalize(p399))), "float 10.0");
  // A product of exactly 2^22 bits is allowed.
  EXPECT_TRUE(binary_mul(Pow2(2097151), Pow2(2097152)).ok());
}

TEST(PyArith, OperandsAreNotChanged) {
  // The nested list is there to tell a copied reference from a copied element.
  PyValue left = make_list({I(1), make_list({I(2)})});
  PyValue right = make_list({I(3)});
  PyValue sum = binary_add(left, right).value();
  // Doubling gives [1, [2], 1, [2]], so the inner list stands at indexes 1 and 3.
  PyValue twice = binary_mul(left, I(2)).value();
  EXPECT_EQ(value_repr(left), "[1, [2]]");
  EXPECT_EQ(value_repr(sum), "[1, [2], 3]");
  // Repetition copies references: the inner list is shared, as in Python.
  EXPECT_TRUE(twice.as_list().items[1].same_object(twice.as_list().items[3]));
  // The sum has to be a new list; extending the left operand in place would change it for everyone
  // else who holds it.
  EXPECT_FALSE(sum.same_object(left));
}

TEST(PyArith, IntSubWide) {
  const std::int64_t min = std::numeric_limits<std::int64_t>::min();
  EXPECT_EQ(value_repr(int_sub_wide(min, 1)), "-9223372036854775809");
  EXPECT_EQ(value_repr(int_sub_wide(0, min)), "9223372036854775808");
  // -1 - min is 9223372036854775807, the largest 64-bit value. It must come back as an ordinary
  // int, even though min cannot be negated on its own.
  EXPECT_TRUE(int_sub_wide(-1, min).is_int());
}

// [SECTION] mpf rule

TEST(PyArith, MpfRule) {
  // These rows expect floats and not mpf values because they run before the scope further down
  // raises the precision to 100 bits.
  struct Row {
    const char* op;
    PyValue a, b;
    // The wording shows which rule refused the operands: this rule says "operand type(s)", while
    // the refusals in RuleChains say "operand".
    const char* out;
  } rows[] = {
      {"+", M(1.5), I(1), "float 2.5"},
      {"*", Q(1, 2), M(3), "float 1.5"},
      {"/", M(1), M(0), "ZeroDivision: "},
      {"/", M(1), F(kInf), "float 0.0"},
      {"+", M(1), S("x"), "Type: unsupported operand type(s) for +"},
      {"+", M(1), make_expr_value(expr_symbol("x")), "Type: unsupported operand type(s) for +"},
      {"**", M(-2), F(0.5), "Unsupported: a complex power (mpc) of a negative mpf"},
      {"**", M(-kInf), F(0.5), "Unsupported: a complex power (mpc) of a negative mpf"},
      {"**", M(-2), I(3), "float -8.0"},
      {"**", M(2), I(-2), "float 0.25"},
      {"**", M(0), I(-1), "ZeroDivision: "},
      {"**", M(0), F(-0.5), "ZeroDivision: "},
      {"**", M(0), F(-kInf), "ZeroDivision: "},
      {"**", M(0), F(0.5), "float 0.0"},
      {"**", M(0), F(kNan), "float 0.0"},
      {"**", M(4), F(0.5), "float 2.0"},
      {"**", M(0), I(0), "float 1.0"},
  };
  // A zero mpf base fails for every negative exponent in the table, -inf included, and gives 0.0
  // for a NaN exponent. Plain floats behave differently: the Power test expects 0.0 ** -inf to be
  // inf.
  for (const auto& r : rows) EXPECT_EQ(show(apply(r.op, r.a, r.b)), r.out) << r.op << " " << show(r.a);

  // Above 53 bits the result is an mpf at the working precision, computed
  // with guard bits: 1/3 and sqrt(2) are the correctly rounded 100-bit values.
  PrecisionScope scope(100);
  PyValue third = binary_truediv(M(1), I(3)).value();
  PyValue root = binary_pow(M(2), Q(1, 2)).value();
  // An ASSERT stops the test here if the value is of another kind, before as_mpf() is called on it
  // below.
  ASSERT_TRUE(third.is_mpf());
  // The expected values come straight from MPFR at 100 bits, rounded to nearest, so the
  // comparisons need no tolerance.
  Mpf want(100);
  mpfr_set_ui(want.get(), 1, MPFR_RNDN);
  mpfr_div_ui(want.get(), want.get(), 3, MPFR_RNDN);
  EXPECT_EQ(third.as_mpf().precision(), 100u);
  EXPECT_EQ(mpfr_cmp(third.as_mpf().get(), want.get()), 0);
  mpfr_sqrt_ui(want.get(), 2, MPFR_RNDN);
  EXPECT_EQ(mpfr_cmp(root.as_mpf().get(), want.get()), 0);
}

// [SECTION] Symbolic rule

TEST(PyArith, SymbolicRule) {
  PyValue x = make_expr_value(expr_symbol("x"));
  Poly p;
  // Coefficients run from the constant term up: {1, 2} is 2*t + 1, whose square is the 4*t**2 +
  // 4*t + 1 expected at the end.
  p.coeffs = {mpq_class(1), mpq_class(2)};
  p.generator = std::make_shared<const std::string>("t");
  PyValue poly = make_poly_value(p);

  // A zero of any of these kinds, -0.0 and False included, turns the quotient into complex
  // infinity, where numbers alone would give a ZeroDivision error.
  for (const PyValue& divisor : {I(0), F(-0.0), Q(0, 1), B(false)}) {
    PyValue r = binary_truediv(x, divisor).value();
    ASSERT_TRUE(r.is_expr());
    EXPECT_EQ(r.as_expr().kind(), ExprKind::Zoo);
  }
  // A Poly divided by zero does not stay a Poly; the result is read as an expression.
  EXPECT_EQ(binary_truediv(poly, I(0)).value().as_expr().kind(), ExprKind::Zoo);
  EXPECT_EQ(show(binary_add(x, S("a"))), "Type: unsupported operand for +");
  EXPECT_EQ(show(binary_pow(x, C(1, 1))), "Type: unsupported operand for **");
  EXPECT_EQ(show(binary_mul(poly, S("a"))), "Type: cannot use str as an expression");
  // Expressions combine through the canonical constructors.
  EXPECT_EQ(show(binary_add(x, I(1))), "Expr x + 1");
  EXPECT_EQ(show(binary_pow(poly, I(2))), "Poly Poly(4*t**2 + 4*t + 1, t, domain='QQ')");
}

// [SECTION] Working precision and mpmath.mpf

TEST(PyArith, PrecisionScopes) {
  PrecisionScope scope(53);
  struct Row {
    const char* name;
    PyValue value;
    // The precision expected after the call, starting from 53 bits. addbits with 11 gives 53 + 11
    // = 64, and with 7/2 it gives 56, so the fraction is cut to 3. Negative and NaN arguments of
    // workdps and workprec end at the minimum of 1 bit.
    std::uint64_t bits;
  } rows[] = {
      {"workdps", I(15), 53},     {"workdps", I(30), 103},  {"workdps", I(-5), 1},
      {"workdps", F(15.9), 53},   {"workdps", F(kNan), 1},  {"workprec", I(80), 80},
      {"workprec", F(-3), 1},     {"workprec", B(true), 1}, {"extradps", I(0), 53},
      {"extradps", I(10), 87},    {"extradps", I(-100), 51}, {"addbits", I(11), 64},
      {"addbits", Q(7, 2), 56},
  };
  for (const auto& r : rows) {
    // Each row starts again from 53 bits, because addbits builds on the precision in force and
    // would otherwise add to the previous row's result.
    set_mp_precision(53);
    auto old = mp_precision_enter(r.name, r.value);
    ASSERT_TRUE(old.ok()) << r.name;
    // The call returns the precision it replaced, which is what a caller needs to restore it
    // later.
    EXPECT_EQ(old.value(), 53u);
    EXPECT_EQ(mp_precision(), r.bits) << r.name << " " << value_repr(r.value);
  }
  // A precision past the cap, or a value that is no number, is refused and
  // the precision stays as it was.
  set_mp_precision(200);
  EXPECT_EQ(mp_precision_enter("workprec", F(1e30)).error(),
            unsupported_error("a working precision beyond 4194304 bits"));
  EXPECT_EQ(mp_precision_enter("workdps", F(kInf)).error().kind, ErrorKind::Unsupported);
  EXPECT_EQ(mp_precision_enter("addbits", F(1e300)).error().kind, ErrorKind::Unsupported);
  EXPECT_EQ(mp_precision_enter("workdps", S("30")).error(), type_error("a number is required"));
  EXPECT_EQ(mp_precision(), 200u);
  // 4194304 itself is still accepted, so the cap is inclusive. The scope at the top of the test
  // then brings the precision back down.
  EXPECT_TRUE(mp_precision_enter("workprec", I(4194304)).ok());
}

TEST(PyArith, MakeMpf) {
  EXPECT_EQ(show(make_mpf(I(3))), "float 3.0");
  EXPECT_EQ(show(make_mpf(S(" 0.1\u00a0"))), "float 0.1");
  EXPECT_EQ(show(make_mpf(S("1e"))), "Value: cannot create mpf from '1e'");
  EXPECT_EQ(show(make_mpf(PyValue::none())), "Type: a number is required");
  PrecisionScope scope(100);
  PyValue tenth = make_mpf(S("\t0.1 ")).value();
  ASSERT_TRUE(tenth.is_mpf());
  Mpf want(100);
  // 0.1 has no finite binary form, so a value that had passed through a double would differ from
  // this one, which is parsed from the text at 100 bits.
  mpfr_set_str(want.get(), "0.1", 10, MPFR_RNDN);
  EXPECT_EQ(mpfr_cmp(tenth.as_mpf().get(), want.get()), 0);
  EXPECT_EQ(show(make_mpf(S("abc"))), "Value: cannot create mpf from 'abc'");
  // The same argument gives a different message here than at 53 bits above, so both texts are
  // checked.
  EXPECT_EQ(show(make_mpf(PyValue::none())), "Type: cannot create mpf from this value");
  EXPECT_EQ(show(make_mpf(C(1, 0))), "Type: cannot create mpf from this value");
  EXPECT_TRUE(make_mpf(Q(1, 3)).value().is_mpf());
}

// [SECTION] Power

TEST(PyArith, Power) {
  // The bases 0, 1 and -1 never grow, so huge exponents are accepted for 1 and -1. Only parity
  // matters for -1: 2**70 is even and gives 1, 2**70 + 1 is odd and gives -1.
  struct Row {
    PyValue a, b;
    const char* out;
  } rows[] = {
      {I(2), I(10), "int 1024"},
      {I(2), I(63), "int 9223372036854775808"},
      {I(-2), I(63), "int -9223372036854775808"},
      {I(-1), Pow2(70), "int 1"},
      {I(-1), binary_add(Pow2(70), I(1)).value(), "int -1"},
      {I(0), I(0), "int 1"},
      {I(2), I(-1), "float 0.5"},
      {I(0), I(-1), "ZeroDivision: "},
      {I(2), Pow2(32), "Unsupported: an integer beyond 64 bits"},
      {I(3), I(std::int64_t{1} << 31), "Unsupported: an integer beyond 64 bits"},
      {I(1), Pow2(100), "int 1"},
      {Pow2(70), I(-1), "float 8.470329472543003e-22"},
      {Pow2(70), Pow2(64), "Unsupported: an integer beyond 64 bits"},
      {F(-8.0), binary_truediv(I(1), I(3)).value(), "complex (1.0000000000000002+1.7320508075688772j)"},
      {F(0.0), F(-1.0), "ZeroDivision: "},
      {F(-0.0), I(-3), "ZeroDivision: "},
      {F(0.0), F(-kInf), "float inf"},
      {F(10.0), I(400), "Overflow: "},
      {F(1.0), F(kNan), "float 1.0"},
      {F(kNan), I(0), "float 1.0"},
      {F(-kInf), F(0.5), "complex (inf+infj)"},
      {Q(2, 3), I(-2), "Fraction Fraction(9, 4)"},
      {Q(2, 3), I(0), "Fraction Fraction(1, 1)"},
      {I(2), Q(-1, 1), "Fraction Fraction(1, 2)"},
      {I(2), Q(3, 1), "int 8"},
      {I(4), Q(1, 2), "float 2.0"},
      {Q(1, 2), Pow2(70), "float 0.0"},
      {Q(1, 2), make_fraction(mpq_class(mpz_class(1) << 70)), "Unsupported: an integer beyond 64 bits"},
      {Q(1, 2), I(100001), "Unsupported: an exact power beyond 100000"},
      {Q(0, 1), I(-1), "ZeroDivision: "},
      {Q(1, 2), S("a"), "Type: a number is required"},
      {S("a"), Q(2, 1), "Type: unsupported operand for **"},
      {S("a"), I(2), "Type: unsupported operand for **"},
      {make_list({}), I(2), "Type: unsupported operand for **"},
      {C(0, 0), I(-1), "ZeroDivision: "},
      {C(0, 0), C(0, 1), "ZeroDivision: "},
      {C(0, 0), C(kNan, 0), "complex 0j"},
      {C(0, 1), I(2), "complex (-1+0j)"},
      {C(1e200, 1e200), I(2), "Overflow: "},
      {C(1e200, 0), F(2.5), "Overflow: "},
      // Infinite inputs are not an overflow.
      {C(kInf, 0), I(2), "complex (nan+nanj)"},
  };
  // The kind of the exponent matters as well as its value: 2 ** -1 is the float 0.5, but with
  // Fraction(-1, 1) as exponent it is Fraction(1, 2).
  for (const auto& r : rows) EXPECT_EQ(show(binary_pow(r.a, r.b)), r.out) << show(r.a) << " ** " << show(r.b);
}

TEST(PyArith, PowerSizeLimits) {
  // 2 ** 2^22 has 2^22 + 1 bits: e * (bits - 1) is exactly at the limit.
  PyValue big = binary_pow(I(2), I(4194304)).value();
  ASSERT_TRUE(big.is_bigint());
  EXPECT_EQ(mpz_sizeinbase(big.as_bigint().get_mpz_t(), 2), 4194305u);
  EXPECT_EQ(show(binary_pow(I(2), I(4194305))), "Unsupported: an integer beyond 64 bits");
  // The result is refused as an operand of a product.
  EXPECT_EQ(show(binary_mul(big, I(2))), "Unsupported: an integer beyond 64 bits");
  // A large Fraction to a large power would not fit in memory.
  mpq_class q(mpz_class(1) << 100000, mpz_class(3));
  // The numerator 2**100000 would become 2**10000000, far beyond 4194304 bits, so the power is
  // refused.
  EXPECT_EQ(rational_pow(q, 100).error(), unsupported_error("an integer beyond 64 bits"));
  // 3**41 exceeds even an unsigned 64-bit integer, so this also checks that the numerator is
  // computed with big integers.
  EXPECT_EQ(rational_pow(mpq_class(3, 2), 41).value(), mpq_class(mpz_class("36472996377170786403"), mpz_class(1) << 41));
  // The cube of -2/3 is -8/27; the negative exponent inverts it, and the sign ends up on the
  // numerator, giving -27/8.
  EXPECT_EQ(rational_pow(mpq_class(-2, 3), -3).value(), mpq_class(-27, 8));
}

TEST(PyArith, PowerKernels) {
  // The 64-bit range is not symmetric: -2**63 fits, but 2**63 on the next line does not.
  EXPECT_EQ(bigint_to_i64(mpz_class("-9223372036854775808")).value(), std::numeric_limits<std::int64_t>::min());
  EXPECT_EQ(bigint_to_i64(mpz_class("9223372036854775808")).error(), unsupported_error("an integer beyond 64 bits"));
  EXPECT_EQ(bigint_to_i64(mpz_class(0)).value(), 0);
  // UINT64_MAX is odd, so the result keeps the sign of the base.
  EXPECT_EQ(show(bigint_pow(mpz_class(-1), UINT64_MAX)), "int -1");
  EXPECT_EQ(show(bigint_pow(mpz_class(0), 0)), "int 1");
  EXPECT_EQ(show(bigint_pow(mpz_class(-3), 3)), "int -27");
  EXPECT_EQ(show(float_pow(kNan, 0.0)), "float 1.0");
  EXPECT_EQ(show(float_pow(-1.0, kInf)), "float 1.0");
  EXPECT_EQ(show(float_pow(-2.0, 3.0)), "float -8.0");
  // Two finite inputs with a result that is too large are an error, whereas the infinite base on
  // the next line passes through as inf.
  EXPECT_EQ(show(float_pow(1e300, 1e300)), "Overflow: ");
  EXPECT_EQ(show(float_pow(kInf, 2.0)), "float inf");
  auto c = complex_pow({2.0, 0.0}, {-2.0, 0.0});
  EXPECT_EQ(c.value().re, 0.25);
  // A NaN base with a negative exponent makes both parts NaN and is not taken for a division by
  // zero.
  auto nan_div = complex_pow({kNan, 0.0}, {-1.0, 0.0});
  EXPECT_TRUE(std::isnan(nan_div.value().re) && std::isnan(nan_div.value().im));
}

// [SECTION] Remainder

TEST(PyArith, Modulo) {
  // min % -1 gets a row because the quotient, 2**63, does not fit in 64 bits, which makes the
  // plain C++ expression undefined.
  const std::int64_t min = std::numeric_limits<std::int64_t>::min();
  // This number is too large for a double, so a float divisor overflows, while an int divisor
  // stays exact: 2**2000 leaves 1 modulo 3, and adding 1 gives 2.
  mpz_class two2000 = mpz_class(1) << 2000;
  struct Row {
    PyValue a, b;
    // The result takes the sign of the divisor: -7 % 3 is -7 + 9 = 2, and 7 % -3 is 7 - 9 = -2.
    // Floats do the same, so -5.5 % 2 is -5.5 + 6 = 0.5.
    const char* out;
  } rows[] = {
      {I(7), I(3), "int 1"},
      {I(-7), I(3), "int 2"},
      {I(7), I(-3), "int -2"},
      {I(-7), I(-3), "int -1"},
      {I(0), I(5), "int 0"},
      {B(true), I(2), "int 1"},
      {I(5), I(0), "ZeroDivision: "},
      {I(5), B(false), "ZeroDivision: "},
      {I(min), I(-1), "int 0"},
      {I(min), I(3), "int 1"},
      {Pow2(70), I(7), "int 2"},
      {unary_neg(Pow2(70)).value(), I(7), "int 5"},
      {Pow2(64), Pow2(70), "int 18446744073709551616"},
      {I(-1), Pow2(64), "int 18446744073709551615"},
      {Pow2(70), I(0), "ZeroDivision: "},
      {Q(7, 2), I(2), "Fraction Fraction(3, 2)"},
      {Q(1, 2), Q(1, 4), "Fraction Fraction(0, 1)"},
      {Q(-1, 2), Q(1, 3), "Fraction Fraction(1, 6)"},
      {Q(1, 2), I(0), "ZeroDivision: "},
      {Q(1, 2), F(-0.25), "float -0.0"},
      {F(5.5), I(2), "float 1.5"},
      {F(-5.5), I(2), "float 0.5"},
      {F(5.5), I(-2), "float -0.5"},
      {F(6.0), I(-3), "float -0.0"},
      {F(-6.0), I(3), "float 0.0"},
      {F(1.0), F(0.0), "ZeroDivision: "},
      {F(1.0), F(-0.0), "ZeroDivision: "},
      {I(5), F(kInf), "float 5.0"},
      {I(-5), F(kInf), "float inf"},
      {F(kInf), I(3), "float nan"},
      {F(kNan), I(3), "float nan"},
      {M(7.5), I(2), "float 1.5"},
      {S("abc"), I(1), "Type: unsupported operand for %"},
      {I(1), C(1, 2), "Type: unsupported operand for %"},
      {make_expr_value(expr_symbol("x")), I(2), "Type: unsupported operand for %"},
      {int_normalize(two2000 + 1), F(3.0), "Overflow: "},
      {int_normalize(two2000 + 1), I(3), "int 2"},
  };
  // Even a zero float result takes the divisor's sign: 6.0 % -3 prints -0.0 and -6.0 % 3 prints
  // 0.0.
  for (const auto& r : rows) EXPECT_EQ(show(binary_mod(r.a, r.b)), r.out) << show(r.a) << " % " << show(r.b);
  // An mpf operand is reduced to a float even at a high working precision.
  PrecisionScope scope(100);
  EXPECT_EQ(show(binary_mod(M(7.5), I(2))), "float 1.5");
}

}  // namespace
}  // namespace zu
