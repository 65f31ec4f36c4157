//===- methods.h - Method calls on runtime values -----------------------------===//
//
// value.name(args...) for every kind: the closed method tables of list,
// tuple, dict and set, and dispatch to the str, re.Pattern, re.Match, Expr
// and Poly methods. A name that the receiver's table does not list is an
// Unsupported error naming it, never a fallback to another kind's methods.
// Several list methods have set meaning ("add", "update", "discard") so a
// list can serve as an ordered set, and "popleft" lets a list serve as a
// queue. Extra arguments are ignored.
//
#pragma once

#include <cstddef>
#include <span>
#include <string_view>

#include "zu/runtime/value.h"

namespace zu {

namespace msg {
// The method tables' own messages.
inline constexpr const char* kNoMethod = "method .{}";
inline constexpr const char* kNoSetMethod = "method set.{}";
inline constexpr const char* kMethodMissingArgument = "{}() missing an argument";
inline constexpr const char* kNotInList = "{} is not in list";
inline constexpr const char* kRemoveNotInList = "list.remove(x): x not in list";
inline constexpr const char* kPopEmptySet = "'pop from an empty set'";
inline constexpr const char* kDictUpdateNonDict = "dict.update with a non-dict";
inline constexpr const char* kNoExprMethod = "expression method .{}";
inline constexpr const char* kNoPolyMethod = "polynomial method .{}";
inline constexpr const char* kNoIrrationalPolyMethod = "method .{} of a polynomial with irrational coefficients";
} // namespace msg

// Calls method `name` of `receiver` with the positional arguments. A list,
// dict or set receiver is changed in place (every holder sees it); a method
// that only changes its receiver returns None. Every check that can fail
// runs before the first change, and a container passed as an argument to a
// method of itself is read completely before it is changed.
PyResult method_call(const PyValue& receiver, std::string_view name, std::span<const PyValue> args);

// Argument i, or Type "NAME() missing an argument" when there is none.
PyResult method_arg(std::string_view name, std::span<const PyValue> args, std::size_t i);

// The methods of Expr and Poly receivers. Names outside the tables fail with
// Unsupported "expression method .NAME" / "polynomial method .NAME" (or the
// irrational-coefficient form).
PyResult expr_method(const PyValue& receiver, std::string_view name, std::span<const PyValue> args);
PyResult poly_method(const PyValue& receiver, std::string_view name, std::span<const PyValue> args);

} // namespace zu
