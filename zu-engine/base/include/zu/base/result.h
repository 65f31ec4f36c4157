//===- result.h - Value-or-error results and the TRY macro --------------------===//
//
// Every fallible operation returns an Expected<T, E>: either a T or an error
// E. Nothing unwinds across subsystems; TRY propagates the error. Each layer
// names its own error type (the runtime's PyError, the readers' ErrorText)
// and an alias over this template.
//
#pragma once

#include <cassert>
#include <utility>
#include <variant>

namespace zu {

// Stands for "no value" in results that only report success.
struct Ok {
  bool operator==(const Ok&) const = default;
};

template <class T, class E>
class [[nodiscard]] Expected {
 public:
  Expected(T value) : v_(std::in_place_index<0>, std::move(value)) {}  // NOLINT: implicit by design
  Expected(E error) : v_(std::in_place_index<1>, std::move(error)) {}  // NOLINT

  bool ok() const { return v_.index() == 0; }
  bool is_error() const { return v_.index() == 1; }

  T& value() & { assert(ok()); return std::get<0>(v_); }
  const T& value() const& { assert(ok()); return std::get<0>(v_); }
  T&& value() && { assert(ok()); return std::get<0>(std::move(v_)); }

  E& error() & { assert(!ok()); return std::get<1>(v_); }
  const E& error() const& { assert(!ok()); return std::get<1>(v_); }
  E&& error() && { assert(!ok()); return std::get<1>(std::move(v_)); }

 private:
  std::variant<T, E> v_;
};

} // namespace zu

// TRY(expr): evaluates an Expected; on an error, returns that error from the
// enclosing function (whose result type must be constructible from the
// error); otherwise yields the value. Uses a GNU statement expression (g++
// and clang).
#define TRY(expr)                                     \
  ({                                                  \
    auto&& zu_try_result_ = (expr);                   \
    if (!zu_try_result_.ok())                         \
      return std::move(zu_try_result_).error();       \
    std::move(zu_try_result_).value();                \
  })
