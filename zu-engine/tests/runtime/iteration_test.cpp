//===- iteration_test.cpp - Tests of for loops, slices, sum, fsum and zip --===//

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <string>

#include "zu/runtime/arith.h"
#include "zu/runtime/iteration.h"
#include "zu/runtime/ops.h"
#include "zu/runtime/repr.h"
#include "zu/runtime/mpf_bridge.h"
#include "runtime/test_values.h"

namespace zu {
namespace {

using namespace zu::test;

#include "data/builtin_cases.inc"

// Drives the runtime's loops, slices, sum, fsum, zip and in-place add, and compares the printed
// results. The loop tests step by hand: for_iter_start gives the state, and for_iter_next is
// called on it until it returns an absent value, while the body changes the container. The other
// tests mostly compare the text from show, which gives the type with the value or the error kind
// with its message.
const std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
// The magnitude of this value does not fit an int64, so a slice that simply negated such a step
// would overflow.
const std::int64_t kMin = std::numeric_limits<std::int64_t>::min();

// [SECTION] Loops

// A loop over a list sees the list live; other iterables are snapshots.
TEST(PyIter, ForLoopWalksAListLive) {
  PyValue list = L({I(1), I(2), I(3)});
  ForIter it = for_iter_start(list).value();
  std::string seen;
  // The end is marked by an absent value, which is distinct from None, so a list may hold None
  // without ending the loop.
  for (PyValue x = for_iter_next(it); !x.is_absent(); x = for_iter_next(it)) {
    seen += value_repr(x) + " ";
    // This holds for one item, as the appended 4 does not match; an append on every turn would
    // keep the loop going forever.
    if (x.as_int() == 3) {
      ASSERT_TRUE(inplace_add(list, L({I(4)})).ok());
    }
  }
  EXPECT_EQ(seen, "1 2 3 4 ");
  // Removing an item before the cursor skips the one that moves into place.
  PyValue list2 = L({I(1), I(2), I(3)});
  ForIter it2 = for_iter_start(list2).value();
  seen.clear();
  for (PyValue x = for_iter_next(it2); !x.is_absent(); x = for_iter_next(it2)) {
    seen += value_repr(x) + " ";
    // After the first item the cursor is at index 1. Erasing the 1 leaves [2, 3], so index 1 now
    // holds the 3 and the 2 is missed.
    if (x.as_int() == 1) list2.as_list().items.erase(list2.as_list().items.begin());
  }
  EXPECT_EQ(seen, "1 3 ");
}

TEST(PyIter, ForLoopOverSnapshots) {
  PyValue dict = make_dict({{S("a"), I(1)}});
  ForIter it = for_iter_start(dict).value();
  std::string seen;
  for (PyValue k = for_iter_next(it); !k.is_absent(); k = for_iter_next(it)) {
    seen += value_str(k);
    // The new key is not visited, because the keys were taken when the loop started. CPython would
    // raise an error for a dict that grows during a loop.
    ASSERT_TRUE(subscript_set(dict, S("b"), I(2)).ok());
  }
  EXPECT_EQ(seen, "a");
  ForIter chars = for_iter_start(S("héj")).value();
  seen.clear();
  // The string is walked by characters, so the two bytes of "é" come out as one item.
  for (PyValue c = for_iter_next(chars); !c.is_absent(); c = for_iter_next(chars)) seen += value_repr(c);
  EXPECT_EQ(seen, "'h''é''j'");
  auto bad = for_iter_start(I(5));
  ASSERT_FALSE(bad.ok());
  EXPECT_EQ(bad.error(), type_error("object is not iterable"));
}

// [SECTION] Slicing

TEST(PyIter, Slices) {
  using O = std::optional<std::int64_t>;
  // An empty optional is an omitted bound, which differs from 0: with step -1, a stop of 0 leaves
  // out the first item and an omitted stop includes it.
  const O no;
  // Each item equals its index, so the output shows which positions were taken.
  PyValue list = L({I(0), I(1), I(2), I(3), I(4)});
  struct Row {
    PyValue v;
    O start, stop, step;
    const char* out;
  } rows[] = {
      {S("abc"), no, no, -1, "str 'cba'"},
      {S("héllo"), 1, 3, no, "str 'él'"},
      {list, -100, 100, no, "list [0, 1, 2, 3, 4]"},
      {list, 1, 1, no, "list []"},
      {list, no, no, 2, "list [0, 2, 4]"},
      {list, -2, no, no, "list [3, 4]"},
      {list, no, -2, no, "list [0, 1, 2]"},
      {list, 3, 0, -1, "list [3, 2, 1]"},
      {list, 100, no, -2, "list [4, 2, 0]"},
      {list, no, -100, -1, "list [4, 3, 2, 1, 0]"},
      {list, kMin, kMax, kMax, "list [0]"},
      {list, kMax, kMin, kMin, "list [4]"},
      {list, 1, no, kMax, "list [1]"},
      {T({I(1), I(2), I(3)}), 1, no, no, "tuple (2, 3)"},
      {make_dict({{S("a"), I(1)}, {S("b"), I(2)}}), 1, no, no, "list ['b']"},
      {L({}), no, no, -1, "list []"},
      {list, no, no, 0, "Value: slice step cannot be zero"},
      {I(5), no, no, 0, "Type: object is not iterable"},
  };
  // Bounds out of range are clamped: start 100 with step -2 begins at index 4 and gives 4, 2, 0.
  // With kMax as the step, adding it to start 1 would overflow, yet one item must come out. The
  // last row breaks two rules and expects the type error, so that check comes before the one for a
  // zero step. -999 marks an omitted bound in the failure message.
  for (const Row& r : rows)
    EXPECT_EQ(show(subscript_slice(r.v, r.start, r.stop, r.step)), r.out)
        << value_repr(r.v) << " " << r.start.value_or(-999) << ":" << r.stop.value_or(-999);
}

// [SECTION] sum, fsum, zip and +=

TEST(PyIter, Sum) {
  // 0.5 is exact at this precision, so the sum with 1 must be exactly 1.5, and it comes back as a
  // float.
  Mpf m(64);
  mpfr_set_d(m.get(), 0.5, MPFR_RNDN);
  struct Row {
    PyValue v;
    std::optional<PyValue> start;
    const char* out;
  } rows[] = {
      {L({}), std::nullopt, "int 0"},
      {L({}), I(5), "int 5"},
      {L({B(true), B(true)}), std::nullopt, "int 2"},
      {L({I(1), F(2.5), I(3)}), std::nullopt, "float 6.5"},
      {L({I(1), I(2)}), B(true), "float 4.0"},  // a bool start skips the exact phase
      {L(std::vector<PyValue>(10, F(0.1))), std::nullopt, "float 1.0"},
      {L({F(1e100), F(1.0), F(-1e100)}), std::nullopt, "float 1.0"},
      {L({Big("9223372036854775807"), I(1)}), std::nullopt, "int 9223372036854775808"},
      // Exact integers first, then the compensated floats: 2**53 + 1 survives.
      {L({I(9007199254740992), I(1), F(0.0)}), std::nullopt, "float 9007199254740992.0"},
      {L({F(kInf), F(1.0)}), std::nullopt, "float inf"},
      {L({F(kInf), F(-kInf)}), std::nullopt, "float nan"},
      {L({make_mpf_value(m), I(1)}), std::nullopt, "float 1.5"},
      {L({L({I(1)}), L({I(2)})}), L({}), "list [1, 2]"},
      {L({Q(1, 2), Q(1, 3)}), std::nullopt, "Fraction Fraction(5, 6)"},
      {L({F(0.5), Q(1, 2)}), std::nullopt, "float 1.0"},
      {L({S("a")}), std::nullopt, "Type: unsupported operand for +"},
      {L({S("a")}), S(""), "str 'a'"},
      {I(1), std::nullopt, "Type: object is not iterable"},
  };
  // Ten times 0.1 added plainly gives 0.9999999999999999, and 1e100 + 1 - 1e100 gives 0, so both
  // rows need the compensation to reach 1.0. Strings fail without a start because the first
  // addition is 0 + 'a'; with a string as the start they are joined.
  for (Row& r : rows) EXPECT_EQ(show(py_sum(r.v, r.start)), r.out) << value_repr(r.v);
  // Exact additions charge a step each; the float phase charges none.
  const std::uint64_t s0 = steps();
  EXPECT_EQ(show(py_sum(L({I(1), I(2), I(3), F(0.5), F(0.25)}))), "float 6.75");
  // The counter is a running total, so the difference is compared. The three steps are the
  // additions of 1, 2 and 3.
  EXPECT_EQ(steps() - s0, 3u);
}

TEST(PyIter, Fsum) {
  for (const FsumCase& c : kFsumCases) {
    std::vector<PyValue> items;
    for (double x : c.xs) items.push_back(F(x));
    const PyResult r = py_fsum(L(items));
    ASSERT_TRUE(r.ok());
    const double got = r.value().as_float();
    // Comparing bits tells -0.0 from 0.0, which == would treat as equal.
    EXPECT_EQ(std::bit_cast<std::uint64_t>(got), std::bit_cast<std::uint64_t>(c.sum))
        << value_repr(L(items)) << " gave " << got;
  }
  // No special treatment of infinities: they meet the same arithmetic.
  EXPECT_EQ(show(py_fsum(L({F(kInf), F(1.0)}))), "float nan");
  // The last item is always kept as a partial, zero or not: negative zeros
  // sum to a negative zero.
  EXPECT_EQ(show(py_fsum(L({F(-0.0), F(-0.0)}))), "float -0.0");
  EXPECT_EQ(show(py_fsum(L({}))), "float 0.0");
  EXPECT_EQ(show(py_fsum(L({I(1), B(true), Q(1, 2)}))), "float 2.5");
  EXPECT_EQ(show(py_fsum(L({I(1), S("a")}))), "Type: a number is required");
  EXPECT_EQ(show(py_fsum(I(1))), "Type: object is not iterable");
}

TEST(PyIter, Zip) {
  const PyValue two[] = {L({I(1), I(2), I(3)}), S("ab")};
  EXPECT_EQ(show(py_zip(two)), "list [(1, 'a'), (2, 'b')]");
  EXPECT_EQ(show(py_zip({})), "list []");
  const PyValue one[] = {T({I(1)})};
  EXPECT_EQ(show(py_zip(one)), "list [(1,)]");
  // The empty list alone would end the result at once, so the error shows that the later argument
  // is checked anyway.
  const PyValue bad[] = {L({}), I(3)};
  EXPECT_EQ(show(py_zip(bad)), "Type: object is not iterable");
}

TEST(PyIter, InplaceAdd) {
  PyValue x = L({I(1)});
  // y refers to the same list as x, so reading y proves that the list was changed in place.
  PyValue y = x;
  PyValue r = inplace_add(x, L({I(5)})).value();
  EXPECT_TRUE(r.same_object(x));
  EXPECT_EQ(value_repr(y), "[1, 5]");
  ASSERT_TRUE(inplace_add(x, T({I(6)})).ok());
  EXPECT_EQ(value_repr(y), "[1, 5, 6]");
  // The items to add must be fixed before the first append; a live walk over x would keep finding
  // its own additions.
  ASSERT_TRUE(inplace_add(x, x).ok());  // x += x doubles x
  EXPECT_EQ(value_repr(y), "[1, 5, 6, 1, 5, 6]");
  PyValue t = T({I(1)});
  // A tuple cannot change, so the sum is a new value and t keeps its single item.
  PyValue t2 = inplace_add(t, T({I(5)})).value();
  EXPECT_EQ(value_repr(t), "(1,)");
  EXPECT_EQ(value_repr(t2), "(1, 5)");
  EXPECT_EQ(show(inplace_add(x, S("a"))), "Type: unsupported operand for +");
  EXPECT_EQ(show(inplace_add(I(2), F(0.5))), "float 2.5");
}

}  // namespace
}  // namespace zu
