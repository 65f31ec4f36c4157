//===- error.h - The runtime's error variants and its Result ------------------===//
//
// Every fallible runtime operation returns a Result<T>: either a T or a
// PyError. Nothing unwinds across subsystems; TRY (zu/base/result.h)
// propagates the error.
//
#pragma once

#include <string>
#include <string_view>
#include <utility>

#include "zu/base/result.h"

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

template <class T>
using Result = Expected<T, PyError>;

using Status = Result<Ok>;

enum class DebugForm : bool { Plain, Pretty };
// An error's debug text for internal failure reports: the variant's name,
// then the message, when the variant has one, quoted in parentheses
// (Type("...")); the pretty form puts the message on its own indented line.
std::string pyerror_debug_fmt(const PyError& e, DebugForm form = DebugForm::Plain);

} // namespace zu
