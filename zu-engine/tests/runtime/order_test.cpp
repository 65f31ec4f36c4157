//===- order_test.cpp - Tests of ordering, sorted, min and max ------------===//

#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "zu/runtime/arith.h"
#include "zu/runtime/order.h"
#include "zu/runtime/repr.h"
#include "runtime/test_values.h"

namespace zu {
namespace {

using namespace zu::test;

PyValue Set(std::vector<PyValue> items) { return make_set_unchecked(std::move(items)); }
// 2**53 + 1 as an mpf: exact at 64 bits, not a double.
PyValue MpfAboveDouble() {
  Mpf m(64);
  mpfr_set_d(m.get(), 9007199254740992.0, MPFR_RNDN);
  mpfr_add_ui(m.get(), m.get(), 1, MPFR_RNDN);
  return make_mpf_value(m);
}

// < and <= over the kinds: sets by inclusion, mpf at full precision under <
// but through its double under <=, int and float as doubles, big ints exactly.
TEST(PyCompareOps, LessAndLessEqual) {
  struct Row {
    PyValue a, b;
    const char* lt;
    const char* le;
  } rows[] = {
      {Set({I(1), I(2)}), Set({I(2), I(1)}), "bool False", "bool True"},
      {Set({I(1)}), Set({I(2), I(1)}), "bool True", "bool True"},
      {Set({I(3)}), Set({I(2), I(1)}), "bool False", "bool False"},
      {Set({I(1)}), L({I(1)}), "Type: unsupported operand for <", "Type: unsupported operand for <="},
      {I(1), Set({}), "Type: unsupported operand for <", "Type: unsupported operand for <="},
      {I(1), F(2.5), "bool True", "bool True"},
      {B(true), F(1.0), "bool False", "bool True"},
      {Big("1180591620717411303424"), F(1e30), "bool True", "bool True"},  // 2**70 exactly
      {F(kNan), I(1), "bool False", "bool False"},
      {I(1), F(kNan), "bool False", "bool False"},
      {Big("1000000000000000000000000000000"), F(kNan), "Unsupported: nan", "Unsupported: nan"},
      {F(kNan), Big("1000000000000000000000000000000"), "Unsupported: nan", "Unsupported: nan"},
      // 2**53 + 1 as an int rounds to 2**53 as a double.
      {I(9007199254740992), F(9007199254740992.0), "bool False", "bool True"},
      {F(9007199254740992.0), I(9007199254740993), "bool False", "bool True"},
      {Big("9223372036854775809"), F(9223372036854775808.0), "bool False", "bool False"},
      {S("a"), S("b"), "bool True", "bool True"},
      {S("b"), S("b"), "bool False", "bool True"},
      {S("a"), I(1), "Type: '<' not supported", "Type: '<' not supported"},
      {L({I(1), I(2)}), L({I(1), I(3)}), "bool True", "bool True"},
      {make_tuple({I(1)}), L({I(1)}), "Type: '<' not supported", "Type: '<' not supported"},
      {PyValue::none(), PyValue::none(), "Type: '<' not supported", "Type: '<' not supported"},
      // An mpf: exact under <, as its nearest double under <=.
      {F(9007199254740992.0), MpfAboveDouble(), "bool True", "bool True"},
      {MpfAboveDouble(), F(9007199254740992.0), "bool False", "bool True"},
      {M(kNan), I(1), "bool False", "bool False"},
      {M(1.0), S("x"), "bool False", "Unsupported: nan or not a number"},
      {M(2.0), Big("100000000000000000000"), "bool True", "bool True"},
  };
  for (const Row& r : rows) {
    const std::string what = value_repr(r.a) + " vs " + value_repr(r.b);
    EXPECT_EQ(show(compare_lt(r.a, r.b)), r.lt) << what;
    EXPECT_EQ(show(compare_le(r.a, r.b)), r.le) << what;
  }
}

// Each comparison charges one step, also when it fails; past the limit it
// is Unsupported "work limit".
TEST(PyCompareOps, ChargeTheWorkBudget) {
  WorkBudget& wb = WorkBudget::current();
  const std::uint64_t s0 = steps();
  (void)compare_lt(I(1), I(2));
  (void)compare_le(S("a"), I(2));
  EXPECT_EQ(steps() - s0, 2u);
  wb.set_limit(wb.steps());
  EXPECT_EQ(show(compare_lt(I(1), I(2))), "Unsupported: work limit");
  EXPECT_EQ(show(compare_le(I(1), I(2))), "Unsupported: work limit");
  wb.clear_limit();
  wb.clear_exhausted();
}

TEST(PyCompareOps, Identity) {
  PyValue list = L({I(1)});
  PyValue list_copy = list;
  PyValue text = S("ab");
  PyValue text_copy = text;
  struct Row {
    PyValue a, b;
    bool is;
    const char* what;
  } rows[] = {
      {I(5), I(5), true, "small int"},
      {I(256), I(256), true, "cached upper end"},
      {I(257), I(257), false, "beyond the cache"},
      {I(-5), I(-5), true, "cached lower end"},
      {I(-6), I(-6), false, "below the cache"},
      {B(true), B(true), true, "True is True"},
      {B(true), I(1), false, "kinds differ"},
      {PyValue::none(), PyValue::none(), true, "None"},
      {F(1.0), F(1.0), false, "floats never"},
      {list, list_copy, true, "a copy of a list variable"},
      {list, L({I(1)}), false, "an equal list built apart"},
      {text, text_copy, true, "a copy of a str"},
      {S("ab"), S("ab"), false, "equal texts built apart"},
      {Big("100000000000000000000"), Big("100000000000000000000"), false, "big ints never"},
  };
  for (const Row& r : rows) EXPECT_EQ(value_is(r.a, r.b), r.is) << r.what;
}

TEST(PyCompareOps, Sorted) {
  struct Row {
    PyValue v;
    SortOrder order;
    const char* out;
  } rows[] = {
      {L({I(3), I(1), I(2)}), SortOrder::Ascending, "list [1, 2, 3]"},
      {L({I(3), I(1), I(2)}), SortOrder::Descending, "list [3, 2, 1]"},
      // Stable ascending; the reverse puts equal items in reverse input order.
      {L({I(1), F(1.0)}), SortOrder::Ascending, "list [1, 1.0]"},
      {L({I(1), F(1.0)}), SortOrder::Descending, "list [1.0, 1]"},
      {L({I(2), F(1.0), B(true), I(0)}), SortOrder::Descending, "list [2, True, 1.0, 0]"},
      {S("cab"), SortOrder::Ascending, "list ['a', 'b', 'c']"},
      {make_dict({{S("b"), I(1)}, {S("a"), I(2)}}), SortOrder::Ascending, "list ['a', 'b']"},
      {L({}), SortOrder::Ascending, "list []"},
      {L({I(1), S("a")}), SortOrder::Ascending, "Type: '<' not supported"},
      {L({S("a"), I(1), I(0)}), SortOrder::Descending, "Type: '<' not supported"},
      {I(5), SortOrder::Ascending, "Type: object is not iterable"},
  };
  for (const Row& r : rows) EXPECT_EQ(show(py_sorted(r.v, r.order)), r.out) << value_repr(r.v);
  // The argument is not changed, and sorting charges no step.
  PyValue v = L({I(2), I(1)});
  const std::uint64_t s0 = steps();
  EXPECT_EQ(show(py_sorted(v, SortOrder::Ascending)), "list [1, 2]");
  EXPECT_EQ(steps(), s0);
  EXPECT_EQ(value_repr(v), "[2, 1]");
}

// The error reported is that of the last failing comparison of the merge
// sort: a text against a number gives Type, a NaN against a number
// Unsupported "nan"; whichever fails last wins.
TEST(PyCompareOps, SortedKeepsTheLastError) {
  PyValue big = Big("100000000000000000000");
  EXPECT_EQ(show(py_sorted(L({big, F(kNan)}), SortOrder::Ascending)), "Unsupported: nan");
  // ['a'] merged with [big, nan]: big against 'a' fails last (the exact
  // comparison's Type error).
  EXPECT_EQ(show(py_sorted(L({S("a"), big, F(kNan)}), SortOrder::Ascending)), "Type: unsupported operand for <");
  // ['a', nan] merged with [0, big]: 0 against 'a' fails, then 0 against nan.
  EXPECT_EQ(show(py_sorted(L({S("a"), F(kNan), big, I(0)}), SortOrder::Ascending)), "Unsupported: nan");
}

TEST(PyCompareOps, MinMax) {
  struct Row {
    std::vector<PyValue> args;
    Extreme which;
    const char* out;
  } rows[] = {
      {{I(1), F(2.0), I(2)}, Extreme::Max, "float 2.0"},
      {{I(2), F(2.0), I(1), F(1.0)}, Extreme::Min, "int 1"},
      {{L({I(3), I(7), I(5)})}, Extreme::Max, "int 7"},
      {{S("bca")}, Extreme::Min, "str 'a'"},
      {{L({})}, Extreme::Min, "Value: min() arg is an empty sequence"},
      {{L({})}, Extreme::Max, "Value: min() arg is an empty sequence"},
      {{I(1), S("a")}, Extreme::Max, "Type: '<' not supported"},
      {{I(3)}, Extreme::Max, "Type: object is not iterable"},
      {{F(kNan), I(1)}, Extreme::Max, "float nan"},
      {{F(-kInf), F(kInf)}, Extreme::Max, "float inf"},
  };
  for (const Row& r : rows) EXPECT_EQ(show(py_min_max(r.args, r.which)), r.out) << repr_all(r.args).size();
  // Three candidates, two comparisons, two steps.
  const std::uint64_t s0 = steps();
  const PyValue three[] = {I(3), I(1), I(2)};
  EXPECT_EQ(show(py_min_max(three, Extreme::Min)), "int 1");
  EXPECT_EQ(steps() - s0, 2u);
}

TEST(PyCompareOps, MaxWithKey) {
  PyValue neg = make_function([](std::span<const PyValue> args) -> PyResult {
    return PyValue::from_int(-args[0].as_int());
  });
  PyValue len = make_function([](std::span<const PyValue> args) -> PyResult {
    return PyValue::from_int(static_cast<std::int64_t>(args[0].as_str().size()));
  });
  PyValue failing = make_function([](std::span<const PyValue>) -> PyResult { return value_error("boom"); });
  EXPECT_EQ(show(py_min_max_key(L({I(3), I(1), I(2)}), neg)), "int 1");
  EXPECT_EQ(show(py_min_max_key(L({S("ab"), S("cd"), S("e")}), len)), "str 'ab'");  // first of equal maxima
  EXPECT_EQ(show(py_min_max_key(L({I(1)}), failing)), "Value: boom");
  // The empty check comes before the callable check.
  EXPECT_EQ(show(py_min_max_key(L({}), I(1))), "Value: min() arg is an empty sequence");
  EXPECT_EQ(show(py_min_max_key(L({I(1)}), I(1))), "Type: object is not callable");
  EXPECT_EQ(show(py_min_max_key(L({I(1), S("a")}), make_function([](std::span<const PyValue> a) -> PyResult {
                                  return a[0];
                                }))),
            "Type: '<' not supported");
}

}  // namespace
}  // namespace zu
