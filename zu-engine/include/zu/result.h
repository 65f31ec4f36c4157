//===- result.h - Value-or-error results and the TRY macro --------------------===//
//
// Every fallible runtime operation returns a Result<T>: either a T or a
// PyError. Nothing unwinds across subsystems; TRY propagates the error.
//
#pragma once

#include <cassert>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

namespace zu {

// The eight runtime error variants; the names double as their printed names
// in diagnostics.
#define ZU_ERROR_KINDS(X) \
  X(Value)                \
  X(ZeroDivision)         \
  X(Overflow)             \
  X(Type)                 \
  X(Key)                  \
  X(Index)                \
  X(Unsupported)          \
  X(Other)

enum class ErrorKind : unsigned char {
#define ZU_X(name) name,
  ZU_ERROR_KINDS(ZU_X)
#undef ZU_X
};

const char* error_kind_name(ErrorKind kind);

// A runtime error. ZeroDivision, Overflow and Index carry no message; their
// message is always empty.
struct PyError {
  ErrorKind kind;
  std::string message;

  bool operator==(const PyError&) const = default;
};

inline PyError value_error(std::string message) { return {ErrorKind::Value, std::move(message)}; }
inline PyError type_error(std::string message) { return {ErrorKind::Type, std::move(message)}; }
inline PyError key_error(std::string message) { return {ErrorKind::Key, std::move(message)}; }
inline PyError unsupported_error(std::string message) { return {ErrorKind::Unsupported, std::move(message)}; }
inline PyError other_error(std::string message) { return {ErrorKind::Other, std::move(message)}; }
inline PyError zero_division_error() { return {ErrorKind::ZeroDivision, {}}; }
inline PyError overflow_error() { return {ErrorKind::Overflow, {}}; }
inline PyError index_error() { return {ErrorKind::Index, {}}; }

// Stands for "no value" in results that only report success.
struct Ok {
  bool operator==(const Ok&) const = default;
};

template <class T>
class [[nodiscard]] Result {
 public:
  Result(T value) : v_(std::in_place_index<0>, std::move(value)) {}  // NOLINT: implicit by design
  Result(PyError error) : v_(std::in_place_index<1>, std::move(error)) {}  // NOLINT

  bool ok() const { return v_.index() == 0; }
  bool is_error() const { return v_.index() == 1; }

  T& value() & { assert(ok()); return std::get<0>(v_); }
  const T& value() const& { assert(ok()); return std::get<0>(v_); }
  T&& value() && { assert(ok()); return std::get<0>(std::move(v_)); }

  PyError& error() & { assert(!ok()); return std::get<1>(v_); }
  const PyError& error() const& { assert(!ok()); return std::get<1>(v_); }
  PyError&& error() && { assert(!ok()); return std::get<1>(std::move(v_)); }

 private:
  std::variant<T, PyError> v_;
};

using Status = Result<Ok>;

} // namespace zu

// TRY(expr): evaluates a Result; on an error, returns that error from the
// enclosing function (whose result type must be constructible from PyError);
// otherwise yields the value. Uses a GNU statement expression (g++ and clang).
#define TRY(expr)                                     \
  ({                                                  \
    auto&& zu_try_result_ = (expr);                   \
    if (!zu_try_result_.ok())                         \
      return std::move(zu_try_result_).error();       \
    std::move(zu_try_result_).value();                \
  })
