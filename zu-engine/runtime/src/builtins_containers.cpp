//===- builtins_containers.cpp - The dict, reversed and enumerate builtins, and in --===//

#include "zu/runtime/builtins.h"
#include "zu/runtime/iteration.h"
#include "zu/runtime/order.h"

#include <algorithm>
#include <cmath>

#include "zu/runtime/compare.h"
#include "zu/runtime/messages.h"
#include "zu/runtime/ops.h"
#include "zu/runtime/text_messages.h"

namespace zu {

PyResult py_dict(const PyValue& x, std::vector<PyPair> kwargs) {
  PyValue out = make_dict({});
  // Another dict: its pairs (values shared, not copied).
  if (x.is_dict()) {
    std::vector<PyPair> pairs;
    {
      SharedBorrow b(x.as_dict().borrow);
      pairs = x.as_dict().items;
    }
    for (auto& [k, v] : pairs) TRY(subscript_set(out, k, std::move(v)));
  } else {
    // An iterable of two-item iterables; a repeated key keeps its place.
    std::vector<PyValue> items = TRY(value_iter(x));
    for (const PyValue& item : items) {
      std::vector<PyValue> kv = TRY(value_iter(item));
      if (kv.size() != 2) return value_error(msg::kDictSequenceLength);
      TRY(subscript_set(out, kv[0], std::move(kv[1])));
    }
  }
  // Keyword arguments last, so they override the pairs above.
  for (auto& [k, v] : kwargs) TRY(subscript_set(out, k, std::move(v)));
  return out;
}

PyResult py_reversed(const PyValue& x) {
  std::vector<PyValue> items = TRY(value_iter(x));
  std::reverse(items.begin(), items.end());
  return make_list(std::move(items));
}

PyResult py_enumerate(const PyValue& x) {
  std::vector<PyValue> items = TRY(value_iter(x));
  std::vector<PyValue> rows;
  rows.reserve(items.size());
  for (std::size_t i = 0; i < items.size(); ++i)
    rows.push_back(make_tuple({PyValue::from_int(static_cast<std::int64_t>(i)), std::move(items[i])}));
  return make_list(std::move(rows));
}

Result<bool> value_contains(const PyValue& c, const PyValue& v) {
  // Text: a substring test.
  if (c.is_str()) {
    if (!v.is_str()) return type_error(msg::kStrRequired);
    return c.as_str().find(v.as_str()) != std::string::npos;
  }
  // A dict: its keys only.
  if (c.is_dict()) {
    SharedBorrow b(c.as_dict().borrow);
    return std::any_of(c.as_dict().items.begin(), c.as_dict().items.end(),
                       [&](const PyPair& p) { return value_eq(p.first, v); });
  }
  // Anything else iterable: an item equal to v.
  std::vector<PyValue> items = TRY(value_iter(c));
  return std::any_of(items.begin(), items.end(), [&](const PyValue& x) { return value_eq(x, v); });
}

PyResult math_copysign(const PyValue& x, const PyValue& y) {
  const double a = TRY(value_to_float(x));
  const double b = TRY(value_to_float(y));
  return PyValue::from_float(std::copysign(a, b));
}

PyValue pairs_take_char_key(std::vector<PyPair>& pairs, char c) {
  for (auto it = pairs.begin(); it != pairs.end(); ++it) {
    if (it->first.is_str() && it->first.as_str().size() == 1 && it->first.as_str()[0] == c) {
      PyValue value = std::move(it->second);
      pairs.erase(it);
      return value;
    }
  }
  return PyValue::absent();
}

}  // namespace zu
