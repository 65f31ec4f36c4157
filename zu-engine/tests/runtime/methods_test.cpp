//===- methods_test.cpp - Tests of list, dict, set and text methods -------===//

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "zu/runtime/messages.h"
#include "zu/runtime/methods.h"
#include "zu/runtime/ops.h"
#include "zu/runtime/repr.h"
#include "zu/runtime/re.h"
#include "runtime/test_values.h"

namespace zu {
namespace {

using namespace zu::test;

// The pairs print in the order given here, and the expected texts below rely on it: with 'a', 'b'
// and 'c' passed in, popping 'b' must leave {'a': 1, 'c': 3}.
PyValue D(std::vector<PyPair> pairs) { return make_dict(std::move(pairs)); }
// The items go through a list into py_set, so equal items collapse and the rest print in insertion
// order, {3, 1} for 3 then 1. The result is unwrapped with no look at ok(), so pass just items
// that py_set accepts.
PyValue Set(std::vector<PyValue> items) { return py_set(L(std::move(items))).value(); }

// One call: the receiver, the name, the arguments, the result, and the
// receiver afterwards (unchanged on every failure).
struct Call {
  // Read again after the call, so a change made in place shows in the comparison with after.
  PyValue receiver;
  const char* name;
  std::vector<PyValue> args;
  // The text from show: type name and repr for a value, as "int 3", or error kind and message for
  // a failure. "Index: " is an Index error with an empty message.
  const char* result;
  // A plain value_repr with no type name, so "[1, 2]" here where result would have "list [1, 2]".
  const char* after;
};

// Runs each row against its own receiver and checks both the result and what the call left behind.
// Both checks are EXPECTs, so one bad row does not hide the rows after it.
void run(std::vector<Call>& calls) {
  for (Call& c : calls) {
    // Built before the call, since the call may change the receiver: a failing pop on [1, 2, 3] is
    // then labelled with the list it started from.
    const std::string what = value_repr(c.receiver) + "." + c.name;
    EXPECT_EQ(show(method_call(c.receiver, c.name, c.args)), c.result) << what;
    EXPECT_EQ(value_repr(c.receiver), c.after) << what;
  }
}

// Every message of the method tables, each in the case that gives it; a
// failing call leaves its receiver unchanged.
TEST(PyMethods, EveryMessage) {
  // Unlike Call, there is no after field: the loop takes the receiver's repr before the call and
  // expects the same text afterwards, so rows that change their receiver do not belong here.
  struct Row {
    PyValue receiver;
    const char* name;
    std::vector<PyValue> args;
    const char* result;
  };
  // The refusal text depends on the receiver: a list gives "method .sort", a set "method
  // set.sort". The evalf and degree rows succeed, and they too must leave the receiver as it was.
  std::vector<Row> rows = {
      {L({I(1)}), "sort", {}, "Unsupported: method .sort"},
      {T({I(1)}), "append", {I(2)}, "Unsupported: method .append"},
      {I(1), "bit_length", {}, "Unsupported: method .bit_length"},
      {F(1.0), "is_integer", {}, "Unsupported: method .is_integer"},
      {PyValue::none(), "x", {}, "Unsupported: method .x"},
      {D({}), "setdefault", {I(1)}, "Unsupported: method .setdefault"},
      {Set({I(1)}), "sort", {}, "Unsupported: method set.sort"},
      {L({}), "append", {}, "Type: append() missing an argument"},
      {L({I(1)}), "pop", {Big("100000000000000000000")}, "Unsupported: an integer beyond 64 bits"},
      {L({I(1)}), "insert", {F(1.0), I(2)}, "Type: an integer is required"},
      {L({}), "extend", {I(5)}, "Type: object is not iterable"},
      {L({I(1), I(2)}), "index", {I(3)}, "Value: 3 is not in list"},
      {T({S("a")}), "index", {S("b")}, "Value: 'b' is not in list"},
      {L({I(1)}), "remove", {I(2)}, "Value: list.remove(x): x not in list"},
      {L({}), "pop", {}, "Index: "},
      {L({}), "popleft", {}, "Index: "},
      {D({}), "pop", {S("k")}, "Key: 'k'"},
      {Set({I(1)}), "remove", {I(9)}, "Key: 9"},
      {Set({}), "pop", {}, "Key: 'pop from an empty set'"},
      {D({}), "update", {L({T({I(1), I(2)})})}, "Unsupported: dict.update with a non-dict"},
      {make_expr_value(expr_symbol("x")), "factor", {}, "Unsupported: expression method .factor"},
      // Listed names reach the symbolic layer.
      {make_expr_value(expr_symbol("x")), "evalf", {}, "float nan"},
      {make_poly_value(Poly{{mpq_class(1)}, std::make_shared<std::string>("x"), nullptr}), "degree", {}, "int 0"},
      {make_poly_value(Poly{{mpq_class(1)}, std::make_shared<std::string>("x"), nullptr}), "roots", {},
       "Unsupported: polynomial method .roots"},
  };
  for (Row& r : rows) {
    // Must precede the call: it serves as the label and as the expected state afterwards.
    const std::string before = value_repr(r.receiver);
    const std::string what = before + "." + r.name;
    EXPECT_EQ(show(method_call(r.receiver, r.name, r.args)), r.result) << what;
    EXPECT_EQ(value_repr(r.receiver), before) << what;
  }
  // The third member, null in the rows above, here holds the coefficient Pi as an expression. That
  // alone selects the refusal below, which is given even though eval gets no argument.
  Poly irr{{mpq_class(1)}, std::make_shared<std::string>("x"),
           std::make_shared<std::vector<Expr>>(std::vector<Expr>{expr_constant(ExprKind::Pi)})};
  EXPECT_EQ(show(method_call(make_poly_value(irr), "eval", {})),
            "Unsupported: method .eval of a polynomial with irrational coefficients");
}

TEST(PyMethods, ListMethods) {
  // Insert clamps its index: into [1, 2, 3], -10 lands at the front, 99 at the end, and -1 before
  // the last item. Pop does not clamp, so -2 on one item is an Index error. Lists also take
  // set-like names: add and update skip items already present by equality (2.0 equals 2), while
  // discard and remove drop just the first match, leaving [2, 1] from [1, 2, 1].
  std::vector<Call> calls = {
      {L({I(1), I(2), I(1)}), "index", {I(1)}, "int 0", "[1, 2, 1]"},
      {L({I(1), I(2)}), "index", {F(2.0)}, "int 1", "[1, 2]"},
      {L({I(1), I(2), I(3)}), "pop", {I(-1)}, "int 3", "[1, 2]"},
      {L({I(1), I(2), I(3)}), "pop", {}, "int 3", "[1, 2]"},
      {L({I(1), I(2), I(3)}), "pop", {I(0)}, "int 1", "[2, 3]"},
      {L({I(1)}), "pop", {I(-2)}, "Index: ", "[1]"},
      {L({I(1)}), "pop", {I(1)}, "Index: ", "[1]"},
      {L({}), "pop", {F(1.5)}, "Index: ", "[]"},  // empty: Index whatever the argument
      {L({I(1), I(2)}), "popleft", {}, "int 1", "[2]"},
      {L({I(1), I(2), I(3)}), "insert", {I(-10), I(0)}, "NoneType None", "[0, 1, 2, 3]"},
      {L({I(1), I(2), I(3)}), "insert", {I(99), I(4)}, "NoneType None", "[1, 2, 3, 4]"},
      {L({I(1), I(2), I(3)}), "insert", {I(-1), I(9)}, "NoneType None", "[1, 2, 9, 3]"},
      {L({I(1)}), "insert", {I(0)}, "Type: insert() missing an argument", "[1]"},
      {L({}), "extend", {S("ab")}, "NoneType None", "['a', 'b']"},
      {L({I(1)}), "append", {L({})}, "NoneType None", "[1, []]"},
      {L({I(1), I(2)}), "add", {F(2.0)}, "NoneType None", "[1, 2]"},
      {L({I(1), I(2)}), "add", {I(3)}, "NoneType None", "[1, 2, 3]"},
      {L({I(1)}), "update", {L({I(2), I(2), I(3)})}, "NoneType None", "[1, 2, 3]"},
      {L({I(1)}), "update", {I(2)}, "Type: object is not iterable", "[1]"},
      {L({I(1), I(2), I(1)}), "discard", {I(1)}, "NoneType None", "[2, 1]"},
      {L({I(1)}), "discard", {I(5)}, "NoneType None", "[1]"},
      {L({I(1), I(2), I(1)}), "remove", {I(1)}, "NoneType None", "[2, 1]"},
      {L({I(1), I(2)}), "clear", {}, "NoneType None", "[]"},
      {L({I(1), I(2)}), "reverse", {}, "NoneType None", "[2, 1]"},
      {L({I(1), I(2), I(2)}), "count", {I(2)}, "int 2", "[1, 2, 2]"},
      {T({I(1), I(2), I(2)}), "count", {I(2)}, "int 2", "(1, 2, 2)"},
      {T({I(1)}), "count", {}, "Type: count() missing an argument", "(1,)"},
  };
  run(calls);
  // Extending a list by itself doubles it; a copy is shallow.
  PyValue x = L({I(1), I(2)});
  // The argument is the receiver itself, so extend must append the two items present at the start
  // and not follow the list as it grows.
  const PyValue self[] = {x};
  EXPECT_EQ(show(method_call(x, "extend", self)), "NoneType None");
  EXPECT_EQ(value_repr(x), "[1, 2, 1, 2]");
  PyValue inner = L({});
  PyValue outer = L({inner});
  PyValue copy = method_call(outer, "copy", {}).value();
  EXPECT_FALSE(copy.same_object(outer));
  // Identity is tested because two separate empty lists would have the same repr.
  EXPECT_TRUE(copy.as_list().items[0].same_object(inner));
  // The change is seen by every holder of the list.
  PyValue alias = outer;
  const PyValue five[] = {I(5)};
  ASSERT_TRUE(method_call(outer, "append", five).ok());
  // Read through alias although the append went through outer: copying a PyValue shares the list
  // instead of duplicating its items.
  EXPECT_EQ(value_repr(alias), "[[], 5]");
}

TEST(PyMethods, DictMethods) {
  // Keys match by equality, so 1.0 finds the key 1. Update then keeps the old key and its place
  // but takes the new value: {1: 'a'} updated with {1.0: 'b', 2: 'c'} gives {1: 'b', 2: 'c'}. A
  // second argument to get or pop is returned when the key is missing.
  std::vector<Call> calls = {
      {D({{S("a"), I(1)}}), "get", {S("b")}, "NoneType None", "{'a': 1}"},
      {D({{S("a"), I(1)}}), "get", {S("b"), I(0)}, "int 0", "{'a': 1}"},
      {D({{I(1), S("x")}}), "get", {F(1.0)}, "str 'x'", "{1: 'x'}"},
      {D({{S("a"), I(1)}}), "pop", {S("b"), I(0)}, "int 0", "{'a': 1}"},
      {D({{S("a"), I(1)}, {S("b"), I(2)}, {S("c"), I(3)}}), "pop", {S("b")}, "int 2", "{'a': 1, 'c': 3}"},
      {D({{S("a"), I(1)}}), "keys", {}, "list ['a']", "{'a': 1}"},
      {D({{S("a"), I(1)}}), "values", {}, "list [1]", "{'a': 1}"},
      {D({{S("a"), I(1)}}), "items", {}, "list [('a', 1)]", "{'a': 1}"},
      {D({{S("a"), I(1)}}), "copy", {}, "dict {'a': 1}", "{'a': 1}"},
      {D({{S("a"), I(1)}}), "clear", {}, "NoneType None", "{}"},
      {D({{I(1), S("a")}}), "update", {D({{F(1.0), S("b")}, {I(2), S("c")}})}, "NoneType None", "{1: 'b', 2: 'c'}"},
      {D({}), "get", {}, "Type: get() missing an argument", "{}"},
  };
  run(calls);
  // "items" is a list of its own: later changes to the dict do not show.
  PyValue d = D({{S("a"), I(1)}});
  PyValue items = method_call(d, "items", {}).value();
  const PyValue key[] = {S("a")};
  // Has to succeed, or the dict would still hold 'a' and the next check would prove nothing.
  ASSERT_TRUE(method_call(d, "pop", key).ok());
  EXPECT_EQ(value_repr(items), "[('a', 1)]");
  // Updated from itself, a dict ends unchanged, as in CPython.
  PyValue e = D({{S("a"), I(1)}, {S("b"), L({})}});
  // Receiver and argument are one dict, so each key written already exists: nothing is added and
  // the order holds.
  const PyValue self[] = {e};
  EXPECT_EQ(show(method_call(e, "update", self)), "NoneType None");
  EXPECT_EQ(value_repr(e), "{'a': 1, 'b': []}");
}

TEST(PyMethods, SetMethods) {
  // Several arguments are applied in turn: {1, 2, 3} intersected with [2, 3] and then [3] leaves
  // {3}. Symmetric difference counts a repeated item once: {1, 2} with [2, 3, 3] drops 2 and adds
  // 3, giving {1, 3}. Pop takes the first item inserted. An unknown name with a non-iterable
  // argument reports the argument, not the name.
  std::vector<Call> calls = {
      {Set({I(3), I(1)}), "pop", {}, "int 3", "{1}"},
      // Every argument is iterated first: pop(1) fails before removing.
      {Set({I(3), I(1)}), "pop", {I(1)}, "Type: object is not iterable", "{3, 1}"},
      {Set({I(1)}), "frobnicate", {I(1)}, "Type: object is not iterable", "{1}"},
      {Set({I(1), I(2)}), "union", {L({I(2), I(3)}), T({I(4)})}, "set {1, 2, 3, 4}", "{1, 2}"},
      {Set({I(1), I(2)}), "update", {L({I(2), I(3)}), T({I(4)})}, "NoneType None", "{1, 2, 3, 4}"},
      {Set({I(1), I(2)}), "difference", {}, "set {1, 2}", "{1, 2}"},
      {Set({I(1), I(2), I(3)}), "difference_update", {L({I(2)})}, "NoneType None", "{1, 3}"},
      {Set({I(1), I(2)}), "symmetric_difference", {L({I(2), I(3), I(3)})}, "set {1, 3}", "{1, 2}"},
      {Set({I(1), I(2)}), "symmetric_difference", {}, "Type: symmetric_difference() missing an argument", "{1, 2}"},
      {Set({I(1), I(2), I(3)}), "intersection", {L({I(2), I(3)}), L({I(3)})}, "set {3}", "{1, 2, 3}"},
      {Set({I(1), I(2), I(3)}), "intersection", {}, "set {1, 2, 3}", "{1, 2, 3}"},
      {Set({I(1), I(2), I(3)}), "intersection_update", {S("x")}, "NoneType None", "set()"},
      {Set({I(1)}), "issubset", {L({I(1), I(2)})}, "bool True", "{1}"},
      {Set({}), "issubset", {L({})}, "bool True", "set()"},
      {Set({I(1)}), "issubset", {}, "Type: issubset() missing an argument", "{1}"},
      {Set({I(1), I(2)}), "issuperset", {S("")}, "bool True", "{1, 2}"},
      {Set({I(1), I(2)}), "issuperset", {L({I(3)})}, "bool False", "{1, 2}"},
      {Set({I(1)}), "isdisjoint", {L({})}, "bool True", "{1}"},
      {Set({I(1)}), "isdisjoint", {L({F(1.0)})}, "bool False", "{1}"},
      {Set({I(1)}), "add", {F(1.0)}, "NoneType None", "{1}"},
      {Set({I(1)}), "add", {I(2)}, "NoneType None", "{1, 2}"},
      {Set({I(1)}), "add", {I(2), I(5)}, "NoneType None", "{1, 2}"},  // add does not iterate arguments
      {Set({I(1), I(2)}), "remove", {I(1)}, "NoneType None", "{2}"},
      {Set({I(1)}), "remove", {}, "Type: remove() missing an argument", "{1}"},
      {Set({I(1)}), "discard", {I(9)}, "NoneType None", "{1}"},
      {Set({I(1)}), "copy", {}, "set {1}", "{1}"},
      {Set({I(1)}), "clear", {}, "NoneType None", "set()"},
  };
  run(calls);
}

// str, re.Pattern and re.Match receivers reach their own method tables.
TEST(PyMethods, DispatchToTextAndPatterns) {
  // One default-made value, not an empty argument list; the unknown pattern method below is
  // refused by name even with an argument present.
  const PyValue none[] = {PyValue()};
  EXPECT_EQ(show(method_call(S("ab"), "upper", {})), "str 'AB'");
  EXPECT_EQ(show(method_call(S("ab"), "sort", {})), "Unsupported: str.sort");
  PyValue p = re_compile("b", 0).value();
  const PyValue subject[] = {S("abc")};
  // The subject must contain "b", as m has to be a match for the two calls that follow.
  PyValue m = method_call(p, "search", subject).value();
  // The end is exclusive: "b" sits at index 1 of "abc", hence (1, 2).
  EXPECT_EQ(show(method_call(m, "span", {})), "tuple (1, 2)");
  EXPECT_EQ(show(method_call(m, "nope", {})), "Unsupported: Match.nope");
  EXPECT_EQ(show(method_call(p, "nope", none)), "Unsupported: re.nope");
}

}  // namespace
}  // namespace zu
