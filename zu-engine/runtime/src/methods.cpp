//===- methods.cpp - Method calls on runtime values -----------------------===//

#include "zu/runtime/methods.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "zu/runtime/compare.h"
#include "zu/runtime/messages.h"
#include "zu/runtime/ops.h"
#include "zu/runtime/repr.h"
#include "zu/runtime/re.h"
#include "zu/runtime/str.h"

namespace zu {

namespace {

// Runs a method call on a runtime value: method_call switches on the receiver's kind and hands the
// name and arguments to that kind's handler, which compares the name with the ones it knows.
// Containers keep their items in plain vectors and find them by a linear value_eq scan, so a
// lookup costs time proportional to the size. Reads take a SharedBorrow and changes an
// ExclusiveBorrow on the object. Changing methods check their arguments first, so a bad argument
// leaves the container as it was. A name that matches nothing ends as an unsupported error.
PyError no_method(const char* templ, std::string_view name) { return unsupported_error(fill(templ, name)); }

// Gives the position of the first equal item, or -1, which is why the result is signed. It takes
// no borrow itself, so callers hold one or pass a copy.
std::ptrdiff_t find_equal(std::span<const PyValue> items, const PyValue& x) {
  for (std::size_t i = 0; i < items.size(); ++i)
    if (value_eq(items[i], x)) return static_cast<std::ptrdiff_t>(i);
  return -1;
}

bool contains(std::span<const PyValue> items, const PyValue& x) { return find_equal(items, x) >= 0; }

// [SECTION] list and tuple

// "index" and "count" of a list or tuple (no start or stop argument).
PyResult sequence_search(const PyValue& receiver, std::string_view name, std::span<const PyValue> args) {
  // The argument is checked before the receiver is iterated. For [5, 7, 5] and the argument 5,
  // "index" gives 0 and "count" gives 2.
  PyValue x = TRY(method_arg(name, args, 0));
  std::vector<PyValue> items = TRY(value_iter(receiver));
  if (name == "index") {
    const std::ptrdiff_t i = find_equal(items, x);
    if (i < 0) return value_error(fill(msg::kNotInList, value_repr(x)));
    return PyValue::from_int(i);
  }
  const auto n = std::count_if(items.begin(), items.end(), [&](const PyValue& y) { return value_eq(y, x); });
  return PyValue::from_int(n);
}

// One method of a list (the list's own methods, and those of the deque and
// set that procedures keep as lists): the receiver, its list, the method's
// name (for its messages) and the arguments.
using ListMethod = PyResult (*)(const PyValue& receiver, ListObj& list, std::string_view name,
                                std::span<const PyValue> args);

PyResult list_append(const PyValue&, ListObj& list, std::string_view name, std::span<const PyValue> args) {
  PyValue x = TRY(method_arg(name, args, 0));
  // Borrowed after the argument check, so a missing argument returns without touching the list.
  ExclusiveBorrow w(list.borrow);
  list.items.push_back(std::move(x));
  return PyValue::none();
}

PyResult list_extend(const PyValue&, ListObj& list, std::string_view name, std::span<const PyValue> args) {
  // Taken before the change, so a list extended by itself doubles.
  PyValue arg = TRY(method_arg(name, args, 0));
  // Iterated before the exclusive borrow, since the argument may be this very list. An argument
  // that cannot be iterated leaves the list unchanged.
  std::vector<PyValue> extra = TRY(value_iter(arg));
  ExclusiveBorrow w(list.borrow);
  for (PyValue& item : extra) list.items.push_back(std::move(item));
  return PyValue::none();
}

PyResult list_insert(const PyValue&, ListObj& list, std::string_view name, std::span<const PyValue> args) {
  // The index is read and converted before the item is looked for, so a bad index is the error
  // reported when both are wrong.
  const std::int64_t i = TRY(value_to_i64(TRY(method_arg(name, args, 0))));
  PyValue x = TRY(method_arg(name, args, 1));
  ExclusiveBorrow w(list.borrow);
  const auto n = static_cast<std::int64_t>(list.items.size());
  // A negative index counts from the end, and one out of range is clamped rather than refused.
  // With three items, -1 inserts at 2, -10 at 0 and 10 at 3.
  std::int64_t at = i >= 0 ? i : std::max<std::int64_t>(i + n, 0);
  at = std::min(at, n);
  list.items.insert(list.items.begin() + at, std::move(x));
  return PyValue::none();
}

PyResult list_pop(const PyValue&, ListObj& list, std::string_view, std::span<const PyValue> args) {
  // An empty list fails with Index whatever the argument.
  const auto n = [&] {
    // The lambda's scope ends this shared borrow before the exclusive one below is taken.
    SharedBorrow b(list.borrow);
    return static_cast<std::int64_t>(list.items.size());
  }();
  if (n == 0) return index_error();
  std::int64_t at = n - 1;
  if (!args.empty()) {
    // Unlike insert, pop does not clamp. With three items, -1 becomes 2, while 3 and -4 (which
    // becomes -1) fail with Index.
    at = TRY(value_to_i64(args[0]));
    if (at < 0) at += n;
    if (at < 0 || at >= n) return index_error();
  }
  ExclusiveBorrow w(list.borrow);
  // Moved out before the erase, which shifts the later items down over this slot.
  PyValue out = std::move(list.items[static_cast<std::size_t>(at)]);
  list.items.erase(list.items.begin() + at);
  return out;
}

// Takes the first item. Erasing at the front shifts all the others, so the cost grows with the
// length of the list.
PyResult list_popleft(const PyValue&, ListObj& list, std::string_view, std::span<const PyValue>) {
  ExclusiveBorrow w(list.borrow);
  if (list.items.empty()) return index_error();
  PyValue out = std::move(list.items.front());
  list.items.erase(list.items.begin());
  return out;
}

// "remove" fails on an item the list lacks; "discard" does nothing.
PyResult list_remove(const PyValue&, ListObj& list, std::string_view name, std::span<const PyValue> args) {
  PyValue x = TRY(method_arg(name, args, 0));
  std::ptrdiff_t i = 0;
  {
    // The block ends the shared borrow before the exclusive borrow for the erase.
    SharedBorrow b(list.borrow);
    i = find_equal(list.items, x);
  }
  if (i < 0) {
    if (name == "remove") return value_error(msg::kRemoveNotInList);
    return PyValue::none();
  }
  ExclusiveBorrow w(list.borrow);
  // One item goes, the first equal one; later duplicates stay.
  list.items.erase(list.items.begin() + i);
  return PyValue::none();
}

// Treats the list as a set: the item is appended if no equal one is present, and the result is
// None either way.
PyResult list_add(const PyValue&, ListObj& list, std::string_view name, std::span<const PyValue> args) {
  PyValue x = TRY(method_arg(name, args, 0));
  {
    SharedBorrow b(list.borrow);
    if (contains(list.items, x)) return PyValue::none();
  }
  ExclusiveBorrow w(list.borrow);
  list.items.push_back(std::move(x));
  return PyValue::none();
}

PyResult list_update(const PyValue& receiver, ListObj& list, std::string_view name, std::span<const PyValue> args) {
  // Items appended earlier in this call count as present.
  PyValue arg = TRY(method_arg(name, args, 0));
  std::vector<PyValue> extra = TRY(value_iter(arg));
  // Decided on a snapshot: comparing items may read the list itself.
  std::vector<PyValue> seen = TRY(value_iter(receiver));
  // Marks where the new items start in the snapshot. Updating [1, 2] with [2, 3, 3] makes seen [1,
  // 2, 3], and the 3 alone is appended.
  const std::size_t old_size = seen.size();
  for (PyValue& item : extra)
    if (!contains(seen, item)) seen.push_back(std::move(item));
  ExclusiveBorrow w(list.borrow);
  for (std::size_t i = old_size; i < seen.size(); ++i) list.items.push_back(std::move(seen[i]));
  return PyValue::none();
}

PyResult list_clear(const PyValue&, ListObj& list, std::string_view, std::span<const PyValue>) {
  ExclusiveBorrow w(list.borrow);
  list.items.clear();
  return PyValue::none();
}

PyResult list_reverse(const PyValue&, ListObj& list, std::string_view, std::span<const PyValue>) {
  ExclusiveBorrow w(list.borrow);
  std::reverse(list.items.begin(), list.items.end());
  return PyValue::none();
}

// Iterating the receiver gives a separate vector, so adding to or removing from the copy does not
// change the original list.
PyResult list_copy(const PyValue& receiver, ListObj&, std::string_view, std::span<const PyValue>) {
  return make_list(TRY(value_iter(receiver)));
}

// Adapts sequence_search to the ListMethod signature; the list object is not needed, as the search
// iterates the receiver.
PyResult list_search(const PyValue& receiver, ListObj&, std::string_view name, std::span<const PyValue> args) {
  return sequence_search(receiver, name, args);
}

// No "sort": ordering goes through sorted().
constexpr std::pair<std::string_view, ListMethod> kListMethods[] = {
    {"append", list_append}, {"extend", list_extend},   {"insert", list_insert},   {"pop", list_pop},
    {"popleft", list_popleft}, {"remove", list_remove}, {"discard", list_remove}, {"add", list_add},
    {"update", list_update}, {"clear", list_clear},     {"reverse", list_reverse}, {"copy", list_copy},
    {"index", list_search},  {"count", list_search},
};

// The name is passed on with the call because list_remove and list_search each serve two names and
// branch on it.
PyResult list_method(const PyValue& receiver, std::string_view name, std::span<const PyValue> args) {
  for (const auto& [method, call] : kListMethods)
    if (name == method) return call(receiver, receiver.as_list(), name, args);
  return no_method(msg::kNoMethod, name);
}

// [SECTION] dict

PyResult dict_method(const PyValue& receiver, std::string_view name, std::span<const PyValue> args) {
  DictObj& dict = receiver.as_dict();
  // The borrow ends when the lambda returns, so a caller can then take its own, exclusive if need
  // be. The position holds as long as the dict is not changed in between.
  auto find_key = [&](const PyValue& key) -> std::ptrdiff_t {
    SharedBorrow b(dict.borrow);
    for (std::size_t i = 0; i < dict.items.size(); ++i)
      if (value_eq(dict.items[i].first, key)) return static_cast<std::ptrdiff_t>(i);
    return -1;
  };
  if (name == "get") {
    PyValue key = TRY(method_arg(name, args, 0));
    const std::ptrdiff_t i = find_key(key);
    if (i >= 0) {
      SharedBorrow b(dict.borrow);
      // The result is built from the stored value before the borrow is released.
      return dict.items[static_cast<std::size_t>(i)].second;
    }
    // The second argument is the default; without it a missing key gives None, not an error.
    return args.size() > 1 ? args[1] : PyValue::none();
  }
  if (name == "pop") {
    PyValue key = TRY(method_arg(name, args, 0));
    const std::ptrdiff_t i = find_key(key);
    if (i < 0) {
      // A default given for a missing key is returned and the dict is left alone; without one the
      // key's repr goes into a key error.
      if (args.size() > 1) return args[1];
      return key_error(value_repr(key));
    }
    ExclusiveBorrow w(dict.borrow);
    PyValue out = std::move(dict.items[static_cast<std::size_t>(i)].second);
    dict.items.erase(dict.items.begin() + i);
    return out;
  }
  if (name == "keys" || name == "values" || name == "items") {
    // Independent lists, not views.
    SharedBorrow b(dict.borrow);
    std::vector<PyValue> out;
    out.reserve(dict.items.size());
    // All three methods walk the pairs in stored order, so the results of "keys" and "values"
    // match position by position.
    for (const auto& [k, v] : dict.items) {
      if (name == "keys")
        out.push_back(k);
      else if (name == "values")
        out.push_back(v);
      else
        out.push_back(make_tuple({k, v}));
    }
    return make_list(std::move(out));
  }
  if (name == "copy") {
    SharedBorrow b(dict.borrow);
    return make_dict(dict.items);
  }
  if (name == "clear") {
    ExclusiveBorrow w(dict.borrow);
    dict.items.clear();
    return PyValue::none();
  }
  if (name == "update") {
    PyValue other = TRY(method_arg(name, args, 0));
    // Narrower than Python's update: an iterable of pairs is refused as unsupported.
    if (!other.is_dict()) return unsupported_error(msg::kDictUpdateNonDict);
    // The pairs are copied out first: a dict updated from itself then reads
    // its own pairs before any change and ends unchanged, as in CPython.
    std::vector<PyPair> pairs;
    {
      SharedBorrow b(other.as_dict().borrow);
      pairs = other.as_dict().items;
    }
    // Each pair is stored as a subscript assignment would store it, with no borrow held here. If
    // one fails, the pairs before it stay in the dict.
    for (auto& [k, v] : pairs) TRY(subscript_set(receiver, k, std::move(v)));
    return PyValue::none();
  }
  return no_method(msg::kNoMethod, name);
}

// [SECTION] set

std::vector<PyValue> without(std::span<const PyValue> items, std::span<const PyValue> removed) {
  // The order of items is kept, and so are its duplicates; a caller that needs distinct items must
  // pass distinct ones.
  std::vector<PyValue> out;
  for (const PyValue& x : items)
    if (!contains(removed, x)) out.push_back(x);
  return out;
}

PyResult set_method(const PyValue& receiver, std::string_view name, std::span<const PyValue> args) {
  SetObj& set = receiver.as_set();
  // The snapshot S, then every argument iterated (except for the three
  // methods that take one item); an argument that is not iterable fails
  // the call before the name is looked at further.
  std::vector<PyValue> s;
  {
    SharedBorrow b(set.borrow);
    s = set.items;
  }
  // These three take their argument as the item itself, so an iterable one is not taken apart.
  const bool item_method = name == "add" || name == "remove" || name == "discard";
  std::vector<std::vector<PyValue>> others;
  if (!item_method) {
    others.reserve(args.size());
    for (const PyValue& a : args) others.push_back(TRY(value_iter(a)));
  }
  // Swaps in a whole new item vector, worked out beforehand, under a short exclusive borrow. The
  // in-place methods return its None.
  auto replace_items = [&](std::vector<PyValue> items) {
    ExclusiveBorrow w(set.borrow);
    set.items = std::move(items);
    return PyValue::none();
  };
  // For methods that need another collection. Arguments past the first have been iterated by now
  // but are otherwise ignored.
  auto require_one = [&]() -> Status {
    if (others.empty()) return type_error(fill(msg::kMethodMissingArgument, name));
    return Ok{};
  };

  if (name == "add") {
    PyValue x = TRY(method_arg(name, args, 0));
    if (contains(s, x)) return PyValue::none();
    ExclusiveBorrow w(set.borrow);
    set.items.push_back(std::move(x));
    return PyValue::none();
  }
  if (name == "remove" || name == "discard") {
    PyValue x = TRY(method_arg(name, args, 0));
    // The position comes from the snapshot but is used to erase from the set itself, so the two
    // must hold the same items in the same order until then.
    const std::ptrdiff_t i = find_equal(s, x);
    if (i < 0) {
      if (name == "remove") return key_error(value_repr(x));
      return PyValue::none();
    }
    ExclusiveBorrow w(set.borrow);
    set.items.erase(set.items.begin() + i);
    return PyValue::none();
  }
  if (name == "pop") {
    if (s.empty()) return key_error(msg::kPopEmptySet);
    ExclusiveBorrow w(set.borrow);
    PyValue out = std::move(set.items.front());  // the oldest item
    set.items.erase(set.items.begin());
    return out;
  }
  // The unchecked constructor fits here because the items of a set are already distinct.
  if (name == "copy") return make_set_unchecked(std::move(s));
  if (name == "clear") return replace_items({});
  if (name == "union" || name == "update") {
    std::vector<PyValue> a = std::move(s);
    // Each item is checked against the growing result, so repeats within and between arguments are
    // dropped. {1, 2} with [2, 3] and [3, 4] gives 1, 2, 3, 4; with no arguments the items stay as
    // they are.
    for (auto& o : others)
      for (PyValue& x : o)
        if (!contains(a, x)) a.push_back(std::move(x));
    if (name == "update") return replace_items(std::move(a));
    return make_set_unchecked(std::move(a));
  }
  if (name == "intersection" || name == "intersection_update") {
    std::vector<PyValue> kept;
    // The receiver's order is kept. With no arguments the all_of test is true for each item, so
    // nothing is removed.
    for (const PyValue& x : s)
      if (std::all_of(others.begin(), others.end(), [&](const std::vector<PyValue>& o) { return contains(o, x); }))
        kept.push_back(x);
    if (name == "intersection_update") return replace_items(std::move(kept));
    return make_set_unchecked(std::move(kept));
  }
  if (name == "difference" || name == "difference_update") {
    std::vector<PyValue> kept;
    // An item found in one of the arguments is dropped; with no arguments none_of holds and all
    // items stay.
    for (const PyValue& x : s)
      if (std::none_of(others.begin(), others.end(), [&](const std::vector<PyValue>& o) { return contains(o, x); }))
        kept.push_back(x);
    if (name == "difference_update") return replace_items(std::move(kept));
    return make_set_unchecked(std::move(kept));
  }
  if (name == "symmetric_difference") {
    TRY(require_one());
    // The argument may hold duplicates, which the unchecked constructor below would let through.
    // {1, 2} with [2, 3, 3] makes t [2, 3]; 1 is then kept from s and 3 added from t.
    std::vector<PyValue> t = unique_items(std::move(others[0]));
    std::vector<PyValue> out = without(s, t);
    for (PyValue& x : without(t, s)) out.push_back(std::move(x));
    return make_set_unchecked(std::move(out));
  }
  if (name == "issubset") {
    TRY(require_one());
    // An empty receiver is a subset of anything, since all_of over no items is true.
    return PyValue::from_bool(std::all_of(s.begin(), s.end(), [&](const PyValue& x) { return contains(others[0], x); }));
  }
  if (name == "issuperset") {
    TRY(require_one());
    return PyValue::from_bool(
        std::all_of(others[0].begin(), others[0].end(), [&](const PyValue& x) { return contains(s, x); }));
  }
  if (name == "isdisjoint") {
    TRY(require_one());
    return PyValue::from_bool(std::none_of(s.begin(), s.end(), [&](const PyValue& x) { return contains(others[0], x); }));
  }
  return no_method(msg::kNoSetMethod, name);
}

}  // namespace

// Reads argument i, counted from zero, or fails with a type error naming the method. Surplus
// arguments are not detected here.
PyResult method_arg(std::string_view name, std::span<const PyValue> args, std::size_t i) {
  if (i >= args.size()) return type_error(fill(msg::kMethodMissingArgument, name));
  return args[i];
}

PyResult method_call(const PyValue& receiver, std::string_view name, std::span<const PyValue> args) {
  switch (receiver.kind()) {
    case Kind::List: return list_method(receiver, name, args);
    case Kind::Tuple:
      // A tuple cannot change, so these two searches are its whole set of methods.
      if (name == "index" || name == "count") return sequence_search(receiver, name, args);
      return no_method(msg::kNoMethod, name);
    case Kind::Dict: return dict_method(receiver, name, args);
    case Kind::Set: return set_method(receiver, name, args);
    case Kind::Str: return str_method(receiver, name, args);
    case Kind::Expr: return expr_method(receiver, name, args);
    case Kind::Poly: return poly_method(receiver, name, args);
    case Kind::Pattern: return re_call(receiver.as_pattern(), name, args);
    case Kind::Match: return match_method(receiver.as_match(), name, args);
    default: return no_method(msg::kNoMethod, name);
  }
}

}  // namespace zu
